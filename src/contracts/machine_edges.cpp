/*
 * Derives the transitions between states from four sources and prints them. buildEdges maps
 * segments to state names, then collects jumps, calls, branch conditions and signal hand-overs, in
 * that order, in one EdgeCollector, whose merged result has a single edge for each pair. The order
 * matters: a condition is added only where no earlier edge links the pair, while signal edges come
 * last and so suppress nothing. Segments in no state map to an empty name, which drops their
 * edges. dumpEdges turns the result into a readable list.
 */
#include "contracts/machine_graph_builder.h"

#include "language/family_trigger.h"

#include <QJsonObject>

namespace {

using Edge = machine_graph_builder::MgEdge;

// Joins thread and frame into the key by which links name an instruction: thread a, frame 7 gives
// a_7. The lookups in triggerLinks work only while both sides use this form.
QString instrKey(const QString& threadId, int frame) { return threadId + QLatin1Char('_') + QString::number(frame); }

void appendOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text))
        list.append(text);
}

// Edges before merging, one per (from, to, kind, detail).
class EdgeCollector {
public:
    void addEdge(const QString& from, const QString& to, const QString& kind, const QString& detail, const QString& via,
             const QString& evidence)
    {
        // Callers may pass state names unchecked: an empty one, from a segment in no state, ends
        // here, as does an edge from a state to itself.
        if (from.isEmpty() || to.isEmpty() || from == to)
            return;
        const QString key = QStringList{from, to, kind, detail}.join(QLatin1Char('|'));
        if (!m_index.contains(key)) {
            m_index.insert(key, int(m_edges.size()));
            m_edges.append(Edge{from, to, kind, {}, detail, {}});
        }
        // A repeated key adds only its signal and evidence to the stored edge. Edges are only
        // appended, so the indexed position stays valid.
        Edge& e = m_edges[m_index.value(key)];
        if (!via.isEmpty())
            appendOnce(e.viaSignals, via);
        if (!evidence.isEmpty())
            appendOnce(e.evidence, evidence);
    }
    bool linksPair(const QString& from, const QString& to) const
    {
        return std::any_of(m_edges.cbegin(), m_edges.cend(), [&](const Edge& e) { return e.from == from && e.to == to; });
    }
    // Folds the edges of each pair into the first one found: a 跳转 and a 调用 from A to B become one
    // edge of kind "跳转 / 调用" with the evidence of both.
    QList<Edge> merged() const
    {
        QList<Edge> result;
        QMap<QString, int> pairAt;
        for (const Edge& e : m_edges) {
            const QString pair = e.from + QLatin1Char('>') + e.to;
            if (!pairAt.contains(pair)) {
                pairAt.insert(pair, int(result.size()));
                result.append(e);
                continue;
            }
            Edge& stored = result[pairAt.value(pair)];
            if (!e.kind.isEmpty() && !stored.kind.contains(e.kind))
                stored.kind = stored.kind.isEmpty() ? e.kind : stored.kind + QStringLiteral(" / ") + e.kind;
            if (!e.detail.isEmpty() && !stored.detail.contains(e.detail))
                stored.detail = stored.detail.isEmpty() ? e.detail : stored.detail + QStringLiteral("、") + e.detail;
            for (const QString& v : e.viaSignals)
                appendOnce(stored.viaSignals, v);
            for (const QString& v : e.evidence)
                appendOnce(stored.evidence, v);
        }
        return result;
    }

private:
    QList<Edge> m_edges;
    QMap<QString, int> m_index;
};

// State names by signal, each list in the order first met, so the edges
// come out the same on every run.
using StatesBySignal = QMap<QString, QStringList>;

}  // namespace

