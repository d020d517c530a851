/*
 * Asks for, checks and draws the labels on the transitions of a machine's state graph.
 * buildEdgeLabelPrompt lists the states and edges in a request, validateEdgeLabels reads the reply
 * into a map keyed by pairKey, and edgesToMermaid looks that map up while it writes the diagram
 * text. The last two share the key format, so it must come from pairKey on both sides. An edge
 * without an entry in the map still gets a label made from its kind, so a diagram can be drawn
 * without a usable reply.
 */
#include "contracts/answer_text.h"
#include "contracts/machine_graph_builder.h"
#include "contracts/signal_names.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString text(const QJsonValue& v, const char* key) { return v.toObject().value(QLatin1String(key)).toString(); }

QString pairKey(const QString& from, const QString& to) { return from + QLatin1Char('>') + to; }

// A label must stay on its own diagram line.
bool hasControlCharacter(const QString& label)
{
    // U+2028 and U+2029 belong to Unicode's separator categories, not to the control characters,
    // so they have to be tested by name.
    return std::any_of(label.cbegin(), label.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

// A name the diagram can use as it is: letters, digits and "_" only.
bool isSafeIdentifier(const QString& name)
{
    // The empty test is needed because all_of is true for an empty range. Letters of other scripts
    // pass too, so "待机" is used as it stands, while "下行 压装" fails on its blank.
    return !name.isEmpty()
           && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// The words returned here are the ones the category legend in buildEdgeLabelPrompt explains, so
// both must change together. A kind that matches none of the three counts as plain flow.
QString categoryWord(const QString& kind)
{
    if (kind == QStringLiteral("调用"))
        return QStringLiteral("调起");
    if (kind == QStringLiteral("信号"))
        return QStringLiteral("交回");
    if (kind == QStringLiteral("条件"))
        return QStringLiteral("选路");
    return QStringLiteral("往下走");
}

}  // namespace

QString machine_graph_builder::buildEdgeLabelPrompt(const QJsonArray& states, const QList<MgEdge>& edges)
{
    QString p = QStringLiteral("【任务】\n下面是一台设备的状态机：%1 个状态、%2 条迁移。\n请给每一条迁移写一句中文说明，说清「什么情况下会从这里走到那里」。\n\n")
                    .arg(states.size())
                    .arg(edges.size());
    p += QStringLiteral("【状态清单】\n");
    // Passing the strings to one arg call fills all places in a single pass, so a "%2" inside a
    // name or description is left alone.
    for (int i = 0; i < states.size(); ++i)
        p += QStringLiteral("  %1. %2 —— %3\n").arg(QString::number(i + 1), text(states[i], "name"), text(states[i], "desc"));
    p += QStringLiteral("\n");
    p += QStringLiteral("【迁移清单】类别说明：\n  往下走 = 同一段流程接着走\n  调起   = 叫起另一个动作去做\n  交回   = 做完之后把控制权交回去\n  选路   = 按当前情况分到不同的路\n\n");
    for (int j = 0; j < edges.size(); ++j)
        p += QStringLiteral("  %1. %2 → %3  〔%4〕\n").arg(QString::number(j + 1), edges[j].from, edges[j].to, categoryWord(edges[j].kind));
    p += QStringLiteral("\n");
    p += QStringLiteral("【写法要求】\n- 每条一句话，不超过 15 个字，说清触发原因，或者做完的什么事。\n- 不许出现信号地址（B10 / DO1.0 / G20 / W5）和帧号（N1L1_5）。\n- 不许写「信号」「标志」「条件」「执行完毕」这类空话，要说清是什么事。\n- 正例：外部选中手动 / 位置动作完成 / 越限停机后进入复位 / 启动信号两路都到位\n- 反例：等信号3 / 条件跳转 / 执行完毕 / 流程继续\n\n");
    p += QStringLiteral("【输出】只输出一个 JSON 对象，不要任何解释文字：\n");
    // validateEdgeLabels reads exactly these keys: labels, from, to and label.
    p += QStringLiteral("{\"labels\":[{\"from\":\"起点状态名\",\"to\":\"终点状态名\",\"label\":\"一句说明\"}]}");
    p += QStringLiteral("\n必须正好 %1 条；from / to 要和上面清单逐字一致。\n").arg(edges.size());
    return p;
}

// An empty list means that no rule was broken. labels can hold entries even when messages are
// returned, because a label that is too long or contains an address is reported and still stored.
QStringList machine_graph_builder::validateEdgeLabels(const QString& reply, const QJsonArray& /*states*/,
                                                      const QList<MgEdge>& edges, QMap<QString, QString>& labels)
{
    // A plain address or an instruction key of the machine program (N1L1_5)
    // standing on its own.
    static const QRegularExpression addrRe(
        QStringLiteral("(?<![A-Za-z0-9])(%1|N\\d+[LC]\\d+_\\d+)(?![A-Za-z0-9])")
            .arg(SignalNames::alternatives(SignalNames::Kinds::PlainAddresses)));
    // Cleared before the first return, so a reply without usable JSON leaves no labels from an
    // earlier call.
    labels.clear();
    const AnswerJson json = readAnswerJson(reply);
    if (json.outcome == AnswerJson::NoObject)
        return {QStringLiteral("R1 找不到 JSON 对象")};
    if (json.outcome == AnswerJson::ParseError)
        return {QStringLiteral("R1 JSON 解析失败：") + json.parseError};
    const QJsonArray given = json.document.object().value(QStringLiteral("labels")).toArray();
    if (given.isEmpty())
        return {QStringLiteral("R1 labels 为空")};

    QSet<QString> known;
    for (const MgEdge& e : edges)
        known.insert(pairKey(e.from, e.to));
    QStringList messages;
    QSet<QString> seen;
    for (const QJsonValue& v : given) {
        const QString from = text(v, "from").trimmed();
        const QString to = text(v, "to").trimmed();
        const QString label = text(v, "label").trimmed();
        const QString key = pairKey(from, to);
        if (!known.contains(key)) {
            messages << QStringLiteral("R2 清单里没有这条边：%1 → %2").arg(from, to);
            continue;
        }
        // A pair enters seen only when its label is stored. An entry skipped for an empty label
        // therefore does not block a later one for the same pair, and of two usable entries the
        // first wins.
        if (seen.contains(key)) {
            messages << QStringLiteral("R2 这条边写了两次：%1 → %2").arg(from, to);
            continue;
        }
        if (label.isEmpty()) {
            messages << QStringLiteral("R3 这条边没有说明：%1 → %2").arg(from, to);
            continue;
        }
        // A line break would end the diagram line and start another.
        if (hasControlCharacter(label)) {
            messages << QStringLiteral("R3 说明里有换行或控制字符：%1 → %2").arg(from, to);
            continue;
        }
        // size() counts UTF-16 units: 20 pass, 21 are reported. The prompt asks for at most 15, so
        // a small overrun is tolerated.
        if (label.size() > 20)
            messages << QStringLiteral("R3 说明太长（%1 字）：%2").arg(QString::number(label.size()), label);
        if (addrRe.match(label).hasMatch())
            messages << QStringLiteral("R3 说明里出现地址或帧号：%1").arg(label);
        seen.insert(key);
        labels.insert(key, label);
    }
    // Compares the raw number of entries, skipped ones included. This is what reveals an edge the
    // reply left out, for example 4 entries for 5 edges.
    if (given.size() != edges.size())
        messages << QStringLiteral("R4 条数不对：给了 %1 条，应该是 %2 条").arg(given.size()).arg(edges.size());
    return messages;
}

QString machine_graph_builder::edgesToMermaid(const QList<MgEdge>& edges, const QJsonArray& states,
                                              QStringList& signalLegend, const QMap<QString, QString>& labels)
{
    QStringList signalNames;
    for (const MgEdge& e : edges)
        for (const QString& s : e.viaSignals)
            if (!signalNames.contains(s))
                signalNames.append(s);
    // Sorting makes the numbers independent of the order of the edges. Signals met as G20, B10
    // become 信号1 = B10 and 信号2 = G20, and numbered() relies on the same positions, so the list
    // must not change after this.
    std::sort(signalNames.begin(), signalNames.end());
    signalLegend.clear();
    for (int i = 0; i < signalNames.size(); ++i)
        signalLegend << QStringLiteral("信号%1 = %2").arg(QString::number(i + 1), signalNames[i]);
    const auto numbered = [&signalNames](const QStringList& via) {
        QStringList list;
        for (const QString& s : via)
            list << QStringLiteral("信号%1").arg(signalNames.indexOf(s) + 1);
        return list.join(QLatin1Char(','));
    };

    // Names that are not plain identifiers (blanks, arrows, colons, braces)
    // are drawn under a generated id, so no name can write diagram syntax.
    QMap<QString, QString> idOf;
    for (int i = 0; i < states.size(); ++i) {
        const QString name = text(states[i], "name");
        // The generated number is the state's position plus one: a third state named "A -> B" is
        // drawn as s3.
        idOf.insert(name, isSafeIdentifier(name) ? name : QStringLiteral("s%1").arg(i + 1));
    }

    QString out = QStringLiteral("stateDiagram-v2\n");
    if (!states.isEmpty()) {
        QString initial = text(states[0], "name");
        // The start arrow goes to the first state marked _idle, the mark validateForms sets, and
        // to the first state when none has it.
        for (const QJsonValue& s : states)
            if (s.toObject().value(QStringLiteral("_idle")).toBool()) {
                initial = text(s, "name");
                break;
            }
        out += QStringLiteral("[*] --> %1\n").arg(idOf.value(initial));
    }
    for (const MgEdge& e : edges) {
        QString label;
        if (e.kind == QStringLiteral("调用"))
            label = QStringLiteral("调用「%1」").arg(e.detail);
        else if (e.kind == QStringLiteral("信号"))
            label = QStringLiteral("等") + numbered(e.viaSignals);
        else if (e.kind == QStringLiteral("条件"))
            label = QStringLiteral("条件%1 %2").arg(numbered(e.viaSignals), e.detail);
        else
            label = QStringLiteral("跳转");
        // The control character test is repeated because labels is a parameter and need not come
        // from validateEdgeLabels. A rejected or missing label leaves the text built from the
        // kind.
        const QString given = labels.value(pairKey(e.from, e.to));
        if (!given.isEmpty() && !hasControlCharacter(given))
            label = given;
        // Both ends are looked up by name, so an edge has to use names that occur in states.
        out += QStringLiteral("%1 --> %2 : %3\n").arg(idOf.value(e.from), idOf.value(e.to), label);
    }
    return out;
}
