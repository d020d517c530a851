// The "variables" document: the JSON form of one table and of the whole
// store, and the store kept as a file of its own.

#include "variables/json_read.h"
#include "variables/typed_variable_manager.h"
#include "variables/variable_type_codes.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <exception>

namespace {

const int kDefaultPoolSize = 0x10000;
const int kRebuiltAxisCount = 4;

} // namespace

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

void TypedVariableTable::deserialize(const QJsonObject& json)
{
    using namespace variablesjson;
    typeCode = readString(json, QStringLiteral("typeCode"), typeCode);
    globalStartAddr = readInt(json, QStringLiteral("globalStartAddr"), 0);
    globalNextAddr = readInt(json, QStringLiteral("globalNextAddr"), 0);
    localEndAddr = readInt(json, QStringLiteral("localEndAddr"), 0);
    localNextAddr = readInt(json, QStringLiteral("localNextAddr"), 0);
    nextModbusStartAddress = readInt(json, QStringLiteral("nextModbusStartAddress"), 0);
    modbusAddressesFixed = readBool(json, QStringLiteral("modbusAddressesFixed"), false);

    variables.clear();
    const QJsonValue entries = json.value(QStringLiteral("variables"));
    if (!entries.isArray())
        return;
    for (const QJsonValue& element : entries.toArray()) {
        if (!element.isObject())
            continue;
        try {
            VariableEntry entry = VariableEntry::fromJson(element.toObject());
            if (!entry.typeCode.isEmpty() && VariableTypeCodes::isValidCode(entry.typeCode))
                variables.append(entry);
            else
                qWarning().noquote() << "跳过无效的变量条目：类型代码=" << entry.typeCode;
        } catch (const std::exception& error) {
            qWarning().noquote() << "解析变量条目时发生异常:" << error.what();
        } catch (...) {
            qWarning().noquote() << "解析变量条目时发生未知异常";
        }
    }
}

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

void TypedVariableManager::deleteAllTables()
{
    qDeleteAll(tables);
    tables.clear();
}

void TypedVariableManager::rebuildMinimalStore()
{
    qWarning().noquote() << "JSON中缺少tables对象或格式不正确";
    deleteAllTables();
    createAllTypeTables();
    calculateAddressAllocations();
    const QString paCode = QStringLiteral("Pa");
    for (int axis = 1; axis <= kRebuiltAxisCount; ++axis) {
        const int position = addVariable(paCode, QStringLiteral("Pa%1").arg(axis),
                                         QStringLiteral("轴%1物理位置").arg(axis), true, QString(), axis);
        if (position < 0)
            continue;
        // The axis positions live in the axis registers, not in the pool.
        if (VariableEntry* entry = getTable(paCode)->getVariable(position))
            entry->address = -1;
    }
    emit variableCountChanged(totalVariableCount());
}

void TypedVariableManager::deserialize(const QJsonObject& json)
{
    poolSize = variablesjson::readInt(json, QStringLiteral("poolSize"), kDefaultPoolSize);

    const QJsonValue tablesValue = json.value(QStringLiteral("tables"));
    if (!tablesValue.isObject()) {
        rebuildMinimalStore();
        return;
    }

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
            continue;
        }
        try {
            TypedVariableTable* table = tables.value(code, nullptr);
            if (table) {
                // The Pa table keeps its axis variables when its member is unusable.
                if (code != QLatin1String("Pa"))
                    table->clear();
            } else {
                table = createTable(code, false);
            }
            if (member.value().isObject())
                table->deserialize(member.value().toObject());
            else
                qWarning().noquote() << "类型" << code << "的数据格式不正确";
        } catch (const std::exception& error) {
            qWarning().noquote() << "反序列化类型" << code << "时发生异常:" << error.what();
        } catch (...) {
            qWarning().noquote() << "反序列化类型" << code << "时发生未知异常";
        }
    }

    createAllTypeTables();
    calculateAddressAllocations();
    emit variableCountChanged(totalVariableCount());
}

bool TypedVariableManager::saveToFile(const QString& filePath) const
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Failed to open file for writing:" << filePath;
        return false;
    }
    file.write(QJsonDocument(serialize()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning().noquote() << "Failed to write file:" << filePath;
        return false;
    }
    return true;
}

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
    deserialize(document.object());
    return true;
}
