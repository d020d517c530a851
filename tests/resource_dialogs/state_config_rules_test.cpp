/*
 * Checks the free functions that turn condition codes, values and colours into display texts and
 * brushes, and those that build whole StateConfig objects from preset texts. Several tests walk a
 * table of inputs and expected results, so a new case is usually one more row. The preset tests go
 * from the menu texts offered per device kind and type to the configurations these texts select,
 * then look closely at one set of output levels. The tests share no state, so they can run in any
 * order.
 */
#include "resource_dialogs/state_config_rules.h"

#include <gtest/gtest.h>

using staterules::DeviceKind;
using staterules::RangeStyle;

TEST(StateRulesTexts, ConditionNamesAndValues)
{
    // The array index is the numeric condition code, so the order here has to match the mapping in
    // conditionDisplayName: 0 gives 等于 and 7 gives 在范围外. Codes on either side of 0 to 7 yield a
    // placeholder text instead of failing.
    const char* names[] = {"等于", "不等于", "大于", "大于等于", "小于", "小于等于", "在范围内", "在范围外"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(staterules::conditionDisplayName(code), QString::fromUtf8(names[code]));
    EXPECT_EQ(staterules::conditionDisplayName(8), "未知");
    EXPECT_EQ(staterules::conditionDisplayName(-1), "未知");

    // Whole doubles print without a decimal point, so 25.0 becomes 25, booleans print as words,
    // and an invalid QVariant gives an empty text.
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {25.0, "25"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {7, "7"}, {true, "true"}, {false, "false"},
        {QStringLiteral("ON"), "ON"}, {QVariant(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staterules::valueText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(StateRulesTexts, RangeCellsOfTableAndPreview)
{
    // The value 3 differs from both bounds, so a cell that takes its text from the wrong field
    // shows up. The two styles part at OUT_OF_RANGE: the table prints the bounds, the preview
    // prints the single value.
    StateDefinition state;
    state.value = 3.0;
    state.rangeMin = 15.0;
    state.rangeMax = 30.0;
    struct Case {
        StateCondition condition;
        const char* table;
        const char* preview;
    } cases[] = {
        {IN_RANGE, "[15, 30]", "15 - 30"},
        {OUT_OF_RANGE, "[15, 30]", "3"},
        {GREATER, "3", "3"},
    };
    for (const Case& c : cases) {
        state.condition = c.condition;
        EXPECT_EQ(staterules::valueOrRangeText(state, RangeStyle::Table), c.table);
        EXPECT_EQ(staterules::valueOrRangeText(state, RangeStyle::Preview), c.preview);
    }
    state.condition = IN_RANGE;
    // Bounds print with six significant digits, so 1234567 becomes 1.23457e+06, and they keep
    // their given order even when the minimum is the larger one.
    state.rangeMin = 1234567.0;
    state.rangeMax = 0.5;
    EXPECT_EQ(staterules::valueOrRangeText(state, RangeStyle::Table), "[1.23457e+06, 0.5]");
}

TEST(StateRulesPresets, ItemsPerKindAndType)
{
    // QStringList compares element by element, so the order of the menu entries is fixed here
    // along with their wording.
    EXPECT_EQ(staterules::presetItems(DeviceKind::Sensor, DISCRETE),
              (QStringList{"二进制开关（关/开）", "接近开关（无/有）"}));
    EXPECT_EQ(staterules::presetItems(DeviceKind::Sensor, ANALOG_COMPARE),
              (QStringList{"温度状态（正常/预警/超限）", "压力状态（正常/预警/超限）", "液位状态（低/正常/高/超高）"}));
    EXPECT_EQ(staterules::presetItems(DeviceKind::Actuator, DISCRETE),
              (QStringList{"开关控制（关闭/开启）", "指示灯（关/开）", "继电器（断开/吸合）"}));
    EXPECT_EQ(staterules::presetItems(DeviceKind::Actuator, ANALOG_COMPARE),
              (QStringList{"电机速度（停止/低速/中速/高速）", "PWM输出（0%/25%/50%/75%/100%）",
                           "阀门开度（关闭/1/4/1/2/3/4/全开）"}));
    EXPECT_TRUE(staterules::presetItems(DeviceKind::Sensor, CUSTOM).isEmpty());
    EXPECT_TRUE(staterules::presetItems(DeviceKind::Actuator, CUSTOM).isEmpty());
}

TEST(StateRulesPresets, KeysSelectTheirFactories)
{
    // The text may be a full menu entry or just its name, as with 接近开关, because the bracketed part
    // is not needed for a match. The type is that of the loaded configuration, which can differ
    // from the list offering the entry: the motor speed preset is listed under ANALOG_COMPARE but
    // loads DISCRETE states.
    struct Case {
        DeviceKind kind;
        const char* text;
        StateConfigType type;
        QStringList names;
        const char* defaultState;
    } cases[] = {
        {DeviceKind::Sensor, "二进制开关（关/开）", DISCRETE, {"关", "开"}, "关"},
        {DeviceKind::Sensor, "接近开关", DISCRETE, {"断", "通"}, "断"},
        {DeviceKind::Sensor, "温度状态（正常/预警/超限）", ANALOG_COMPARE, {"低温", "正常", "高温"}, "正常"},
        {DeviceKind::Sensor, "压力状态", ANALOG_COMPARE, {"低压", "正常", "高压"}, "正常"},
        {DeviceKind::Sensor, "液位状态", ANALOG_COMPARE, {"空", "低", "中", "高", "满"}, "中"},
        {DeviceKind::Actuator, "继电器（断开/吸合）", DISCRETE, {"关", "开"}, "关"},
        {DeviceKind::Actuator, "电机速度（停止/低速/中速/高速）", DISCRETE, {"停止", "运行", "故障"}, "停止"},
        {DeviceKind::Actuator, "PWM输出（0%/25%/50%/75%/100%）", ANALOG_COMPARE, {"0%", "25%", "50%", "75%", "100%"}, ""},
        {DeviceKind::Actuator, "阀门开度", ANALOG_COMPARE, {"关闭", "1/4开", "1/2开", "3/4开", "全开"}, ""},
        // the first key in table order decides
        {DeviceKind::Actuator, "指示灯 电机速度", DISCRETE, {"关", "开"}, "关"},
    };
    for (const Case& c : cases) {
        const StateConfig config = staterules::loadPreset(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(config.type, c.type) << c.text;
        EXPECT_EQ(config.getStateNames(), c.names) << c.text;
        EXPECT_EQ(config.defaultState, QString::fromUtf8(c.defaultState)) << c.text;
        EXPECT_TRUE(config.enabled) << c.text;
    }
    // keys belong to one device kind and are case-sensitive
    EXPECT_EQ(staterules::loadPreset(DeviceKind::Actuator, "温度状态").getStateCount(), 0);
    // A text that matches no key yields a configuration without states rather than an error, so
    // callers can recognise it by the count.
    EXPECT_EQ(staterules::loadPreset(DeviceKind::Sensor, "继电器").getStateCount(), 0);
    EXPECT_EQ(staterules::loadPreset(DeviceKind::Actuator, "pwm输出").getStateCount(), 0);
}

TEST(StateRulesPresets, OutputLevels)
{
    const StateConfig levels = staterules::outputLevels(staterules::LevelNames::Pwm);
    const char* colors[] = {"#808080", "#90EE90", "#FFD700", "#FFA500", "#FF4500"};
    // Ends the test on a wrong count, because states.at(i) below needs all five indices to exist.
    ASSERT_EQ(levels.getStateCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const StateDefinition& state = levels.states.at(i);
        // Value, priority and colour all follow from the index: i = 3 must give 75, priority 4 and
        // #FFA500.
        EXPECT_EQ(state.value, QVariant(25.0 * i));
        EXPECT_EQ(state.priority, i + 1);
        EXPECT_EQ(state.color, colors[i]);
        EXPECT_EQ(state.condition, EQUAL);
        EXPECT_TRUE(state.enabled);
        EXPECT_TRUE(state.description.isEmpty());
        EXPECT_FALSE(state.rangeMin.isValid());
        EXPECT_TRUE(state.mutexWith.isEmpty());
    }
    EXPECT_EQ(levels.type, ANALOG_COMPARE);
    EXPECT_TRUE(levels.defaultState.isEmpty());
}

TEST(StateRulesTexts, ColourBrushes)
{
    EXPECT_EQ(staterules::colorBrush("#00FF00"), QBrush(QColor(0, 255, 0)));
    EXPECT_EQ(staterules::colorBrush("red").color(), QColor(Qt::red));
    // A text that QColor cannot parse, whether empty or with non-hex digits, gives a brush that
    // paints nothing.
    EXPECT_EQ(staterules::colorBrush("").style(), Qt::NoBrush);
    EXPECT_EQ(staterules::colorBrush("#GG0000").style(), Qt::NoBrush);
}
