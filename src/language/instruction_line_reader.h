#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "language/instruction_record.h"

class VariableLookup;

// Context of one read: what the editor knows beyond the line.
struct ReadContext {
    QList<int> offeredTypes;   // the type selector's items in order
    const VariableLookup* variables = nullptr;
    bool hasNode = false;      // the editor belongs to a node
    QString nodeId;            // decimal, for node-local aliases
    QStringList stateNames;    // the node's states
    int delayUnit = 10;
};

struct ReadResult {
    enum Outcome {
        NoMatch,   // no form recognises the line
        Matched,   // record holds the type and the fields the line names
        OwnLine    // the node's own action or state line: read nothing
    };
    Outcome outcome = NoMatch;
    InstructionRecord record;  // only the fields read are present
    QString form;              // name of the form that matched
    QString navigateTarget;    // a condition target to show in the node dialog
    // Selector position the reader makes current instead of the type's own
    // item (wait and trigger lines go to positions 0 and 1); -1 for none.
    int selectorPosition = -1;
};

// The reader: the line must be trimmed and cut before its user comment.
ReadResult readInstructionLine(const QString& line, const ReadContext& context);
