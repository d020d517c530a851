// The "variables" document (VariablesDocument): the JSON form of one table
// and of the whole store, and the store kept as a file of its own.

#include "variables/json_read.h"
#include "variables/register_map.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_type_codes.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Used when the JSON has no readable pool size. The report line in the manager's deserialize
// spells the number out as text, so the assertion below stops the build if the two drift apart.
const int kDefaultPoolSize = 0x10000;
static_assert(kDefaultPoolSize == 65536, "the load's report names the default pool size");
const int kRebuiltAxisCount = 4;

} // namespace

// Writes the table's counters and its entries in list order. The type name is there for whoever
// reads the JSON: deserialize does not read it, since it follows from the code.
QJsonObject TypedVariableTable::serialize() const
{
    QJsonObject json;
    json.insert(QStringLiteral("typeCode"), typeCode);
    json.insert(QStringLiteral("typeName"), VariableTypeCodes::getTypeInfoByCode(typeCode).name);
    json.insert(QStringLiteral("globalStartAddr"), globalStartAddr);
    json.insert(QStringLiteral("globalNextAddr"), globalNextAddr);
    json.insert(QStringLiteral("localEndAddr"), localEndAddr);
    json.insert(QStringLiteral("localNextAddr"), localNextAddr);
    json.insert(QStringLiteral("modbusAddressesFixed"), modbusAddressesFixed);
    json.insert(QStringLiteral("nextModbusStartAddress"), nextModbusStartAddress);
    QJsonArray entries;
    for (const VariableEntry& entry : variables)
        entries.append(entry.toJson());
    json.insert(QStringLiteral("variables"), entries);
    return json;
}

namespace {

// A warning in the log and, when the caller collects them, a line of the
// load's report.
void noteRepair(QStringList* repairs, const QString& text)
{
    qWarning().noquote() << text;
    // Callers that want no report pass null; the log line is written either way.
    if (repairs)
        repairs->append(text);
}

// An entry without a name is shown by code and index, for example "G3" for type code G and index
// 3.
QString shownName(const VariableEntry& entry)
{
    return entry.name.isEmpty() ? entry.typeCode + QString::number(entry.index) : entry.name;
}

// Each member of `object` that its reader replaced, as lines of the load's
// report beginning with `owner` ("变量 G1 的").
void noteMistyped(QStringList* repairs, const QString& owner, const QJsonObject& object,
                  std::initializer_list<variablesjson::Member> members)
{
    for (const QString& line : variablesjson::mistypedMembers(object, members))
        noteRepair(repairs, owner + line);
}

// The members of a saved entry and what VariableEntry::fromJson takes for
// one it cannot read; a type code it cannot read drops the entry, which is
// told on its own.
void noteMistypedEntry(QStringList* repairs, const VariableEntry& entry, const QJsonObject& object)
{
    using variablesjson::Kind;
    // These texts tell the user which fallback was taken, so they must agree with the fallbacks in
    // VariableEntry::fromJson. When a default changes there, or a member is added, this list has
    // to follow.
    const char* const zero = "已按 0 读取";
    const char* const empty = "已按空文本读取";
    const QString owner = QStringLiteral("变量 %1 的").arg(shownName(entry));
    noteMistyped(repairs, owner, object,
                 {{"index", Kind::Integer, zero},
                  {"name", Kind::Text, empty},
                  {"alias", Kind::Text, empty},
                  {"address", Kind::Integer, zero},
                  {"size", Kind::Integer, zero},
                  {"value", Kind::Text, empty},
                  {"defaultValue", Kind::Text, empty},
                  {"isGlobal", Kind::Flag, "已按 true 读取"},
                  {"nodeId", Kind::Text, empty},
                  {"isUsed", Kind::Flag, "已按 false 读取"},
                  {"usedByNodes", Kind::List, "未读取"},
                  {"referenceCount", Kind::Integer, zero},
                  {"description", Kind::Text, empty},
                  {"readOnly", Kind::Flag, "已按 false 读取"},
                  {"visible", Kind::Flag, "已按 true 读取"},
                  {"isNew", Kind::Flag, "已按 false 读取"},
                  {"createdTime", Kind::Text, "已按当前时间读取"},
                  {"modifiedTime", Kind::Text, "已按当前时间读取"}});
    // The list above checks just that the member is an array. The elements are counted here with
    // the same string test that fromJson uses to drop them: ["a", 3, null] reports 2.
    const QJsonValue users = object.value(QStringLiteral("usedByNodes"));
    if (users.isArray()) {
        const QJsonArray list = users.toArray();
        const auto others = std::count_if(list.begin(), list.end(), [](const QJsonValue& user) { return !user.isString(); });
        if (others > 0)
            noteRepair(repairs, owner + QStringLiteral("“usedByNodes”中有 %1 项不是字符串，已丢弃").arg(others));
    }
}

} // namespace

