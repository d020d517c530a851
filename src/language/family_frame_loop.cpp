#include "language/family_frame_loop.h"

#include "language/instruction_line_frame.h"
#include "language/instruction_line_writer.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

FrameLoopFamily::FrameLoopFamily() : InstructionFamily("帧环", 13)
{
    for (const InstructionForm* form :
         {&wait, &detect, &detectWithRelation, &jump, &singleThread, &multiThread, &anyParameters})
        addForm(*form);
}

const FrameLoopFamily& frameLoopFamily()
{
    static const FrameLoopFamily family;
    return family;
}

QList<FieldDef> frameLoopPageFields()
{
    using namespace pagefield;
    const FrameLoopFamily& l = frameLoopFamily();
    return {choice("mode", "帧环模式:", l.modes.texts()),
            number("targetThread", "目标线程号:", l.threads.minimum, l.threads.maximum, 1),
            number("targetFrame", "目标帧号:", l.frames.minimum, l.frames.maximum, 1),
            choice("relation", "逻辑关系:", l.relations.texts()),
            choice("opMode", "操作模式:", l.operations.texts()),
            number("opThread", "操作线程号:", l.threads.minimum, l.threads.maximum, 1),
            number("startThread", "起始线程号:", l.threads.minimum, l.threads.maximum, 1),
            number("endThread", "结束线程号:", l.threads.minimum, l.threads.maximum, 1),
            choice("control", "控制模式:", l.actions.texts())};
}

ReadResult::Outcome readFrameLoopRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const FrameLoopFamily& l = frameLoopFamily();
    ParsedLine whole = line;
    if (!whole.matchForm(l.anyParameters))
        return ReadResult::NoMatch;
    const QString kind = whole.fieldText(QStringLiteral("kind"));
    const QString parameters = whole.fieldText(QStringLiteral("parameters"));
    if (!l.kinds.contains(kind) || parameters.isEmpty())
        return ReadResult::NoMatch;

    RecordFiller f(r, FrameLoop);
    f.basics(line, false);
    const QStringList parts = parameters.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // The first mode is named after the kind the line carries, so that the
    // line is written back with it.
    f.item(QStringLiteral("mode"), l.modeOfKind(kind));
    if (kind != QStringLiteral("控制")) {
        if (parts.size() >= 2) {
            f.number(QStringLiteral("targetThread"), parts.at(0));
            f.number(QStringLiteral("targetFrame"), parts.at(1));
        }
        if (kind == QStringLiteral("检测"))
            f.item(QStringLiteral("relation"), parts.size() >= 3 ? parts.at(2) : l.relations.textOf(1));
        return f.done();
    }
    const QString operation = parts.value(0);
    if (operation == l.operations.textOf(0)) {
        f.item(QStringLiteral("opMode"), operation);
        if (parts.size() >= 3) {
            f.number(QStringLiteral("opThread"), parts.at(1));
            f.item(QStringLiteral("control"), parts.at(2));
        }
    } else if (operation == l.operations.textOf(1)) {
        f.item(QStringLiteral("opMode"), operation);
        if (parts.size() >= 4) {
            f.number(QStringLiteral("startThread"), parts.at(1));
            f.number(QStringLiteral("endThread"), parts.at(2));
            f.item(QStringLiteral("control"), parts.at(3));
        }
    }
    return f.done();
}

namespace {

QString combinationalThreadRefusal(int thread, const QString& role)
{
    return fillTemplate(QStringLiteral("当前为时序逻辑帧环指令，%1使用的线程号 %2 属于组合逻辑段，\n"
                                       "不允许在时序逻辑帧环中操作属于组合逻辑的线程号。\n"
                                       "请更换正确的线程号后再生成指令。"),
                        {role, QString::number(thread)});
}

}  // namespace

