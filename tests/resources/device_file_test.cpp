// Devices read from a hand-written resources file, as a project stores them.
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/component_config_dialog.h"

#include "qt_print.h"
#include "support/test_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Gives an empty object both when the file cannot be opened and when it does not parse to an
// object. Callers assert that it is not empty, so a bad path fails there and not as a row of wrong
// values.
QJsonObject fixture()
{
    QFile file(testsupport::fixturePath("resources/devices.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The index is the position in the file's array, so reordering the file changes which device a
// test gets.
std::shared_ptr<BaseActuator> actuatorAt(const QJsonObject& document, int index)
{
    const QJsonObject json = document.value("actuators").toArray().at(index).toObject();
    // The type must be known first, because the factory picks the class from it; deserialize()
    // then fills that object from the same record.
    auto actuator = BaseActuator::createActuator(BaseActuator::stringToActuatorType(json.value("type").toString()),
                                                 json.value("id").toString(), json.value("name").toString());
    actuator->deserialize(json);
    return actuator;
}

// Returns the base type. A test that needs members of the concrete class has to cast.
std::shared_ptr<BaseSensor> sensorAt(const QJsonObject& document, int index)
{
    const QJsonObject json = document.value("sensors").toArray().at(index).toObject();
    auto sensor = BaseSensor::createSensor(BaseSensor::stringToSensorType(json.value("type").toString()),
                                           json.value("id").toString(), json.value("name").toString());
    sensor->deserialize(json);
    return sensor;
}

} // namespace

TEST(DeviceFile, ActuatorsAndTheirRecords)
{
    const QJsonObject document = fixture();
    ASSERT_FALSE(document.isEmpty());

    auto axis = actuatorAt(document, 0);
    EXPECT_EQ(axis->getDescription(), QStringLiteral("X 轴步进电机"));
    EXPECT_EQ(axis->getCurrentState(), QStringLiteral("运行"));
    EXPECT_EQ(axis->getParameter("speed").toInt(), 5000);
    EXPECT_EQ(axis->getParameter("alias").toString(), QStringLiteral("X"));
    // The whole record is compared as text, so a change of order, width or value in any field
    // shows. The literal's pieces are joined before the comparison, and the spaces ending the
    // first two keep the byte pairs apart.
    EXPECT_EQ(axis->getDataEncodingHex(1),
              QStringLiteral("01 03 42 02 00 00 13 88 00 00 00 C8 00 00 03 E8 00 00 03 E8 00 00 07 D0 00 00 01 F4 "
                             "00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 02 "
                             "00 00 00 00 00 00 00 00 02 00 00 00 0A 00 00 00"));

    auto pump = actuatorAt(document, 1);
    EXPECT_EQ(pump->getType(), BaseActuator::PUMP);
    EXPECT_EQ(pump->getTypeString(), QStringLiteral("Pump"));
    EXPECT_FALSE(pump->isEnabled());
    // A device stored as disabled comes back with both the flag and the run state saying so.
    EXPECT_EQ(pump->getState(), BaseActuator::DISABLED);
    // value() yields an empty list when the parameter holds another type, so the size is asserted
    // before at(0) is used.
    const auto points = pump->getParameter("ioConfigs").value<QList<ComponentConfigDialog::IoConfig>>();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.at(0).note, QStringLiteral("泵"));
    EXPECT_EQ(pump->getDataEncodingHex(2), QStringLiteral("02 01 01 00"));
    // The type is written back under its English name, the same text getTypeString() gives.
    EXPECT_EQ(pump->serialize().value("type").toString(), QStringLiteral("Pump"));
}

TEST(DeviceFile, SensorsAndTheirRecords)
{
    const QJsonObject document = fixture();
    ASSERT_FALSE(document.isEmpty());

    auto temperature = sensorAt(document, 0);
    auto* celsius = dynamic_cast<TemperatureSensor*>(temperature.get());
    // The cast gives null if the factory built another class, so the test must stop before using
    // the pointer.
    ASSERT_NE(celsius, nullptr);
    EXPECT_EQ(celsius->getTemperatureScale(), QStringLiteral("Fahrenheit"));
    EXPECT_EQ(celsius->getUnit(), QStringLiteral("°F"));
    EXPECT_EQ(celsius->getSampleRate(), 10);
    EXPECT_EQ(celsius->getCurrentValue().toDouble(), 21.5);
    EXPECT_EQ(celsius->getParameter("aiIndex").toInt(), 2);
    EXPECT_EQ(celsius->getParameter("actualValueVar").toString(), QStringLiteral("D20"));
    EXPECT_EQ(temperature->getDataEncodingHex(1),
              QStringLiteral("01 02 15 02 01 01 00 14 0A 02 04 00 01 04 00 02 00 00 0F A0 00 00 00 00"));

    auto door = sensorAt(document, 1);
    EXPECT_EQ(door->getType(), BaseSensor::PROXIMITY);
    EXPECT_EQ(door->getTypeString(), QStringLiteral("Proximity"));
    EXPECT_EQ(door->getCurrentState(), QStringLiteral("通"));
    // The state is looked up by name in the restored configuration, so this checks the definitions
    // as well as the current state.
    EXPECT_EQ(door->getStateConfig().getState(QStringLiteral("通")).color, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(door->getDataEncodingHex(4), QStringLiteral("04 01 06 02 0D 14 02 00 01"));
}
