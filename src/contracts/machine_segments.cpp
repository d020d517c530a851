/*
 * Cuts each thread into segments, runs of neighbouring instructions that may open with a dwell,
 * and connects their exits. buildSegments collects the written signals and the action frames, then
 * asks cutsSequential or cutsCombinational before each instruction whether the run so far ends
 * there, and segmentOf turns a finished run into a segment. mergeSegments then joins pieces that
 * belong together. Ids and exit targets come last, as they depend on the final list.
 * buildRelations has to run first, for the writers in signalsByName.
 */
#include "contracts/machine_graph_builder.h"
#include "contracts/signal_names.h"

#include "language/family_condition.h"
#include "language/family_frame_loop.h"
#include "language/family_if.h"
#include "language/family_jump.h"
#include "language/family_motion.h"
#include "language/family_wait.h"

#include <QSet>

#include <algorithm>

namespace {

bool isJump(const MgInstr& i)
{
    // A frame loop instruction counts as a jump only with an empty second field or 跳转; other forms
    // of that family are ordinary actions.
    return i.family == &jumpFamily()
           || (i.family == &frameLoopFamily() && (i.subCategory.isEmpty() || i.subCategory == QStringLiteral("跳转")));
}

bool isDwell(const MgInstr& i)
{
    return i.family == &waitFamily() || i.subCategory == QStringLiteral("单轴等待");
}

bool onlyJumpsFrom(const MgSeg& seg, int from)
{
    // all_of is true for an empty range, so without this test a segment with nothing after the
    // position would count as jumps only, and a lone flag wait would be merged away.
    if (from >= seg.instrs.size())
        return false;
    return std::all_of(seg.instrs.cbegin() + from, seg.instrs.cend(), isJump);
}

bool holdsZeroConstant(const QList<MgInstr>& instrs)
{
    return std::any_of(instrs.cbegin(), instrs.cend(),
                       [](const MgInstr& i) { return i.body.contains(QStringLiteral("常数值_0")); });
}

bool isAxisStopSegment(const MgSeg& seg)
{
    // The zero constant and the axis wait may sit in different instructions of the segment.
    return holdsZeroConstant(seg.instrs) && std::any_of(seg.instrs.cbegin(), seg.instrs.cend(), [](const MgInstr& i) {
               return i.subCategory == QStringLiteral("单轴等待");
           });
}

// The signal and state of "<category>_<kind>_<signal>_<通|断>..." (an if
// or a flag wait): the third and fourth fields of the body.
bool testedSignal(const MgInstr& instr, QString& signal, QString& state)
{
    const QStringList& fields = instr.fields;
    const QString tested = fields.value(3);
    if (!SignalNames::isRegisterName(fields.value(2)))
        return false;
    if (!tested.startsWith(QStringLiteral("通")) && !tested.startsWith(QStringLiteral("断")))
        return false;
    // The outputs are written only on success. The state is cut to its first character, so text
    // after 通 or 断 does not disturb the comparison in cutsCombinational.
    signal = fields[2];
    state = tested.left(1);
    return true;
}

bool readIfCondition(const MgInstr& instr, QString& signal, QString& state)
{
    if (instr.family != &ifFamily()
        || !QStringList{QStringLiteral("标志"), QStringLiteral("输入"), QStringLiteral("输出")}.contains(instr.subCategory))
        return false;
    return testedSignal(instr, signal, state);
}

MgSegOut exitOf(const MgInstr& instr, const QString& label, const QString& target, bool withSignal)
{
    MgSegOut out;
    out.frame = instr.frame;
    out.label = label;
    out.target = target;
    // In this family the second field is the signal, the same field that recordAccesses files as
    // read.
    if (withSignal && instr.family == &conditionFamily())
        out.condSignal = instr.subCategory;
    return out;
}

MgSeg segmentOf(const MgThread& thread, const QList<MgInstr>& run)
{
    MgSeg seg;
    seg.threadId = thread.id;
    seg.nodeId = thread.nodeId;
    seg.combinational = thread.combinational;
    // The run must not be empty, which flushRun ensures; first and last need an instruction.
    seg.firstFrame = run.first().frame;
    seg.lastFrame = run.last().frame;
    seg.instrs = run;
    const bool dwell = isDwell(run.first());
    if (dwell) {
        const MgInstr& d = run.first();
        seg.dwellText = d.body;
        seg.dwellKind = d.subCategory.isEmpty() ? d.category : d.category + QLatin1Char('_') + d.subCategory;
    }
    for (int i = 0; i < run.size(); ++i) {
        const MgInstr& instr = run[i];
        seg.frames.append(instr.frame);
        // The opening dwell goes to dwellText and not to the actions, and its branches are added
        // after the loop, behind the exits of the actions.
        if (dwell && i == 0)
            continue;
        seg.actions.append(instr.body);
        for (auto b = instr.branches.cbegin(); b != instr.branches.cend(); ++b)
            seg.outs.append(exitOf(instr, b.key(), b.value(), true));
        if (!instr.jumpTarget.isEmpty())
            seg.outs.append(exitOf(instr, QStringLiteral("直接"), instr.jumpTarget, false));
    }
    if (dwell)
        for (auto b = run.first().branches.cbegin(); b != run.first().branches.cend(); ++b)
            seg.outs.append(exitOf(run.first(), b.key(), b.value(), false));
    return seg;
}

// Frames of waits that follow the second and later action declarations of
// a thread: each such action starts with a dwell of its own.
QSet<int> waitsAfterActions(const MgThread& thread, const QList<int>& actionFrames)
{
    QSet<int> frames;
    // Starts at 1 because the first action needs no cut of its own, so the list must be sorted.
    // With action frames 0 and 20 and instructions at 18, 21 and 22, frame 21 is recorded if it is
    // a wait; if it is not, a wait at 22 does not count.
    for (int k = 1; k < actionFrames.size(); ++k) {
        for (const MgInstr& instr : thread.instrs) {
            if (instr.frame < actionFrames[k])
                continue;
            if (instr.family == &waitFamily())
                frames.insert(instr.frame);
            break;
        }
    }
    return frames;
}

// Tells whether a new segment starts before the instruction at this index. The first three tests
// cut regardless of what the run ends with or whether it already holds waits; the last applies to
// waits only.
bool cutsSequential(const MgThread& thread, int index, const QList<MgInstr>& run, const QSet<int>& waitAfterAction,
                    const QSet<QString>& hasWriter)
{
    const MgInstr& instr = thread.instrs[index];
    // Looks one instruction ahead, so that a speed command followed by the zero constant opens a
    // stop segment of its own instead of ending the run before it.
    if (instr.family == &motionFamily() && instr.subCategory == QStringLiteral("速度控制")
        && index + 1 < thread.instrs.size() && thread.instrs[index + 1].body.contains(QStringLiteral("常数值_0")))
        return true;
    // The counterpart after the stop: once the axis wait has closed a run with a zero constant,
    // the next instruction starts afresh.
    if (!run.isEmpty() && run.last().subCategory == QStringLiteral("单轴等待") && holdsZeroConstant(run))
        return true;
    if (waitAfterAction.contains(instr.frame))
        return true;
    if (instr.family != &waitFamily())
        return false;
    bool blocks = instr.subCategory == QStringLiteral("对象");
    if (instr.subCategory == QStringLiteral("标志")) {
        QString signal;
        QString state;
        // A flag wait cuts only if some instruction of the program writes the flag; a name with a
        // dot does not cut.
        blocks = testedSignal(instr, signal, state) && !signal.contains(QLatin1Char('.')) && hasWriter.contains(signal);
    }
    // Consecutive waits stay together.
    return blocks && !(!run.isEmpty() && run.last().family == &waitFamily());
}

bool cutsCombinational(const MgInstr& instr, const QList<MgInstr>& run)
{
    if (instr.family != &ifFamily() || run.isEmpty())
        return false;
    QString s1, st1, s2, st2;
    // A test of one signal for on and then for off belongs together.
    if (readIfCondition(run.first(), s1, st1) && readIfCondition(instr, s2, st2) && s1 == s2 && st1 != st2)
        return false;
    return true;
}

// Leaves firstFrame, lastFrame and the dwell of the target alone; callers set lastFrame
// themselves.
void append(MgSeg& into, const MgSeg& from, bool withActions)
{
    into.frames += from.frames;
    into.instrs += from.instrs;
    into.outs += from.outs;
    if (withActions)
        into.actions += from.actions;
}

// Runs three passes over the list in place, each from the back, so that removing an entry does not
// shift those still to be visited. Segments of different threads are never joined.
void mergeSegments(QList<MgSeg>& segs)
{
    // A flag wait followed only by jumps is the tail of the segment before it.
    for (int i = int(segs.size()) - 1; i >= 1; --i) {
        MgSeg& p = segs[i - 1];
        const MgSeg& s = segs[i];
        if (p.threadId != s.threadId || s.instrs.isEmpty())
            continue;
        const MgInstr& first = s.instrs.first();
        if (first.family == &waitFamily() && first.subCategory == QStringLiteral("标志") && onlyJumpsFrom(s, 1)) {
            p.lastFrame = s.lastFrame;
            // The jumps are left out of the actions but their exits and frames are kept, so instrs
            // can hold more entries than actions. The copy must come before removeAt, which ends
            // the life of s.
            append(p, s, false);
            segs.removeAt(i);
        }
    }
    // A combinational run of conditions only goes in front of what follows.
    for (int n = int(segs.size()) - 2; n >= 0; --n) {
        const MgSeg& s = segs[n];
        MgSeg& next = segs[n + 1];
        if (s.threadId != next.threadId || !s.combinational)
            continue;
        if (!std::all_of(s.instrs.cbegin(), s.instrs.cend(), [](const MgInstr& i) { return i.family == &ifFamily(); }))
            continue;
        // Prepending keeps the program order, while lastFrame and the dwell stay those of the
        // later segment. Going backwards, several such runs in a row all end up in front of the
        // same segment.
        next.firstFrame = s.firstFrame;
        next.frames = s.frames + next.frames;
        next.instrs = s.instrs + next.instrs;
        next.actions = s.actions + next.actions;
        next.outs = s.outs + next.outs;
        segs.removeAt(n);
    }
    // Two axis stops with only jumps between them are one stop.
    for (int n = int(segs.size()) - 3; n >= 0; --n) {
        // Each merge shortens the list by two, so an index that was valid at the start may no
        // longer have two followers.
        if (n + 2 >= segs.size())
            continue;
        MgSeg& x = segs[n];
        const MgSeg& y = segs[n + 1];
        const MgSeg& z = segs[n + 2];
        if (x.threadId != y.threadId || y.threadId != z.threadId)
            continue;
        if (!isAxisStopSegment(x) || !isAxisStopSegment(z) || !onlyJumpsFrom(y, 0))
            continue;
        x.lastFrame = z.lastFrame;
        append(x, y, true);
        append(x, z, true);
        // The higher index goes first, otherwise n + 2 would point at another segment.
        segs.removeAt(n + 2);
        segs.removeAt(n + 1);
    }
}

}  // namespace

