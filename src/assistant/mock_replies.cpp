/*
 * Answers a chat message without a model: reply() tries keyword rules in a fixed order, and the
 * first hit decides the answer. One rule passes the whole message to nodeAnalysisReport(), which
 * expects the node description inside that same text. The report grows from top to bottom by
 * matching labelled sections, and the counts and code found on the way decide the closing summary.
 * Between calls this code keeps nothing of its own but the compiled patterns and a constant
 * keyword table.
 */
#include "assistant/mock_replies.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>
#include <QStringList>

#include <spdlog/spdlog.h>

namespace mock_replies {

namespace {

// A substring test that ignores case: "Nodes" hits the keyword "node".
bool has(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

QString countsReply(const ProjectContext& context)
{
    return QStringLiteral("当前项目共有 %1 个节点和 %2 个连接。\n\n").arg(context.nodeCount).arg(context.connectionCount)
        + QStringLiteral("这是一个模拟的AI响应。在实际应用中，这里会调用真实的AI模型来生成智能回复。\n\n"
                         "我可以帮助您：\n"
                         "1. 分析项目结构\n"
                         "2. 优化节点连接\n"
                         "3. 生成代码建议\n"
                         "4. 调试和错误诊断\n");
}

QString greeting()
{
    return QStringLiteral("您好！我是AI编程助手，可以帮助您：\n\n"
                          "📊 **项目分析**：分析当前节点结构和连接关系\n"
                          "🔧 **代码生成**：根据需求生成节点代码\n"
                          "💡 **优化建议**：提供性能和架构优化建议\n"
                          "🐛 **调试帮助**：协助排查错误和问题\n\n"
                          "请告诉我您需要什么帮助？");
}

QString echo(const QString& message)
{
    // The message is joined with + and not run through arg(), so a "%1" typed by the user stays as
    // it is.
    return QStringLiteral("收到您的消息：「") + message
        + QStringLiteral("」\n\n这是模拟模式的回复。要使用真实AI功能，请在设置中配置API密钥并选择相应的后端。");
}

// The patterns of the node description text, compiled once.
struct NodeTextPatterns {
    // The label, its brackets and the ASCII colon must appear in the text as written here; white
    // space after the colon is optional.
    const QRegularExpression id{QStringLiteral("【节点ID】:\\s*(\\d+)")};
    const QRegularExpression title{QStringLiteral("【节点标题】:\\s*([^\\n]+)")};
    // Stays on its own line: an empty description is no description.
    const QRegularExpression description{QStringLiteral("【描述】:[ \\t]*([^\\n]*)")};
    // "【动作列表】: 3个" captures 3. The digits must stand directly before 个, or the section counts as
    // missing.
    const QRegularExpression actionSection{QStringLiteral("【动作列表】:\\s*(\\d+)个")};
    // Group 1 is the rest of the name line. Group 2 is filled when 描述: comes next with nothing but
    // white space between, so an item without a description still matches.
    const QRegularExpression action{QStringLiteral("\\s*\\-\\s*动作:\\s*([^\\n]+)(?:\\n\\s*描述:\\s*([^\\n]+))?")};
    const QRegularExpression stateSection{QStringLiteral("【状态列表】:\\s*(\\d+)个")};
    const QRegularExpression state{QStringLiteral("\\s*\\-\\s*状态:\\s*([^\\n]+)(?:\\n\\s*描述:\\s*([^\\n]+))?")};
    const QRegularExpression objectSection{QStringLiteral("【对象列表】:\\s*(\\d+)个")};
    // "- 对象: 泵 (类型: 设备)" gives 泵 and 设备. The name ends at a space or "(", the type at the first
    // ")", and the description moves to group 3.
    const QRegularExpression object{
        QStringLiteral("\\s*\\-\\s*对象:\\s*([^\\s(]+)\\s*\\(类型:\\s*([^)]+)\\)(?:\\n\\s*描述:\\s*([^\\n]+))?")};
    // The lazy group ends at the first line that starts with a closing fence. The opening fence
    // may be followed by white space alone, not by a language name.
    const QRegularExpression code{QStringLiteral("【控制程序代码】[^:]*:\\s*```\\s*\\n([\\s\\S]*?)\\n```")};
    const QRegularExpression actionInCode{QStringLiteral("\\s*\\-\\s*动作:\\s*([^\\n]+)")};
};

// The static is built on the first call, and C++11 makes concurrent first calls wait for it. The
// reference stays valid until the program exits.
const NodeTextPatterns& patterns()
{
    static const NodeTextPatterns compiled;
    return compiled;
}

// The count of a section head, or -1 when the head is missing.
int sectionCount(const QRegularExpression& head, const QString& text)
{
    // The first head in the text counts; later ones are ignored.
    const QRegularExpressionMatch match = head.match(text);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toInt();
}

// "%1. **name**\n" per item with its optional description line.
QString itemList(const QRegularExpression& item, const QString& text)
{
    // The item pattern must keep the name in group 1 and the description in group 2. The whole
    // text is searched, not one section, so the differing item labels are what keep actions and
    // states apart. Numbers count the matches and may differ from the total given in the section
    // head.
    QString list;
    int number = 0;
    auto it = item.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        list += QStringLiteral("%1. **%2**\n").arg(++number).arg(match.captured(1).trimmed());
        // captured(2) is a null string when the optional part did not match, which the empty test
        // below covers as well.
        const QString description = match.captured(2).trimmed();
        if (!description.isEmpty())
            list += QStringLiteral("   - 描述: %1\n").arg(description);
    }
    return list;
}

} // namespace

bool asksForNodeAnalysis(const QString& message)
{
    // The last test is the widest: both words may stand anywhere in the message, in either order.
    return has(message, QStringLiteral("分析节点动作需求与功能")) || has(message, QStringLiteral("分析当前节点的动作需求与功能"))
        || (has(message, QStringLiteral("动作需求")) && has(message, QStringLiteral("功能")));
}

QString reply(const QString& message, const ProjectContext& context)
{
    // Must come before the 节点 rule: an analysis request usually names the node and would otherwise
    // get the plain counts.
    if (asksForNodeAnalysis(message))
        return nodeAnalysisReport(message);
    if (has(message, QStringLiteral("节点")) || has(message, QStringLiteral("node")))
        return countsReply(context);
    if (has(message, QStringLiteral("帮助")) || has(message, QStringLiteral("help")))
        return greeting();
    // Reached when neither a node nor a help word is present: "分析节点" has already got the counts
    // reply.
    if (has(message, QStringLiteral("分析")))
        return assistant_prompts::projectAnalysis(context);
    return echo(message);
}

QString nodeAnalysisReport(const QString& text)
{
    const NodeTextPatterns& p = patterns();
    spdlog::info("开始分析节点动作需求与功能");
    // Each arg() below works on its own literal before it is appended. Calling arg() on the report
    // itself would replace markers such as "%1" that came in with the node's text.
    QString report = QStringLiteral("🔍 **节点动作需求与功能分析报告**\n\n");

    if (const auto match = p.id.match(text); match.hasMatch())
        report += QStringLiteral("**节点ID**: %1\n\n").arg(match.captured(1));
    if (const auto match = p.title.match(text); match.hasMatch())
        report += QStringLiteral("**节点标题**: %1\n\n").arg(match.captured(1));
    if (const auto match = p.description.match(text); match.hasMatch()) {
        const QString description = match.captured(1);
        // A blank description and one that is exactly 无 print no line.
        if (!description.trimmed().isEmpty() && description != QStringLiteral("无"))
            report += QStringLiteral("**节点描述**: %1\n\n").arg(description);
    }

    // Actions.
    const int actionHead = sectionCount(p.actionSection, text);
    // Two values are kept: actionHead tells a missing section (-1) from an empty one (0), while
    // actionCount is 0 in both cases, so later tests can simply ask for more than zero.
    const int actionCount = qMax(actionHead, 0);
    if (actionHead >= 0) {
        report += QStringLiteral("## 1. 动作需求分析\n\n");
        report += QStringLiteral("**动作总数**: %1个\n\n").arg(actionCount);
        if (actionCount < 1) {
            report += QStringLiteral("⚠️ **问题**: 节点未定义任何动作，无法执行具体功能\n");
            report += QStringLiteral("**建议**: 根据节点功能需求，添加必要的动作定义\n\n");
        } else {
            report += QStringLiteral("**动作详情**:\n") + itemList(p.action, text) + QStringLiteral("\n");
            report += QStringLiteral("**动作分析**:\n");
            // The advice has three bands: 1, 2 to 5, and 6 or more. Zero was handled above.
            if (actionCount == 1)
                report += QStringLiteral("- ⚠️ 节点仅定义了1个动作，可能需要补充更多动作以完成完整的功能流程\n");
            else if (actionCount <= 5)
                report += QStringLiteral("- ✅ 动作数量合理，建议检查动作之间的执行顺序和依赖关系\n");
            else
                report += QStringLiteral("- ⚠️ 动作数量较多，建议按功能模块分组管理，避免逻辑混乱\n");
            report += QStringLiteral("- 建议为每个动作定义清晰的触发条件和执行结果\n");
            report += QStringLiteral("- 确保动作之间没有冲突，状态转换逻辑清晰\n\n");
        }
    }

    // States.
    const int stateHead = sectionCount(p.stateSection, text);
    // Section numbers are fixed text, so without a state head the headings go from 1 to 3.
    if (stateHead >= 0) {
        report += QStringLiteral("## 2. 状态分析\n\n");
        report += QStringLiteral("**状态总数**: %1个\n\n").arg(stateHead);
        if (stateHead < 1) {
            report += QStringLiteral("⚠️ **问题**: 节点未定义任何状态\n");
            report += QStringLiteral("**建议**: 如果节点需要状态管理，建议添加必要的状态定义\n\n");
        } else {
            report += QStringLiteral("**状态详情**:\n") + itemList(p.state, text) + QStringLiteral("\n");
            if (actionCount > 0) {
                report += QStringLiteral("**状态与动作关系**:\n");
                report += QStringLiteral("- 建议明确每个动作执行后节点应处于的状态\n");
                report += QStringLiteral("- 确保状态转换逻辑完整，避免状态死锁\n");
                report += QStringLiteral("- 考虑添加初始状态和结束状态\n\n");
            }
        }
    }

    // Objects.
    const int objectHead = sectionCount(p.objectSection, text);
    if (objectHead >= 0) {
        report += QStringLiteral("## 3. 对象分析\n\n");
        report += QStringLiteral("**对象总数**: %1个\n\n").arg(objectHead);
        // With zero objects the heading and the total stand alone; unlike actions and states, this
        // draws no warning.
        if (objectHead > 0) {
            report += QStringLiteral("**对象详情**:\n");
            int number = 0;
            auto it = p.object.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                // The number goes in first, then name and type together in one arg() call. Chained
                // calls would let a "%3" inside the name be taken for the type's place.
                report += QStringLiteral("%1. **%2** (类型: %3)\n")
                              .arg(++number)
                              .arg(match.captured(1).trimmed(), match.captured(2).trimmed());
                const QString description = match.captured(3).trimmed();
                if (!description.isEmpty())
                    report += QStringLiteral("   - 描述: %1\n").arg(description);
            }
            report += QStringLiteral("\n**对象与动作关系**:\n");
            report += QStringLiteral("- 检查动作是否正确使用了相关对象\n");
            report += QStringLiteral("- 确保对象在动作执行过程中状态一致\n\n");
        }
    }

