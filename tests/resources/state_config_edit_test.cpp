/*
 * Checks the editing operations of StateConfig: judging a proposed name, adding a state with
 * exclusions, replacing a state and moving it. The tests share one three-state fixture, and the
 * table-driven ones that edit rebuild it for every row, so no edit carries over into the next.
 * After an edit they read back the name order, the default state and both sides of the exclusion
 * lists, since a change to one state may have to reach its partners.
 */
#include "resources/state_config.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

StateDefinition named(const QString& name, const QStringList& mutexWith = {})
{
    StateDefinition state;
    state.name = name;
    state.mutexWith = mutexWith;
    return state;
}

// A, B, C with A and C excluding each other and B as the default state.
StateConfig threeStates()
{
    StateConfig config;
    // The A-C pair is written out on both sides, so the fixture is symmetric without relying on
    // addState to mirror it.
    config.addState(named("A", {"C"}));
    config.addState(named("B"));
    config.addState(named("C", {"A"}));
    // Has to follow the addState calls, because a default that names no existing state is refused.
    config.setDefaultState("B");
    return config;
}

QStringList exclusionsOf(const StateConfig& config, const QString& name)
{
    return config.getState(name).mutexWith;
}

} // namespace

TEST(StateConfigNameProblem, EmptyAndTakenNames)
{
    const StateConfig config = threeStates();
    struct Case {
        const char* name;
        const char* keptName;
        const char* problem;
    } cases[] = {
        {"", "", "状态名称不能为空!"},
        {"  ", "", "状态名称不能为空!"},
        {"A", "", "状态 'A' 已存在!"},
        {"A", "B", "状态 'A' 已存在!"},
        {"A", "A", ""},   // an edit may keep its own name
        {"a", "", ""},    // names compare case-sensitively
        {"D", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config.nameProblem(c.name, c.keptName), QString::fromUtf8(c.problem)) << c.name << "/" << c.keptName;
}

TEST(StateConfigAddWithExclusions, BothSidesListTheNewState)
{
    StateConfig config = threeStates();
    // "missing" names no state: it stays in D's own list but gets no counterpart, while A and B
    // each gain D after their earlier entries.
    config.addStateWithExclusions(named("D", {"A", "B", "missing"}));
    EXPECT_EQ(config.getStateNames(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(exclusionsOf(config, "A"), (QStringList{"C", "D"}));
    EXPECT_EQ(exclusionsOf(config, "B"), (QStringList{"D"}));
    EXPECT_EQ(exclusionsOf(config, "D"), (QStringList{"A", "B", "missing"}));
    EXPECT_EQ(config.defaultState, "B");
}

TEST(StateConfigReplace, KeepsPositionAndSyncsExclusions)
{
    struct Case {
        const char* label;
        const char* oldName;
        StateDefinition edited;
        QStringList order;
        QString defaultState;
        QStringList exclusionsOfA, exclusionsOfB, exclusionsOfC;
    };
    StateDefinition aWithout = named("A");
    StateDefinition aWithB = named("A", {"B", "C"});
    // X lists only B, so replacing A by X gives B the entry X, and C loses A without gaining X.
    StateDefinition renamedA = named("X", {"B"});
    StateDefinition renamedB = named("Y");
    StateDefinition bValue = named("B");
    bValue.value = 7;
    const Case cases[] = {
        {"unticking C drops both sides", "A", aWithout, {"A", "B", "C"}, "B", {}, {}, {}},
        {"ticking B adds both sides", "A", aWithB, {"A", "B", "C"}, "B", {"B", "C"}, {"A"}, {"A"}},
        {"a rename drops the old name everywhere", "A", renamedA, {"X", "B", "C"}, "B", {"B"}, {"X"}, {}},
        {"renaming the default carries it along", "B", renamedB, {"A", "Y", "C"}, "Y", {"C"}, {}, {"A"}},
        {"a plain edit stays in place", "B", bValue, {"A", "B", "C"}, "B", {"C"}, {}, {"A"}},
    };
    for (const Case& c : cases) {
        StateConfig config = threeStates();
        ASSERT_TRUE(config.replaceState(c.oldName, c.edited)) << c.label;
        EXPECT_EQ(config.getStateNames(), c.order) << c.label;
        EXPECT_EQ(config.defaultState, c.defaultState) << c.label;
        // The first two states are looked up by position because a row may rename them; C keeps
        // its name in every row.
        const QString nameA = c.order.at(0), nameB = c.order.at(1);
        EXPECT_EQ(exclusionsOf(config, nameA), c.exclusionsOfA) << c.label;
        EXPECT_EQ(exclusionsOf(config, nameB), c.exclusionsOfB) << c.label;
        EXPECT_EQ(exclusionsOf(config, "C"), c.exclusionsOfC) << c.label;
    }
    StateConfig config = threeStates();
    // The table above never reads the value, so a replacement that lost it would pass there; here
    // it must go from unset to 7.
    EXPECT_EQ(config.getState("B").value, QVariant());
    ASSERT_TRUE(config.replaceState("B", bValue));
    EXPECT_EQ(config.getState("B").value, QVariant(7));
    EXPECT_FALSE(config.replaceState("missing", bValue));
    EXPECT_EQ(config.getStateCount(), 3);
}

TEST(StateConfigMove, ExchangesNeighboursAndKeepsTheDefault)
{
    struct Case {
        int from, to;
        bool moved;
        QStringList order;
    } cases[] = {
        {0, 1, true, {"B", "A", "C"}},
        {2, 1, true, {"A", "C", "B"}},
        {1, 0, true, {"B", "A", "C"}},
        {0, -1, false, {"A", "B", "C"}},
        {2, 3, false, {"A", "B", "C"}},
        {-1, 0, false, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        StateConfig config = threeStates();
        EXPECT_EQ(config.moveState(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(config.getStateNames(), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(config.defaultState, "B") << c.from << "->" << c.to;
        // Exclusions refer to names, not positions, so a swap must leave them alone.
        EXPECT_EQ(exclusionsOf(config, "A"), QStringList{"C"});
    }
}
