/*
 * Owns the process-wide set of variable tables, one per type code, and applies store-wide
 * operations to all of them. initialize creates the tables and then divides the address pool among
 * them; addVariable can add a table for a further code later. Changes that tables signal are
 * funnelled through announceEdit into one contentEdited signal, which is held back while
 * readingDocument is set. Several methods write entries directly, past the table signals, so each
 * of those decides itself what is announced.
 */
#include "variables/typed_variable_manager.h"

#include "variables/variable_type_codes.h"

#include <spdlog/spdlog.h>

#include <algorithm>

std::once_flag TypedVariableManager::s_onceFlag;
std::unique_ptr<TypedVariableManager> TypedVariableManager::s_instance;

namespace {

// Tables created after the eight basic codes, group by group.
const char* const kDeviceCodes[] = {"Pa", "Ai", "Ao", "Pe", "Se"};
const char* const kCoordinateAxisCodes[] = {"Ax", "Ay", "Az", "Au"};

} // namespace

// call_once makes the creation happen a single time even when several threads ask first. The
// tables do not exist until initialize or an add creates them.
TypedVariableManager* TypedVariableManager::getInstance()
{
    std::call_once(s_onceFlag, [] { s_instance.reset(new TypedVariableManager()); });
    return s_instance.get();
}

TypedVariableManager::TypedVariableManager() : QObject(nullptr) {}

TypedVariableManager::~TypedVariableManager() = default;

// The tables must exist before the share-out, because the pool is divided by their number. A
// second call keeps existing tables and their entries and only divides the pool anew.
void TypedVariableManager::initialize(int size)
{
    poolSize = size;
    createAllTypeTables();
    calculateAddressAllocations();
    spdlog::info("TypedVariableManager: 初始化完成，Pa变量将由执行器创建时自动生成");
}

// Does not check for an existing table: inserting under a code already present would displace its
// pointer, so callers look first. No address range is set here; that happens at the next
// share-out.
TypedVariableTable* TypedVariableManager::createTable(const QString& typeCode, bool announce)
{
    auto* table = new TypedVariableTable(typeCode, this);
    // Every change a table reports is a change of the project's store.
    connect(table, &TypedVariableTable::variableAdded, this, &TypedVariableManager::announceEdit);
    connect(table, &TypedVariableTable::variableRemoved, this, &TypedVariableManager::announceEdit);
    connect(table, &TypedVariableTable::valueChanged, this, &TypedVariableManager::announceEdit);
    connect(table, &TypedVariableTable::aliasChanged, this, &TypedVariableManager::announceEdit);
    connect(table, &TypedVariableTable::usageChanged, this, &TypedVariableManager::announceEdit);
    connect(table, &TypedVariableTable::entryEdited, this, &TypedVariableManager::announceEdit);
    tables.insert(typeCode, table);
    // Sent after the insert, so a receiver can already fetch the table with getTable.
    if (announce)
        emit tableAdded(typeCode);
    return table;
}

void TypedVariableManager::announceEdit()
{
    if (!readingDocument)
        emit contentEdited();
}

void TypedVariableManager::createTableIfMissing(const QString& typeCode)
{
    if (!tables.contains(typeCode))
        createTable(typeCode, true);
}

// Codes already present are skipped, which lets initialize run again without losing variables.
void TypedVariableManager::createAllTypeTables()
{
    for (const QString& code : VariableTypeCodes::getAllCodes())
        createTableIfMissing(code);
    for (const char* code : kDeviceCodes)
        createTableIfMissing(QString::fromLatin1(code));
    for (const char* code : kCoordinateAxisCodes)
        createTableIfMissing(QString::fromLatin1(code));
}

void TypedVariableManager::calculateAddressAllocations()
{
    allocations.clear();
    const int count = static_cast<int>(tables.size());
    if (count == 0)
        return;
    // Integer division: a pool of 100 over 8 tables gives 12 each, so the ranges run 0..11, 12..23
    // and so on to 95, and the last four addresses belong to no table.
    const int share = poolSize / count;
    int start = 0;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const int end = start + share - 1;
        TypedVariableTable* table = it.value();
        table->setAddressRange(start, end, share);
        // Entries kept across the share-out (a load, a second initialize)
        // still hold their addresses; new ones must not land on them.
        table->reserveEntryAddresses();
        allocations.append({it.key(), start, end});
        start += share;
    }
}

// For use after the number of tables has changed: every table's range is computed again, not just
// that of the new one.
void TypedVariableManager::reallocateAddressSpace()
{
    calculateAddressAllocations();
}

// Returns null for an unknown code and does not create a table, unlike addVariable.
TypedVariableTable* TypedVariableManager::getTable(const QString& typeCode)
{
    return tables.value(typeCode, nullptr);
}

