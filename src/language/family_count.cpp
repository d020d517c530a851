/*
 * Converts count lines to page records and back for two pages, the plain count page and the
 * combinational one, which knows only a register. Reading goes from the matched form to a page the
 * editor offers, and fields that page lacks are dropped. Writing goes the other way: the record's
 * type, then its mode, picks the form. The forms are told apart by their address inside the one
 * shared family object, so lines must be parsed with the forms of countFamily().
 */
#include "language/family_count.h"

#include "language/family_jump.h"
#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

CountFamily::CountFamily() : InstructionFamily("计数", 7)
{
    // Forms with a target come before those without. "计数_数值模式_5]-->" is also the beginning of
    // "计数_数值模式_5]-->|A1|", and text after the arrow does not stop a form without target from
    // matching, so the shorter form tried first could take the line and lose its target.
    for (const InstructionForm* form : {&valueWithTarget, &registerWithTarget, &registerOnly, &valueOnly})
        addForm(*form);
}

const CountFamily& countFamily()
{
    static const CountFamily family;
    return family;
}

QString CountFamily::modeOf(const InstructionForm* form) const
{
    // Compares addresses, not contents: a copy of a value form, or a null pointer, would count as
    // register mode.
    return form == &valueWithTarget || form == &valueOnly ? modes.textOf(1) : modes.textOf(2);
}

namespace {

// Which count page a line goes to: the preferred one when the editor offers
// it, else the other count page when offered, else the plain count page.
int countPage(const ReadContext& ctx, int preferred)
{
    // With only CombCount offered, a preferred Count gives CombCount; with neither offered the
    // result is Count, so the caller gets a page type in every case.
    const int other = preferred == Count ? CombCount : Count;
    if (ctx.offeredTypes.contains(preferred))
        return preferred;
    if (ctx.offeredTypes.contains(other))
        return other;
    return Count;
}

}  // namespace

QList<FieldDef> countPageFields()
{
    using namespace pagefield;
    const CountFamily& c = countFamily();
    return {
        choice("mode", "模式:", c.modes.texts()),
        number("value", "计数值:", c.presets.minimum, c.presets.maximum, 10),
        choice("regType", "寄存器类型:", c.sequentialRegisters.letters(), FieldKind::Editable),
        number("regIndex", "寄存器序号:", c.sequentialRegisters.indexes().minimum, c.sequentialRegisters.indexes().maximum, 0),
        text("regDisplay", "变量名或寄存器"),
        text("target", "跳转目标:", "A1"),
        onOff("otherFrame", "选其他帧号:", false),
        number("otherFrameNumber", "帧号:", jumpFamily().targetFrames.minimum, jumpFamily().targetFrames.maximum, 1)};
}

QList<FieldDef> combinationalCountPageFields()
{
    using namespace pagefield;
    const CountFamily& c = countFamily();
    return {choice("regType", "寄存器类型:", c.combinationalRegisters.letters(), FieldKind::Editable),
            number("regIndex", "寄存器序号:", c.combinationalRegisters.indexes().minimum,
                   c.combinationalRegisters.indexes().maximum, 0)};
}

ReadResult::Outcome readCountRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const CountFamily& c = countFamily();
    const bool withTarget = c.hasTarget(line.form());
    // valueOnly is in neither flag because it is turned away below; past that test, a line that is
    // not in register mode is valueWithTarget.
    const bool registerMode = line.is(c.registerWithTarget) || line.is(c.registerOnly);
    const QString regType = line.fieldText(QStringLiteral("regType"));
    // The page holds a whole-number preset or index, a target without
    // blanks, and a count without target only when nothing follows it.
    if (line.is(c.valueOnly) || !onlyDigits(line.field(registerMode ? QStringLiteral("regIndex") : QStringLiteral("value"))))
        return ReadResult::NoMatch;
    if ((registerMode && regType.isEmpty()) || (withTarget && hasGrammarBlank(line.field(QStringLiteral("target")))) ||
        (line.is(c.registerOnly) && !onlyGrammarBlanks(line.rest())))
        return ReadResult::NoMatch;

    // The form only states a preference. A register line with a target still lands on the
    // combinational page when that is the only one offered, and then keeps just its register.
    const int type = countPage(ctx, withTarget ? Count : CombCount);
    RecordFiller f(r, type);
    f.basics(line, false);
    if (type == CombCount) {
        // A numeric count has no place on the combinational page.
        if (registerMode) {
            f.text(QStringLiteral("regType"), regType);
            f.number(QStringLiteral("regIndex"), line.fieldText(QStringLiteral("regIndex")));
        }
        return f.done();
    }
    f.item(QStringLiteral("mode"), c.modeOf(line.form()));
    if (!registerMode) {
        f.number(QStringLiteral("value"), line.fieldText(QStringLiteral("value")));
        readFrameTarget(f, line.fieldText(QStringLiteral("target")));
        return f.done();
    }
    const int index = parseIntOrZero(line.fieldText(QStringLiteral("regIndex")));
    f.text(QStringLiteral("regType"), regType);
    f.clamped(QStringLiteral("regIndex"), index);
    readRegisterDisplay(f, ctx, QStringLiteral("regDisplay"), regType, index);
    if (withTarget) {
        readFrameTarget(f, line.fieldText(QStringLiteral("target")));
    } else {
        // A registerOnly line can reach the plain count page when the combinational one is not
        // offered. Both target fields are set explicitly so that the record says "no target"
        // instead of keeping the page's defaults "A1" and off.
        f.onOff(QStringLiteral("otherFrame"), false);
        f.text(QStringLiteral("target"), QString());
    }
    return f.done();
}

WriteResult writeCountLine(const InstructionRecord& r, LineValues& v)
{
    const CountFamily& c = countFamily();
    // The register is put in before the branches because both register forms need it; the value
    // form has no slot for it.
    v.field(QStringLiteral("regType"));
    v.field(QStringLiteral("regIndex"));
    if (r.type == CombCount) {
        if (const QString error = unofferedRegister(r, QStringLiteral("regType"), QStringLiteral("寄存器类型"),
                                                    c.combinationalRegisters);
            !error.isEmpty())
            return refuse(kInputError, error);
        return lineOfForm(v, c.registerOnly);
    }
    const QString mode = r.value(QStringLiteral("mode"));
    // The target may come from the text or from the other-frame fields, so it is composed by
    // frameTargetOf() instead of being copied from one field. The combinational page has neither
    // and has returned by now.
    v.put(QStringLiteral("target"), frameTargetOf(r), QStringLiteral("跳转目标"));
    if (mode == c.modes.textOf(1)) {
        v.field(QStringLiteral("value"));
        return lineOfForm(v, c.valueWithTarget);
    }
    if (mode == c.modes.textOf(2)) {
        if (const QString error = unofferedRegister(r, QStringLiteral("regType"), QStringLiteral("寄存器类型"),
                                                    c.sequentialRegisters);
            !error.isEmpty())
            return refuse(kInputError, error);
        return lineOfForm(v, c.registerWithTarget);
    }
    // A mode that is neither of the two words yields a default result, without a warning text of
    // its own.
    return WriteResult();
}
