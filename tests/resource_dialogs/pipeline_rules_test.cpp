/*
 * Checks the rules behind the pipeline component, from the texts typed in its fields to the
 * variables and ids of its devices. The preview tests need no store: they start from initialInput,
 * change some fields and compare the bytes or the explanation lines. The store tests work on the
 * TypedVariableManager singleton, which their fixture empties before and after each test. Device
 * variables follow from two steps: variablesOf lists what a set of devices needs, and
 * applyVariableChanges carries the difference between two such lists into the store.
 */
#include "resource_dialogs/component_devices.h"
#include "resource_dialogs/pipeline_preview.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <gtest/gtest.h>

namespace {

// The values are assigned by position, so they depend on the order of the fields in PreviewInput.
pipeline::PreviewInput initialInput()
{
    return {"管道1", "G", "G通用寄存器", "G32", "G40", "G31", "B80"};
}

struct PreviewCase {
    const char* title;
    // Edits a fresh copy of the initial input, so a case cannot affect the next one.
    std::function<void(pipeline::PreviewInput&)> change;
    const char* hex;
};

TEST(PipelinePreview, RecordBytesForTheFieldTexts)
{
    // Numbers are written high byte first, so G32 becomes 02 00 20, and 0D counts the 13 bytes
    // after it. Larger numbers lose their upper bits: 70000 - 65536 = 4464, which is 11 70, and
    // pipe 300 - 256 = 44, which is 2C. An empty head gives type FF and number 0. A flag that is
    // empty or just B falls back to 80, but Bx gives 0. A name without a number, or with 0, counts
    // as pipe 1.
    const PreviewCase cases[] = {
        {"initial", [](pipeline::PreviewInput&) {}, "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"W",
         [](pipeline::PreviewInput& in) {
             in.dataType = "W";
             in.head = "W32";
             in.tail = "W40";
         },
         "01 00 0D 01 03 03 00 20 03 00 28 02 00 1F 00 50"},
        {"empty head", [](pipeline::PreviewInput& in) { in.head.clear(); },
         "01 00 0D 01 02 FF 00 00 02 00 28 02 00 1F 00 50"},
        {"flag B alone", [](pipeline::PreviewInput& in) { in.emptyFlag = "B"; },
         "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"flag empty", [](pipeline::PreviewInput& in) { in.emptyFlag.clear(); },
         "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"flag Bx", [](pipeline::PreviewInput& in) { in.emptyFlag = "Bx"; },
         "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 00"},
        {"head cut to 16 bits", [](pipeline::PreviewInput& in) { in.head = "G70000"; },
         "01 00 0D 01 02 02 11 70 02 00 28 02 00 1F 00 50"},
        {"pipe 300", [](pipeline::PreviewInput& in) { in.componentName = "管道300"; },
         "2C 00 0D 2C 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"name abc", [](pipeline::PreviewInput& in) { in.componentName = "abc"; },
         "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"name 管道0", [](pipeline::PreviewInput& in) { in.componentName = "管道0"; },
         "01 00 0D 01 02 02 00 20 02 00 28 02 00 1F 00 50"},
        {"unknown data type", [](pipeline::PreviewInput& in) { in.dataType = "B"; },
         "01 00 0D 01 00 02 00 20 02 00 28 02 00 1F 00 50"},
    };
    for (const PreviewCase& c : cases) {
        pipeline::PreviewInput input = initialInput();
        c.change(input);
        EXPECT_EQ(pipeline::previewOf(input).hex, QString::fromLatin1(c.hex)) << c.title;
    }
}

// The pipe number is shown as cut to its byte, 44 for 300, whereas the head number is shown as
// typed, 70000, although the record holds just its lower 16 bits.
TEST(PipelinePreview, ExplanationNamesTheDataTypeByItsItemAndShowsUncutNumbers)
{
    pipeline::PreviewInput input = initialInput();
    input.dataType = "W";
    input.dataTypeText = "W32位寄存器";
    input.head = "G70000";
    input.componentName = "管道300";
    const QStringList lines = pipeline::previewOf(input).lines;
    // The 16 bytes give 12 lines because four of the fields take two bytes each and share a line.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.at(0), "字节 00: 组件序号 = 44");
    EXPECT_EQ(lines.at(3), "字节 03: 管道序号 = 44");
    EXPECT_EQ(lines.at(4), "字节 04: 数据类型 = 3 (W32位寄存器)");
    EXPECT_EQ(lines.at(5), "字节 05: 数据头变量类型 = 2 (G类型)");
    EXPECT_EQ(lines.at(6), "字节 06-07: 数据头变量序号 = 70000");
    EXPECT_EQ(lines.at(9), "字节 11: 数据位置变量类型 = 2 (G类型)");
    EXPECT_EQ(lines.at(11), "字节 14-15: 管道空标志 = 80");

    input.head.clear();
    // With no text there is no type letter to put in front of 类型, so the brackets hold that word
    // alone.
    EXPECT_EQ(pipeline::previewOf(input).lines.at(5), "字节 05: 数据头变量类型 = 255 (类型)");
}

TEST(PipelineRules, NameNormalisationAndTypeValues)
{
    // A text that already starts with 管道 stays as it is, even without a number. From other texts
    // the digits are kept behind that prefix, and digits of another script become 0 to 9.
    const std::pair<const char*, const char*> names[] = {
        {"abc12", "管道12"}, {"管道A", "管道A"}, {"x", "管道"}, {"a١٢", "管道12"}, {"", "管道"}};
    for (const auto& [typed, normal] : names)
        EXPECT_EQ(pipeline::normalisedName(QString::fromUtf8(typed)), QString::fromUtf8(normal)) << typed;

    // The second number is the record's type value and the third a position counted from 0. An
    // unknown code gives 0 for both, so position 0 alone does not tell G from an unknown code.
    // Case matters, as g is unknown.
    const std::tuple<const char*, int, int> types[] = {{"G", 2, 0}, {"W", 3, 1}, {"V", 4, 2}, {"g", 0, 0}, {"", 0, 0}};
    for (const auto& [code, value, position] : types) {
        EXPECT_EQ(pipeline::typeCodeToValue(code), value) << code;
        EXPECT_EQ(pipeline::dataTypeToValue(code), position) << code;
    }
    // Gaps are filled first and the order of the texts does not matter: 1 and 3 leave 2, while 2
    // and 1 leave 3.
    EXPECT_EQ(pipeline::firstUnusedNumber({"1", "3"}), 2);
    EXPECT_EQ(pipeline::firstUnusedNumber({}), 1);
    EXPECT_EQ(pipeline::firstUnusedNumber({"2", "1"}), 3);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store()->initialize(0x10000);
        store()->clearAll();
    }
    void TearDown() override { store()->clearAll(); }
    static TypedVariableManager* store() { return TypedVariableManager::getInstance(); }
    // Gives null both when the type has no table and when the table lacks the name.
    static VariableEntry* find(const char* type, const char* name)
    {
        TypedVariableTable* table = store()->getTable(type);
        return table ? table->getVariableByName(name) : nullptr;
    }
};

