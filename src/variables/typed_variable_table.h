#pragma once

#include "variables/variable_entry.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// All variables of one type code, globals growing upward from the bottom of
// the table's share of the address pool and locals downward from its top.
// Pointers handed out stay valid only until entries are added, removed,
// cleared or reloaded.
class TypedVariableTable : public QObject {
    Q_OBJECT

public:
    struct TableStatistics {
        QString typeCode;
        QString typeName;
        int totalCount = 0;
        int globalCount = 0;
        int localCount = 0;
        int usedCount = 0;
        int unusedCount = 0;
        int totalSize = 0;
    };

    TypedVariableTable(const QString& typeCode, QObject* parent = nullptr);

    // Fields read and written directly by the manager and the document.
    QString typeCode;
    int elementSize = 0;
    QList<VariableEntry> variables;
    int globalStartAddr = 0;
    int globalNextAddr = 0;
    int localEndAddr = 0;
    int localNextAddr = 0;
    int rangeSize = 0;
    bool modbusAddressesFixed = false;
    int nextModbusStartAddress = 0;

    void setAddressRange(int start, int end, int size);
    int allocateGlobalAddress();
    int allocateLocalAddress();
    void setModbusAddressesFixed(bool fixed);
    void setNextModbusStartAddress(int index);

    // After a share-out: moves the next-address counters clear of the
    // addresses that entries already hold inside the range.
    void reserveEntryAddresses();

    // Refused (-1, with a warning) for an index outside the type's register
    // block (RegisterMap::holdsIndex: the controller has no such register,
    // and the next load would drop it), an index its scope holds or a full
    // address range. A negative index asks the table for one, which stays
    // inside the block.
    int addVariable(const QString& name, const QString& alias, bool isGlobal,
                    const QString& nodeId, int index = -1);
    // How many more variables the table's share of the pool takes.
    int freeSlots() const;
    bool removeVariable(int position);
    bool removeVariableByName(const QString& name);
    bool removeVariablesByName(const QStringList& names);
    void clear();

    bool setValue(int position, const QVariant& value);
    bool setValueByName(const QString& name, const QVariant& value);
    bool setAlias(int position, const QString& alias);
    bool setAliasByName(const QString& name, const QString& alias);
    // Writes the fields a user edits (name, alias, value, default value,
    // description, read-only and visible flags, scope and node) of `edited`
    // into the entry at `position`; the entry keeps its index, type, address
    // and usage. Only when the saved form of the entry changes: modification
    // time now, `entryEdited(position)` and true. False for an unknown
    // position, a change that leaves the entry as it was, or a scope that
    // already holds the entry's index (nothing changes then).
    bool updateEntry(int position, const VariableEntry& edited);
    void markUsed(int position, const QString& nodeId);
    void unmarkUsed(int position, const QString& nodeId);

    VariableEntry* getVariable(int position);
    VariableEntry* getVariableByName(const QString& name);
    VariableEntry* getVariableByIndex(int index);
    // The position of the first entry with this register index, or -1.
    int positionOfIndex(int index) const;
    VariableEntry* findByAlias(const QString& alias);
    int findIndexByName(const QString& name) const;
    QVariant getValue(int position) const;
    QVariant getValueByName(const QString& name) const;
    QString getAlias(int position) const;
    bool isUsed(int position) const;
    QStringList getUsers(int position) const;
    int globalCount() const;
    int localCount() const;
    TableStatistics getStatistics() const;
    QString getTypeName() const;

    QList<VariableEntry*> getAllVariables() const;
    QList<VariableEntry*> getGlobalVariables() const;
    QList<VariableEntry*> getLocalVariables(const QString& nodeId) const;
    QList<VariableEntry*> getUnusedVariables() const;
    QList<VariableEntry*> getMostUsedVariables(int limit) const;
    QList<VariableEntry*> findByPattern(const QString& pattern) const;

    QJsonObject serialize() const;
    // What the reader dropped or repaired is appended to `repairs`, one
    // line each, in the user's words (also logged as a warning).
    void deserialize(const QJsonObject& json, QStringList* repairs = nullptr);

signals:
    void variableAdded(int index);
    void variableRemoved(int index);
    void valueChanged(int index, const QVariant& newValue);
    void aliasChanged(int index, const QString& newAlias);
    void usageChanged(int index, bool isUsed);
    // updateEntry changed the entry at this position.
    void entryEdited(int position);

private:
    bool validPosition(int position) const;
    bool indexTakenInScope(int index, bool isGlobal, const QString& nodeId) const;
    std::optional<int> chooseIndex(bool isGlobal, const QString& nodeId) const;
    void warnAddressSpaceFull() const;
    bool removePositionsDescending(QList<int> positions);
};
