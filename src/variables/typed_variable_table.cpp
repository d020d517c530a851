#include "variables/typed_variable_table.h"

#include "variables/register_map.h"
#include "variables/variable_type_codes.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

template <typename Keep>
QList<VariableEntry*> collect(const QList<VariableEntry>& entries, Keep keep)
{
    QList<VariableEntry*> result;
    for (const VariableEntry& entry : entries) {
        if (keep(entry))
            result.append(const_cast<VariableEntry*>(&entry));
    }
    return result;
}

void sortByIndex(QList<VariableEntry*>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
}

} // namespace

TypedVariableTable::TypedVariableTable(const QString& code, QObject* parent)
    : QObject(parent),
      typeCode(code),
      elementSize(VariableTypeCodes::getTypeInfo(VariableTypeCodes::codeToType(code)).size)
{
}

void TypedVariableTable::setAddressRange(int start, int end, int size)
{
    globalStartAddr = start;
    globalNextAddr = start;
    localEndAddr = end;
    localNextAddr = end;
    rangeSize = size;
}

void TypedVariableTable::reserveEntryAddresses()
{
    for (const VariableEntry& entry : std::as_const(variables)) {
        if (entry.address < globalStartAddr || entry.address > localEndAddr)
            continue;   // no address, or one outside this range: nothing to collide with
        if (entry.isGlobal)
            globalNextAddr = std::max(globalNextAddr, entry.address + std::max(entry.size, elementSize));
        else
            localNextAddr = std::min(localNextAddr, entry.address);
    }
}

void TypedVariableTable::warnAddressSpaceFull() const
{
    qWarning().noquote() << "Address space full for type" << typeCode;
}

int TypedVariableTable::allocateGlobalAddress()
{
    const int candidate = globalNextAddr;
    if (localNextAddr < candidate + elementSize) {
        warnAddressSpaceFull();
        return -1;
    }
    globalNextAddr = candidate + elementSize;
    return candidate;
}

int TypedVariableTable::allocateLocalAddress()
{
    const int candidate = localNextAddr - elementSize;
    if (candidate < globalNextAddr) {
        warnAddressSpaceFull();
        return -1;
    }
    localNextAddr = candidate;
    return candidate;
}

void TypedVariableTable::setModbusAddressesFixed(bool fixed)
{
    modbusAddressesFixed = fixed;
}

void TypedVariableTable::setNextModbusStartAddress(int index)
{
    nextModbusStartAddress = index;
}

bool TypedVariableTable::indexTakenInScope(int index, bool isGlobal, const QString& nodeId) const
{
    return std::any_of(variables.cbegin(), variables.cend(), [&](const VariableEntry& entry) {
        if (entry.index != index || entry.isGlobal != isGlobal)
            return false;
        return isGlobal || entry.nodeId == nodeId;
    });
}

int TypedVariableTable::freeSlots() const
{
    if (elementSize <= 0)
        return std::numeric_limits<int>::max();
    return std::max(0, (localNextAddr - globalNextAddr) / elementSize);
}

std::optional<int> TypedVariableTable::chooseIndex(bool isGlobal, const QString& nodeId) const
{
    // The first free index at or above the start, not the lowest free one;
    // never past the type's block, so that no index wraps or lands on
    // another type's registers.
    const int last = RegisterMap::lastIndex(typeCode);
    const auto firstFreeFrom = [&](int start) -> std::optional<int> {
        for (qint64 candidate = std::max(0, start); candidate <= last; ++candidate) {
            if (!indexTakenInScope(int(candidate), isGlobal, nodeId))
                return int(candidate);
        }
        return std::nullopt;
    };
    if (modbusAddressesFixed)
        return firstFreeFrom(nextModbusStartAddress);
    const std::optional<int> above = firstFreeFrom(static_cast<int>(variables.size()));
    return above ? above : firstFreeFrom(0);
}

