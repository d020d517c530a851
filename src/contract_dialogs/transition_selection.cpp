/*
 * Builds the flow document's transitions from the evidence, with the assistant selecting from a
 * pool of candidates. The constructor maps segments to states and collects candidates from flag
 * writes and waits, named jumps, neighbouring segments and flags that no segment sets. prompt()
 * shows the pool, readKeepAnswer() records the chosen positions, and complete() adds counterparts,
 * removes forks and writes the transitions. Positions in m_candidates link these steps, so the
 * pool must not be reordered once shown. Conditions travel as text joined by " 且 " and " 或 ",
 * which transitionConditionOf() takes apart again.
 */
#include "contract_dialogs/transition_selection.h"

#include "contract_dialogs/contract_json.h"
#include "contracts/signal_names.h"

#include <QMap>
#include <QRegularExpression>

namespace {

QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

QJsonArray arr(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toArray();
}

// Separates a segment with consequences from a bare wait. fromLinks uses it to skip flags that
// serve synchronisation, resolveForks to pick the branch worth keeping.
bool actsOrBranches(const QJsonObject& segment)
{
    return !arr(segment, "do").isEmpty() || !arr(segment, "br").isEmpty();
}

// A wait for an object is not a signal comparison, so callers leave it out of the conditions they
// assemble.
bool isObjectWait(const QString& on)
{
    return on.startsWith(QStringLiteral("等对象"));
}

// One wait of a condition: a plain comparison of a signal with an integer,
// or the wait as the evidence words it, with the signal it names first.
QJsonObject conditionEntryOf(const QString& piece, QStringList* keptAsText)
{
    // "M12==1" and "M12 == -3" match; a name containing a space, a parenthesis or "=" does not,
    // and the piece is then kept as text.
    static const QRegularExpression comparison(QStringLiteral("^([^=\\s()]+)\\s*==\\s*(-?\\d+)$"));
    const QRegularExpressionMatch m = comparison.match(piece);
    // Stays false when the pattern misses and also when the digits do not fit an int, so
    // "M1==99999999999" is kept as worded and not stored as 0.
    bool ok = false;
    const int value = m.hasMatch() ? m.captured(2).toInt(&ok) : 0;
    if (ok)
        return QJsonObject{{QStringLiteral("flag"), m.captured(1)},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("temporal"), QStringLiteral("level")}};
    // Tells the caller which pieces were not parsed; addTransition writes them to the log.
    keptAsText->append(piece);
    QJsonObject entry{{QStringLiteral("text"), piece}};
    const QStringList named = SignalNames::delimitedIn(piece);
    if (!named.isEmpty())
        entry.insert(QStringLiteral("flag"), named.first());
    return entry;
}

} // namespace

// Splits on 且 first and on 或 within each term. "(DI1==0 或 DI2==0) 且 M3==1" gives three entries:
// DI1 and DI2 carry or_group 1, and M3 carries none. Entries with the same group number are
// alternatives; the groups and the ungrouped entries must hold together.
TransitionCondition transitionConditionOf(const QString& text)
{
    // White space is required on both sides, so the character inside a word does not split it.
    // Code that joins conditions has to write the spaces as well.
    static const QRegularExpression allOf(QStringLiteral("\\s+且\\s+"));
    static const QRegularExpression anyOf(QStringLiteral("\\s+或\\s+"));
    TransitionCondition condition;
    int orGroups = 0;
    for (QString term : text.split(allOf, Qt::SkipEmptyParts)) {
        term = term.trimmed();
        // The emergency entry puts its first group of alternatives in parentheses.
        if (term.startsWith(QLatin1Char('(')) && term.endsWith(QLatin1Char(')')))
            term = term.mid(1, term.size() - 2).trimmed();
        const QStringList alternatives = term.split(anyOf, Qt::SkipEmptyParts);
        // Groups are numbered from 1, and a term without alternatives gets 0, which leaves the
        // or_group key out.
        const int group = alternatives.size() > 1 ? ++orGroups : 0;
        for (const QString& alternative : alternatives) {
            QJsonObject entry = conditionEntryOf(alternative.trimmed(), &condition.keptAsText);
            if (group > 0)
                entry.insert(QStringLiteral("or_group"), group);
            condition.entries.append(entry);
        }
    }
    return condition;
}