TEST_F(StoreTest, VariableExistsReadsLettersBeforeTheFirstDigit)
{
    store()->addVariable("G", "G32", "", true, "", 32);
    store()->addVariable("Pa", "Pa3", "", false, "node1", 3);
    store()->addVariable("B", "B0", "", true, "", 0);
    // Blanks and underscores between letters and number are ignored, so G 32 and G_32 both find
    // G32. B without a number is found through B0. A text without letters, or with an unknown
    // type, is not found.
    const std::pair<const char*, bool> cases[] = {
        {"G32", true}, {"G 32", true}, {"Pa3", true}, {"B", true},   {"G33", false},
        {"", false},   {"12", false},  {"Q1", false}, {"G3a", false}, {"G_32", true}};
    for (const auto& [text, exists] : cases)
        EXPECT_EQ(pipeline::variableExists(text), exists) << text;
}

DeviceConfig record(const char* id, const char* type, QJsonObject config)
{
    DeviceConfig r;
    r.id = id;
    r.type = type;
    r.config = config;
    return r;
}

TEST_F(StoreTest, DeviceVariablesFollowTheAcceptedDevices)
{
    using namespace componentdevices;
    const QList<DeviceConfig> actuatorsBefore = {record("a1", "STEPPER", {{"axisNumber", 2}}),
                                                 record("a2", "ETHERCAT", {{"axisNumber", 2}}),
                                                 record("a3", "Motor", {{"axisNumber", 7}})};
    const QList<DeviceConfig> sensorsBefore = {record("s1", "AI", {{"aiIndex", 3}})};
    const QList<DeviceVariable> before = variablesOf(actuatorsBefore, sensorsBefore);
    ASSERT_EQ(before.size(), 2);   // Pa2 once, Ai3; "Motor" is no axis type
    // The store is filled by hand with what the earlier devices stand for. Pa9 appears in neither
    // device list, so it must survive: variables are removed only if the earlier list named them.
    store()->addVariable("Pa", "Pa2", "轴2物理位置", true, "", 2);
    store()->addVariable("Ai", "Ai3", "模拟量输入3", true, "", 3);
    store()->addVariable("Pa", "Pa9", "", true, "", 9);   // another component's axis

    // The stepper moves to axis 4, the EtherCAT axis goes, the AI becomes a DI
    // and a new AI on 5 and a servo come in.
    const QList<DeviceConfig> actuatorsAfter = {record("a1", "STEPPER", {{"axisNumber", 4}}),
                                                record("a4", "SERVO", {{"axisNumber", 0}})};
    const QList<DeviceConfig> sensorsAfter = {record("s1", "DI", {}), record("s2", "AI", {{"aiIndex", 5}})};
    // Axis 2 is gone from the later lists, so Pa2 goes, and Ai3 goes with the changed sensor type.
    // The servo's axis 0 brings no variable, which leaves Pa4 and Ai5 to be created.
    const VariableChanges changes = applyVariableChanges(before, variablesOf(actuatorsAfter, sensorsAfter));

    EXPECT_EQ(changes.removed, QStringList({"Pa2", "Ai3"}));
    EXPECT_EQ(changes.created, QStringList({"Pa4", "Ai5"}));
    EXPECT_EQ(find("Pa", "Pa2"), nullptr);
    EXPECT_NE(find("Pa", "Pa9"), nullptr);
    VariableEntry* pa4 = find("Pa", "Pa4");
    ASSERT_NE(pa4, nullptr);
    EXPECT_EQ(pa4->alias, "轴4物理位置");
    EXPECT_EQ(pa4->index, 4);
    EXPECT_EQ(pa4->address, -1);
    EXPECT_TRUE(pa4->isGlobal);
    VariableEntry* ai5 = find("Ai", "Ai5");
    ASSERT_NE(ai5, nullptr);
    EXPECT_EQ(ai5->alias, "模拟量输入5");

    // Applying the same state again changes nothing.
    const VariableChanges again = applyVariableChanges(variablesOf(actuatorsAfter, sensorsAfter),
                                                       variablesOf(actuatorsAfter, sensorsAfter));
    EXPECT_TRUE(again.created.isEmpty());
    EXPECT_TRUE(again.removed.isEmpty());
}

TEST(DeviceIds, ProposalSkipsIdsInUse)
{
    using componentdevices::proposeDeviceId;
    const QList<DeviceConfig> records = {record("data_pipeline_actuator_2", "DO", {}),
                                         record("data_pipeline_actuator_3", "DO", {})};
    // The search starts at the given number and goes up past 2 and 3, which are taken. Starting at
    // 1 finds 1 free, and the sensor id differs in its middle part, so 2 is free there. The
    // component type is put in lower case.
    EXPECT_EQ(proposeDeviceId("DATA_PIPELINE", "actuator", 2, records), "data_pipeline_actuator_4");
    EXPECT_EQ(proposeDeviceId("DATA_PIPELINE", "actuator", 1, records), "data_pipeline_actuator_1");
    EXPECT_EQ(proposeDeviceId("DATA_PIPELINE", "sensor", 2, records), "data_pipeline_sensor_2");
}

} // namespace