int TypedVariableTable::addVariable(const QString& name, const QString& alias, bool isGlobal,
                                    const QString& nodeId, int index)
{
    // The same rule as the reader's: an entry the next load would drop is
    // never made.
    if (index >= 0 && !RegisterMap::holdsIndex(typeCode, index)) {
        qWarning().noquote() << QStringLiteral("addVariable 拒绝：序号 %1 超出范围（%2） name='%3'")
                                    .arg(index)
                                    .arg(RegisterMap::indexRangeText(typeCode), name);
        return -1;
    }
    if (index >= 0 && indexTakenInScope(index, isGlobal, nodeId)) {
        qWarning().noquote()
            << QStringLiteral("addVariable 冲突：[%1] 作用域内已存在 index=%2，拒绝重复添加。 scope=%3 nodeId='%4' name='%5'")
                   .arg(typeCode)
                   .arg(index)
                   .arg(isGlobal ? QStringLiteral("GLOBAL") : QStringLiteral("LOCAL"), nodeId, name);
        return -1;
    }

    if (index < 0) {
        const std::optional<int> chosen = chooseIndex(isGlobal, nodeId);
        if (!chosen) {
            qWarning().noquote() << QStringLiteral("addVariable 拒绝：%1 类型没有可用的序号（%2） name='%3'")
                                        .arg(typeCode, RegisterMap::indexRangeText(typeCode), name);
            return -1;
        }
        index = *chosen;
        if (modbusAddressesFixed && index < std::numeric_limits<int>::max())
            nextModbusStartAddress = index + 1;
    }

    VariableEntry entry;
    entry.index = index;
    entry.name = name;
    entry.alias = alias;
    entry.isGlobal = isGlobal;
    entry.nodeId = nodeId;
    entry.typeCode = typeCode;
    entry.size = elementSize;
    entry.defaultValue = VariableTypeCodes::getDefaultValue(VariableTypeCodes::codeToType(typeCode));
    entry.value = entry.defaultValue;
    entry.isNew = modbusAddressesFixed;
    entry.createdTime = QDateTime::currentDateTime();
    entry.modifiedTime = entry.createdTime;

    entry.address = isGlobal ? allocateGlobalAddress() : allocateLocalAddress();
    if (entry.address < 0) {
        qWarning().noquote() << "Failed to allocate address for variable:" << name;
        return -1;
    }

    variables.append(entry);
    emit variableAdded(entry.index);
    return static_cast<int>(variables.size()) - 1;
}

bool TypedVariableTable::validPosition(int position) const
{
    return position >= 0 && position < variables.size();
}

bool TypedVariableTable::removeVariable(int position)
{
    if (!validPosition(position))
        return false;
    variables.removeAt(position);
    emit variableRemoved(position);
    return true;
}

bool TypedVariableTable::removePositionsDescending(QList<int> positions)
{
    if (positions.isEmpty())
        return false;
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    for (int position : std::as_const(positions)) {
        if (!removeVariable(position))
            return false;
    }
    return true;
}

bool TypedVariableTable::removeVariableByName(const QString& name)
{
    return removeVariablesByName(QStringList{name});
}

bool TypedVariableTable::removeVariablesByName(const QStringList& names)
{
    QList<int> positions;
    for (int position = 0; position < variables.size(); ++position) {
        if (names.contains(variables.at(position).name))
            positions.append(position);
    }
    return removePositionsDescending(positions);
}

void TypedVariableTable::clear()
{
    variables.clear();
    modbusAddressesFixed = false;
    nextModbusStartAddress = 0;
    globalNextAddr = globalStartAddr;
    localNextAddr = localEndAddr;
}

bool TypedVariableTable::setValue(int position, const QVariant& value)
{
    if (!validPosition(position))
        return false;
    VariableEntry& entry = variables[position];
    if (entry.readOnly)
        return false;
    entry.value = value;
    entry.modifiedTime = QDateTime::currentDateTime();
    emit valueChanged(position, value);
    return true;
}

