/*
 * Checks a state machine contract against the evidence passed with it and returns the verdict as
 * JSON. validateStateMachine first builds an EvidenceIndex, then runs the check functions over the
 * contract's arrays, and they all add messages to one shared Findings. Every message opens with
 * its rule number, which codeMessages later parses, so the wording of a message also determines
 * its code and location. Errors make the contract invalid, while warnings alone make it partial.
 */
#include "contracts/machine_contract_generator.h"
#include "contracts/signal_names.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// These three readers turn a missing key or a value of the wrong type into an empty one, so
// malformed input reaches the checks as empty ids and empty arrays.
QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
QJsonArray array(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toArray(); }
QJsonObject object(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toObject(); }

// Distinct ids in first-seen order.
void appendOnce(QStringList& list, const QString& id)
{
    if (!list.contains(id))
        list.append(id);
}

// What the evidence says about threads, segments and flags.
struct EvidenceIndex {
    // Doubles as the list of known segments: checkStateSegments tests membership here, and the
    // link pass in the constructor finds a segment's thread through it.
    QMap<QString, QString> segmentThread;
    // Has an entry for each segment, empty where the segment waits on nothing.
    QMap<QString, QString> segmentDwell;
    QSet<QString> knownThreads;
    // Signals named by a thread's segments; checkEffectSignals takes its permitted signals from
    // here.
    QMap<QString, QSet<QString>> threadSignals;
    QSet<QString> protectiveSet;
    // Flags that a known segment sets or waits on. A flag with nothing but a clr list is not among
    // them.
    QSet<QString> knownFlags;
    // Keys of the form "setter|flag|waiter", which checkTransitions rebuilds from a transition's
    // evidence.
    QSet<QString> linkKeys;

    // Segments have to be read before links, because a link names segments and its threads are
    // looked up in segmentThread.
    explicit EvidenceIndex(const QJsonObject& evidence)
    {
        for (const QJsonValue& sv : array(evidence, "segments")) {
            const QJsonObject seg = sv.toObject();
            const QString id = text(seg, "seg");
            const QString th = text(seg, "th");
            const QString on = text(seg, "on");
            segmentThread.insert(id, th);
            segmentDwell.insert(id, on);
            knownThreads.insert(th);
            // Signal names are gathered from "on", "do" and "out"; one that occurs only in "br" or
            // "when" is not collected.
            QStringList texts;
            if (!on.isEmpty())
                texts.append(QStringLiteral("等待_") + on);
            for (const char* key : {"do", "out"})
                for (const QJsonValue& t : array(seg, key))
                    texts.append(t.toString());
            QSet<QString>& names = threadSignals[th];
            for (const QString& t : std::as_const(texts))
                for (const QString& name : SignalNames::delimitedIn(t))
                    names.insert(name);
        }

        QMap<QString, QStringList> setters;
        QMap<QString, QStringList> waiters;
        const QJsonObject links = object(evidence, "links");
        for (auto it = links.constBegin(); it != links.constEnd(); ++it) {
            const QJsonObject link = it.value().toObject();
            for (const auto& [key, into] : {std::pair{"set", &setters}, std::pair{"wait", &waiters}}) {
                for (const QJsonValue& seg : array(link, key)) {
                    // A link to a segment that the evidence does not list finds no thread and is
                    // passed over, so a flag whose set and wait links all dangle stays unknown.
                    const QString th = segmentThread.value(seg.toString());
                    if (!th.isEmpty())
                        appendOnce((*into)[it.key()], th);
                }
            }
        }
        for (auto it = setters.cbegin(); it != setters.cend(); ++it)
            knownFlags.insert(it.key());
        for (auto it = waiters.cbegin(); it != waiters.cend(); ++it)
            knownFlags.insert(it.key());
        // Pairs each setting thread with each waiting thread. If N4L1 sets M10 and both N4L1 and
        // N4L2 wait on it, the one key is N4L1|M10|N4L2, since a thread waiting on its own flag
        // links no two threads.
        for (auto it = setters.cbegin(); it != setters.cend(); ++it)
            for (const QString& s : *it)
                for (const QString& w : waiters.value(it.key()))
                    if (s != w)
                        linkKeys.insert(QStringLiteral("%1|%2|%3").arg(s, it.key(), w));
        for (const QJsonValue& t : array(evidence, "protective_threads"))
            protectiveSet.insert(t.toString());
    }
};

