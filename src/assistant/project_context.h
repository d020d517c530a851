#pragma once

#include <QString>
#include <QStringList>

// What the assistant is told about the open project.
struct ProjectContext {
    int nodeCount = 0;
    int connectionCount = 0;
    int variableCount = 0;
    QStringList nodeTypes;        // distinct node titles
    QStringList recentErrors;
    QString selectedNodeInfo;
    QString projectStructure;

    // "项目概况:\n- 节点数量: ..." and the optional blocks that follow.
    QString toContextString() const;
};

namespace assistant_prompts {

// The first message of every network request of the chat service.
QString systemPrompt();
// "当前项目上下文：\n" and the context's text.
QString contextPrompt(const ProjectContext& context);
// The local project analysis ("📊 **项目分析报告**" ...).
QString projectAnalysis(const ProjectContext& context);

} // namespace assistant_prompts
