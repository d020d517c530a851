// Motion, interpolation and encode lines.
#include "language/instruction_line_checker_context.h"

#include <QSet>

#include "language/family_encode.h"
#include "language/family_interpolation.h"
#include "language/family_motion.h"
#include "language/parsed_line.h"

namespace linecheck {

namespace {

const MotionFamily& motion() { return motionFamily(); }

// What one motion line gathers.
struct MotionFindings {
    // Holds only axes that passed the range test, in written order and with repeats kept. Later
    // checks on count and membership rely on that.
    QList<int> axes;
    // Receives every finding of the line, not just those about registers, so that one report
    // covers them all.
    RegisterFindings registers;
    void error(const QString& text) { registers.addError(text); }
};

// Multi-axis lines list their axes with "，" or blanks; the other forms
// carry a blank-separated list, which is all their records can take.
void axisListCheck(const QString& text, MotionFindings& f, bool fullWidthCommaAllowed = false)
{
    // Built once and shared by all calls. It splits at the full-width comma in every case, which
    // is why the comma has to be refused beforehand for forms that do not allow it.
    static const QRegularExpression sep(QStringLiteral("[，\\s]+"));
    const QString label = QStringLiteral("轴号");
    if (!fullWidthCommaAllowed && text.contains(QStringLiteral("，"))) {
        f.error(fill(QStringLiteral("%1\"%2\"中的轴号只能用空格分隔"), {label, text}));
        return;
    }
    // Empty parts are dropped, so doubled, leading or mixed separators do no harm: \"1，  2\" gives
    // 1 and 2. A text made of separators alone leaves no parts and counts as empty.
    const QStringList parts = text.split(sep, Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        f.error(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    // A bad entry does not stop the loop. From \"1 x\" the list keeps axis 1, if that is in range,
    // and one finding names x.
    for (const QString& part : parts) {
        int axis = 0;
        if (readInt(part, &axis) && motion().axes.contains(axis))
            f.axes.append(axis);
        else
            f.error(fill(QStringLiteral("%1\"%2\"应为 %3~%4 的整数"),
                         {label, part, num(motion().axes.minimum), num(motion().axes.maximum)}));
    }
}

// A chosen word: empty, or not one of the words offered.
void choiceCheck(const QString& value, const WordChoice& words, const QString& what, MotionFindings& f)
{
    // An empty value gets a finding of its own, so the list of valid words is shown only when
    // there is a wrong word to compare it with.
    if (value.isEmpty())
        f.error(what + QStringLiteral("为空"));
    else if (!words.offers(value))
        f.error(fill(QStringLiteral("%1\"%2\"无效（应为 %3）"), {what, value, words.listed()}));
}

bool wholeInt(const QString& text, qint64* value)
{
    // *value is written only on success, so the caller's variable keeps its start value when the
    // text is not a whole number.
    int n = 0;
    if (text.isEmpty() || !readInt(text, &n))
        return false;
    *value = n;
    return true;
}

// "<letter><index>": one-letter type codes only.
bool oneLetterRegister(const QString& text, QString* type, int* index)
{
    // Any letter passes here; whether it is an allowed type is left to the caller, which can then
    // name the wrong type in its message. A two-letter code fails because its second letter ends
    // up in the index text.
    if (text.size() < 2 || !text.at(0).isLetter())
        return false;
    int n = 0;
    // The index range is that of the motion registers for every caller, EtherCAT and encode checks
    // included. An index outside it therefore shows up as a format finding and never reaches the
    // lookup.
    if (!readInt(text.mid(1), &n) || !motion().registers.indexes().contains(n))
        return false;
    *type = text.left(1);
    *index = n;
    return true;
}

void displacementCheck(const Context& ctx, const QString& mode, const QString& value, const QString& label,
                       MotionFindings& f)
{
    // The tests run from the mode to the value and stop at the first failure, since what the value
    // may be depends on a valid mode. One displacement thus adds at most one finding before the
    // register lookup.
    if (mode.isEmpty()) {
        f.error(fill(QStringLiteral("%1的模式为空"), {label}));
        return;
    }
    if (value.isEmpty()) {
        f.error(fill(QStringLiteral("%1的值为空"), {label}));
        return;
    }
    if (!motion().displacementModes.contains(mode)) {
        f.error(fill(QStringLiteral("%1的模式\"%2\"无效（应为 常数值/寄存器/寄存器值）"), {label, mode}));
        return;
    }
    // A constant ends here whether it fits or not. The other two modes, 寄存器 and 寄存器值, share the
    // register path below: both need a register that can be looked up.
    if (mode == QStringLiteral("常数值")) {
        const NumberRange& range = motion().displacementConstants;
        int n = 0;
        if (!readInt(value, &n))
            f.error(fill(QStringLiteral("%1常数值\"%2\"应为整数"), {label, value}));
        else if (!range.contains(n))
            f.error(fill(QStringLiteral("%1常数值%2 超出范围（应为 %3~%4）"),
                         {label, num(n), num(range.minimum), num(range.maximum)}));
        return;
    }
    QString type;
    int index = 0;
    if (!oneLetterRegister(value, &type, &index)) {
        f.error(fill(QStringLiteral("%1寄存器\"%2\"格式无效（应为 <类型><序号>）"), {label, value}));
        return;
    }
    // oneLetterRegister accepts any letter, so the type needs this test of its own before the
    // lookup.
    if (!motion().registers.offers(type)) {
        f.error(fill(QStringLiteral("%1寄存器\"%2\"的类型\"%3\"不被允许（应为 %4）"),
                     {label, value, type, motion().registers.listed()}));
        return;
    }
    ctx.lookupRegister(type, index, label, f.registers);
}

QString motionResult(const MotionFindings& f, const QString& label)
{
    // The common end of the form checks: what they gathered in f becomes one report under the
    // label of the form.
    return collectedReport(f.registers, label);
}

QString speedControl(const Context& ctx, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axes")), f);
    choiceCheck(line.trimmedField(QStringLiteral("speedType")), motion().speedTypes, QStringLiteral("速度类型"), f);
    const QString value = line.trimmedField(QStringLiteral("speed"));
    qint64 speed = 0;
    QString type;
    int index = 0;
    // The line has no field that says what kind of speed it carries, so the shape of the text
    // decides: 500 is read as a constant, a letter with an index as a register. A lone D is too
    // short for a register and falls through to the format finding.
    if (value.isEmpty()) {
        f.error(QStringLiteral("速度值为空"));
    } else if (wholeInt(value, &speed)) {
        const NumberRange& range = motion().speedConstants;
        if (!range.contains(speed))
            f.error(fill(QStringLiteral("速度常数值%1超出范围（应为 %2~%3）"),
                         {num(speed), num(range.minimum), num(range.maximum)}));
    } else if (oneLetterRegister(value, &type, &index)) {
        if (!motion().registers.offers(type))
            f.error(fill(QStringLiteral("速度寄存器\"%1\"的类型\"%2\"不被允许（应为 %3）"),
                         {value, type, motion().registers.listed()}));
        else
            ctx.lookupRegister(type, index, QStringLiteral("速度寄存器"), f.registers);
    } else {
        f.error(fill(QStringLiteral("速度值\"%1\"格式无效（应为常数或 <类型><序号>）"), {value}));
    }
    return motionResult(f, QStringLiteral("运动_速度控制"));
}

QString singleAxisMove(const Context& ctx, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axis")), f);
    // Only axes that passed are counted. \"3 3\" counts as two when 3 is in range, while one good
    // and one bad entry count as one and the bad entry already has its finding.
    if (f.axes.size() > 1)
        f.error(fill(QStringLiteral("单轴运动只允许 1 个轴号，当前 %1 个"), {num(f.axes.size())}));
    choiceCheck(line.trimmedField(QStringLiteral("manner")), motion().manners, QStringLiteral("运动方式"), f);
    choiceCheck(line.trimmedField(QStringLiteral("direction")), motion().directions, QStringLiteral("运动方向"), f);
    displacementCheck(ctx, line.trimmedField(QStringLiteral("dispMode")), line.trimmedField(QStringLiteral("disp")),
                      QStringLiteral("位移"), f);
    return motionResult(f, QStringLiteral("运动_单轴运动"));
}

// Nothing here looks up a register, so the context stays unnamed; the parameter remains because
// the function must fit the pointer type of the table in checkMotionLine.
QString singleAxisWait(const Context&, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axes")), f);
    choiceCheck(line.trimmedField(QStringLiteral("axisState")), motion().axisStates, QStringLiteral("等待状态"), f);
    return motionResult(f, QStringLiteral("运动_单轴等待"));
}

QString homingWithMode(const Context&, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axes")), f);
    choiceCheck(line.trimmedField(QStringLiteral("homingMode")), motion().homingModes, QStringLiteral("回零模式"), f);
    // The homing side is chosen from the same words as a direction of movement, so a change to
    // motion().directions changes what is accepted here too.
    choiceCheck(line.trimmedField(QStringLiteral("side")), motion().directions, QStringLiteral("回零方向"), f);
    return motionResult(f, QStringLiteral("运动_单轴操作(回零)"));
}

// The form for homing in place leaves only the axis list to check; mode and side belong to
// homingWithMode. Both report under the same label.
QString homingHere(const Context&, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axes")), f);
    return motionResult(f, QStringLiteral("运动_单轴操作(回零)"));
}

QString singleAxisOperation(const Context&, const ParsedLine& line)
{
    MotionFindings f;
    axisListCheck(line.trimmedField(QStringLiteral("axes")), f);
    // Homing with its parameters has a form of its own and goes to homingWithMode. The word 回零
    // arriving here therefore means that mode and direction were not given, and it is tested
    // before the offered words so that the message can say so.
    const QString op = line.trimmedField(QStringLiteral("operation"));
    if (op.isEmpty())
        f.error(QStringLiteral("操作类型为空"));
    else if (op == QStringLiteral("回零"))
        f.error(QStringLiteral("回零操作缺少 模式/方向 参数"));
    else if (!motion().operations.offers(op))
        f.error(fill(QStringLiteral("操作类型\"%1\"无效（应为 %2）"), {op, motion().operations.listed()}));
    return motionResult(f, QStringLiteral("运动_单轴操作"));
}

QString multiAxisMove(const Context& ctx, const ParsedLine& line)
{
    const QString label = QStringLiteral("运动_多轴运动");
    // Both multi-axis forms come here. A copy is matched to the general form, which gives all
    // parameters as one text, so that the pieces can be split and judged one by one whichever form
    // the line was recognised in.
    ParsedLine whole = line;
    whole.matchForm(motion().multiAxisOther);
    const QString rest = whole.trimmedField(QStringLiteral("parameters"));
    if (rest.isEmpty())
        return QString();
    MotionFindings f;
    // Places 0 to 3 are axis list, manner, direction and displacement option; from place 4 on each
    // piece is one axis with its value. A text ending in \"_常数值_1:100_2:200\" with three places
    // before it has six pieces, of which 4 and 5 are segments. With fewer than five there is no
    // segment to read, so the check ends.
    const QStringList parts = rest.split(QLatin1Char('_'));
    if (parts.size() <= 4) {
        f.error(QStringLiteral("多轴运动字段不完整，至少需要 5 段（轴号_运动方式_运动方向_位移选项_轴值串）"));
        return motionResult(f, label);
    }
    axisListCheck(parts.at(0).trimmed(), f, true);
    choiceCheck(parts.at(1).trimmed(), motion().manners, QStringLiteral("运动方式"), f);
    choiceCheck(parts.at(2).trimmed(), motion().directions, QStringLiteral("运动方向"), f);
    // One option governs all segments: it is handed to displacementCheck with each value and
    // decides whether that value is read as a constant or as a register.
    const QString option = parts.at(3).trimmed();
    if (option.isEmpty())
        f.error(QStringLiteral("位移选项为空"));
    else if (!motion().displacementModes.contains(option))
        f.error(fill(QStringLiteral("位移选项\"%1\"无效（应为 常数值/寄存器/寄存器值）"), {option}));

    // The axes that have a segment, compared with the declared ones in both directions: each
    // segment against f.axes inside the loop, each declared axis against this set after it.
    QSet<int> withSegment;
    for (int i = 4; i < parts.size(); ++i) {
        const QString& segment = parts.at(i);
        // The first colon parts axis and value. \"15\" has none, \":5\" has no axis and \"1:\" has
        // no value, so all three are refused here. \"1:2:3\" passes as axis 1 with the value
        // \"2:3\", which then has to stand up in displacementCheck.
        const int colon = int(segment.indexOf(QLatin1Char(':')));
        if (colon <= 0 || colon == segment.size() - 1) {
            f.error(fill(QStringLiteral("轴值段\"%1\"格式无效（应为 <轴号>:<值>）"), {segment}));
            continue;
        }
        int axis = 0;
        // Without a valid axis number the segment cannot be matched to the axis list, so its value
        // is not judged either.
        if (!readInt(segment.left(colon).trimmed(), &axis) || !motion().axes.contains(axis)) {
            f.error(fill(QStringLiteral("轴值段\"%1\"的轴号应为 %2~%3 的整数"),
                         {segment, num(motion().axes.minimum), num(motion().axes.maximum)}));
            continue;
        }
        // The axis is recorded before its value is checked. A segment with a bad value therefore
        // still counts as given and is not reported as missing after the loop.
        if (withSegment.contains(axis))
            f.error(fill(QStringLiteral("轴值段中轴号\"%1\"重复定义"), {num(axis)}));
        else
            withSegment.insert(axis);
        // When no declared axis was valid, the axis list already has its finding, and each segment
        // would only repeat the trouble as an undeclared axis; hence the test for an empty list.
        if (!f.axes.isEmpty() && !f.axes.contains(axis))
            f.error(fill(QStringLiteral("轴值段中的轴号\"%1\"未在轴号串中声明"), {num(axis)}));
        displacementCheck(ctx, option, segment.mid(colon + 1).trimmed(),
                          fill(QStringLiteral("轴%1的位移"), {num(axis)}), f);
    }
    // The opposite direction: with \"1 2\" declared and only \"1:100\" given, axis 2 is reported.
    // std::as_const keeps the range loop from detaching the list.
    for (int axis : std::as_const(f.axes))
        if (!withSegment.contains(axis))
            f.error(fill(QStringLiteral("轴号\"%1\"在轴号串中声明，但轴值串未给出"), {num(axis)}));
    return motionResult(f, label);
}

// EtherCAT axis number, then the value of the chosen source: a constant, or
// a G/W register that must be configured.
void ethercatValueCheck(const Context& ctx, const QString& axisText, const QString& source, const QString& value,
                        const QString& label, MotionFindings& f)
{
    // A wrong axis number does not end the check, because source and value can be judged without
    // it.
    int axis = 0;
    if (axisText.isEmpty())
        f.error(QStringLiteral("EtherCAT轴号为空"));
    else if (!readInt(axisText, &axis) || !motion().ethercatAxes.contains(axis))
        f.error(fill(QStringLiteral("%1\"%2\"应为 %3~%4 的整数"),
                     {QStringLiteral("EtherCAT轴号"), axisText, num(motion().ethercatAxes.minimum),
                      num(motion().ethercatAxes.maximum)}));
    const QString sourceLabel = label + QStringLiteral("来源");
    // choiceCheck adds the finding for a wrong source; the test after it only stops the check,
    // since without a known source there is no telling whether the value is a constant or a
    // register.
    choiceCheck(source, motion().ethercatSources, sourceLabel, f);
    if (!motion().ethercatSources.offers(source))
        return;
    if (value.isEmpty()) {
        f.error(fill(QStringLiteral("%1的值为空"), {label}));
    } else if (source == QStringLiteral("常数值")) {
        // A constant only has to be a whole number here; unlike a displacement constant it is not
        // held against a range.
        int n = 0;
        if (!readInt(value, &n))
            f.error(fill(QStringLiteral("%1常数值\"%2\"应为整数"), {label, value}));
    } else {
        QString type;
        int index = 0;
        // The index is held to the range of the motion registers by oneLetterRegister, whereas the
        // type is tested against the narrower purpose of ethercatRegisters.
        if (!oneLetterRegister(value, &type, &index))
            f.error(fill(QStringLiteral("%1寄存器\"%2\"格式无效（应为 <类型><序号>）"), {label, value}));
        else if (!motion().ethercatRegisters.offers(type))
            f.error(fill(QStringLiteral("%1寄存器\"%2\"的类型\"%3\"不被允许（应为 %4）"),
                         {label, value, type, motion().ethercatRegisters.listed()}));
        else
            ctx.lookupRegister(type, index, label + QStringLiteral("寄存器"), f.registers);
    }
}

QString ethercatSpeed(const Context& ctx, const ParsedLine& line)
{
    // The speed form is judged by axis, source and value alone; the label passed in names the
    // value in the findings, so its source is reported as 速度来源.
    MotionFindings f;
    ethercatValueCheck(ctx, line.trimmedField(QStringLiteral("ecAxis")), line.trimmedField(QStringLiteral("ecSource")),
                       line.trimmedField(QStringLiteral("ecValue")), QStringLiteral("速度"), f);
    return motionResult(f, QStringLiteral("运动_EtherCAT运动"));
}

QString ethercatPosition(const Context& ctx, const ParsedLine& line)
{
    MotionFindings f;
    // Update mode, position command and direction are checked before axis and value, and none of
    // them stops the rest, so one report can name all the faults.
    choiceCheck(line.trimmedField(QStringLiteral("ecUpdateMode")), motion().ethercatUpdateModes,
                QStringLiteral("更新模式"), f);
    choiceCheck(line.trimmedField(QStringLiteral("ecPosCommand")), motion().ethercatPositionCommands,
                QStringLiteral("位置指令"), f);
    choiceCheck(line.trimmedField(QStringLiteral("ecDirection")), motion().directions, QStringLiteral("运动方向"), f);
    ethercatValueCheck(ctx, line.trimmedField(QStringLiteral("ecAxis")), line.trimmedField(QStringLiteral("ecSource")),
                       line.trimmedField(QStringLiteral("ecValue")), QStringLiteral("位置"), f);
    return motionResult(f, QStringLiteral("运动_EtherCAT运动"));
}

} // namespace

FamilyResult checkMotionLine(const Context& ctx)
{
    using Check = QString (*)(const Context&, const ParsedLine&);
    // The addresses of this family's forms are the keys of the table below. The table is filled on
    // the first call only, so motionFamily() has to return the same object each time for later
    // lookups to hit.
    const MotionFamily& m = motion();
    // Both multi-axis forms lead to one function. A new motion form needs an entry here: value()
    // returns a null pointer for a form not listed, and the line then gets the general format
    // message.
    static const QHash<const InstructionForm*, Check> kChecks{
        {&m.speedControl, speedControl},       {&m.singleAxisMove, singleAxisMove},
        {&m.singleAxisWait, singleAxisWait},   {&m.homing, homingWithMode},
        {&m.homingHere, homingHere},           {&m.operation, singleAxisOperation},
        {&m.multiAxis, multiAxisMove},         {&m.multiAxisOther, multiAxisMove},
        {&m.ethercatSpeed, ethercatSpeed},     {&m.ethercatPosition, ethercatPosition},
    };
    const ParsedLine& line = ctx.parsed;
    // Motion lines stand in sequential sections: head "L", "运动_" after the
    // bracket; from there the line never leaves the family.
    if (line.family() != &m || line.prefix() != u"L" || !line.body().startsWith(u"运动_"))
        return std::nullopt;
    // A form is whole when nothing but blanks follows its arrow.
    if (const Check check = kChecks.value(line.form()); check && line.rest().trimmed().isEmpty())
        return check(ctx, line);
    // Reached when the form is not in the table or when something other than blanks follows the
    // arrow. Both cases share one message that lists the accepted forms.
    const QString message = QStringLiteral(
        "运动指令格式错误：合法形式为 L<x>_<y>[运动_速度控制_<轴号串>_<速度类型>_<速度值>]--> / "
        "L<x>_<y>[运动_单轴运动_<轴号>_<运动方式>_<运动方向>_<位移选项>_<位移值>]--> / "
        "L<x>_<y>[运动_单轴等待_<轴号串>_<等待状态>]--> / "
        "L<x>_<y>[运动_单轴操作_<轴号串>_<操作类型>(_回零参数)]--> / "
        "L<x>_<y>[运动_多轴运动_<轴号串>_<运动方式>_<运动方向>_<位移选项>_<轴值串>]-->");
    logError(message);
    return message;
}

namespace {

// A whole number that one byte of the interpolation record holds.
void interpolationValueCheck(const QString& label, const QString& text, MotionFindings& f)
{
    // n is compared only after readInt has succeeded, so text that is no number and a number out
    // of range end in the same finding, which states the range.
    const NumberRange& values = interpolationFamily().values;
    int n = 0;
    if (!readInt(text, &n) || !values.contains(n))
        f.error(fill(QStringLiteral("%1\"%2\"应为 %3~%4 的整数"), {label, text, num(values.minimum), num(values.maximum)}));
}

void coordinateVariableCheck(const QString& text, MotionFindings& f)
{
    // Only the shape is judged: the letter, then an index of zero or more. No upper limit is
    // applied and nothing is looked up.
    int index = 0;
    if (!text.startsWith(interpolationFamily().coordinateLetter) || !readInt(text.mid(1), &index) || index < 0)
        f.error(fill(QStringLiteral("坐标变量\"%1\"格式无效（应为 K<序号>）"), {text}));
}

void encodeRatioCheck(const Context& ctx, const QString& label, const QString& text, QChar* kind, MotionFindings& f)
{
    // *kind reports which source the ratio uses: '1' for a constant, the type letter for a
    // register. It is not written when the text is neither, so the caller must pass in a null
    // character to recognise that case.
    const EncodeFamily& e = encodeFamily();
    const QString range = e.ratioConstantsText(QLatin1Char('~'));
    int n = 0;
    // A constant out of range still sets the kind, so that mixing it with a register is reported
    // as well.
    if (readInt(text, &n)) {
        if (!e.ratioConstants.contains(n))
            f.error(fill(QStringLiteral("%1常数\"%2\"超出范围（应为 %3）"), {label, text, range}));
        *kind = QLatin1Char('1');
        return;
    }
    QString type;
    int index = 0;
    if (!oneLetterRegister(text, &type, &index) || !e.ratioRegisters.accepts(type)) {
        f.error(fill(QStringLiteral("%1\"%2\"无效（应为 %3 寄存器或 %4 的整数）"), {label, text, e.ratioRegisters.listed(), range}));
        return;
    }
    *kind = type.at(0);
    ctx.lookupRegister(type, index, label, f.registers);
}

// Interpolation and encode lines stand in sequential sections: head "L",
// a body "<word>_..." and the arrow after it.
bool sequentialBodyOf(const ParsedLine& line, QStringView word)
{
    // The length test has to come before body.at(), which may not be asked for a place beyond the
    // end. It also demands something after the underscore: for a two-character word the body needs
    // at least four characters. What follows the arrow is left to the caller.
    const QStringView body = line.body();
    return line.isInstruction() && line.prefix() == u"L" && line.bodyClosed() && body.size() > word.size() + 1 &&
           body.startsWith(word) && body.at(word.size()) == u'_' && line.after().startsWith(u"-->");
}

// Every named field of the line's form holds something.
bool fieldsGiven(const ParsedLine& line, std::initializer_list<const char*> names)
{
    // Fields are looked at untrimmed. One that holds only blanks passes here and is judged later,
    // when the checks read it trimmed and find it empty.
    for (const char* name : names)
        if (line.field(QString::fromLatin1(name)).isEmpty())
            return false;
    return true;
}

} // namespace

FamilyResult checkInterpolationLine(const Context& ctx)
{
    const InterpolationFamily& i = interpolationFamily();
    const ParsedLine& line = ctx.parsed;
    // Past this test the line belongs to interpolation, and from here on the answer is a text,
    // never std::nullopt.
    if (!sequentialBodyOf(line, i.word()))
        return std::nullopt;
    const QString label = QStringLiteral("插补");
    MotionFindings f;
    const bool whole = line.rest().trimmed().isEmpty();
    // Switching coordinates carries only the variable, so this shorter form is settled before the
    // full one is demanded below.
    if (line.is(i.coordinateSwitch) && fieldsGiven(line, {"coordVar"}) && whole) {
        coordinateVariableCheck(line.trimmedField(QStringLiteral("coordVar")), f);
        return motionResult(f, label);
    }
    if (!line.is(i.full) || !fieldsGiven(line, {"mode", "coordForm", "axisCount", "coordVar", "tail"}) || !whole) {
        const QString message = QStringLiteral(
            "插补指令格式错误：合法形式为 L<x>_<y>[插补_坐标切换_K<序号>]--> / "
            "L<x>_<y>[插补_<插补方式>_<坐标形式>_<轴数>_K<序号>_<终止值/圆弧方式/坐标值>]-->");
        logError(message);
        return message;
    }
    const QString mode = line.trimmedField(QStringLiteral("mode"));
    choiceCheck(mode, i.modes, QStringLiteral("插补方式"), f);
    choiceCheck(line.trimmedField(QStringLiteral("coordForm")), i.coordinateForms, QStringLiteral("坐标形式"), f);
    // The axis count only has to be a whole number; no range is applied and it is not compared
    // with the number of coordinate values.
    const QString axisCount = line.trimmedField(QStringLiteral("axisCount"));
    if (!readInt(axisCount))
        f.error(fill(QStringLiteral("轴数\"%1\"应为整数"), {axisCount}));
    coordinateVariableCheck(line.trimmedField(QStringLiteral("coordVar")), f);
    const QString tail = line.trimmedField(QStringLiteral("tail"));
    // The mode decides what the last field means: an end value for word 0, a list of coordinate
    // values for word 3, a circle method for the other offered modes. With an unknown mode the
    // field is left alone, as choiceCheck has already reported the mode.
    if (mode == i.modes.textOf(0)) {
        interpolationValueCheck(QStringLiteral("终止值"), tail, f);
    } else if (mode == i.modes.textOf(3)) {
        // Places between commas may be blank and are then skipped, but they count towards the
        // limit: \"1,,3\" has three places, of which two are checked.
        const QStringList values = tail.split(QLatin1Char(','));
        if (values.size() > i.coordinateValueCount)
            f.error(fill(QStringLiteral("坐标值\"%1\"最多四个（X, Y, Z, U）"), {tail}));
        for (const QString& v : values)
            if (!v.trimmed().isEmpty())
                interpolationValueCheck(QStringLiteral("坐标值"), v.trimmed(), f);
    } else if (i.modes.offers(mode)) {
        choiceCheck(tail, i.circleMethods, QStringLiteral("圆弧方式"), f);
    }
    return motionResult(f, label);
}

FamilyResult checkEncodeLine(const Context& ctx)
{
    const EncodeFamily& e = encodeFamily();
    const ParsedLine& line = ctx.parsed;
    // As with interpolation, a line that does not open with the encode word is not claimed; any
    // other gets a text as its answer.
    if (!sequentialBodyOf(line, e.word()))
        return std::nullopt;
    // Five fields, none holding "_", and nothing but blanks after the arrow.
    if (!line.is(e.follow) || !fieldsGiven(line, {"mode", "axis", "encoder", "axisRatio", "encoderRatio"}) ||
        line.field(QStringLiteral("encoderRatio")).contains(u'_') || !line.rest().trimmed().isEmpty()) {
        const QString message = QStringLiteral(
            "编码指令格式错误：合法形式为 L<x>_<y>[编码_<模式>_<轴号>_<编码器号>_<轴速度比>_<编码器速度比>]-->");
        logError(message);
        return message;
    }
    // From here every field is judged even after a failure, and the findings come out in one
    // report.
    MotionFindings f;
    choiceCheck(line.trimmedField(QStringLiteral("mode")), e.modes, QStringLiteral("模式"), f);
    int axis = 0;
    const QString axisText = line.trimmedField(QStringLiteral("axis"));
    if (!readInt(axisText, &axis) || !e.axes.contains(axis))
        f.error(fill(QStringLiteral("轴号\"%1\"应为整数"), {axisText}));
    // E2 and 2 name encoder 2; a one-character text names encoder 1.
    const QString encoder = line.trimmedField(QStringLiteral("encoder"));
    if (encoder.size() >= 2 && !readInt(encoder.mid(1)))
        f.error(fill(QStringLiteral("编码器号\"%1\"无效（应为 E<序号>）"), {encoder}));
    // The controller reads one ratio source for both ratios.
    QChar axisKind;
    // Both kinds start as null characters and stay so when their ratio is invalid.
    QChar encoderKind;
    encodeRatioCheck(ctx, QStringLiteral("轴速度比"), line.trimmedField(QStringLiteral("axisRatio")), &axisKind, f);
    encodeRatioCheck(ctx, QStringLiteral("编码器速度比"), line.trimmedField(QStringLiteral("encoderRatio")), &encoderKind, f);
    // The sources are compared only when both were recognised, so a ratio already reported as
    // invalid brings no second finding. With 5 and G3 the kinds are '1' and 'G' and the line is
    // refused; two constants both give '1' and agree whatever their values.
    if (!axisKind.isNull() && !encoderKind.isNull() && axisKind != encoderKind)
        f.error(QStringLiteral("轴速度比与编码器速度比必须同为常数、G 寄存器或 V 寄存器"));
    return motionResult(f, QStringLiteral("编码"));
}

} // namespace linecheck
