/*
 * Checks StateConfig and StateDefinition as a whole: name conversion, matching a value against
 * conditions, the presets, edits, validation, exclusion lists, JSON and copying. A value is first
 * tested against single definitions, then against whole configurations, where the default state
 * steps in when nothing matches. The edit and exclusion tests run on one configuration from start
 * to end, so their steps depend on the state left by the earlier ones and must keep their order.
 * They also read the captured log, as some refusals show up only there.
 */
#include "resources/state_config.h"

#include "qt_print.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Arguments left out, or passed as {}, become invalid QVariants, meaning "not set". That differs
// from 0: an unset bound or value has matching rules of its own.
StateDefinition state(const QString& name, StateCondition condition, const QVariant& value = QVariant(),
                      const QVariant& low = QVariant(), const QVariant& high = QVariant(), int priority = 0)
{
    StateDefinition s;
    s.name = name;
    s.condition = condition;
    s.value = value;
    s.rangeMin = low;
    s.rangeMax = high;
    s.priority = priority;
    return s;
}

StateConfig roundTrip(const StateConfig& config)
{
    // Goes through real JSON text rather than handing the object straight over, so only what JSON
    // can express survives. Numbers, for example, come back as doubles.
    const QByteArray text = QJsonDocument(config.toJson()).toJson();
    StateConfig back;
    back.fromJson(QJsonDocument::fromJson(text).object());
    return back;
}

} // namespace

TEST(StateConfigNames, TypesAndConditionsInBothDirections)
{
    EXPECT_EQ(StateConfig::typeToString(ANALOG_COMPARE), "ANALOG_COMPARE");
    EXPECT_EQ(StateConfig::typeToString(CUSTOM), "CUSTOM");
    // 7 is no known type, so the conversion falls back to DISCRETE instead of failing; the
    // lower-case "custom" below does the same.
    EXPECT_EQ(StateConfig::typeToString(static_cast<StateConfigType>(7)), "DISCRETE");
    EXPECT_EQ(StateConfig::stringToType("CUSTOM"), CUSTOM);
    EXPECT_EQ(StateConfig::stringToType("custom"), DISCRETE);

    const char* names[] = {"EQUAL", "NOT_EQUAL", "GREATER", "GREATER_EQUAL",
                           "LESS", "LESS_EQUAL", "IN_RANGE", "OUT_OF_RANGE"};
    // Ties each name to its numeric code as well, from EQUAL at 0 to OUT_OF_RANGE at 7. Reordering
    // the enum breaks this loop even if both conversions still agree with each other.
    for (int code = 0; code < 8; ++code) {
        EXPECT_EQ(StateConfig::conditionToString(static_cast<StateCondition>(code)), names[code]);
        EXPECT_EQ(StateConfig::stringToCondition(names[code]), code);
    }
    // Codes beyond either end of the table give EQUAL, just as unknown, wrongly cased or empty
    // names do in the other direction.
    EXPECT_EQ(StateConfig::conditionToString(static_cast<StateCondition>(9)), "EQUAL");
    EXPECT_EQ(StateConfig::conditionToString(static_cast<StateCondition>(-1)), "EQUAL");
    EXPECT_EQ(StateConfig::stringToCondition("greater"), EQUAL);
    EXPECT_EQ(StateConfig::stringToCondition("Greater"), EQUAL);
    EXPECT_EQ(StateConfig::stringToCondition(""), EQUAL);
}