QList<TypedVariableTable*> TypedVariableManager::getAllTables() const
{
    return tables.values();
}

// addVariable makes a table for whatever code it is given, so codes VariableTypeCodes does not
// know are filtered out. The usage scan builds its pattern from this list and so never looks for
// operands of such tables.
QStringList TypedVariableManager::getAllTypeCodes() const
{
    QStringList codes;
    for (const QString& code : tables.keys()) {
        if (VariableTypeCodes::isValidCode(code))
            codes.append(code);
    }
    return codes;
}

// The pointers lead to the stored entries, not to copies. Writing through them changes the store
// without any signal.
QList<VariableEntry*> TypedVariableManager::getAllVariables() const
{
    QList<VariableEntry*> result;
    for (const TypedVariableTable* table : tables)
        result += table->getAllVariables();
    return result;
}

QList<VariableEntry*> TypedVariableManager::getAllGlobalVariables() const
{
    QList<VariableEntry*> result;
    for (const TypedVariableTable* table : tables)
        result += table->getGlobalVariables();
    return result;
}

QList<VariableEntry*> TypedVariableManager::getAllLocalVariables() const
{
    QList<VariableEntry*> result;
    for (const TypedVariableTable* table : tables)
        result += table->getLocalVariables(QString());
    return result;
}

// If several tables hold the name, the first table in the container's order wins.
VariableEntry* TypedVariableManager::findVariable(const QString& name)
{
    for (TypedVariableTable* table : std::as_const(tables)) {
        if (VariableEntry* entry = table->getVariableByName(name))
            return entry;
    }
    return nullptr;
}

VariableEntry* TypedVariableManager::findVariableByAlias(const QString& alias)
{
    for (TypedVariableTable* table : std::as_const(tables)) {
        if (VariableEntry* entry = table->findByAlias(alias))
            return entry;
    }
    return nullptr;
}

QMap<QString, TypedVariableTable::TableStatistics> TypedVariableManager::getTypeStatistics() const
{
    QMap<QString, TypedVariableTable::TableStatistics> result;
    for (const TypedVariableTable* table : tables)
        result.insert(table->typeCode, table->getStatistics());
    return result;
}

// Sums the per-table statistics. typeCounts also gets an entry for tables that are empty.
TypedVariableManager::GlobalStatistics TypedVariableManager::getGlobalStatistics() const
{
    GlobalStatistics result;
    for (const TypedVariableTable* table : tables) {
        const TypedVariableTable::TableStatistics statistics = table->getStatistics();
        result.totalCount += statistics.totalCount;
        result.globalCount += statistics.globalCount;
        result.localCount += statistics.localCount;
        result.usedCount += statistics.usedCount;
        result.unusedCount += statistics.unusedCount;
        result.totalSize += statistics.totalSize;
        result.typeCounts.insert(table->typeCode, statistics.totalCount);
    }
    return result;
}

// Returns -1 when no table is available; otherwise the result is whatever the table's own
// addVariable returns.
int TypedVariableManager::addVariable(const QString& typeCode, const QString& name, const QString& alias,
                                      bool isGlobal, const QString& nodeId, int index)
{
    TypedVariableTable* table = tables.value(typeCode, nullptr);
    if (!table) {
        spdlog::info("Type table {} not found, creating it automatically", typeCode.toStdString());
        createTable(typeCode, true);
        // Looked up again rather than trusted: the add goes only into a
        // table the store really holds under this code.
        table = tables.value(typeCode, nullptr);
        if (!table) {
            spdlog::warn("Failed to create type table: {}", typeCode.toStdString());
            return -1;
        }
    }
    return table->addVariable(name, alias, isGlobal, nodeId, index);
}

bool TypedVariableManager::removeVariable(const QString& typeCode, const QString& name)
{
    TypedVariableTable* table = tables.value(typeCode, nullptr);
    return table && table->removeVariableByName(name);
}

// `select` is a plain function pointer, so the lambdas passed in cannot capture; `arg` carries the
// one value they may need. Returns the number of entries actually removed over all tables.
int TypedVariableManager::removeEntriesWhere(bool (*select)(const VariableEntry&, const QString&),
                                             const QString& arg)
{
    int removed = 0;
    for (TypedVariableTable* table : std::as_const(tables)) {
        // Matches are collected and sorted before the first removal, because the sort looks
        // entries up by their original positions.
        QList<int> positions;
        for (int position = 0; position < table->variables.size(); ++position) {
            if (select(table->variables.at(position), arg))
                positions.append(position);
        }
        // The highest variable index goes first (of two alike, the later
        // entry). Each entry is removed at the place it has by then: every
        // earlier removal below it has moved it down by one.
        std::stable_sort(positions.begin(), positions.end(), [table](int a, int b) {
            const int indexA = table->variables.at(a).index;
            const int indexB = table->variables.at(b).index;
            return indexA != indexB ? indexA > indexB : a > b;
        });
        QList<int> gone;
        // With variable indexes 5, 9, 7 at positions 0, 1, 2 the order is position 1, then 2, then
        // 0. When position 2 is due, one entry below it is gone, so it is removed at 1.
        for (int position : std::as_const(positions)) {
            const auto below = std::count_if(gone.cbegin(), gone.cend(), [position](int p) { return p < position; });
            // Only a successful removal enters `gone`; an entry the table keeps still takes up its
            // place and must not shift the others.
            if (table->removeVariable(position - int(below))) {
                gone.append(position);
                ++removed;
            }
        }
    }
    return removed;
}

