#pragma once

#include <QString>

// The six instruction texts of the program-code simplification. The run
// reads the markers they ask for: step lines with thread head IDs in the
// chunk plan, "flowchart TD" before the Mermaid part, and "【改接清单】"
// with "旧节点ID|新节点名" lines in a first-level step.
namespace simplify_prompts {

extern const QString kSimplifyIntroPrompt;
extern const QString kSimplifyKnowledgePrompt;
extern const QString kSimplifyRulesPrompt;
extern const QString kChunkPlanPrompt;
extern const QString kIntermediatePrompt;
extern const QString kAdvancedPrompt;

} // namespace simplify_prompts
