#include "simulator/simulator_sync.h"

#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/resource_manager.h"
#include "simulator/plc_executor.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QJsonObject>
#include <algorithm>

namespace Tessary {

namespace {

uint32_t nonNegative32(int64_t value)
{
    return uint32_t(std::max<int64_t>(value, 0));
}

using WB = RegisterBanks::WordBank;

struct VariableBank {
    const char* code;
    WB bank;
    int VariableSyncCounts::*count;
};

constexpr VariableBank kVariableBanks[] = {
    {"G", WB::G, &VariableSyncCounts::g},         {"W", WB::W, &VariableSyncCounts::w},
    {"T", WB::T, &VariableSyncCounts::t},         {"V", WB::V, &VariableSyncCounts::others},
    {"F", WB::F, &VariableSyncCounts::others},    {"Ai", WB::Ai, &VariableSyncCounts::others},
    {"Ao", WB::Ao, &VariableSyncCounts::others},  {"Pe", WB::Pe, &VariableSyncCounts::others},
    {"Se", WB::Se, &VariableSyncCounts::others},
};

int64_t configNumber(const BaseActuator& actuator, const QString& key)
{
    return actuator.getConfigValue(key, 0).toLongLong();
}

int64_t configNumber(const BaseActuator& actuator, const QString& key, const QString& fallback)
{
    return configNumber(actuator, actuator.getConfig().contains(key) ? key : fallback);
}

bool isServo(const BaseActuator& actuator)
{
    return actuator.getParameter(QStringLiteral("plcSignalType"), QString()).toString() == QLatin1String("SERVO");
}

} // namespace

plc_axis_param_t axisParamFor(const AxisSimParam& p)
{
    plc_axis_param_t r;
    r.acc_time = nonNegative32(p.acceleration);
    r.dec_time = nonNegative32(p.deceleration);
    r.run_speed = nonNegative32(p.speed);
    r.home_acc_time = nonNegative32(p.emergencyDecel);
    r.gear_num = nonNegative32(p.gearNumerator);
    r.gear_den = nonNegative32(p.gearDenominator);
    r.backlash = 0;
    r.home_speed = r.run_speed;
    r.creep_speed = r.run_speed >= 1 && r.run_speed <= 9 ? 1 : r.run_speed / 10;
    return r;
}

VariableSyncCounts syncVariableValues(RegisterBanks& banks)
{
    VariableSyncCounts counts;
    TypedVariableManager* manager = TypedVariableManager::getInstance();
    if (!manager)
        return counts;
    for (const VariableBank& b : kVariableBanks) {
        TypedVariableTable* table = manager->getTable(QLatin1String(b.code));
        if (!table)
            continue;
        for (const VariableEntry* entry : table->getAllVariables()) {
            if (!entry || entry->index < 0)
                continue;
            const QVariant& value = entry->value;
            banks.setWord(b.bank, uint32_t(entry->index), uint16_t(value.isValid() ? value.toUInt() : 0u));
            ++(counts.*b.count);
        }
    }
    return counts;
}

int syncCoordinates(PlcExecutor& executor)
{
    int set = 0;
    const auto coordinates = CoordinateTable::getAllCoordinates();
    for (auto it = coordinates.cbegin(); it != coordinates.cend(); ++it) {
        if (it.key() < 0 || it.key() > 31)
            continue;
        const auto& c = it.value();
        executor.plc_interp_set_coordinate(uint16_t(it.key()), float(c.x), float(c.y), float(c.z), float(c.u));
        ++set;
    }
    return set;
}

InterpolationParams interpolationParamsFromServos()
{
    InterpolationParams params;
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return params;
    std::shared_ptr<BaseActuator> servo;
    for (const auto& actuator : registry->getAllActuators())
        if (actuator && isServo(*actuator)) {
            servo = actuator;
            break;
        }
    if (!servo)
        for (const auto& component : registry->getAllComponents()) {
            for (const auto& actuator : component ? component->getActuators() : QList<std::shared_ptr<BaseActuator>>{})
                if (actuator && isServo(*actuator)) {
                    servo = actuator;
                    break;
                }
            if (servo)
                break;
        }
    if (!servo)
        return params;
    params.speed = nonNegative32(configNumber(*servo, QStringLiteral("speed")));
    params.acceleration = nonNegative32(configNumber(*servo, QStringLiteral("accelerationTime"), QStringLiteral("accelTime")));
    params.deceleration = nonNegative32(configNumber(*servo, QStringLiteral("decelerationTime"), QStringLiteral("decelTime")));
    return params;
}

} // namespace Tessary