TEST(StateDefinitionMatches, ConditionTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        StateDefinition def;
        QVariant input;
        bool expected;
    };
    // The disabled definitions use negative conditions on purpose: 1 differs from 5, and 9.0 lies
    // outside 0 to 1, so both would match if the enabled flag were ignored.
    StateDefinition disabledNotEqual = state("x", NOT_EQUAL, 5);
    disabledNotEqual.enabled = false;
    StateDefinition disabledOut = state("x", OUT_OF_RANGE, {}, 0.0, 1.0);
    disabledOut.enabled = false;
    StateDefinition badCondition = state("x", static_cast<StateCondition>(8), 1);

    // Several rows pin down what is decided before or beside the plain comparison. An unset input
    // fails even under NOT_EQUAL, while an unset stored value makes NOT_EQUAL hold and EQUAL fail.
    // Text that is no number counts as 0, so "abc" is greater than -1. Bounds belong to the range:
    // 5.0 is inside 1 to 5 and therefore not out of range. With reversed bounds 5 and 1, the value
    // 3 is below the low bound, so it is out of range and never in range.
    const Case cases[] = {
        {"equal int with double", state("x", EQUAL, 5.0), 5, true},
        {"equal bool", state("x", EQUAL, true), true, true},
        {"equal bool against false", state("x", EQUAL, true), false, false},
        {"equal text", state("x", EQUAL, QStringLiteral("RUNNING")), QStringLiteral("RUNNING"), true},
        {"equal unset value", state("x", EQUAL), 0, false},
        {"not equal unset value holds", state("x", NOT_EQUAL), 3, true},
        {"not equal same value", state("x", NOT_EQUAL, 3), 3, false},
        {"unset input", state("x", NOT_EQUAL, 3), QVariant(), false},
        {"greater", state("x", GREATER, 10.0), 10.5, true},
        {"greater boundary", state("x", GREATER, 10.0), 10.0, false},
        {"greater equal boundary", state("x", GREATER_EQUAL, 10.0), 10.0, true},
        {"less", state("x", LESS, 15.0), 14.9, true},
        {"less equal boundary", state("x", LESS_EQUAL, 0.0), 0, true},
        {"greater with unset value", state("x", GREATER), 5, false},
        {"text not a number counts as 0", state("x", GREATER, -1), QStringLiteral("abc"), true},
        {"bool true counts as 1", state("x", GREATER, 0.5), true, true},
        {"NaN never compares", state("x", LESS, 1.0), nan, false},
        {"in range inclusive low", state("x", IN_RANGE, {}, 1.0, 5.0), 1.0, true},
        {"in range inclusive high", state("x", IN_RANGE, {}, 1.0, 5.0), 5.0, true},
        {"in range outside", state("x", IN_RANGE, {}, 1.0, 5.0), 5.1, false},
        {"in range unset bound", state("x", IN_RANGE, {}, 1.0, {}), 2.0, false},
        {"in range reversed never", state("x", IN_RANGE, {}, 5.0, 1.0), 3.0, false},
        {"out of range reversed always", state("x", OUT_OF_RANGE, {}, 5.0, 1.0), 3.0, true},
        {"out of range bounds excluded", state("x", OUT_OF_RANGE, {}, 1.0, 5.0), 5.0, false},
        {"out of range below", state("x", OUT_OF_RANGE, {}, 1.0, 5.0), 0.9, true},
        {"out of range unset bounds", state("x", OUT_OF_RANGE), 100.0, false},
        {"range NaN", state("x", OUT_OF_RANGE, {}, 1.0, 5.0), nan, false},
        {"disabled under NOT_EQUAL", disabledNotEqual, 1, false},
        {"disabled under OUT_OF_RANGE", disabledOut, 9.0, false},
        {"condition outside the table", badCondition, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.def.matches(c.input), c.expected) << c.what;
}

