#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "instruction_editor/page_rules.h"

// What the line reader needs of the typed variable store. The editor uses
// the store through this interface so that the grammar runs in tests with a
// table of its own, and a null lookup means "no variables exist".
class VariableLookup {
public:
    struct Variable {
        QString name;
        QString alias;
        qint64 value = 0;
    };
    struct Coordinate {
        double x = 0, y = 0, z = 0, u = 0;
    };

    virtual ~VariableLookup() = default;

    // False when the store has no table of these type letters.
    virtual bool hasTable(const QString& typeCode) const = 0;
    // The variable of the table at this index; false when there is none.
    virtual bool variable(const QString& typeCode, int index, Variable* out) const = 0;
    // True when a B variable (global, or node-local of nodeId when nodeId is
    // not empty) carries this alias.
    virtual bool isFlagAlias(const QString& text, const QString& nodeId) const = 0;
    // x, y, z, u of a K coordinate; zeros when it is absent.
    virtual Coordinate coordinate(int index) const = 0;
    // The B variables that carry an alias: the global ones, then (for a
    // non-empty node id) that node's local ones. Trimmed aliases only.
    virtual QList<SignalAlias> flagAliases(const QString& nodeId) const
    {
        Q_UNUSED(nodeId);
        return {};
    }
};

// The lookup the editor uses unless one is installed on it: the typed
// variable store, or the lookup given to setDefaultVariableLookup (tests).
const VariableLookup* defaultVariableLookup();
void setDefaultVariableLookup(const VariableLookup* lookup);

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
