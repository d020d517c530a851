/*
 * Checks that adding, editing, reading and removing actuators and sensors keeps two shared
 * singletons in step: the resource registry, which holds the devices, and the typed variable
 * tables, which hold the variables a device's channel claims. A command returns an empty string on
 * success and a message on refusal, so the tests compare against QString(). Value-parameterized
 * suites cover the signal types and channel numbers, with each case stating the variables that
 * should remain. The later tests apply whole device lists to a component and check that its
 * members and the registry change together.
 */
#include "app/device_commands.h"
#include "app_fixture.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "support/case_name.h"
#include "variables/typed_variable_table.h"

#include <QJsonObject>

namespace {

using DeviceClass = DeviceCommands::DeviceClass;

// Works on the process-wide registry and variable tables. The tests compare complete lists of
// device variables, so they depend on starting with none.
class DeviceCommandsTest : public AppStateTest {
protected:
    static ResourceManager& registry() { return *ResourceManager::getInstance(); }

    // The first two characters of a name pick its table, so "Pa3" is looked up in "Pa". A missing
    // table and a missing entry both give null, which lets tests assert that a variable is absent.
    static VariableEntry* variable(const QString& name)
    {
        TypedVariableTable* table = TypedVariableManager::getInstance()->getTable(name.left(2));
        return table ? table->getVariableByName(name) : nullptr;
    }

    // Names come out grouped in the order of the type list, not alphabetically across types. An
    // encoder therefore yields its Pe variable before its Se variable, and the expected lists
    // follow that order.
    static QStringList deviceVariables()
    {
        QStringList names;
        for (const char* type : {"Pa", "Ao", "Ai", "Pe", "Se"})
            if (TypedVariableTable* table = TypedVariableManager::getInstance()->getTable(type))
                for (const VariableEntry* entry : table->getAllVariables())
                    names << entry->name;
        return names;
    }

    // The name is derived from the id, which lets the edit test tell whether the name, the id or
    // both were taken from the record. The enabled flag keeps the default of DeviceRecord.
    static DeviceRecord record(const QString& id, const QString& signalType, const QJsonObject& config = {})
    {
        DeviceRecord r;
        r.id = id;
        r.name = id + "_name";
        r.signalType = signalType;
        r.description = "desc";
        r.config = config;
        return r;
    }

