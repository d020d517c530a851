/*
 * Converts delay lines to the delay page's record and back, one form for each of four modes. The
 * form's name doubles as the mode text in the record, so the writer finds the form again by
 * comparing names. Lines count in 10 ms steps while the page may show milliseconds; the delay unit
 * in the read or write context decides whether values are scaled on the way. The register-time
 * mode also shows what four consecutive registers hold, and the writer stores these displays in
 * the line.
 */
#include "language/family_delay.h"

#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

DelayFamily::DelayFamily() : InstructionFamily("延时", 5)
{
    for (const InstructionForm* form : {&value, &time, &singleRegister, &registerTime})
        addForm(*form);
}

const DelayFamily& delayFamily()
{
    static const DelayFamily family;
    return family;
}

namespace {

// The register-time displays: what the four registers hold.
const char* const kTimeDisplays[DelayFamily::kTimeRegisters] = {"dispHours", "dispMinutes", "dispSeconds",
                                                               "dispHundredths"};

}  // namespace

QList<FieldDef> delayPageFields()
{
    using namespace pagefield;
    const DelayFamily& d = delayFamily();
    // Values and the last time part are shown in page units: up to ten
    // times the steps with a 1 ms unit.
    const qint64 mostMs = d.steps.maximum * DelayFamily::kStepMs;
    return {
        choice("mode", "模式:", d.modes.texts()),
        number("value", "延时值:", d.steps.minimum, mostMs, 10),
        number("hours", "时:", d.timeParts.minimum, d.timeParts.maximum, 0),
        number("minutes", "分:", d.timeParts.minimum, d.timeParts.maximum, 0),
        number("seconds", "秒:", d.timeParts.minimum, d.timeParts.maximum, 0),
        number("subsecond", "毫秒:", d.timeParts.minimum, d.timeParts.maximum * DelayFamily::kStepMs, 0),
        choice("regType", "寄存器类型:", d.registers.letters(), FieldKind::Editable),
        number("regIndex", "寄存器序号:", d.registers.indexes().minimum, d.registers.indexes().maximum, 0),
        text("regDisplay", "变量名或寄存器"),
        choice("hmRegType", "时分寄存器类型:", d.registers.letters(), FieldKind::Editable),
        number("hmRegIndex", "时分寄存器序号:", d.registers.indexes().minimum, d.registers.indexes().maximum, 0),
        // What the registers of the register-time mode hold, as a time.
        number(kTimeDisplays[0], "时(寄存器):", 0, 23, 0),
        number(kTimeDisplays[1], "分(寄存器):", 0, 59, 0),
        number(kTimeDisplays[2], "秒(寄存器):", 0, 59, 0),
        number(kTimeDisplays[3], "百分秒(寄存器):", 0, 99, 0)};
}

