#pragma once

// What the family readers and writers of the parameter pages share: filling
// a page record the way the pages take values, and the values of a line by
// placeholder with the check that keeps a value from splitting the line.

#include <QHash>
#include <QRegularExpressionMatch>
#include <QSet>
#include <QString>

#include "language/field_rules.h"
#include "language/instruction_line_frame.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_line_writer.h"
#include "language/instruction_record.h"
#include "language/parsed_line.h"

// The titles of the writer's warning boxes.
inline const QString kInputError = QStringLiteral("输入错误");
inline const QString kGenerateFailed = QStringLiteral("生成失败");

class RecordFiller {
public:
    RecordFiller(ReadResult& result, int type) : m_result(result), m_schema(pageSchema(type))
    {
        m_result.record = InstructionRecord();
        m_result.record.type = type;
        m_result.record.fields.clear();
    }

    InstructionRecord& record() { return m_result.record; }

    void basics(const QRegularExpressionMatch& m, bool trimHead, int threadGroup = 2)
    {
        m_result.record.head = trimHead ? m.captured(1).trimmed() : m.captured(1);
        m_result.record.thread = parseIntOrZero(m.captured(threadGroup));
        m_result.record.frame = parseIntOrZero(m.captured(threadGroup + 1));
    }
    // Head, thread and frame of an instruction line read once.
    void basics(const ParsedLine& line, bool trimHead)
    {
        const QString prefix = line.prefix().toString();
        m_result.record.head = trimHead ? prefix.trimmed() : prefix;
        m_result.record.thread = parseIntOrZero(line.threadText().toString());
        m_result.record.frame = parseIntOrZero(line.frameText().toString());
    }
    // Free text, or a selector that shows any text.
    void text(const QString& key, const QString& value) { m_result.record.set(key, value); }
    // A fixed selector: a text that is not one of its items leaves it unchanged.
    void item(const QString& key, const QString& value)
    {
        const FieldDef* def = m_schema.field(key);
        if (def && def->kind == FieldKind::Choice && !def->items.contains(value))
            return;
        m_result.record.set(key, value);
    }
    // A spin box: not a number reads as 0, then its range applies.
    void number(const QString& key, const QString& value) { clamped(key, parseIntOrZero(value)); }
    void clamped(const QString& key, qint64 n)
    {
        if (const FieldDef* def = m_schema.field(key); def && def->kind == FieldKind::Number)
            n = qBound(def->minimum, n, def->maximum);
        m_result.record.setNumber(key, n);
    }
    void onOff(const QString& key, bool on) { m_result.record.setFlag(key, on); }
    // True when a number field of the page holds n (a field of another kind holds anything).
    bool holds(const QString& key, qint64 n) const
    {
        const FieldDef* def = m_schema.field(key);
        return !def || def->kind != FieldKind::Number || (n >= def->minimum && n <= def->maximum);
    }

    ReadResult::Outcome done(int selectorPosition = -1)
    {
        m_result.selectorPosition = selectorPosition;
        return ReadResult::Matched;
    }

private:
    ReadResult& m_result;
    const PageSchema& m_schema;
};

// The register display of a register field: the variable's alias or name,
// empty for a register the store does not hold; unchanged when the store
// has no table of these letters.
void readRegisterDisplay(RecordFiller& filler, const ReadContext& context, const QString& key, const QString& type,
                         int index);

// A jump target of count, jump and condition lines into "跳转目标:" and
// "选其他帧号:": a frame "F<n>" the frame box holds checks the box; a name,
// even one beginning with F, or a frame the box cannot hold stays text, so
// that the line keeps its target.
void readFrameTarget(RecordFiller& filler, const QString& target);

// The jump target a count, jump or condition page writes: "F<n>" while
// "选其他帧号:" is on, else the target field as typed.
QString frameTargetOf(const InstructionRecord& record);

// Empty when the register letters of a record field are ones the field
// offers; otherwise the refusal naming the field and the letters it takes
// (a line with other letters would reach the controller as another register).
QString unofferedRegister(const InstructionRecord& record, const QString& key, const QString& label,
                          const RegisterChoice& registers);

// Values of one line by placeholder name, with the page label of each value
// so that a refusal can name the field.
class LineValues {
public:
    explicit LineValues(const InstructionRecord& r) : m_record(r), m_schema(pageSchema(r.type)) {}

    // A record field, as typed.
    void field(const QString& key) { m_values.insert(key, m_record.value(key)); }
    // A record field with every "[" and "]" removed (selector texts).
    void fieldNoBrackets(const QString& key)
    {
        QString v = m_record.value(key);
        v.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        m_values.insert(key, v);
    }
    void put(const QString& key, const QString& value, const QString& label = QString())
    {
        m_values.insert(key, value);
        if (!label.isEmpty())
            m_labels.insert(key, label);
    }
    // Allows "_" in a value that stands last in its body (the reader takes it whole).
    void allowUnderscore(const QString& key) { m_underscoreOk.insert(key); }
    QString value(const QString& key) const { return m_values.value(key); }

    // Fills {name} placeholders in one pass. On a value that would split the
    // line into the wrong fields, returns false with the refusal text.
    bool fill(const QString& tmpl, QString* line, QString* error) const
    {
        QString out;
        out.reserve(tmpl.size() + 48);
        for (int i = 0; i < tmpl.size(); ++i) {
            const QChar c = tmpl.at(i);
            if (c == QLatin1Char('{')) {
                const int close = tmpl.indexOf(QLatin1Char('}'), i + 1);
                if (close > i) {
                    const QString key = tmpl.mid(i + 1, close - i - 1);
                    const QString v = m_values.value(key);
                    if (v.contains(QLatin1Char('[')) || v.contains(QLatin1Char(']')) ||
                        (v.contains(QLatin1Char('_')) && !m_underscoreOk.contains(key))) {
                        // Named only on refusal: the page label of the field.
                        const QString label = m_labels.contains(key) ? m_labels.value(key) : labelOf(key);
                        *error = fillTemplate(QStringLiteral("“%1”中不能含有“_”、“[”或“]”：%2"), {label, v});
                        return false;
                    }
                    out += v;
                    i = close;
                    continue;
                }
            }
            out += c;
        }
        *line = out;
        return true;
    }

private:
    QString labelOf(const QString& key) const
    {
        const FieldDef* f = m_schema.field(key);
        QString label = f ? f->label : key;
        if (label.endsWith(QLatin1Char(':')))
            label.chop(1);
        return label;
    }

    const InstructionRecord& m_record;
    const PageSchema& m_schema;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_labels;
    QSet<QString> m_underscoreOk;
};

inline WriteResult refuse(const QString& title, const QString& text)
{
    WriteResult r;
    r.errorTitle = title;
    r.errorText = text;
    return r;
}

// A line of one form: "{label}[" and the form's text with its slots filled.
// A slot that takes the rest of a body may hold "_", unless the page's value
// there is one field of the line (restIsOneField).
WriteResult lineOfForm(LineValues& values, const InstructionForm& form, bool restIsOneField = false);

inline WriteResult lineFrom(const LineValues& values, const QString& tmpl)
{
    WriteResult r;
    QString error;
    if (!values.fill(tmpl, &r.line, &error)) {
        r.line.clear();
        r.errorTitle = kInputError;
        r.errorText = error;
    }
    return r;
}
