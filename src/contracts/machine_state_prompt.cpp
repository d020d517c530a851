/*
 * Builds the requests that ask for a machine program to be divided into working states.
 * buildStatePrompt turns the program's threads and segments into a readable list and ends with one
 * set of method rules. buildFormsPrompt takes that same text, cuts it at the method heading and
 * puts other rules, a limit on the number of states and another output description in its place.
 * The two correction builders wrap a rejected reply and its problems for another attempt. The
 * segment ids printed in the list are the ones validateForms later looks up, so they must appear
 * unchanged.
 */
#include "contracts/machine_graph_builder.h"

#include <QSet>

namespace {

// The fixed texts of the state-division prompts, as the assistant reads them.
const QString& taskText()
{
    static const QString text = QStringLiteral("【任务】\n把下面这台设备的程序划分成若干「工作状态」，每个状态起一个自然语言名字。\n\n");
    return text;
}

const QString& whatIsAStateText()
{
    static const QString text = QStringLiteral("【什么算一个状态】\n设备整体处于的一种工作形态：要等一个明确条件才进入，停在里面做一组确定的动作，做完再等下一个条件。\n判断依据只有三样：①进入前在等什么（段的「停」）②停在里面做什么（段的「动作」）③做完往哪走（段的「去向」）。\n\n");
    return text;
}

// %1 segments, %2 threads.
const QString& segmentLegendText()
{
    static const QString text = QStringLiteral("【驻留段】共 %1 段，来自 %2 条线程。\n一条线程 = 一个独立循环执行体；程序按「停驻点」和「条件分支」把线程切成段。\n**线程只是执行体，不是状态。先想这台设备同时在做哪几件事，再看这些线程是在哪件事里干活的。**\n每条线程先给三行概括，下面再列它的段：\n  线程 N10L1（节点 N10，时序，10 段）\n    等过: …    写过: …    去向: 段内 N 处 / 命名 N 处 / 空帧 N 处\n    #s1 [节点 帧范围]\n      停:<在等什么> | 动作N条:<…> | 读:<读的信号> 写:<写的信号> | 去向:<往哪走>\n  去向写法：→#s4 = 本线程第 4 段；→N1L1#s3 = 跳到别的线程；→N2_手动上 = 跳到命名节点；\n           「目标帧不存在」= 程序里没有那一帧，流程到此断开。\n  纯动作段写「停:（无，进段就执行）」。\n\n");
    return text;
}

// The mark at which buildFormsPrompt cuts. It must stay equal to the beginning of methodText, line
// break included; otherwise the search finds nothing and the prompt carries both sets of rules.
const QString& methodHeading()
{
    static const QString text = QStringLiteral("\n【怎么划：四步方法】");
    return text;
}

const QString& methodText()
{
    static const QString text = QStringLiteral("\n【怎么划：四步方法】\n状态不是「某条线程做到第几步」，而是「此刻整台设备处在什么处境」。判断时看同一时刻有几条线程在等、在等什么。\n\n第一步 找握手对。\n  看到「调用关系」里 A --触发--> B，同时又有线程在等 B 结束（B结束 --信号--> C），\n  那「A 那一段」加上「承载 B 的那条线程的全部段」，就是同一个形态的一次运行，属于同一个状态。\n第二步 调度者单独算。\n  一条线程里如果出现多个不同的「触发_对象」，它是调度者：它按条件分支、等待被调起的那几段属于待机，\n  不属于被它调起的任何一个形态。\n第三步 剩下没被握手圈到的段，按「等同一件事」归并。\n  两条线程在同一处境下等同一个信号（或等同一个对象结束），属于同一个状态；\n  一条线程内部连续的几段，通常也属于同一个状态——它只是在做同一件事的过程中停了几次。\n第四步 用互斥关系把大状态切开。\n  同一信号被比较成不同常量、且分属不同处境，必须是不同状态。\n\n【两种划法一定不对】\n- 把一条线程的每个停驻点都划成一个状态：那只是这条线程的执行步骤，不是设备形态。\n  设备形态的数量远小于段的数量，通常和被调用动作的数量同一个量级。\n- 把整条线程原样当成一个状态：如果这条线程只是某个形态的执行体，它就和调起它的那段割裂了。\n\n【规则】\n1. 每个段必须且只能归入一个状态。全部段一个不漏、一个不重。\n2. 一个状态至少要有一个带「停」的段；纯动作段不能自己构成状态，但可以并进任何状态。\n3. 状态名必须是自然语言，说清设备在干什么（如「等待启动」「下行压装」「急停保护」）。\n   名字里绝对不许出现 B10 / DO1.0 / G20 / N1L1_5 这类地址或帧号——图是给人看的。\n4. 名字优先用程序里现成的说法：结构节点标题、动作/状态声明名。\n5. JSON 最后要有一个 idle 字段，写「待机」那个状态的 name。\n   待机 = 没在做动作、只在等外部条件（按钮、别的节点给的信号）。\n   必须写一个，只能写一个，写别的状态的 name 不算。\n6. 同一线程的段如果只是先后顺序不同，不能拆成两个状态；只有出现「该线程被外部停/启」或「它自己按条件转去调别的动作」，\n   才可以跨状态。\n7. 同一信号被比较成不同常量的两组段（例如 G50==1 与 G50==2 各一组），说明是互斥形态，不能并要求一个状态。\n8. 去向里标了「目标帧不存在」的，按「流程到此断开」处理，不要替它编后续。\n9. desc 一句话说清设备在这个状态里做什么，同样不许出现地址。\n\n【输出】只输出一个 JSON 对象，不要任何解释文字：\n{\"states\":[\n  {\"name\":\"待机\",\"desc\":\"上电后等启动条件，不做任何动作\",\"segments\":[\"N1L5#s2\",\"N1L5#s4\"]},\n  {\"name\":\"压装\",\"desc\":\"驱动轴下行压装，到位后等保压结束\",\"segments\":[\"N3L1#s16\"]}\n],\"idle\":\"待机\"}\nsegments 里的段 id 必须原样照抄，不许改写、不许自造。\n");
    return text;
}

// Takes the place of methodText in the forms prompt. It describes no output format, because
// formsTaskText follows it and does so.
const QString& formsMethodText()
{
    static const QString text = QStringLiteral("\n【怎么划：四步方法】\n状态不是「某条线程做到第几步」，而是「此刻整台设备处在什么处境」。\n\n第一步 找握手对。看到 A --触发--> B、同时又有线程在等 B 结束（B结束 --信号--> C），\n  那「A 那一段」加上「承载 B 的那条线程的全部段」，是同一个形态的一次运行。\n第二步 调度者单独算。一条线程里出现多个不同的「触发_对象」，它是调度者：\n  它按条件分支、等待被调起的那几段属于待机，不属于被它调起的任何一个形态。\n第三步 还有一种握手：同一节点里，一条段写了某个标志、另一条段在等这个标志变。\n  这种有写—等关系的线程是在办同一件事，合成一个形态，不管有几条线程；跨节点的不算，跨节点只认第一步那种对象握手。\n  剩下完全没有握手关系的段，看它们等的是不是同一个外部条件：等同一个条件的是一个形态，各等各的才是不同形态。\n第四步 同一信号被比较成不同常量、且分属不同处境，必须是不同形态。\n\n【两种划法一定不对】\n- 把一条线程的每个停驻点都划成一个状态：那只是这条线程的执行步骤。\n- 把整条线程原样当成一个状态：一条线程可能只装一个形态，也可能装几个；一个形态常常横跨几条线程。\n");
    return text;
}

// %1 called actions, %2 the most states to give, %3 the count that is wrong.
const QString& countLimitText()
{
    static const QString text = QStringLiteral("\n【数量约束（重要）】\n本程序里「被调用的动作」有 %1 个（被 触发_对象 调起、并且有线程在等它结束的那些动作）。\n一个设备形态基本对应一组「被调起 → 做完 → 汇报」的动作，所以**形态数量应该在这个数目的几倍以内**。\n你这次最多可以给 %2 个形态（超过 %3 个就是错的）。\n把一条线程的每个停驻点都列成一个形态，一定是错的——那是这条线程的执行步骤。\n");
    return text;
}

// The reply keys named here, states, name, desc, segments and idle, are the ones validateForms
// reads.
const QString& formsTaskText()
{
    static const QString text = QStringLiteral("\n【本次任务】\n把程序划分成若干状态，并且给出每个状态包含哪些段。\n1. name 用自然语言，说清设备在这个状态里做什么，不许出现 B10 / DO1.0 / G20 / N1L1_5 这类地址或帧号。\n2. name 必须是你从段里读出来的「这块代码实际在干什么」；\n   块上的名字、动作/状态声明名只能参考，如果它和实际动作不符，一律以实际动作为准。\n   名字和块名一样没关系，但名字说的事必须是内容里真有的。\n3. JSON 最后加一个 idle 字段，写待机状态的 name（在等外部条件、没在做动作的那个）。必须写，且只写一个。\n4. desc 一句话，同样不许出现地址。\n5. segments 写这个状态包含哪些段，用段列表每行开头那个号（如 N1L5#s2）。\n   每个段必须且只能属于一个状态，一条都不许漏。\n   放不下的段先回头看：它是不是某个状态做完之后的收尾（等停止、复位输出、清标志）？是就并进那个状态。\n   确实不属于任何已有状态、并且有自己独立的进出条件，才补新状态；一两段就能走完的过场不单独成状态。\n6. 名字不许重复。\n\n【输出】只输出一个 JSON 对象，不要任何解释文字：\n{\"states\":[{\"name\":\"甲\",\"desc\":\"一句话说明它在做什么\",\"segments\":[\"N1L1#s1\",\"N1L1#s2\"]}],\"idle\":\"甲\"}\n");
    return text;
}

// Joins at most the first "most" items and adds "more", without a separator, only if some were
// left out. Ten actions with a limit of 8 give eight texts followed by "…共10条"; exactly eight give
// no suffix.
QString shortList(const QStringList& items, int most, const QString& separator, const QString& more)
{
    return items.mid(0, most).join(separator) + (items.size() > most ? more : QString());
}

// A resolved target segment takes precedence over the plain target text. Frame 12 with an empty
// label and target segment N1L1#s3 gives "帧12→N1L1#s3".
QString exitText(const MgSegOut& out)
{
    return QStringLiteral("帧%1%2%3")
        .arg(QString::number(out.frame), out.label,
             out.targetSeg.isEmpty() ? out.target : QStringLiteral("→") + out.targetSeg);
}

}  // namespace

