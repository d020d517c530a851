// Motion, interpolation and encode lines.
#include "app/instruction_line_checker_context.h"

#include <QSet>

namespace linecheck {

namespace {

const QStringList kSpeedTypes{QStringLiteral("轴速度"), QStringLiteral("插补速度"), QStringLiteral("DMA速度")};
const QStringList kMethods{QStringLiteral("普通增量"), QStringLiteral("普通绝对"), QStringLiteral("DMA增量"),
                           QStringLiteral("DMA绝对")};
const QStringList kDirections{QStringLiteral("正向"), QStringLiteral("反向")};
// Every word here except 常数值 makes displacementCheck read the value as a register.
const QStringList kOptions{QStringLiteral("常数值"), QStringLiteral("寄存器"), QStringLiteral("寄存器模式"),
                           QStringLiteral("寄存器值")};
const QStringList kWaitStatus{QStringLiteral("运行状态"), QStringLiteral("停止状态"), QStringLiteral("正转状态"),
                              QStringLiteral("反转状态")};
// 回零 appears in the list that the error message prints, but singleAxisOperation answers it before
// it looks here.
const QStringList kOps{QStringLiteral("减速停止"), QStringLiteral("紧急停止"), QStringLiteral("回零"),
                       QStringLiteral("恢复运行"), QStringLiteral("暂停运行")};
const QStringList kHomingMode{QStringLiteral("机械回零"), QStringLiteral("以当前位置为原点")};
// EtherCAT profile-position lines: the encoder tells only G and W registers apart.
const QStringList kEcSources{QStringLiteral("常数值"), QStringLiteral("寄存器")};
const QStringList kEcUpdateModes{QStringLiteral("非立即"), QStringLiteral("立即")};
const QStringList kEcPosCommands{QStringLiteral("绝对位置"), QStringLiteral("相对位置")};
const QStringList kEcRegTypes{QStringLiteral("G"), QStringLiteral("W")};
const QStringList kRegTypes{QStringLiteral("G"), QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("V"),
                            QStringLiteral("W")};

// What one motion line gathers.
struct MotionFindings {
    // Holds only axes from 1 to 6, in the order written and with repeats kept. It is also empty
    // when every entry was refused.
    QList<int> axes;
    // Plain errors go in here as well, through error(), so that one report covers them and the
    // register lookups.
    RegisterFindings registers;
    void error(const QString& text) { registers.addError(text); }
};

// Splits at full-width commas and white space; an ASCII comma stays inside its part. Each part is
// judged alone, so 1，9 collects axis 1 and reports 9.
void axisListCheck(const QString& text, MotionFindings& f)
{
    static const QRegularExpression sep(QStringLiteral("[，\\s]+"));
    const QString label = QStringLiteral("轴号");
    const QStringList parts = text.split(sep, Qt::SkipEmptyParts);
    // Skipping empty parts means that text made only of separators also counts as empty.
    if (parts.isEmpty()) {
        f.error(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    for (const QString& part : parts) {
        int axis = 0;
        if (readInt(part, &axis) && axis >= 1 && axis <= 6)
            f.axes.append(axis);
        else
            f.error(fill(QStringLiteral("%1\"%2\"应为 1~6 的整数"), {label, part}));
    }
}

// A chosen word: empty, or not one of the words.
void choiceCheck(const QString& value, const QStringList& words, const QString& what, MotionFindings& f)
{
    // The match is exact, so callers trim the captured text first. An empty field gets its own
    // message instead of a quoted nothing.
    if (value.isEmpty())
        f.error(what + QStringLiteral("为空"));
    else if (!words.contains(value))
        f.error(fill(QStringLiteral("%1\"%2\"无效（应为 %3）"), {what, value, words.join(QLatin1Char('/'))}));
}

// Tells constants from other values without reporting anything; *value is written only on success.
bool wholeInt(const QString& text, qint64* value)
{
    int n = 0;
    if (text.isEmpty() || !readInt(text, &n))
        return false;
    *value = n;
    return true;
}

// "<letter><0..9999>": one-letter type codes only.
bool oneLetterRegister(const QString& text, QString* type, int* index)
{
    // G12 gives type G and index 12, while G10000 is refused for its index. Any letter passes
    // here, since the allowed types differ between callers, which test them afterwards. The
    // outputs are written only on success.
    if (text.size() < 2 || !text.at(0).isLetter())
        return false;
    int n = 0;
    if (!readInt(text.mid(1), &n) || n < 0 || n > 9999)
        return false;
    *type = text.left(1);
    *index = n;
    return true;
}

void displacementCheck(const Context& ctx, const QString& mode, const QString& value, const QString& label,
                       MotionFindings& f)
{
    // The tests run in order and stop at the first fault, because each relies on the one before:
    // without a known mode it is open how the value must be read.
    if (mode.isEmpty()) {
        f.error(fill(QStringLiteral("%1的模式为空"), {label}));
        return;
    }
    if (value.isEmpty()) {
        f.error(fill(QStringLiteral("%1的值为空"), {label}));
        return;
    }
    if (!kOptions.contains(mode)) {
        f.error(fill(QStringLiteral("%1的模式\"%2\"无效（应为 常数值/寄存器/寄存器值）"), {label, mode}));
        return;
    }
    if (mode == QStringLiteral("常数值")) {
        // The sign has no place in the value, as the line carries the direction in a field of its
        // own. The upper limit still fits an int, so 2100000001 can be read and is reported as out
        // of range.
        int n = 0;
        if (!readInt(value, &n))
            f.error(fill(QStringLiteral("%1常数值\"%2\"应为整数"), {label, value}));
        else if (n < 0 || n > 2100000000)
            f.error(fill(QStringLiteral("%1常数值%2 超出范围（应为 %3~%4）"), {label, num(n), num(0), num(2100000000)}));
        return;
    }
    QString type;
    int index = 0;
    if (!oneLetterRegister(value, &type, &index)) {
        f.error(fill(QStringLiteral("%1寄存器\"%2\"格式无效（应为 <类型><序号>）"), {label, value}));
        return;
    }
    if (!kRegTypes.contains(type)) {
        f.error(fill(QStringLiteral("%1寄存器\"%2\"的类型\"%3\"不被允许（应为 %4）"),
                     {label, value, type, kRegTypes.join(QLatin1Char('/'))}));
        return;
    }
    // The lookup comes last, so it gets only an allowed type and an index from 0 to 9999.
    ctx.lookupRegister(type, index, label, f.registers);
}

QString motionResult(const MotionFindings& f, const QString& label)
{
    return collectedReport(f.registers, label);
}

// Captures 1 and 2 are the two numbers of the L<x>_<y> prefix, so the fields start at 3, here and
// in the other checks.
QString speedControl(const Context& ctx, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    choiceCheck(m.captured(4).trimmed(), kSpeedTypes, QStringLiteral("速度类型"), f);
    const QString value = m.captured(5).trimmed();
    qint64 speed = 0;
    QString type;
    int index = 0;
    // The constant is tried before the register: 500 is a constant and must lie within 0 to 10000,
    // D500 is a register and is looked up. The limits are not applied to what a register holds.
    if (value.isEmpty()) {
        f.error(QStringLiteral("速度值为空"));
    } else if (wholeInt(value, &speed)) {
        if (speed < 0 || speed > 10000)
            f.error(fill(QStringLiteral("速度常数值%1超出范围（应为 0~10000）"), {num(speed)}));
    } else if (oneLetterRegister(value, &type, &index)) {
        if (!kRegTypes.contains(type))
            f.error(fill(QStringLiteral("速度寄存器\"%1\"的类型\"%2\"不被允许（应为 %3）"),
                         {value, type, kRegTypes.join(QLatin1Char('/'))}));
        else
            ctx.lookupRegister(type, index, QStringLiteral("速度寄存器"), f.registers);
    } else {
        f.error(fill(QStringLiteral("速度值\"%1\"格式无效（应为常数或 <类型><序号>）"), {value}));
    }
    return motionResult(f, QStringLiteral("运动_速度控制"));
}

QString singleAxisMove(const Context& ctx, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    // Counts only the accepted axes. For 1，9 the refused 9 has its own error already and is not
    // counted again, while 1，2 is reported here.
    if (f.axes.size() > 1)
        f.error(fill(QStringLiteral("单轴运动只允许 1 个轴号，当前 %1 个"), {num(f.axes.size())}));
    choiceCheck(m.captured(4).trimmed(), kMethods, QStringLiteral("运动方式"), f);
    choiceCheck(m.captured(5).trimmed(), kDirections, QStringLiteral("运动方向"), f);
    displacementCheck(ctx, m.captured(6).trimmed(), m.captured(7).trimmed(), QStringLiteral("位移"), f);
    return motionResult(f, QStringLiteral("运动_单轴运动"));
}

// Accepts several axes, unlike singleAxisMove, which shares the list check but then limits the
// count.
QString singleAxisWait(const Context&, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    choiceCheck(m.captured(4).trimmed(), kWaitStatus, QStringLiteral("等待状态"), f);
    return motionResult(f, QStringLiteral("运动_单轴等待"));
}

QString homingWithMode(const Context&, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    choiceCheck(m.captured(4).trimmed(), kHomingMode, QStringLiteral("回零模式"), f);
    choiceCheck(m.captured(5).trimmed(), kDirections, QStringLiteral("回零方向"), f);
    return motionResult(f, QStringLiteral("运动_单轴操作(回零)"));
}

// The pattern itself fixes the mode and this form has no direction, which leaves only the axes to
// check.
QString homingHere(const Context&, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    return motionResult(f, QStringLiteral("运动_单轴操作(回零)"));
}

QString singleAxisOperation(const Context&, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    axisListCheck(m.captured(3).trimmed(), f);
    const QString op = m.captured(4).trimmed();
    // A bare 回零 arrives here because both homing forms need further fields. It must be caught
    // before the list lookup, since kOps contains it and would let it pass.
    if (op.isEmpty())
        f.error(QStringLiteral("操作类型为空"));
    else if (op == QStringLiteral("回零"))
        f.error(QStringLiteral("回零操作缺少 模式/方向 参数"));
    else if (!kOps.contains(op))
        f.error(fill(QStringLiteral("操作类型\"%1\"无效（应为 %2）"), {op, kOps.join(QLatin1Char('/'))}));
    return motionResult(f, QStringLiteral("运动_单轴操作"));
}

QString multiAxisMove(const Context& ctx, const QRegularExpressionMatch& m)
{
    const QString label = QStringLiteral("运动_多轴运动");
    const QString rest = m.captured(3).trimmed();
    if (rest.isEmpty())
        return QString();
    MotionFindings f;
    // The number of axis values varies, so the pattern captures the rest as one text and it is
    // split here. 1，2_普通增量_正向_常数值_1:100_2:200 gives six parts: four fixed fields, then one segment
    // for each axis.
    const QStringList parts = rest.split(QLatin1Char('_'));
    // The four fixed fields are read by index below and at least one segment must follow, so a
    // shorter line ends here.
    if (parts.size() <= 4) {
        f.error(QStringLiteral("多轴运动字段不完整，至少需要 5 段（轴号_运动方式_运动方向_位移选项_轴值串）"));
        return motionResult(f, label);
    }
    axisListCheck(parts.at(0).trimmed(), f);
    choiceCheck(parts.at(1).trimmed(), kMethods, QStringLiteral("运动方式"), f);
    choiceCheck(parts.at(2).trimmed(), kDirections, QStringLiteral("运动方向"), f);
    const QString option = parts.at(3).trimmed();
    if (option.isEmpty())
        f.error(QStringLiteral("位移选项为空"));
    else if (!kOptions.contains(option))
        f.error(fill(QStringLiteral("位移选项\"%1\"无效（应为 常数值/寄存器/寄存器值）"), {option}));

    // Collects the axes that have a usable segment, to be compared with the declared ones in both
    // directions.
    QSet<int> withSegment;
    for (int i = 4; i < parts.size(); ++i) {
        const QString& segment = parts.at(i);
        const int colon = int(segment.indexOf(QLatin1Char(':')));
        // Both sides of the first colon need text, so :100 and 1: are refused. A refused segment
        // does not enter withSegment, so its axis, if declared, is also reported as lacking a
        // value.
        if (colon <= 0 || colon == segment.size() - 1) {
            f.error(fill(QStringLiteral("轴值段\"%1\"格式无效（应为 <轴号>:<值>）"), {segment}));
            continue;
        }
        int axis = 0;
        if (!readInt(segment.left(colon).trimmed(), &axis) || axis < 1 || axis > 6) {
            f.error(fill(QStringLiteral("轴值段\"%1\"的轴号应为 1~6 的整数"), {segment}));
            continue;
        }
        // A repeated axis is reported, yet its value is still checked, so that one pass shows both
        // faults.
        if (withSegment.contains(axis))
            f.error(fill(QStringLiteral("轴值段中轴号\"%1\"重复定义"), {num(axis)}));
        else
            withSegment.insert(axis);
        // With no accepted axis in the list, every segment would look undeclared, so the
        // comparison is left out.
        if (!f.axes.isEmpty() && !f.axes.contains(axis))
            f.error(fill(QStringLiteral("轴值段中的轴号\"%1\"未在轴号串中声明"), {num(axis)}));
        // The one option of the line applies to every segment; the label names the axis so that
        // the messages can be told apart.
        displacementCheck(ctx, option, segment.mid(colon + 1).trimmed(),
                          fill(QStringLiteral("轴%1的位移"), {num(axis)}), f);
    }
    // The other direction: with 1，2 declared and only 1:100 given, axis 2 is reported here.
    // std::as_const keeps the loop from detaching the Qt list.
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
    // A single axis from 1 to 64, not a list of 1 to 6 as in the other motion lines. A fault here
    // does not stop the check of the value.
    int axis = 0;
    if (axisText.isEmpty())
        f.error(QStringLiteral("EtherCAT轴号为空"));
    else if (!readInt(axisText, &axis) || axis < 1 || axis > 64)
        f.error(fill(QStringLiteral("%1\"%2\"应为 1~64 的整数"), {QStringLiteral("EtherCAT轴号"), axisText}));
    const QString sourceLabel = label + QStringLiteral("来源");
    choiceCheck(source, kEcSources, sourceLabel, f);
    // choiceCheck has already reported the empty or unknown source. Without one it is open whether
    // the value is a constant or a register.
    if (!kEcSources.contains(source))
        return;
    if (value.isEmpty()) {
        f.error(fill(QStringLiteral("%1的值为空"), {label}));
    } else if (source == QStringLiteral("常数值")) {
        int n = 0;
        if (!readInt(value, &n))
            f.error(fill(QStringLiteral("%1常数值\"%2\"应为整数"), {label, value}));
    } else {
        QString type;
        int index = 0;
        // Form, type and configuration are tested in this order. D12 has a valid form but fails at
        // the type, as only G and W are allowed here.
        if (!oneLetterRegister(value, &type, &index))
            f.error(fill(QStringLiteral("%1寄存器\"%2\"格式无效（应为 <类型><序号>）"), {label, value}));
        else if (!kEcRegTypes.contains(type))
            f.error(fill(QStringLiteral("%1寄存器\"%2\"的类型\"%3\"不被允许（应为 %4）"),
                         {label, value, type, kEcRegTypes.join(QLatin1Char('/'))}));
        else
            ctx.lookupRegister(type, index, label + QStringLiteral("寄存器"), f.registers);
    }
}

QString ethercatSpeed(const Context& ctx, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    ethercatValueCheck(ctx, m.captured(3).trimmed(), m.captured(4).trimmed(), m.captured(5).trimmed(),
                       QStringLiteral("速度"), f);
    return motionResult(f, QStringLiteral("运动_EtherCAT运动"));
}

// The axis is capture 3 but is checked together with the value, so its findings are added after
// those of captures 4 to 6.
QString ethercatPosition(const Context& ctx, const QRegularExpressionMatch& m)
{
    MotionFindings f;
    choiceCheck(m.captured(4).trimmed(), kEcUpdateModes, QStringLiteral("更新模式"), f);
    choiceCheck(m.captured(5).trimmed(), kEcPosCommands, QStringLiteral("位置指令"), f);
    choiceCheck(m.captured(6).trimmed(), kDirections, QStringLiteral("运动方向"), f);
    ethercatValueCheck(ctx, m.captured(3).trimmed(), m.captured(7).trimmed(), m.captured(8).trimmed(),
                       QStringLiteral("位置"), f);
    return motionResult(f, QStringLiteral("运动_EtherCAT运动"));
}

// The motion forms, tried in order after the prefix.
struct MotionForm {
    // The check reads its fields by group number, so a pattern and its function must be changed
    // together.
    QRegularExpression pattern;
    QString (*check)(const Context&, const QRegularExpressionMatch&);
};

} // namespace

FamilyResult checkMotionLine(const Context& ctx)
{
    // The prefix alone decides whether the line belongs to this family. Once it matches, a
    // malformed line ends in an error and no longer in nullopt.
    static const QRegularExpression prefixRegex(QStringLiteral("^L\\d+_\\d+\\[运动_"));
    // Built once, at the first call. Most fields exclude _ and ], so their number tells the 单轴操作
    // forms apart: 1_暂停运行 has two, 1_回零_以当前位置为原点 three, 1_回零_机械回零_正向 four. Fields may be empty,
    // which lets the checks name the empty one instead of failing the whole line.
    static const MotionForm kForms[] = {
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_速度控制_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         speedControl},
        {QRegularExpression(QStringLiteral(
             "^L(\\d+)_(\\d+)\\[运动_单轴运动_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         singleAxisMove},
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_单轴等待_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         singleAxisWait},
        {QRegularExpression(
             QStringLiteral("^L(\\d+)_(\\d+)\\[运动_单轴操作_([^_\\]]*)_回零_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         homingWithMode},
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_单轴操作_([^_\\]]*)_回零_以当前位置为原点\\]-->\\s*$")),
         homingHere},
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_单轴操作_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         singleAxisOperation},
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_多轴运动_(.*)\\]-->\\s*$")), multiAxisMove},
        {QRegularExpression(QStringLiteral(
             "^L(\\d+)_(\\d+)\\[运动_EtherCAT运动_PP模式_([^_\\]]*)_速度控制_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         ethercatSpeed},
        {QRegularExpression(QStringLiteral("^L(\\d+)_(\\d+)\\[运动_EtherCAT运动_PP模式_([^_\\]]*)_位置控制_([^_\\]]*)_"
                                           "([^_\\]]*)_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$")),
         ethercatPosition},
    };
    if (!prefixRegex.match(ctx.line).hasMatch())
        return std::nullopt;
    for (const MotionForm& form : kForms) {
        const QRegularExpressionMatch m = form.pattern.match(ctx.line);
        if (m.hasMatch())
            return form.check(ctx, m);
    }
    // Reached when the prefix fits but no form does, as with L1_1[运动_单轴等待_1]-->, which lacks the
    // field for the state.
    const QString message = QStringLiteral(
        "运动指令格式错误：合法形式为 L<x>_<y>[运动_速度控制_<轴号串>_<速度类型>_<速度值>]--> / "
        "L<x>_<y>[运动_单轴运动_<轴号>_<运动方式>_<运动方向>_<位移选项>_<位移值>]--> / "
        "L<x>_<y>[运动_单轴等待_<轴号串>_<等待状态>]--> / "
        "L<x>_<y>[运动_单轴操作_<轴号串>_<操作类型>(_回零参数)]--> / "
        "L<x>_<y>[运动_多轴运动_<轴号串>_<运动方式>_<运动方向>_<位移选项>_<轴值串>]-->");
    logError(message);
    return message;
}

FamilyResult checkInterpolationLine(const Context& ctx)
{
    // Only the frame is tested: at least one character between 插补_ and the bracket, then the
    // arrow. The pattern has no end anchor, so text after the arrow does not matter. The empty
    // string claims the line without a finding, while nullopt leaves it unclaimed.
    static const QRegularExpression interpolationRegex(QStringLiteral("^L\\d+_\\d+\\[插补_[^\\]]+\\]-->"));
    if (interpolationRegex.match(ctx.line).hasMatch())
        return QString();
    return std::nullopt;
}

FamilyResult checkEncodeLine(const Context& ctx)
{
    // As with interpolation, the frame alone claims the line and the fields are not examined;
    // L1_2[编码_]--> has nothing after the underscore and gives nullopt.
    static const QRegularExpression encodeRegex(QStringLiteral("^L\\d+_\\d+\\[编码_[^\\]]+\\]-->"));
    if (encodeRegex.match(ctx.line).hasMatch())
        return QString();
    return std::nullopt;
}

} // namespace linecheck