// An empty node id removes the local variables of all nodes. Global variables are never touched.
int TypedVariableManager::clearNodeVariables(const QString& nodeId)
{
    return removeEntriesWhere(
        [](const VariableEntry& entry, const QString& node) {
            return !entry.isGlobal && (node.isEmpty() || entry.nodeId == node);
        },
        nodeId);
}

// Global entries are removed too. The choice rests on isUsed as it stands, so a usage scan has to
// run first for the flags to match the current programs.
int TypedVariableManager::clearUnusedVariables()
{
    return removeEntriesWhere([](const VariableEntry& entry, const QString&) { return !entry.isUsed; },
                              QString());
}

int TypedVariableManager::totalVariableCount() const
{
    return static_cast<int>(getAllVariables().size());
}

// The tables themselves stay, so their codes remain known. The pool is divided after the clearing,
// so that no address is reserved for an entry that has been cleared.
void TypedVariableManager::clearAll()
{
    for (TypedVariableTable* table : std::as_const(tables))
        table->clear();
    calculateAddressAllocations();
    emit variableCountChanged(totalVariableCount());
    spdlog::info("TypedVariableManager: 所有变量已清空，Pa变量将由执行器创建时自动生成");
}

// Each id is looked up once in the original map, so exchanges work: with 1 to 2 and 2 to 1, the
// two nodes swap their variables. Ids not in the map stay as they are.
void TypedVariableManager::remapNodeIds(const QMap<QString, QString>& oldToNew)
{
    if (oldToNew.isEmpty())
        return;
    int changed = 0;
    for (TypedVariableTable* table : std::as_const(tables)) {
        for (VariableEntry& entry : table->variables) {
            if (!entry.isGlobal) {
                auto it = oldToNew.constFind(entry.nodeId);
                if (it != oldToNew.cend()) {
                    entry.nodeId = it.value();
                    ++changed;
                }
            }
            // Global variables are included here, since they have no owner to remap but can still
            // be used by remapped nodes. These replacements do not add to `changed`, which counts
            // owners only.
            for (QString& user : entry.usedByNodes)
                user = oldToNew.value(user, user);
        }
    }
    if (changed > 0)
        emit variableCountChanged(totalVariableCount());
    spdlog::info("TypedVariableManager: 节点ID重映射完成，{} 个局部变量归属已更新", changed);
}

// Changes the owner only and sends no signal. Renaming several nodes one after another can merge
// their variables if a new id equals an old one still to come; remapNodeIds handles such sets in
// one pass.
void TypedVariableManager::renameNodeVariables(const QString& oldNodeId, const QString& newNodeId)
{
    for (TypedVariableTable* table : std::as_const(tables)) {
        for (VariableEntry* entry : table->getLocalVariables(oldNodeId))
            entry->nodeId = newNodeId;
    }
}

void TypedVariableManager::fixModbusAddresses()
{
    // The project file keeps the frozen numbering, so freezing it anew is
    // an edit of the project; a second download after the first is not.
    bool changed = false;
    for (TypedVariableTable* table : std::as_const(tables)) {
        // The start becomes the number of entries present: a table with 12 variables gets 12.
        const int next = static_cast<int>(table->variables.size());
        // Must be evaluated before the two assignments below, which overwrite the values it
        // compares. It stays true once one table has differed.
        changed = changed || !table->modbusAddressesFixed || table->nextModbusStartAddress != next;
        table->nextModbusStartAddress = next;
        table->modbusAddressesFixed = true;
    }
    if (changed)
        announceEdit();
}

// Returns whether the values differ from what was read before. An unset slot reads as zeros, so
// writing zeros to it returns false and announces nothing, although the slot is then stored.
bool TypedVariableManager::setCoordinate(int slot, const CoordinateTable::CoordinateData& coordinate)
{
    // Read before the write; afterwards the old values are gone and nothing would ever count as
    // changed.
    const bool changed = CoordinateTable::getCoordinate(slot) != coordinate;
    CoordinateTable::setCoordinate(slot, coordinate.x, coordinate.y, coordinate.z, coordinate.u);
    if (changed)
        announceEdit();
    return changed;
}