    // A failed ASSERT returns from this helper alone, so the calling test records the failure but
    // goes on running.
    static void add(DeviceClass deviceClass, const QString& id, const QString& signalType,
                    const QJsonObject& config = {})
    {
        ASSERT_EQ(DeviceCommands::add(deviceClass, record(id, signalType, config)), QString());
    }
};

// One add with a single-entry configuration, key to number. An empty variable list means that the
// device is still added but claims nothing.
struct AddCase {
    DeviceClass deviceClass;
    const char* signalType;
    const char* key;
    int number;
    QStringList variables;   // name then alias, pairwise
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. Without it the parameter would be printed as raw bytes.
void PrintTo(const AddCase& c, std::ostream* out) { testsupport::printCaseName(out, c.signalType, c.number); }

class DeviceAddTest : public DeviceCommandsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(DeviceAddTest, AddedDeviceGetsTheVariablesOfItsChannel)
{
    const AddCase& c = GetParam();
    add(c.deviceClass, "dev_1", c.signalType, {{c.key, c.number}});
    QStringList expectedNames;
    // Steps by two because names and aliases alternate. For the encoder case, i = 0 checks Pe1 and
    // its alias, and i = 2 checks Se1 and its alias.
    for (int i = 0; i < c.variables.size(); i += 2) {
        expectedNames << c.variables[i];
        const VariableEntry* entry = variable(c.variables[i]);
        ASSERT_NE(entry, nullptr) << c.variables[i].toStdString();
        EXPECT_EQ(entry->alias, c.variables[i + 1]);
        EXPECT_EQ(entry->address, -1);
        EXPECT_TRUE(entry->isGlobal);
        EXPECT_EQ(entry->index, c.number);
        // The encoder's position and speed must be read-only, while Pa, Ao and Ai variables must
        // stay writable.
        EXPECT_EQ(entry->readOnly, entry->typeCode == "Pe" || entry->typeCode == "Se");
    }
    // Compares the complete list, so an extra variable fails as well. For the cases with no
    // variables the loop above does not run, and this is the check that nothing was created.
    EXPECT_EQ(deviceVariables(), expectedNames);
}

// The cases without variables mark the limits of a claim: a servo claims no axis variable, axis
// numbers 0 and -1 are not channels, the signal type is case-sensitive, and a DI sensor ignores an
// aiIndex it happens to carry.
INSTANTIATE_TEST_SUITE_P(
    Channels, DeviceAddTest,
    ::testing::Values(AddCase{DeviceClass::Actuator, "STEPPER", "axisNumber", 3, {"Pa3", S("轴3物理位置")}},
                      AddCase{DeviceClass::Actuator, "ETHERCAT", "axisNumber", 4, {"Pa4", S("轴4物理位置")}},
                      AddCase{DeviceClass::Actuator, "AO", "aoIndex", 2, {"Ao2", S("DAC输出值2")}},
                      AddCase{DeviceClass::Actuator, "SERVO", "axisNumber", 2, {}},
                      AddCase{DeviceClass::Actuator, "STEPPER", "axisNumber", 0, {}},
                      AddCase{DeviceClass::Actuator, "STEPPER", "axisNumber", -1, {}},
                      AddCase{DeviceClass::Actuator, "stepper", "axisNumber", 3, {}},
                      AddCase{DeviceClass::Sensor, "AI", "aiIndex", 2, {"Ai2", S("原始ADC值2")}},
                      AddCase{DeviceClass::Sensor, "ENCODER", "encoderNumber", 1,
                              {"Pe1", S("编码器1位置"), "Se1", S("编码器1速度")}},
                      AddCase{DeviceClass::Sensor, "DI", "aiIndex", 2, {}}));

// The signal type is used twice: it selects the kind of object, SERVO giving "Servo", and it is
// also kept unchanged as the parameter "plcSignalType".
TEST_F(DeviceCommandsTest, AddBuildsTheKindOfItsSignalTypeWithTheDialogsValues)
{
    DeviceRecord r = record("actuator_1", "SERVO", {{"axisNumber", 1}});
    r.enabled = false;
    ASSERT_EQ(DeviceCommands::add(DeviceClass::Actuator, r), QString());
    const auto actuator = registry().getActuator("actuator_1");
    ASSERT_TRUE(actuator);
    EXPECT_EQ(actuator->getTypeString(), "Servo");
    EXPECT_EQ(actuator->getName(), "actuator_1_name");
    EXPECT_EQ(actuator->getDescription(), "desc");
    EXPECT_FALSE(actuator->isEnabled());
    EXPECT_EQ(actuator->getParameter("plcSignalType").toString(), "SERVO");
    EXPECT_EQ(actuator->getConfig().value("axisNumber").toInt(), 1);
}

// The refused records ask for axis 3 and analog input 1, which would otherwise bring Pa3 and Ai1.
// The empty variable list at the end shows that a refusal leaves no variables behind, and the
// pointer comparisons show that the registered objects were not replaced.
TEST_F(DeviceCommandsTest, AddUnderATakenIdLeavesTheRegisteredDevice)
{
    add(DeviceClass::Actuator, "actuator_4821", "DO");
    add(DeviceClass::Sensor, "sensor_7", "DI");
    const auto actuatorBefore = registry().getActuator("actuator_4821");
    const auto sensorBefore = registry().getSensor("sensor_7");
    EXPECT_EQ(DeviceCommands::add(DeviceClass::Actuator, record("actuator_4821", "STEPPER", {{"axisNumber", 3}})),
              S("添加执行器失败！可能ID已存在。"));
    EXPECT_EQ(DeviceCommands::add(DeviceClass::Sensor, record("sensor_7", "AI", {{"aiIndex", 1}})),
              S("添加传感器失败！可能ID已存在。"));
    EXPECT_EQ(registry().getActuator("actuator_4821"), actuatorBefore);
    EXPECT_EQ(actuatorBefore->getParameter("plcSignalType").toString(), "DO");
    EXPECT_EQ(registry().getSensor("sensor_7"), sensorBefore);
    EXPECT_TRUE(deviceVariables().isEmpty());
}

// One edit from an old type and configuration to a new one. The expected names in the last field
// must be in sorted order, because the test sorts what it finds before comparing.
struct EditCase {
    const char* label;
    DeviceClass deviceClass;
    const char* oldType;
    QJsonObject oldConfig;
    const char* newType;
    QJsonObject newConfig;
    bool neighbour;            // another device of the old type and number stays registered
    QStringList after;         // the device variables after the edit
};

void PrintTo(const EditCase& c, std::ostream* out) { testsupport::printCaseName(out, c.label); }

class DeviceEditTest : public DeviceCommandsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DeviceEditTest, EditMovesOnlyTheEditableChannel)
{
    const EditCase& c = GetParam();
    add(c.deviceClass, "edited", c.oldType, c.oldConfig);
    // The neighbour gets the same old type and configuration, so it is a second claimant of the
    // variable that the edited device gives up.
    if (c.neighbour)
        add(c.deviceClass, "neighbour", c.oldType, c.oldConfig);
    // The record carries a different id on purpose. The device must still be found under "edited"
    // afterwards, while its name becomes "ignored_id_name".
    ASSERT_EQ(DeviceCommands::edit(c.deviceClass, "edited", record("ignored_id", c.newType, c.newConfig)), QString());
    // Sorting makes the comparison independent of the order in which variables were created, as
    // when Pa1 stays and Pa2 is added.
    QStringList after = deviceVariables();
    after.sort();
    EXPECT_EQ(after, c.after) << c.label;
    // The id never changes; the other values follow the dialog. The
    // configuration also carries the device's parameters, its signal type
    // among them, as the device reads back from a saved project.
    DeviceRecord now;
    ASSERT_TRUE(DeviceCommands::read(c.deviceClass, "edited", &now));
    EXPECT_EQ(now.name, "ignored_id_name");
    EXPECT_EQ(now.signalType, c.newType);
    for (auto it = c.newConfig.begin(); it != c.newConfig.end(); ++it)
        EXPECT_EQ(now.config.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(now.config.value("plcSignalType").toString(), c.newType);
}

// An old variable goes unless another device claims it: moving from axis 1 to axis 2 leaves Pa2
// alone, but with a neighbour on axis 1 it leaves Pa1 and Pa2. The analog output differs: changing
// aoIndex from 1 to 2 keeps Ao1 and creates no Ao2, although the stored configuration does take
// the new index.
INSTANTIATE_TEST_SUITE_P(
    Changes, DeviceEditTest,
    ::testing::Values(
        EditCase{"axis into servo", DeviceClass::Actuator, "STEPPER", {{"axisNumber", 3}}, "SERVO",
                 {{"axisNumber", 3}}, false, {}},
        EditCase{"axis into servo, axis still claimed", DeviceClass::Actuator, "STEPPER", {{"axisNumber", 3}},
                 "SERVO", {{"axisNumber", 3}}, true, {"Pa3"}},
        EditCase{"DO into ethercat", DeviceClass::Actuator, "DO", {}, "ETHERCAT", {{"axisNumber", 4}}, false,
                 {"Pa4"}},
        EditCase{"stepper into ethercat on the same axis", DeviceClass::Actuator, "STEPPER", {{"axisNumber", 1}},
                 "ETHERCAT", {{"axisNumber", 1}}, false, {"Pa1"}},
        EditCase{"axis number change", DeviceClass::Actuator, "STEPPER", {{"axisNumber", 1}}, "STEPPER",
                 {{"axisNumber", 2}}, false, {"Pa2"}},
        EditCase{"axis number change, old axis still claimed", DeviceClass::Actuator, "STEPPER",
                 {{"axisNumber", 1}}, "STEPPER", {{"axisNumber", 2}}, true, {"Pa1", "Pa2"}},
        EditCase{"AO index change", DeviceClass::Actuator, "AO", {{"aoIndex", 1}}, "AO", {{"aoIndex", 2}}, false,
                 {"Ao1"}},
        EditCase{"AI into DI", DeviceClass::Sensor, "AI", {{"aiIndex", 1}}, "DI", {}, false, {}},
        EditCase{"AI into DI, index still claimed", DeviceClass::Sensor, "AI", {{"aiIndex", 1}}, "DI", {}, true,
                 {"Ai1"}},
        EditCase{"DI into AI", DeviceClass::Sensor, "DI", {}, "AI", {{"aiIndex", 3}}, false, {"Ai3"}},
        EditCase{"AI index change", DeviceClass::Sensor, "AI", {{"aiIndex", 1}}, "AI", {{"aiIndex", 2}}, false,
                 {"Ai2"}},
        EditCase{"encoder number change", DeviceClass::Sensor, "ENCODER", {{"encoderNumber", 1}}, "ENCODER",
                 {{"encoderNumber", 2}}, false, {"Pe1", "Se1"}}));

// An analog input variable created by an edit gets another alias than one created by an add, as
// the add case for Ai2 shows. The device is therefore first added as DI, which claims nothing, and
// turned into AI afterwards.
TEST_F(DeviceCommandsTest, EditAliasOfACreatedAnalogInputAndTheReadFallback)
{
    add(DeviceClass::Sensor, "s", "DI");
    ASSERT_EQ(DeviceCommands::edit(DeviceClass::Sensor, "s", record("s", "AI", {{"aiIndex", 3}})), QString());
    ASSERT_NE(variable("Ai3"), nullptr);
    EXPECT_EQ(variable("Ai3")->alias, S("模拟量输入3"));

    // A device without "plcSignalType" hands its kind name to the dialog.
    registry().registerActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "bare", "bare"));
    DeviceRecord bare;
    ASSERT_TRUE(DeviceCommands::read(DeviceClass::Actuator, "bare", &bare));
    EXPECT_EQ(bare.signalType, "Motor");
    // An unknown id makes read return false, while edit reports it with a message that depends on
    // the device class.
    EXPECT_FALSE(DeviceCommands::read(DeviceClass::Actuator, "missing", &bare));
    EXPECT_EQ(DeviceCommands::edit(DeviceClass::Actuator, "missing", bare), S("无法获取执行器信息"));
    EXPECT_EQ(DeviceCommands::edit(DeviceClass::Sensor, "missing", bare), S("无法获取传感器信息"));
}

