/*
 * Exercises one variable table from the outside: adding entries, choosing their index and address,
 * editing, usage marks, removal and lookup. Two numbers must be kept apart throughout: the
 * position in the list, which addVariable returns and setValue or removeVariable take, and the
 * index stored in the entry. Globals take addresses upwards and locals downwards from one shared
 * range, so a table of a sized type needs setAddressRange before its first add. Signal spies and
 * log captures only record what happens after they are created, so each stands before the calls it
 * watches. Two parameterized suites cover the limits of the index choice and updateEntry field by
 * field.
 */
#include "support/case_name.h"
#include "support/log_capture.h"
#include "variables/typed_variable_table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A G table (2 bytes per variable) with the first share of the default pool.
class GTableTest : public ::testing::Test {
protected:
    // Without a range the first add would already be refused. The bounds are inclusive: 0 to 3854
    // makes 3855 bytes.
    GTableTest() { table.setAddressRange(0, 3854, 3855); }

    // An index of -1 leaves the choice to the table. The result is the list position, not the
    // index, and -1 when the add is refused.
    int addGlobal(const QString& name, int index = -1) { return table.addVariable(name, QString(), true, QString(), index); }
    // The node is part of the scope: it decides which held indexes the new one may clash with.
    int addLocal(const QString& name, const QString& node, int index = -1)
    {
        return table.addVariable(name, QString(), false, node, index);
    }

    TypedVariableTable table{QStringLiteral("G")};
};

// Keeps the order of the listing, so a comparison checks the sorting as well as the contents.
QList<int> indexesOf(const QList<VariableEntry*>& entries)
{
    QList<int> result;
    for (const VariableEntry* entry : entries)
        result.append(entry->index);
    return result;
}

// Names tell entries apart where two scopes hold the same index, as l2 and g2 do in
// LookupsAndListings.
QStringList namesOf(const QList<VariableEntry*>& entries)
{
    QStringList result;
    for (const VariableEntry* entry : entries)
        result.append(entry->name);
    return result;
}

} // namespace

TEST_F(GTableTest, NewEntryGetsTheFieldsOfAFreshVariable)
{
    QSignalSpy added(&table, &TypedVariableTable::variableAdded);
    EXPECT_EQ(table.elementSize, 2);
    // The result 0 is the position of the first entry, and the signal carries the same position.
    EXPECT_EQ(table.addVariable(QStringLiteral("g0"), QStringLiteral("别名"), true, QStringLiteral("3"), -1), 0);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), 0);

    const VariableEntry* entry = table.getVariable(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, 0);
    EXPECT_EQ(entry->alias, QStringLiteral("别名"));
    EXPECT_EQ(entry->typeCode, QStringLiteral("G"));
    EXPECT_EQ(entry->address, 0);
    EXPECT_EQ(entry->size, 2);
    EXPECT_EQ(entry->value, QVariant(0));
    // The type is checked as well as the value, because for a code without a known size the
    // default is an invalid variant.
    EXPECT_EQ(entry->defaultValue.metaType().id(), QMetaType::Int);
    EXPECT_FALSE(entry->isUsed);
    EXPECT_TRUE(entry->visible);
    EXPECT_FALSE(entry->isNew);
    EXPECT_TRUE(entry->createdTime.isValid());
    // A fresh entry counts as unmodified, so both times must hold the same moment.
    EXPECT_EQ(entry->createdTime, entry->modifiedTime);

    // Locals are placed from the top down: 3854 - 2 = 3852, so this one covers bytes 3852 and
    // 3853.
    EXPECT_EQ(addLocal(QStringLiteral("l0"), QStringLiteral("5")), 1);
    EXPECT_EQ(table.getVariable(1)->address, 3852);   // the top byte of the range is never handed out
}