    // Control logic.
    report += QStringLiteral("## 4. 控制逻辑分析\n\n");
    const QRegularExpressionMatch codeMatch = p.code.match(text);
    // Trimming makes a block of blank lines equal to no block; both lead to the missing-code
    // branch and to the summary's test.
    const QString code = codeMatch.hasMatch() ? codeMatch.captured(1).trimmed() : QString();
    if (!code.isEmpty()) {
        // The excerpt stops after 500 UTF-16 units, while the line count and the keyword checks
        // below use the whole code.
        report += QStringLiteral("**代码概览**:\n```\n") + code.left(500) + QStringLiteral("\n```\n\n");
        report += QStringLiteral("**代码统计**:\n");
        report += QStringLiteral("- 代码行数: %1行\n").arg(splitProgramLines(code).size());
        if (actionCount > 0) {
            // Action names are read from the description text and then looked for in the code,
            // ignoring case. The loop stops at the first hit, so one action found among several is
            // enough for the positive line.
            bool referenced = false;
            auto it = p.actionInCode.globalMatch(text);
            while (it.hasNext() && !referenced)
                referenced = code.contains(it.next().captured(1).trimmed(), Qt::CaseInsensitive);
            report += referenced ? QStringLiteral("- ✅ 代码中引用了定义的动作\n")
                                 : QStringLiteral("- ⚠️ 代码中未发现动作引用，可能存在动作定义与代码实现不匹配的问题\n");
        }
        report += QStringLiteral("\n**代码结构分析**:\n");
        if (has(code, QStringLiteral("段头")) || has(code, QStringLiteral("段尾")))
            report += QStringLiteral("- ✅ 代码包含程序段结构（段头/段尾）\n");
        struct Keyword {
            const char16_t* word;
            const char16_t* line;
        };
        // Each word is tested by itself, so several lines may appear, in the order of this table.
        static const Keyword keywords[] = {
            {u"等待", u"- ✅ 代码包含等待指令\n"},
            {u"触发", u"- ✅ 代码包含触发指令\n"},
            {u"延时", u"- ✅ 代码包含延时指令\n"},
            {u"条件", u"- ✅ 代码包含条件指令\n"},
        };
        for (const Keyword& keyword : keywords) {
            if (has(code, QString::fromUtf16(keyword.word)))
                report += QString::fromUtf16(keyword.line);
        }
        report += QStringLiteral("\n**逻辑检查**:\n");
        report += QStringLiteral("- 建议检查代码逻辑是否覆盖了所有必要的动作\n");
        report += QStringLiteral("- 确保代码中的条件判断和状态转换正确\n");
        report += QStringLiteral("- 验证错误处理和异常情况的处理\n\n");
    } else {
        report += QStringLiteral("⚠️ **问题**: 节点未定义控制程序代码\n");
        report += QStringLiteral("**建议**: 根据动作需求，编写相应的控制逻辑代码\n\n");
    }

