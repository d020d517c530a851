#pragma once

#include "assistant/project_context.h"

#include <QString>

// The answers of the mock back end: canned replies chosen by keywords, and
// the node analysis report read from a node description text.
namespace mock_replies {

// Whether the message asks for the node analysis report (the first rule).
bool asksForNodeAnalysis(const QString& message);
QString reply(const QString& message, const ProjectContext& context);
QString nodeAnalysisReport(const QString& text);

} // namespace mock_replies
