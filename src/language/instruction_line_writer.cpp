#include "language/instruction_line_writer.h"

#include <QRegularExpression>
#include <QSet>

#include "language/instruction_line_frame.h"
#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_interpolation.h"
#include "language/family_jump.h"
#include "language/family_stop.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_stop.h"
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
    case Condition:
        return writeConditionLine(r, v);
    case Count:
    case CombCount:
        return writeCountLine(r, v);
    case Jump:
        return writeJumpLine(r, v, ctx);
    case Stop:
        return writeStopLine(v);
    case If:
        return writeIfLine(r, v);
    case Hold:
        return writeHoldLine(r, v);
    case Logic:
        return writeLogicLine(r, v);
    case CombLogic:
        return writeOperationLine(r, v);
    case FrameLoop:
        return writeFrameLoopLine(r, v, ctx);
    case Pipe:
        return writePipeLine(r, v);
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