// The start of the search is the number of entries in the whole table, locals and globals
// together, not the number within the new entry's scope.
TEST_F(GTableTest, ChosenIndexStartsAtTheEntryCount)
{
    addGlobal("a", 0);
    addGlobal("b", 1);
    addGlobal("c", 2);
    addLocal("l", "5", 0);

    // A QObject cannot be copied, so a second table takes over the entry list alone. It shows that
    // the choice follows from the entries: node 5 holds only index 0, yet its next local gets 4,
    // because the list has four entries.
    TypedVariableTable copy(QStringLiteral("G"));
    copy.setAddressRange(0, 3854, 3855);
    copy.variables = table.variables;
    EXPECT_EQ(copy.getVariable(copy.addVariable("l2", QString(), false, "5", -1))->index, 4);

    EXPECT_EQ(table.getVariable(addGlobal("d"))->index, 4);
    // Count is now 5; 5 is free among the globals.
    EXPECT_EQ(table.getVariable(addGlobal("e"))->index, 5);
    // The first free index at or above the start: 6 and 7 taken, so 8.
    addGlobal("f", 7);
    // Seven entries are in the list by now, so the search starts at 7, finds it held by f and
    // takes 8.
    EXPECT_EQ(table.getVariable(addGlobal("g"))->index, 8);
}

// The globals form one scope and each node's locals another. Index 2 can therefore exist once
// among the globals, once in node 5 and once in node 6, and only a repeat within one of these is
// refused.
TEST_F(GTableTest, DuplicateIndexIsRefusedOnlyWithinItsScope)
{
    testsupport::LogCapture log;
    ASSERT_EQ(addLocal("l", "5", 2), 0);
    EXPECT_EQ(addGlobal("g", 2), 1);
    EXPECT_EQ(addLocal("other", "6", 2), 2);
    EXPECT_EQ(addLocal("again", "5", 2), -1);
    EXPECT_EQ(addGlobal("again", 2), -1);
    // Still three entries: a refused add leaves nothing behind in the list.
    EXPECT_EQ(table.variables.size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "addVariable 冲突：[G] 作用域内已存在 index=2，拒绝重复添加。 scope=LOCAL nodeId='5' name='again'")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "addVariable 冲突：[G] 作用域内已存在 index=2，拒绝重复添加。 scope=GLOBAL nodeId='' name='again'")));
}

// While the numbering is fixed, the entry count plays no part: one entry is left after the
// removal, yet the new one gets 10 and the counter moves on to 11. Entries added in this state are
// flagged as new, also when the caller gives the index.
TEST_F(GTableTest, FixedNumberingCountsUpFromTheFrozenStart)
{
    addGlobal("a");
    addGlobal("b");
    table.removeVariable(0);
    table.setModbusAddressesFixed(true);
    table.setNextModbusStartAddress(10);
    const int position = addGlobal("new");
    ASSERT_GE(position, 0);
    EXPECT_EQ(table.getVariable(position)->index, 10);
    EXPECT_TRUE(table.getVariable(position)->isNew);
    EXPECT_EQ(table.nextModbusStartAddress, 11);
    // An explicit index leaves the frozen counter alone.
    EXPECT_TRUE(table.getVariable(addGlobal("explicit", 3))->isNew);
    EXPECT_EQ(table.nextModbusStartAddress, 11);
}

// Removing an entry does not give its bytes back. The globals got 0, 2 and 4, so after the one at
// 2 is gone the next still gets 6.
TEST_F(GTableTest, AddressesAreNeverHandedOutTwice)
{
    addGlobal("a");
    addGlobal("b");
    addGlobal("c");
    EXPECT_EQ(table.getVariable(1)->address, 2);
    table.removeVariable(1);
    EXPECT_EQ(table.getVariable(addGlobal("d"))->address, 6);
}