    // Summary.
    report += QStringLiteral("## 5. 总结与优化建议\n\n");
    QStringList problems;
    QStringList suggestions;
    // Tests the head, not the count: a missing action section adds no problem here. When this
    // holds, actionCount is 0 and neither of the next two conditions can apply.
    if (actionHead == 0) {
        problems << QStringLiteral("节点未定义任何动作");
        suggestions << QStringLiteral("根据节点功能需求，添加必要的动作定义");
    }
    // Gives a suggestion without a problem: two actions, zero states and some code print no
    // problem block, but this one suggestion.
    if (stateHead == 0 && actionCount > 0)
        suggestions << QStringLiteral("考虑添加状态管理，以便更好地控制动作执行流程");
    if (actionCount > 0 && code.isEmpty()) {
        problems << QStringLiteral("定义了动作但缺少控制程序代码");
        suggestions << QStringLiteral("为已定义的动作编写相应的控制逻辑代码");
    }
    if (!problems.isEmpty()) {
        report += QStringLiteral("**发现的问题**:\n");
        for (const QString& problem : problems)
            report += QStringLiteral("- ⚠️ %1\n").arg(problem);
        report += QStringLiteral("\n");
    }
    report += QStringLiteral("**优化建议**:\n");
    // Testing the suggestions is enough, since each problem above is added together with one.
    if (suggestions.isEmpty()) {
        report += QStringLiteral("- ✅ 节点配置基本完整，建议继续完善细节\n");
        report += QStringLiteral("- 定期检查动作执行效果，根据实际需求调整\n");
        report += QStringLiteral("- 考虑添加日志记录，便于调试和问题排查\n");
    } else {
        for (const QString& suggestion : suggestions)
            report += QStringLiteral("- 💡 %1\n").arg(suggestion);
    }
    report += QStringLiteral("\n---\n*注：这是模拟AI的分析结果。配置真实AI后端后，将获得更详细和智能的分析报告。*\n");
    return report;
}

} // namespace mock_replies
