#include "language/instruction_line_writer.h"

#include <QRegularExpression>
#include <QSet>

#include "language/instruction_line_frame.h"
#include "language/family_count.h"
#include "language/family_clock.h"
#include "language/family_control.h"
#include "language/family_delay.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_jump.h"
#include "language/family_stop.h"
#include "language/family_motion.h"
#include "language/record_io.h"

namespace {


WriteResult writeWait(const InstructionRecord& r, LineValues& v)
{
    const QString t = r.value(QStringLiteral("objectType"));
    v.field(QStringLiteral("objectType"));
    v.fieldNoBrackets(QStringLiteral("signal"));
    v.fieldNoBrackets(QStringLiteral("state"));
    v.field(QStringLiteral("timeout"));
    v.field(QStringLiteral("flag"));
    v.field(QStringLiteral("relation"));
    if (t == QStringLiteral("动作"))
        return lineFrom(v, QStringLiteral("{label}[等待_动作]-->"));
    QString tail;
    if (r.flag(QStringLiteral("useFlag")))
        tail += QStringLiteral("_{flag}");
    if (r.flag(QStringLiteral("useRelation")))
        tail += QStringLiteral("_{relation}");
    if (t == QStringLiteral("状态"))
        return lineFrom(v, QStringLiteral("{label}[等待_状态_{signal}_{timeout}") + tail + QStringLiteral("]-->"));
    return lineFrom(v, QStringLiteral("{label}[等待_{objectType}_{signal}_{state}_{timeout}") + tail + QStringLiteral("]-->"));
}

WriteResult writeTrigger(const InstructionRecord& r, LineValues& v)
{
    const QString t = r.value(QStringLiteral("objectType"));
    for (const char* key : {"object", "signal", "rangeStart", "rangeEnd"})
        v.fieldNoBrackets(QString::fromLatin1(key));
    v.field(QStringLiteral("objectType"));
    v.field(QStringLiteral("rangeSignal"));
    if (v.value(QStringLiteral("rangeSignal")).isEmpty())
        v.put(QStringLiteral("rangeSignal"), QStringLiteral("通"));
    const QString o = v.value(QStringLiteral("object"));
    const QString a = v.value(QStringLiteral("signal"));
    const bool multi = r.value(QStringLiteral("portMode")) == QStringLiteral("多端口模式");

    if (t == QStringLiteral("动作") && o == QStringLiteral("运算"))
        return lineFrom(v, QStringLiteral("{label}[运算{signal}]-->"));
    if (t == QStringLiteral("动作") && o == QStringLiteral("多轴"))
        return lineFrom(v, QStringLiteral("{label}[触发-{signal}]-->"));
    if (t == QStringLiteral("对象") && o.startsWith(QLatin1Char('S')))
        return lineFrom(v, QStringLiteral("{label}[触发_状态_{signal}]-->"));
    if (multi && t == QStringLiteral("标志"))
        return lineFrom(v, QStringLiteral("{label}[触发_标志_{rangeStart}~{rangeEnd}_{rangeSignal}]-->"));
    if (multi && t == QStringLiteral("输出"))
        return lineFrom(v, QStringLiteral("{label}[触发_{rangeStart}~{rangeEnd}_{rangeSignal}]-->"));
    // A bare action trigger has no line form that the program check or the
    // encoder knows; the controller would get nothing for it.
    if (t == QStringLiteral("动作"))
        return refuse(kInputError, QStringLiteral("“对象类型”为“动作”的触发指令无法编译，请选择输出、标志、执行器或对象"));
    if (o.isEmpty())
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_触发对象]-->"));
    if (a.isEmpty())
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_{object}]-->"));
    if (a == QStringLiteral("该对象暂无动作"))
        return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_没有检测到对象_该对象暂无动作]-->"));
    return lineFrom(v, QStringLiteral("{label}[触发_{objectType}_{object}_{signal}]-->"));
}

// Logic operands are registers or whole numbers: the controller keeps a
// constant in one 16-bit word, so a fraction cannot reach it.
QString wholeNumberOperands(const InstructionRecord& r, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [key, label] : fields) {
        const QString text = r.value(QString::fromLatin1(key)).trimmed();
        bool isNumber = false;
        text.toDouble(&isNumber);
        bool isInteger = false;
        text.toInt(&isInteger);
        if (isNumber && !isInteger)
            return fillTemplate(QStringLiteral("“%1”只能是寄存器或整数常量：%2"), {QString::fromUtf8(label), text});
    }
    return QString();
}

