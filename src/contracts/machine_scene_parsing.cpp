/*
 * Reads the code of all nodes into one MgProgram. parseScene numbers the nodes, then walks each
 * node's lines: headers and footers open and close the current thread, declarations go to the
 * program, and instructions are split into fields, given their targets by readTail and added to
 * the thread. References to objects and flags are put aside as text and become links after the
 * last node. It ends with buildRelations and then buildSegments, in that order because the
 * segments use the signal writers that the relations find.
 */
#include "contracts/machine_graph_builder.h"

#include "language/family_frame_loop.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/instruction_line_fields.h"
#include "language/program_text_lines.h"

namespace {

// Reads what the tail of an instruction line says about where it goes.
void readTail(MgInstr& instr, const QString& head, const QString& nodeId, const QStringList& lines, int index)
{
    // Fills either branches or jumpTarget, and neither when the tail names no target. In node N1,
    // a 通 tail that resolves to L2_9, followed by a line of L2 at frame 6, gives 通 to N1L2_9 and 断
    // to N1L2_6.
    const LineTail tail = readLineTail(instr.tail);
    if (tail.branched && !tail.target.isEmpty()) {
        instr.branches.insert(tail.branch, nodeId + resolveFrameTarget(tail.target, head));
        // The other way out falls through to the next instruction line.
        const QString other = tail.branch == QStringLiteral("通") ? QStringLiteral("断") : QStringLiteral("通");
        for (int j = index + 1; j < lines.size(); ++j) {
            if (lines[j].trimmed().isEmpty())
                continue;
            const InstructionLineParts next = splitInstructionLine(lines[j]);
            if (next.kind == InstructionLineParts::Instruction)
                instr.branches.insert(other, nodeId + next.head() + QLatin1Char('_') + QString::number(next.frame));
            // Only the first line that is not blank counts; if it is no instruction, the second
            // branch stays unset.
            break;
        }
        return;
    }
    if (!tail.branched && !tail.target.isEmpty())
        instr.jumpTarget = nodeId + resolveFrameTarget(tail.target, head);
}

}  // namespace

