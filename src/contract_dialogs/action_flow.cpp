#include "contract_dialogs/action_flow.h"

#include "contracts/signal_contract_generator.h"
#include "contracts/signal_names.h"

#include <QJsonDocument>
#include <QSet>

ActionSignals ActionSignals::of(const QString& signalSegmentText)
{
    ActionSignals result;
    const QJsonDocument document = QJsonDocument::fromJson(signalSegmentText.toUtf8());
    for (const QJsonValue& value : document.object().value(QStringLiteral("signals")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            continue;
        result.signalClasses.insert(id, entry.value(QStringLiteral("signal_class")).toString());
        result.signalIdList.append(id);
    }
    return result;
}

namespace action_flow {

namespace {

QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool acts(const QJsonObject& segment)
{
    return !segment.value(QStringLiteral("do")).toArray().isEmpty();
}

// The reasons of one answer; the value and condition rules share them.
class AnswerCheck {
public:
    AnswerCheck(const ActionSignals& signalTable, const SegmentTables& tables)
        : m_signals(signalTable), m_tables(tables)
    {
    }

    Checked run(const QJsonObject& answer, const QJsonObject& state);

private:
    void add(const QString& reason) { m_checked.reasons.append(reason); }
    void checkBehavior(const QJsonObject& behavior);
    void checkWrites(const QString& key, const QJsonArray& effects);
    void checkRange(const QString& key, const QJsonObject& effect);
    void checkValue(const QJsonObject& value, const QString& context);
    void checkCondition(const QJsonObject& condition, const QString& context);
    void checkNodes(const QJsonArray& nodes, const QJsonObject& state);
    void checkEdges(const QJsonArray& edges, const QJsonArray& nodes);

    const ActionSignals& m_signals;
    const SegmentTables& m_tables;
    Checked m_checked;
    QHash<QString, QString> m_behaviorTypes;
    QSet<QString> m_nodeIds;
    int m_starts = 0;
    int m_ends = 0;
};

void AnswerCheck::checkValue(const QJsonObject& value, const QString& context)
{
    const QString source = str(value, "source_type");
    if (source == QStringLiteral("literal"))
        return;
    if (source == QStringLiteral("reference")) {
        if (str(value, "reference_type") != QStringLiteral("signal") || !m_signals.known(str(value, "reference_id")))
            add(QStringLiteral("%1：reference 必须是 {source_type:reference,reference_type:signal,reference_id:存在的信号}").arg(context));
    } else if (source == QStringLiteral("recipe_field")) {
        if (str(value, "recipe_id").isEmpty() || !value.contains(QStringLiteral("segment_index")) ||
            str(value, "field_id").isEmpty())
            add(QStringLiteral("%1：recipe_field 缺 recipe_id/segment_index/field_id").arg(context));
    } else if (source == QStringLiteral("sampled_signal")) {
        if (str(value, "sample_id").isEmpty() || !m_signals.known(str(value, "signal_id")))
            add(QStringLiteral("%1：sampled_signal 缺 sample_id 或 signal_id 不存在").arg(context));
    } else if (source == QStringLiteral("operation")) {
        static const QStringList operators{QStringLiteral("add"), QStringLiteral("subtract"), QStringLiteral("multiply"),
                                           QStringLiteral("divide"), QStringLiteral("greater_than")};
        if (!operators.contains(str(value, "operator")))
            add(QStringLiteral("%1：operation 的 operator“%2”不合法").arg(context, str(value, "operator")));
        if (value.value(QStringLiteral("operands")).toArray().size() < 2)
            add(QStringLiteral("%1：operation 至少要 2 个 operands").arg(context));
    } else if (source == QStringLiteral("indirect_signal")) {
        if (!m_signals.known(str(value, "base_signal_id")))
            add(QStringLiteral("%1：indirect_signal 的 base_signal_id“%2”不存在").arg(context, str(value, "base_signal_id")));
        if (!value.value(QStringLiteral("offset")).isDouble())
            add(QStringLiteral("%1：indirect_signal 缺整数 offset").arg(context));
    } else {
        add(QStringLiteral("%1：value.source_type“%2”不合法，只能是 literal/reference/recipe_field/sampled_signal/operation")
                .arg(context, source));
    }
}

void AnswerCheck::checkCondition(const QJsonObject& condition, const QString& context)
{
    const QJsonArray groups = condition.value(QStringLiteral("predicate_groups")).toArray();
    if (groups.isEmpty()) {
        add(context + QStringLiteral("：condition 缺 predicate_groups"));
        return;
    }
    for (const QJsonValue& group : groups) {
        const QJsonArray predicates = group.toObject().value(QStringLiteral("predicates")).toArray();
        if (predicates.isEmpty()) {
            add(context + QStringLiteral("：predicate_groups 里有空组"));
            continue;
        }
        for (const QJsonValue& predicate : predicates) {
            const QString id = str(predicate.toObject(), "signal_id");
            if (!m_signals.known(id))
                add(QStringLiteral("%1：条件引用了不存在的信号 %2").arg(context, id));
        }
    }
}

void AnswerCheck::checkRange(const QString& key, const QJsonObject& effect)
{
    const QString prefix = str(effect, "signal_prefix");
    const qint64 from = effect.value(QStringLiteral("from")).toInteger(0);
    const qint64 to = effect.value(QStringLiteral("to")).toInteger(0);
    if (prefix.isEmpty() || to < from) {
        add(QStringLiteral("behavior %1：signal_write_range 的 signal_prefix/from/to 不合法").arg(key));
        return;
    }
    // A range longer than the variable pool cannot name real signals, and
    // walking the assistant's numbers would stall the dialog.
    if (to - from >= kMaxSignalExpansion) {
        add(QStringLiteral("behavior %1：范围 %2%3~%4 超过 %5 个信号，不可能都是真实信号，请按程序里的范围写")
                .arg(key, prefix, QString::number(from), QString::number(to), QString::number(kMaxSignalExpansion)));
    } else {
        int known = 0;
        for (qint64 n = from; n <= to; ++n) {
            const QString id = prefix + QString::number(n);
            if (!m_signals.known(id))
                continue;
            ++known;
            if (m_signals.readOnly(id))
                add(QStringLiteral("behavior %1：%2 是只读输入，不能写").arg(key, id));
        }
        if (known == 0)
            add(QStringLiteral("behavior %1：范围 %2%3~%4 里没有任何存在的信号")
                    .arg(key, prefix, QString::number(from), QString::number(to)));
    }
    if (effect.contains(QStringLiteral("value")))
        checkValue(effect.value(QStringLiteral("value")).toObject(), QStringLiteral("behavior %1 的范围写 %2").arg(key, prefix));
    else
        add(QStringLiteral("behavior %1：范围写 %2%3~%4 缺 value").arg(key, prefix, QString::number(from), QString::number(to)));
}

void AnswerCheck::checkWrites(const QString& key, const QJsonArray& effects)
{
    if (effects.isEmpty())
        add(QStringLiteral("behavior %1：write_signals 的 effects 为空，V4 无法判断这一步做了什么").arg(key));
    for (const QJsonValue& value : effects) {
        const QJsonObject effect = value.toObject();
        if (str(effect, "effect_type") == QStringLiteral("signal_write_range")) {
            checkRange(key, effect);
            continue;
        }
        const QString id = str(effect, "signal_id");
        if (!m_signals.known(id)) {
            add(QStringLiteral("behavior %1：写了不存在的信号 %2").arg(key, id));
            continue;
        }
        if (m_signals.readOnly(id))
            add(QStringLiteral("behavior %1：%2 是只读输入，不能写").arg(key, id));
        if (effect.contains(QStringLiteral("value")))
            checkValue(effect.value(QStringLiteral("value")).toObject(), QStringLiteral("behavior %1 写 %2").arg(key, id));
        else
            add(QStringLiteral("behavior %1：写 %2 缺 value").arg(key, id));
    }
}

void AnswerCheck::checkBehavior(const QJsonObject& behavior)
{
    const QString key = str(behavior, "key");
    const QString type = str(behavior, "behavior_type");
    if (key.isEmpty()) {
        add(QStringLiteral("有 behavior 缺 key（这条的字段名必须叫 key，不是 behavior_key）"));
        return;
    }
    if (m_behaviorTypes.contains(key))
        add(QStringLiteral("behavior key %1 重复").arg(key));
    m_behaviorTypes.insert(key, type);
    const QJsonObject completion = behavior.value(QStringLiteral("completion")).toObject();
    const QString completionType = str(completion, "type");
    if (type == QStringLiteral("write_signals")) {
        checkWrites(key, behavior.value(QStringLiteral("effects")).toArray());
        if (completionType != QStringLiteral("immediate"))
            add(QStringLiteral("behavior %1：write_signals 的 completion 必须是 {\"type\":\"immediate\"}").arg(key));
    } else if (type == QStringLiteral("wait_until")) {
        if (completionType == QStringLiteral("condition_satisfied"))
            checkCondition(completion.value(QStringLiteral("condition")).toObject(), QStringLiteral("behavior %1").arg(key));
        else
            add(QStringLiteral("behavior %1：wait_until 的 completion.type 必须是 condition_satisfied").arg(key));
    } else if (type == QStringLiteral("delay")) {
        if (completionType == QStringLiteral("elapsed") && completion.contains(QStringLiteral("duration_ms")))
            checkValue(completion.value(QStringLiteral("duration_ms")).toObject(),
                       QStringLiteral("behavior %1 的 duration_ms").arg(key));
        else
            add(QStringLiteral("behavior %1：delay 的 completion 必须是 {type:elapsed, duration_ms:{...}}").arg(key));
    } else if (type == QStringLiteral("sample_signals")) {
        const QJsonObject parameters = behavior.value(QStringLiteral("parameters")).toObject();
        if (str(parameters, "sample_id").isEmpty())
            add(QStringLiteral("behavior %1：sample_signals 缺 parameters.sample_id").arg(key));
        const QJsonArray ids = parameters.value(QStringLiteral("signal_ids")).toArray();
        if (ids.isEmpty())
            add(QStringLiteral("behavior %1：sample_signals 的 signal_ids 为空").arg(key));
        for (const QJsonValue& id : ids)
            if (!m_signals.known(id.toString()))
                add(QStringLiteral("behavior %1：采样了不存在的信号 %2").arg(key, id.toString()));
        if (completionType != QStringLiteral("immediate"))
            add(QStringLiteral("behavior %1：sample_signals 的 completion 必须是 immediate").arg(key));
    } else {
        add(QStringLiteral("behavior %1：behavior_type“%2”不合法（只能是 write_signals/sample_signals/wait_until/delay）").arg(key, type));
    }
}

void AnswerCheck::checkNodes(const QJsonArray& nodes, const QJsonObject& state)
{
    QSet<QString> stateSegments;
    QStringList actionSegments;
    for (const QJsonValue& id : state.value(QStringLiteral("evidence_segments")).toArray()) {
        stateSegments.insert(id.toString());
        if (acts(m_tables.at(id.toString())) && !actionSegments.contains(id.toString()))
            actionSegments.append(id.toString());
    }
    QSet<QString> coveredSegments;
    for (const QJsonValue& value : nodes) {
        const QJsonObject node = value.toObject();
        const QString id = str(node, "id");
        const QString type = str(node, "node_type");
        if (id.isEmpty() || m_nodeIds.contains(id)) {
            add(QStringLiteral("节点 id 缺失或重复：%1").arg(id));
            continue;
        }
        m_nodeIds.insert(id);
        if (str(node, "name").trimmed().isEmpty())
            add(QStringLiteral("节点 %1 缺 name").arg(id));
        if (type == QStringLiteral("FlowStartNode")) {
            ++m_starts;
        } else if (type == QStringLiteral("FlowEndNode")) {
            ++m_ends;
        } else if (type == QStringLiteral("DeviceActionNode")) {
            const QString behaviorKey = str(node, "behavior_key");
            if (!m_behaviorTypes.contains(behaviorKey))
                add(QStringLiteral("节点 %1 引用了没定义的 behavior %2").arg(id, behaviorKey));
            const QString seg = str(node, "seg");
            if (seg.isEmpty())
                add(QStringLiteral("节点 %1 缺 seg（必须写它来自哪个段）").arg(id));
            else if (!stateSegments.contains(seg))
                add(QStringLiteral("节点 %1 的 seg“%2”不属于本状态").arg(id, seg));
            else if (actionSegments.contains(seg))
                coveredSegments.insert(seg);
        } else {
            add(QStringLiteral("节点 %1 的 node_type“%2”不合法，只能是 FlowStartNode / DeviceActionNode / FlowEndNode").arg(id, type));
        }
    }
    if (m_starts != 1)
        add(QStringLiteral("必须有且只有一个 FlowStartNode，现在是 %1 个").arg(m_starts));
    if (m_ends == 0)
        add(QStringLiteral("至少要有一个 FlowEndNode"));
    for (const QString& seg : actionSegments)
        if (!coveredSegments.contains(seg))
            add(QStringLiteral("段 %1 的动作没有出现在流程里，请补上对应节点").arg(seg));
}

void AnswerCheck::checkEdges(const QJsonArray& edges, const QJsonArray& nodes)
{
    QHash<QString, int> outCount;
    for (const QJsonValue& value : edges) {
        const QJsonObject edge = value.toObject();
        const QString from = str(edge, "from_node_id");
        const QString to = str(edge, "to_node_id");
        if (m_nodeIds.contains(from) && m_nodeIds.contains(to)) {
            ++outCount[from];
            if (edge.contains(QStringLiteral("condition")))
                checkCondition(edge.value(QStringLiteral("condition")).toObject(), QStringLiteral("边 %1→%2").arg(from, to));
        } else {
            add(QStringLiteral("边引用了不存在的节点：%1 → %2。字段名必须是 from_node_id 和 to_node_id，不是 from/to").arg(from, to));
        }
    }
    // Nodes in answer order, so the messages come in an order the assistant can follow.
    QStringList order;
    for (const QJsonValue& value : nodes) {
        const QString id = str(value.toObject(), "id");
        if (m_nodeIds.contains(id) && !order.contains(id))
            order.append(id);
    }
    for (const QString& id : order) {
        if (outCount.value(id) < 2)
            continue;
        for (const QJsonValue& value : edges) {
            const QJsonObject edge = value.toObject();
            if (str(edge, "from_node_id") == id && !edge.contains(QStringLiteral("condition")))
                add(QStringLiteral("节点 %1 有 %2 条出边，每条都必须带 condition").arg(id).arg(outCount.value(id)));
        }
    }
    if (m_starts != 1 || m_ends == 0)
        return;

    QString startId;
    QString endId;
    QSet<QString> forward;
    QSet<QString> backward;
    for (const QJsonValue& value : nodes) {
        const QJsonObject node = value.toObject();
        const QString type = str(node, "node_type");
        if (type == QStringLiteral("FlowStartNode"))
            startId = str(node, "id");
        if (type == QStringLiteral("FlowEndNode")) {
            if (endId.isEmpty())
                endId = str(node, "id");
            backward.insert(str(node, "id"));
        }
    }
    forward.insert(startId);
    for (bool grew = true; grew;) {
        grew = false;
        for (const QJsonValue& value : edges) {
            const QJsonObject edge = value.toObject();
            const QString from = str(edge, "from_node_id");
            const QString to = str(edge, "to_node_id");
            if (forward.contains(from) && !forward.contains(to)) {
                forward.insert(to);
                grew = true;
            }
            if (backward.contains(to) && !backward.contains(from)) {
                backward.insert(from);
                grew = true;
            }
        }
    }
    m_checked.debugLine = QStringLiteral("【调试】start=%1 end=%2 nodes=%3 bwd=%4")
                              .arg(startId, endId, QString::number(m_nodeIds.size()),
                                   QString::number(backward.size()));
    for (const QString& id : order) {
        if (!forward.contains(id))
            add(QStringLiteral("节点 %1 从开始节点走不到").arg(id));
        else if (!backward.contains(id))
            add(QStringLiteral("节点 %1 走不到结束节点").arg(id));
    }
}

Checked AnswerCheck::run(const QJsonObject& answer, const QJsonObject& state)
{
    for (const QJsonValue& behavior : answer.value(QStringLiteral("behaviors")).toArray())
        checkBehavior(behavior.toObject());
    const QJsonArray nodes = answer.value(QStringLiteral("nodes")).toArray();
    checkNodes(nodes, state);
    checkEdges(answer.value(QStringLiteral("edges")).toArray(), nodes);
    return m_checked;
}

QJsonObject flowObject(const QJsonObject& state, const QJsonArray& nodes, const QJsonArray& edges)
{
    const QString stateId = str(state, "id");
    QJsonObject flow;
    flow.insert(QStringLiteral("id"), QStringLiteral("flow_") + stateId);
    flow.insert(QStringLiteral("name"), str(state, "name"));
    flow.insert(QStringLiteral("state_id"), stateId);
    flow.insert(QStringLiteral("nodes"), nodes);
    flow.insert(QStringLiteral("edges"), edges);
    return flow;
}

QString stateTag(int index)
{
    return QStringLiteral("s%1").arg(index + 1);
}

} // namespace

StateBrief briefOf(const QJsonObject& state, const SegmentTables& tables, const ActionSignals& signalTable)
{
    StateBrief brief;
    bool entryPhase = true;
    auto addName = [&brief](const QString& name) {
        if (!name.isEmpty() && !brief.stateSignals.contains(name))
            brief.stateSignals.append(name);
    };
    for (const QJsonValue& idValue : state.value(QStringLiteral("evidence_segments")).toArray()) {
        const QString id = idValue.toString();
        if (!tables.segmentIndex.contains(id))
            continue;
        QJsonObject record = tables.at(id);
        const bool segmentActs = acts(record);
        brief.hasActions = brief.hasActions || segmentActs;
        const QString on = str(record, "on");
        if (entryPhase)
            record.remove(QStringLiteral("on"));
        if (segmentActs)
            entryPhase = false;
        brief.stateSegmentRecords.append(record);
        const int eq = on.indexOf(QStringLiteral("=="));
        if (eq > 0)
            addName(on.left(eq).trimmed());
        QStringList words;
        for (const QJsonValue& action : record.value(QStringLiteral("do")).toArray())
            words.append(action.toString());
        // "out" is a list in the evidence; a plain text is read too.
        const QJsonValue out = record.value(QStringLiteral("out"));
        if (out.isArray()) {
            for (const QJsonValue& item : out.toArray())
                if (!item.toString().isEmpty())
                    words.append(item.toString());
        } else if (!out.toString().isEmpty()) {
            words.append(out.toString());
        }
        for (const QString& name : SignalNames::openIn(words.join(QLatin1Char(' '))))
            if (signalTable.known(name))
                addName(name);
    }
    return brief;
}

QString prompt(const QJsonObject& state, const StateBrief& brief, const ActionSignals& signalTable)
{
    QStringList signalLines;
    for (const QString& name : brief.stateSignals)
        signalLines.append(QStringLiteral("  %1  class=%2").arg(name, signalTable.signalClasses.value(name)));
    const QString records = QString::fromUtf8(QJsonDocument(brief.stateSegmentRecords).toJson(QJsonDocument::Compact));
    return QStringLiteral("只分析状态“%1”的内部动作流程，不要涉及其他状态。角色 %2，说明：%3。\n")
               .arg(str(state, "name"), str(state, "role"), str(state, "description")) +
           QStringLiteral("本状态的驻留段（JSON）：\n") + records + QStringLiteral("\n本状态涉及的信号（id class）：\n") +
           signalLines.join(QLatin1Char('\n')) +
           QStringLiteral("\n全部合法 signal_id（空格分隔，只能从这里引用，不许编）：\n") + signalTable.signalIdList.join(QLatin1Char(' ')) +
           QStringLiteral(
               "\n规则：\n"
               "1) 每个动作步骤一个节点；节点只带 behavior_key，具体的信号操作写在 behaviors 里。\n"
               "2) behavior_type 只能是 write_signals / sample_signals / wait_until / delay；不许用 move_axis、stop_axis、home_axis、cancel_actions 之类的业务动作名。\n"
               "3) 业务动作（定位、压装、回零、急停）拆成：写驱动信号（write_signals）→ 采样（sample_signals）→ 等条件（wait_until），或到位后延时。\n"
               "4) write_signals 只写 class 不是 input_passive 的信号；每个 effect 的形式是 {\"effect_type\":\"signal_write\",\"signal_id\":\"B10\",\"value\":{\"source_type\":\"literal\",\"value\":1}}；completion 是 {\"type\":\"immediate\"}。\n"
               "4.1) value 只有五种形式，不许写表达式，也不许直接写 signal_id：常量 {\"source_type\":\"literal\",\"value\":1}；信号当前值 {\"source_type\":\"reference\",\"reference_type\":\"signal\",\"reference_id\":\"W58\"}；配方字段 {\"source_type\":\"recipe_field\",\"recipe_id\":\"...\",\"segment_index\":1,\"field_id\":\"...\"}；运算 {\"source_type\":\"operation\",\"operator\":\"add\",\"operands\":[值1,值2]}，operator 只能是 add/subtract/multiply/divide/greater_than；快照 {\"source_type\":\"sampled_signal\",\"sample_id\":\"s1\",\"signal_id\":\"Pa1\"}。\n"
               "5) wait_until 的 completion 是 {\"type\":\"condition_satisfied\",\"condition\":{\"predicate_groups\":[{\"predicates\":[{\"signal_id\":\"B9\",\"role\":\"guard\",\"operator\":\"==\",\"value\":1,\"temporal_mode\":\"level\"}]}]}}。\n"
               "6) delay 的 completion 是 {\"type\":\"elapsed\",\"duration_ms\":{\"source_type\":\"literal\",\"value\":100}}。\n"
               "7) sample_signals 的 parameters 是 {\"sample_id\":\"s1\",\"signal_ids\":[\"Pa1\",\"G39\"]}，effects 为空，completion 是 {\"type\":\"immediate\"}。\n"
               "8) 有且只有一个 FlowStartNode（没有入边），至少一个 FlowEndNode（没有出边）。\n"
               "9) 只有一条出边的节点可以不写 condition；有多条出边时每条都要带 predicate_groups 结构的 condition，并且互斥。\n"
               "10) 每个节点都要能从开始节点走到，并且能走到结束节点。\n"
               "11) 程序里的调度和轴指令要落成 write_signals，不许丢：「控制_<对象>_停止」→ SYS_<对象>_MODE := 0，「_运行」→ := 1，「_暂停」→ := 2；"
               "「帧环_控制_单线程操作_N_停止/运行」→ SYS_单线程操作_N_MODE := 0/1；「帧环_控制_多线程操作_2_6_停止/运行」→ SYS_多线程操作_2_6_MODE := 0/1；"
               "「运动_单轴运动_<轴>_普通绝对_正向」→ SYS_AXIS<轴>_CMD := 1 且 SYS_AXIS<轴>_DIR := 1；「运动_单轴运动_<轴>_普通绝对_反向」→ CMD := 1，DIR := 0；「普通增量」→ CMD := 2；"
               "「运动_单轴操作_<轴>_回零」→ CMD := 3；「运动_单轴操作_<轴>_紧急停止」→ CMD := 4；「运动_速度控制_<轴>_轴速度_<寄存器>」：寄存器本身就是信号，直接采样或引用，不加 SYS_；"
               "「运动_单轴等待_<轴>_停止状态」→ wait_until SYS_AXIS<轴>_STATE == 0。这些 SYS_ 信号只表达调度和轴命令，不用作流程条件（等待仍然等程序自己的标志）。\n"
               "12) 段的 on 只在进入条件阶段去掉；从第一个带 do 的段起，on 是动作之间的等待，必须落成 wait_until 节点。\n"
               "12.1) 每个 DeviceActionNode 都带 seg 字段，写明它来自哪个段（如 \"seg\":\"N1L2#s3\"），只能用上面列出的段 id；本状态每个 do 不为空的段都要被某个节点引用。\n"
               "13) 计数循环（游标初始化 → 上限判断 → 循环体 → 游标前进 → 跳回）不要压成一次写入，要画出回边：循环体最后一个节点有两条边，一条回到循环体第一个节点（条件 游标 < 上限），一条到 FlowEndNode（游标 >= 上限）；游标用 write_signals（operation add）前进。基址加偏移的取值（读配方）用 {\"source_type\":\"indirect_signal\",\"base_signal_id\":\"G0\",\"offset\":0}。\n"
               "14) 「B1~B100」「DO1.1~DO1.7」这样的范围写是一个 signal_write_range，不要逐个列出，也不要只写两端：{\"effect_type\":\"signal_write_range\",\"signal_prefix\":\"B\",\"from\":1,\"to\":100,\"value\":{\"source_type\":\"literal\",\"value\":0}}；带点的前缀保留点（DO1.）。\n"
               "示例（字段名必须照抄）：\n"
               "{\"behaviors\":[{\"key\":\"b1\",\"behavior_type\":\"write_signals\",\"parameters\":{},\"effects\":[{\"effect_type\":\"signal_write\",\"signal_id\":\"B10\",\"value\":{\"source_type\":\"literal\",\"value\":1}}],\"completion\":{\"type\":\"immediate\"}}],"
               "\"nodes\":[{\"id\":\"n1\",\"node_type\":\"FlowStartNode\",\"name\":\"开始\"},{\"id\":\"n2\",\"node_type\":\"DeviceActionNode\",\"name\":\"置位自动模式标志\",\"behavior_key\":\"b1\",\"seg\":\"N1L2#s3\"},{\"id\":\"n3\",\"node_type\":\"FlowEndNode\",\"name\":\"结束\"}],"
               "\"edges\":[{\"id\":\"e1\",\"from_node_id\":\"n1\",\"to_node_id\":\"n2\"},{\"id\":\"e2\",\"from_node_id\":\"n2\",\"to_node_id\":\"n3\",\"condition\":{\"predicate_groups\":[{\"predicates\":[{\"signal_id\":\"B9\",\"role\":\"guard\",\"operator\":\"==\",\"value\":1,\"temporal_mode\":\"level\"}]}]}}]}\n"
               "节点类型只有 FlowStartNode / DeviceActionNode / FlowEndNode 三种；边一律用 from_node_id / to_node_id，不要用 from/to；behaviors 里这条的字段名是 key，动作节点用 behavior_key 指向它。\n"
               "输出：{\"behaviors\":[...],\"nodes\":[...],\"edges\":[...]}，编号用本地的 b1/b2、n1/n2、e1/e2。\n"
               "只输出这个 JSON 对象，不要任何解释文字。");
}

Checked checkActionFlowAnswer(const QJsonObject& answer, const QJsonObject& state, const ActionSignals& signalTable,
              const SegmentTables& tables)
{
    return AnswerCheck(signalTable, tables).run(answer, state);
}

void Assembly::addAnswer(int index, const QJsonObject& state, const QJsonObject& answer)
{
    const QString tag = stateTag(index);
    QHash<QString, QString> behaviorIdByKey;
    static const char* const kBodyKeys[] = {"parameters", "effects", "completion"};
    for (const QJsonValue& value : answer.value(QStringLiteral("behaviors")).toArray()) {
        const QJsonObject behavior = value.toObject();
        QJsonObject signature;
        signature.insert(QStringLiteral("behavior_type"), str(behavior, "behavior_type"));
        signature.insert(QStringLiteral("parameters"), behavior.value(QStringLiteral("parameters")).toObject());
        signature.insert(QStringLiteral("effects"), behavior.value(QStringLiteral("effects")).toArray());
        signature.insert(QStringLiteral("completion"), behavior.value(QStringLiteral("completion")).toObject());
        const QString text = QString::fromUtf8(QJsonDocument(signature).toJson(QJsonDocument::Compact));
        QString id = m_behaviorIdBySignature.value(text);
        if (id.isEmpty()) {
            id = QStringLiteral("behavior_%1").arg(m_behaviors.size() + 1);
            m_behaviorIdBySignature.insert(text, id);
            QJsonObject stored;
            stored.insert(QStringLiteral("id"), id);
            stored.insert(QStringLiteral("behavior_type"), str(behavior, "behavior_type"));
            for (const char* key : kBodyKeys)
                if (behavior.contains(QLatin1String(key)))
                    stored.insert(QLatin1String(key), behavior.value(QLatin1String(key)));
            m_behaviors.append(stored);
        }
        behaviorIdByKey.insert(str(behavior, "key"), id);
    }
    QHash<QString, QString> nodeIdByLocal;
    QJsonArray nodes;
    for (const QJsonValue& value : answer.value(QStringLiteral("nodes")).toArray()) {
        const QJsonObject node = value.toObject();
        const QString id = QStringLiteral("node_%1_%2").arg(tag, str(node, "id"));
        nodeIdByLocal.insert(str(node, "id"), id);
        QJsonObject stored;
        stored.insert(QStringLiteral("id"), id);
        stored.insert(QStringLiteral("node_type"), str(node, "node_type"));
        stored.insert(QStringLiteral("name"), str(node, "name"));
        if (str(node, "node_type") == QStringLiteral("DeviceActionNode"))
            stored.insert(QStringLiteral("behavior_id"), behaviorIdByKey.value(str(node, "behavior_key")));
        nodes.append(stored);
    }
    QJsonArray edges;
    int k = 0;
    for (const QJsonValue& value : answer.value(QStringLiteral("edges")).toArray()) {
        const QJsonObject edge = value.toObject();
        QJsonObject stored;
        stored.insert(QStringLiteral("id"), QStringLiteral("edge_%1_%2").arg(tag).arg(++k));
        stored.insert(QStringLiteral("from_node_id"), nodeIdByLocal.value(str(edge, "from_node_id")));
        stored.insert(QStringLiteral("to_node_id"), nodeIdByLocal.value(str(edge, "to_node_id")));
        if (edge.contains(QStringLiteral("condition")))
            stored.insert(QStringLiteral("condition"), edge.value(QStringLiteral("condition")));
        edges.append(stored);
    }
    m_flows.append(flowObject(state, nodes, edges));
}

void Assembly::addTrivial(int index, const QJsonObject& state)
{
    const QString tag = stateTag(index);
    const QString start = QStringLiteral("node_%1_start").arg(tag);
    const QString end = QStringLiteral("node_%1_end").arg(tag);
    const QJsonArray nodes{
        QJsonObject{{QStringLiteral("id"), start}, {QStringLiteral("node_type"), QStringLiteral("FlowStartNode")},
                    {QStringLiteral("name"), QStringLiteral("开始")}},
        QJsonObject{{QStringLiteral("id"), end}, {QStringLiteral("node_type"), QStringLiteral("FlowEndNode")},
                    {QStringLiteral("name"), QStringLiteral("结束")}}};
    const QJsonArray edges{QJsonObject{{QStringLiteral("id"), QStringLiteral("edge_%1_1").arg(tag)},
                                       {QStringLiteral("from_node_id"), start},
                                       {QStringLiteral("to_node_id"), end}}};
    m_flows.append(flowObject(state, nodes, edges));
}

} // namespace action_flow
