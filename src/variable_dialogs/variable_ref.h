#pragma once

#include <QString>

class TypedVariableManager;
class TypedVariableTable;
struct VariableEntry;

// The identity of one store entry as a row of the variable manager shows
// it: type, index, scope and, for a local variable, its node. A type and an
// index alone can name a global and several local entries at once.
struct VariableRef {
    QString typeCode;
    int index = -1;
    bool isGlobal = true;
    QString nodeId;   // meaningful for a local variable only

    static VariableRef of(const VariableEntry& entry);
    bool isValid() const { return !typeCode.isEmpty() && index >= 0; }
    bool names(const VariableEntry& entry) const;
    bool operator==(const VariableRef& other) const;
};

// The entry itself and its list position in its table; null / -1 when the
// store holds no such entry.
VariableEntry* findEntry(TypedVariableManager& store, const VariableRef& ref);
int positionOf(const TypedVariableTable& table, const VariableRef& ref);
