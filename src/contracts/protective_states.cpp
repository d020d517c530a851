/*
 * Gathers the protective threads of a machine into one emergency state of its flow document.
 * buildProtectiveStates takes those threads out of the ordinary states, adds them to an existing
 * or new emergency state, and supplies an action flow and transitions where these are lacking. The
 * guard texts made by guardTexts drive both: each becomes a step of the flow, and the first wait
 * among them that names a signal gives the trigger for entering and leaving. The input documents
 * are not changed; the result is a modified copy.
 */
#include "contracts/machine_contract_generator.h"
#include "contracts/signal_names.h"

#include <QMap>
#include <QStringList>

namespace {

const QString kEmergencyId = QStringLiteral("state_emergency");

QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
QJsonArray array(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toArray(); }

// These are the prefixes guardTexts puts before a pure dwell, so the two must agree. An action
// text that begins with one of them counts as a wait as well.
bool isWaitText(const QString& t)
{
    return t.startsWith(QStringLiteral("等待_输入_")) || t.startsWith(QStringLiteral("等待_标志_"));
}

// What each protective thread does, segment by segment: a pure dwell
// becomes one wait text, any other segment its action texts.
QStringList guardTexts(const QString& thread, const QJsonArray& segments)
{
    QStringList texts;
    for (const QJsonValue& sv : segments) {
        const QJsonObject seg = sv.toObject();
        if (text(seg, "th") != thread)
            continue;
        // A segment with both a dwell and actions yields only its actions. A pure dwell on DI1.0
        // becomes "等待_输入_DI1.0", one on B7 becomes "等待_标志_B7", and a segment with neither adds
        // nothing.
        const QString on = text(seg, "on");
        const QJsonArray actions = array(seg, "do");
        if (!on.isEmpty() && actions.isEmpty()) {
            texts.append((on.startsWith(QLatin1String("DI")) ? QStringLiteral("等待_输入_") : QStringLiteral("等待_标志_")) + on);
            continue;
        }
        for (const QJsonValue& a : actions)
            texts.append(a.toString());
    }
    return texts;
}

// The value a guard text leaves on its signal: a rendered write ("写 DO1.0=1")
// says it after the "=", the last write of a pulse ("写 B7=1, B7=0") being
// what stays; any other text switches on only with "_通".
int writtenValue(const QString& guard, const QString& signal)
{
    if (guard.startsWith(QStringLiteral("写 "))) {
        // For "写 B7=1, B7=0" and B7 the last match is at position 8, and the character after the
        // "=" at position 11 is "0", so the result is 0. If the signal is not followed by "=", the
        // test for "_通" decides.
        const int at = int(guard.lastIndexOf(signal + QLatin1Char('=')));
        if (at >= 0)
            return guard.mid(at + signal.size() + 1, 1) == QLatin1String("1") ? 1 : 0;
    }
    return guard.contains(QStringLiteral("_通")) ? 1 : 0;
}

QJsonObject conditionOn(const QString& flag, int value, const char* temporal)
{
    return QJsonObject{{QStringLiteral("flag"), flag},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("temporal"), QLatin1String(temporal)}};
}

// The condition is wrapped in an array with one element, and evidence is left empty because these
// transitions are derived rather than read from the program.
QJsonObject transition(const QString& id, const QString& from, const QString& to, const QJsonObject& condition)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("from"), from},
                       {QStringLiteral("to"), to},
                       {QStringLiteral("condition"), QJsonArray{condition}},
                       {QStringLiteral("evidence"), QJsonArray{}}};
}

}  // namespace

