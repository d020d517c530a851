#pragma once

#include "variables/coordinate_table.h"
#include "variables/typed_variable_table.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The process-wide store of typed variables: one table per type code, the
// address pool shared out among them and the store-wide operations.
class TypedVariableManager : public QObject {
    Q_OBJECT

public:
    struct AddressAllocation {
        QString typeCode;
        int startAddress = 0;
        int endAddress = 0;   // inclusive
    };

    struct GlobalStatistics {
        int totalCount = 0;
        int globalCount = 0;
        int localCount = 0;
        int usedCount = 0;
        int unusedCount = 0;
        int totalSize = 0;
        QMap<QString, int> typeCounts;
    };

    static TypedVariableManager* getInstance();
    ~TypedVariableManager() override;

    void initialize(int poolSize);
    void createAllTypeTables();
    void calculateAddressAllocations();
    void reallocateAddressSpace();

    TypedVariableTable* getTable(const QString& typeCode);
    QList<TypedVariableTable*> getAllTables() const;
    QStringList getAllTypeCodes() const;
    QList<VariableEntry*> getAllVariables() const;
    QList<VariableEntry*> getAllGlobalVariables() const;
    QList<VariableEntry*> getAllLocalVariables() const;
    VariableEntry* findVariable(const QString& name);
    VariableEntry* findVariableByAlias(const QString& alias);
    QMap<QString, TypedVariableTable::TableStatistics> getTypeStatistics() const;
    GlobalStatistics getGlobalStatistics() const;

    // Read-only views of the share-out (for panels and tests).
    int getPoolSize() const { return poolSize; }
    QList<AddressAllocation> getAddressAllocations() const { return allocations; }

    int addVariable(const QString& typeCode, const QString& name, const QString& alias,
                    bool isGlobal, const QString& nodeId, int index = -1);
    bool removeVariable(const QString& typeCode, const QString& name);
    int clearNodeVariables(const QString& nodeId);
    int clearUnusedVariables();
    void clearAll();
    void remapNodeIds(const QMap<QString, QString>& oldToNew);
    void renameNodeVariables(const QString& oldNodeId, const QString& newNodeId);
    void fixModbusAddresses();

    // Writes one slot of the coordinate table behind the K variables. The
    // project file holds that table beside the store, so new values are an
    // edit of the project (contentEdited); the values the slot reads as
    // already (a missing slot reads as zeros) change nothing. True when the
    // values changed.
    bool setCoordinate(int slot, const CoordinateTable::CoordinateData& coordinate);

    // The "variables" document.
    QJsonObject serialize() const;
    // What the reader dropped or repaired is appended to `repairs`.
    void deserialize(const QJsonObject& json, QStringList* repairs = nullptr);
    bool saveToFile(const QString& filePath) const;
    bool loadFromFile(const QString& filePath);

signals:
    void tableAdded(const QString& typeCode);
    void variableCountChanged(int total);
    void memoryUsageChanged(int bytes);
    // Something the project file holds of the store changed through an
    // edit: an entry was added, removed, given a value, an alias or new
    // fields, or its usage marks changed, or a coordinate slot took new
    // values. Not emitted while the store reads a document, nor by clearAll
    // (a new project or a load).
    void contentEdited();

private:
    TypedVariableManager();
    TypedVariableTable* createTable(const QString& typeCode, bool announce);
    void createTableIfMissing(const QString& typeCode);
    void deleteAllTables();
    void rebuildMinimalStore(QStringList* repairs);
    int removeEntriesWhere(bool (*select)(const VariableEntry&, const QString&),
                           const QString& arg);
    int totalVariableCount() const;
    void announceEdit();

    QMap<QString, TypedVariableTable*> tables;
    int poolSize = 0x10000;
    QList<AddressAllocation> allocations;
    // While a document is read, the tables' signals are no edits.
    bool readingDocument = false;

    static std::once_flag s_onceFlag;
    static std::unique_ptr<TypedVariableManager> s_instance;
};
