#include "contracts/machine_graph_builder.h"

#include "instruction_editor/instruction_line_frame.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& instrRe()
{
    static const QRegularExpression re(QStringLiteral("^([LC]\\d+)_(\\d+)\\[([^\\]]*)\\](.*)$"));
    return re;
}

QString withoutTrailingArrows(QString target)
{
    while (target.endsWith(QLatin1String("-->")))
        target.chop(3);
    return target;
}

// "F12" on a line headed L1_... names frame 12 of that thread: L1_12.
QString resolveFrameReference(const QString& target, const QString& head)
{
    if (target.size() >= 2 && target[0] == u'F' && target[1].isDigit())
        return head + QLatin1Char('_') + target.mid(1);
    return target;
}

// Reads what the tail of an instruction line says about where it goes.
void readTail(MgInstr& instr, const QString& head, const QString& nodeId, const QStringList& lines, int index)
{
    static const QRegularExpression tailBrRe(QStringLiteral("^-->\\|([^|]*)\\|(.+)$"));
    static const QRegularExpression tailToRe(QStringLiteral("^-->\\s*([^\\s|]+)"));

    QRegularExpressionMatch m = tailBrRe.match(instr.tail);
    if (m.hasMatch()) {
        const QString label = m.captured(1).trimmed();
        const QString target = resolveFrameReference(withoutTrailingArrows(m.captured(2).trimmed()), head);
        instr.branches.insert(label, nodeId + target);
        // The other way out falls through to the next instruction line.
        const QString other = label == QStringLiteral("通") ? QStringLiteral("断") : QStringLiteral("通");
        for (int j = index + 1; j < lines.size(); ++j) {
            const QString next = lines[j].trimmed();
            if (next.isEmpty())
                continue;
            const QRegularExpressionMatch n = instrRe().match(next);
            if (n.hasMatch())
                instr.branches.insert(other, nodeId + n.captured(1) + QLatin1Char('_') + n.captured(2));
            break;
        }
        return;
    }
    m = tailToRe.match(instr.tail);
    if (m.hasMatch())
        instr.jumpTarget = nodeId + resolveFrameReference(withoutTrailingArrows(m.captured(1).trimmed()), head);
}

}  // namespace