// Messages stay in the order the checks add them, and that order carries through to the result.
class Findings {
public:
    void error(const QString& message) { errors.append(message); }
    void warning(const QString& message) { warnings.append(message); }
    QStringList errors;
    QStringList warnings;
};

// Shared by R8 and R9, so edge conditions and behaviour effects accept the same spelling of a
// signal.
bool isPlcAddress(const QString& id) { return SignalNames::isRegisterName(id); }

// R3 is an error: flags in conditions and in evidence must be known. R1 is a warning: trigger
// thread, flag and waiting thread should together form a link that the evidence shows.
void checkTransitions(const QJsonArray& transitions, const EvidenceIndex& ev, Findings& out)
{
    for (const QJsonValue& tv : transitions) {
        const QJsonObject t = tv.toObject();
        const QString id = text(t, "id");
        for (const QJsonValue& c : array(t, "condition")) {
            const QJsonObject entry = c.toObject();
            // A wait kept as text that names no signal (被调用, 等对象) has
            // no flag to look up; it still makes the move conditional.
            if (!entry.contains(QLatin1String("flag")) && !text(entry, "text").isEmpty())
                continue;
            // An entry with neither a flag nor a text gets this far too, and its empty flag is
            // looked up like any other.
            const QString flag = text(entry, "flag");
            if (!ev.knownFlags.contains(flag))
                out.error(QStringLiteral("R3 条件标志不存在：%1（迁移 %2）").arg(flag, id));
        }
        for (const QJsonValue& e : array(t, "evidence")) {
            const QString flag = text(e.toObject(), "flag");
            if (!ev.knownFlags.contains(flag))
                out.error(QStringLiteral("R3 证据标志不存在：%1（迁移 %2）").arg(flag, id));
        }
    }
    for (const QJsonValue& tv : transitions) {
        const QJsonObject t = tv.toObject();
        for (const QJsonValue& ev2 : array(t, "evidence")) {
            const QJsonObject e = ev2.toObject();
            // The order of the three parts must match the keys in linkKeys. Evidence whose trigger
            // and waiter are the same thread finds no key, as such pairs are not stored.
            const QString key = QStringLiteral("%1|%2|%3").arg(text(e, "trigger_thread"), text(e, "flag"), text(e, "wait_thread"));
            if (!ev.linkKeys.contains(key))
                out.warning(QStringLiteral("R1 迁移无候选对应：%1（迁移 %2）").arg(key, text(t, "id")));
        }
    }
}

// Looks for at least one segment that waits on something. A state that lists no segments, or only
// unknown ones, gets the warning as well.
void checkStateSegments(const QJsonArray& states, const EvidenceIndex& ev, Findings& out)
{
    for (const QJsonValue& sv : states) {
        const QJsonObject state = sv.toObject();
        bool dwells = false;
        for (const QJsonValue& s : array(state, "evidence_segments")) {
            const QString seg = s.toString();
            if (!ev.segmentThread.contains(seg)) {
                out.error(QStringLiteral("R2 状态引用的段不存在：%1").arg(seg));
                continue;
            }
            // The first segment with a wait settles the question and ends the scan.
            if (!ev.segmentDwell.value(seg).isEmpty()) {
                dwells = true;
                break;
            }
        }
        if (!dwells)
            out.warning(QStringLiteral("R2 疑似动作组被当状态：%1（没有任何带驻留条件 on 的段）").arg(text(state, "name")));
    }
}

// Each state must have exactly one action flow. A flow with an unknown owner is reported and
// counts towards no state.
void checkFlowOwners(const QJsonArray& states, const QJsonArray& flows, Findings& out)
{
    QStringList stateIds;   // document order, each once
    for (const QJsonValue& sv : states)
        appendOnce(stateIds, text(sv.toObject(), "id"));
    QMap<QString, int> flowsOf;
    for (const QJsonValue& fv : flows) {
        const QString owner = text(fv.toObject(), "state_id");
        if (!stateIds.contains(owner))
            out.error(QStringLiteral("R5 动作图引用了不存在的状态：%1").arg(owner));
        else
            ++flowsOf[owner];
    }
    for (const QString& id : std::as_const(stateIds)) {
        // value() gives 0 for a state that no flow names, which is how a missing flow shows up.
        const int n = flowsOf.value(id);
        if (n == 0)
            out.error(QStringLiteral("R5 状态缺少动作图：%1").arg(id));
        else if (n > 1)
            out.error(QStringLiteral("R5 状态有多个动作图：%1").arg(id));
    }
}

