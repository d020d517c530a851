/*
 * Defines the single clock form and carries its six fields between line, record and page. Reading
 * and writing both loop over ClockFamily::fields, whose key names the form's slot and the record
 * entry alike, so the keys must stay equal in the pattern, that table and clockPageFields().
 */
#include "language/family_clock.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

ClockFamily::ClockFamily() : InstructionFamily("时钟", 25)
{
    // The form is a member and exists only after the base is constructed, so it is registered in
    // the body.
    addForm(schedule);
}

const ClockFamily& clockFamily()
{
    static const ClockFamily family;
    return family;
}

bool ClockFamily::isFieldText(QStringView text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass; full-width ones are refused.
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'*' && c != u',' && c != u'-' && c != u'/')
            return false;
    return true;
}

QList<FieldDef> clockPageFields()
{
    using namespace pagefield;
    return {text("second", "秒:", "0"), text("minute", "分:"), text("hour", "时:"),
            text("day", "日:"),         text("month", "月:"),  text("week", "周:")};
}

ReadResult::Outcome readClockRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    RecordFiller f(r, Clock);
    f.basics(line, true);
    for (const ClockFamily::Field& field : clockFamily().fields)
        f.text(QString::fromLatin1(field.key), line.fieldText(QString::fromLatin1(field.key)));
    return f.done();
}

WriteResult writeClockLine(const InstructionRecord& r, LineValues& v)
{
    const ClockFamily& c = clockFamily();
    // Each field trimmed; an empty one is any value.
    for (const ClockFamily::Field& field : c.fields) {
        const QString key = QString::fromLatin1(field.key);
        const QString t = r.value(key).trimmed();
        // Second 0, minute 30, hour 8 and the rest empty give "时钟_0_30_8_*_*_*]-->".
        v.put(key, t.isEmpty() ? c.anyValue : t);
    }
    return lineOfForm(v, c.schedule);
}