MgProgram machine_graph_builder::parseScene(const QList<MgSourceNode>& nodes) const
{
    static const QRegularExpression headRe(QStringLiteral("^([LC])(\\d+)_T\\d+\\("));
    static const QRegularExpression declRe(QStringLiteral("^([^\\[\\]]+)\\[(\\d+)_(\\d+)_(状态|动作)\\]"));

    MgProgram program;
    // Every node keeps the id of its own position; a title that two nodes
    // share is reported and names the later one in object references.
    QMap<QString, QString> nodeIdOfTitle;
    for (int i = 0; i < nodes.size(); ++i) {
        const QString id = QStringLiteral("N%1").arg(i + 1);
        if (nodeIdOfTitle.contains(nodes[i].title))
            program.errors.append(QStringLiteral("节点标题重复：%1（%2 与 %3），按标题的引用指向 %3")
                                      .arg(nodes[i].title, nodeIdOfTitle.value(nodes[i].title), id));
        nodeIdOfTitle.insert(nodes[i].title, id);
    }

    QStringList pendingObjects;
    QStringList pendingTrigFlags;
    QStringList pendingWaitFlags;
    QStringList threadIds;

    for (int n = 0; n < nodes.size(); ++n) {
        const MgSourceNode& node = nodes[n];
        const QString nodeId = QStringLiteral("N%1").arg(n + 1);
        MgThread cur;
        bool inThread = false;
        const auto keepThread = [&]() {
            if (!inThread || cur.id.isEmpty())
                return;
            if (threadIds.contains(cur.id))
                program.errors.append(QStringLiteral("线程号重复：%1（同一节点中有多个段使用该线程号）").arg(cur.id));
            threadIds.append(cur.id);
            program.threads.append(cur);
        };

        const QStringList lines = node.code.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString t = lines[i].trimmed();
            if (t.isEmpty())
                continue;
            if (t.contains(QStringLiteral("段头"))) {
                const QRegularExpressionMatch m = headRe.match(t);
                if (!m.hasMatch())
                    continue;
                keepThread();
                cur = MgThread{};
                cur.nodeId = nodeId;
                cur.combinational = m.captured(1) == QLatin1String("C");
                cur.id = nodeId + m.captured(1) + m.captured(2);
                cur.nodeTitle = node.title;
                inThread = true;
                continue;
            }
            if (t.contains(QStringLiteral("段尾"))) {
                keepThread();
                inThread = false;
                continue;
            }
            QRegularExpressionMatch m = declRe.match(t);
            if (m.hasMatch()) {
                MgDecl d;
                d.name = m.captured(1).trimmed();
                d.key = nodeId + QLatin1Char('_') + d.name;
                d.nodeId = nodeId;
                d.kind = m.captured(4);
                d.thread = parseIntOrZero(m.captured(2));
                d.frame = parseIntOrZero(m.captured(3));
                program.decls.append(d);
                continue;
            }
            m = instrRe().match(t);
            if (!m.hasMatch())
                continue;
            if (!inThread) {
                program.errors.append(QStringLiteral("指令行不在任何线程内：") + t);
                continue;
            }
            const QString head = m.captured(1);
            if (nodeId + head != cur.id)
                continue;

            MgInstr instr;
            instr.threadId = cur.id;
            instr.nodeId = nodeId;
            instr.frame = parseIntOrZero(m.captured(2));
            instr.body = m.captured(3).trimmed();
            instr.tail = m.captured(4).trimmed();
            instr.combinational = cur.combinational;
            const QStringList parts = instr.body.split(QLatin1Char('_'));
            instr.category = parts.value(0);
            instr.subCategory = parts.value(1);
            readTail(instr, head, nodeId, lines, i);
            if (instr.category == QStringLiteral("帧环") && instr.subCategory == QStringLiteral("跳转") && parts.size() > 3)
                instr.jumpTarget = nodeId + head.left(1) + parts[2] + QLatin1Char('_') + parts[3];

            const QString key = cur.id + QLatin1Char('_') + QString::number(instr.frame);
            const QString p2 = parts.value(2);
            const QString p3 = parts.value(3);
            if (instr.subCategory == QStringLiteral("对象") && nodeIdOfTitle.contains(p2)) {
                if (instr.category == QStringLiteral("触发"))
                    pendingObjects.append(QStringLiteral("%1|触发|%2_%3").arg(key, nodeIdOfTitle.value(p2), p3));
                else if (instr.category == QStringLiteral("等待"))
                    pendingObjects.append(QStringLiteral("%1_%2|信号|%3").arg(nodeIdOfTitle.value(p2), p3, key));
            } else if (instr.subCategory == QStringLiteral("标志")) {
                if (instr.category == QStringLiteral("触发"))
                    pendingTrigFlags.append(QStringLiteral("%1%2|%3").arg(p2, p3, key));
                else if (instr.category == QStringLiteral("等待"))
                    pendingWaitFlags.append(QStringLiteral("%1%2|%3").arg(p2, p3, key));
            }
            cur.instrs.append(instr);
        }
        keepThread();
    }

    for (const QString& text : std::as_const(pendingObjects)) {
        const QStringList pieces = text.split(QLatin1Char('|'));
        if (pieces.size() == 3)
            program.links.append(MgLink{pieces[0], pieces[2], pieces[1], false});
    }
    for (const QString& trigger : std::as_const(pendingTrigFlags)) {
        const QString flag = trigger.section(QLatin1Char('|'), 0, 0);
        for (const QString& wait : std::as_const(pendingWaitFlags))
            if (wait.section(QLatin1Char('|'), 0, 0) == flag)
                program.links.append(
                    MgLink{trigger.section(QLatin1Char('|'), 1, 1), wait.section(QLatin1Char('|'), 1, 1), flag, true});
    }

    buildRelations(program);
    buildSegments(program);
    return program;
}