// Returns flow unchanged when evidence names no protective thread. Otherwise an action flow or a
// transition that already belongs to the emergency state is respected, and only what is lacking
// gets generated.
QJsonObject machine_contract_generator::buildProtectiveStates(const QJsonObject& flow, const QJsonObject& evidence)
{
    const QJsonArray segments = array(evidence, "segments");
    // The list keeps the order of the evidence, whereas the map sorts by thread name. The loops
    // below therefore go through the list, which fixes the order of the steps and which wait
    // becomes the trigger.
    QStringList protective;
    QMap<QString, QStringList> guards;
    for (const QJsonValue& v : array(evidence, "protective_threads")) {
        const QString thread = v.toString();
        if (thread.isEmpty() || protective.contains(thread))
            continue;
        protective.append(thread);
        guards.insert(thread, guardTexts(thread, segments));
    }
    if (protective.isEmpty())
        return flow;

    QJsonObject doc = flow;
    // Kept unfiltered because the return state and the incoming transitions are worked out from it
    // further down.
    const QJsonArray originalStates = array(flow, "states");

    // Ordinary states keep only their ordinary threads; a state left with
    // none is dropped.
    QJsonArray states;
    for (const QJsonValue& sv : originalStates) {
        QJsonObject state = sv.toObject();
        QJsonArray kept;
        // With P protective, a state with threads A and P keeps A, while a state with P alone
        // disappears.
        for (const QJsonValue& t : array(state, "evidence_threads"))
            if (!protective.contains(t.toString()))
                kept.append(t);
        state.insert(QStringLiteral("evidence_threads"), kept);
        if (!kept.isEmpty())
            states.append(state);
    }

    // An index into the filtered list. It stays valid until the state is written back at the end,
    // so states must not be changed in between.
    int emergencyAt = -1;
    for (int i = 0; i < states.size(); ++i)
        if (text(states[i].toObject(), "role") == QLatin1String("emergency")) {
            emergencyAt = i;
            break;
        }
    QJsonObject emergency = emergencyAt >= 0 ? states[emergencyAt].toObject()
                                             : QJsonObject{{QStringLiteral("id"), kEmergencyId},
                                                           {QStringLiteral("name"), QStringLiteral("紧急停止保护")},
                                                           {QStringLiteral("role"), QStringLiteral("emergency")},
                                                           {QStringLiteral("evidence_threads"), QJsonArray{}}};
    QJsonArray emergencyThreads = array(emergency, "evidence_threads");
    // Needed for an existing emergency state too, since the filter above has just removed the
    // protective threads from it. Its ordinary threads stay in front.
    for (const QString& thread : std::as_const(protective))
        if (!emergencyThreads.contains(thread))
            emergencyThreads.append(thread);
    emergency.insert(QStringLiteral("evidence_threads"), emergencyThreads);
    // An existing emergency state keeps its own id, so everything below has to compare with this
    // value and not with kEmergencyId.
    const QString emergencyId = text(emergency, "id");

    // The emergency state's action flow: one device action per guard text.
    QJsonArray behaviours;
    QJsonArray flows = array(doc, "action_flows");
    // If the emergency state already has a flow, no steps are generated; behaviours then stays
    // empty and the document's behaviors are left as they are.
    const bool hasFlow = std::any_of(flows.cbegin(), flows.cend(), [&](const QJsonValue& f) {
        return text(f.toObject(), "state_id") == emergencyId;
    });
    if (!hasFlow) {
        QJsonArray nodes{QJsonObject{{QStringLiteral("id"), QStringLiteral("node_em_start")},
                                     {QStringLiteral("node_type"), QStringLiteral("FlowStartNode")},
                                     {QStringLiteral("name"), QStringLiteral("开始")}}};
        QJsonArray edges;
        QString previous = QStringLiteral("node_em_start");
        int n = 1;
        // Captures previous by reference and reads it as the start of the edge, so it must be
        // called before previous moves on to the new node.
        const auto addEdge = [&edges, &previous](int number, const QString& to) {
            edges.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("edge_em_%1").arg(number)},
                                     {QStringLiteral("from_node_id"), previous},
                                     {QStringLiteral("to_node_id"), to}});
        };
        for (const QString& thread : std::as_const(protective)) {
            for (const QString& guard : guards.value(thread)) {
                const QString behaviourId = QStringLiteral("behavior_em_%1").arg(n);
                const QString nodeId = QStringLiteral("node_em_%1").arg(n);
                QJsonArray effects;
                const QStringList names = SignalNames::delimitedIn(guard);
                // An effect is recorded only when the text names exactly one signal; with none or
                // several there is no single signal to attach the value to.
                if (names.size() == 1)
                    effects.append(QJsonObject{
                        {QStringLiteral("effect_type"), QStringLiteral("signal_write")},
                        {QStringLiteral("signal_id"), names.first()},
                        {QStringLiteral("value"),
                         QJsonObject{{QStringLiteral("source_type"), QStringLiteral("literal")},
                                     {QStringLiteral("value"), writtenValue(guard, names.first())}}}});
                // The node added next refers to this behaviour by its id, and both take their
                // number from n, so n may advance only after both are written.
                behaviours.append(QJsonObject{
                    {QStringLiteral("id"), behaviourId},
                    {QStringLiteral("behavior_type"),
                     isWaitText(guard) ? QStringLiteral("wait_until") : QStringLiteral("write_signals")},
                    {QStringLiteral("parameters"), QJsonObject{}},
                    {QStringLiteral("effects"), effects},
                    {QStringLiteral("completion"), QStringLiteral("immediate")}});
                nodes.append(QJsonObject{{QStringLiteral("id"), nodeId},
                                         {QStringLiteral("node_type"), QStringLiteral("DeviceActionNode")},
                                         {QStringLiteral("name"), guard},
                                         {QStringLiteral("behavior_id"), behaviourId}});
                addEdge(n, nodeId);
                previous = nodeId;
                ++n;
            }
        }
        nodes.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("node_em_end")},
                                 {QStringLiteral("node_type"), QStringLiteral("FlowEndNode")},
                                 {QStringLiteral("name"), QStringLiteral("结束")}});
        // n is already one past the last step here, which gives the closing edge a number of its
        // own. Two steps give edge_em_1 and edge_em_2 into them and edge_em_3 to the end; without
        // steps, edge_em_1 joins start and end directly.
        addEdge(n, QStringLiteral("node_em_end"));
        flows.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("flow_state_emergency")},
                                 {QStringLiteral("name"), text(emergency, "name")},
                                 {QStringLiteral("state_id"), emergencyId},
                                 {QStringLiteral("nodes"), nodes},
                                 {QStringLiteral("edges"), edges}});
        doc.insert(QStringLiteral("action_flows"), flows);
    }

    QJsonArray transitions = array(doc, "transitions");
    // Incoming and outgoing are judged separately, so a document with ways in but none out gets
    // just the way out.
    bool hasIncoming = false;
    bool hasOutgoing = false;
    for (const QJsonValue& tv : std::as_const(transitions)) {
        const QJsonObject t = tv.toObject();
        hasIncoming |= text(t, "to") == emergencyId;
        hasOutgoing |= text(t, "from") == emergencyId;
    }

    // Stays empty if no wait text names a signal. Then no transition is added in either direction,
    // as there would be nothing to base its condition on.
    QString trigger;
    for (const QString& thread : std::as_const(protective)) {
        for (const QString& guard : guards.value(thread)) {
            if (!isWaitText(guard))
                continue;
            const QRegularExpressionMatch m = SignalNames::delimitedPattern().match(guard);
            if (m.hasMatch()) {
                // Relies on the pattern's first group holding the signal name.
                trigger = m.captured(1);
                break;
            }
        }
        // The inner break leaves only the loop over one thread's texts; this one stops later
        // threads from replacing the trigger.
        if (!trigger.isEmpty())
            break;
    }

    // The machine falls back to its resting state, else to the first other
    // state, as the states stood before the protective threads were taken out.
    QString returnState;
    for (const QJsonValue& sv : originalStates)
        if (text(sv.toObject(), "role") == QLatin1String("idle")) {
            returnState = text(sv.toObject(), "id");
            break;
        }
    // Without an idle state the emergency state itself is skipped, so the way out does not lead
    // back to where it starts.
    if (returnState.isEmpty())
        for (const QJsonValue& sv : originalStates)
            if (text(sv.toObject(), "id") != emergencyId) {
                returnState = text(sv.toObject(), "id");
                break;
            }

    if (!hasIncoming && !trigger.isEmpty()) {
        int k = 0;
        for (const QJsonValue& sv : originalStates) {
            const QString id = text(sv.toObject(), "id");
            // k rises only for states that get a transition, so the ids have no gaps: three
            // states, one of them the emergency state, give tin_em_1 and tin_em_2.
            if (id != emergencyId)
                transitions.append(transition(QStringLiteral("tin_em_%1").arg(++k), id, emergencyId,
                                              conditionOn(trigger, 1, "rising")));
        }
    }
    // Entering needs the trigger to rise to 1, leaving only that it stands at 0, so the machine
    // stays in the emergency state as long as the signal is on.
    if (!hasOutgoing && !returnState.isEmpty() && !trigger.isEmpty())
        transitions.append(transition(QStringLiteral("tout_em_1"), emergencyId, returnState, conditionOn(trigger, 0, "level")));
    doc.insert(QStringLiteral("transitions"), transitions);

    // An existing emergency state returns to its own place in the list; a new one goes to the end,
    // so the order of the other states does not change.
    if (emergencyAt >= 0)
        states.replace(emergencyAt, emergency);
    else
        states.append(emergency);
    doc.insert(QStringLiteral("states"), states);

    // Appended after the existing behaviours, which keep their order. With nothing generated the
    // key is not touched, so it is not created as an empty array.
    if (!behaviours.isEmpty()) {
        QJsonArray all = array(doc, "behaviors");
        for (const QJsonValue& b : std::as_const(behaviours))
            all.append(b);
        doc.insert(QStringLiteral("behaviors"), all);
    }
    return doc;
}
