#pragma once

#include "diagrams/flowchart_model.h"

#include <QString>

// Reads the state-diagram form of a node's program (start and end markers,
// transitions, described states, composite states, and the section header
// and footer lines of the program code) into a FlowchartModel. Lenient: a
// line that fits no rule is skipped and parse always succeeds.
class StateDiagramParser {
public:
    StateDiagramParser() = default;

    bool parse(const QString& text, FlowchartModel& model);
    // Adds the node only when the id is new; never sets a parent.
    void ensureNode(const QString& id, const QString& text, FlowchartNodeShape shape,
                    FlowchartModel& model);

    QString errorMessage;   // never filled: no input makes parse fail

private:
    int startCounter = 0;   // run through the whole text, across scopes
    int endCounter = 0;
};
