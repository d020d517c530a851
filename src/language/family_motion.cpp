/*
 * Turns lines of the motion family into the record of the motion page and that record back into
 * lines. The family object registers the line forms; the reader picks its branch by the form the
 * line matched, while the writer picks its branch by the record's mode word and then chooses a
 * form. Both sides share the field keys declared for the page, so a key renamed in one place must
 * be renamed in all three. Axis lists, registers and source words change shape between page and
 * line, and small helpers do that conversion in each direction. The slow press is offered and
 * written here as one more mode, with its own fields and writer.
 */
#include "language/family_motion.h"

#include "language/family_slow_press.h"
#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

// The forms are members, so they are already constructed when this body hands them to addForm.
// multiAxis goes in ahead of multiAxisOther, whose single field takes everything after the mode
// word.
MotionFamily::MotionFamily() : InstructionFamily("运动", 14)
{
    for (const InstructionForm* form : {&speedControl, &singleAxisMove, &singleAxisWait, &homing, &homingHere,
                                        &operation, &multiAxis, &multiAxisOther, &ethercatSpeed, &ethercatPosition,
                                        &modeOnly, &modeWithOthers})
        addForm(*form);
}

// Forms are recognised by the address of the member they are, so reader and writer have to work
// with this one instance; a second MotionFamily would have forms at other addresses.
const MotionFamily& motionFamily()
{
    // Built on the first call and kept until the program ends, so references to it and to its
    // forms stay valid.
    static const MotionFamily family;
    return family;
}

namespace {

// Axis lists are written with spaces; the page types them with the
// full-width comma.
QString axisListForPage(QStringView part)
{
    // The reverse of the replacement in axisListForLine: "1 2 3" on the line shows as "1，2，3" on
    // the page.
    return part.toString().replace(QLatin1Char(' '), QStringLiteral("，"));
}

// Every part of a full-width-comma list must be an axis number of the
// family; the line carries the list with spaces. An empty list is refused:
// no line of the family goes without an axis.
bool axisListForLine(const QString& text, const NumberRange& axes, QString* spaced)
{
    // Only the full-width comma separates. "1,2" with an ASCII comma stays one part, fails as a
    // number and is refused.
    const QStringList parts = text.split(QStringLiteral("，"), Qt::SkipEmptyParts);
    // With empty parts skipped, a text made of nothing but commas ends up here just like an empty
    // one.
    if (parts.isEmpty())
        return false;
    // One bad part refuses the whole list, and spaced is then left untouched, so callers may use
    // it only after a true result.
    for (const QString& p : parts) {
        bool ok = false;
        const int axis = p.toInt(&ok);
        if (!ok || !axes.contains(axis))
            return false;
    }
    *spaced = QString(text).replace(QStringLiteral("，"), QStringLiteral(" "));
    return true;
}

// The mode word a form stands for.
QString modeOf(const MotionFamily& m, const ParsedLine& line)
{
    // Several forms can stand for one mode, and their lines are told apart by the form's address,
    // not by reading the word again.
    const InstructionForm* form = line.form();
    if (form == &m.speedControl)
        return QStringLiteral("速度控制");
    if (form == &m.singleAxisMove)
        return QStringLiteral("单轴运动");
    if (form == &m.singleAxisWait)
        return QStringLiteral("单轴等待");
    // Homing has two forms of its own, with and without a side, but the page treats both as
    // operations on a single axis.
    if (form == &m.homing || form == &m.homingHere || form == &m.operation)
        return QStringLiteral("单轴操作");
    if (form == &m.multiAxis || form == &m.multiAxisOther)
        return QStringLiteral("多轴运动");
    if (form == &m.ethercatSpeed || form == &m.ethercatPosition)
        return QStringLiteral("EtherCAT运动");
    // The remaining forms carry the mode as a field, so its text is taken as the line has it, even
    // when it is a word the page does not list.
    return line.fieldText(QStringLiteral("mode"));
}

}  // namespace