const std::initializer_list<std::pair<const char*, const char*>> kLogicOperands{
    {"param1", "参数1"}, {"param2", "参数2"}, {"base", "基准值"}, {"compare", "比较值"}};

WriteResult writeLogic(const InstructionRecord& r, LineValues& v)
{
    if (const QString error = wholeNumberOperands(r, kLogicOperands); !error.isEmpty())
        return refuse(kInputError, error);
    for (const char* key : {"assign", "param1", "param2", "funcAssign", "funcParam2", "base", "compare"})
        v.fieldNoBrackets(QString::fromLatin1(key));
    for (const char* key : {"mode", "subMode", "operator", "cmpOperator", "function", "enableMode", "flagMap", "frameJump"})
        v.field(QString::fromLatin1(key));
    QString factor = r.value(QStringLiteral("factor")).trimmed();
    v.put(QStringLiteral("factor"), factor.isEmpty() ? QStringLiteral("1") : factor, QStringLiteral("倍率*/通道"));
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == QStringLiteral("赋值运算")) {
        if (r.value(QStringLiteral("subMode")) == QStringLiteral("函数"))
            return lineFrom(v, QStringLiteral("{label}[逻辑_{mode}_{subMode}_{funcAssign}_=_{factor}*{function}({funcParam2})]-->"));
        return lineFrom(v, QStringLiteral("{label}[逻辑_{mode}_{subMode}_{assign}_=_{param1}_{operator}_{param2}]-->"));
    }
    if (mode != QStringLiteral("逻辑比较")) {
        // Only the two modes have a line; an unknown mode leaves its places empty.
        v.put(QStringLiteral("base"), QString());
        v.put(QStringLiteral("cmpOperator"), QString());
        v.put(QStringLiteral("compare"), QString());
    }
    const QString enable = r.value(QStringLiteral("enableMode"));
    if (enable == QStringLiteral("不启用"))
        return lineFrom(v, QStringLiteral("{label}[逻辑_{mode}__{base}_{cmpOperator}_{compare}]-->"));
    v.put(QStringLiteral("mapping"), enable == QStringLiteral("标志映射") ? r.value(QStringLiteral("flagMap"))
                                                                         : r.value(QStringLiteral("frameJump")),
          enable == QStringLiteral("标志映射") ? QStringLiteral("标志映射") : QStringLiteral("当前线程帧号"));
    return lineFrom(v, QStringLiteral("{label}[逻辑_{mode}__{base}_{cmpOperator}_{compare}_{enableMode}_{mapping}]-->"));
}

WriteResult writeCombLogic(const InstructionRecord& r, LineValues& v)
{
    if (const QString error = wholeNumberOperands(r, kLogicOperands); !error.isEmpty())
        return refuse(kInputError, error);
    for (const char* key : {"assign", "param1", "param2", "funcParam2", "base", "compare"})
        v.fieldNoBrackets(QString::fromLatin1(key));
    for (const char* key : {"mode", "subMode", "operator", "cmpOperator", "function", "relation"})
        v.field(QString::fromLatin1(key));
    QString factor = r.value(QStringLiteral("factor")).trimmed();
    v.put(QStringLiteral("factor"), factor.isEmpty() ? QStringLiteral("1") : factor, QStringLiteral("倍率通道"));
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == QStringLiteral("赋值运算")) {
        if (r.value(QStringLiteral("subMode")) == QStringLiteral("函数")) {
            // The encoder codes only these functions; any other name would
            // reach the controller as function 0 (sinJ).
            static const QStringList kEncodableFunctions{
                QStringLiteral("sinJ"), QStringLiteral("cosJ"), QStringLiteral("sin"),  QStringLiteral("cos"),
                QStringLiteral("tan"),  QStringLiteral("asin"), QStringLiteral("acos"), QStringLiteral("atan"),
                QStringLiteral("sqrt"), QStringLiteral("pow"),  QStringLiteral("Spid"), QStringLiteral("Rpid"),
                QStringLiteral("MAr1"), QStringLiteral("MAr2"), QStringLiteral("MAr3"), QStringLiteral("MAr4"),
                QStringLiteral("MAr5"), QStringLiteral("MAr6"), QStringLiteral("MAr7"), QStringLiteral("MAr8"),
                QStringLiteral("Rcir")};
            const QString function = r.value(QStringLiteral("function"));
            if (!kEncodableFunctions.contains(function))
                return refuse(kInputError, fillTemplate(QStringLiteral("“函数名”%1无法编译，组合逻辑运算可用的函数为：%2"),
                                                        {function, QStringLiteral("sinJ、cosJ")}));
            return lineFrom(v, QStringLiteral("{label}[运算_{mode}_{subMode}_{assign}_=_{factor}*{function}({funcParam2})]-->"));
        }
        return lineFrom(v, QStringLiteral("{label}[运算_{mode}_{subMode}_{assign}_=_{param1}_{operator}_{param2}]-->"));
    }
    if (mode == QStringLiteral("自定义运算")) {
        // The one custom-operation form the program check accepts: head "C",
        // family word 运算, the expression up to the closing bracket.
        const QString expression = r.value(QStringLiteral("expression")).trimmed();
        if (expression.isEmpty())
            return refuse(kInputError, QStringLiteral("自定义运算表达式不能为空"));
        if (r.head != QLatin1String("C"))
            return refuse(kInputError, QStringLiteral("自定义运算指令的节点头必须为C"));
        v.put(QStringLiteral("expression"), expression, QStringLiteral("自定义运算"));
        v.allowUnderscore(QStringLiteral("expression"));
        return lineFrom(v, QStringLiteral("{label}[运算_自定义运算_{expression}]-->"));
    }
    return lineFrom(v, QStringLiteral("{label}[运算_{mode}__{base}_{cmpOperator}_{compare}_{relation}]-->"));
}