// Both fronts close in on each other in a range of 12 bytes. The global covers 100 to 103 and the
// local 107 to 110, which leaves 104 to 106, three bytes where either kind needs four.
TEST(TypedVariableTable, FullRangeRefusesBothKindsAndLogsWhy)
{
    TypedVariableTable table(QStringLiteral("W"));   // 4 bytes each
    table.setAddressRange(100, 111, 12);
    QSignalSpy added(&table, &TypedVariableTable::variableAdded);
    EXPECT_EQ(table.addVariable("g1", QString(), true, QString(), -1), 0);    // 100
    EXPECT_EQ(table.addVariable("l1", QString(), false, "1", -1), 1);        // 107
    EXPECT_EQ(table.getVariable(1)->address, 107);

    testsupport::LogCapture log;
    EXPECT_EQ(table.addVariable("g2", QString(), true, QString(), -1), -1);   // 104 + 4 > 107
    EXPECT_EQ(table.addVariable("l2", QString(), false, "1", -1), -1);       // 103 < 104
    // Only the two successful adds were announced; a refusal sends no signal.
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(table.variables.size(), 2);
    // Each refusal logs two warnings in this order, first the full address space of the type, then
    // the variable that got no address.
    EXPECT_EQ(log.texts(QStringLiteral("warning")),
              (QStringList{"Address space full for type W", "Failed to allocate address for variable: g2",
                           "Address space full for type W", "Failed to allocate address for variable: l2"}));

    TypedVariableTable empty(QStringLiteral("G"));   // no range yet
    EXPECT_EQ(empty.addVariable("x", QString(), true, QString(), -1), -1);
}

// The index is chosen before the address is asked for. The missing range makes the add fail, but
// the counter has already gone from 4 to 5, so a caller can find a gap in the numbering after a
// refusal.
TEST(TypedVariableTable, FailedAllocationStillAdvancesTheFrozenIndex)
{
    testsupport::LogCapture log;
    TypedVariableTable table(QStringLiteral("G"));
    table.setModbusAddressesFixed(true);
    table.setNextModbusStartAddress(4);
    EXPECT_EQ(table.addVariable("x", QString(), true, QString(), -1), -1);
    EXPECT_EQ(table.nextModbusStartAddress, 5);
}