// The lookup maps must be complete before enumerate() runs, since the enumerators resolve segments
// to states through them. A segment shared by several states is looked up as belonging to the last
// of them. The first idle state is used, but the last emergency state.
TransitionSelection::TransitionSelection(const QJsonArray& states, const QString& initialStateName,
                                         const QJsonObject& evidence, const SegmentTables& tables)
    : m_states(states), m_initialStateName(initialStateName), m_evidence(evidence), m_tables(tables)
{
    for (const QJsonValue& value : m_states) {
        const QJsonObject state = value.toObject();
        const QString name = str(state, "name");
        m_stateIdByName.insert(name, str(state, "id"));
        for (const QJsonValue& seg : arr(state, "evidence_segments"))
            m_stateBySegment.insert(seg.toString(), name);
        if (str(state, "role") == QStringLiteral("idle") && m_idleStateName.isEmpty())
            m_idleStateName = name;
        if (str(state, "role") == QStringLiteral("emergency"))
            m_emergencyStateName = name;
    }
    enumerate();
}

// Cuts at the first "==": "M1==0" gives "M1" and "0". The right side is the whole remaining text,
// so "DI1==1 且 DI2==1" gives "DI1" and "1 且 DI2==1", which equals neither "0" nor "1". Text
// without "==" or with nothing before it fails.
bool TransitionSelection::splitCondition(const QString& text, QString* left, QString* right)
{
    const int at = text.indexOf(QStringLiteral("=="));
    if (at <= 0)
        return false;
    *left = text.left(at).trimmed();
    *right = text.mid(at + 2).trimmed();
    return !left->isEmpty();
}

// Drops a candidate with no starting state or one that leads back to its own state. For equal
// from, to and condition the first arrival wins, together with its evidence text and star, so the
// order of the enumerators decides which data survives.
void TransitionSelection::addCandidate(const Cand& cand)
{
    if (cand.from.isEmpty() || (!cand.to.isEmpty() && cand.to == cand.from))
        return;
    const QString key = cand.from + QLatin1Char('|') + cand.to + QLatin1Char('|') + cand.condition;
    if (m_candidateKeys.contains(key))
        return;
    m_candidateKeys.insert(key);
    m_candidates.append(cand);
}

// Segments that belong to no state are skipped, and a list is created only when something is
// appended to it, so callers may take first() of each. The map sorts by state name, which makes
// the order of the pool repeatable.
QMap<QString, QStringList> TransitionSelection::byState(const QJsonArray& segments) const
{
    QMap<QString, QStringList> result;
    for (const QJsonValue& seg : segments) {
        const QString state = m_stateBySegment.value(seg.toString());
        if (!state.isEmpty())
            result[state].append(seg.toString());
    }
    return result;
}

// Links come first because their candidates carry the wait segment, flag and threads that
// resolveForks and addTransition read. The same move found later by another source is dropped as a
// duplicate and cannot displace them.
void TransitionSelection::enumerate()
{
    fromLinks();
    fromNamedTargets();
    fromNeighbours();
    fromOutsideFlags();
}