WriteResult writePipe(const InstructionRecord& r, LineValues& v)
{
    const QString mode = r.value(QStringLiteral("mode"));
    v.field(QStringLiteral("mode"));
    // Registers and pipe ids name real controller storage: an empty one is
    // refused rather than silently replaced by G0 or pipe 1.
    auto needRegister = [&](const QString& key, const QString& label) {
        if (r.value(key).trimmed().isEmpty())
            return fillTemplate(QStringLiteral("请填写%1"), {label});
        v.put(key, r.value(key), label);
        return QString();
    };
    auto needPipeId = [&](const QString& key) {
        bool ok = false;
        const int id = r.value(key).trimmed().toInt(&ok);
        if (!ok || id <= 0)
            return QStringLiteral("管道ID必须为大于0的整数");
        v.put(key, QString::number(id));
        return QString();
    };
    QString error;
    if (mode == QStringLiteral("状态移位")) {
        for (const char* key : {"startBit", "direction", "endBit"})
            v.field(QString::fromLatin1(key));
        return lineFrom(v, QStringLiteral("{label}[管道_{mode}_{startBit}_{direction}_{endBit}]-->"));
    }
    if (mode == QStringLiteral("数据转位")) {
        // Combinational sections have no data-to-bits record.
        if (r.head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
            return refuse(kInputError, QStringLiteral("组合逻辑管道指令的“模式”不能为数据转位"));
        if (!(error = needRegister(QStringLiteral("dataRegister"), QStringLiteral("数据寄存器"))).isEmpty())
            return refuse(kInputError, error);
        v.field(QStringLiteral("startPort"));
        v.field(QStringLiteral("endPort"));
        return lineFrom(v, QStringLiteral("{label}[管道_{mode}_{dataRegister}_=>_{startPort}->{endPort}]-->"));
    }
    if (mode == QStringLiteral("数据入管")) {
        if (!(error = needRegister(QStringLiteral("inRegister"), QStringLiteral("入管寄存器"))).isEmpty() ||
            !(error = needPipeId(QStringLiteral("inPipeId"))).isEmpty())
            return refuse(kInputError, error);
        return lineFrom(v, QStringLiteral("{label}[管道_{mode}_{inRegister}=>P{inPipeId}]-->"));
    }
    if (mode == QStringLiteral("数据出管")) {
        if (!(error = needPipeId(QStringLiteral("outPipeId"))).isEmpty() ||
            !(error = needRegister(QStringLiteral("outRegister"), QStringLiteral("出管寄存器"))).isEmpty())
            return refuse(kInputError, error);
        return lineFrom(v, QStringLiteral("{label}[管道_{mode}_P{outPipeId}=>{outRegister}]-->"));
    }
    return lineFrom(v, QStringLiteral("{label}[管道_{mode}]-->"));
}

WriteResult writeInterpolation(const InstructionRecord& r, LineValues& v)
{
    if (r.value(QStringLiteral("coordVar")).isEmpty())
        return refuse(kInputError, QStringLiteral("坐标变量名称不能为空"));
    for (const char* key : {"mode", "coordForm", "axisCount", "coordVar"})
        v.field(QString::fromLatin1(key));
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == QStringLiteral("坐标切换"))
        return lineFrom(v, QStringLiteral("{label}[插补_{mode}_{coordVar}]-->"));
    if (mode == QStringLiteral("线性插补")) {
        if (r.value(QStringLiteral("endValue")).isEmpty())
            return refuse(kInputError, QStringLiteral("终止值不能为空"));
        v.put(QStringLiteral("value"), r.value(QStringLiteral("endValue")), QStringLiteral("终止值"));
    } else {
        v.put(QStringLiteral("value"), r.value(QStringLiteral("circleMethod")), QStringLiteral("圆弧方式"));
    }
    return lineFrom(v, QStringLiteral("{label}[插补_{mode}_{coordForm}_{axisCount}_{coordVar}_{value}]-->"));
}

