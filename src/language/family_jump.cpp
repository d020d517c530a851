#include "language/family_jump.h"

#include "language/instruction_line_frame.h"
#include "language/instruction_line_writer.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

JumpFamily::JumpFamily() : InstructionFamily("跳转", 8)
{
    for (const InstructionForm* form : {&withTarget, &bare})
        addForm(*form);
}

const JumpFamily& jumpFamily()
{
    static const JumpFamily family;
    return family;
}

QList<FieldDef> jumpPageFields()
{
    using namespace pagefield;
    const NumberRange& frames = jumpFamily().targetFrames;
    return {text("target", "跳转目标:", "A1"), onOff("otherFrame", "选其他帧号:", false),
            number("otherFrameNumber", "帧号:", frames.minimum, frames.maximum, 1)};
}

ReadResult::Outcome readJumpRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    // A jump without a target right after its arrow has nothing to read.
    if (!line.is(jumpFamily().withTarget))
        return ReadResult::NoMatch;
    RecordFiller f(r, Jump);
    f.basics(line, false);
    readFrameTarget(f, line.fieldText(QStringLiteral("target")));
    return f.done();
}

WriteResult writeJumpLine(const InstructionRecord& r, LineValues& v, const WriteContext& ctx)
{
    // A sequential jump may not name a thread of a combinational section.
    if (!r.head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive) && ctx.isThreadOwnedByCombinational &&
        ctx.isThreadOwnedByCombinational(r.thread))
        return refuse(kGenerateFailed,
                      fillTemplate(QStringLiteral("当前为时序逻辑跳转指令，其线程号 %1 属于组合逻辑段，\n"
                                                  "不允许跳转/操作属于组合逻辑的线程号。\n请更换正确的线程号后再生成指令。"),
                                   {QString::number(r.thread)}));
    v.put(QStringLiteral("target"), frameTargetOf(r), QStringLiteral("跳转目标"));
    return lineOfForm(v, jumpFamily().withTarget);
}