WriteResult writeFrameLoopLine(const InstructionRecord& r, LineValues& v, const WriteContext& ctx)
{
    const FrameLoopFamily& l = frameLoopFamily();
    const bool combinational = r.head.startsWith(QLatin1Char('C'), Qt::CaseInsensitive);
    const QString mode = r.value(QStringLiteral("mode"));
    const bool single = r.value(QStringLiteral("opMode")) != l.operations.textOf(1);
    const int targetThread = r.number(QStringLiteral("targetThread"));
    auto owned = [&](int thread) { return ctx.isThreadOwnedByCombinational && ctx.isThreadOwnedByCombinational(thread); };
    const int kind = l.modes.codeOf(mode).value_or(0);
    enum { Waiting, Jumping, Controlling };

    // A sequential line may not reach a thread of a combinational section.
    if (!combinational) {
        if (owned(r.thread))
            return refuse(kGenerateFailed, combinationalThreadRefusal(r.thread, QStringLiteral("自身线程号")));
        if (kind != Controlling && owned(targetThread))
            return refuse(kGenerateFailed,
                          combinationalThreadRefusal(targetThread, kind == Waiting ? QStringLiteral("等待/检测模式")
                                                                                   : QStringLiteral("跳转模式")));
        if (kind == Controlling && single && owned(r.number(QStringLiteral("opThread"))))
            return refuse(kGenerateFailed, combinationalThreadRefusal(r.number(QStringLiteral("opThread")),
                                                                      QStringLiteral("控制-单线程模式")));
        // A record that carries one end of the range only has that one thread to test.
        const bool hasStart = r.has(QStringLiteral("startThread"));
        if (kind == Controlling && !single && hasStart != r.has(QStringLiteral("endThread"))) {
            const int thread = r.number(hasStart ? QStringLiteral("startThread") : QStringLiteral("endThread"));
            if (owned(thread))
                return refuse(kGenerateFailed,
                              combinationalThreadRefusal(thread, hasStart ? QStringLiteral("控制-多线程-起始")
                                                                          : QStringLiteral("控制-多线程-结束")));
        } else if (kind == Controlling && !single) {
            const int start = r.number(QStringLiteral("startThread"));
            const int end = r.number(QStringLiteral("endThread"));
            for (int t = qMin(start, end); t <= qMax(start, end); ++t) {
                if (owned(t))
                    return refuse(kGenerateFailed,
                                  fillTemplate(QStringLiteral("当前为时序逻辑帧环控制-多线程模式，\n线程区间 [%1, %2] 内的线程号 %3 属于组合逻辑段，\n"
                                                              "不允许在时序逻辑中操作属于组合逻辑的线程号。\n请调整起始/结束线程号的范围后再生成指令。"),
                                               {QString::number(start), QString::number(end), QString::number(t)}));
            }
        }
    }
    v.put(QStringLiteral("thread"), r.value(kind == Controlling ? QStringLiteral("opThread") : QStringLiteral("targetThread")),
          QStringLiteral("线程号"));
    v.put(QStringLiteral("frame"), r.value(QStringLiteral("targetFrame")), QStringLiteral("帧号"));
    v.put(QStringLiteral("start"), r.value(QStringLiteral("startThread")), QStringLiteral("起始线程号"));
    v.put(QStringLiteral("end"), r.value(QStringLiteral("endThread")), QStringLiteral("结束线程号"));
    v.field(QStringLiteral("relation"));
    const QString control = r.value(QStringLiteral("control"));
    v.put(QStringLiteral("control"), control.isEmpty() ? l.defaultAction : control);
    switch (kind) {
    case Waiting: {
        // The first mode writes the kind its name says, so that a line read
        // into the page keeps waiting or detecting in either section; a page
        // without a mode word goes by its head.
        const bool detecting = mode == l.modeOfKind(QStringLiteral("检测")) || (!l.modes.contains(mode) && combinational);
        return lineOfForm(v, detecting ? l.detectWithRelation : l.wait);
    }
    case Jumping:
        return lineOfForm(v, l.jump);
    default:
        return lineOfForm(v, single ? l.singleThread : l.multiThread);
    }
}
