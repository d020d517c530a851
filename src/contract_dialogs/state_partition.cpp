/*
 * Judges the assistant's split of the evidence segments into machine states and turns an accepted
 * split into the start of the flow document. check() reads the reply into two parallel forms, JSON
 * states for the document and StInfo records for the checks, and stops at the first structural
 * error. The rule checks then walk the StInfo list and append to one shared problem list, so a
 * single round can report several problems together. The joined list becomes the reason for
 * rejection, and the states are handed out only when it stays empty. Segment lookups go through
 * SegmentTables, which must come from the same evidence.
 */
#include "contract_dialogs/state_partition.h"

#include "contract_dialogs/contract_json.h"
#include "contracts/machine_contract_generator.h"

#include <QMap>

// The three tables are filled in the same pass, so an id found in segmentIds also has a thread
// entry and a segment object.
SegmentTables SegmentTables::of(const QJsonObject& evidence)
{
    SegmentTables tables;
    for (const QJsonValue& value : evidence.value(QStringLiteral("segments")).toArray()) {
        const QJsonObject segment = value.toObject();
        const QString id = segment.value(QStringLiteral("seg")).toString();
        tables.segmentIds.insert(id);
        tables.segmentThread.insert(id, segment.value(QStringLiteral("th")).toString());
        tables.segmentIndex.insert(id, segment);
    }
    return tables;
}

