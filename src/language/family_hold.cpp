#include "language/family_hold.h"

#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

HoldFamily::HoldFamily() : InstructionFamily("保持", 10)
{
    for (const InstructionForm* form : {&holdTime, &other})
        addForm(*form);
}

const HoldFamily& holdFamily()
{
    static const HoldFamily family;
    return family;
}

QList<FieldDef> holdPageFields()
{
    using namespace pagefield;
    return {text("register", "保持寄存器:")};
}

ReadResult::Outcome readHoldRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const HoldFamily& h = holdFamily();
    // The register stands after "保持时间_"; a body without the word is the register.
    ParsedLine whole = line;
    if (!whole.matchForm(h.other) || whole.field(QStringLiteral("body")).isEmpty())
        return ReadResult::NoMatch;
    RecordFiller f(r, Hold);
    f.basics(line, false);
    const QString body = whole.fieldText(QStringLiteral("body"));
    const QStringList parts = body.split(QLatin1Char('_'));
    f.text(QStringLiteral("register"), parts.size() >= 2 && parts.at(0) == h.holdTime.name ? parts.at(1) : body);
    return f.done();
}

WriteResult writeHoldLine(const InstructionRecord& r, LineValues& v)
{
    // The field keeps blanks typed around a register; the line does not.
    // An empty field holds for what T0 holds.
    const QString reg = r.value(QStringLiteral("register")).trimmed();
    const QString label = QStringLiteral("保持寄存器");
    // The form's last slot would take a "_", which no register holds.
    if (reg.contains(QLatin1Char('_')))
        return refuse(kInputError, fillTemplate(QStringLiteral("“%1”中不能含有“_”、“[”或“]”：%2"), {label, reg}));
    v.put(QStringLiteral("register"), reg.isEmpty() ? holdFamily().defaultRegister : reg, label);
    return lineOfForm(v, holdFamily().holdTime);
}