void machine_graph_builder::buildSegments(MgProgram& program) const
{
    QSet<QString> hasWriter;
    for (auto it = program.signalsByName.cbegin(); it != program.signalsByName.cend(); ++it)
        if (!it->writers.isEmpty())
            hasWriter.insert(it.key());

    QMap<QString, QList<int>> actionFrames;
    for (const MgDecl& d : std::as_const(program.decls)) {
        if (d.kind != QStringLiteral("动作"))
            continue;
        // A declaration holds only the thread number, so both forms are tried: node N1 with thread
        // 2 matches N1L2 or N1C2, whichever comes first in the thread list.
        const QString seq = QStringLiteral("%1L%2").arg(d.nodeId).arg(d.thread);
        const QString comb = QStringLiteral("%1C%2").arg(d.nodeId).arg(d.thread);
        for (const MgThread& t : std::as_const(program.threads))
            if (t.id == seq || t.id == comb) {
                actionFrames[t.id].append(d.frame);
                break;
            }
    }
    // waitsAfterActions skips the first entry as the earliest action, which holds only in
    // ascending order.
    for (QList<int>& frames : actionFrames)
        std::sort(frames.begin(), frames.end());

    QList<MgSeg> segs;
    for (const MgThread& thread : std::as_const(program.threads)) {
        const QSet<int> waitAfterAction = waitsAfterActions(thread, actionFrames.value(thread.id));
        QList<MgInstr> run;
        const auto flushRun = [&]() {
            if (run.isEmpty())
                return;
            segs.append(segmentOf(thread, run));
            run.clear();
        };
        for (int i = 0; i < thread.instrs.size(); ++i) {
            const MgInstr& instr = thread.instrs[i];
            const bool cut = thread.combinational ? cutsCombinational(instr, run)
                                                  : cutsSequential(thread, i, run, waitAfterAction, hasWriter);
            // The cut comes before the append, so the instruction opens the next run. On an empty
            // run flushRun does nothing, and a cut at the first instruction leaves no empty
            // segment.
            if (cut)
                flushRun();
            run.append(instr);
        }
        flushRun();
    }
    mergeSegments(segs);

    program.segIdByInstrKey.clear();
    for (int i = 0; i < segs.size(); ++i) {
        MgSeg& seg = segs[i];
        // The number counts through the whole program and does not restart per thread: N1L2#s4 is
        // the fourth segment overall.
        seg.id = QStringLiteral("%1#s%2").arg(seg.threadId).arg(i + 1);
        for (int frame : std::as_const(seg.frames))
            program.segIdByInstrKey.insert(seg.threadId + QLatin1Char('_') + QString::number(frame), seg.id);
    }
    // Needs a loop of its own, because an exit can point to a segment that gets its id later. A
    // target that is no known instruction key leaves targetSeg empty.
    for (MgSeg& seg : segs)
        for (MgSegOut& out : seg.outs)
            out.targetSeg = program.segIdByInstrKey.value(out.target);
    program.segs = segs;
}

QString machine_graph_builder::cleanSegLabel(const MgSeg& seg)
{
    // Frames 10 to 14 without a dwell and with three actions give "帧10-14 无停驻 动作3条". The arg call
    // with several strings fills all places at once, so a percent sign in dwellKind is not read as
    // a place marker.
    return QStringLiteral("帧%1-%2 %3 动作%4条")
        .arg(QString::number(seg.firstFrame), QString::number(seg.lastFrame),
             seg.dwellKind.isEmpty() ? QStringLiteral("无停驻") : seg.dwellKind, QString::number(seg.actions.size()));
}