// Works in three passes: it resolves declarations to segments, turns links into notes on segments,
// then prints thread by thread. The notes have to be complete before printing starts, because a
// link can concern a segment of any thread.
QString machine_graph_builder::buildStatePrompt(const MgProgram& program)
{
    QMap<QString, QString> declSegment;
    for (const MgDecl& d : program.decls) {
        // Builds the instruction key of the frame where the declaration sits: node N1, thread 1,
        // frame 5 give N1L1_5. A declaration whose key has no segment is left out, and the links
        // below then try their own key instead.
        const QString seg = program.segIdByInstrKey.value(QStringLiteral("%1L%2_%3").arg(d.nodeId).arg(d.thread).arg(d.frame));
        if (!seg.isEmpty())
            declSegment.insert(d.key, seg);
    }
    // Notes per segment id, printed later as 关联. A call is noted on the segment that makes it, a
    // wait on the segment that waits, so each note stands where the thread acts.
    QMap<QString, QStringList> relations;
    for (const MgLink& link : program.links) {
        if (link.viaFlag)
            continue;
        if (link.label == QStringLiteral("触发")) {
            const QString calling = program.segIdByInstrKey.value(link.from);
            QString called = declSegment.value(link.to);
            if (called.isEmpty())
                called = program.segIdByInstrKey.value(link.to);
            // Both ends must resolve to a segment; a note with an empty id would tell the reader
            // nothing.
            if (!calling.isEmpty() && !called.isEmpty())
                relations[calling].append(QStringLiteral("调用 %1").arg(called));
        } else if (link.label == QStringLiteral("信号")) {
            QString awaited = declSegment.value(link.from);
            if (awaited.isEmpty())
                awaited = program.segIdByInstrKey.value(link.from);
            const QString waiting = program.segIdByInstrKey.value(link.to);
            if (!awaited.isEmpty() && !waiting.isEmpty())
                relations[waiting].append(QStringLiteral("等 %1 结束").arg(awaited));
        }
    }
    // Holds pointers into program.segs, which stay valid because program is constant and outlives
    // this call. Segments keep their program order within a thread.
    QMap<QString, QList<const MgSeg*>> segsOf;
    for (const MgSeg& seg : program.segs)
        segsOf[seg.threadId].append(&seg);

    QString p = taskText() + whatIsAStateText();
    // The second number counts the threads that own at least one segment, not the entries of
    // program.threads.
    p += segmentLegendText().arg(program.segs.size()).arg(segsOf.size());
    QSet<QString> written;
    for (const MgThread& thread : program.threads) {
        const QList<const MgSeg*> segs = segsOf.value(thread.id);
        // Threads without segments are passed over, and a thread id that occurs twice is printed
        // once.
        if (segs.isEmpty() || written.contains(thread.id))
            continue;
        written.insert(thread.id);
        p += QStringLiteral("线程 %1（节点 %2，%3，%4 段）\n")
                 .arg(thread.id, thread.nodeId, thread.combinational ? QStringLiteral("组合") : QStringLiteral("时序"),
                      QString::number(segs.size()));
        QStringList dwells;
        int inThread = 0;
        for (const MgSeg* seg : segs) {
            if (!seg->dwellText.isEmpty() && !dwells.contains(seg->dwellText))
                dwells.append(seg->dwellText);
            // The "#" belongs to the prefix: without it, exits to N1L10#s2 would count as inside
            // thread N1L1.
            for (const MgSegOut& out : seg->outs)
                inThread += out.targetSeg.startsWith(thread.id + QLatin1Char('#')) ? 1 : 0;
        }
        // Keeps the first ten distinct dwell texts; an eleventh entry, "…", shows that there were
        // more.
        if (dwells.size() > 10)
            dwells = dwells.mid(0, 10) << QStringLiteral("…");
        p += QStringLiteral("  等过: %1\n").arg(dwells.isEmpty() ? QStringLiteral("—") : dwells.join(QLatin1Char(' ')));
        p += QStringLiteral("  写过: —\n");
        p += QStringLiteral("  去向: 段内 %1 处\n").arg(inThread);
        for (const MgSeg* seg : segs) {
            // Prints the part of the id after the "#", so N1L1#s3 appears as #s3 beneath its
            // thread's heading.
            p += QStringLiteral("    #%1 [%2 %3 帧%4-%5]\n")
                     .arg(seg->id.section(QLatin1Char('#'), 1), thread.nodeId, thread.nodeTitle,
                          QString::number(seg->firstFrame), QString::number(seg->lastFrame));
            p += QStringLiteral("      停:") + (seg->dwellText.isEmpty() ? QStringLiteral("（无，进段就执行）") : seg->dwellText);
            // The heading gives the full number of actions even when shortList cuts the texts off
            // after eight.
            if (!seg->actions.isEmpty())
                p += QStringLiteral(" | 动作%1条:").arg(seg->actions.size())
                     + shortList(seg->actions, 8, QStringLiteral(" / "), QStringLiteral("…共%1条").arg(seg->actions.size()));
            if (!seg->outs.isEmpty()) {
                QStringList exits;
                for (const MgSegOut& out : seg->outs)
                    exits << exitText(out);
                p += QStringLiteral(" | 去向:") + shortList(exits, 6, QStringLiteral("、"), QStringLiteral("…共%1条").arg(exits.size()));
            }
            if (relations.contains(seg->id))
                p += QStringLiteral(" | 关联:") + relations.value(seg->id).join(QStringLiteral("、"));
            p += QLatin1Char('\n');
        }
        p += QLatin1Char('\n');
    }
    return p + methodText();
}

