/*
 * Describes one node as plain text and wraps that text in requests for the assistant. The work has
 * two stages: `NodeContextSource::of` copies what it needs from the node and its optional content
 * view into a plain struct, and `nodeContextText` renders from that struct alone, without touching
 * the graph or the widget. The `node_prompts` functions then take the rendered text as an opaque
 * string and put a fixed instruction around it.
 */
#include "assistant/node_context_text.h"

#include "graph/node_node.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "language/program_text_lines.h"

#include <QStringList>

#include <spdlog/spdlog.h>

namespace {

// A null socket becomes nullopt instead of being dropped, so each id keeps its position in the
// node's socket list.
QList<std::optional<quint32>> socketIds(const QList<std::shared_ptr<Socket>>& sockets)
{
    QList<std::optional<quint32>> ids;
    for (const std::shared_ptr<Socket>& socket : sockets)
        ids.append(socket ? std::optional<quint32>(socket->id) : std::nullopt);
    return ids;
}

// The heading counts every entry, but only filled ones get a line, numbered by position. Ids {5,
// nullopt, 9} therefore give a count of 3, then number 1 with ID=5 and number 3 with ID=9. An
// empty list writes nothing, not even the heading.
void appendSockets(QString& text, const QString& head, const QString& item, const QList<std::optional<quint32>>& ids)
{
    if (ids.isEmpty())
        return;
    text += QStringLiteral("【%1】: %2个\n").arg(head).arg(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        if (ids[i])
            text += QStringLiteral("  - %1%2: ID=%3\n").arg(item).arg(i + 1).arg(*ids[i]);
    }
}

// QMap iterates in key order, so entries come out sorted by name, whatever order they were added
// in.
void appendNamed(QString& text, const QString& head, const QString& item, const QMap<QString, QString>& entries)
{
    if (entries.isEmpty())
        return;
    text += QStringLiteral("【%1】: %2个\n").arg(head).arg(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // The two-argument arg() fills both markers in one pass, so a name that itself contains
        // "%1" or "%2" is printed as it stands.
        text += QStringLiteral("  - %1: %2\n").arg(item, it.key());
        if (!it.value().isEmpty())
            text += QStringLiteral("    描述: %1\n").arg(it.value());
    }
}

} // namespace

// `content` may be null: `hasContent` then stays false and the fields taken from the view keep
// their empty defaults. Both titles are stored here; the choice between them is left to
// `nodeContextText`.
NodeContextSource NodeContextSource::of(const Node& node, const QDMNodeContentWidget* content)
{
    NodeContextSource source;
    source.id = node.id;
    source.nodeTitle = node.getTitle();
    source.inputs = socketIds(node.getInputs());
    source.outputs = socketIds(node.getOutputs());
    if (content) {
        source.hasContent = true;
        source.objectTitle = content->getObjectTitle();
        source.description = content->getDescription();
        source.actions = content->getActions();
        source.states = content->getStates();
        source.objects = content->getObjects();
        source.properties = content->getProperties();
        source.programCode = content->getProgramCode();
    }
    return source;
}

QString nodeContextText(const NodeContextSource& source)
{
    QString text = QStringLiteral("【节点ID】: %1\n").arg(source.id);
    // A title of only spaces counts as missing and falls back to the node's own title. Trimming
    // serves the test only; the chosen title is printed untrimmed.
    const bool ownTitle = source.hasContent && !source.objectTitle.trimmed().isEmpty();
    text += QStringLiteral("【节点标题】: %1\n").arg(ownTitle ? source.objectTitle : source.nodeTitle);
    appendSockets(text, QStringLiteral("输入端口"), QStringLiteral("输入"), source.inputs);
    appendSockets(text, QStringLiteral("输出端口"), QStringLiteral("输出"), source.outputs);
    // Without a content view the text ends after the sockets. Going on would report that the node
    // has no program, which is not known in that case.
    if (!source.hasContent)
        return text;

    text += QStringLiteral("【描述】: %1\n").arg(source.description);
    appendNamed(text, QStringLiteral("动作列表"), QStringLiteral("动作"), source.actions);
    appendNamed(text, QStringLiteral("状态列表"), QStringLiteral("状态"), source.states);
    if (!source.objects.isEmpty()) {
        text += QStringLiteral("【对象列表】: %1个\n").arg(source.objects.size());
        for (auto it = source.objects.cbegin(); it != source.objects.cend(); ++it) {
            text += QStringLiteral("  - 对象: %1 (类型: %2)\n").arg(it.key(), it.value().first);
            if (!it.value().second.isEmpty())
                text += QStringLiteral("    描述: %1\n").arg(it.value().second);
        }
    }
    // The pairs are ordered differently from those of the objects: here `first` is the value and
    // `second` the type, so `second` is passed to arg() before `first`.
    if (!source.properties.isEmpty()) {
        text += QStringLiteral("【属性列表】: %1个\n").arg(source.properties.size());
        for (auto it = source.properties.cbegin(); it != source.properties.cend(); ++it)
            text += QStringLiteral("  - 属性: %1 (类型: %2) = %3\n").arg(it.key(), it.value().second, it.value().first);
    }
    const QString& code = source.programCode;
    // Code made only of whitespace is treated as no program and gets the "无" line instead of an
    // empty code fence.
    if (!code.trimmed().isEmpty()) {
        const int lines = int(splitProgramLines(code).size());
        text += QStringLiteral("\n【控制程序代码】（完整代码）:\n```\n") + code + QStringLiteral("\n```\n");
        // length() counts UTF-16 units, so a character outside the basic plane, such as most
        // emoji, adds two to the total.
        text += QStringLiteral("代码统计: %1行，%2字符\n\n").arg(lines).arg(code.length());
        spdlog::info("NodeAIAssistant: 获取到程序代码，长度={} 字符，行数={}", code.length(), lines);
    } else {
        text += QStringLiteral("\n【控制程序代码】: 无（节点尚未编写程序代码）\n\n");
        spdlog::warn("NodeAIAssistant: 节点未定义程序代码，节点ID={}", source.id);
    }
    return text;
}