// Joins the states that write a flag value to the states that wait for it. If a segment of state A
// sets M1 and a segment of state B waits on "M1==1", the candidate is A → B | M1==1; a wait on
// "M1==0" looks at the clearing segments instead.
void TransitionSelection::fromLinks()
{
    const QJsonObject links = m_evidence.value(QStringLiteral("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it) {
        const QString s = it.key();
        const QJsonObject link = it.value().toObject();
        const QJsonArray waits = arr(link, "wait");
        if (waits.isEmpty())
            continue;
        // A flag with three or more waiting segments, none of which acts or branches, is treated
        // as thread synchronisation and yields nothing. With one or two waits the flag is used
        // even if they are bare.
        if (waits.size() >= 3) {
            bool used = false;
            for (const QJsonValue& w : waits)
                used = used || actsOrBranches(m_tables.at(w.toString()));
            if (!used)
                continue;
        }
        const QMap<QString, QStringList> setters = byState(arr(link, "set"));
        const QMap<QString, QStringList> clearers = byState(arr(link, "clr"));
        if (setters.isEmpty() && clearers.isEmpty())
            continue;
        for (const QJsonValue& wv : waits) {
            const QString w = wv.toString();
            const QString waitState = m_stateBySegment.value(w);
            if (waitState.isEmpty())
                continue;
            const QString on = str(m_tables.at(w), "on");
            QString value;
            if (on.startsWith(s + QStringLiteral("==1")))
                value = QStringLiteral("1");
            else if (on.startsWith(s + QStringLiteral("==0")))
                value = QStringLiteral("0");
            else
                continue;
            const QMap<QString, QStringList>& writers = value == QStringLiteral("1") ? setters : clearers;
            for (auto writer = writers.cbegin(); writer != writers.cend(); ++writer) {
                Cand cand;
                cand.from = writer.key();
                cand.to = waitState;
                cand.condition = s + QStringLiteral("==") + value;
                cand.evidence = QStringLiteral("%1 的 %2 写 %3；%4 的 %5 在等它")
                                    .arg(writer.key(), writer.value().first(), cand.condition, waitState, w);
                // Counts states, not segments: two writing segments in one state still make it the
                // sole writer. The count precedes the self-move test, so if A and B both write the
                // flag and B waits for it, A → B gets no star although B → B is dropped.
                cand.soleWriter = writers.size() == 1;
                cand.waitSegment = w;
                // The flag and its threads are recorded for waits on 1. A candidate for a wait on
                // 0 leaves them empty, and its transition gets an empty evidence array.
                if (value == QStringLiteral("1")) {
                    cand.flag = s;
                    cand.triggerThread = m_tables.segmentThread.value(writer.value().first());
                    cand.waitThread = m_tables.segmentThread.value(w);
                }
                addCandidate(cand);
            }
        }
    }
}

// The jump's name gives the destination, but not the origin. That is taken from the states whose
// segments write the signal in the jump condition, so a condition whose signal has no writer in
// links yields no candidate.
void TransitionSelection::fromNamedTargets()
{
    const QJsonObject links = m_evidence.value(QStringLiteral("links")).toObject();
    const QJsonObject targets = m_evidence.value(QStringLiteral("named_targets")).toObject();
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        const QString key = it.key();
        const int underscore = key.indexOf(QLatin1Char('_'));
        // Without a target name after the prefix every state name would
        // match; such a key names no state.
        if (underscore < 0 || underscore == key.size() - 1)
            continue;
        // The key "N4_自动" gives "自动", which fits a state "自动", a longer name ending in it such as
        // "全自动", or a shorter name that it ends with itself. The first fitting state in document
        // order is taken.
        const QString suffix = key.mid(underscore + 1);
        QString target;
        for (const QJsonValue& value : m_states) {
            const QString name = str(value.toObject(), "name");
            if (name == suffix || name.endsWith(suffix) || suffix.endsWith(name)) {
                target = name;
                break;
            }
        }
        if (target.isEmpty())
            continue;
        for (const QJsonValue& condValue : arr(it.value().toObject(), "cond")) {
            const QString c = condValue.toString().trimmed();
            const int first = c.indexOf(QStringLiteral("=="));
            const QString sig = first < 0 ? c : c.left(first).trimmed();
            QString value;
            if (first >= 0) {
                // The value ends at a second "==" if there is one: "M5==1==1" gives signal M5 and
                // value 1, while the candidate keeps the full text as its condition.
                const int second = c.indexOf(QStringLiteral("=="), first + 2);
                value = (second < 0 ? c.mid(first + 2) : c.mid(first + 2, second - first - 2)).trimmed();
            }
            const QJsonObject link = links.value(sig).toObject();
            // Value 0 looks up the clearing segments; other values, and a condition with no "==",
            // look up the setting ones.
            const QMap<QString, QStringList> writers =
                byState(value == QStringLiteral("0") ? arr(link, "clr") : arr(link, "set"));
            for (auto writer = writers.cbegin(); writer != writers.cend(); ++writer) {
                Cand cand;
                cand.from = writer.key();
                cand.to = target;
                cand.condition = c;
                cand.evidence = QStringLiteral("%1 的 %2 写 %3；命名跳转 %4").arg(writer.key(), writer.value().first(), c, key);
                cand.soleWriter = writers.size() == 1;
                addCandidate(cand);
            }
        }
    }
}