// Checks each flow on its own: one start node, at least one end node, no edge into a start or out
// of an end, and no edge to a node outside the flow. Node ids are compared within a flow, so two
// flows may use the same ones.
void checkFlowShapes(const QJsonArray& flows, Findings& out)
{
    for (const QJsonValue& fv : flows) {
        const QJsonObject flow = fv.toObject();
        const QString id = text(flow, "id");
        QSet<QString> nodeIds;
        QStringList starts;
        QStringList ends;
        for (const QJsonValue& nv : array(flow, "nodes")) {
            const QJsonObject node = nv.toObject();
            const QString nodeId = text(node, "id");
            nodeIds.insert(nodeId);
            if (text(node, "node_type") == QLatin1String("FlowStartNode"))
                starts.append(nodeId);
            else if (text(node, "node_type") == QLatin1String("FlowEndNode"))
                ends.append(nodeId);
        }
        // With two start nodes this error appears once, and both are still tested for incoming
        // edges below.
        if (starts.size() != 1)
            out.error(QStringLiteral("R6 动作图 %1 开始节点数=%2（应恰好1）").arg(id).arg(starts.size()));
        if (ends.isEmpty())
            out.error(QStringLiteral("R6 动作图 %1 缺少结束节点").arg(id));
        QSet<QString> targets;
        QSet<QString> sources;
        // The nodes must be complete before this loop, as each edge is tested against nodeIds. An
        // edge with both ends unknown gives one error, not two.
        for (const QJsonValue& ev : array(flow, "edges")) {
            const QJsonObject edge = ev.toObject();
            const QString from = text(edge, "from_node_id");
            const QString to = text(edge, "to_node_id");
            sources.insert(from);
            targets.insert(to);
            if (!nodeIds.contains(from) || !nodeIds.contains(to))
                out.error(QStringLiteral("R6 动作图 %1 边引用了不存在节点：%2→%3").arg(id, from, to));
        }
        for (const QString& s : std::as_const(starts))
            if (targets.contains(s))
                out.error(QStringLiteral("R6 动作图 %1 开始节点有入边：%2").arg(id, s));
        for (const QString& e : std::as_const(ends))
            if (sources.contains(e))
                out.error(QStringLiteral("R6 动作图 %1 结束节点有出边：%2").arg(id, e));
    }
}

// R7 ties device action nodes to behaviours, R8 checks the signals in edge conditions, and R9
// checks behaviour types and the signals in their effects.
void checkReferences(const QJsonArray& flows, const QJsonArray& behaviours, Findings& out)
{
    QSet<QString> behaviourIds;
    for (const QJsonValue& bv : behaviours)
        behaviourIds.insert(text(bv.toObject(), "id"));
    for (const QJsonValue& fv : flows)
        for (const QJsonValue& nv : array(fv.toObject(), "nodes")) {
            const QJsonObject node = nv.toObject();
            // Other node types may go without a behaviour, and one they do name is not looked up
            // here.
            if (text(node, "node_type") != QLatin1String("DeviceActionNode"))
                continue;
            const QString ref = text(node, "behavior_id");
            if (ref.isEmpty())
                out.error(QStringLiteral("R7 设备动作节点缺行为引用：%1").arg(text(node, "id")));
            else if (!behaviourIds.contains(ref))
                out.error(QStringLiteral("R7 节点引用了不存在行为：%1").arg(ref));
        }
    for (const QJsonValue& fv : flows)
        for (const QJsonValue& ev : array(fv.toObject(), "edges"))
            for (const QJsonValue& gv : array(object(ev.toObject(), "condition"), "predicate_groups"))
                for (const QJsonValue& pv : array(gv.toObject(), "predicates")) {
                    // An empty signal id passes, here and in the effects below; a non-empty one
                    // has to be a register name.
                    const QString signal = text(pv.toObject(), "signal_id");
                    if (!signal.isEmpty() && !isPlcAddress(signal))
                        out.error(QStringLiteral("R8 边条件信号非 PLC 地址格式：%1").arg(signal));
                }
    // Matched exactly, case included. A new behaviour type has to be added here or R9 rejects it.
    static const QStringList kTypes{QStringLiteral("write_signals"), QStringLiteral("wait_until"),
                                    QStringLiteral("delay"), QStringLiteral("sample_signals")};
    for (const QJsonValue& bv : behaviours) {
        const QJsonObject b = bv.toObject();
        const QString type = text(b, "behavior_type");
        if (!kTypes.contains(type))
            out.error(QStringLiteral("R9 非法行为类型：%1").arg(type));
        for (const QJsonValue& e : array(b, "effects")) {
            const QString signal = text(e.toObject(), "signal_id");
            if (!signal.isEmpty() && !isPlcAddress(signal))
                out.error(QStringLiteral("R9 行为信号非 PLC 地址格式：%1").arg(signal));
        }
    }
}

