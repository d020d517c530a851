/*
 * Checks the plain rules under the device dialog, without widgets or shared state: names derived
 * from numbers, the types on offer, the free axis search, the texts for codes, and the device
 * record. For the record tests, draft builds a DeviceDraft, recordOfDraft encodes it and
 * explainDeviceRecord turns the bytes back into numbered lines. The explanation needs the device
 * kind beside the bytes, because the same type code means different things for actuators and
 * sensors. Most checks are tables, so a new case is usually one more row.
 */
#include "resource_dialogs/device_record_view.h"
#include "resource_dialogs/device_signal_types.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using devicetypes::DeviceKind;

namespace {

// fixed means that the name follows from the number and is not left to the user; the dialog shows
// such a name read-only.
struct NameCase {
    DeviceKind kind;
    const char* signalType;
    QJsonObject values;
    const char* name;
    bool fixed;
};

TEST(DeviceNameRule, EachSignalTypeNamesItsDeviceFromItsNumber)
{
    // A missing number counts as 1, and a missing point as the first one, DO0.0 or DI0.0. SERVO,
    // PULSE and COMM get a suggestion that stays free. A code that belongs to no known type, such
    // as CUSTOM, gives an empty, free name.
    const NameCase cases[] = {
        {DeviceKind::Actuator, "STEPPER", {{"axisNumber", 5}}, "轴5", true},
        {DeviceKind::Actuator, "ETHERCAT", {}, "轴1", true},
        {DeviceKind::Actuator, "SERVO", {{"axisNumber", 0}}, "插补轴", false},
        {DeviceKind::Actuator, "AO", {{"aoIndex", 7}}, "模拟量输出7", true},
        {DeviceKind::Actuator, "DO", {{"outputIndex", "DO2.7"}}, "DO2.7", true},
        {DeviceKind::Actuator, "DO", {}, "DO0.0", true},
        {DeviceKind::Actuator, "CUSTOM", {}, "", false},
        {DeviceKind::Sensor, "DI", {}, "DI0.0", true},
        {DeviceKind::Sensor, "AI", {{"aiIndex", 12}}, "模拟量输入12", true},
        {DeviceKind::Sensor, "ENCODER", {{"encoderNumber", 3}}, "编码器3", true},
        {DeviceKind::Sensor, "COMM", {{"commIndex", 2}}, "A2B2", false},
        {DeviceKind::Sensor, "COMM", {}, "A1B1", false},
        {DeviceKind::Sensor, "PULSE", {}, "新传感器", false},
        // A number field that holds text counts as missing.
        {DeviceKind::Sensor, "AI", {{"aiIndex", "x"}}, "模拟量输入1", true},
    };
    for (const NameCase& c : cases) {
        const devicetypes::DerivedName name = devicetypes::derivedDeviceName(c.kind, c.signalType, c.values);
        EXPECT_EQ(name.name, QString::fromUtf8(c.name)) << c.signalType;
        EXPECT_EQ(name.fixed, c.fixed) << c.signalType;
    }
}

// The order of the codes is part of the check, so adding or moving a type means changing these
// lists.
TEST(DeviceSignalTypes, KindsOfferTheirTypesInOrderAndPointIdsRunModuleByModule)
{
    QStringList actuatorCodes, sensorCodes;
    for (const auto& t : devicetypes::signalTypesOf(DeviceKind::Actuator))
        actuatorCodes << t.code;
    for (const auto& t : devicetypes::signalTypesOf(DeviceKind::Sensor))
        sensorCodes << t.code;
    EXPECT_EQ(actuatorCodes, QStringList({"DO", "AO", "STEPPER", "SERVO", "ETHERCAT"}));
    EXPECT_EQ(sensorCodes, QStringList({"DI", "AI", "ENCODER", "PULSE", "COMM"}));

    const QStringList ids = devicetypes::ioPointIds("DI");
    // Three modules with eight points each make 24 ids. Index 8 is therefore the first point of
    // the second module, DI1.0, and the last is DI2.7.
    ASSERT_EQ(ids.size(), 24);
    EXPECT_EQ(ids.first(), "DI0.0");
    EXPECT_EQ(ids.at(8), "DI1.0");
    EXPECT_EQ(ids.last(), "DI2.7");
}

TEST(FreeAxis, SmallestUnusedAxisAndNoneWhenAllSixteenAreUsed)
{
    EXPECT_EQ(devicetypes::firstFreeAxis({}), 1);
    // The gap at 3 is filled before the search goes past 4.
    EXPECT_EQ(devicetypes::firstFreeAxis({1, 2, 4}), 3);
    // 0 and 17 lie outside the range 1 to 16 and block nothing, so with 2 in use the answer is
    // still 1.
    EXPECT_EQ(devicetypes::firstFreeAxis({0, 17, 2}), 1);
    QList<int> all;
    for (int a = 1; a <= 16; ++a)
        all << a;
    EXPECT_FALSE(devicetypes::firstFreeAxis(all).has_value());

    // A fraction, a text or a missing entry gives 0, even the text "3". As 0 is outside the axis
    // range, such a device takes no axis away in firstFreeAxis.
    EXPECT_EQ(devicetypes::axisNumberOf({{"axisNumber", 3}}), 3);
    EXPECT_EQ(devicetypes::axisNumberOf({{"axisNumber", 2.5}}), 0);
    EXPECT_EQ(devicetypes::axisNumberOf({{"axisNumber", "3"}}), 0);
    EXPECT_EQ(devicetypes::axisNumberOf({}), 0);
}

TEST(RecordNames, RegisterConditionAndActionCodes)
{
    // The codes are not continuous: 6 lies between F at 5 and Pa at 9 and has no name. 255 also
    // reads as 未知, and the AI record below carries it for a register that was not set.
    const std::pair<int, const char*> registers[] = {{1, "D"}, {2, "G"},   {3, "W"},   {4, "V"},   {5, "F"},
                                                     {9, "Pa"}, {10, "Ai"}, {11, "Ao"}, {255, "未知"}, {6, "未知"}};
    for (const auto& [code, name] : registers)
        EXPECT_EQ(devicetypes::registerTypeName(code), QString::fromUtf8(name)) << code;
    EXPECT_EQ(devicetypes::stateConditionName(6), "在区间内");
    EXPECT_EQ(devicetypes::stateConditionName(8), "未知");
    EXPECT_EQ(devicetypes::stateActionName(2), "标志位设置");
    EXPECT_EQ(devicetypes::stateActionName(3), "未知");
}

// The second value is a parameter because record types store it differently. SERVO keeps four
// bytes per value and can show -2, while DI has one byte per state and is tested with 2.
StateConfig twoStates(int second)
{
    StateConfig config;
    StateDefinition on;
    on.name = "开";
    on.value = 1;
    on.condition = GREATER;
    StateDefinition off;
    off.name = "关";
    off.value = second;
    config.states = {on, off};
    return config;
}

// length counts the whole record, including the three leading bytes for number, type and data
// length.
struct RecordCase {
    const char* title;
    DeviceDraft draft;
    int length;
    QStringList expectedLines;   // lines that must be there
    QStringList absentWords;     // words no line may contain
};

// gtest finds this overload through the argument's namespace and prints the title in place of a
// dump of the object's bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { testsupport::printCaseName(out, c.title); }

class DeviceDraftRecordTest : public ::testing::TestWithParam<RecordCase> {};

// The lines are made from the encoded bytes and not from the draft, so a field written at the
// wrong offset shows up as a wrong or missing line.
TEST_P(DeviceDraftRecordTest, RecordLengthAndExplanation)
{
    const RecordCase& c = GetParam();
    const DeviceDraftRecord record = recordOfDraft(c.draft);
    // The bytes are read right below, so the test stops here if no record was made.
    ASSERT_TRUE(record.made);
    ASSERT_EQ(record.bytes.size(), c.length) << c.title;
    // The third byte counts what follows it: a STEPPER record of 53 bytes says 50. The cast keeps
    // a value above 127 from turning negative where char is signed.
    EXPECT_EQ(quint8(record.bytes.at(2)), c.length - 3);
    EXPECT_EQ(record.hex.split(' ').size(), c.length);
    const QStringList lines = explainDeviceRecord(c.draft.kind, record.bytes);
    // An expected line must match a whole line, while an absent word is searched for inside the
    // lines.
    for (const QString& line : c.expectedLines)
        EXPECT_TRUE(lines.contains(line)) << c.title << ": " << line.toStdString() << "\n"
                                          << lines.join('\n').toStdString();
    for (const QString& word : c.absentWords)
        EXPECT_TRUE(lines.filter(word).isEmpty()) << c.title << ": " << word.toStdString();
}

// second matters only when states is true; otherwise the draft keeps its default state
// configuration.
DeviceDraft draft(DeviceKind kind, const char* type, QJsonObject config = {}, bool states = false, int second = -2)
{
    DeviceDraft d;
    d.kind = kind;
    d.signalType = type;
    d.config = config;
    d.hasStateConfig = states;
    if (states)
        d.stateConfig = twoStates(second);
    return d;
}

// For STEPPER, the record position flag is bit 1 and the soft limit bit 2, so 2 + 4 gives 6, and
// speed 70000 needs more than two bytes. For SERVO, the state count is at byte 22 and each state
// takes eight bytes: one for the condition, four for the value, one for the action and two for its
// target. Two states give 23 + 2 * 8 = 39 bytes, and the second value starts at byte 32.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceDraftRecordTest,
    ::testing::Values(
        RecordCase{"DO",
                   draft(DeviceKind::Actuator, "DO"),
                   4,
                   {"字节 00: 执行器序号 = 1", "字节 01: 执行器类型 = 1 (开关量输出(DO))", "字节 02: 数据长度 = 1",
                    "字节 03: 状态配置个数 = 0"},
                   {}},
        RecordCase{"no signal type", draft(DeviceKind::Actuator, ""), 4, {"字节 01: 执行器类型 = 0 (未知)"}, {}},
        RecordCase{"STEPPER",
                   draft(DeviceKind::Actuator, "STEPPER",
                         {{"axisNumber", 3}, {"speed", 70000}, {"useLmtRecordPos", true}, {"useLmtSoftLimit", true}}),
                   53,
                   {"字节 03: 轴号 = 3", "字节 04-07: 速度 = 70000",
                    "字节 40-43: 启用位标志 = 6 (bit0限位开关/bit1记录位置/bit2软限位)", "字节 52: 状态配置个数 = 0"},
                   {}},
        RecordCase{"SERVO with two states",
                   draft(DeviceKind::Actuator, "SERVO", {}, true),
                   39,
                   {"字节 20-21: 坐标小数点位 = 1", "字节 22: 状态配置个数 = 2", "字节 23: 状态1条件 = 2 (大于)",
                    "字节 24-27: 状态1比较值 = 1", "字节 28: 状态1动作类型 = 0 (无动作)",
                    "字节 29-30: 状态1动作目标 = 0", "字节 32-35: 状态2比较值 = -2"},
                   {}},
        RecordCase{"ETHERCAT ignores states",
                   draft(DeviceKind::Actuator, "ETHERCAT", {{"axisNumber", 2}}, true),
                   38,
                   {"字节 04-07: 速度 = 1000 puls/sec", "字节 08-11: 加速度 = 1000 puls/sec^2",
                    "字节 24-27: 电子齿轮分子 = 131072", "字节 36-37: 回零超时时间 = 1000 ms"},
                   {"状态"}},
        RecordCase{"AI",
                   draft(DeviceKind::Sensor, "AI", {{"aiIndex", 4}, {"actualValue", "G12"}, {"digitalMin", 0}}),
                   24,
                   {"字节 01: 传感器类型 = 2 (模拟量)", "字节 03: 模拟量输入序号 = 4", "字节 04: 是否需要转换 = 0 (否)",
                    "字节 05: 实际值寄存器类型 = 2 (G)", "字节 06-07: 实际值寄存器序号 = 12",
                    "字节 08: 原始数字量寄存器类型 = 10 (Ai)", "字节 09: 原始数字量寄存器序号 = 4",
                    "字节 10: 传感器最大值寄存器类型 = 255 (未知)", "字节 16-19: 数字量最大值 = 4095"},
                   {"状态"}},
        RecordCase{"ENCODER",
                   draft(DeviceKind::Sensor, "ENCODER", {{"encoderNumber", 9}}),
                   5,
                   {"字节 03: 编码器序号 = 9", "字节 04: 状态配置个数 = 0"},
                   {}},
        // A digital input: the IO point count comes first, the state count
        // and one value byte per state after the points.
        RecordCase{"DI with states",
                   draft(DeviceKind::Sensor, "DI", {}, true, 2),
                   7,
                   {"字节 03: IO点数量 = 0", "字节 04: 状态配置个数 = 2", "字节 05: 状态1值 = 1", "字节 06: 状态2值 = 2"},
                   {}},
        RecordCase{"COMM", draft(DeviceKind::Sensor, "COMM", {{"commIndex", 2}}), 5,
                   {"字节 03: IO点数量 = 0", "字节 04: 状态配置个数 = 0"}, {}}));

TEST(DeviceRecordExplanation, StopsAtTheFirstFieldThatDoesNotFit)
{
    // A STEPPER record cut after the speed's second byte.
    const QByteArray cut = QByteArray::fromHex("010332030000");
    // The header promises 50 bytes but three follow. The axis fits, while the speed needs bytes 04
    // to 07 and finds only 04 and 05, so it gets no line at all rather than a partial value.
    const QStringList lines = explainDeviceRecord(DeviceKind::Actuator, cut);
    EXPECT_EQ(lines, QStringList({"字节 00: 执行器序号 = 1", "字节 01: 执行器类型 = 3 (电机)",
                                  "字节 02: 数据长度 = 50", "字节 03: 轴号 = 3"}));
    EXPECT_TRUE(explainDeviceRecord(DeviceKind::Sensor, QByteArray()).isEmpty());
}

} // namespace
