#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "language/instruction_family.h"

// One program line read once, as every reader of the language takes it: the
// pieces of its frame and, for an instruction line, its family, the first
// form of the family that fits it, and that form's fields.
//
//   L1_5[运动_单轴运动_1_DMA增量_正向_常数值_100]-->
//   ^prefix ^thread/frame ^body (word "运动")   ^after
//
// An instruction line has a label "<prefix><thread>_<frame>" (the prefix
// holds no digit and no "[") before its "["; the body runs to the first "]".
// A declaration line "<name>[<thread>_<frame>_<kind>...]" has a name there.
class ParsedLine {
public:
    enum class Kind {
        Blank,
        Instruction,
        Declaration,
        Section,   // a section header or footer (section_lines.h)
        Other      // comments and text the grammar does not know
    };

    ParsedLine() = default;
    // The line as the caller holds it; it is trimmed first.
    explicit ParsedLine(const QString& line);

    const QString& text() const { return m_text; }
    Kind kind() const { return m_kind; }
    bool isInstruction() const { return m_kind == Kind::Instruction; }

    // The label's pieces of an instruction line, as written.
    QStringView prefix() const { return view(m_prefix); }
    QStringView threadText() const { return view(m_thread); }
    QStringView frameText() const { return view(m_frame); }
    // A section line's kind and numbers: the digits after its letter, those
    // after "_T" (null without), and the text between its brackets.
    bool sectionSequential() const { return m_sectionSequential; }
    bool sectionHeader() const { return m_sectionHeader; }
    QStringView sectionFirst() const { return view(m_sectionFirst); }
    QStringView sectionSecond() const { return view(m_sectionSecond); }
    QStringView sectionText() const { return view(m_sectionText); }

    // The name before the "[" of a declaration line.
    QStringView name() const { return view(m_prefix); }
    // Before the first "[" (whatever kind of line it is).
    QStringView beforeBody() const { return m_body.length < 0 ? QStringView() : QStringView(m_text).left(m_body.start - 1); }
    // Between the "[" and the first "]" after it (to the end without one).
    QStringView body() const { return view(m_body); }
    bool bodyClosed() const { return m_closed; }
    // After that "]" (empty without one).
    QStringView after() const { return view(m_after); }
    // The body's first field: the family's word.
    QStringView word() const { return view(m_word); }

    // The family of the body's word, the first of its forms that fits the
    // line from the body on, and the text after that form.
    const InstructionFamily* family() const { return m_family; }
    const InstructionForm* form() const { return m_form; }
    bool is(const InstructionForm& form) const { return m_form == &form; }
    QStringView rest() const { return m_match ? m_match->rest : QStringView(); }
    // A field of the form; empty when the form has no such slot.
    QStringView field(const QString& name) const;
    QString fieldText(const QString& name) const { return field(name).toString(); }
    QString trimmedField(const QString& name) const { return field(name).trimmed().toString(); }

    // The same line matched against one form of its family (a reader that
    // needs a form other than the first that fits); false when it does not fit.
    bool matchForm(const InstructionForm& form);

private:
    void readLabelOrDeclaration();

    struct Span {
        int start = 0;
        int length = -1;   // -1: absent
    };
    QStringView view(Span s) const
    {
        return s.length < 0 ? QStringView() : QStringView(m_text).mid(s.start, s.length);
    }

    QString m_text;
    Kind m_kind = Kind::Blank;
    Span m_prefix, m_thread, m_frame, m_body, m_after, m_word;
    Span m_sectionFirst, m_sectionSecond, m_sectionText;
    bool m_closed = false;
    bool m_sectionSequential = false;
    bool m_sectionHeader = false;
    const InstructionFamily* m_family = nullptr;
    const InstructionForm* m_form = nullptr;
    std::optional<LinePattern::Match> m_match;
};