// The first state to list a thread becomes its owner, and later claims are compared with that one.
// If states a, b and c all list N4L1, the errors pair a with b and a with c, but not b with c. A
// state listing a thread twice is no conflict.
void checkThreadOwners(const QJsonArray& states, Findings& out)
{
    QMap<QString, QString> owner;
    for (const QJsonValue& sv : states) {
        const QJsonObject state = sv.toObject();
        const QString id = text(state, "id");
        for (const QJsonValue& t : array(state, "evidence_threads")) {
            const QString thread = t.toString();
            if (!owner.contains(thread))
                owner.insert(thread, id);
            else if (owner.value(thread) != id)
                out.error(QStringLiteral("R10 线程 %1 被归入多个状态：%2 与 %3").arg(thread, owner.value(thread), id));
        }
    }
}

// A behaviour may affect only signals that its states' evidence threads mention. The lookup runs
// from the behaviour to the nodes that name it, to the state owning their flow, to that state's
// evidence_threads and on to threadSignals.
void checkEffectSignals(const QJsonArray& states, const QJsonArray& flows, const QJsonArray& behaviours,
                        const EvidenceIndex& ev, Findings& out)
{
    QMap<QString, QStringList> statesOfBehaviour;
    for (const QJsonValue& fv : flows) {
        const QJsonObject flow = fv.toObject();
        for (const QJsonValue& nv : array(flow, "nodes")) {
            const QString ref = text(nv.toObject(), "behavior_id");
            if (!ref.isEmpty())
                appendOnce(statesOfBehaviour[ref], text(flow, "state_id"));
        }
    }
    // Where two states share an id, the first one counts. An unknown id gives an empty object,
    // which adds no threads and so permits no signals.
    const auto firstState = [&states](const QString& id) {
        for (const QJsonValue& sv : states)
            if (text(sv.toObject(), "id") == id)
                return sv.toObject();
        return QJsonObject{};
    };
    for (const QJsonValue& bv : behaviours) {
        const QJsonObject b = bv.toObject();
        const QString id = text(b, "id");
        // A behaviour that no node names belongs to no state, so there is nothing to compare it
        // with.
        if (!statesOfBehaviour.contains(id))
            continue;
        // A behaviour used by several states may touch the signals of any of them: if one state's
        // threads mention M1 and another's M2, both are permitted. If the set stays empty, each
        // non-empty effect signal is an error.
        QSet<QString> allowed;
        for (const QString& stateId : statesOfBehaviour.value(id))
            for (const QJsonValue& t : array(firstState(stateId), "evidence_threads"))
                allowed.unite(ev.threadSignals.value(t.toString()));
        for (const QJsonValue& e : array(b, "effects")) {
            const QString signal = text(e.toObject(), "signal_id");
            if (!signal.isEmpty() && !allowed.contains(signal))
                out.error(QStringLiteral("R11 行为信号不属于该状态证据线程指令：%1（行为 %2）").arg(signal, id));
        }
    }
}

// A state may hold several protective threads, but not a protective and an ordinary one together.
void checkProtectiveMix(const QJsonArray& states, const EvidenceIndex& ev, Findings& out)
{
    for (const QJsonValue& sv : states) {
        const QJsonObject state = sv.toObject();
        QStringList protective;
        bool ordinary = false;
        for (const QJsonValue& t : array(state, "evidence_threads")) {
            const QString thread = t.toString();
            // A thread without segments in the evidence cannot be classed, so it counts neither as
            // protective nor as ordinary.
            if (!ev.knownThreads.contains(thread))
                continue;
            if (ev.protectiveSet.contains(thread))
                protective.append(thread);
            else
                ordinary = true;
        }
        if (!protective.isEmpty() && ordinary)
            out.error(QStringLiteral("R12 急停保护线程被并入普通状态：%1（状态 %2），必须独立成状态")
                          .arg(protective.join(QLatin1Char(',')), text(state, "id")));
    }
}

