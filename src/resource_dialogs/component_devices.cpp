/*
 * Works out which global variables a component's devices call for and brings the typed variable
 * store in step with that list. variablesOf turns device records into DeviceVariable entries; run
 * on the records before and after an edit, it gives the two lists that applyVariableChanges
 * compares. The removals run first, then the creations, and a change of either kind ends in one
 * count signal. proposeDeviceId stands apart and looks at nothing but the records it is given.
 */
#include "resource_dialogs/component_devices.h"

#include "resource_dialogs/device_signal_types.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <spdlog/spdlog.h>

namespace componentdevices {

QString proposeDeviceId(const QString& typeCode, const QString& word, int start, const QList<DeviceConfig>& records)
{
    auto used = [&](const QString& id) {
        for (const DeviceConfig& record : records)
            if (record.id == id)
                return true;
        return false;
    };
    // A start below 1 is raised to 1. With start 0 and "stepper_actuator_1" and
    // "stepper_actuator_2" taken, the result is "stepper_actuator_3".
    for (int n = qMax(1, start);; ++n) {
        const QString id = QStringLiteral("%1_%2_%3").arg(typeCode.toLower(), word).arg(n);
        if (!used(id))
            return id;
    }
}

bool isAxisActuator(const DeviceConfig& record)
{
    return record.type == QLatin1String("STEPPER") || record.type == QLatin1String("ETHERCAT");
}

QList<DeviceVariable> variablesOf(const QList<DeviceConfig>& actuators, const QList<DeviceConfig>& sensors)
{
    QList<DeviceVariable> variables;
    // Equality covers type code and index, so two steppers that share axis 2 yield a single Pa2.
    auto add = [&](const DeviceVariable& variable) {
        if (!variables.contains(variable))
            variables.append(variable);
    };
    for (const DeviceConfig& record : actuators) {
        const int axis = devicetypes::axisNumberOf(record.config);
        if (isAxisActuator(record) && axis >= 1)
            add({QStringLiteral("Pa"), QStringLiteral("Pa%1").arg(axis), QStringLiteral("轴%1物理位置").arg(axis), axis});
    }
    for (const DeviceConfig& record : sensors) {
        const QJsonValue value = record.config.value(QLatin1String("aiIndex"));
        // toInt() gives 0 for a number that is not whole, so 2.5 yields no variable, just like the
        // text "3" or a missing member.
        const int index = value.isDouble() ? value.toInt() : 0;
        if (record.type == QLatin1String("AI") && index >= 1)
            add({QStringLiteral("Ai"), QStringLiteral("Ai%1").arg(index), QStringLiteral("模拟量输入%1").arg(index),
                 index});
    }
    return variables;
}

namespace {

bool isAxisVariable(const DeviceVariable& variable)
{
    return variable.typeCode == QLatin1String("Pa");
}

} // namespace

VariableChanges applyVariableChanges(const QList<DeviceVariable>& before, const QList<DeviceVariable>& after)
{
    VariableChanges changes;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store)
        return changes;
    for (const DeviceVariable& old : before) {
        // A device moved from axis 1 to axis 2 loses Pa1 here and gains Pa2 in the second loop. A
        // changed alias alone counts as no change.
        if (after.contains(old))
            continue;
        TypedVariableTable* table = store->getTable(old.typeCode);
        const bool axis = isAxisVariable(old);
        if (!table) {
            if (axis)
                spdlog::warn("Pa table not found");
            continue;
        }
        if (table->removeVariableByName(old.name)) {
            changes.removed << old.name;
            if (axis)
                spdlog::info("Successfully removed Pa axis variable: {}", old.name.toStdString());
            else
                spdlog::info("Removed Ai variable: {}", old.name.toStdString());
        } else if (axis) {
            spdlog::warn("Failed to remove Pa axis variable: {}", old.name.toStdString());
        }
    }
    for (const DeviceVariable& wanted : after) {
        TypedVariableTable* table = store->getTable(wanted.typeCode);
        // An entry that already has this name is left as it is, address included.
        if (table && table->getVariableByName(wanted.name))
            continue;
        const int position = store->addVariable(wanted.typeCode, wanted.name, wanted.alias, true, QString(), wanted.index);
        // The first lookup may have given null, so the table is fetched again before the returned
        // position is used on it.
        table = store->getTable(wanted.typeCode);
        if (position < 0 || !table)
            continue;
        if (VariableEntry* entry = table->getVariable(position))
            entry->address = -1;
        changes.created << wanted.name;
        if (isAxisVariable(wanted))
            spdlog::info("Created Pa axis variable: {} ({})", wanted.name.toStdString(), wanted.alias.toStdString());
        else
            spdlog::info("Created Ai variable: {} ({})", wanted.name.toStdString(), wanted.alias.toStdString());
    }
    // Sent once, after both loops, so listeners get the final total rather than the steps between.
    if (!changes.created.isEmpty() || !changes.removed.isEmpty())
        emit store->variableCountChanged(int(store->getAllVariables().size()));
    return changes;
}

} // namespace componentdevices