// The limits, words and register letters come from the family object, so a change there reaches
// the page without an edit here. The defaults are literals and must stay inside those limits.
QList<FieldDef> motionPageFields()
{
    using namespace pagefield;
    const MotionFamily& m = motionFamily();
    // Takes the field by value and returns the changed copy, so it can wrap a choice inside the
    // list. The word is decoded as UTF-8 because it is Chinese text in a plain literal.
    auto withDefault = [](FieldDef f, const char* value) {
        f.defaultValue = QString::fromUtf8(value);
        return f;
    };
    // The index field spans the range the register choice reports for its indexes and starts at 0.
    auto registerIndex = [](const char* key, const char* label, const RegisterChoice& registers) {
        return number(key, label, registers.indexes().minimum, registers.indexes().maximum, 0);
    };
    // The slow press has no page of its own: the motion page holds it as a mode.
    QStringList modes = m.modes.texts();
    // The writer compares the record's mode with this same word, so both must take it from the
    // slow press family.
    modes << slowPressFamily().word();
    QList<FieldDef> fields{
        choice("mode", "运动模式:", modes),
        text("axes", "轴号:", "1"),
        withDefault(choice("speedType", "速度类型:", m.speedTypes.texts()), "插补速度"),
        choice("ratioMode", "速度比模式:", m.ratioSources.texts()),
        number("ratioValue", "轴1常数值:", m.speedConstants.minimum, m.speedConstants.maximum, 50),
        choice("ratioRegType", "速度比寄存器:", m.ratioRegisters.allLetters()),
        registerIndex("ratioRegIndex", "速度比寄存器序号:", m.ratioRegisters),
        text("axis", "轴号(单轴):", "1"),
        withDefault(choice("manner", "运动方式:", m.manners.texts()), "DMA增量"),
        choice("direction", "方向:", m.directions.texts()),
        choice("dispMode", "位移:", m.displacementSources.texts(), FieldKind::Editable),
        number("dispValue", "位移值:", m.displacementConstants.minimum, m.displacementConstants.maximum, 1000),
        choice("dispRegType", "位移寄存器:", m.displacementRegisters.allLetters()),
        registerIndex("dispRegIndex", "位移寄存器序号:", m.displacementRegisters),
        text("waitAxes", "轴号(等待):", "1"),
        choice("axisState", "轴状态:", m.axisStates.texts()),
        text("opAxes", "轴号(操作):", "1"),
        choice("operation", "操作:", m.operations.texts()),
        choice("homingMode", "回零模式:", m.homingModes.texts()),
        choice("side", "回零方向:", m.homingSides.texts()),
        text("multiAxis", "多轴参数:"),
        number("ecAxis", "EtherCAT轴号:", m.ethercatAxes.minimum, m.ethercatAxes.maximum, 1),
        choice("ecControlMode", "控制模式:", m.ethercatControlModes.texts()),
        choice("ecSpeedSource", "速度来源:", m.ethercatSources.texts()),
        number("ecSpeed", "目标速度:", m.ethercatConstants.minimum, m.ethercatConstants.maximum, 1000),
        text("ecSpeedReg", "速度寄存器:", "G0"),
        text("ecSpeedRegDisplay", "速度寄存器变量:"),
        choice("ecUpdateMode", "更新模式:", m.ethercatUpdateModes.texts()),
        choice("ecPosCommand", "位置指令:", m.ethercatPositionCommands.texts()),
        choice("ecDirection", "方向(EtherCAT):", m.directions.texts()),
        choice("ecPosSource", "位置来源:", m.ethercatSources.texts()),
        number("ecPosition", "目标位置:", m.ethercatConstants.minimum, m.ethercatConstants.maximum, 0),
        text("ecPosReg", "位置寄存器:", "W0"),
        text("ecPosRegDisplay", "位置寄存器变量:")};
    fields << slowPressPageFields();
    return fields;
}

