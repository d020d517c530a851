#include "language/instruction_line_writer.h"

#include <QRegularExpression>
#include <QSet>

#include "language/instruction_line_frame.h"
#include "language/family_count.h"
#include "language/family_clock.h"
#include "language/family_control.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_interpolation.h"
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
        return writeInterpolationLine(r, v);
    case Encode:
        return writeEncodeLine(r, v);
    case Control:
        return writeControlLine(r, v);
    case Clock:
        return writeClockLine(r, v);
    case Fpga:
        return writeFpgaLine(r, v, ctx);
    }
    return WriteResult();
}
