/*
 * Runs the operations behind the variable list directly on a store, with no widget involved:
 * naming a copy, adding at a free index, copying an entry and changing several at once. Entries
 * are put into the store first, then an operation is called and the entries are read back. Adding
 * and copying return a bool and hand the new name and the error text to optional out pointers, so
 * nullptr is passed where a test needs neither.
 */
#include "variable_dialogs/variable_list_operations.h"

#include "dialogs_fixture.h"

#include <gtest/gtest.h>

namespace {

using ListOperationsTest = VariableDialogsTest;

// Numbering starts at 1 after the bare _copy, and a name is taken whatever its type or scope:
// Foo_copy is a global G and Foo_copy1 a local W, so the next one is Foo_copy2.
TEST_F(ListOperationsTest, CopyNamesCountUpPastEveryTakenName)
{
    EXPECT_EQ(VariableListOperations::copyName(*store(), "Foo"), "Foo_copy");
    store()->addVariable("G", "Foo_copy", "", true, "", 1);
    store()->addVariable("W", "Foo_copy1", "", false, "4", 1);
    EXPECT_EQ(VariableListOperations::copyName(*store(), "Foo"), "Foo_copy2");
}

// A new variable takes the lowest index its scope leaves free, is named
// after it and keeps what the dialog entered.
TEST_F(ListOperationsTest, AddAtFreeIndexNamesTheVariableAfterItsIndex)
{
    add("G", 0);
    add("G", 2);
    // The local G1 of node 7 does not occupy index 1 for globals, so the global entry lands
    // between 0 and 2.
    add("G", 1, false, "7");
    VariableEntry wanted;
    wanted.typeCode = "G";
    wanted.alias = "Feed";
    wanted.description = "belt";
    QString name;
    ASSERT_TRUE(VariableListOperations::addAtFreeIndex(*store(), wanted, &name, nullptr));
    EXPECT_EQ(name, "G1");
    const VariableEntry* added = store()->getTable("G")->getAllVariables().last();
    EXPECT_TRUE(added->isGlobal);
    EXPECT_EQ(added->index, 1);
    EXPECT_EQ(added->alias, "Feed");
    EXPECT_EQ(added->description, "belt");
    EXPECT_EQ(added->value, added->defaultValue);

    wanted.isGlobal = false;
    // Within node 7 only index 1 is taken, so 0 is free although a global G0 exists.
    wanted.nodeId = "7";
    ASSERT_TRUE(VariableListOperations::addAtFreeIndex(*store(), wanted, &name, nullptr));
    EXPECT_EQ(name, "G0");
}

TEST_F(ListOperationsTest, AddRefusesAFullBlockAndALocalWithoutNode)
{
    for (int index = 0; index <= 99; ++index)
        store()->addVariable("T", QString(), QString(), true, QString(), index);
    VariableEntry timer;
    timer.typeCode = "T";
    QString error;
    EXPECT_FALSE(VariableListOperations::addAtFreeIndex(*store(), timer, nullptr, &error));
    EXPECT_EQ(error, "T类型变量的序号已用完（0 到 99）");
    EXPECT_EQ(store()->getTable("T")->getAllVariables().size(), 100);

    // A node has its own run of indexes, so the full global block does not stop a local entry.
    timer.isGlobal = false;
    timer.nodeId = "5";
    EXPECT_TRUE(VariableListOperations::addAtFreeIndex(*store(), timer, nullptr, &error)) << error.toStdString();
    timer.nodeId = "  ";
    EXPECT_FALSE(VariableListOperations::addAtFreeIndex(*store(), timer, nullptr, &error));
    EXPECT_EQ(error, "局部变量必须指定节点ID");
}

TEST_F(ListOperationsTest, CopyKeepsTypeAliasAndScopeAndAddsTheKAxes)
{
    VariableEntry* k = add("K", 0, false, "3");
    k->alias = "Home";
    k->value = 7;
    const VariableEntry source = *k;
    QString name;
    ASSERT_TRUE(VariableListOperations::copy(*store(), source, &name, nullptr));
    EXPECT_EQ(name, "K0_copy");
    const VariableEntry* copy = store()->findVariable("K0_copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->index, 1);
    EXPECT_FALSE(copy->isGlobal);
    EXPECT_EQ(copy->nodeId, "3");
    EXPECT_EQ(copy->alias, "Home");
    EXPECT_EQ(copy->value, copy->defaultValue);
    EXPECT_EQ(scopes("Ax", 1), QStringList({"3"}));
}

TEST_F(ListOperationsTest, BatchOperationsChangeEveryGivenEntry)
{
    struct Case {
        int operation;
        QString parameter;
        QStringList aliases, descriptions, defaults;
        QList<bool> readOnly;
    };
    // AliasPrefix puts the prefix before the name and drops the old alias: W2 with alias old
    // becomes M_W2. ToggleReadOnly flips each entry by itself, so a mixed pair swaps its flags.
    const Case cases[] = {
        {VariableListOperations::AliasPrefix, "M_", {"M_G1", "M_W2"}, {"", ""}, {"0", "0"}, {false, true}},
        {VariableListOperations::Description, "axis 1", {"", "old"}, {"axis 1", "axis 1"}, {"0", "0"}, {false, true}},
        {VariableListOperations::DefaultValue, "12", {"", "old"}, {"", ""}, {"12", "12"}, {false, true}},
        {VariableListOperations::ToggleReadOnly, "", {"", "old"}, {"", ""}, {"0", "0"}, {true, false}},
    };
    for (const Case& c : cases) {
        // The expected lists assume that no earlier case has touched the entries, so each case
        // sets up again and adds g and w anew.
        SetUp();
        VariableEntry* g = add("G", 1);
        VariableEntry* w = add("W", 2);
        w->alias = "old";
        w->readOnly = true;
        EXPECT_EQ(VariableListOperations::applyBatch(*store(), {g, w}, c.operation, c.parameter), 2);
        EXPECT_EQ(QStringList({g->alias, w->alias}), c.aliases) << c.operation;
        EXPECT_EQ(QStringList({g->description, w->description}), c.descriptions) << c.operation;
        EXPECT_EQ(QStringList({g->defaultValue.toString(), w->defaultValue.toString()}), c.defaults) << c.operation;
        EXPECT_EQ(QList<bool>({g->readOnly, w->readOnly}), c.readOnly) << c.operation;
    }
}

}  // namespace