TEST(StateConfigPresets, SelectTheirKindsStates)
{
    struct Case {
        StateConfig config;
        QVariant value;
        const char* expected;
    };
    // Boundary values matter most here. 15.0 and 30.0 still count as 正常, while 14.9 and 30.5 do
    // not. The level 100.0 also lies in the inclusive 75 to 100 range of 高, which stands earlier
    // in the list, yet 满 is expected, so the choice cannot rest on list order alone. The motor
    // text "UNKNOWN" and the unset temperature both give the default state's name.
    const Case cases[] = {
        {StateConfig::createTemperatureStates(), 14.9, "低温"},
        {StateConfig::createTemperatureStates(), 15.0, "正常"},
        {StateConfig::createTemperatureStates(), 22, "正常"},
        {StateConfig::createTemperatureStates(), 30.0, "正常"},
        {StateConfig::createTemperatureStates(), 30.5, "高温"},
        {StateConfig::createLevelStates(), -5, "空"},
        {StateConfig::createLevelStates(), 0.0, "空"},
        {StateConfig::createLevelStates(), 25.0, "低"},
        {StateConfig::createLevelStates(), 50, "中"},
        {StateConfig::createLevelStates(), 75.0, "高"},
        {StateConfig::createLevelStates(), 100.0, "满"},
        {StateConfig::createLevelStates(), 150, "满"},
        {StateConfig::createPressureStates(), 0.5, "低压"},
        {StateConfig::createPressureStates(), 1.0, "正常"},
        {StateConfig::createPressureStates(), 5.5, "高压"},
        {StateConfig::createBinarySwitch(), true, "开"},
        {StateConfig::createBinarySwitch(), false, "关"},
        {StateConfig::createProximitySwitch(), true, "通"},
        {StateConfig::createMotorStates(), QStringLiteral("FAULT"), "故障"},
        {StateConfig::createMotorStates(), QStringLiteral("RUNNING"), "运行"},
        {StateConfig::createMotorStates(), QStringLiteral("UNKNOWN"), "停止"},
        {StateConfig::createTemperatureStates(), QVariant(), "正常"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.config.matchState(c.value), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString();
}

TEST(StateConfigPresets, ContentsKindsAndDefaults)
{
    struct Expected {
        StateConfig config;
        StateConfigType type;
        const char* defaultState;
        QStringList names;
    };
    const Expected presets[] = {
        {StateConfig::createBinarySwitch(), DISCRETE, "关", {"关", "开"}},
        {StateConfig::createProximitySwitch(), DISCRETE, "断", {"断", "通"}},
        {StateConfig::createTemperatureStates(), ANALOG_COMPARE, "正常", {"低温", "正常", "高温"}},
        {StateConfig::createPressureStates(), ANALOG_COMPARE, "正常", {"低压", "正常", "高压"}},
        {StateConfig::createLevelStates(), ANALOG_COMPARE, "中", {"空", "低", "中", "高", "满"}},
        {StateConfig::createMotorStates(), DISCRETE, "停止", {"停止", "运行", "故障"}},
    };
    for (const Expected& p : presets) {
        EXPECT_EQ(p.config.type, p.type);
        EXPECT_EQ(p.config.defaultState, QString::fromUtf8(p.defaultState));
        EXPECT_EQ(p.config.getStateNames(), p.names);
        EXPECT_TRUE(p.config.enabled);
        EXPECT_TRUE(p.config.validate());
        // Presets start with every state enabled and no exclusions, so a caller who wants
        // exclusions has to add them.
        for (const StateDefinition& s : p.config.getAllStates()) {
            EXPECT_TRUE(s.enabled);
            EXPECT_TRUE(s.mutexWith.isEmpty());
        }
    }

    const StateConfig level = StateConfig::createLevelStates();
    const StateDefinition high = level.getState(QStringLiteral("高"));
    EXPECT_EQ(high.description, QStringLiteral("液位偏高"));
    EXPECT_EQ(high.condition, IN_RANGE);
    // A range state works from its two bounds only, so its value stays unset rather than 0.
    EXPECT_FALSE(high.value.isValid());
    EXPECT_EQ(high.rangeMin.toDouble(), 75.0);
    EXPECT_EQ(high.rangeMax.toDouble(), 100.0);
    EXPECT_EQ(high.color, QStringLiteral("#FFFF00"));
    EXPECT_EQ(high.priority, 3);

    const StateDefinition on = StateConfig::createBinarySwitch().getState(QStringLiteral("开"));
    // Checks the stored kind and not just toBool(), which would also accept a number.
    EXPECT_EQ(on.value.metaType().id(), QMetaType::Bool);
    EXPECT_EQ(on.color, QStringLiteral("#00FF00"));
    const StateDefinition fault = StateConfig::createMotorStates().getState(QStringLiteral("故障"));
    EXPECT_EQ(fault.value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(fault.priority, 10);
}

TEST(StateConfigMatching, DisabledEmptyAndEqualPriorities)
{
    StateConfig empty;
    EXPECT_EQ(empty.matchState(5), QString());
    // The default is returned as it stands, even though no state called "idle" exists; matching
    // does not check it.
    empty.defaultState = QStringLiteral("idle");
    EXPECT_EQ(empty.matchState(5), QStringLiteral("idle"));

    StateConfig config = StateConfig::createBinarySwitch();
    // Switching off the whole configuration still yields the default name from matchState, but
    // matchAllStates gives an empty list and does not put the default in it.
    config.enabled = false;
    EXPECT_EQ(config.matchState(true), QStringLiteral("关"));
    EXPECT_TRUE(config.matchAllStates(true).isEmpty());

    // Both states match 1 with the same priority, so the one added first wins. When nothing
    // matches, as with 2, matchStateDefinition returns a definition with an empty name, which a
    // caller can test for.
    StateConfig twins;
    twins.addState(state("first", EQUAL, 1));
    twins.addState(state("second", EQUAL, 1));
    EXPECT_EQ(twins.matchState(1), QStringLiteral("first"));
    EXPECT_EQ(twins.matchAllStates(1), (QStringList{"first", "second"}));
    EXPECT_EQ(twins.matchStateDefinition(1).name, QStringLiteral("first"));
    EXPECT_TRUE(twins.matchStateDefinition(2).name.isEmpty());

    // Matching never reorders the stored list.
    StateConfig level = StateConfig::createLevelStates();
    level.matchState(100.0);
    EXPECT_EQ(level.getStateNames(), (QStringList{"空", "低", "中", "高", "满"}));
}

TEST(StateConfigEdits, AddReplacesInPlaceAndRemoveClosesTheGap)
{
    // Has to exist before the edits, since their log messages are checked afterwards.
    testsupport::LogCapture capture;
    StateConfig config;
    config.addState(state("a", EQUAL, 1));
    config.addState(state("b", EQUAL, 2));
    // A name already present replaces the whole definition in its old slot: index 0 changes from
    // EQUAL 1 to GREATER 9 and the count stays 2.
    config.addState(state("a", GREATER, 9));
    EXPECT_EQ(config.getStateCount(), 2);
    EXPECT_EQ(config.findStateIndex("a"), 0);
    EXPECT_EQ(config.getState("a").condition, GREATER);
    EXPECT_TRUE(capture.contains("状态 'a' 已更新"));

    config.setDefaultState("b");
    // Removing the default state leaves defaultState pointing at "b". Nothing repairs it at that
    // moment; validation is what reports it.
    config.removeState("b");
    EXPECT_TRUE(capture.contains("状态 'b' 已移除"));
    EXPECT_EQ(config.defaultState, QStringLiteral("b"));
    EXPECT_FALSE(config.validate());
    EXPECT_TRUE(config.getValidationErrors().contains("默认状态 'b' 不存在"));

    // Without this the earlier messages would still be there, and the check that removing an
    // unknown name logs nothing would fail.
    capture.clear();
    config.removeState("missing");
    EXPECT_TRUE(capture.texts().isEmpty());

    // A refused name keeps the previous default, even though "b" itself is already gone. The empty
    // string is accepted and means no default.
    config.setDefaultState("nope");
    EXPECT_TRUE(capture.contains("尝试设置不存在的默认状态: nope"));
    EXPECT_EQ(config.defaultState, QStringLiteral("b"));
    config.setDefaultState("");
    EXPECT_TRUE(config.defaultState.isEmpty());

    // These are set away from DISCRETE and true so that a reset by clearStates would show. It
    // drops the states and the default but leaves the type and the enabled flag.
    config.type = ANALOG_COMPARE;
    config.enabled = false;
    // The default was emptied above, so it needs a real name here for the check after clearStates
    // to prove anything.
    config.setDefaultState("a");
    config.clearStates();
    EXPECT_EQ(config.getStateCount(), 0);
    EXPECT_TRUE(config.defaultState.isEmpty());
    EXPECT_EQ(config.type, ANALOG_COMPARE);
    EXPECT_FALSE(config.enabled);
}

TEST(StateConfigValidation, MessagesInOrder)
{
    StateConfig empty;
    empty.defaultState = QStringLiteral("X");
    EXPECT_EQ(empty.getValidationErrors(), (QStringList{"至少需要定义一个状态", "默认状态 'X' 不存在"}));

    StateConfig unnamed;
    // Assigned directly because addState would replace the first state with the second of the same
    // name. Each empty name is reported, then the repeated name once, with nothing after the
    // colon.
    unnamed.states = {state("", EQUAL), state("", EQUAL)};
    EXPECT_EQ(unnamed.getValidationErrors(),
              (QStringList{"存在状态名称为空", "存在状态名称为空", "状态名称重复: "}));

    StateConfig fine = StateConfig::createMotorStates();
    EXPECT_TRUE(fine.getValidationErrors().isEmpty());
}

TEST(StateConfigMutex, SyncClearAndRemove)
{
    testsupport::LogCapture capture;
    StateConfig config;
    config.addState(state("A", EQUAL, 1));
    config.addState(state("B", EQUAL, 2));
    config.addState(state("C", EQUAL, 3));
    // Writing the lists directly bypasses any syncing, so both sides of the A-C pair are set by
    // hand.
    config.states[0].mutexWith = {"C"};
    config.states[2].mutexWith = {"A"};

    // The given list becomes A's complete list, not an addition to it: C is dropped from A and A
    // from C, then B is added on both sides.
    config.syncMutexRelations("A", {"B"});
    EXPECT_EQ(config.getMutexStatesFor("A"), QStringList{"B"});
    EXPECT_EQ(config.getMutexStatesFor("B"), QStringList{"A"});
    EXPECT_TRUE(config.getMutexStatesFor("C").isEmpty());
    EXPECT_TRUE(capture.contains("双向移除: A <-> C"));
    EXPECT_TRUE(capture.contains("双向添加: A <-> B"));

    // Passing B again must not give B a second entry for A. "ghost" has no state behind it, so it
    // stays in A's list alone.
    config.syncMutexRelations("A", {"B", "ghost"});
    EXPECT_EQ(config.getMutexStatesFor("A"), (QStringList{"B", "ghost"}));
    EXPECT_EQ(config.getMutexStatesFor("B"), QStringList{"A"});

    config.syncMutexRelations("Z", {"A"});
    EXPECT_TRUE(capture.contains("syncMutexRelations: 状态 'Z' 不存在"));

    // One-sided entry: B lists C, C does not list B.
    config.states[1].mutexWith.append("C");
    // The clearing follows C's own list, which is empty, so B's one-sided entry for C survives.
    config.clearMutexRelationsForState("C");
    EXPECT_EQ(config.getMutexStatesFor("B"), (QStringList{"A", "C"}));
    EXPECT_TRUE(capture.contains("清除状态 'C' 的所有互斥关系"));

    // A does list B, so B loses A here and keeps only C.
    config.clearMutexRelationsForState("A");
    EXPECT_TRUE(config.getMutexStatesFor("A").isEmpty());
    EXPECT_EQ(config.getMutexStatesFor("B"), QStringList{"C"});

    // Naming both states works for a one-sided pair too: B's entry goes although C never listed B.
    config.removeMutexRelation("B", "C");
    EXPECT_TRUE(config.getMutexStatesFor("B").isEmpty());
    EXPECT_TRUE(capture.contains("双向移除互斥关系: B <-> C"));
}

TEST(StateConfigJson, RoundTripKeepsValueKinds)
{
    // The preset supplies indexes 0 and 1; the three states added next take 2 to 4 and cover a
    // number, a text and a pair of bounds.
    StateConfig config = StateConfig::createBinarySwitch();
    config.addState(state("hot", GREATER, 15.0, {}, {}, 4));
    config.addState(state("mode", EQUAL, QStringLiteral("STOPPED")));
    config.addState(state("band", IN_RANGE, {}, -1.5, 2.5));
    config.states[0].mutexWith = {"开"};
    config.states[0].color = QStringLiteral("#123456");
    config.states[1].enabled = false;
    config.states[1].description = QStringLiteral("说明");

    const StateConfig back = roundTrip(config);
    EXPECT_EQ(back.type, DISCRETE);
    EXPECT_EQ(back.defaultState, QStringLiteral("关"));
    ASSERT_EQ(back.getStateCount(), 5);
    // The kind has to survive as well as the content, because matching depends on it: the switch
    // must still recognise true after a round trip, as checked further down.
    EXPECT_EQ(back.states[1].value.metaType().id(), QMetaType::Bool);
    EXPECT_EQ(back.states[1].value.toBool(), true);
    EXPECT_FALSE(back.states[1].enabled);
    EXPECT_EQ(back.states[1].description, QStringLiteral("说明"));
    EXPECT_EQ(back.states[2].value.metaType().id(), QMetaType::Double);
    EXPECT_EQ(back.states[2].value.toDouble(), 15.0);
    EXPECT_EQ(back.states[2].priority, 4);
    EXPECT_EQ(back.states[3].value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(back.states[3].value.toString(), QStringLiteral("STOPPED"));
    EXPECT_FALSE(back.states[4].value.isValid());
    EXPECT_EQ(back.states[4].rangeMin.toDouble(), -1.5);
    EXPECT_EQ(back.states[4].rangeMax.toDouble(), 2.5);
    EXPECT_EQ(back.states[0].mutexWith, QStringList{"开"});
    EXPECT_EQ(back.states[0].color, QStringLiteral("#123456"));
    EXPECT_EQ(roundTrip(StateConfig::createBinarySwitch()).matchState(true), QStringLiteral("开"));

    // Index 4 is "band", which has bounds but neither value nor exclusions. Those keys are left
    // out altogether, so the reader finds them absent and restores them as unset and empty.
    const QJsonObject first = config.toJson().value("states").toArray().at(4).toObject();
    EXPECT_FALSE(first.contains("value"));
    EXPECT_FALSE(first.contains("mutexWith"));
    EXPECT_EQ(first.value("condition").toString(), QStringLiteral("IN_RANGE"));
    // 15.0 is written as a plain JSON number.
    const QJsonObject hot = config.toJson().value("states").toArray().at(2).toObject();
    // The value is wrapped in an object because a QJsonDocument holds only an object or an array
    // at the top level.
    EXPECT_EQ(QJsonDocument(QJsonObject{{"v", hot.value("value")}}).toJson(QJsonDocument::Compact),
              QByteArray("{\"v\":15}"));
}

TEST(StateConfigJson, ReaderDefaultsAndDuplicates)
{
    // Nearly every field has a wrong type or spelling, to show that the reader falls back field by
    // field instead of rejecting the input. The 7 among the states is skipped, leaving two, and
    // the 3 among the exclusions is dropped.
    const QByteArray text = R"({
        "type": "ANALOG_COMPARE", "defaultState": "ghost", "enabled": "yes",
        "states": [
            {"name": "a", "priority": 2.5, "condition": "less", "value": null, "rangeMin": "x",
             "mutexWith": ["b", 3, "c"]},
            7,
            {"name": "a", "color": 5, "enabled": false}
        ]})";
    StateConfig config;
    // This state must vanish: reading replaces the existing list rather than adding to it.
    config.addState(state("old", EQUAL, 1));
    config.fromJson(QJsonDocument::fromJson(text).object());
    EXPECT_EQ(config.type, ANALOG_COMPARE);
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.defaultState, QStringLiteral("ghost"));
    ASSERT_EQ(config.getStateCount(), 2);
    const StateDefinition& a = config.states[0];
    // 2.5 is not a whole number, so it is not rounded to 2 or 3 but gives the default 0.
    EXPECT_EQ(a.priority, 0);
    EXPECT_EQ(a.condition, EQUAL);
    EXPECT_FALSE(a.value.isValid());
    // A bound that is present with the wrong type becomes a set 0.0, whereas null for the value
    // and a missing rangeMax both stay unset. The difference matters because an unset bound keeps
    // a range from matching.
    EXPECT_TRUE(a.rangeMin.isValid());
    EXPECT_EQ(a.rangeMin.toDouble(), 0.0);
    EXPECT_FALSE(a.rangeMax.isValid());
    EXPECT_EQ(a.mutexWith, (QStringList{"b", "c"}));
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.color, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(config.states[1].color, QStringLiteral("#FFFFFF"));
    EXPECT_FALSE(config.states[1].enabled);
    // The reader keeps both states named "a", unlike addState, which would merge them. Duplicates
    // therefore surface only through validation.
    EXPECT_FALSE(config.validate());
    EXPECT_TRUE(config.getValidationErrors().contains("状态名称重复: a"));

    StateConfig noStates;
    noStates.addState(state("x", EQUAL));
    // "states" is text and not an array, so the old list is still emptied, and the absent type
    // reads as DISCRETE.
    noStates.fromJson(QJsonObject{{"states", "none"}});
    EXPECT_EQ(noStates.getStateCount(), 0);
    EXPECT_EQ(noStates.type, DISCRETE);
}

TEST(StateConfigValue, CopiesAreIndependent)
{
    StateConfig original = StateConfig::createMotorStates();
    StateConfig copy = original;
    // Changes an existing element and then grows the list, so storage shared between the two
    // objects would show up in the original either way.
    copy.states[0].name = QStringLiteral("changed");
    copy.addState(state("extra", EQUAL));
    EXPECT_EQ(original.getStateNames(), (QStringList{"停止", "运行", "故障"}));
}