ReadResult::Outcome readDelayRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const DelayFamily& d = delayFamily();
    // Both register forms name their slot "register", so one parse serves them; reg has a value
    // whenever byRegister is true and the test below has passed.
    const bool byRegister = line.is(d.singleRegister) || line.is(d.registerTime);
    const auto reg = byRegister ? readRegisterText(line.field(QStringLiteral("register"))) : std::nullopt;
    // A register that is not "<letters><digits>" makes no delay line.
    if (byRegister && !reg)
        return ReadResult::NoMatch;

    RecordFiller f(r, Delay);
    f.basics(line, false);
    // Needs a line that matched one of this family's forms, since the form pointer is followed
    // without a test.
    f.item(QStringLiteral("mode"), line.form()->name);
    // The page shows milliseconds with a 1 ms unit.
    const qint64 scale = ctx.delayUnit == 1 ? DelayFamily::kStepMs : 1;
    auto steps = [&](const char* key) {
        // Widened to 64 bits before scaling, because a large step count times ten can exceed an
        // int. With a 1 ms unit, 25 steps become 250.
        f.clamped(QString::fromLatin1(key), qint64(parseIntOrZero(line.fieldText(QString::fromLatin1(key)))) * scale);
    };
    if (line.is(d.value)) {
        steps("value");
    } else if (line.is(d.time)) {
        // Hours, minutes and seconds are the same in either unit; only the last part is counted in
        // steps and needs scaling.
        for (const char* key : {"hours", "minutes", "seconds"})
            f.number(QString::fromLatin1(key), line.fieldText(QString::fromLatin1(key)));
        steps("subsecond");
    } else if (line.is(d.singleRegister)) {
        const int index = parseIntOrZero(reg->digits);
        f.text(QStringLiteral("regType"), reg->letters);
        f.clamped(QStringLiteral("regIndex"), index);
        readRegisterDisplay(f, ctx, QStringLiteral("regDisplay"), reg->letters, index);
    } else {
        const int index = parseIntOrZero(reg->digits);
        f.text(QStringLiteral("hmRegType"), reg->letters);
        f.clamped(QStringLiteral("hmRegIndex"), index);
        // The displays show what the registers hold, not the times written
        // into the line when it was made.
        if (ctx.variables && ctx.variables->hasTable(reg->letters)) {
            // For G10 this looks up G10 to G13 and puts them in the hour, minute, second and
            // hundredths displays. A register the lookup does not find shows 0; without a table
            // for the letters the displays are not set at all.
            for (int i = 0; i < DelayFamily::kTimeRegisters; ++i) {
                VariableLookup::Variable var;
                const qint64 held = ctx.variables->variable(reg->letters, index + i, &var) ? var.value : 0;
                f.clamped(QString::fromLatin1(kTimeDisplays[i]), held);
            }
        }
    }
    return f.done();
}

WriteResult writeDelayLine(const InstructionRecord& r, LineValues& v, const WriteContext& ctx)
{
    const DelayFamily& d = delayFamily();
    const QString mode = r.value(QStringLiteral("mode"));
    // Lines count 10 ms steps: a millisecond value is written as its whole
    // steps, the rest rounded down (the page's hint says so).
    auto steps = [&](const char* key) {
        const qint64 shown = r.number(QString::fromLatin1(key));
        // With a 1 ms unit, 259 is written as 25 steps and reads back as 250; values below 10
        // become 0.
        v.put(QString::fromLatin1(key), QString::number(ctx.delayUnit == 1 ? shown / DelayFamily::kStepMs : shown));
    };
    if (mode == d.value.name) {
        steps("value");
        return lineOfForm(v, d.value);
    }
    if (mode == d.time.name) {
        for (const char* key : {"hours", "minutes", "seconds"})
            v.field(QString::fromLatin1(key));
        steps("subsecond");
        return lineOfForm(v, d.time);
    }
    const bool single = mode == d.singleRegister.name;
    // Settles the mode before the keys are chosen, so that an unknown mode is not taken for the
    // register-time one.
    if (!single && mode != d.registerTime.name)
        return WriteResult();
    const QString typeKey = single ? QStringLiteral("regType") : QStringLiteral("hmRegType");
    const QString indexKey = single ? QStringLiteral("regIndex") : QStringLiteral("hmRegIndex");
    if (const QString error = unofferedRegister(r, typeKey, single ? QStringLiteral("寄存器类型") : QStringLiteral("时分寄存器类型"),
                                                d.registers);
        !error.isEmpty())
        return refuse(kInputError, error);
    // Letters and index are joined into one text such as "G10", the shape readRegisterText() takes
    // apart again on reading.
    v.put(QStringLiteral("register"), r.value(typeKey) + r.value(indexKey), QStringLiteral("变量"));
    if (single)
        return lineOfForm(v, d.singleRegister);
    const char* const parts[] = {"hours", "minutes", "seconds", "subsecond"};
    // The displays go into the time slots unscaled, whatever the unit: a hundredth of a second is
    // exactly one 10 ms step. The names in parts must stay in the order of kTimeDisplays.
    for (int i = 0; i < DelayFamily::kTimeRegisters; ++i)
        v.put(QString::fromLatin1(parts[i]), r.value(QString::fromLatin1(kTimeDisplays[i])));
    return lineOfForm(v, d.registerTime);
}
