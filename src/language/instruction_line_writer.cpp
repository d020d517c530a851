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
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/family_stop.h"
#include "language/record_io.h"

namespace {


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
        return writeWaitLine(r, v);
    case Trigger:
        return writeTriggerLine(r, v);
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
