/*
 * Checks a proposed division of a machine program into states and finds the threads that only
 * guard the machine. validateForms reads the reply, compares its segment ids with the program's
 * and collects a message for each broken rule, along with the states it could use.
 * countCalledActions supplies the bound on the number of states, the same figure buildFormsPrompt
 * puts in its request. protectiveThreads works on its own, from the instruction texts.
 */
#include "contracts/answer_text.h"
#include "contracts/machine_graph_builder.h"
#include "contracts/signal_names.h"

#include <QJsonObject>

// An action counts once, however many triggers it has, and only if something also waits for it. Of
// three actions, one of them triggered but never awaited, two count.
int machine_graph_builder::countCalledActions(const MgProgram& program)
{
    return int(std::count_if(program.objRefs.cbegin(), program.objRefs.cend(), [](const MgObjRef& o) {
        return o.kind == QStringLiteral("动作") && !o.triggers.isEmpty() && !o.waits.isEmpty();
    }));
}

// An empty list means that the reply passed. acceptedStates is filled even when there are
// messages, so a caller must look at the messages before using it as a complete division.
QStringList machine_graph_builder::validateForms(const QString& answer, const MgProgram& program, QJsonArray& acceptedStates)
{
    acceptedStates = QJsonArray();
    QStringList messages;
    const AnswerJson json = readAnswerJson(answer);
    if (json.outcome == AnswerJson::NoObject)
        return {QStringLiteral("R1 找不到 JSON 对象")};
    if (json.outcome == AnswerJson::ParseError)
        return {QStringLiteral("R1 JSON 解析失败：") + json.parseError};
    const QJsonObject root = json.document.object();
    const QJsonArray states = root.value(QStringLiteral("states")).toArray();
    if (states.isEmpty())
        return {QStringLiteral("R1 states 为空")};

    const QString idle = root.value(QStringLiteral("idle")).toString().trimmed();
    if (idle.isEmpty())
        messages << QStringLiteral("R2 没有写 idle（要写待机状态的 name）");

    // Ids are compared exactly, apart from blanks around them in the reply.
    QSet<QString> segmentIds;
    for (const MgSeg& seg : program.segs)
        segmentIds.insert(seg.id);
    QStringList names;
    QSet<QString> taken;
    // The addresses a reader of the diagram would take for a variable; V,
    // Pa, Ai and Ao read as parts of a name ("气缸V1伸出").
    static const QRegularExpression& addrRe = SignalNames::delimitedPattern(SignalNames::Kinds::PlainAddresses);
    for (int i = 0; i < states.size(); ++i) {
        const QJsonObject state = states[i].toObject();
        const QString name = state.value(QStringLiteral("name")).toString().trimmed();
        const QString desc = state.value(QStringLiteral("desc")).toString().trimmed();
        const QJsonArray listed = state.value(QStringLiteral("segments")).toArray();
        if (name.isEmpty()) {
            messages << QStringLiteral("R2 第 %1 个状态没有 name").arg(i + 1);
            // The segments of a state without a name are not marked as taken, so they are reported
            // again as unassigned below.
            continue;
        }
        if (names.contains(name))
            messages << QStringLiteral("R2 状态名重复：%1").arg(name);
        // Recorded before the checks that follow, so idle may name a state that is dropped for
        // having no segments without drawing a second message about idle.
        names.append(name);
        if (desc.isEmpty())
            messages << QStringLiteral("R2 状态「%1」缺 desc").arg(name);
        if (addrRe.match(name).hasMatch())
            messages << QStringLiteral("R3 状态名里有信号地址：%1").arg(name);
        if (addrRe.match(desc).hasMatch())
            messages << QStringLiteral("R3 状态说明里有信号地址：%1").arg(name);
        if (listed.isEmpty()) {
            messages << QStringLiteral("R2 状态「%1」一段都没写（每个状态至少得有一段代码）").arg(name);
            continue;
        }
        QJsonArray kept;
        for (const QJsonValue& v : listed) {
            const QString id = v.toString().trimmed();
            if (!segmentIds.contains(id)) {
                messages << QStringLiteral("R4 不存在的段：%1（状态 %2）").arg(id, name);
                continue;
            }
            // The first state to list a segment keeps it. The test also catches a segment listed
            // twice within one state.
            if (taken.contains(id)) {
                messages << QStringLiteral("R5 段 %1 被两个状态同时占用").arg(id);
                continue;
            }
            taken.insert(id);
            kept.append(id);
        }
        QJsonObject accepted{{QStringLiteral("name"), name}, {QStringLiteral("desc"), desc}, {QStringLiteral("segments"), kept}};
        // edgesToMermaid looks for this mark to choose the initial state.
        if (name == idle)
            accepted.insert(QStringLiteral("_idle"), true);
        acceptedStates.append(accepted);
    }

    // Gathered in program order. At most 20 ids are printed, while the number in the message is
    // the full count: 25 loose segments show 20 ids and " …".
    QStringList loose;
    for (const MgSeg& seg : program.segs)
        if (!taken.contains(seg.id))
            loose.append(seg.id);
    if (!loose.isEmpty())
        messages << QStringLiteral("R6 有 %1 段没有归属：%2%3（分不掉的段说明漏了一个状态，要补上，不要硬塞）")
                        .arg(loose.size())
                        .arg(loose.mid(0, 20).join(QLatin1Char(' ')), loose.size() > 20 ? QStringLiteral(" …") : QString());
    if (!idle.isEmpty() && !names.contains(idle))
        messages << QStringLiteral("R2 idle 写的「%1」不是任何状态名").arg(idle);

    // Without called actions there is nothing to bound the count by.
    const int called = countCalledActions(program);
    // Counts all entries of the reply, rejected ones included. With two called actions 16 states
    // pass and 17 are reported.
    if (called > 0 && states.size() > 8 * called)
        messages << QStringLiteral("R9 状态 %1 个，超过上限 %2（= 被调用动作数 %3 × 8）。这是把停驻点当成了状态，请合并：一个状态应该对应一组「被调起→做完→汇报」的动作。")
                        .arg(states.size())
                        .arg(8 * called)
                        .arg(called);
    return messages;
}

// A thread qualifies when it waits on a DI input, mentions the emergency stop, has at least three
// stop instructions and starts no motion. The order of the instructions plays no part, since the
// findings are gathered over the whole thread first.
QSet<QString> machine_graph_builder::protectiveThreads(const MgProgram& program)
{
    QSet<QString> threads;
    for (const MgThread& t : program.threads) {
        if (t.instrs.isEmpty())
            continue;
        bool waitsOnInput = false;
        bool emergency = false;
        int stops = 0;
        bool moves = false;
        for (const MgInstr& i : t.instrs) {
            const QString& b = i.body;
            waitsOnInput |= b.startsWith(QStringLiteral("等待_输入_DI"));
            emergency |= b.contains(QStringLiteral("紧急停止"));
            // One instruction can serve two tests: "控制_紧急停止" sets emergency and counts as a stop.
            // The second prefix is needed because startsWith does not find "控制_" behind "帧环_".
            if ((b.startsWith(QStringLiteral("控制_")) || b.startsWith(QStringLiteral("帧环_控制_"))) && b.endsWith(QStringLiteral("停止")))
                ++stops;
            moves |= b.startsWith(QStringLiteral("运动_单轴运动")) || b.contains(QStringLiteral("回零"));
        }
        // A single axis motion or homing instruction rules the thread out, however many stops it
        // has.
        if (waitsOnInput && emergency && stops >= 3 && !moves)
            threads.insert(t.id);
    }
    return threads;
}
