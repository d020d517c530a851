#pragma once

#include <QList>
#include <QString>

#include "language/page_rules.h"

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
    // A variable that stands at a register index, as a writer of that
    // register must know it.
    struct Holder {
        bool global = true;
        QString nodeId;   // the node of a local variable
        QString name;
        QString alias;
        QString description;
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
    // Every variable of the table at this index: global ones and the local
    // ones of any node.
    virtual QList<Holder> holdersOf(const QString& typeCode, int index) const
    {
        Q_UNUSED(typeCode);
        Q_UNUSED(index);
        return {};
    }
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
