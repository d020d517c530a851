#pragma once

#include "encoding/numeric_text.h"
#include "language/field_rules.h"
#include "language/parsed_line.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <optional>

// Small pieces shared by the instruction family encoders: the node head of a
// line, closed keyword tables and register letter tables. Every lookup says
// "not found" instead of guessing a default, so the caller can refuse the line.
namespace encoding::family {

struct Head {
    QString prefix;   // the text before the thread number, trimmed
    int thread = 0;
    int frame = 0;
};

// Groups 1..3 of a family pattern: prefix, thread, frame. The prefix must be
// there and hold no digit: in "12_3[...]" or "阀2[...]" the digits would run
// into the thread number and the line would land in another thread.
inline std::optional<Head> readHead(const QRegularExpressionMatch& m, QString* error)
{
    Head head;
    head.prefix = m.captured(1).trimmed();
    if (head.prefix.isEmpty() || std::any_of(head.prefix.cbegin(), head.prefix.cend(),
                                             [](QChar c) { return c.isDigit(); })) {
        *error = QStringLiteral("节点头「%1%2_%3」没有前缀字母，无法确定线程号")
                     .arg(m.captured(1), m.captured(2), m.captured(3));
        return std::nullopt;
    }
    const auto thread = readDecimalInt(m.capturedView(2));
    const auto frame = readDecimalInt(m.capturedView(3));
    if (!thread || !frame) {
        *error = QStringLiteral("线程号或帧号超出范围");
        return std::nullopt;
    }
    head.thread = *thread;
    head.frame = *frame;
    return head;
}

// The head of an instruction line read once: the parse guarantees a prefix
// without digits; its numbers must fit.
inline std::optional<Head> readHead(const ParsedLine& line, QString* error)
{
    Head head;
    head.prefix = line.prefix().trimmed().toString();
    if (head.prefix.isEmpty()) {
        *error = QStringLiteral("节点头「%1%2_%3」没有前缀字母，无法确定线程号")
                     .arg(line.prefix().toString(), line.threadText().toString(), line.frameText().toString());
        return std::nullopt;
    }
    const auto thread = readDecimalInt(line.threadText());
    const auto frame = readDecimalInt(line.frameText());
    if (!thread || !frame) {
        *error = QStringLiteral("线程号或帧号超出范围");
        return std::nullopt;
    }
    head.thread = *thread;
    head.frame = *frame;
    return head;
}

// The head of a line matched against a family's one pattern; when the
// pattern did not match, `unknownForm` says why.
inline std::optional<Head> readHead(const QRegularExpressionMatch& m, const QString& unknownForm, QString* error)
{
    if (!m.hasMatch()) {
        *error = unknownForm;
        return std::nullopt;
    }
    return readHead(m, error);
}

// One word of a closed keyword table.
struct Word {
    const char16_t* text;
    int code;
};

inline std::optional<int> lookupWord(std::initializer_list<Word> table, QStringView word)
{
    for (const Word& w : table)
        if (word == QStringView(w.text))
            return w.code;
    return std::nullopt;
}

// A register text as the language reads it ("<letters><digits>"); a final
// line break may follow, as the encoder's patterns allowed.
inline std::optional<RegisterText> splitRegister(const QString& text)
{
    return readRegisterText(text.endsWith(u'\n') ? QStringView(text).chopped(1) : QStringView(text));
}

// Register type code and index of `text` from a family's letter table; on
// failure `error` says why (no register text, letters the family does not
// know, an index that does not fit).
struct RegisterCode {
    int type = 0;
    int index = 0;
};

// The checks of a register text read already, with the code of its letters
// from `codeOf`.
template <typename LettersCode>
std::optional<RegisterCode> registerCodeOf(const std::optional<RegisterText>& reg, LettersCode codeOf, const QString& text,
                                           QString* error)
{
    if (!reg) {
        *error = QStringLiteral("「%1」不是寄存器").arg(text);
        return std::nullopt;
    }
    const std::optional<int> type = codeOf(reg->letters);
    if (!type) {
        *error = QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(text, reg->letters);
        return std::nullopt;
    }
    if (!reg->index) {
        *error = QStringLiteral("寄存器「%1」的编号超出范围").arg(text);
        return std::nullopt;
    }
    return RegisterCode{*type, *reg->index};
}

inline std::optional<RegisterCode> registerCode(std::initializer_list<Word> letters, const QString& text,
                                                QString* error)
{
    return registerCodeOf(splitRegister(text), [&](QStringView l) { return lookupWord(letters, l); }, text, error);
}

// The same from a family's register choice (its older letters included).
inline std::optional<RegisterCode> registerCode(const RegisterChoice& letters, const QString& text, QString* error)
{
    return registerCodeOf(readRegisterText(text), [&](QStringView l) { return letters.codeOf(l); }, text, error);
}

inline QString number(int v) { return QString::number(v); }

} // namespace encoding::family
