#include "language/family_slow_press.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

SlowPressFamily::SlowPressFamily() : InstructionFamily("慢压指令", 22)
{
    for (const InstructionForm* form : {&positional, &labelled, &labelledWithMore})
        addForm(*form);
}

const SlowPressFamily& slowPressFamily()
{
    static const SlowPressFamily family;
    return family;
}

QList<FieldDef> slowPressPageFields()
{
    using namespace pagefield;
    const SlowPressFamily& s = slowPressFamily();
    return {number("spAxis", "慢压轴号:", s.axes.minimum, s.axes.maximum, 1),
            choice("spDirection", "慢压方向:", s.directions.texts()),
            choice("spRegType", "索引寄存器类型:", s.registers.letters()),
            number("spRegIndex", "索引寄存器序号:", s.registers.indexes().minimum, s.registers.indexes().maximum, 0),
            // The labelled values after the index register of a module line.
            text("spMore", "附加参数:")};
}

ReadResult::Outcome readSlowPressRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const SlowPressFamily& s = slowPressFamily();
    RecordFiller f(r, Motion);
    f.basics(line, true);
    f.item(QStringLiteral("mode"), s.word());
    f.number(QStringLiteral("spAxis"), line.fieldText(QStringLiteral("axis")));
    f.item(QStringLiteral("spDirection"), line.trimmedField(QStringLiteral("direction")));
    if (const auto reg = readRegisterText(line.field(QStringLiteral("register")).trimmed())) {
        f.item(QStringLiteral("spRegType"), reg->letters);
        f.number(QStringLiteral("spRegIndex"), reg->digits);
    }
    f.text(QStringLiteral("spMore"), line.fieldText(QStringLiteral("more")));
    return f.done();
}

WriteResult writeSlowPressLine(const InstructionRecord& r, LineValues& v)
{
    const SlowPressFamily& s = slowPressFamily();
    v.put(QStringLiteral("axis"), r.value(QStringLiteral("spAxis")));
    v.put(QStringLiteral("direction"), r.value(QStringLiteral("spDirection")), QStringLiteral("慢压方向"));
    v.put(QStringLiteral("register"), r.value(QStringLiteral("spRegType")) + r.value(QStringLiteral("spRegIndex")),
          QStringLiteral("索引寄存器"));
    if (r.head.trimmed() != s.moduleHead)
        return lineOfForm(v, s.positional);
    const QString more = r.value(QStringLiteral("spMore"));
    if (more.isEmpty())
        return lineOfForm(v, s.labelled);
    v.put(QStringLiteral("more"), more, QStringLiteral("附加参数"));
    return lineOfForm(v, s.labelledWithMore);
}