// Replaces the table's contents with those of the JSON in three steps: the header members, then
// the entries one by one, then a check of the next index. An unusable entry is dropped on its own
// and the rest keep their order. `repairs` may be null, in which case problems go to the log
// alone.
void TypedVariableTable::deserialize(const QJsonObject& json, QStringList* repairs)
{
    using namespace variablesjson;
    // The table's present code is the fallback, so JSON without a code leaves the table its type.
    // This comes first because the report lines and the range check below use the code.
    typeCode = readString(json, QStringLiteral("typeCode"), typeCode);
    // The four address counters are set afresh after every load, so only
    // the freeze state is told when it cannot be read.
    const QString owner = QStringLiteral("变量表 %1 的").arg(typeCode);
    noteMistyped(repairs, owner, json,
                 {{"modbusAddressesFixed", Kind::Flag, "已按 false 读取"},
                  {"nextModbusStartAddress", Kind::Integer, "已按 0 读取"}});
    globalStartAddr = readInt(json, QStringLiteral("globalStartAddr"), 0);
    globalNextAddr = readInt(json, QStringLiteral("globalNextAddr"), 0);
    localEndAddr = readInt(json, QStringLiteral("localEndAddr"), 0);
    localNextAddr = readInt(json, QStringLiteral("localNextAddr"), 0);
    nextModbusStartAddress = readInt(json, QStringLiteral("nextModbusStartAddress"), 0);
    modbusAddressesFixed = readBool(json, QStringLiteral("modbusAddressesFixed"), false);

    // Cleared before the list is looked at, so a missing or unusable list leaves the table empty
    // and not with its former entries.
    variables.clear();
    const QJsonValue entries = json.value(QStringLiteral("variables"));
    // A missing list is accepted silently as an empty table; a member of another type, such as an
    // object, is reported.
    if (!entries.isArray() && !entries.isUndefined())
        noteRepair(repairs, owner + QStringLiteral("变量列表“variables”不是数组，其中的变量未读取"));
    if (entries.isArray()) {
        const QJsonArray list = entries.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue element = list.at(i);
            if (!element.isObject()) {
                // Counted from 1 for the reader of the report: the element at position 0 is called
                // number 1.
                noteRepair(repairs, owner + QStringLiteral("第 %1 个变量不是JSON对象，已丢弃").arg(i + 1));
                continue;
            }
            // The try block is inside the loop, so an entry that throws is logged and the next one
            // is still read.
            try {
                VariableEntry entry = VariableEntry::fromJson(element.toObject());
                // Unreadable members are told only for an entry with a valid type code. One
                // without is dropped below with a single line, and details of its members would
                // add nothing.
                if (!entry.typeCode.isEmpty() && VariableTypeCodes::isValidCode(entry.typeCode))
                    noteMistypedEntry(repairs, entry, element.toObject());
                if (entry.typeCode.isEmpty() || !VariableTypeCodes::isValidCode(entry.typeCode)) {
                    qWarning().noquote() << "跳过无效的变量条目：类型代码=" << entry.typeCode;
                    if (repairs)
                        repairs->append(QStringLiteral("变量 %1 的类型代码“%2”无效，已丢弃")
                                            .arg(shownName(entry), entry.typeCode));
                } else if (!RegisterMap::holdsIndex(entry.typeCode, entry.index)) {
                    // Such an index would name another type's registers, and
                    // the numbering of new variables would run on from it.
                    noteRepair(repairs, QStringLiteral("变量 %1 的序号 %2 超出范围（%3），已丢弃")
                                            .arg(shownName(entry), QString::number(entry.index),
                                                 RegisterMap::indexRangeText(entry.typeCode)));
                } else {
                    // Reached only by an entry whose code is known and whose index fits the range
                    // of that code.
                    variables.append(entry);
                }
            } catch (const std::exception& error) {
                qWarning().noquote() << "解析变量条目时发生异常:" << error.what();
            } catch (...) {
                qWarning().noquote() << "解析变量条目时发生未知异常";
            }
        }
    }

    // The frozen numbering goes on from its start; one past the block's end
    // means the block is full.
    const int last = RegisterMap::lastIndex(typeCode);
    // A next index of last + 1 is allowed: with a last index of 99, 100 means a full block and
    // stays, while 101 or -1 is replaced. The comparison with the int maximum comes first because
    // last + 1 would overflow there.
    if (nextModbusStartAddress < 0 || (last < std::numeric_limits<int>::max() && nextModbusStartAddress > last + 1)) {
        int next = 0;
        // The replacement is one past the highest index kept, so new variables do not collide with
        // loaded ones: entries 2 and 7 give 8, and an empty table gives 0.
        for (const VariableEntry& entry : std::as_const(variables))
            next = std::max(next, entry.index + 1);
        noteRepair(repairs, QStringLiteral("%1 类型的下一个序号 %2 超出范围（%3），已改为 %4")
                                .arg(typeCode)
                                .arg(nextModbusStartAddress)
                                .arg(RegisterMap::indexRangeText(typeCode))
                                .arg(next));
        nextModbusStartAddress = next;
    }
}