// "R3 条件标志不存在：M10（迁移 t3）" becomes code r3 at t3, with the message kept unchanged. Without a
// leading rule number the code is r_unknown, and without a recognised id the place is "contract".
QJsonArray codeMessages(const QStringList& messages)
{
    static const QRegularExpression rRe(QStringLiteral("^R(\\d+)"));
    static const QRegularExpression wRe(
        QStringLiteral("(state_[a-z_]+|t\\d+|tin_em_\\d+|tout_em_\\d+|behavior_[a-z0-9_]+|N\\d+L\\d+)"));
    QJsonArray coded;
    for (const QString& message : messages) {
        const QRegularExpressionMatch r = rRe.match(message);
        // The leftmost id wins, so the order of names in a message decides where it points: the
        // R10 text puts the thread before the states and is located at the thread.
        const QRegularExpressionMatch w = wRe.match(message);
        coded.append(QJsonObject{
            {QStringLiteral("code"), r.hasMatch() ? QStringLiteral("r%1").arg(r.captured(1)).toLower() : QStringLiteral("r_unknown")},
            {QStringLiteral("where"), w.hasMatch() ? w.captured(1) : QStringLiteral("contract")},
            {QStringLiteral("message"), message}});
    }
    return coded;
}

}  // namespace

// Absent arrays count as empty, so a flow without content produces no findings and comes out as
// complete with zero counts.
QJsonObject machine_contract_generator::validateStateMachine(const QJsonObject& flow, const QJsonObject& evidence)
{
    // Built once, then passed as const to the checks that need it.
    const EvidenceIndex ev(evidence);
    const QJsonArray states = array(flow, "states");
    const QJsonArray transitions = array(flow, "transitions");
    const QJsonArray flows = array(flow, "action_flows");
    const QJsonArray behaviours = array(flow, "behaviors");

    Findings out;
    // No check relies on the outcome of another; their order only sets the order of the messages.
    checkTransitions(transitions, ev, out);
    checkStateSegments(states, ev, out);
    checkFlowOwners(states, flows, out);
    checkFlowShapes(flows, out);
    checkReferences(flows, behaviours, out);
    checkThreadOwners(states, out);
    checkEffectSignals(states, flows, behaviours, ev, out);
    checkProtectiveMix(states, ev, out);

    const bool hasErrors = !out.errors.isEmpty();
    // Errors outrank warnings, so a contract with both is invalid, not partial.
    const QString status = hasErrors                ? QStringLiteral("invalid")
                           : !out.warnings.isEmpty() ? QStringLiteral("partial")
                                                     : QStringLiteral("complete");
    // A partial contract still counts as executable. With no errors and two warnings, the status
    // is partial, executable is true and the result below reads 通过.
    const QJsonObject verdict{{QStringLiteral("status"), status},
                              {QStringLiteral("executable"), !hasErrors},
                              {QStringLiteral("errors"), codeMessages(out.errors)},
                              {QStringLiteral("warnings"), codeMessages(out.warnings)}};
    // The findings appear twice: as plain strings at this level, and with code and place inside
    // "validation".
    return QJsonObject{{QStringLiteral("result"), hasErrors ? QStringLiteral("有错误") : QStringLiteral("通过")},
                       {QStringLiteral("state_count"), int(states.size())},
                       {QStringLiteral("transition_count"), int(transitions.size())},
                       {QStringLiteral("action_flow_count"), int(flows.size())},
                       {QStringLiteral("behavior_count"), int(behaviours.size())},
                       {QStringLiteral("error_count"), int(out.errors.size())},
                       {QStringLiteral("warning_count"), int(out.warnings.size())},
                       {QStringLiteral("errors"), QJsonArray::fromStringList(out.errors)},
                       {QStringLiteral("warnings"), QJsonArray::fromStringList(out.warnings)},
                       {QStringLiteral("validation"), verdict}};
}