// Entries of size 0 take up no room, so even without a range each add fits, and globals and locals
// alike get address 0.
TEST(TypedVariableTable, UnknownCodeHasNoElementSizeAndNeverFails)
{
    TypedVariableTable table(QStringLiteral("Zz"));
    EXPECT_EQ(table.elementSize, 0);
    EXPECT_EQ(table.getTypeName(), QStringLiteral("未知"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(table.addVariable(QString::number(i), QString(), i != 1, "n", -1), i);
        EXPECT_EQ(table.getVariable(i)->address, 0);
    }
    EXPECT_FALSE(table.getVariable(0)->defaultValue.isValid());
}

TEST_F(GTableTest, ValuesAliasesAndReadOnlyEntries)
{
    addGlobal("a");
    addGlobal("b");
    // Written straight into the entry through the pointer, which bypasses the setters and their
    // signals.
    table.getVariable(1)->readOnly = true;
    // An old fixed time makes a later stamp plain to see, whatever the resolution of the clock.
    table.getVariable(1)->modifiedTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    QSignalSpy values(&table, &TypedVariableTable::valueChanged);
    QSignalSpy aliases(&table, &TypedVariableTable::aliasChanged);

    EXPECT_TRUE(table.setValue(0, QStringLiteral("7")));
    // The table does not convert to the type of the entry: text written to this integer variable
    // comes back as text.
    EXPECT_EQ(table.getValue(0), QVariant(QStringLiteral("7")));   // stored unchanged
    EXPECT_FALSE(table.setValue(1, 5));
    EXPECT_EQ(table.getValue(1), QVariant(0));
    // A refused write must leave the time of the last change alone too, not just the value.
    EXPECT_EQ(table.getVariable(1)->modifiedTime, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(table.setValue(2, 5));
    EXPECT_FALSE(table.setValue(-1, 5));
    // Of the four writes only the one to position 0 went through, and only it was announced.
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toInt(), 0);

    // The read-only flag guards the value, not the alias, so this edit succeeds and stamps the
    // entry.
    EXPECT_TRUE(table.setAlias(1, QStringLiteral("只读")));
    EXPECT_EQ(table.getAlias(1), QStringLiteral("只读"));
    EXPECT_GT(table.getVariable(1)->modifiedTime, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(table.setAlias(9, "x"));
    EXPECT_EQ(aliases.count(), 1);

    EXPECT_TRUE(table.setValueByName("a", 3));
    EXPECT_FALSE(table.setValueByName("b", 3));
    EXPECT_FALSE(table.setValueByName("none", 3));
    EXPECT_TRUE(table.setAliasByName("a", "A"));
    EXPECT_FALSE(table.setAliasByName("none", "A"));
    EXPECT_EQ(table.getValueByName("a"), QVariant(3));
    // A missing entry yields an invalid variant, which tells it apart from a variable whose value
    // is 0.
    EXPECT_FALSE(table.getValueByName("none").isValid());
    EXPECT_FALSE(table.getValue(5).isValid());
    EXPECT_TRUE(table.getAlias(5).isEmpty());
}

// The reference count follows the list of distinct nodes. A new node is announced when marked, but
// unmarking is announced only when the last node goes and the entry becomes unused.
TEST_F(GTableTest, UsageMarksCountEachNodeOnce)
{
    addGlobal("a");
    QSignalSpy usage(&table, &TypedVariableTable::usageChanged);
    table.markUsed(0, "1");
    table.markUsed(0, "1");
    EXPECT_EQ(table.getVariable(0)->referenceCount, 1);
    table.markUsed(0, "2");
    EXPECT_EQ(usage.count(), 2);
    EXPECT_EQ(table.getUsers(0), (QStringList{"1", "2"}));

    // Node 9 never used the entry, and after node 1 leaves node 2 is still there, so neither call
    // sends a signal.
    table.unmarkUsed(0, "9");
    table.unmarkUsed(0, "1");
    EXPECT_TRUE(table.isUsed(0));
    EXPECT_EQ(usage.count(), 2);
    table.unmarkUsed(0, "2");
    EXPECT_FALSE(table.isUsed(0));
    ASSERT_EQ(usage.count(), 3);
    // The second argument of the signal is the new state, here no longer used.
    EXPECT_EQ(usage.at(2).at(1).toBool(), false);
    EXPECT_EQ(table.getVariable(0)->referenceCount, 0);

    table.markUsed(4, "1");   // outside the list: nothing
    EXPECT_FALSE(table.isUsed(4));
    EXPECT_TRUE(table.getUsers(4).isEmpty());
}

// Removing an entry shifts all later ones down by one. Going from position 3 to position 1 keeps
// the positions still to be removed valid, and a listener can apply each signal to its own list as
// it arrives.
TEST_F(GTableTest, RemovalsByNameGoFromTheHighestPositionDown)
{
    addGlobal("x");
    addGlobal("dup");
    addGlobal("y");
    addGlobal("dup");
    addGlobal("z");
    QSignalSpy removed(&table, &TypedVariableTable::variableRemoved);
    EXPECT_TRUE(table.removeVariableByName("dup"));
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(removed.at(1).at(0).toInt(), 1);
    EXPECT_EQ(namesOf(table.getAllVariables()), (QStringList{"x", "y", "z"}));
    EXPECT_FALSE(table.removeVariableByName("dup"));

    // One match is enough for true; the unknown name is passed over.
    EXPECT_TRUE(table.removeVariablesByName({"z", "x", "none"}));
    EXPECT_EQ(namesOf(table.getAllVariables()), (QStringList{"y"}));
    EXPECT_FALSE(table.removeVariablesByName({}));
    // One entry is left at position 0, so 1 is just past the end.
    EXPECT_FALSE(table.removeVariable(1));
    EXPECT_FALSE(table.removeVariable(-1));
}

// The list order differs on purpose from the index order: l2, g3, g2, l0 and Motor_Speed hold the
// indexes 2, 3, 2, 0 and 1. A listing that only followed the list would fail the sorted
// expectations below.
TEST_F(GTableTest, LookupsAndListings)
{
    addLocal("l2", "3", 2);
    addGlobal("g3", 3);
    addGlobal("g2", 2);
    addLocal("l0", "4", 0);
    addGlobal("Motor_Speed", 1);
    table.setAlias(0, QStringLiteral("电机"));
    table.getVariable(1)->referenceCount = 5;
    table.getVariable(3)->referenceCount = 9;
    table.getVariable(3)->isUsed = true;

    EXPECT_EQ(table.getVariableByIndex(2)->name, QStringLiteral("l2"));   // first in list order
    EXPECT_EQ(table.getVariableByIndex(7), nullptr);
    EXPECT_EQ(table.getVariableByName("g2"), table.getVariable(2));
    EXPECT_EQ(table.getVariableByName("none"), nullptr);
    EXPECT_EQ(table.findIndexByName("l0"), 3);
    EXPECT_EQ(table.findIndexByName("none"), -1);
    EXPECT_EQ(table.findByAlias(QStringLiteral("电机")), table.getVariable(0));
    // An empty alias is searched for like any other text. Position 0 has an alias by now, so the
    // first entry without one is at 1.
    EXPECT_EQ(table.findByAlias(QString()), table.getVariable(1));
    EXPECT_EQ(table.getVariable(5), nullptr);

    EXPECT_EQ(indexesOf(table.getGlobalVariables()), (QList<int>{1, 2, 3}));
    EXPECT_EQ(namesOf(table.getLocalVariables("3")), (QStringList{"l2"}));
    // An empty node id stands for the locals of all nodes, sorted by index across them.
    EXPECT_EQ(namesOf(table.getLocalVariables(QString())), (QStringList{"l0", "l2"}));
    EXPECT_TRUE(table.getLocalVariables("99").isEmpty());
    // Only the isUsed flag counts here: g3 has a reference count of 5 but no flag and is listed as
    // unused.
    EXPECT_EQ(table.getUnusedVariables().size(), 4);
    EXPECT_EQ(table.globalCount(), 3);
    EXPECT_EQ(table.localCount(), 2);

    // Zero asks for nothing, a negative limit for everything, and a limit above the entry count is
    // cut to it.
    EXPECT_TRUE(table.getMostUsedVariables(0).isEmpty());
    EXPECT_EQ(table.getMostUsedVariables(-1).size(), 5);
    EXPECT_EQ(table.getMostUsedVariables(9).size(), 5);
    EXPECT_EQ(namesOf(table.getMostUsedVariables(2)), (QStringList{"l0", "g3"}));

    // The search ignores case and looks at aliases as well as names, which is how l2 is found by
    // its alias below.
    EXPECT_EQ(namesOf(table.findByPattern("motor")), (QStringList{"Motor_Speed"}));
    EXPECT_EQ(namesOf(table.findByPattern(QStringLiteral("电"))), (QStringList{"l2"}));
    EXPECT_EQ(table.findByPattern(QString()).size(), 5);

    const TypedVariableTable::TableStatistics statistics = table.getStatistics();
    EXPECT_EQ(statistics.typeCode, QStringLiteral("G"));
    EXPECT_EQ(statistics.typeName, QStringLiteral("无符号16位"));
    EXPECT_EQ(statistics.totalCount, 5);
    EXPECT_EQ(statistics.globalCount, 3);
    EXPECT_EQ(statistics.localCount, 2);
    EXPECT_EQ(statistics.usedCount, 1);
    EXPECT_EQ(statistics.unusedCount, 4);
    // Five entries of 2 bytes each.
    EXPECT_EQ(statistics.totalSize, 10);
}

// Clearing ends the fixed numbering and puts both address fronts back to the ends of the range,
// but the range itself stays, so new entries can be added at once. No removal is announced, so
// listeners must learn of it another way.
TEST_F(GTableTest, ClearEmptiesSilentlyAndKeepsTheRange)
{
    addGlobal("a");
    addLocal("b", "1");
    table.setModbusAddressesFixed(true);
    table.setNextModbusStartAddress(8);
    QSignalSpy removed(&table, &TypedVariableTable::variableRemoved);
    table.clear();
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(table.variables.isEmpty());
    EXPECT_FALSE(table.modbusAddressesFixed);
    EXPECT_EQ(table.nextModbusStartAddress, 0);
    EXPECT_EQ(table.globalNextAddr, 0);
    EXPECT_EQ(table.localNextAddr, 3854);
    EXPECT_EQ(table.localEndAddr, 3854);
    EXPECT_EQ(table.rangeSize, 3855);
}

// setAddressRange puts the fronts back to 0 and 3854 although entries still hold addresses.
// Without reserveEntryAddresses the next global would get address 0 again, which a already has.
TEST_F(GTableTest, ReservingKeptAddressesMovesBothFrontsClear)
{
    addGlobal("a");
    addGlobal("b");
    addLocal("c", "1");
    addLocal("d", "1");
    table.setAddressRange(0, 3854, 3855);   // a share-out while the entries stay
    table.reserveEntryAddresses();
    // Just past b, which covers bytes 2 and 3.
    EXPECT_EQ(table.globalNextAddr, 4);
    // The lowest local address: c got 3852 and d got 3850.
    EXPECT_EQ(table.localNextAddr, 3850);

    table.variables[0].address = -1;        // no address: ignored
    table.variables[1].address = 90000;     // outside the range: ignored
    table.setAddressRange(0, 3854, 3855);
    table.reserveEntryAddresses();
    // Neither global has a usable address any more, so the front stays at the start of the range,
    // while the locals still hold theirs.
    EXPECT_EQ(table.globalNextAddr, 0);
    EXPECT_EQ(table.localNextAddr, 3850);
}

namespace {

struct ChosenIndexCase {
    const char* what;
    const char* code;
    bool frozen;
    int start;                // the frozen start
    QList<int> heldGlobal;    // indexes the globals hold before
    QList<int> heldByNode1;   // indexes node 1's locals hold before
    QList<int> chosen;        // the indexes of three global adds, -1 for a refusal
};

// GoogleTest finds this overload through the namespace of the type; without it a failing case
// would be shown as raw bytes.
void PrintTo(const ChosenIndexCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class ChosenIndexTest : public ::testing::TestWithParam<ChosenIndexCase> {};

} // namespace

// The table never hands out an index past the block's end, a negative
// (wrapped) one or one its scope holds.
TEST_P(ChosenIndexTest, StaysInsideTheBlockAndNeverWraps)
{
    const ChosenIndexCase& c = GetParam();
    TypedVariableTable table{QString::fromUtf8(c.code)};
    // Large enough for all the entries of a case, so that a refusal can only come from the index
    // choice and not from a lack of addresses.
    table.setAddressRange(0, 1 << 20, 1 << 20);
    for (int index : c.heldGlobal)
        ASSERT_GE(table.addVariable(QString::number(index), QString(), true, QString(), index), 0);
    for (int index : c.heldByNode1)
        ASSERT_GE(table.addVariable(QString::number(index), QString(), false, "1", index), 0);
    table.setModbusAddressesFixed(c.frozen);
    table.setNextModbusStartAddress(c.start);
    testsupport::LogCapture log;
    QList<int> chosen;
    for (int i = 0; i < 3; ++i) {
        const int position = table.addVariable("new", QString(), true, QString(), -1);
        // A refused add has no entry to read the index from, so it is noted as -1.
        chosen << (position < 0 ? -1 : table.getVariable(position)->index);
    }
    EXPECT_EQ(chosen, c.chosen) << c.what;
    if (c.chosen.contains(-1)) {
        EXPECT_TRUE(log.containsPart(QStringLiteral("addVariable 拒绝：%1 类型没有可用的序号").arg(c.code))) << c.what;
    }
    // After handing out the largest int the counter must not step on to a negative number.
    EXPECT_GE(table.nextModbusStartAddress, 0) << c.what;
}

// G ends at 4999, so from 4998 two adds succeed and the third is refused. With T the start 97 is
// held, 98 is free, 99 is held and nothing follows. In the K case the 2 globals and 32 locals put
// the start at 34, where nothing is free; the choice falls back to the lowest free global indexes,
// 1, then 3 because 2 is held, then 4. The frozen cases have no such fallback.
INSTANTIATE_TEST_SUITE_P(
    Numbering, ChosenIndexTest,
    ::testing::Values(ChosenIndexCase{"frozen past the block", "G", true, 2147483647, {}, {}, {-1, -1, -1}},
                      ChosenIndexCase{"frozen at the block's end", "G", true, 4998, {}, {}, {4998, 4999, -1}},
                      ChosenIndexCase{"frozen at the largest int", "B", true, 2147483647, {}, {}, {2147483647, -1, -1}},
                      ChosenIndexCase{"frozen on held indexes", "T", true, 97, {97, 99}, {}, {98, -1, -1}},
                      // More entries than the block's indexes above the count:
                      // the lowest free index of the scope.
                      ChosenIndexCase{"count past the block", "K", false, 0, {0, 2},
                                      {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
                                      {1, 3, 4}}));

namespace {

struct FieldEditCase {
    const char* what;
    const char* key;   // the key of the entry's saved form the change touches
    // Applied to a copy of the entry, which is then handed to updateEntry as the wanted state.
    std::function<void(VariableEntry&)> change;
    bool changes;      // whether the entry changes (and says so)
};

void PrintTo(const FieldEditCase& c, std::ostream* out)
{
    *out << c.what;
}

// Every field of the saved form, changed alone, through updateEntry: the
// fields a user edits change the entry, the others are kept, and a value
// that is saved as the same text is no change.
const FieldEditCase kFieldEdits[] = {
    {"name", "name", [](VariableEntry& e) { e.name = "G6"; }, true},
    {"alias", "alias", [](VariableEntry& e) { e.alias = "位置"; }, true},
    {"value", "value", [](VariableEntry& e) { e.value = 8; }, true},
    {"value of another text", "value", [](VariableEntry& e) { e.value = QStringLiteral("07"); }, true},
    {"value with a fraction", "value", [](VariableEntry& e) { e.value = 7.5; }, true},
    {"value as its text", "value", [](VariableEntry& e) { e.value = QStringLiteral("7"); }, false},
    {"value as another integer type", "value", [](VariableEntry& e) { e.value = QVariant::fromValue(7u); }, false},
    {"value as a whole double", "value", [](VariableEntry& e) { e.value = 7.0; }, false},
    {"default value", "defaultValue", [](VariableEntry& e) { e.defaultValue = 1; }, true},
    {"default value as its text", "defaultValue", [](VariableEntry& e) { e.defaultValue = QStringLiteral("0"); }, false},
    {"description", "description", [](VariableEntry& e) { e.description = "说明"; }, true},
    {"description null instead of empty", "description", [](VariableEntry& e) { e.description = QString(); }, false},
    {"read-only flag", "readOnly", [](VariableEntry& e) { e.readOnly = true; }, true},
    {"visible flag", "visible", [](VariableEntry& e) { e.visible = false; }, true},
    {"scope", "isGlobal", [](VariableEntry& e) { e.isGlobal = true; }, true},
    {"node", "nodeId", [](VariableEntry& e) { e.nodeId = "4"; }, true},
    {"index (kept)", "index", [](VariableEntry& e) { e.index = 6; }, false},
    {"type (kept)", "typeCode", [](VariableEntry& e) { e.typeCode = "W"; }, false},
    {"address (kept)", "address", [](VariableEntry& e) { e.address = 100; }, false},
    {"size (kept)", "size", [](VariableEntry& e) { e.size = 4; }, false},
    {"usage mark (kept)", "isUsed", [](VariableEntry& e) { e.isUsed = true; }, false},
    {"users (kept)", "usedByNodes", [](VariableEntry& e) { e.usedByNodes = QStringList{"9"}; }, false},
    {"reference count (kept)", "referenceCount", [](VariableEntry& e) { e.referenceCount = 3; }, false},
    {"new flag (kept)", "isNew", [](VariableEntry& e) { e.isNew = true; }, false},
    {"creation time (kept)", "createdTime", [](VariableEntry& e) { e.createdTime = e.createdTime.addDays(-1); }, false},
    {"time of the last change", "modifiedTime",
     [](VariableEntry& e) { e.modifiedTime = e.modifiedTime.addDays(1); }, false},
};

// The fixture is already a Test, so it only adds the parameter interface; TestWithParam would
// bring in Test a second time.
class UpdateEntryFieldTest : public GTableTest, public ::testing::WithParamInterface<FieldEditCase> {};

} // namespace

TEST_P(UpdateEntryFieldTest, ChangesOnlyWhatTheProjectFileHoldsOfAnEdit)
{
    const FieldEditCase& c = GetParam();
    // Local to node 3, value 7, an empty description, the rest as added.
    const int position = addLocal("G5", "3", 5);
    ASSERT_GE(position, 0);
    VariableEntry& entry = *table.getVariable(position);
    // The value cases are built around this 7: the text 7, an unsigned 7 and 7.0 are all saved as
    // the same text, while 07 and 7.5 are not.
    entry.value = 7;
    // Empty but not null, so that the case with a null description replaces one with the other.
    entry.description = QStringLiteral("");
    entry.modifiedTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    // A copy, since entry refers to the table's own data and changes with the update.
    const VariableEntry before = entry;
    QSignalSpy edited(&table, &TypedVariableTable::entryEdited);

    VariableEntry wanted = before;
    c.change(wanted);
    EXPECT_EQ(table.updateEntry(position, wanted), c.changes) << c.what;
    EXPECT_EQ(edited.size(), c.changes ? 1 : 0) << c.what;
    const VariableEntry& after = *table.getVariable(position);
    QJsonObject savedAfter = after.toJson();
    QJsonObject savedBefore = before.toJson();
    // A real edit also stamps the entry. With the time left in, the saved forms would differ for
    // that reason alone, so it is compared separately below.
    savedAfter.remove("modifiedTime");
    savedBefore.remove("modifiedTime");
    if (c.changes) {
        EXPECT_NE(savedAfter, savedBefore) << c.what;
        EXPECT_GT(after.modifiedTime, before.modifiedTime) << c.what;
    } else {
        EXPECT_EQ(savedAfter, savedBefore) << c.what;
        EXPECT_EQ(after.modifiedTime, before.modifiedTime) << c.what;
        EXPECT_EQ(after.value, before.value) << c.what;   // not even the value's type changed
    }
}

INSTANTIATE_TEST_SUITE_P(SavedForm, UpdateEntryFieldTest, ::testing::ValuesIn(kFieldEdits));

// A field the saved form gains needs its case above, and with it a decision
// whether updateEntry writes it.
TEST(UpdateEntryFieldCases, CoverEveryKeyOfTheSavedForm)
{
    QStringList covered;
    // Several cases can share a key, as the six for value do, so each key is taken once.
    for (const FieldEditCase& c : kFieldEdits)
        if (!covered.contains(QLatin1String(c.key)))
            covered << QLatin1String(c.key);
    // QJsonObject returns its keys in sorted order, and the lists are compared element by element.
    covered.sort();
    EXPECT_EQ(covered, VariableEntry().toJson().keys());
}
