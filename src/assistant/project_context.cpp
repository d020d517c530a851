/*
 * Renders the project's figures as Chinese text and builds the chat service's prompts.
 * `contextPrompt` and `projectAnalysis` both embed the result of `toContextString`, so a change to
 * its wording or line layout shows up in both.
 */
#include "assistant/project_context.h"

QString ProjectContext::toContextString() const
{
    QString text = QStringLiteral("项目概况:\n");
    text += QStringLiteral("- 节点数量: %1\n").arg(nodeCount);
    text += QStringLiteral("- 连接数量: %1\n").arg(connectionCount);
    text += QStringLiteral("- 变量数量: %1\n").arg(variableCount);
    // Node types continue the bullet list, so this line has no leading newline; the later blocks
    // start with one to set themselves apart. Empty fields are left out, while the three counts
    // are written even when zero.
    if (!nodeTypes.isEmpty())
        text += QStringLiteral("- 节点类型: %1\n").arg(nodeTypes.join(QStringLiteral(", ")));
    if (!selectedNodeInfo.isEmpty())
        text += QStringLiteral("\n当前选中节点:\n%1\n").arg(selectedNodeInfo);
    if (!recentErrors.isEmpty()) {
        text += QStringLiteral("\n最近错误:\n");
        for (const QString& error : recentErrors)
            text += QStringLiteral("- %1\n").arg(error);
    }
    if (!projectStructure.isEmpty())
        text += QStringLiteral("\n项目结构:\n%1\n").arg(projectStructure);
    return text;
}

namespace assistant_prompts {

QString systemPrompt()
{
    return QStringLiteral(
        "你是一个专业的PLC节点编辑器编程助手。你需要帮助用户：\n"
        "1. 分析和理解节点结构、动作需求和功能\n"
        "2. 提供代码生成建议\n"
        "3. 优化项目架构和节点配置\n"
        "4. 调试和解决问题\n"
        "5. 分析节点的动作需求与功能，提供详细的分析报告\n\n"
        "请用简洁、专业的中文回答问题。当分析节点时，请提供结构化的分析报告，包括动作分析、功能分析、控制逻辑分析和优化建议。");
}

QString contextPrompt(const ProjectContext& context)
{
    return QStringLiteral("当前项目上下文：\n") + context.toContextString();
}

QString projectAnalysis(const ProjectContext& context)
{
    QString text = QStringLiteral("📊 **项目分析报告**\n\n");
    text += context.toContextString();
    text += QStringLiteral("\n**建议**：\n");
    // The advice depends on the node count alone: 0 is an empty project, 1 to 4 a small one, 5 or
    // more an established one.
    if (context.nodeCount == 0)
        text += QStringLiteral("- 项目为空，建议开始添加节点\n");
    else if (context.nodeCount < 5)
        text += QStringLiteral("- 项目规模较小，适合快速原型开发\n");
    else
        text += QStringLiteral("- 项目已有一定规模，建议合理组织节点结构\n");
    return text;
}

} // namespace assistant_prompts