WriteResult writeEncode(const InstructionRecord& r, LineValues& v)
{
    if (r.value(QStringLiteral("encoderNo")).isEmpty())
        return refuse(kInputError, QStringLiteral("编码器号不能为空"));
    if (r.value(QStringLiteral("axisRatio")).isEmpty())
        return refuse(kInputError, QStringLiteral("轴速度比不能为空"));
    if (r.value(QStringLiteral("encoderRatio")).isEmpty())
        return refuse(kInputError, QStringLiteral("编码器速度比不能为空"));
    // Each ratio is a G or V register or a whole number 1-65535, and both are
    // of one kind: the controller reads one ratio source for the pair.
    auto ratioKind = [](const QString& text) -> QChar {
        bool ok = false;
        const int constant = text.toInt(&ok);
        if (ok)
            return constant >= 1 && constant <= 65535 ? QLatin1Char('1') : QChar();
        static const QRegularExpression registerPattern(QStringLiteral("^[GV]\\d+$"));
        return registerPattern.match(text).hasMatch() ? text.at(0) : QChar();
    };
    const QChar axisKind = ratioKind(r.value(QStringLiteral("axisRatio")).trimmed());
    const QChar encoderKind = ratioKind(r.value(QStringLiteral("encoderRatio")).trimmed());
    if (axisKind.isNull())
        return refuse(kInputError, fillTemplate(QStringLiteral("“轴速度比”只能是G、V寄存器或1-65535的整数：%1"),
                                                {r.value(QStringLiteral("axisRatio"))}));
    if (encoderKind.isNull())
        return refuse(kInputError, fillTemplate(QStringLiteral("“编码器速度比”只能是G、V寄存器或1-65535的整数：%1"),
                                                {r.value(QStringLiteral("encoderRatio"))}));
    if (axisKind != encoderKind)
        return refuse(kInputError, QStringLiteral("“轴速度比”与“编码器速度比”必须同为常数、G寄存器或V寄存器"));
    for (const char* key : {"mode", "axis", "encoderNo", "axisRatio", "encoderRatio"})
        v.field(QString::fromLatin1(key));
    return lineFrom(v, QStringLiteral("{label}[编码_{mode}_{axis}_{encoderNo}_{axisRatio}_{encoderRatio}]-->"));
}

// The W registers of an FPGA line: each register id field starts a block of
// W registers within W0-W239, and the blocks of one line must not share a
// register, or one parameter would overwrite another.
QString fpgaRegisterBlockError(const InstructionRecord& r, const QString& mode, const QList<FpgaParameter>& params)
{
    constexpr int kWRegisterCount = 240;
    struct Block {
        int parameter;   // 0-based index of the register id field
        int size;
    };
    QList<Block> blocks;
    if (mode == QStringLiteral("回零参数设置"))
        blocks = {{6, 3}};
    else if (mode == QStringLiteral("运动控制参数设置"))
        blocks = {{5, 3}};
    else if (mode == QStringLiteral("直线插补参数设置"))
        blocks = {{5, 2}, {8, 3}};
    else
        blocks = {{6, 2}, {9, 3}};
    QList<std::pair<int, int>> ranges;   // first and one past the last W
    for (const Block& b : blocks) {
        const QString name = params.value(b.parameter).name;
        bool ok = false;
        const int start = r.value(QStringLiteral("p%1").arg(b.parameter + 1)).trimmed().toInt(&ok);
        if (!ok || start < 0 || start + b.size > kWRegisterCount)
            return fillTemplate(QStringLiteral("“%1”需要%2个W寄存器，起始ID必须在0-%3之间：%4"),
                                {name, QString::number(b.size), QString::number(kWRegisterCount - b.size),
                                 r.value(QStringLiteral("p%1").arg(b.parameter + 1))});
        for (int i = 0; i < ranges.size(); ++i) {
            if (start < ranges[i].second && ranges[i].first < start + b.size)
                return fillTemplate(QStringLiteral("“%1”与“%2”的W寄存器重叠，请使用不同的起始ID"),
                                    {params.value(blocks[i].parameter).name, name});
        }
        ranges.append({start, start + b.size});
    }
    return QString();
}

