/*
 * Checks the operations that work on single store entries through a reference made of type code,
 * index, scope and node. The recurring rule is that one index may exist once as a global and once
 * in each node, and that an operation touches only the entry its reference names. Further tests
 * cover the index limits of each type, the axis entries and coordinate slots that go with a K
 * entry, and which typed texts a register accepts. Parameterised tests supply the tables of limits
 * and texts.
 */
#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/variable_operations.h"

#include "variables/store_fixture.h"
#include "support/case_name.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <gtest/gtest.h>

namespace {

using namespace VariableOperations;

// Offers two ways to an entry: record only builds one in memory, as input for the operation under
// test, while addEntry puts one into the store and returns its reference.
class VariableOperationsTest : public VariableStoreTest {
protected:
    static VariableEntry record(const QString& code, int index, bool global = true, const QString& node = QString())
    {
        VariableEntry v;
        v.typeCode = code;
        v.index = index;
        v.name = code + QString::number(index);
        v.isGlobal = global;
        v.nodeId = node;
        return v;
    }
    VariableRef addEntry(const QString& code, int index, bool global = true, const QString& node = QString())
    {
        // Goes to the store itself, so preparing a test does not rely on the add operations being
        // tested. A negative result fails the test.
        EXPECT_GE(store()->addVariable(code, code + QString::number(index), QString(), global, node, index), 0);
        // A global reference carries an empty node, whatever node was passed in.
        return {code, index, global, global ? QString() : node};
    }
    TypedVariableTable* table(const QString& code) { return store()->getTable(code); }
    // "G" / "7" / ... of every entry: global entries read "g", locals their node.
    QStringList scopes(const QString& code, int index)
    {
        // The result follows the order of the table, so expected lists name the entries in the
        // order they were added.
        QStringList out;
        for (const VariableEntry* e : table(code)->getAllVariables())
            if (e->index == index)
                out << (e->isGlobal ? QStringLiteral("g") : e->nodeId);
        return out;
    }
    testsupport::LogCapture log;
};

// A global G5 beside the local G5 of nodes 7 and 8: every operation on one
// row leaves the other two alone.
TEST_F(VariableOperationsTest, EachOperationActsOnExactlyTheEntryOfTheRow)
{
    addEntry("G", 5);
    const VariableRef local7 = addEntry("G", 5, false, "7");
    addEntry("G", 5, false, "8");

    EXPECT_TRUE(setAlias(*store(), local7, "motor"));
    EXPECT_TRUE(setDescription(*store(), local7, "d"));
    EXPECT_TRUE(setValue(*store(), local7, 42));
    for (const VariableEntry* e : table("G")->getAllVariables()) {
        const bool mine = !e->isGlobal && e->nodeId == "7";
        EXPECT_EQ(e->alias, mine ? "motor" : "");
        EXPECT_EQ(e->description, mine ? "d" : "");
        EXPECT_EQ(e->value.toInt(), mine ? 42 : 0);
    }

    EXPECT_TRUE(remove(*store(), {"G", 5, true, QString()}));
    EXPECT_EQ(scopes("G", 5), QStringList({"7", "8"}));
    // The global entry is gone, and the two local G5 entries must not stand in for it.
    EXPECT_FALSE(remove(*store(), {"G", 5, true, QString()}));
    // The same reference twice removes one entry, and the count reports entries removed, not
    // references given.
    EXPECT_EQ(removeAll(*store(), {local7, local7}), 1);
    EXPECT_EQ(scopes("G", 5), QStringList({"8"}));
}

TEST_F(VariableOperationsTest, AddOverwritesOnlyTheEntryOfItsOwnScope)
{
    addEntry("G", 5);
    VariableEntry local = record("G", 5, false, "7");
    local.alias = "a";
    local.value = 3;
    QString error;
    ASSERT_TRUE(addOrOverwrite(*store(), local, &error)) << error.toStdString();
    // The first call found no G5 in node 7 and added one beside the global. The second finds it
    // and replaces it, so the list stays the same length.
    EXPECT_EQ(scopes("G", 5), QStringList({"g", "7"}));

    local.alias = "b";
    ASSERT_TRUE(addOrOverwrite(*store(), local, &error));
    EXPECT_EQ(scopes("G", 5), QStringList({"g", "7"}));
    EXPECT_EQ(findEntry(*store(), VariableRef::of(local))->alias, "b");
    // The lookup by index yields the global entry here, whose alias is still empty.
    EXPECT_EQ(table("G")->getVariableByIndex(5)->alias, "");
}

// Pairs a type code with an index outside its block. T ends at 99, so 100 is the first one
// refused; K ends at 31, so 40 lies well beyond.
struct RefusedIndex {
    const char* code;
    int index;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
void PrintTo(const RefusedIndex& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.index); }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside that of the store fixture.
class RefusedIndexTest : public VariableOperationsTest, public ::testing::WithParamInterface<RefusedIndex> {};

TEST_P(RefusedIndexTest, IndexesOutsideTheRegisterBlockAreRefused)
{
    const QString code = QString::fromUtf8(GetParam().code);
    QString error;
    EXPECT_FALSE(addOrOverwrite(*store(), record(code, GetParam().index), &error));
    // Only the start is compared, because the upper limit in the text differs by type.
    EXPECT_TRUE(error.startsWith(code + "类型变量的序号必须在 0 到 ")) << error.toStdString();
    // A range that ends outside the block is refused whole: for T, 0 to 100 adds nothing, although
    // 0 to 99 would fit.
    EXPECT_EQ(addRange(*store(), record(code, 0), 0, GetParam().index, &error), 0);
    EXPECT_TRUE(table(code)->getAllVariables().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedIndexTest,
                         ::testing::Values(RefusedIndex{"T", 100}, RefusedIndex{"F", 3250}, RefusedIndex{"G", 5000},
                                           RefusedIndex{"V", 9999}, RefusedIndex{"K", 40}, RefusedIndex{"C", 4436}));

TEST_F(VariableOperationsTest, RangeAddPassesOverTakenIndexesAndRefusesAReversedRange)
{
    addEntry("G", 4);
    addEntry("G", 6, false, "7");
    VariableEntry pattern = record("G", 0);
    pattern.alias = "x";
    pattern.description = "d";
    pattern.value = 9;
    QString error;
    // Of 3 to 7, index 4 is held by a global and 6 only by node 7, yet both are passed over. That
    // leaves 3, 5 and 7, so for a range an index counts as taken in any scope.
    EXPECT_EQ(addRange(*store(), pattern, 3, 7, &error), 3);
    for (int index : {3, 5, 7}) {
        const VariableEntry* e = table("G")->getVariableByIndex(index);
        ASSERT_NE(e, nullptr);
        // The name is built from each index; the G0 of the pattern is not carried over.
        EXPECT_EQ(e->name, QString("G%1").arg(index));
        EXPECT_EQ(e->alias, "x");
        EXPECT_EQ(e->description, "d");
        EXPECT_EQ(e->value.toInt(), 9);
    }
    EXPECT_EQ(addRange(*store(), pattern, 3, 2, &error), 0);
    EXPECT_EQ(error, "起始序号不能大于结束序号");
}

TEST_F(VariableOperationsTest, EditKeepsTheEntrysScopeUnlessItIsChangedAndRefusesACollision)
{
    const VariableRef global = addEntry("G", 5);
    const int address = table("G")->getVariableByIndex(5)->address;
    // A copy is edited, as a dialog would do, and the reference still names the entry as it was
    // before the edit.
    VariableEntry edited = *findEntry(*store(), global);
    edited.alias = "kept";
    QString error;
    ASSERT_TRUE(applyEdit(*store(), global, edited, &error));
    EXPECT_TRUE(findEntry(*store(), global)->isGlobal);
    EXPECT_EQ(findEntry(*store(), global)->alias, "kept");
    EXPECT_EQ(findEntry(*store(), global)->address, address);

    addEntry("G", 5, false, "7");
    // Moving the global G5 into node 7 would meet the G5 already there. The edit is refused as a
    // whole and both entries stay.
    edited.isGlobal = false;
    edited.nodeId = "7";
    EXPECT_FALSE(applyEdit(*store(), global, edited, &error));
    EXPECT_EQ(error, "目标作用域内已存在变量 G5");
    EXPECT_EQ(scopes("G", 5), QStringList({"g", "7"}));
}

TEST_F(VariableOperationsTest, KAxisVariablesFollowTheirKEntry)
{
    // Slot 3 is filled before K3 is added, because adding the entry creates its four axis entries
    // with the values found in that slot.
    CoordinateTable::setCoordinate(3, 10, 20, 0, 90);
    ASSERT_TRUE(addOrOverwrite(*store(), record("K", 3), nullptr));
    const QList<double> expected = {10, 20, 0, 90};
    const QStringList axes = {"Ax", "Ay", "Az", "Au"};
    for (int a = 0; a < 4; ++a) {
        const VariableEntry* e = table(axes[a])->getVariableByIndex(3);
        ASSERT_NE(e, nullptr) << axes[a].toStdString();
        EXPECT_EQ(e->name, axes[a] + "3");
        EXPECT_TRUE(e->isGlobal);
        // The type is checked as well as the number, since the axis entries hold a float and not a
        // double.
        EXPECT_EQ(e->value.typeId(), QMetaType::Float);
        EXPECT_FLOAT_EQ(e->value.toFloat(), expected[a]);
    }

    // A local K3 of node 7 gets axis variables of its own.
    ASSERT_TRUE(addOrOverwrite(*store(), record("K", 3, false, "7"), nullptr));
    EXPECT_EQ(scopes("Ax", 3), QStringList({"g", "7"}));

    // The coordinate goes into slot 3 (the index); the K value stays.
    const VariableRef k3{"K", 3, true, QString()};
    // A marker that no coordinate could produce, so any write to the K value itself would show.
    findEntry(*store(), k3)->value = QStringLiteral("keep");
    bool refill = false;
    EXPECT_TRUE(applyValueText(*store(), k3, "X:1 Y:2 Z:3 U:4", &refill));
    EXPECT_TRUE(refill);
    EXPECT_EQ(CoordinateTable::getCoordinate(3).u, 4);
    EXPECT_EQ(findEntry(*store(), k3)->value.toString(), "keep");
    EXPECT_FLOAT_EQ(table("Ax")->getVariableByIndex(3)->value.toFloat(), 1);
    EXPECT_FALSE(applyValueText(*store(), k3, "abc", &refill));
    EXPECT_EQ(findEntry(*store(), k3)->value.toString(), "keep");

    // Removing the global K3 takes its own axis entries along and leaves those of node 7.
    EXPECT_TRUE(remove(*store(), k3));
    EXPECT_EQ(scopes("Ax", 3), QStringList({"7"}));
    EXPECT_EQ(scopes("Au", 3), QStringList({"7"}));
}

TEST_F(VariableOperationsTest, AnOldKEntryBeyondTheSlotsGetsNoCoordinateWrite)
{
    // Marks the last slot, so that a write for K40 diverted into slot 31 would be noticed.
    CoordinateTable::setCoordinate(31, 5, 5, 5, 5);
    // Neither the store nor its reader takes K40 any more: the entry is put
    // into the list itself, as a store of an earlier version held it.
    VariableEntry old = record("K", 40);
    table("K")->variables.append(old);
    const VariableRef k40 = VariableRef::of(old);
    QString error;
    EXPECT_FALSE(setCoordinate(*store(), k40, {1, 2, 3, 4}, &error));
    EXPECT_EQ(error, "K类型变量的序号必须在 0 到 31 之间");
    EXPECT_EQ(CoordinateTable::getCoordinate(31).x, 5);
    EXPECT_EQ(CoordinateTable::getCoordinate(40).x, 0);
    EXPECT_FALSE(KSubVariables::coordinateSlot(40).has_value());
    // The -1 makes a missing slot fail the comparison instead of reading an empty optional.
    EXPECT_EQ(KSubVariables::coordinateSlot(31).value_or(-1), 31);
}

struct ValueTextCase {
    const char* code;
    const char* text;
    QVariant stored;       // the value afterwards (7 before)
    const char* refusal;   // empty when the text was taken
};

void PrintTo(const ValueTextCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.text); }

class ValueTextTest : public VariableOperationsTest, public ::testing::WithParamInterface<ValueTextCase> {};

// A typed value cell is taken only as a value its register holds; anything
// else leaves the stored 7 and names the register and what it holds.
TEST_P(ValueTextTest, TakesOnlyAValueItsRegisterHolds)
{
    const ValueTextCase& c = GetParam();
    const VariableRef ref = addEntry(QString::fromUtf8(c.code), 1);
    findEntry(*store(), ref)->value = 7;
    QString refusal;
    // Starts as true so that the false expected below must have been set by the call.
    bool refill = true;
    // The expected result comes from the table: an empty refusal means that the text was taken.
    EXPECT_EQ(applyValueText(*store(), ref, QString::fromUtf8(c.text), &refill, &refusal), *c.refusal == '\0');
    EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    EXPECT_EQ(findEntry(*store(), ref)->value, c.stored) << c.code << " " << c.text;
    EXPECT_FALSE(refill);
}

// Blanks around a number are accepted, as " 65535 " shows, while a fraction or a sign below zero
// is not. The largest W value, 4294967295, does not fit an int and is therefore expected as
// qlonglong; one more is refused. The text %1 checks that typed input appears in the message
// unchanged and is not treated as a placeholder. Ax refuses even a plain 5, because its value is
// changed through K1.
INSTANTIATE_TEST_SUITE_P(
    Cells, ValueTextTest,
    ::testing::Values(ValueTextCase{"G", "abc", 7, "寄存器G1只能写入 0 到 65535 的整数，“abc”未写入。"},
                      ValueTextCase{"G", "70000", 7, "寄存器G1只能写入 0 到 65535 的整数，“70000”未写入。"},
                      ValueTextCase{"G", "-1", 7, "寄存器G1只能写入 0 到 65535 的整数，“-1”未写入。"},
                      ValueTextCase{"G", "1.5", 7, "寄存器G1只能写入 0 到 65535 的整数，“1.5”未写入。"},
                      ValueTextCase{"G", " 65535 ", 65535, ""},
                      ValueTextCase{"W", "70000", 70000, ""},
                      ValueTextCase{"W", "4294967295", qlonglong(4294967295), ""},
                      ValueTextCase{"W", "4294967296", 7, "寄存器W1只能写入 0 到 4294967295 的整数，“4294967296”未写入。"},
                      ValueTextCase{"W", "-3", 7, "寄存器W1只能写入 0 到 4294967295 的整数，“-3”未写入。"},
                      ValueTextCase{"V", "%1", 7, "寄存器V1只能写入 0 到 65535 的整数，“%1”未写入。"},
                      ValueTextCase{"T", "99999999999", 7, "寄存器T1只能写入 0 到 65535 的整数，“99999999999”未写入。"},
                      ValueTextCase{"C", "-3", 7, "寄存器C1只能写入 0 到 65535 的整数，“-3”未写入。"},
                      ValueTextCase{"C", "100", 100, ""},
                      ValueTextCase{"Ax", "5", 7, "寄存器Ax1是坐标变量K1的分量，请在K1中修改坐标，“5”未写入。"},
                      ValueTextCase{"K", "abc", 7, "寄存器K1只能写入“X:1 Y:2 Z:3 U:4”形式的坐标，“abc”未写入。"}));

}  // namespace
