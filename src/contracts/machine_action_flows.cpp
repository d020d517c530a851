/*
 * Splits the segment graph into Mermaid flowcharts that share no segment. entriesOf lists the
 * starting segments, actions before threads, and buildActionFlows walks breadth first from each in
 * that order, then writes what it reached as text. The set taken carries the segments of finished
 * flows forward, so the order of the entries decides which flow gets a segment that two could
 * reach. The segment pointers held during a call stay good only while the program's list is
 * unchanged.
 */
#include "contracts/machine_graph_builder.h"

#include <QSet>

namespace {

// A start of a flow; the name is empty when a thread, not an action, begins it.
struct Entry {
    QString name;
    QString segId;
};

QList<Entry> entriesOf(const MgProgram& program)
{
    QList<Entry> entries;
    QSet<QString> entrySet;
    // An action starts at the first segment of its node after its declaration.
    for (const MgDecl& d : program.decls) {
        if (d.kind != QStringLiteral("动作"))
            continue;
        QString best;
        int bestFrame = 0;
        for (const MgSeg& seg : program.segs) {
            if (seg.nodeId != d.nodeId)
                continue;
            // The smallest frame above the declaration wins, whatever the order of the segments:
            // for a declaration at frame 4 and segments holding frames 2-3, 9-10 and 6-8, the one
            // with 6 is taken. While best is empty, bestFrame is not compared.
            for (int f : seg.frames)
                if (f > d.frame && (best.isEmpty() || f < bestFrame)) {
                    best = seg.id;
                    bestFrame = f;
                }
        }
        if (!best.isEmpty()) {
            entries.append({d.name, best});
            entrySet.insert(best);
        }
    }
    // A thread that no action enters starts on its own.
    for (const MgThread& t : program.threads) {
        for (const MgSeg& seg : program.segs) {
            if (seg.threadId != t.id)
                continue;
            if (!seg.id.isEmpty() && !entrySet.contains(seg.id)) {
                entries.append({QString(), seg.id});
                entrySet.insert(seg.id);
            }
            // Only the thread's first segment in program order can become its start.
            break;
        }
    }
    return entries;
}

}  // namespace

QMap<QString, QString> machine_graph_builder::buildActionFlows(const MgProgram& program)
{
    QMap<QString, const MgSeg*> index;
    QMap<QString, QStringList> successors;
    for (const MgSeg& seg : program.segs) {
        index.insert(seg.id, &seg);
        QStringList& next = successors[seg.id];
        for (const MgSegOut& out : seg.outs)
            if (!out.targetSeg.isEmpty() && out.targetSeg != seg.id && !next.contains(out.targetSeg))
                next.append(out.targetSeg);
    }

    QMap<QString, QString> flows;
    QSet<QString> taken;
    QSet<QString> usedNames;
    const QList<Entry> entries = entriesOf(program);
    for (int p = 0; p < entries.size(); ++p) {
        const Entry& entry = entries[p];
        // Two declarations can lead to the same segment, and an earlier flow may have walked over
        // this one; in both cases no second flow is drawn.
        if (taken.contains(entry.segId))
            continue;
        QString name = entry.name;
        if (name.isEmpty())
            name = index.contains(entry.segId) ? index.value(entry.segId)->threadId : QStringLiteral("动作%1").arg(p + 1);
        const QString base = name;
        // The name is the key in flows, where a repeat would replace the earlier text: a third
        // flow called A becomes A_3.
        for (int k = 2; usedNames.contains(name); ++k)
            name = QStringLiteral("%1_%2").arg(base, QString::number(k));
        usedNames.insert(name);

        QStringList queue{entry.segId};
        QSet<QString> visited;
        while (!queue.isEmpty()) {
            const QString id = queue.takeFirst();
            if (visited.contains(id) || taken.contains(id) || !index.contains(id))
                continue;
            // A segment that waits for an action starts a flow of its own.
            if (id != entry.segId && index.value(id)->dwellKind == QStringLiteral("等待_动作"))
                continue;
            visited.insert(id);
            queue += successors.value(id);
        }
        if (visited.isEmpty())
            continue;
        taken.unite(visited);

        QMap<QString, QString> nodeOf;   // segment id -> n1, n2, ... in program order
        QList<const MgSeg*> drawn;
        for (const MgSeg& seg : program.segs)
            if (visited.contains(seg.id) && !nodeOf.contains(seg.id)) {
                nodeOf.insert(seg.id, QStringLiteral("n%1").arg(drawn.size() + 1));
                drawn.append(&seg);
            }

        QString text = QStringLiteral("flowchart TD\n");
        QStringList edgeKeys;
        QSet<QString> withEdges;
        for (const MgSeg* seg : std::as_const(drawn)) {
            const QString from = nodeOf.value(seg->id);
            for (const MgSegOut& out : seg->outs) {
                // Targets outside this flow have no node name, so their edges are dropped here;
                // this also keeps the index lookup below from giving null.
                const QString to = nodeOf.value(out.targetSeg);
                if (to.isEmpty() || to == from)
                    continue;
                // The label is part of the key, so a 通 and a 断 exit to the same segment stay two
                // arrows.
                const QString key = from + QLatin1Char('|') + out.label + QLatin1Char('|') + to;
                if (edgeKeys.contains(key))
                    continue;
                edgeKeys.append(key);
                withEdges.insert(from);
                const MgSeg* target = index.value(out.targetSeg);
                if (out.label == QStringLiteral("通") || out.label == QStringLiteral("断"))
                    text += QStringLiteral("  %1[%2] -->|%3| %4[%5]\n")
                                .arg(from, cleanSegLabel(*seg), out.label, to, cleanSegLabel(*target));
                else
                    text += QStringLiteral("  %1[%2] --> %3[%4]\n").arg(from, cleanSegLabel(*seg), to, cleanSegLabel(*target));
            }
        }
        // Nodes without a way out point at themselves, in program order.
        for (const MgSeg* seg : std::as_const(drawn)) {
            // A segment whose exits all leave the flow counts here too; without the self-loop it
            // could be missing from the drawing.
            const QString node = nodeOf.value(seg->id);
            if (!withEdges.contains(node))
                text += QStringLiteral("  %1[%2] --> %1[%2]\n").arg(node, cleanSegLabel(*seg));
        }
        flows.insert(name, text);
    }
    return flows;
}