MgProgram machine_graph_builder::parseScene(const QList<MgSourceNode>& nodes) const
{
    MgProgram program;
    // Every node keeps the id of its own position; a title that two nodes
    // share is reported and names the later one in object references.
    QMap<QString, QString> nodeIdOfTitle;
    // A pass of its own before any code is read, so that a reference in the first node can name a
    // later one.
    for (int i = 0; i < nodes.size(); ++i) {
        const QString id = QStringLiteral("N%1").arg(i + 1);
        if (nodeIdOfTitle.contains(nodes[i].title))
            program.errors.append(QStringLiteral("节点标题重复：%1（%2 与 %3），按标题的引用指向 %3")
                                      .arg(nodes[i].title, nodeIdOfTitle.value(nodes[i].title), id));
        nodeIdOfTitle.insert(nodes[i].title, id);
    }

    // The pending lists hold references as text joined by "|", because the other end of a flag
    // link may lie in a node not read yet.
    QStringList pendingObjects;
    QStringList pendingTrigFlags;
    QStringList pendingWaitFlags;
    QStringList threadIds;

    for (int n = 0; n < nodes.size(); ++n) {
        const MgSourceNode& node = nodes[n];
        const QString nodeId = QStringLiteral("N%1").arg(n + 1);
        MgThread cur;
        bool inThread = false;
        // Saves the open thread, if there is one. A thread with a repeated id is reported but
        // still kept, so two entries of program.threads can share an id.
        const auto keepThread = [&]() {
            if (!inThread || cur.id.isEmpty())
                return;
            if (threadIds.contains(cur.id))
                program.errors.append(QStringLiteral("线程号重复：%1（同一节点中有多个段使用该线程号）").arg(cur.id));
            threadIds.append(cur.id);
            program.threads.append(cur);
        };

        const QStringList lines = splitProgramLines(node.code);
        for (int i = 0; i < lines.size(); ++i) {
            const InstructionLineParts line = splitInstructionLine(lines[i]);
            // A line that names the header mark, a comment too, is never an
            // instruction; it opens a thread when it is a section head with
            // its thread part (L1_T1). Any line that names the footer mark
            // closes the thread.
            if (lines[i].contains(QStringLiteral("段头"))) {
                if (line.kind == InstructionLineParts::Header && line.section >= 0) {
                    // Saves a thread that had no footer before cur is reset, or its instructions
                    // would be lost.
                    keepThread();
                    cur = MgThread{};
                    cur.nodeId = nodeId;
                    cur.combinational = line.letter == QLatin1String("C");
                    cur.id = nodeId + line.head();
                    cur.nodeTitle = node.title;
                    inThread = true;
                }
                continue;
            }
            if (line.kind == InstructionLineParts::Footer || lines[i].contains(QStringLiteral("段尾"))) {
                keepThread();
                // Keeps the call after the loop from adding the same thread twice.
                inThread = false;
                continue;
            }
            if (line.kind == InstructionLineParts::Header)
                continue;
            if (line.kind == InstructionLineParts::Declaration) {
                // No open thread is needed here, since a declaration carries its own thread and
                // frame numbers.
                if (!line.plainDeclaration)
                    continue;
                MgDecl d;
                d.name = line.name;
                d.key = nodeId + QLatin1Char('_') + d.name;
                d.nodeId = nodeId;
                d.kind = line.declKind;
                d.thread = line.thread;
                d.frame = line.frame;
                program.decls.append(d);
                continue;
            }
            if (line.kind != InstructionLineParts::Instruction)
                continue;
            if (!inThread) {
                program.errors.append(QStringLiteral("指令行不在任何线程内：") + lines[i].trimmed());
                continue;
            }
            const QString head = line.head();
            // A line whose thread head differs from the open thread is skipped without an error,
            // so the instructions of a thread all share its id.
            if (nodeId + head != cur.id)
                continue;

            MgInstr instr;
            instr.threadId = cur.id;
            instr.nodeId = nodeId;
            instr.frame = line.frame;
            instr.body = line.body.trimmed();
            instr.tail = line.tail;
            instr.combinational = cur.combinational;
            // Fixes the positions that later steps count on: field 0 is the category, field 1 the
            // subcategory, and operands start at field 2. Reading them with value() gives an empty
            // string when the body is short.
            instr.fields = instr.body.split(QLatin1Char('_'));
            const QStringList& parts = instr.fields;
            instr.category = parts.value(0);
            instr.family = familyOfWord(instr.category);
            instr.subCategory = parts.value(1);
            readTail(instr, head, nodeId, lines, i);
            // Comes after readTail because the fields replace a target taken from the tail. In
            // node N1 with the letter L, the fields 2 and 5 give N1L2_5.
            if (instr.family == &frameLoopFamily() && instr.subCategory == QStringLiteral("跳转") && parts.size() > 3)
                instr.jumpTarget = nodeId + line.letter + parts[2] + QLatin1Char('_') + parts[3];

            const QString key = cur.id + QLatin1Char('_') + QString::number(instr.frame);
            const QString p2 = parts.value(2);
            const QString p3 = parts.value(3);
            // The text has the form from|label|to, so a trigger puts its own key first and a wait
            // puts it last.
            if (instr.subCategory == QStringLiteral("对象") && nodeIdOfTitle.contains(p2)) {
                if (instr.family == &triggerFamily())
                    pendingObjects.append(QStringLiteral("%1|触发|%2_%3").arg(key, nodeIdOfTitle.value(p2), p3));
                else if (instr.family == &waitFamily())
                    pendingObjects.append(QStringLiteral("%1_%2|信号|%3").arg(nodeIdOfTitle.value(p2), p3, key));
            } else if (instr.subCategory == QStringLiteral("标志")) {
                // Flag and state become one word to match on: B5 and 通 at frame 5 of N1L2 give
                // B5通|N1L2_5.
                if (instr.family == &triggerFamily())
                    pendingTrigFlags.append(QStringLiteral("%1%2|%3").arg(p2, p3, key));
                else if (instr.family == &waitFamily())
                    pendingWaitFlags.append(QStringLiteral("%1%2|%3").arg(p2, p3, key));
            }
            cur.instrs.append(instr);
        }
        keepThread();
    }

    for (const QString& text : std::as_const(pendingObjects)) {
        const QStringList pieces = text.split(QLatin1Char('|'));
        // A name that itself holds "|" splits into more pieces and makes no link.
        if (pieces.size() == 3)
            program.links.append(MgLink{pieces[0], pieces[2], pieces[1], false});
    }
    for (const QString& trigger : std::as_const(pendingTrigFlags)) {
        const QString flag = trigger.section(QLatin1Char('|'), 0, 0);
        // Pairs each trigger with each wait on the same flag and state, across nodes: two triggers
        // and three waits on B5通 make six links, while B5断 does not pair with B5通.
        for (const QString& wait : std::as_const(pendingWaitFlags))
            if (wait.section(QLatin1Char('|'), 0, 0) == flag)
                program.links.append(
                    MgLink{trigger.section(QLatin1Char('|'), 1, 1), wait.section(QLatin1Char('|'), 1, 1), flag, true});
    }

    buildRelations(program);
    buildSegments(program);
    return program;
}
