#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "language/page_rules.h"
#include "language/variable_lookup.h"

// What the editor needs of the node it belongs to. The node content widget
// that owns the editor installs these after setNodeContentWidget; a missing
// function counts as "no node" (type "FLOWCHART", no id, no states).
struct NodeHooks {
    std::function<QString()> nodeType;          // "FLOWCHART", "STATE_DIAGRAM", ...; empty when the node is gone
    std::function<QString()> nodeId;            // decimal id; empty when the node is gone
    std::function<QString()> nodeTitle;         // the node's title
    // A state-diagram program turned into the instruction lines it encodes to.
    std::function<QString(const QString&)> stateDiagramToInstructions;
    std::function<QStringList()> stateNames;    // the node's state names
    std::function<QStringList()> connectedObjectTitles; // titles of the nodes behind the output sockets
    // The node's own states (name, description) in the order they were
    // added, and its actions (name -> description).
    std::function<QList<QPair<QString, QString>>()> statesInOrder;
    std::function<QMap<QString, QString>()> actions;
    // The nodes at the far end of the node's edges: first those behind the
    // input sockets, then those behind the output sockets, in socket order.
    struct LinkedNode {
        QString title;
        bool viaInput = false;      // reached through one of the node's inputs
        int farSocketPosition = 0;  // position of the socket at the far end (1: a fixed input)
        bool hasContent = true;
        QStringList states;         // in the order they were added
        QStringList actions;        // ascending
        bool isSelf = false;        // an edge back into the node itself
    };
    std::function<QList<LinkedNode>()> linkedNodes;
    // Calls onChange (in the receiver's context) whenever the node's own states change.
    std::function<void(QObject* receiver, std::function<void()> onChange)> watchStates;
    std::function<void(const QString&)> navigateToJumpTarget;
    // The node's actions and states for the insertion dialogs; null without a node.
    std::function<class NodeItems*()> items;
    std::function<void(int)> showMultiLineSelectionHint;
    // The project's delay unit in ms (10 or 1), read each time the delay
    // page is switched to; 10 when the node or its scene is gone.
    std::function<int()> delayUnitMs;
};