bool TypedVariableTable::setValueByName(const QString& name, const QVariant& value)
{
    const int position = findIndexByName(name);
    return position >= 0 && setValue(position, value);
}

bool TypedVariableTable::setAlias(int position, const QString& alias)
{
    if (!validPosition(position))
        return false;
    VariableEntry& entry = variables[position];
    entry.alias = alias;
    entry.modifiedTime = QDateTime::currentDateTime();
    emit aliasChanged(position, alias);
    return true;
}

bool TypedVariableTable::setAliasByName(const QString& name, const QString& alias)
{
    const int position = findIndexByName(name);
    return position >= 0 && setAlias(position, alias);
}

namespace {

// Whether two entries agree in every field updateEntry writes, each
// compared as the project file holds it (VariableEntry::toJson): then they
// are the same to the user. The fields updateEntry keeps are the same in
// both anyway, and the time of the last change is no change of its own.
// Compared field by field: an FPGA line's register writes come here for
// every line of every dump, mostly with the values already there.
bool sameEditedFields(const VariableEntry& a, const VariableEntry& b)
{
    return a.name == b.name && a.alias == b.alias && a.description == b.description && a.readOnly == b.readOnly &&
           a.visible == b.visible && a.isGlobal == b.isGlobal && a.nodeId == b.nodeId &&
           VariableEntry::sameSavedValue(a.value, b.value) &&
           VariableEntry::sameSavedValue(a.defaultValue, b.defaultValue);
}

} // namespace

bool TypedVariableTable::updateEntry(int position, const VariableEntry& edited)
{
    if (!validPosition(position))
        return false;
    const VariableEntry& current = variables.at(position);
    VariableEntry updated = current;
    updated.name = edited.name;
    updated.alias = edited.alias;
    updated.value = edited.value;
    updated.defaultValue = edited.defaultValue;
    updated.description = edited.description;
    updated.readOnly = edited.readOnly;
    updated.visible = edited.visible;
    updated.isGlobal = edited.isGlobal;
    updated.nodeId = edited.isGlobal ? current.nodeId : edited.nodeId;
    if (sameEditedFields(updated, current))
        return false;
    const bool scopeMoves = updated.isGlobal != current.isGlobal || (!updated.isGlobal && updated.nodeId != current.nodeId);
    if (scopeMoves && indexTakenInScope(current.index, updated.isGlobal, updated.nodeId))
        return false;
    updated.modifiedTime = QDateTime::currentDateTime();
    variables[position] = updated;
    emit entryEdited(position);
    return true;
}

void TypedVariableTable::markUsed(int position, const QString& nodeId)
{
    if (!validPosition(position))
        return;
    VariableEntry& entry = variables[position];
    if (entry.usedByNodes.contains(nodeId))
        return;
    entry.usedByNodes.append(nodeId);
    ++entry.referenceCount;
    entry.isUsed = true;
    emit usageChanged(position, true);
}

void TypedVariableTable::unmarkUsed(int position, const QString& nodeId)
{
    if (!validPosition(position))
        return;
    VariableEntry& entry = variables[position];
    if (!entry.usedByNodes.contains(nodeId))
        return;
    entry.usedByNodes.removeAll(nodeId);
    --entry.referenceCount;
    if (entry.referenceCount <= 0) {
        entry.isUsed = false;
        emit usageChanged(position, false);
    }
}

VariableEntry* TypedVariableTable::getVariable(int position)
{
    return validPosition(position) ? &variables[position] : nullptr;
}

VariableEntry* TypedVariableTable::getVariableByName(const QString& name)
{
    return getVariable(findIndexByName(name));
}

VariableEntry* TypedVariableTable::getVariableByIndex(int index)
{
    const int position = positionOfIndex(index);
    return position < 0 ? nullptr : &variables[position];
}

int TypedVariableTable::positionOfIndex(int index) const
{
    for (int position = 0; position < variables.size(); ++position) {
        if (variables.at(position).index == index)
            return position;
    }
    return -1;
}

