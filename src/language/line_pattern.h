#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// One form of an instruction line written as text: literal pieces and named
// slots, the same text for reading a line and for writing it.
//
//   "运动_单轴运动_{axis}_{manner}_{direction}_{dispMode}_{disp}]-->"
//
// A slot is written {name} with an optional class mark after the name:
//   {name}    any text without "_" and "]" (possibly empty): one field
//   {name*}   any text without "]": the rest of a body, "_" included
//   {name#}   one or more decimal digits
//   {name~}   one or more characters that are not blank (a jump target)
//   {name|}   any text without "|" (a branch label)
// "{{" and "}}" stand for the braces themselves.
//
// Reading tries slot lengths from the shortest up, as a lazy regular
// expression does, and backtracks when what follows does not fit. A pattern
// must match the start of the text; what stands after it is the rest, which
// each reader judges for itself (some forms allow text after the arrow).
// The blanks of the line grammar (what a pattern's \s took): space, tab and
// line and page breaks, no other Unicode spaces.
bool isGrammarBlank(QChar c);
bool onlyGrammarBlanks(QStringView text);
bool hasGrammarBlank(QStringView text);
// One or more decimal digits and nothing else.
bool onlyDigits(QStringView text);

class LinePattern {
public:
    enum class SlotClass { Field, Rest, Digits, NonBlank, Label };

    struct Piece {
        bool slot = false;
        QString text;               // the literal, or the slot's name
        SlotClass slotClass = SlotClass::Field;
        int slotIndex = -1;         // the slot's position in slotNames()
    };

    // A slot's text by position in slotNames(), and the rest of the text.
    struct Match {
        QList<QStringView> values;
        QStringView rest;
    };

    LinePattern() = default;
    explicit LinePattern(const QString& text);

    const QString& text() const { return m_text; }
    const QList<Piece>& pieces() const { return m_pieces; }
    const QStringList& slotNames() const { return m_slotNames; }
    int slotIndex(const QString& name) const { return int(m_slotNames.indexOf(name)); }
    // The literal text before the first slot: a cheap test before matching.
    const QString& leadingLiteral() const { return m_leading; }

    std::optional<Match> match(QStringView text) const;

    // The pattern with every slot replaced by valueOf(slot name).
    QString write(const std::function<QString(const QString&)>& valueOf) const;

private:
    bool matchFrom(int piece, QStringView text, int at, Match& out) const;

    QString m_text;
    QList<Piece> m_pieces;
    QStringList m_slotNames;
    QString m_leading;
};
