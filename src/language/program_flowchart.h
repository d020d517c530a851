#pragma once

#include <QString>

// A node's program text drawn as Mermaid flowchart text: every section is a
// chain from its head through its instructions to its tail, sections follow
// one another, and a program without sections is one chain from a start to
// an end node. State and action lines get round and rectangular nodes of
// their own; if-instructions in the branch form get "真" and "假" edges.
// Pure: reads only its argument.
QString programToFlowchart(const QString& program);