// Fills the fields that belong to the matched form and leaves those of the other modes alone. The
// mode goes in first, worked out from the form.
ReadResult::Outcome readMotionRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const MotionFamily& m = motionFamily();
    RecordFiller f(r, Motion);
    f.item(QStringLiteral("mode"), modeOf(m, line));
    f.basics(line, true);
    // Splits a value by its shape and reports which it was: a text such as "G0" fills the type
    // with "G" and the index with "0" and gives true; "1000" goes to the constant field and gives
    // false.
    auto registerOrConstant = [&](QStringView text, const QString& regTypeKey, const QString& regIndexKey,
                                  const QString& valueKey) {
        if (const auto reg = readRegisterText(text)) {
            f.item(regTypeKey, reg->letters);
            f.number(regIndexKey, reg->digits);
            return true;
        }
        f.number(valueKey, text.toString());
        return false;
    };

    if (line.is(m.singleAxisMove)) {
        f.text(QStringLiteral("axis"), line.fieldText(QStringLiteral("axis")));
        f.item(QStringLiteral("manner"), line.fieldText(QStringLiteral("manner")));
        f.item(QStringLiteral("direction"), line.fieldText(QStringLiteral("direction")));
        // The displacement source is set as text because its page field is editable and may hold a
        // word outside the list. The line names this source itself, so the result of the split
        // below is not needed.
        f.text(QStringLiteral("dispMode"), line.fieldText(QStringLiteral("dispMode")));
        registerOrConstant(line.field(QStringLiteral("disp")), QStringLiteral("dispRegType"),
                           QStringLiteral("dispRegIndex"), QStringLiteral("dispValue"));
    } else if (line.is(m.speedControl)) {
        f.text(QStringLiteral("axes"), axisListForPage(line.field(QStringLiteral("axes"))));
        // An older speed word shows as the word of its code.
        f.item(QStringLiteral("speedType"), m.speedTypes.offeredFor(line.field(QStringLiteral("speedType"))));
        // A speed line carries no word for where its value comes from, so the source is derived
        // from the value: a register selects the word of code 1, a constant that of code 0.
        const bool fromRegister = registerOrConstant(line.field(QStringLiteral("speed")), QStringLiteral("ratioRegType"),
                                                     QStringLiteral("ratioRegIndex"), QStringLiteral("ratioValue"));
        f.item(QStringLiteral("ratioMode"), m.ratioSources.textOf(fromRegister ? 1 : 0));
    } else if (line.is(m.singleAxisWait)) {
        // The line calls its axis list "axes" in every form that has one, while the page keeps a
        // separate field for each mode.
        f.text(QStringLiteral("waitAxes"), axisListForPage(line.field(QStringLiteral("axes"))));
        f.item(QStringLiteral("axisState"), line.fieldText(QStringLiteral("axisState")));
    } else if (line.is(m.homing) || line.is(m.homingHere) || line.is(m.operation)) {
        f.text(QStringLiteral("opAxes"), axisListForPage(line.field(QStringLiteral("axes"))));
        // The homing forms have no operation field, as the form itself already says it is homing.
        f.item(QStringLiteral("operation"),
               line.is(m.operation) ? line.fieldText(QStringLiteral("operation")) : QStringLiteral("回零"));
        if (line.is(m.homingHere)) {
            // Homing where the axis stands carries no side: the forward one.
            f.item(QStringLiteral("homingMode"), QStringLiteral("以当前位置为原点"));
            f.item(QStringLiteral("side"), m.directions.textOf(0));
        }
        if (line.is(m.homing)) {
            f.item(QStringLiteral("homingMode"), line.fieldText(QStringLiteral("homingMode")));
            // Older lines may still carry the page's 正侧/负侧.
            const QString side = line.fieldText(QStringLiteral("side"));
            // offeredFor gives an empty text for a side it cannot map; the line's own word is then
            // shown instead of being lost.
            const QString shown = m.homingSides.offeredFor(side);
            f.item(QStringLiteral("side"), shown.isEmpty() ? side : shown);
        }
    } else if (line.is(m.multiAxis) || line.is(m.multiAxisOther)) {
        // The dialog's parameter list is kept whole: everything after the mode.
        ParsedLine whole = line;
        // Matching changes the line's form, so it is done on a copy. A line that fitted the
        // detailed form is thereby read again as one parameter text, which is also the shape the
        // writer puts back.
        whole.matchForm(m.multiAxisOther);
        f.text(QStringLiteral("multiAxis"), whole.fieldText(QStringLiteral("parameters")));
    } else if (line.is(m.ethercatSpeed) || line.is(m.ethercatPosition)) {
        const bool position = line.is(m.ethercatPosition);
        f.number(QStringLiteral("ecAxis"), line.fieldText(QStringLiteral("ecAxis")));
        // The control mode follows from the form: code 1 for position and code 0 for speed, the
        // same codes the writer tests.
        f.item(QStringLiteral("ecControlMode"), m.ethercatControlModes.textOf(position ? 1 : 0));
        if (position) {
            f.item(QStringLiteral("ecUpdateMode"), line.fieldText(QStringLiteral("ecUpdateMode")));
            f.item(QStringLiteral("ecPosCommand"), line.fieldText(QStringLiteral("ecPosCommand")));
            f.item(QStringLiteral("ecDirection"), line.fieldText(QStringLiteral("ecDirection")));
        }
        const QString sourceKey = position ? QStringLiteral("ecPosSource") : QStringLiteral("ecSpeedSource");
        const QString valueKey = position ? QStringLiteral("ecPosition") : QStringLiteral("ecSpeed");
        const QString regKey = position ? QStringLiteral("ecPosReg") : QStringLiteral("ecSpeedReg");
        const QString source = line.fieldText(QStringLiteral("ecSource"));
        const QString value = line.fieldText(QStringLiteral("ecValue"));
        f.item(sourceKey, source);
        // Source code 0 means a constant. With another source the value must read as a register;
        // if it does not, neither the value nor the register field is filled.
        if (source == m.ethercatSources.textOf(0)) {
            f.number(valueKey, value);
        } else if (const auto reg = readRegisterText(value)) {
            f.text(regKey, value);
            VariableLookup::Variable var;
            // The display name is optional: without a variable table, or for a register it does
            // not know, the field stays unset. An alias is preferred to the name.
            if (ctx.variables && ctx.variables->variable(reg->letters, parseIntOrZero(reg->digits), &var))
                f.text(regKey + QStringLiteral("Display"), var.alias.isEmpty() ? var.name : var.alias);
        }
    } else if (line.fieldText(QStringLiteral("mode")) == QStringLiteral("多轴运动")) {
        // A line with the multi-axis mode but neither of its forms gives an empty parameter list,
        // which the writer refuses until it is filled.
        f.text(QStringLiteral("multiAxis"), QString());
    }
    return f.done();
}