// Compares each segment with the one before it in evidence order and finds moves where a thread
// crosses from one state to another. It depends on the segments of a thread standing next to each
// other. A segment without a state breaks the chain, because it leaves prevState empty for the
// next one.
void TransitionSelection::fromNeighbours()
{
    QString prevThread;
    QString prevState;
    QString prevWait;
    for (const QJsonValue& value : m_evidence.value(QStringLiteral("segments")).toArray()) {
        const QJsonObject segment = value.toObject();
        const QString th = str(segment, "th");
        const QString st = m_stateBySegment.value(str(segment, "seg"));
        const QString on = str(segment, "on");
        // The first segment of a thread has no predecessor, so it just seeds the comparison;
        // otherwise the end of one thread would appear to lead into the next.
        if (th != prevThread) {
            prevThread = th;
            prevState = st;
            prevWait = on;
            continue;
        }
        // Moves into the idle state are not proposed from adjacency; addReturnsToIdle and
        // addEmergencyMoves can supply them later.
        if (!prevState.isEmpty() && !st.isEmpty() && prevState != st && st != m_idleStateName) {
            const bool a = prevWait.startsWith(QStringLiteral("DI"));
            const bool b = on.startsWith(QStringLiteral("DI"));
            Cand cand;
            cand.from = prevState;
            cand.to = st;
            // Two input waits in a row become one candidate that needs both, such as "DI1==1 且
            // DI2==1". Otherwise there can be two candidates: one for the wait being entered,
            // unless it is empty or an object wait, and one for the input wait being left.
            if (a && b) {
                cand.condition = prevWait + QStringLiteral(" 且 ") + on;
                cand.evidence = QStringLiteral("%1 里 %2 → %3 连续等 %4、%5，两者都必须满足").arg(th, prevState, st, prevWait, on);
                addCandidate(cand);
            } else {
                if (!on.isEmpty() && !isObjectWait(on)) {
                    cand.condition = on;
                    cand.evidence = QStringLiteral("%1 里 %2 → %3 相邻跨状态，进入条件 %4").arg(th, prevState, st, on);
                    addCandidate(cand);
                }
                if (a) {
                    cand.condition = prevWait;
                    cand.evidence = QStringLiteral("%1 里离开“%2”前在等 %3").arg(th, prevState, prevWait);
                    addCandidate(cand);
                }
            }
        }
        prevState = st;
        prevWait = on;
    }
}