QString machine_graph_builder::buildFormsPrompt(const MgProgram& program)
{
    QString p = buildStatePrompt(program);
    const int at = int(p.indexOf(methodHeading()));
    // indexOf gives -1 when the heading is absent, and the text then stays whole.
    if (at > 0)
        p.truncate(at);
    p += formsMethodText();
    // Without called actions a limit would forbid every answer.
    const int called = countCalledActions(program);
    // Three called actions give a limit of 12 in the request and call more than 24 wrong.
    // validateForms enforces only the second number, so the factor 8 must be the same there.
    if (called > 0)
        p += countLimitText().arg(called).arg(called * 4).arg(called * 8);
    return p + formsTaskText();
}

QString machine_graph_builder::buildFormsCorrectionPrompt(const QStringList& problems, const QString& reply)
{
    // Both texts go into one arg call on purpose: with two chained calls, a "%2" within the
    // problem list would be replaced by the reply.
    return QStringLiteral("上一次的输出不合格，问题如下：\n%1\n\n上一次的输出是：\n%2\n\n请逐条改正后重新输出，只输出 JSON，不要任何解释。")
        .arg(problems.join(QLatin1Char('\n')), reply);
}

// Differs from the forms version only in its closing words; what was said there about filling both
// places at once holds here too.
QString machine_graph_builder::buildLabelsCorrectionPrompt(const QStringList& problems, const QString& reply)
{
    return QStringLiteral("上一次的输出不合格，问题如下：\n%1\n\n上一次的输出是：\n%2\n\n请逐条改正后重新输出，只输出 JSON。")
        .arg(problems.join(QLatin1Char('\n')), reply);
}
