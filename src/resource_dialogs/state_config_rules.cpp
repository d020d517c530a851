/*
 * Turns state data into the texts, brushes and preset lists shown by the state editor, and builds
 * ready-made configurations. One table, kPresets, serves both halves of preset handling:
 * presetItems filters it to fill the box, and loadPreset walks it again to turn the chosen item
 * text back into a configuration through build. The two output level sets are made here by
 * outputLevels, the other sources by StateConfig's own factories. Nothing is kept between calls,
 * so a result depends on the arguments alone.
 */
#include "resource_dialogs/state_config_rules.h"

#include <QColor>
#include <QLocale>
#include <QMetaType>

namespace staterules {

namespace {

// Indexed by the numeric StateCondition, so the order has to follow that enumeration from EQUAL to
// OUT_OF_RANGE.
const char* const kConditionNames[] = {"等于", "不等于", "大于", "大于等于", "小于", "小于等于", "在范围内", "在范围外"};

enum class PresetSource { BinarySwitch, Proximity, Temperature, Pressure, Level, Motor, PwmLevels, ValveLevels };

// offeredFor decides under which configuration type the item is listed. key is the part of
// itemText that identifies the preset on loading, so the two texts must be changed together.
struct Preset {
    DeviceKind kind;
    StateConfigType offeredFor;
    const char* itemText;
    const char* key;
    PresetSource source;
};

// Table order is both the box order and the order in which keys are tried.
const Preset kPresets[] = {
    {DeviceKind::Sensor, DISCRETE, "二进制开关（关/开）", "二进制开关", PresetSource::BinarySwitch},
    {DeviceKind::Sensor, DISCRETE, "接近开关（无/有）", "接近开关", PresetSource::Proximity},
    {DeviceKind::Sensor, ANALOG_COMPARE, "温度状态（正常/预警/超限）", "温度状态", PresetSource::Temperature},
    {DeviceKind::Sensor, ANALOG_COMPARE, "压力状态（正常/预警/超限）", "压力状态", PresetSource::Pressure},
    {DeviceKind::Sensor, ANALOG_COMPARE, "液位状态（低/正常/高/超高）", "液位状态", PresetSource::Level},
    {DeviceKind::Actuator, DISCRETE, "开关控制（关闭/开启）", "开关控制", PresetSource::BinarySwitch},
    {DeviceKind::Actuator, DISCRETE, "指示灯（关/开）", "指示灯", PresetSource::BinarySwitch},
    {DeviceKind::Actuator, DISCRETE, "继电器（断开/吸合）", "继电器", PresetSource::BinarySwitch},
    {DeviceKind::Actuator, ANALOG_COMPARE, "电机速度（停止/低速/中速/高速）", "电机速度", PresetSource::Motor},
    {DeviceKind::Actuator, ANALOG_COMPARE, "PWM输出（0%/25%/50%/75%/100%）", "PWM输出", PresetSource::PwmLevels},
    {DeviceKind::Actuator, ANALOG_COMPARE, "阀门开度（关闭/1/4/1/2/3/4/全开）", "阀门开度", PresetSource::ValveLevels},
};

// There is no default label, so a compiler can report an enumerator without a case.
StateConfig build(PresetSource source)
{
    switch (source) {
    case PresetSource::BinarySwitch: return StateConfig::createBinarySwitch();
    case PresetSource::Proximity: return StateConfig::createProximitySwitch();
    case PresetSource::Temperature: return StateConfig::createTemperatureStates();
    case PresetSource::Pressure: return StateConfig::createPressureStates();
    case PresetSource::Level: return StateConfig::createLevelStates();
    case PresetSource::Motor: return StateConfig::createMotorStates();
    case PresetSource::PwmLevels: return outputLevels(LevelNames::Pwm);
    case PresetSource::ValveLevels: return outputLevels(LevelNames::Valve);
    }
    return StateConfig();
}

// Six significant digits: 0.125 stays "0.125", while 1234567 becomes "1.23457e+06". An unset bound
// converts to 0.
QString general6(const QVariant& number)
{
    return QString::number(number.toDouble(), 'g', 6);
}

} // namespace

QString conditionDisplayName(int condition)
{
    // Guards the array access below, because the parameter is a plain int.
    if (condition < EQUAL || condition > OUT_OF_RANGE)
        return QStringLiteral("未知");
    return QString::fromUtf8(kConditionNames[condition]);
}

QString valueText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QString valueOrRangeText(const StateDefinition& state, RangeStyle style)
{
    const bool tableRange = style == RangeStyle::Table && (state.condition == IN_RANGE || state.condition == OUT_OF_RANGE);
    if (tableRange)
        return QStringLiteral("[%1, %2]").arg(general6(state.rangeMin), general6(state.rangeMax));
    // In Preview style an OUT_OF_RANGE state falls through to its single value.
    if (style == RangeStyle::Preview && state.condition == IN_RANGE)
        return QStringLiteral("%1 - %2").arg(general6(state.rangeMin), general6(state.rangeMax));
    return valueText(state.value);
}

QBrush colorBrush(const QString& color)
{
    // A default QBrush has no style, so the cell keeps its normal background.
    if (!QColor::isValidColorName(color))
        return QBrush();
    return QBrush(QColor(color));
}

QStringList presetItems(DeviceKind kind, StateConfigType type)
{
    QStringList items;
    for (const Preset& preset : kPresets)
        if (preset.kind == kind && preset.offeredFor == type)
            items.append(QString::fromUtf8(preset.itemText));
    return items;
}

StateConfig loadPreset(DeviceKind kind, const QString& itemText)
{
    // The configuration type is not compared, and the first hit wins. A new key must therefore not
    // occur in the item text of a later entry of the same kind, or the earlier entry would answer
    // for it.
    for (const Preset& preset : kPresets)
        if (preset.kind == kind && itemText.contains(QString::fromUtf8(preset.key)))
            return build(preset.source);
    return StateConfig();
}

StateConfig outputLevels(LevelNames names)
{
    struct Level {
        const char* pwmName;
        const char* valveName;
        int value;
        const char* color;
    };
    static const Level kLevels[] = {
        {"0%", "关闭", 0, "#808080"},   {"25%", "1/4开", 25, "#90EE90"}, {"50%", "1/2开", 50, "#FFD700"},
        {"75%", "3/4开", 75, "#FFA500"}, {"100%", "全开", 100, "#FF4500"},
    };
    StateConfig config(ANALOG_COMPARE);
    int priority = 1;
    for (const Level& level : kLevels) {
        StateDefinition state;
        state.name = QString::fromUtf8(names == LevelNames::Pwm ? level.pwmName : level.valveName);
        // Stored as a double, the type the state dialog's number field also yields. Priorities run
        // from 1 for level 0 up to 5 for level 100.
        state.value = static_cast<double>(level.value);
        state.color = QString::fromUtf8(level.color);
        state.priority = priority++;
        config.addState(state);
    }
    return config;
}

} // namespace staterules