// Stores the pool size and one member per table, keyed by the table's code in `tables`. The
// manager's deserialize reads the same two members back.
QJsonObject TypedVariableManager::serialize() const
{
    QJsonObject json;
    json.insert(QStringLiteral("poolSize"), poolSize);
    QJsonObject tableObjects;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        tableObjects.insert(it.key(), it.value()->serialize());
    json.insert(QStringLiteral("tables"), tableObjects);
    return json;
}

// The manager owns the tables through raw pointers. qDeleteAll frees them but leaves the pointers
// in the container, so the clear must follow at once.
void TypedVariableManager::deleteAllTables()
{
    qDeleteAll(tables);
    tables.clear();
}

// Used by deserialize when the JSON has no usable "tables" object. It discards all present tables,
// creates the type tables anew and adds the axis positions Pa1 to Pa4, so the store ends in a
// known state whatever it held before.
void TypedVariableManager::rebuildMinimalStore(QStringList* repairs)
{
    qWarning().noquote() << "JSON中缺少tables对象或格式不正确";
    if (repairs)
        repairs->append(QStringLiteral("变量数据缺少变量表“tables”或其格式不正确，已重建为默认变量"));
    deleteAllTables();
    createAllTypeTables();
    calculateAddressAllocations();
    const QString paCode = QStringLiteral("Pa");
    for (int axis = 1; axis <= kRebuiltAxisCount; ++axis) {
        const int position = addVariable(paCode, QStringLiteral("Pa%1").arg(axis),
                                         QStringLiteral("轴%1物理位置").arg(axis), true, QString(), axis);
        // A negative position means that the variable was not added; this axis is skipped and the
        // others are still tried.
        if (position < 0)
            continue;
        // The axis positions live in the axis registers, not in the pool.
        if (VariableEntry* entry = getTable(paCode)->getVariable(position))
            entry->address = -1;
    }
    emit variableCountChanged(totalVariableCount());
}