namespace node_prompts {

// Both texts go into one arg() call because the question is free text. With chained calls, a
// question containing "%2" would have the node description inserted in the middle of it.
QString questionWithContext(const QString& question, const QString& context)
{
    return QStringLiteral("%1\n\n========== 当前节点完整信息 ==========\n%2\n=====================================\n")
        .arg(question, context);
}

// This and the other builders that take only a context share one signature, the one
// `NodeAIAssistant::sendQuickAction` accepts as a function pointer. An extra parameter would stop
// a builder from fitting there.
QString generateCode(const QString& context)
{
    return QStringLiteral("请为当前节点生成控制代码。\n\n节点信息：\n") + context;
}

QString optimize(const QString& context)
{
    return QStringLiteral("请分析并优化当前节点的配置。\n\n节点信息：\n") + context;
}

QString explain(const QString& context)
{
    return QStringLiteral("请解释当前节点的功能和作用。\n\n节点信息：\n") + context;
}

QString suggestConnections(const QString& context)
{
    return QStringLiteral("请建议当前节点应该如何连接到其他节点。\n\n节点信息：\n") + context;
}

QString analysis(const QString& context)
{
    // Each empty QString becomes a blank line in the join. `context` is a single element, however
    // many lines it holds.
    const QStringList lines = {
        QStringLiteral("请详细分析当前节点的动作需求与功能。"),
        QString(),
        QStringLiteral("分析要求："),
        QStringLiteral("1. **动作需求分析**："),
        QStringLiteral("   - 分析节点定义的所有动作，理解每个动作的目的和作用"),
        QStringLiteral("   - 识别动作之间的依赖关系和执行顺序"),
        QStringLiteral("   - 判断动作是否完整，是否需要补充其他动作"),
        QStringLiteral("   - 评估动作的合理性和可实现性"),
        QString(),
        QStringLiteral("2. **功能分析**："),
        QStringLiteral("   - 总结节点的核心功能和作用"),
        QStringLiteral("   - 分析节点状态与动作的关系"),
        QStringLiteral("   - 理解节点对象在动作执行中的作用"),
        QStringLiteral("   - 评估节点功能的完整性和一致性"),
        QString(),
        QStringLiteral("3. **控制逻辑分析**："),
        QStringLiteral("   - 如果有控制程序代码，分析代码逻辑是否与动作需求匹配"),
        QStringLiteral("   - 检查控制逻辑是否覆盖了所有必要的动作"),
        QStringLiteral("   - 识别可能的逻辑缺陷或优化点"),
        QString(),
        QStringLiteral("4. **建议与优化**："),
        QStringLiteral("   - 提出动作需求的改进建议"),
        QStringLiteral("   - 建议功能增强的方向"),
        QStringLiteral("   - 指出潜在的问题和风险"),
        QString(),
        QStringLiteral("节点信息："),
        context,
        QString(),
        QStringLiteral("请开始分析："),
    };
    return lines.join(QLatin1Char('\n'));
}

// The program is inserted as given, so blank code yields an empty fence. The 200-character limit
// is only a request in the prompt; nothing here enforces it on the reply.
QString controlSummary(const QString& context, const QString& code)
{
    return QStringLiteral("请分析以下控制程序代码，生成一份简洁的控制总结。\n\n要求：\n1. 总结程序的主要功能和控制逻辑\n"
                          "2. 识别关键的控制步骤和流程\n3. 指出重要的控制节点和条件判断\n4. 用简洁的中文描述，控制在200字以内\n\n"
                          "节点信息：\n")
        + context + QStringLiteral("\n\n控制程序代码：\n```\n") + code + QStringLiteral("\n```\n\n请生成控制总结：");
}

} // namespace node_prompts