// Each mode checks its axes first, then collects the values its form names and hands them to
// lineOfForm. The mode branches all return, so a record is written by exactly one of them.
WriteResult writeMotionLine(const InstructionRecord& r, LineValues& v, const WriteContext&)
{
    const MotionFamily& m = motionFamily();
    const QString mode = r.value(QStringLiteral("mode"));
    // The axes a line may name; the actuators configured today limit what
    // the page lets the user type, not what a line read into it says.
    const QString largest = QString::number(m.axes.maximum);
    const QString listError = fillTemplate(QStringLiteral("轴号必须在1-%1之间，多个轴号用中文逗号分隔"), {largest});
    // Checks one of the page's axis lists and stores it under the form's common name "axes". On
    // false nothing has been stored, and the caller must refuse with the list message.
    auto list = [&](const QString& key) {
        QString spaced;
        if (!axisListForLine(r.value(key), m.axes, &spaced))
            return false;
        v.put(QStringLiteral("axes"), spaced, QStringLiteral("轴号"));
        return true;
    };
    // The counterpart of the reader's split: type "G" and index "0" are joined to "G0", while a
    // constant passes through as its own text.
    auto registerOrConstant = [&](const QString& constantKey, const QString& typeKey, const QString& indexKey,
                                  bool constant) {
        return constant ? r.value(constantKey) : r.value(typeKey) + r.value(indexKey);
    };

    if (mode == slowPressFamily().word())
        return writeSlowPressLine(r, v);
    if (mode == QStringLiteral("速度控制")) {
        if (!list(QStringLiteral("axes")))
            return refuse(kInputError, listError);
        v.field(QStringLiteral("speedType"));
        // The source word only decides which page fields supply the value; it is not written,
        // because the reader recovers it from the value's shape.
        v.put(QStringLiteral("speed"),
              registerOrConstant(QStringLiteral("ratioValue"), QStringLiteral("ratioRegType"), QStringLiteral("ratioRegIndex"),
                                 r.value(QStringLiteral("ratioMode")) == m.ratioSources.textOf(0)),
              QStringLiteral("速度比"));
        return lineOfForm(v, m.speedControl);
    }
    if (mode == QStringLiteral("单轴运动")) {
        bool ok = false;
        // Empty or non-numeric text leaves ok false and is refused like a number out of range. The
        // trimmed text is what goes into the line, so blanks typed around the number do not reach
        // it.
        const int axis = r.value(QStringLiteral("axis")).trimmed().toInt(&ok);
        if (!ok || !m.axes.contains(axis))
            return refuse(kInputError, fillTemplate(QStringLiteral("轴号必须在1-%1之间"), {largest}));
        v.put(QStringLiteral("axis"), r.value(QStringLiteral("axis")).trimmed());
        for (const char* key : {"manner", "direction", "dispMode"})
            v.field(QString::fromLatin1(key));
        // Only the word of code 0 selects the constant. Any other text, including one typed into
        // the editable field, takes the register type and index.
        v.put(QStringLiteral("disp"),
              registerOrConstant(QStringLiteral("dispValue"), QStringLiteral("dispRegType"), QStringLiteral("dispRegIndex"),
                                 r.value(QStringLiteral("dispMode")) == m.displacementSources.textOf(0)),
              QStringLiteral("位移"));
        return lineOfForm(v, m.singleAxisMove);
    }
    if (mode == QStringLiteral("单轴等待")) {
        if (!list(QStringLiteral("waitAxes")))
            return refuse(kInputError, listError);
        v.field(QStringLiteral("axisState"));
        return lineOfForm(v, m.singleAxisWait);
    }
    if (mode == QStringLiteral("单轴操作")) {
        if (!list(QStringLiteral("opAxes")))
            return refuse(kInputError, listError);
        v.field(QStringLiteral("operation"));
        // The homing mode and side on the page count only for 回零; for other operations they are
        // ignored.
        if (r.value(QStringLiteral("operation")) != QStringLiteral("回零"))
            return lineOfForm(v, m.operation);
        // The controller reads the homing side as a direction: 反向 is the
        // negative side, every other word the positive one.
        const QString side = m.homingSides.offeredFor(r.value(QStringLiteral("side")));
        // A side that maps to no known word has no code, so it counts as not negative.
        const bool negative = m.homingSides.codeOf(side) == 1;
        // Homing where the axis stands is written without its side, unless
        // the line carried the negative one.
        if (r.value(QStringLiteral("homingMode")) == QStringLiteral("以当前位置为原点") && !negative)
            return lineOfForm(v, m.homingHere);
        v.field(QStringLiteral("homingMode"));
        // An unmapped side is written as the record has it, so a line read with such a word keeps
        // it.
        v.put(QStringLiteral("side"), side.isEmpty() ? r.value(QStringLiteral("side")) : side);
        return lineOfForm(v, m.homing);
    }
    if (mode == QStringLiteral("多轴运动")) {
        // The multi-axis dialog puts its whole parameter list here.
        // Without them the line can be neither checked nor encoded.
        if (r.value(QStringLiteral("multiAxis")).isEmpty())
            return refuse(kInputError, QStringLiteral("“多轴参数”不能为空，请在多轴运动对话框中设置轴号、运动方式、方向、位移和各轴的值"));
        // The list goes in as one text with no check of its content here, and always through the
        // general form, even if the line was read by the detailed one.
        v.put(QStringLiteral("parameters"), r.value(QStringLiteral("multiAxis")), QStringLiteral("多轴参数"));
        return lineOfForm(v, m.multiAxisOther);
    }
    if (mode == QStringLiteral("EtherCAT运动")) {
        v.field(QStringLiteral("ecAxis"));
        const std::optional<int> control = m.ethercatControlModes.codeOf(r.value(QStringLiteral("ecControlMode")));
        // Without a known control mode neither EtherCAT form can be chosen, so an empty result is
        // returned instead of a message.
        if (!control)
            return WriteResult();
        const bool position = *control == 1;
        const QString source = r.value(position ? QStringLiteral("ecPosSource") : QStringLiteral("ecSpeedSource"));
        // Constant and register live in separate page fields, and the source word picks one; the
        // field not picked may hold a leftover value and is ignored.
        const bool constant = source == m.ethercatSources.textOf(0);
        v.put(QStringLiteral("ecSource"), source, position ? QStringLiteral("位置来源") : QStringLiteral("速度来源"));
        if (position) {
            for (const char* key : {"ecUpdateMode", "ecPosCommand", "ecDirection"})
                v.field(QString::fromLatin1(key));
            v.put(QStringLiteral("ecValue"), r.value(constant ? QStringLiteral("ecPosition") : QStringLiteral("ecPosReg")),
                  constant ? QStringLiteral("目标位置") : QStringLiteral("位置寄存器"));
            return lineOfForm(v, m.ethercatPosition);
        }
        v.put(QStringLiteral("ecValue"), r.value(constant ? QStringLiteral("ecSpeed") : QStringLiteral("ecSpeedReg")),
              constant ? QStringLiteral("目标速度") : QStringLiteral("速度寄存器"));
        return lineOfForm(v, m.ethercatSpeed);
    }
    // Any other mode word is written alone, and the record's remaining fields do not reach the
    // line.
    v.field(QStringLiteral("mode"));
    return lineOfForm(v, m.modeOnly);
}