// Covers flags that segments clear and wait for but none sets, so the 1 has to come from outside
// the program's segments. fromLinks finds no setter for such a flag, so the clearing state is
// taken as the origin.
void TransitionSelection::fromOutsideFlags()
{
    const QJsonObject links = m_evidence.value(QStringLiteral("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it) {
        const QString s = it.key();
        const QJsonObject link = it.value().toObject();
        if (!arr(link, "set").isEmpty() || arr(link, "clr").isEmpty())
            continue;
        for (const QJsonValue& wv : arr(link, "wait")) {
            const QString w = wv.toString();
            const QString waitState = m_stateBySegment.value(w);
            if (waitState.isEmpty() || str(m_tables.at(w), "on") != s + QStringLiteral("==1"))
                continue;
            for (const QJsonValue& cv : arr(link, "clr")) {
                const QString c = cv.toString();
                const QString clearState = m_stateBySegment.value(c);
                if (clearState.isEmpty() || clearState == waitState)
                    continue;
                Cand cand;
                cand.from = clearState;
                cand.to = waitState;
                cand.condition = s + QStringLiteral("==1");
                cand.evidence = QStringLiteral("%1 在程序里没有置 1 的地方（外部/上位条件）；%2 的 %3 负责写 %4==0，%5 的 %6 在等它")
                                    .arg(s, clearState, c, s, waitState, w);
                addCandidate(cand);
            }
        }
    }
}

// The printed number is the position plus one, so c1 is entry 0; readKeepAnswer subtracts the one
// again.
QStringList TransitionSelection::poolLines() const
{
    QStringList lines;
    for (int k = 0; k < m_candidates.size(); ++k) {
        const Cand& c = m_candidates.at(k);
        lines.append(QStringLiteral("c%1 | %2 → %3 | %4 | %5%6")
                         .arg(k + 1)
                         .arg(c.from, c.to, c.condition, c.evidence, c.soleWriter ? QStringLiteral("  ★") : QString()));
    }
    return lines;
}

// The {"keep":[...]} form and the c numbers are what readKeepAnswer parses, and the ★ in rule 2 is
// the mark poolLines adds for a sole writer. Changing one side means changing the other.
QString TransitionSelection::prompt(const QStringList& stateLines) const
{
    return QStringList{
        QStringLiteral("状态划分已确认。下面是程序按证据枚举出的候选跳转池（共 %1 条），每一条都能在程序里找到“某段写这个标志 / 某段在等它”或“命名跳转”的依据。")
            .arg(m_candidates.size()),
        QStringLiteral("但其中有一部分只是线程之间的标志同步（暂停、恢复、握手），不是设备工作形态的改变。"),
        QStringLiteral("状态列表："), stateLines.join(QLatin1Char('\n')), QStringLiteral("候选池："),
        poolLines().join(QLatin1Char('\n')), QStringLiteral("规则："),
        QStringLiteral("1) 只保留“设备整体工作形态发生改变”的跳转；为了同步标志、暂停或恢复某条线程而写的，不要保留。"),
        QStringLiteral("2) 标 ★ 的表示“这个方向只有该状态写过它”，是硬证据，必须保留。"),
        QStringLiteral("3) 同一对 from→to 只保留一条；条件不同的都保留。"),
        QStringLiteral("4) 不要新增候选池以外的条目。"),
        QStringLiteral("输出：{\"keep\":[\"c1\",\"c4\"]}，只输出这个对象，不要解释。")}
        .join(QLatin1Char('\n'));
}

// Returns an empty string on success and otherwise the reason for the next round. An answer
// without "keep" leaves the earlier selection in place, whereas one with unknown numbers clears
// it, so a partly valid list is not used. An empty list is accepted.
QString TransitionSelection::readKeepAnswer(const QString& reply)
{
    bool ok = false;
    const QJsonDocument document = contract_json::parseAiJson(reply, &ok);
    if (!ok || !document.isObject() || !document.object().contains(QStringLiteral("keep")))
        return QStringLiteral("上一版没有按格式输出 {\"keep\":[...]}");
    m_keptIndexes.clear();
    static const QRegularExpression indexRe(QStringLiteral("^c(\\d+)$"));
    QStringList badIds;
    const int n = m_candidates.size();
    for (const QJsonValue& entry : document.object().value(QStringLiteral("keep")).toArray()) {
        const QString id = entry.toString().trimmed();
        const QRegularExpressionMatch m = indexRe.match(id);
        bool fits = false;
        const int k = m.hasMatch() ? m.captured(1).toInt(&fits) : 0;
        // With 5 candidates c1 to c5 become 0 to 4, while c0, c6, "3" and a number too large for
        // an int are reported as unknown.
        if (fits && k >= 1 && k <= n)
            m_keptIndexes.insert(k - 1);
        else
            badIds.append(id);
    }
    if (!badIds.isEmpty()) {
        m_keptIndexes.clear();
        return QStringLiteral("保留了候选池里不存在的编号：%1（只有 c1~c%2）").arg(badIds.join(QStringLiteral("、")), QString::number(n));
    }
    return QString();
}

// The passes that write transitions all end here, which gives one place for duplicates and
// numbering. The id comes from the current count, so a skipped duplicate leaves no gap. Two states
// may be linked more than once if the condition texts differ.
void TransitionSelection::addTransition(const QString& from, const QString& to, const QString& condition,
                                        QStringList* log, const Cand* source)
{
    if (from.isEmpty() || (!to.isEmpty() && to == from))
        return;
    const QString key = from + QLatin1Char('|') + to + QLatin1Char('|') + condition;
    if (m_transitionKeys.contains(key))
        return;
    m_transitionKeys.insert(key);
    QJsonObject transition;
    transition.insert(QStringLiteral("id"), QStringLiteral("trans_%1").arg(m_transitions.size() + 1));
    transition.insert(QStringLiteral("from"), m_stateIdByName.value(from));
    transition.insert(QStringLiteral("to"), m_stateIdByName.value(to));
    // A transition without a condition, such as the plain return to idle, gets neither "condition"
    // nor "condition_text".
    if (!condition.isEmpty()) {
        const TransitionCondition parsed = transitionConditionOf(condition);
        transition.insert(QStringLiteral("condition"), parsed.entries);
        transition.insert(QStringLiteral("condition_text"), condition);
        if (!parsed.keptAsText.isEmpty())
            log->append(QStringLiteral("\n【条件按原文保留】%1 %2 → %3 | %4：其中“%5”不是“信号==整数”的比较，按原文记入 condition 的 text")
                            .arg(transition.value(QStringLiteral("id")).toString(), from, to, condition,
                                 parsed.keptAsText.join(QStringLiteral("”、“"))));
    }
    QJsonArray evidence;
    if (source && !source->flag.isEmpty())
        evidence.append(QJsonObject{{QStringLiteral("flag"), source->flag},
                                    {QStringLiteral("trigger_thread"), source->triggerThread},
                                    {QStringLiteral("wait_thread"), source->waitThread}});
    transition.insert(QStringLiteral("evidence"), evidence);
    m_transitions.append(transition);
    // Remembers which states can be left; addReturnsToIdle reads this to find running states
    // without an exit.
    if (!m_statesWithExits.contains(from))
        m_statesWithExits.append(from);
}

// Completes a decision that depends on both values of a signal. If A → B | M1==1 is kept, a
// segment of C clears M1 and the pool holds A → C | M1==0, that candidate is kept too. Both moves
// leave the same state, unlike those completeReturnTrips pairs.
void TransitionSelection::completePairs(QStringList* log)
{
    QHash<QString, QSet<QString>> setterStates;
    QHash<QString, QSet<QString>> clearerStates;
    const QJsonObject links = m_evidence.value(QStringLiteral("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it) {
        const QJsonObject link = it.value().toObject();
        for (const QJsonValue& seg : arr(link, "set"))
            if (!m_stateBySegment.value(seg.toString()).isEmpty())
                setterStates[it.key()].insert(m_stateBySegment.value(seg.toString()));
        for (const QJsonValue& seg : arr(link, "clr"))
            if (!m_stateBySegment.value(seg.toString()).isEmpty())
                clearerStates[it.key()].insert(m_stateBySegment.value(seg.toString()));
    }
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Cand& ci = m_candidates.at(i);
        QString sig;
        QString val;
        if (!isKept(i) || !splitCondition(ci.condition, &sig, &val))
            continue;
        // The states that write the opposite value: setters for a kept condition on 0, clearers
        // otherwise. The added move must lead to one of them.
        const QSet<QString> owners = val == QStringLiteral("0") ? setterStates.value(sig) : clearerStates.value(sig);
        if (owners.isEmpty())
            continue;
        for (int j = 0; j < m_candidates.size(); ++j) {
            const Cand& cj = m_candidates.at(j);
            QString sig2;
            QString val2;
            if (j == i || m_keptIndexes.contains(j) || cj.from != ci.from || !splitCondition(cj.condition, &sig2, &val2) ||
                sig2 != sig || val2 == val || !owners.contains(cj.to))
                continue;
            m_keptIndexes.insert(j);
            log->append(QStringLiteral("\n【配对补齐】%1 → %2 | %3（%4 的反方向，%1 → %5 | %6 已保留）")
                            .arg(cj.from, cj.to, cj.condition, sig, ci.to, ci.condition));
        }
    }
}

// Adds the way back for a kept move: with A → B | M1==1 kept, B → A | M1==0 is kept as well if the
// pool has it. Unlike completePairs, the two ends must be swapped, and no look at the writers is
// needed.
void TransitionSelection::completeReturnTrips(QStringList* log)
{
    // The list is fixed before anything is added, so the returns added below do not become
    // starting points themselves.
    QList<int> snapshot;
    for (int i = 0; i < m_candidates.size(); ++i)
        if (isKept(i))
            snapshot.append(i);
    for (int i : snapshot) {
        const Cand& ci = m_candidates.at(i);
        QString sig;
        QString val;
        if (!splitCondition(ci.condition, &sig, &val))
            continue;
        const QString opposite = val == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
        for (int j = 0; j < m_candidates.size(); ++j) {
            const Cand& cj = m_candidates.at(j);
            QString sig2;
            QString val2;
            if (j == i || m_keptIndexes.contains(j) || cj.soleWriter || cj.from != ci.to || cj.to != ci.from ||
                !splitCondition(cj.condition, &sig2, &val2) || sig2 != sig || val2 != opposite)
                continue;
            m_keptIndexes.insert(j);
            log->append(QStringLiteral("\n【进出配对】%1 → %2 | %3 已保留，补上回程 %4 → %5 | %6")
                            .arg(ci.from, ci.to, ci.condition, cj.from, cj.to, cj.condition));
        }
    }
}

// Two kept moves with the same origin and condition but different destinations would leave the
// next state undecided. One per group survives; the others go into m_droppedIndexes, which
// complete() and the reachability pass both respect.
void TransitionSelection::resolveForks(QStringList* log)
{
    QMap<QString, QList<int>> groups;
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Cand& c = m_candidates.at(i);
        // Takes part only with a wait segment, because the choice below is made by what that
        // segment does.
        if (isKept(i) && !m_droppedIndexes.contains(i) && !c.waitSegment.isEmpty())
            groups[c.from + QLatin1Char('|') + c.condition].append(i);
    }
    for (const QList<int>& members : groups) {
        if (members.size() < 2)
            continue;
        // The first member in pool order is the default, replaced by the first whose wait segment
        // acts or branches. If none does, the default stays.
        int chosen = members.first();
        for (int i : members) {
            if (actsOrBranches(m_tables.at(m_candidates.at(i).waitSegment))) {
                chosen = i;
                break;
            }
        }
        const Cand& keep = m_candidates.at(chosen);
        for (int e : members) {
            if (e == chosen)
                continue;
            m_droppedIndexes.insert(e);
            log->append(QStringLiteral("\n【分叉消解】%1 → %2 | %3 与 → %4 撞同一条件；只留带动作的 %5，删掉干等的 %6")
                            .arg(keep.from, keep.to, keep.condition, m_candidates.at(e).to, keep.waitSegment,
                                 m_candidates.at(e).waitSegment));
        }
    }
}