VariableEntry* TypedVariableTable::findByAlias(const QString& alias)
{
    for (VariableEntry& entry : variables) {
        if (entry.alias == alias)
            return &entry;
    }
    return nullptr;
}

int TypedVariableTable::findIndexByName(const QString& name) const
{
    for (int position = 0; position < variables.size(); ++position) {
        if (variables.at(position).name == name)
            return position;
    }
    return -1;
}

QVariant TypedVariableTable::getValue(int position) const
{
    return validPosition(position) ? variables.at(position).value : QVariant();
}

QVariant TypedVariableTable::getValueByName(const QString& name) const
{
    return getValue(findIndexByName(name));
}

QString TypedVariableTable::getAlias(int position) const
{
    return validPosition(position) ? variables.at(position).alias : QString();
}

bool TypedVariableTable::isUsed(int position) const
{
    return validPosition(position) && variables.at(position).isUsed;
}

QStringList TypedVariableTable::getUsers(int position) const
{
    return validPosition(position) ? variables.at(position).usedByNodes : QStringList();
}

int TypedVariableTable::globalCount() const
{
    return static_cast<int>(std::count_if(variables.cbegin(), variables.cend(),
                                          [](const VariableEntry& entry) { return entry.isGlobal; }));
}

int TypedVariableTable::localCount() const
{
    return static_cast<int>(variables.size()) - globalCount();
}

TypedVariableTable::TableStatistics TypedVariableTable::getStatistics() const
{
    TableStatistics statistics;
    statistics.typeCode = typeCode;
    statistics.typeName = getTypeName();
    statistics.totalCount = static_cast<int>(variables.size());
    for (const VariableEntry& entry : variables) {
        if (entry.isGlobal)
            ++statistics.globalCount;
        if (entry.isUsed)
            ++statistics.usedCount;
        statistics.totalSize += entry.size;
    }
    statistics.localCount = statistics.totalCount - statistics.globalCount;
    statistics.unusedCount = statistics.totalCount - statistics.usedCount;
    return statistics;
}

QString TypedVariableTable::getTypeName() const
{
    return VariableTypeCodes::getTypeInfoByCode(typeCode).name;
}

QList<VariableEntry*> TypedVariableTable::getAllVariables() const
{
    return collect(variables, [](const VariableEntry&) { return true; });
}

QList<VariableEntry*> TypedVariableTable::getGlobalVariables() const
{
    QList<VariableEntry*> result = collect(variables, [](const VariableEntry& entry) { return entry.isGlobal; });
    sortByIndex(result);
    return result;
}

QList<VariableEntry*> TypedVariableTable::getLocalVariables(const QString& nodeId) const
{
    QList<VariableEntry*> result = collect(variables, [&nodeId](const VariableEntry& entry) {
        return !entry.isGlobal && (nodeId.isEmpty() || entry.nodeId == nodeId);
    });
    sortByIndex(result);
    return result;
}

QList<VariableEntry*> TypedVariableTable::getUnusedVariables() const
{
    return collect(variables, [](const VariableEntry& entry) { return !entry.isUsed; });
}

QList<VariableEntry*> TypedVariableTable::getMostUsedVariables(int limit) const
{
    QList<VariableEntry*> result = getAllVariables();
    std::sort(result.begin(), result.end(), [](const VariableEntry* a, const VariableEntry* b) {
        return a->referenceCount > b->referenceCount;
    });
    if (limit >= 0 && limit < result.size())
        result = result.mid(0, limit);
    return result;
}

QList<VariableEntry*> TypedVariableTable::findByPattern(const QString& pattern) const
{
    return collect(variables, [&pattern](const VariableEntry& entry) {
        return entry.name.contains(pattern, Qt::CaseInsensitive)
            || entry.alias.contains(pattern, Qt::CaseInsensitive);
    });
}