// Loads the whole store. Without a "tables" object it rebuilds the default store; otherwise it
// removes tables with invalid codes, reads each member with a valid code into its table, and then
// completes the type tables and allocates addresses. A table whose code does not occur in the JSON
// is not cleared here. Problems are reported through `repairs`, which may be null, and do not stop
// the load.
void TypedVariableManager::deserialize(const QJsonObject& json, QStringList* repairs)
{
    // Restores the former value on every way out, including the early return. The count signal is
    // emitted while the flag is still set, so directly connected slots run with it true.
    const QScopedValueRollback<bool> reading(readingDocument, true);
    // Read before the check for tables, so a rebuilt store also takes the pool size from the JSON
    // when there is one.
    poolSize = variablesjson::readInt(json, QStringLiteral("poolSize"), kDefaultPoolSize);
    noteMistyped(repairs, QStringLiteral("变量数据的"), json,
                 {{"poolSize", variablesjson::Kind::Integer, "已按 65536 读取"}});

    const QJsonValue tablesValue = json.value(QStringLiteral("tables"));
    if (!tablesValue.isObject()) {
        rebuildMinimalStore(repairs);
        return;
    }

    // The loop header has no increment because erase already returns the next iterator. The table
    // is deleted first, since erase removes just the pointer.
    for (auto it = tables.begin(); it != tables.end();) {
        if (!VariableTypeCodes::isValidCode(it.key())) {
            delete it.value();
            it = tables.erase(it);
        } else {
            ++it;
        }
    }

    const QJsonObject tableObjects = tablesValue.toObject();
    for (auto member = tableObjects.constBegin(); member != tableObjects.constEnd(); ++member) {
        const QString code = member.key();
        if (!VariableTypeCodes::isValidCode(code)) {
            qWarning().noquote() << "跳过无效的类型代码:" << code;
            if (repairs)
                repairs->append(QStringLiteral("未知的变量类型“%1”，其变量表未读取").arg(code));
            continue;
        }
        // One try block for each table, so a table that throws is logged and the following ones
        // are still read.
        try {
            TypedVariableTable* table = tables.value(code, nullptr);
            if (table) {
                // The Pa table keeps its axis variables when its member is unusable.
                if (code != QLatin1String("Pa"))
                    table->clear();
            } else {
                table = createTable(code, false);
            }
            if (member.value().isObject()) {
                // This clears the table's variables itself, so a Pa table that was not cleared
                // above still loses its old variables when its member is an object.
                table->deserialize(member.value().toObject(), repairs);
            } else {
                qWarning().noquote() << "类型" << code << "的数据格式不正确";
                if (repairs)
                    repairs->append(QStringLiteral("变量表 %1 的格式不正确，未读取").arg(code));
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << "反序列化类型" << code << "时发生异常:" << error.what();
        } catch (...) {
            qWarning().noquote() << "反序列化类型" << code << "时发生未知异常";
        }
    }

    // Must come after the tables are read: reading takes the address counters from the JSON and
    // would overwrite any allocation made earlier. The signal comes last, when the count is final.
    createAllTypeTables();
    calculateAddressAllocations();
    emit variableCountChanged(totalVariableCount());
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit, so a failed
// save leaves the previous file as it was.
bool TypedVariableManager::saveToFile(const QString& filePath) const
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Failed to open file for writing:" << filePath;
        return false;
    }
    // The result of write needs no check here: QSaveFile remembers a write error, and commit then
    // returns false.
    file.write(QJsonDocument(serialize()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning().noquote() << "Failed to write file:" << filePath;
        return false;
    }
    return true;
}

// Returns false, with the store untouched, when the file cannot be opened or is not valid JSON.
// Once the text parses, the result is true even if contents had to be dropped or repaired.
bool TypedVariableManager::loadFromFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Failed to open file for reading:" << filePath;
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "Failed to parse JSON:" << filePath;
        return false;
    }
    // If the top level is an array, object() returns an empty object, and deserialize then
    // rebuilds the default store. No repair list is passed, so repairs appear in the log alone.
    deserialize(document.object());
    return true;
}