// Gives a running state without an exit an unconditional move to idle. It has to run before
// addEmergencyMoves, which gives the other states an exit to emergency and would make them all
// look as if they could be left.
void TransitionSelection::addReturnsToIdle(QStringList* log)
{
    if (m_idleStateName.isEmpty())
        return;
    for (const QJsonValue& value : m_states) {
        const QJsonObject state = value.toObject();
        if (str(state, "role") == QStringLiteral("running") && !m_statesWithExits.contains(str(state, "name")))
            addTransition(str(state, "name"), m_idleStateName, QString(), log);
    }
}

// Reads the protection threads' segments in evidence order as two stretches: waits up to the first
// segment that acts form the entry condition, and waits after it, up to the next acting segment,
// form the release. The moves have no source candidate, so their evidence array is empty.
void TransitionSelection::addEmergencyMoves(QStringList* log)
{
    if (m_emergencyStateName.isEmpty())
        return;
    QSet<QString> protectiveThreads;
    for (const QJsonValue& t : m_evidence.value(QStringLiteral("protective_threads")).toArray())
        protectiveThreads.insert(t.toString());
    QList<QJsonObject> protective;
    for (const QJsonValue& value : m_evidence.value(QStringLiteral("segments")).toArray())
        if (protectiveThreads.contains(str(value.toObject(), "th")))
            protective.append(value.toObject());

    QStringList groups;
    int index = 0;
    for (; index < protective.size(); ++index) {
        const QJsonObject& segment = protective.at(index);
        const QString on = str(segment, "on");
        if (!on.isEmpty() && !isObjectWait(on)) {
            if (!groups.isEmpty() && str(segment, "on_logic") == QStringLiteral("or"))
                groups.last() += QStringLiteral(" 或 ") + on;
            else
                groups.append(on);
        }
        // The acting segment's own wait still belongs to the entry, so the test comes after
        // collecting it. index then marks where the release begins; if no segment acts it equals
        // the list size and the release stays empty.
        if (!arr(segment, "do").isEmpty())
            break;
    }
    QString entry = groups.join(QStringLiteral(" 且 "));
    // Produces text such as "(DI1==0 或 DI2==0) 且 M3==1", whose parentheses transitionConditionOf
    // removes again. Later groups are read correctly without them, because that function splits on
    // 且 before 或.
    if (groups.size() >= 2 && groups.first().contains(QStringLiteral("或")))
        entry = QStringLiteral("(") + groups.first() + QStringLiteral(") 且 ") + groups.mid(1).join(QStringLiteral(" 且 "));
    if (!entry.isEmpty()) {
        // The idle state gets an emergency entry too; the emergency state itself is the one left
        // out.
        for (const QJsonValue& value : m_states) {
            const QString name = str(value.toObject(), "name");
            if (name != m_emergencyStateName)
                addTransition(name, m_emergencyStateName, entry, log);
        }
    }

    QStringList release;
    // Starts behind the segment that ended the entry, so its wait is not taken for a release
    // condition.
    for (int k = index + 1; k < protective.size(); ++k) {
        const QJsonObject& segment = protective.at(k);
        const QString on = str(segment, "on");
        if (!on.isEmpty() && !isObjectWait(on))
            release.append(on);
        if (!arr(segment, "do").isEmpty())
            break;
    }
    if (release.isEmpty() || m_idleStateName.isEmpty())
        return;
    const QString condition = release.join(QStringLiteral(" 且 "));
    addTransition(m_emergencyStateName, m_idleStateName, condition, log);
    log->append(QStringLiteral("\n【急停解除】%1 → %2 | %3（保护线程恢复段的等待条件）").arg(m_emergencyStateName, m_idleStateName, condition));
}

