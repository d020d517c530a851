#include "simulator/simulator_settings.h"

#include <QSettings>

#include <memory>

namespace Tessary {

namespace {

std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvanta"),
                                       QStringLiteral("SimulatorDialog"));
}

const QString kZeroGroup = QStringLiteral("AxisZeroConfig");
const QString kParamGroup = QStringLiteral("AxisSimParams");

QString axisKey(int n)
{
    return QStringLiteral("axis%1").arg(n);
}

QString slaveGroup(int slave)
{
    return QStringLiteral("SerialConfigSlave%1").arg(slave);
}

// The six 64-bit fields of a record with their keys, in record order.
struct ParamField {
    const char* key;
    int64_t AxisSimParam::*field;
};
constexpr ParamField kParamFields[] = {
    {"speed", &AxisSimParam::speed},
    {"acceleration", &AxisSimParam::acceleration},
    {"deceleration", &AxisSimParam::deceleration},
    {"emergencyDecel", &AxisSimParam::emergencyDecel},
    {"gearNumerator", &AxisSimParam::gearNumerator},
    {"gearDenominator", &AxisSimParam::gearDenominator},
};

} // namespace

bool AxisSimParam::operator==(const AxisSimParam& o) const
{
    return axisNumber == o.axisNumber && speed == o.speed && acceleration == o.acceleration &&
           deceleration == o.deceleration && emergencyDecel == o.emergencyDecel && gearNumerator == o.gearNumerator &&
           gearDenominator == o.gearDenominator;
}

QMap<int, int> SimulatorSettings::loadAxisZeroPoints()
{
    auto settings = openStore();
    settings->beginGroup(kZeroGroup);
    QMap<int, int> points;
    for (int n = 1; n <= kAxes; ++n) {
        const int value = settings->value(axisKey(n), 1).toInt();
        points[n] = value >= 1 && value <= kInputs ? value : 1;
    }
    settings->endGroup();
    return points;
}

void SimulatorSettings::saveAxisZeroPoints(const QMap<int, int>& points)
{
    auto settings = openStore();
    settings->beginGroup(kZeroGroup);
    for (int n = 1; n <= kAxes; ++n)
        settings->setValue(axisKey(n), zeroPointOf(points, n));
    settings->endGroup();
    settings->sync();
}

QMap<int, AxisSimParam> SimulatorSettings::loadAxisSimParams()
{
    auto settings = openStore();
    settings->beginGroup(kParamGroup);
    QMap<int, AxisSimParam> params;
    for (int n = 1; n <= kAxes; ++n) {
        settings->beginGroup(axisKey(n));
        AxisSimParam p;
        p.axisNumber = settings->value(QStringLiteral("axisNumber"), n).toInt();
        for (const ParamField& f : kParamFields)
            p.*f.field = settings->value(QLatin1String(f.key), 0).toLongLong();
        settings->endGroup();
        params[n] = p;
    }
    settings->endGroup();
    return params;
}

void SimulatorSettings::saveAxisSimParams(const QMap<int, AxisSimParam>& params)
{
    auto settings = openStore();
    settings->beginGroup(kParamGroup);
    settings->remove(QString());
    for (int n = 1; n <= kAxes; ++n) {
        const AxisSimParam p = axisSimParamOf(params, n);
        settings->beginGroup(axisKey(n));
        settings->setValue(QStringLiteral("axisNumber"), p.axisNumber);
        for (const ParamField& f : kParamFields)
            settings->setValue(QLatin1String(f.key), qlonglong(p.*f.field));
        settings->endGroup();
    }
    settings->endGroup();
    settings->sync();
}

SerialConfig SimulatorSettings::loadSlaveSerialConfig(int slave)
{
    auto settings = openStore();
    settings->beginGroup(slaveGroup(slave));
    SerialConfig config;
    config.portName = settings->value(QStringLiteral("portName"), slave == 1 ? QStringLiteral("COM1") : QStringLiteral("COM3"))
                          .toString();
    config.baudRate = settings->value(QStringLiteral("baudRate"), 19200).toInt();
    config.dataBits = QSerialPort::DataBits(settings->value(QStringLiteral("dataBits"), 8).toInt());
    config.parity = QSerialPort::Parity(settings->value(QStringLiteral("parity"), 2).toInt());
    config.stopBits = QSerialPort::StopBits(settings->value(QStringLiteral("stopBits"), 1).toInt());
    config.flowControl = QSerialPort::FlowControl(settings->value(QStringLiteral("flowControl"), 0).toInt());
    settings->endGroup();
    return config;
}

void SimulatorSettings::saveSlaveSerialConfig(int slave, const SerialConfig& config)
{
    auto settings = openStore();
    settings->beginGroup(slaveGroup(slave));
    settings->setValue(QStringLiteral("portName"), config.portName);
    settings->setValue(QStringLiteral("baudRate"), config.baudRate);
    settings->setValue(QStringLiteral("dataBits"), int(config.dataBits));
    settings->setValue(QStringLiteral("parity"), int(config.parity));
    settings->setValue(QStringLiteral("stopBits"), int(config.stopBits));
    settings->setValue(QStringLiteral("flowControl"), int(config.flowControl));
    settings->endGroup();
    settings->sync();
}

int SimulatorSettings::zeroPointOf(const QMap<int, int>& points, int axis)
{
    return points.value(axis, 1);
}

AxisSimParam SimulatorSettings::defaultAxisSimParam(int axis)
{
    AxisSimParam p;
    p.axisNumber = axis;
    return p;
}

AxisSimParam SimulatorSettings::axisSimParamOf(const QMap<int, AxisSimParam>& params, int axis)
{
    return params.contains(axis) ? params.value(axis) : defaultAxisSimParam(axis);
}

QString SimulatorSettings::inputName(int zeroPoint)
{
    const int input = zeroPoint >= 1 && zeroPoint <= kInputs ? zeroPoint - 1 : 0;
    return QStringLiteral("DI%1.%2").arg(input / 8).arg(input % 8);
}

} // namespace Tessary