// Two devices share one channel number. The variable list is what must remain after the first is
// removed and the second still claims it.
struct RemoveCase {
    const char* label;
    DeviceClass deviceClass;
    const char* type;
    const char* otherType;   // the second device on the same number
    const char* key;
    QStringList variables;
};

void PrintTo(const RemoveCase& c, std::ostream* out) { testsupport::printCaseName(out, c.label); }

class DeviceRemoveTest : public DeviceCommandsTest, public ::testing::WithParamInterface<RemoveCase> {};

// Both devices use number 2. Removing "first" must leave the variables alone, and removing
// "second" must clear them, so a variable lives as long as one claimant is registered.
TEST_P(DeviceRemoveTest, VariablesGoWithTheLastClaimingDevice)
{
    const RemoveCase& c = GetParam();
    add(c.deviceClass, "first", c.type, {{c.key, 2}});
    add(c.deviceClass, "second", c.otherType, {{c.key, 2}});
    ASSERT_EQ(DeviceCommands::remove(c.deviceClass, "first"), QString());
    EXPECT_EQ(deviceVariables(), c.variables) << c.label;
    ASSERT_EQ(DeviceCommands::remove(c.deviceClass, "second"), QString());
    EXPECT_TRUE(deviceVariables().isEmpty()) << c.label;
}