// Looks for states that cannot be reached from the initial state over the transitions written so
// far, and restores for each the first suitable candidate the assistant had left out. It runs last
// because the moves added by the other passes count as paths.
void TransitionSelection::addReachabilityFallback(QStringList* log)
{
    if (m_initialStateName.isEmpty())
        return;
    QHash<QString, QString> nameById;
    for (auto it = m_stateIdByName.cbegin(); it != m_stateIdByName.cend(); ++it)
        nameById.insert(it.value(), it.key());
    QSet<QString> reached{m_initialStateName};
    // Repeats until a pass adds nothing, since the transitions are not in path order: if B → C is
    // listed before A → B, C is found in the second pass.
    for (bool grew = true; grew;) {
        grew = false;
        for (const QJsonValue& value : m_transitions) {
            const QJsonObject t = value.toObject();
            const QString to = nameById.value(str(t, "to"));
            if (reached.contains(nameById.value(str(t, "from"))) && !to.isEmpty() && !reached.contains(to)) {
                reached.insert(to);
                grew = true;
            }
        }
    }
    for (const QJsonValue& value : m_states) {
        const QJsonObject state = value.toObject();
        const QString name = str(state, "name");
        if (reached.contains(name))
            continue;
        for (int k = 0; k < m_candidates.size(); ++k) {
            const Cand& c = m_candidates.at(k);
            // Leaves out forks already resolved, moves already selected and starred ones. The
            // origin must be reachable, otherwise the restored move would not connect the state.
            if (m_droppedIndexes.contains(k) || m_keptIndexes.contains(k) || c.soleWriter || c.to != name || !reached.contains(c.from))
                continue;
            // A move back under the same condition text rules the candidate out: with B → A |
            // M1==1 present, adding A → B | M1==1 would let one signal level drive the machine
            // both ways.
            bool reverseExists = false;
            for (const QJsonValue& tv : m_transitions) {
                const QJsonObject t = tv.toObject();
                reverseExists = reverseExists ||
                                (str(t, "from") == str(state, "id") && str(t, "to") == m_stateIdByName.value(c.from) &&
                                 str(t, "condition_text") == c.condition);
            }
            if (reverseExists)
                continue;
            addTransition(c.from, c.to, c.condition, log, &c);
            log->append(QStringLiteral("\n【可达性兜底】%1 从初始状态走不到，补回候选 c%2：%3 → %4 | %5")
                            .arg(name, QString::number(k + 1), c.from, c.to, c.condition));
            break;
        }
    }
}

// Rebuilds the result from the current selection. The pairing passes run before resolveForks, so
// that the moves they add are checked for forks too, and the transitions are written only after
// that. The selection itself is not reset: it keeps what the pairing passes added until
// readKeepAnswer replaces it.
QJsonArray TransitionSelection::complete(QStringList* log)
{
    m_transitions = QJsonArray();
    m_transitionKeys.clear();
    m_statesWithExits.clear();
    m_droppedIndexes.clear();
    completePairs(log);
    completeReturnTrips(log);
    resolveForks(log);
    for (int i = 0; i < m_candidates.size(); ++i)
        if (isKept(i) && !m_droppedIndexes.contains(i))
            addTransition(m_candidates.at(i).from, m_candidates.at(i).to, m_candidates.at(i).condition, log,
                          &m_candidates.at(i));
    addReturnsToIdle(log);
    addEmergencyMoves(log);
    addReachabilityFallback(log);
    return m_transitions;
}