QList<machine_graph_builder::MgEdge> machine_graph_builder::buildEdges(const MgProgram& program, const QJsonArray& states)
{
    if (states.isEmpty())
        return {};
    // A segment listed by two states belongs to the later one, since insert replaces.
    QMap<QString, QString> stateOfSeg;
    for (const QJsonValue& sv : states) {
        const QJsonObject s = sv.toObject();
        const QString name = s.value(QStringLiteral("name")).toString();
        for (const QJsonValue& id : s.value(QStringLiteral("segments")).toArray())
            stateOfSeg.insert(id.toString(), name);
    }

    EdgeCollector edges;
    for (const MgSeg& seg : program.segs)
        for (const MgSegOut& out : seg.outs)
            if (!out.targetSeg.isEmpty() && out.condSignal.isEmpty())
                edges.addEdge(stateOfSeg.value(seg.id), stateOfSeg.value(out.targetSeg), QStringLiteral("跳转"), QString(),
                          QString(), instrKey(seg.threadId, out.frame));

    // The states found in each node, in program order. A call reaches all of them; a conditional
    // branch takes the first that differs from its source.
    QMap<QString, QStringList> nodeStates;
    for (const MgSeg& seg : program.segs) {
        const QString state = stateOfSeg.value(seg.id);
        if (!state.isEmpty())
            appendOnce(nodeStates[seg.nodeId], state);
    }
    QMap<QString, QString> triggerLinks;
    for (const MgLink& link : program.links)
        if (link.label == QStringLiteral("触发") && !link.viaFlag)
            triggerLinks.insert(link.from, link.to);

    for (const MgSeg& seg : program.segs) {
        const QString source = stateOfSeg.value(seg.id);
        for (const MgInstr& instr : seg.instrs) {
            const QStringList& parts = instr.fields;
            if (instr.family != &triggerFamily() || parts.value(1) != QStringLiteral("对象"))
                continue;
            const QString key = instrKey(seg.threadId, instr.frame);
            if (!triggerLinks.contains(key))
                continue;
            const QString target = triggerLinks.value(key);
            // The text before the first underscore is the node and all the rest the action, so
            // N4_grip_2 gives N4 and grip_2.
            const QString node = target.section(QLatin1Char('_'), 0, 0);
            const QString action = target.section(QLatin1Char('_'), 1);
            for (const QString& state : nodeStates.value(node))
                edges.addEdge(source, state, QStringLiteral("调用"), action, QString(), key);
        }
    }

    for (const MgSeg& seg : program.segs) {
        const QString source = stateOfSeg.value(seg.id);
        if (source.isEmpty())
            continue;
        for (const MgSegOut& out : seg.outs) {
            if (out.condSignal.isEmpty() || (out.label != QStringLiteral("通") && out.label != QStringLiteral("断")))
                continue;
            QString destination;
            // A branch that ends on a linked trigger counts as going to the called node, not to
            // the trigger's own segment. If that node has no state other than the source, no edge
            // results.
            if (triggerLinks.contains(out.target)) {
                for (const QString& state : nodeStates.value(triggerLinks.value(out.target).section(QLatin1Char('_'), 0, 0)))
                    if (!state.isEmpty() && state != source) {
                        destination = state;
                        break;
                    }
            } else if (!out.targetSeg.isEmpty()) {
                destination = stateOfSeg.value(out.targetSeg);
            }
            // Conditions only fill gaps: a pair already joined by a jump, a call or an earlier
            // condition gets no further edge here, so the jump and call loops must run first.
            if (destination.isEmpty() || destination == source || edges.linksPair(source, destination))
                continue;
            edges.addEdge(source, destination, QStringLiteral("条件"), out.label, out.condSignal, instrKey(seg.threadId, out.frame));
        }
    }

    // Signal accesses are looked up by thread and frame, so each frame of a segment is mapped to
    // the segment's state.
    QMap<QString, QString> stateOfInstr;
    for (const MgSeg& seg : program.segs)
        for (int frame : seg.frames)
            stateOfInstr.insert(instrKey(seg.threadId, frame), stateOfSeg.value(seg.id));

    StatesBySignal set1, set0, waitOn, waitOff;
    QMap<QString, QStringList> evidence;
    for (auto it = program.signalsByName.cbegin(); it != program.signalsByName.cend(); ++it) {
        const auto take = [&](const MgAccess& a, StatesBySignal& table) {
            const QString key = instrKey(a.threadId, a.frame);
            // An access outside the states can start or end no edge, and it must not use up room
            // in the evidence list.
            if (stateOfInstr.value(key).isEmpty())
                return;
            appendOnce(table[it.key()], stateOfInstr.value(key));
            QStringList& keys = evidence[it.key()];
            // The size is tested before the append, so a signal keeps at most six keys. Its
            // writers and readers share the list, writers first.
            if (keys.size() <= 5)
                appendOnce(keys, key);
        };
        for (const MgAccess& a : it->writers) {
            if (a.op == QStringLiteral("置1"))
                take(a, set1);
            else if (a.op == QStringLiteral("置0"))
                take(a, set0);
        }
        for (const MgAccess& a : it->readers) {
            if (a.op == QStringLiteral("等待通"))
                take(a, waitOn);
            else if (a.op == QStringLiteral("等待断"))
                take(a, waitOff);
        }
    }
    // Joins every setting state with every waiting state of the same signal: two setters and three
    // waiters give up to six edges. The signal's keys enter as one joined evidence text, the same
    // for each of these edges.
    const auto addSignalEdges = [&](const StatesBySignal& setting, const StatesBySignal& waiting) {
        for (auto it = setting.cbegin(); it != setting.cend(); ++it)
            for (const QString& a : *it)
                for (const QString& b : waiting.value(it.key()))
                    if (!a.isEmpty() && !b.isEmpty())
                        edges.addEdge(a, b, QStringLiteral("信号"), QString(), it.key(), evidence.value(it.key()).join(QLatin1Char(',')));
    };
    // Setting to 1 answers a wait for on, setting to 0 a wait for off; other pairings make no
    // edge.
    addSignalEdges(set1, waitOn);
    addSignalEdges(set0, waitOff);
    return edges.merged();
}

// Numbers count from 1, and detail, signals and evidence appear only when filled, as in "1. A
// --跳转--> B  证据=a_7".
QString machine_graph_builder::dumpEdges(const QList<MgEdge>& edges, const QJsonArray& states)
{
    QString text = QStringLiteral("# 候选边 %1 条\n\n## 状态清单\n").arg(edges.size());
    for (int i = 0; i < states.size(); ++i) {
        const QJsonObject s = states[i].toObject();
        text += QStringLiteral("  %1. %2  %3 段\n")
                    .arg(QString::number(i + 1), s.value(QStringLiteral("name")).toString(),
                         QString::number(s.value(QStringLiteral("segments")).toArray().size()));
    }
    text += QStringLiteral("\n## 候选边\n");
    for (int n = 0; n < edges.size(); ++n) {
        const MgEdge& e = edges[n];
        text += QStringLiteral("%1. %2 --%3--> %4").arg(QString::number(n + 1), e.from, e.kind, e.to);
        if (!e.detail.isEmpty())
            text += QStringLiteral("  对象=") + e.detail;
        if (!e.viaSignals.isEmpty())
            text += QStringLiteral("  信号=") + e.viaSignals.join(QLatin1Char(','));
        if (!e.evidence.isEmpty())
            text += QStringLiteral("  证据=") + e.evidence.join(QLatin1Char(','));
        text += QLatin1Char('\n');
    }
    return text;
}