// The stepper and EtherCAT pair shows that a claim depends on the axis and not on the signal type:
// either device alone keeps Pa2.
INSTANTIATE_TEST_SUITE_P(
    Claims, DeviceRemoveTest,
    ::testing::Values(RemoveCase{"two steppers", DeviceClass::Actuator, "STEPPER", "STEPPER", "axisNumber", {"Pa2"}},
                      RemoveCase{"stepper and ethercat", DeviceClass::Actuator, "STEPPER", "ETHERCAT", "axisNumber",
                                 {"Pa2"}},
                      RemoveCase{"two analog outputs", DeviceClass::Actuator, "AO", "AO", "aoIndex", {"Ao2"}},
                      RemoveCase{"two analog inputs", DeviceClass::Sensor, "AI", "AI", "aiIndex", {"Ai2"}},
                      RemoveCase{"two encoders", DeviceClass::Sensor, "ENCODER", "ENCODER", "encoderNumber",
                                 {"Pe2", "Se2"}}));

// A variable made by hand before the device exists is adopted with its alias intact, and from then
// on it shares the fate of a created one: it is deleted with its last claimant. The servo remains
// registered on axis 5 throughout, yet does not keep Pa5 alive.
TEST_F(DeviceCommandsTest, RemoveReleasesAHandMadeVariableAndKeepsOtherClaims)
{
    TypedVariableManager::getInstance()->addVariable("Pa", "Pa5", S("手工"), true, QString(), 5);
    add(DeviceClass::Actuator, "axis", "STEPPER", {{"axisNumber", 5}});
    EXPECT_EQ(variable("Pa5")->alias, S("手工"));   // taken over unchanged
    // A servo on axis 5 claims nothing; an AO with index 5 claims Ao5 only.
    add(DeviceClass::Actuator, "servo", "SERVO", {{"axisNumber", 5}});
    ASSERT_EQ(DeviceCommands::remove(DeviceClass::Actuator, "axis"), QString());
    EXPECT_EQ(variable("Pa5"), nullptr);
    // The id has just been removed, so a second removal fails. The sensor call below fails too,
    // since no sensor was registered under that id.
    EXPECT_EQ(DeviceCommands::remove(DeviceClass::Actuator, "axis"), S("删除执行器失败！"));
    EXPECT_EQ(DeviceCommands::remove(DeviceClass::Sensor, "axis"), S("删除传感器失败！"));
}

