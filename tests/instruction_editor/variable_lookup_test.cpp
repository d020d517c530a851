// The reader's view of the typed variable store.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_reader.h"
#include "instruction_editor/page_helpers.h"

#include <QComboBox>
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

class StoreLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = TypedVariableManager::getInstance();
        manager->initialize(0x10000);
        manager->clearAll();
    }
    void TearDown() override
    {
        manager->clearAll();
        CoordinateTable::clearAllCoordinates();
    }
    TypedVariableManager* manager = nullptr;
};

TEST_F(StoreLookup, AliasesRegistersAndCoordinates)
{
    const VariableLookup* store = defaultVariableLookup();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->hasTable(QStringLiteral("B")));
    EXPECT_FALSE(store->hasTable(QStringLiteral("ZZ")));

    manager->addVariable(QStringLiteral("B"), QStringLiteral("B5"), QStringLiteral("急停"), true, QString(), 5);
    manager->addVariable(QStringLiteral("B"), QStringLiteral("B6"), QStringLiteral(" 门开 "), false, QStringLiteral("7"), 6);
    EXPECT_TRUE(store->isFlagAlias(QStringLiteral("急停"), QString()));
    EXPECT_FALSE(store->isFlagAlias(QStringLiteral("门开"), QString()));
    EXPECT_TRUE(store->isFlagAlias(QStringLiteral("门开"), QStringLiteral("7")));
    EXPECT_FALSE(store->isFlagAlias(QStringLiteral("门开"), QStringLiteral("8")));

    manager->addVariable(QStringLiteral("G"), QStringLiteral("小时"), QString(), true, QString(), 3);
    manager->getTable(QStringLiteral("G"))->setValueByName(QStringLiteral("小时"), 9);
    VariableLookup::Variable v;
    ASSERT_TRUE(store->variable(QStringLiteral("G"), 3, &v));
    EXPECT_EQ(v.name, QStringLiteral("小时"));
    EXPECT_EQ(v.value, 9);
    EXPECT_FALSE(store->variable(QStringLiteral("G"), 4, &v));

    CoordinateTable::setCoordinate(2, 1.5, 2, 3, 4);
    EXPECT_DOUBLE_EQ(store->coordinate(2).x, 1.5);

    // The reader through the store: a node-local alias names a flag.
    ReadContext context;
    context.variables = store;
    context.hasNode = true;
    context.nodeId = QStringLiteral("7");
    const ReadResult r = readInstructionLine(QStringLiteral("L1_2[条件_门开]-->|通|A1-->"), context);
    ASSERT_EQ(r.outcome, ReadResult::Matched);
    EXPECT_EQ(r.record.value(QStringLiteral("objectType")), QStringLiteral("标志"));
}

}  // namespace

namespace {

// The flag lists: global aliases, and the node's own aliases over them.
TEST_F(StoreLookup, FlagAliasesOfTheStoreInTheFlagCombo)
{
    manager->addVariable(QStringLiteral("B"), QStringLiteral("B12"), QStringLiteral("启动"), true, QString(), 12);
    manager->addVariable(QStringLiteral("B"), QStringLiteral("B12L"), QStringLiteral("本地启动"), false, QStringLiteral("N1"), 12);
    manager->addVariable(QStringLiteral("B"), QStringLiteral("B13"), QStringLiteral("   "), true, QString(), 13);
    QComboBox global;
    populateFlagComboWithAliases(&global, QString(), defaultVariableLookup());
    ASSERT_EQ(global.count(), 1000);
    EXPECT_EQ(global.itemText(12), QStringLiteral("启动(全局B12)"));
    EXPECT_EQ(global.itemText(13), QStringLiteral("B13")) << "a blank alias shows the id";
    QComboBox local;
    populateFlagComboWithAliases(&local, QStringLiteral("N1"), defaultVariableLookup());
    EXPECT_EQ(local.itemText(12), QStringLiteral("本地启动(局部B12)"));
    EXPECT_EQ(local.itemData(12).toString(), QStringLiteral("B12"));
}

}  // namespace