namespace state_partition {

namespace {

const QString kJoin = QStringLiteral("、");

// A missing key and a value that is not a string both read as empty, so callers test the text and
// need no check of the key.
QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// mid() stops at the end of a shorter list, so count is a ceiling and short lists pass unchanged.
// Callers use it to bound the length of the reason text.
QStringList firstOf(const QStringList& list, int count)
{
    return list.mid(0, count);
}

// Maps the Chinese or the English word to the English role stored in the document. The match is
// exact, so "Idle" is not recognised; an empty result makes readStates reject the answer.
QString roleOf(const QString& text)
{
    if (text == QStringLiteral("待机") || text == QStringLiteral("idle"))
        return QStringLiteral("idle");
    if (text == QStringLiteral("运行") || text == QStringLiteral("running"))
        return QStringLiteral("running");
    if (text == QStringLiteral("急停") || text == QStringLiteral("emergency"))
        return QStringLiteral("emergency");
    return QString();
}

// What the checks need of one state. Entry i describes the same state as entry i of the JSON array
// that readStates fills beside it.
struct StInfo {
    QString name;
    QString role;
    QStringList segments;   // answer order, no duplicates
};

// First pass: one state at a time; the first error is the whole reason.
QString readStates(const QJsonArray& entries, const SegmentTables& tables, QJsonArray* states, QList<StInfo>* infos)
{
    int k = 0;
    for (const QJsonValue& value : entries) {
        // Counts from one and serves both the messages and the ids. A bad entry ends the pass, so
        // the ids of a complete answer have no gaps: three entries give state_1, state_2 and
        // state_3.
        ++k;
        const QJsonObject entry = value.toObject();
        const QString name = str(entry, "name").trimmed();
        const QString roleText = str(entry, "role").trimmed();
        const QString description = str(entry, "description").trimmed();
        const QString role = roleOf(roleText);
        // Role and name are tested first, and their messages point to the state by position; the
        // messages below can then use a name known to be present.
        if (role.isEmpty())
            return QStringLiteral("第 %1 个状态的角色必须是 待机/运行/急停，收到：%2").arg(k).arg(roleText);
        if (name.isEmpty())
            return QStringLiteral("第 %1 个状态缺名字").arg(k);
        QStringList segments;
        for (const QJsonValue& seg : entry.value(QStringLiteral("segments")).toArray()) {
            const QString id = seg.toString();
            // Rejecting unknown ids here lets the later checks look up segments in the tables
            // without handling a missing one.
            if (!tables.segmentIds.contains(id))
                return QStringLiteral("状态 %1 引用了不存在的段：%2").arg(name, id);
            // A repeated id would be counted twice by checkNesting, whose overlap threshold is two
            // segments, and by checkProtective.
            if (!segments.contains(id))
                segments.append(id);
        }
        // checkNesting depends on this: with no segments, an overlap of 0 would equal the list
        // size of 0 and the state would pass for contained in every other one.
        if (segments.isEmpty())
            return QStringLiteral("状态 %1 没有列出任何段，请给出承载它的段 id").arg(name);
        QJsonObject state;
        state.insert(QStringLiteral("id"), QStringLiteral("state_%1").arg(k));
        state.insert(QStringLiteral("name"), name);
        state.insert(QStringLiteral("role"), role);
        state.insert(QStringLiteral("description"), description);
        state.insert(QStringLiteral("evidence_segments"), QJsonArray::fromStringList(segments));
        states->append(state);
        infos->append(StInfo{name, role, segments});
    }
    return QString();
}

// valid tells checkIdle whether the name can be compared with the idle state. It stays false for a
// missing or unknown name, so that one mistake does not produce a second message there.
void checkInitialState(const QList<StInfo>& infos, const QString& initial, bool* valid, QStringList* problems)
{
    *valid = false;
    if (initial.isEmpty()) {
        problems->append(QStringLiteral("缺少 initial_state（上电停在哪个状态），请按输出格式补上。"));
        return;
    }
    for (const StInfo& info : infos)
        *valid = *valid || info.name == initial;
    if (!*valid)
        problems->append(QStringLiteral("initial_state“%1”不是 states 里的任何状态名。").arg(initial));
}

// A segment may be covered by several states; one is enough. The ids come from a hash set, so the
// order of the missing ones is not fixed. At most 20 are named, and the rest come up once those
// are placed.
void checkCoverage(const QList<StInfo>& infos, const SegmentTables& tables, QStringList* problems)
{
    QSet<QString> covered;
    for (const StInfo& info : infos)
        for (const QString& id : info.segments)
            covered.insert(id);
    QStringList missing;
    for (const QString& id : tables.segmentIds)
        if (!covered.contains(id))
            missing.append(id);
    if (!missing.isEmpty())
        problems->append(QStringLiteral("以下段没有归入任何状态，请把它们分到对应状态：%1").arg(firstOf(missing, 20).join(kJoin)));
}

// A segment stands for a signal value when its thread is listed under that value. If value 1 lists
// thread T1 and value 2 lists T2, a state with one segment of each collects "1/2" and is reported;
// two segments of T1 collect just "1" and pass.
void checkMutexGroups(const QList<StInfo>& infos, const QJsonObject& evidence, const SegmentTables& tables,
                      QStringList* problems)
{
    for (const QJsonValue& groupValue : evidence.value(QStringLiteral("mutex_groups")).toArray()) {
        const QJsonObject group = groupValue.toObject();
        // The sorted map puts the values into the message in ascending order. A value listed twice
        // in a group keeps the later thread set.
        QMap<int, QSet<QString>> threadsOfValue;
        for (const QJsonValue& v : group.value(QStringLiteral("values")).toArray()) {
            const QJsonObject entry = v.toObject();
            QSet<QString> threads;
            for (const QJsonValue& t : entry.value(QStringLiteral("threads")).toArray())
                threads.insert(t.toString());
            threadsOfValue.insert(entry.value(QStringLiteral("value")).toInt(0), threads);
        }
        for (const StInfo& info : infos) {
            QStringList values;
            for (auto it = threadsOfValue.cbegin(); it != threadsOfValue.cend(); ++it) {
                for (const QString& id : info.segments) {
                    if (it.value().contains(tables.segmentThread.value(id))) {
                        values.append(QString::number(it.key()));
                        // One matching segment settles the value. Without the break a state with
                        // two segments of the same value would collect it twice and look like a
                        // conflict.
                        break;
                    }
                }
            }
            if (values.size() > 1)
                problems->append(QStringLiteral("状态“%1”同时包含了 %2 的互斥取值 %3 —— 这些形态不会同时工作，必须拆成不同状态")
                                     .arg(info.name, group.value(QStringLiteral("signal_id")).toString(),
                                          values.join(QLatin1Char('/'))));
        }
    }
}

// Returns the first idle name, even when there are several, or an empty string when there is none.
// The initial state is compared with the idle one only if exactly one idle state exists and the
// initial name is known; otherwise a message about the cause has already been added.
QString checkIdle(const QList<StInfo>& infos, const QString& initial, bool initialValid, QStringList* problems)
{
    QStringList idle;
    for (const StInfo& info : infos)
        if (info.role == QStringLiteral("idle"))
            idle.append(info.name);
    if (idle.isEmpty())
        problems->append(QStringLiteral("没有 role=idle 的状态。设备上电后必然停在某个\"只等外部条件、不做动作\"的状态（证据里 on=DI…==1 且 do 为空的段就是它），请补上这个状态并把 initial_state 指向它。"));
    else if (idle.size() > 1)
        problems->append(QStringLiteral("有 %1 个 role=idle 的状态（%2）。上电只能停在其中一个，请合并成一个，并把 initial_state 指向它。")
                             .arg(idle.size())
                             .arg(idle.join(kJoin)));
    else if (initialValid && initial != idle.first())
        problems->append(QStringLiteral("initial_state 指向“%1”，但 role=idle 的状态是“%2”，上电状态必须是 idle。").arg(initial, idle.first()));
    return idle.value(0);
}

// Lists a segment of a running state when its do list is empty and it waits for an input to become
// 1, such as on "DI3==1". A wait on "M3==1" is left alone, because the DI prefix marks the
// external input.
void checkWaitOnlyInRunning(const QList<StInfo>& infos, const SegmentTables& tables, const QString& idleName,
                            QStringList* problems)
{
    QStringList listed;
    for (const StInfo& info : infos) {
        if (info.role != QStringLiteral("running"))
            continue;
        for (const QString& id : info.segments) {
            const QJsonObject segment = tables.at(id);
            const QString on = str(segment, "on");
            if (segment.value(QStringLiteral("do")).toArray().isEmpty() && on.startsWith(QStringLiteral("DI")) &&
                on.contains(QStringLiteral("==1")))
                listed.append(id);
        }
    }
    if (listed.isEmpty())
        return;
    // With no idle state there is no name to quote, so the text refers to the message above. That
    // holds because checkIdle has appended its message before this check runs.
    const QString where = idleName.isEmpty() ? QStringLiteral("（本轮没有 idle 状态，见上面的问题）")
                                             : QStringLiteral("“%1”").arg(idleName);
    problems->append(QStringLiteral("以下段没有动作、只在等外部输入（DI…==1）：%1。它们属于同一个待机状态，请全部放进 role=idle 的状态%2里，不要另建新的 idle 状态。")
                         .arg(firstOf(listed, 12).join(kJoin), where));
}

// One segment with a wait condition is enough for a state to pass; segments that merely act may
// stand beside it.
void checkDwell(const QList<StInfo>& infos, const SegmentTables& tables, QStringList* problems)
{
    QStringList listed;
    for (const StInfo& info : infos) {
        bool dwells = false;
        for (const QString& id : info.segments)
            dwells = dwells || !str(tables.at(id), "on").isEmpty();
        if (!dwells)
            listed.append(info.name);
    }
    if (!listed.isEmpty())
        problems->append(QStringLiteral("以下状态里没有任何段带 on（驻留条件），只有一串动作，不构成状态：%1。请把它们并入实际发生的那个状态。")
                             .arg(firstOf(listed, 8).join(kJoin)));
}

// Tests both directions: no protective segment outside an emergency state, and the full number
// inside. With three protective segments, two in emergency and one listed nowhere, nothing is
// misplaced, yet 3 > 2 still reports "2/3". A segment shared by a running and an emergency state
// counts as misplaced.
void checkProtective(const QList<StInfo>& infos, const QJsonObject& evidence, QStringList* problems)
{
    QSet<QString> protectiveThreads;
    for (const QJsonValue& t : evidence.value(QStringLiteral("protective_threads")).toArray())
        protectiveThreads.insert(t.toString());
    // Evidence without protection threads sets no rule here, so an answer without an emergency
    // state can pass.
    if (protectiveThreads.isEmpty())
        return;
    QSet<QString> protective;
    for (const QJsonValue& v : evidence.value(QStringLiteral("segments")).toArray()) {
        const QJsonObject segment = v.toObject();
        if (protectiveThreads.contains(str(segment, "th")))
            protective.insert(str(segment, "seg"));
    }
    int inEmergency = 0;
    QStringList misplaced;
    for (const StInfo& info : infos) {
        for (const QString& id : info.segments) {
            if (!protective.contains(id))
                continue;
            if (info.role == QStringLiteral("emergency"))
                ++inEmergency;
            else
                misplaced.append(id);
        }
    }
    if (!misplaced.isEmpty() || protective.size() > inEmergency)
        problems->append(QStringLiteral("急停保护线程的段必须整体放在 emergency 状态里。不该出现在其他状态的段：%1；emergency 里现有 %2/%3 段。")
                             .arg(misplaced.isEmpty() ? QStringLiteral("无") : firstOf(misplaced, 10).join(kJoin),
                                  QString::number(inEmergency), QString::number(protective.size())));
}

// Two segments are the same when their wait and their ordered action list agree: on "M1==1" with
// do ["Y1=1","Y2=0"] has the signature "M1==1|Y1=1;Y2=0". The first segment with a signature is
// remembered, and later ones are compared with that one.
void checkIdenticalSegments(const QList<StInfo>& infos, const SegmentTables& tables, QStringList* problems)
{
    struct First {
        QString id;
        QString state;
    };
    QHash<QString, First> firstBySignature;
    for (const StInfo& info : infos) {
        for (const QString& id : info.segments) {
            const QJsonObject segment = tables.at(id);
            if (segment.isEmpty())
                continue;
            QStringList actions;
            bool acts = false;
            for (const QJsonValue& a : segment.value(QStringLiteral("do")).toArray()) {
                actions.append(a.toString());
                // Delays alone do not tell segments apart well enough to force them together, so a
                // segment with nothing but delays, or with no action, is passed over.
                acts = acts || !a.toString().startsWith(QStringLiteral("延时"));
            }
            if (!acts)
                continue;
            const QString signature = str(segment, "on") + QLatin1Char('|') + actions.join(QLatin1Char(';'));
            const auto found = firstBySignature.constFind(signature);
            if (found == firstBySignature.cend()) {
                firstBySignature.insert(signature, First{id, info.name});
                continue;
            }
            // The same id in two states is allowed, since a segment may be shared; different ids
            // within one state are already where this rule wants them.
            if (found->id != id && found->state != info.name)
                problems->append(QStringLiteral("段 %1 与段 %2 的条件和动作完全相同，却被分在了“%3”和“%4”两个状态里。程序里没有任何东西区分它们，必须放进同一个状态。注意：不要按线程名把整条线程归成一类——同一条线程的不同段可以属于不同状态。")
                                     .arg(id, found->id, info.name, found->state));
        }
    }
}

// Goes through ordered pairs because containment has a direction. Two states with equal segment
// lists are therefore reported twice, once each way.
void checkNesting(const QList<StInfo>& infos, QStringList* problems)
{
    for (int a = 0; a < infos.size(); ++a) {
        for (int b = 0; b < infos.size(); ++b) {
            if (a == b)
                continue;
            const StInfo& outer = infos.at(a);
            const StInfo& inner = infos.at(b);
            int shared = 0;
            for (const QString& id : outer.segments)
                shared += inner.segments.contains(id) ? 1 : 0;
            // Outer {a, b} against inner {a, b, c} shares 2 of 2 segments and is redundant; the
            // reverse pair shares 2 of 3 and is not.
            if (shared == outer.segments.size()) {
                problems->append(QStringLiteral("状态“%1”的段全部包含在“%2”里，“%1”是重复的，请删掉它并把它的 description 并进“%2”。")
                                     .arg(outer.name, inner.name));
            } else if (outer.name.size() >= inner.name.size() + 2 && outer.name.endsWith(inner.name) && shared >= 2) {
                // Partial overlap counts when the longer name ends in the shorter one: "自动运行" has
                // four characters and "运行" two, so 4 >= 2 + 2 holds. Names that differ by one
                // character, or states sharing a single segment, are let through.
                problems->append(QStringLiteral("“%1”和“%2”是同一个形态的两种粒度（名字嵌套，共用 %3 个段）。程序里只有一个形态：外壳只是在这段时间里等内核，请合并成一个状态，不要拆成两个。")
                                     .arg(outer.name, inner.name, QString::number(shared)));
            }
        }
    }
}

} // namespace

// The keys and role words asked for here are the ones check() and readStates read. Rules 4, 5 and
// 6 are enforced by checkMutexGroups, checkProtective and checkCoverage, so a change to a rule has
// to be made on both sides.
QString prompt()
{
    return QStringLiteral(
        "下面是程序处理后的候选证据，由七张表组成：\n"
        "- segments：每一段是设备的一次驻留：on=它在等什么，on_logic=\"or\" 表示这个等待与下一段的等待是“或”关系（默认是“且”），"
        "when=执行条件，do=它做什么，out=它发布什么，br=它往哪里分支；kind=仅等待 表示这一段只在等待。\n"
        "- links：哪一段把某个标志写成 1（set），哪一段把它写成 0（clr），哪一段在等它（wait）。\n"
        "- labels：程序员在程序里写下的状态名与动作名。\n"
        "- named_targets：跳到命名节点（不是线程帧）的跳转，以及它们的跳转条件。\n"
        "- mutex_groups：同一个信号的不同常量值下的几组线程，它们永远不会同时工作。\n"
        "- protective_threads：急停保护线程。\n"
        "- object_threads：哪些线程承载了某个对象。\n\n"
        "请回答：① 这台设备整体有哪几种状态？② 上电时停在哪个状态？\n\n"
        "role 只允许 idle / running / emergency 三选一：\n"
        "- idle：设备整体不执行任何运动、输出或处理，只在等外部条件；\n"
        "- running：有真实动作，如运动、输出、延时、标志握手；\n"
        "- emergency：被急停输入或保护条件强制停止，输出复位。\n\n"
        "以下是分析规则：\n"
        "1) 状态是整台设备的一种工作形态：有明确的进入条件（on）、内部连续的动作（do）和离开时明确发布的结果（out）；段数或线程数不等于状态数。\n"
        "2) 优先用 named_targets 划分边界：跳到命名节点的分支通常是不同的工作形态（例如某个标志条件进入一个命名的顶层模式）。\n"
        "3) 状态名尽量取自 labels，没有合适的再概括，不要自造新词。\n"
        "4) 同一个状态不能包含 mutex_groups 里同一信号不同取值的段，它们必须是不同的状态。\n"
        "5) protective_threads 承载的段必须单独组成一个 role=emergency 的状态。\n"
        "6) 每一段都必须属于某个状态：每个 seg 至少出现在一个状态的 segments 里，写在 description 里不算。\n"
        "7) kind=仅等待 的段不单独成为状态，它属于紧跟其后那一段的状态；但等外部输入（on 以 DI 开头）的段属于 idle；不要把所有仅等待的段都放进 idle。\n"
        "8) 一段可以出现在多个状态里，但必须有证据。\n\n"
        "输出格式：JSON 对象：\n"
        "{\"states\":[{\"name\":\"状态名\",\"role\":\"idle或running或emergency\",\"description\":\"一句话说明这个状态做什么\","
        "\"segments\":[\"段 id 数组，如 N4L1#s1\"]}],\"initial_state\":\"上电时停在的那个状态名\"}\n"
        "initial_state 必须是 states 里某个状态的名字。只输出这个 JSON 对象，不要解释文字。");
}

// A rejected verdict carries the reason alone: states and initialStateName are filled on the last
// lines, after each test has passed.
Verdict check(const QString& reply, const QJsonObject& evidence, const SegmentTables& tables)
{
    Verdict verdict;
    bool ok = false;
    const QJsonDocument document = contract_json::parseAiJson(reply, &ok);
    const QJsonObject answer = document.object();
    if (!ok || !document.isObject() || !answer.value(QStringLiteral("states")).isArray()) {
        verdict.reason = QStringLiteral("上一次回答不是要求的 JSON 对象（需含 states 数组与 initial_state），请按输出格式重新回答。");
        return verdict;
    }
    QJsonArray states;
    QList<StInfo> infos;
    // On an error the local lists may already hold the states before the bad one; the early return
    // discards them.
    verdict.reason = readStates(answer.value(QStringLiteral("states")).toArray(), tables, &states, &infos);
    if (!verdict.reason.isEmpty())
        return verdict;
    // An empty array passes readStates without an error. Caught here, it gets one clear message
    // instead of complaints about coverage, idle and the initial state.
    if (infos.isEmpty()) {
        verdict.reason = QStringLiteral("上一次回答没有给出任何状态，请重新分析。");
        return verdict;
    }

    const QString initial = str(answer, "initial_state").trimmed();
    QStringList problems;
    bool initialValid = false;
    // The order matters: initialValid feeds checkIdle, and its idleName feeds
    // checkWaitOnlyInRunning. It also sets the order in which the assistant reads the problems.
    checkInitialState(infos, initial, &initialValid, &problems);
    checkCoverage(infos, tables, &problems);
    checkMutexGroups(infos, evidence, tables, &problems);
    const QString idleName = checkIdle(infos, initial, initialValid, &problems);
    checkWaitOnlyInRunning(infos, tables, idleName, &problems);
    checkDwell(infos, tables, &problems);
    checkProtective(infos, evidence, &problems);
    checkIdenticalSegments(infos, tables, &problems);
    checkNesting(infos, &problems);
    if (!problems.isEmpty()) {
        verdict.reason = problems.join(QLatin1Char('\n'));
        return verdict;
    }
    verdict.accepted = true;
    verdict.states = states;
    verdict.initialStateName = initial;
    return verdict;
}

// The assistant names segments, not threads; the threads are derived here from the evidence. The
// states are copied, so the accepted verdict stays unchanged.
QJsonObject skeleton(const QJsonArray& states, const QJsonObject& evidence)
{
    QJsonArray withThreads;
    for (const QJsonValue& value : states) {
        QJsonObject state = value.toObject();
        state.insert(QStringLiteral("evidence_threads"),
                     machine_contract_generator::threadsOfSegments(
                         state.value(QStringLiteral("evidence_segments")).toArray(), evidence));
        withThreads.append(state);
    }
    QJsonObject document;
    document.insert(QStringLiteral("schema_version"), QStringLiteral("2.0"));
    document.insert(QStringLiteral("states"), withThreads);
    document.insert(QStringLiteral("transitions"), QJsonArray());
    document.insert(QStringLiteral("behaviors"), QJsonArray());
    document.insert(QStringLiteral("action_flows"), QJsonArray());
    document.insert(QStringLiteral("validation"), QJsonObject());
    return document;
}

// The role appears in its stored English form. Passing three strings to one arg() call fills the
// places in a single pass, so a "%1" inside a description stays plain text.
QStringList stateLines(const QJsonArray& states)
{
    QStringList lines;
    for (const QJsonValue& value : states) {
        const QJsonObject state = value.toObject();
        lines.append(QStringLiteral("- %1（角色：%2）：%3").arg(str(state, "name"), str(state, "role"), str(state, "description")));
    }
    return lines;
}

// The comparison is exact, so the name must be spelled as stored, which is trimmed.
QString stateIdNamed(const QJsonArray& states, const QString& name)
{
    for (const QJsonValue& value : states)
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject().value(QStringLiteral("id")).toString();
    return QString();
}

} // namespace state_partition