// --- components --------------------------------------------------------------------------

class ComponentCommandsTest : public DeviceCommandsTest {
protected:
    // Every component test gets a registered pipeline component. If a fatal assertion fails here,
    // GoogleTest skips the test body, so the tests can dereference the component without checking
    // it again.
    void SetUp() override
    {
        DeviceCommandsTest::SetUp();
        component = ComponentCommands::build("DATA_PIPELINE", "comp_1", "pipe");
        ASSERT_TRUE(component);
        ASSERT_TRUE(registry().registerComponent(component));
    }
    // Leaves the device's own configuration empty; a test that needs channel values assigns them
    // afterwards.
    static ComponentCommands::DeviceConfig config(const QString& id, const QString& type)
    {
        ComponentCommands::DeviceConfig c;
        c.id = id;
        c.name = id + "_name";
        c.type = type;
        c.enabled = true;
        return c;
    }
    std::shared_ptr<BaseComponent> component;
};

// The casts check the concrete class behind each type code. Codes are case-sensitive, so the
// lower-case spelling builds nothing and gives a null pointer.
TEST_F(ComponentCommandsTest, TypeCodesBuildTheirClasses)
{
    EXPECT_TRUE(qobject_cast<ElectricSlideComponent*>(ComponentCommands::build("ELECTRIC_SLIDE", "a", "a").get()));
    EXPECT_TRUE(qobject_cast<RobotArmComponent*>(ComponentCommands::build("ROBOT_ARM", "a", "a").get()));
    EXPECT_TRUE(qobject_cast<ConveyorBeltComponent*>(ComponentCommands::build("CONVEYOR_BELT", "a", "a").get()));
    EXPECT_TRUE(qobject_cast<DataPipelineComponent*>(component.get()));
    EXPECT_FALSE(ComponentCommands::build("data_pipeline", "a", "a"));
    // The values are taken by position: the first becomes the data head, the fourth the empty flag
    // and the fifth the data type.
    ComponentCommands::applyPipeline(*component, {"G1", "G2", "G3", "M4", "G"});
    auto* pipeline = qobject_cast<DataPipelineComponent*>(component.get());
    EXPECT_EQ(pipeline->getDataHead(), "G1");
    EXPECT_EQ(pipeline->getPipeEmptyFlag(), "M4");
    EXPECT_EQ(pipeline->getDataType(), "G");
}

TEST_F(ComponentCommandsTest, DeviceRecordsAreAddedUpdatedAndRemoved)
{
    // The two lists describe the complete wanted membership, actuators first and then sensors, and
    // are not increments to what is already there.
    ASSERT_EQ(ComponentCommands::applyDevices(*component, {config("c_act", "STEPPER")}, {config("c_sen", "DI")}),
              QString());
    const auto actuator = registry().getActuator("c_act");
    ASSERT_TRUE(actuator);
    EXPECT_EQ(actuator->getTypeString(), "Custom");   // the record's type is no kind name
    EXPECT_EQ(actuator->getParameter("plcSignalType").toString(), "STEPPER");
    // The component and the registry must hold the same object, otherwise an update through one
    // would not show in the other.
    EXPECT_EQ(component->getActuator("c_act"), actuator);
    ASSERT_TRUE(registry().getSensor("c_sen"));

    // Unchanged ids update the same objects in place.
    auto renamed = config("c_act", "SERVO");
    renamed.name = "renamed";
    // Leaving the sensor list empty is what removes "c_sen", while "c_act" is listed again and is
    // therefore updated.
    ASSERT_EQ(ComponentCommands::applyDevices(*component, {renamed}, {}), QString());
    EXPECT_EQ(registry().getActuator("c_act"), actuator);
    EXPECT_EQ(actuator->getName(), "renamed");
    EXPECT_EQ(actuator->getParameter("plcSignalType").toString(), "SERVO");
    // A record no longer listed leaves the component and the registry.
    EXPECT_FALSE(registry().isSensorExists("c_sen"));
    EXPECT_TRUE(component->getSensorIds().isEmpty());
}

