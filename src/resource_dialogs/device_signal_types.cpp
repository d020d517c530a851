#include "resource_dialogs/device_signal_types.h"

#include <QMap>

namespace devicetypes {

const QList<SignalType>& signalTypesOf(DeviceKind kind)
{
    static const QList<SignalType> kActuatorTypes = {
        {QStringLiteral("DO"), QStringLiteral("开关量输出")},
        {QStringLiteral("AO"), QStringLiteral("模拟量输出")},
        {QStringLiteral("STEPPER"), QStringLiteral("电机控制")},
        {QStringLiteral("SERVO"), QStringLiteral("插补电机控制")},
        {QStringLiteral("ETHERCAT"), QStringLiteral("EtherCAT电机控制")},
    };
    static const QList<SignalType> kSensorTypes = {
        {QStringLiteral("DI"), QStringLiteral("开关量输入（DI）")},
        {QStringLiteral("AI"), QStringLiteral("模拟量输入（AI）")},
        {QStringLiteral("ENCODER"), QStringLiteral("正交编码器输入（AB相）")},
        {QStringLiteral("PULSE"), QStringLiteral("脉冲计数输入（PULSE）")},
        {QStringLiteral("COMM"), QStringLiteral("总线通信输入（COMM）")},
    };
    return kind == DeviceKind::Sensor ? kSensorTypes : kActuatorTypes;
}

QStringList ioPointIds(const QString& prefix)
{
    QStringList ids;
    for (int module = 0; module <= 2; ++module)
        for (int bit = 0; bit <= 7; ++bit)
            ids << QStringLiteral("%1%2.%3").arg(prefix).arg(module).arg(bit);
    return ids;
}

namespace {

// A number field of the form, or 1 when the form has none.
int numberOr1(const QJsonObject& values, const char* key)
{
    const QJsonValue value = values.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : 1;
}

QString textOr(const QJsonObject& values, const char* key, const QString& fallback)
{
    const QJsonValue value = values.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

} // namespace

DerivedName derivedDeviceName(DeviceKind kind, const QString& signalType, const QJsonObject& values)
{
    if (kind == DeviceKind::Actuator) {
        if (signalType == QLatin1String("STEPPER") || signalType == QLatin1String("ETHERCAT"))
            return {QStringLiteral("轴%1").arg(numberOr1(values, "axisNumber")), true};
        if (signalType == QLatin1String("SERVO"))
            return {QStringLiteral("插补轴"), false};
        if (signalType == QLatin1String("AO"))
            return {QStringLiteral("模拟量输出%1").arg(numberOr1(values, "aoIndex")), true};
        if (signalType == QLatin1String("DO"))
            return {textOr(values, "outputIndex", QStringLiteral("DO0.0")), true};
        return {QString(), false};
    }
    if (signalType == QLatin1String("DI"))
        return {textOr(values, "inputIndex", QStringLiteral("DI0.0")), true};
    if (signalType == QLatin1String("AI"))
        return {QStringLiteral("模拟量输入%1").arg(numberOr1(values, "aiIndex")), true};
    if (signalType == QLatin1String("ENCODER"))
        return {QStringLiteral("编码器%1").arg(numberOr1(values, "encoderNumber")), true};
    if (signalType == QLatin1String("COMM")) {
        const int comm = numberOr1(values, "commIndex");
        return {QStringLiteral("A%1B%1").arg(comm), false};
    }
    return {QStringLiteral("新传感器"), false};
}

bool keepsFreeName(DeviceKind kind, const QString& signalType)
{
    return !derivedDeviceName(kind, signalType, QJsonObject()).fixed;
}

int axisNumberOf(const QJsonObject& config)
{
    const QJsonValue value = config.value(QLatin1String("axisNumber"));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return number == double(int(number)) ? int(number) : 0;
}

std::optional<int> firstFreeAxis(const QList<int>& used)
{
    for (int axis = kFirstAxis; axis <= kLastAxis; ++axis)
        if (!used.contains(axis))
            return axis;
    return std::nullopt;
}

namespace {

QString nameIn(const QMap<int, QString>& names, int code)
{
    return names.value(code, QStringLiteral("未知"));
}

} // namespace

QString registerTypeName(int code)
{
    static const QMap<int, QString> kNames = {
        {1, QStringLiteral("D")}, {2, QStringLiteral("G")}, {3, QStringLiteral("W")},  {4, QStringLiteral("V")},
        {5, QStringLiteral("F")}, {9, QStringLiteral("Pa")}, {10, QStringLiteral("Ai")}, {11, QStringLiteral("Ao")},
    };
    return nameIn(kNames, code);
}

QString stateConditionName(int code)
{
    static const QMap<int, QString> kNames = {
        {0, QStringLiteral("等于")},     {1, QStringLiteral("不等于")},   {2, QStringLiteral("大于")},
        {3, QStringLiteral("大于等于")}, {4, QStringLiteral("小于")},     {5, QStringLiteral("小于等于")},
        {6, QStringLiteral("在区间内")}, {7, QStringLiteral("在区间外")},
    };
    return nameIn(kNames, code);
}

QString stateActionName(int code)
{
    static const QMap<int, QString> kNames = {
        {0, QStringLiteral("无动作")}, {1, QStringLiteral("端口输出")}, {2, QStringLiteral("标志位设置")}};
    return nameIn(kNames, code);
}

} // namespace devicetypes