WriteResult writeFpga(const InstructionRecord& r, LineValues& v)
{
    const QString mode = r.value(QStringLiteral("mode"));
    const QList<FpgaParameter>& params = fpgaParameters(mode);
    if (const QString error = fpgaRegisterBlockError(r, mode, params); !error.isEmpty())
        return refuse(kInputError, error);
    v.field(QStringLiteral("mode"));
    QString tmpl = QStringLiteral("{label}[FPGA_{mode}");
    for (int i = 0; i < params.size(); ++i) {
        const QString key = QStringLiteral("p%1").arg(i + 1);
        v.put(key, r.value(key), params.at(i).name);
        tmpl += QStringLiteral("_{") + key + QLatin1Char('}');
    }
    return lineFrom(v, tmpl + QStringLiteral("]-->"));
}

}  // namespace

WriteResult writeInstructionLine(const InstructionRecord& r, const WriteContext& ctx)
{
    if (r.type < 0 || r.type >= kInstructionTypeCount)
        return WriteResult();
    LineValues v(r);
    v.put(QStringLiteral("head"), r.head, QStringLiteral("节点头"));
    if (r.head.contains(QLatin1Char('_')) || r.head.contains(QLatin1Char('[')) || r.head.contains(QLatin1Char(']')))
        return refuse(kInputError, fillTemplate(QStringLiteral("“节点头”中不能含有“_”、“[”或“]”：%1"), {r.head}));
    // The label is built here, outside the field check, from checked parts.
    v.put(QStringLiteral("label"), r.head + QString::number(r.thread) + QLatin1Char('_') + QString::number(r.frame));
    v.allowUnderscore(QStringLiteral("label"));

    switch (r.type) {
    case Wait:
        return writeWait(r, v);
    case Trigger:
        return writeTrigger(r, v);
    case Delay:
        return writeDelayLine(r, v, ctx);
    case Condition: {
        // The condition record knows only 通 and 断; an edge would be
        // encoded as 通.
        const QString state = r.value(QStringLiteral("state"));
        if (state == QStringLiteral("上升沿") || state == QStringLiteral("下降沿"))
            return refuse(kInputError, fillTemplate(QStringLiteral("条件指令的“信号状态”只能为通或断：%1"), {state}));
        v.field(QStringLiteral("signal"));
        v.field(QStringLiteral("state"));
        v.put(QStringLiteral("target"), frameTargetOf(r), QStringLiteral("跳转目标"));
        return lineFrom(v, QStringLiteral("{label}[条件_{signal}]-->|{state}|{target}-->"));
    }
    case Count:
    case CombCount:
        return writeCountLine(r, v);
    case Jump:
        return writeJumpLine(r, v, ctx);
    case Stop:
        return writeStopLine(v);
    case If:
        v.field(QStringLiteral("objectType"));
        v.fieldNoBrackets(QStringLiteral("signal"));
        v.fieldNoBrackets(QStringLiteral("state"));
        v.field(QStringLiteral("relation"));
        return lineFrom(v, QStringLiteral("{label}[如果_{objectType}_{signal}_{state}_{relation}]-->"));
    case Hold:
        return writeHoldLine(r, v);
    case Logic:
        return writeLogic(r, v);
    case CombLogic:
        return writeCombLogic(r, v);
    case FrameLoop:
        return writeFrameLoopLine(r, v, ctx);
    case Pipe:
        return writePipe(r, v);
    case Motion:
        return writeMotionLine(r, v, ctx);
    case Interpolation:
        return writeInterpolation(r, v);
    case Encode:
        return writeEncode(r, v);
    case Control:
        return writeControlLine(r, v);
    case Clock:
        return writeClockLine(r, v);
    case Fpga:
        return writeFpga(r, v);
    }
    return WriteResult();
}