// A member edited into another kind holds in its configuration every
// parameter it keeps, as a project saved and opened again reads it: the
// configuration is what the file's "config" gives back.
TEST_F(ComponentCommandsTest, AMemberEditedIntoAnotherKindCarriesItsParametersInItsConfiguration)
{
    // Starts as a stepper with an axis number and a speed, then the same id is applied as a DO
    // with an output index, so parameters of two kinds can meet in one device.
    auto axis = config("c_act", "STEPPER");
    axis.config = {{"axisNumber", 3}, {"speed", 1000}};
    ASSERT_EQ(ComponentCommands::applyDevices(*component, {axis}, {}), QString());
    auto output = config("c_act", "DO");
    output.config = {{"outputIndex", "DO0.2"}};
    ASSERT_EQ(ComponentCommands::applyDevices(*component, {output}, {}), QString());
    const auto actuator = registry().getActuator("c_act");
    ASSERT_TRUE(actuator);
    const QJsonObject stored = actuator->getConfig();
    // Walks the keys the device reports, not a fixed list, so a parameter left over from the
    // stepper is held to the same rule as the new ones.
    for (const QString& key : actuator->getParameterKeys()) {
        SCOPED_TRACE(key.toStdString());
        // The parameter is converted to a JSON value first, so that both sides are compared in the
        // form in which a configuration stores them.
        EXPECT_EQ(stored.value(key), QJsonValue::fromVariant(actuator->getParameter(key)));
    }
    EXPECT_EQ(stored.value("outputIndex"), "DO0.2");
}

// The valid record "fresh" stands before the offending one, yet must not be registered. A refusal
// therefore leaves no partial result: the outside devices keep their objects and the actuator its
// signal type, and the component gains no actuator. The message ends with the id in conflict.
TEST_F(ComponentCommandsTest, ANewRecordNamingADeviceOutsideIsRefusedWholly)
{
    add(DeviceClass::Actuator, "outside_act", "DO");
    add(DeviceClass::Sensor, "outside_sen", "DI");
    const auto outsideActuator = registry().getActuator("outside_act");
    const auto outsideSensor = registry().getSensor("outside_sen");
    EXPECT_EQ(ComponentCommands::applyDevices(*component, {config("fresh", "DO"), config("outside_act", "STEPPER")},
                                              {}),
              S("执行器ID已被组件外的设备使用：outside_act"));
    EXPECT_EQ(ComponentCommands::applyDevices(*component, {}, {config("outside_sen", "AI")}),
              S("传感器ID已被组件外的设备使用：outside_sen"));
    EXPECT_EQ(registry().getActuator("outside_act"), outsideActuator);
    EXPECT_EQ(outsideActuator->getParameter("plcSignalType").toString(), "DO");
    EXPECT_EQ(registry().getSensor("outside_sen"), outsideSensor);
    EXPECT_FALSE(registry().isActuatorExists("fresh"));
    EXPECT_TRUE(component->getActuatorIds().isEmpty());
}

// The layout is kept in the component's configuration under "graphicalConfig". Applying an empty
// object is a no-op, so it cannot be used to clear a layout: {"x": 1} is still there after the
// second call.
TEST_F(ComponentCommandsTest, OnlyANonEmptyLayoutReplacesTheStoredOne)
{
    ComponentCommands::applyLayout(*component, {{"x", 1}});
    ComponentCommands::applyLayout(*component, {});
    EXPECT_EQ(component->getConfig().value("graphicalConfig").toObject(), (QJsonObject{{"x", 1}}));
}

} // namespace
