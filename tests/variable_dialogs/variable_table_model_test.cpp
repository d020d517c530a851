/*
 * Checks the table model that lists store variables: how it filters, sorts, formats and edits
 * them. The fixture fills the store with five variables and hands their pointers to the model, so
 * an edit made through the model can be read back from the store. Rows can move with a filter, a
 * sort or a new set, so the tests look variables up by name. A variable added to the store later
 * is shown only after another setVariables.
 */
#include "variable_dialogs/variable_table_model.h"

#include "dialogs_fixture.h"

#include <QBrush>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A set of five variables of three types and both scopes, some used.
class TableModelTest : public VariableDialogsTest {
protected:
    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        VariableEntry* g = add("G", 5);
        g->alias = "Speed";
        g->referenceCount = 2;
        add("G", 1, false, "7")->description = "Belt motor";
        VariableEntry* w = add("W", 3);
        // A negative count must still read as unused: the filter lists W3 under 未使用 and the
        // statistics count it there, so "used" means above zero, not merely different from zero.
        w->referenceCount = -1;
        add("F", 2, false, "9")->referenceCount = 1;
        add("B", 0)->alias = "start";
        // The list comes table by table in code order and, within a table, in the order of adding,
        // which is why G5 stands before G1.
        model.setVariables(store()->getAllVariables());
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.getVariable(row)->name;
        return names;
    }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }
    int rowOf(const QString& name) const { return model.findVariableRow(name); }

    VariableTableModel model;
};

TEST_F(TableModelTest, AllVariablesShowBeforeAnyFilter)
{
    EXPECT_EQ(shownNames().join(","), QStringList({"B0", "F2", "G5", "G1", "W3"}).join(","));
    EXPECT_EQ(model.columnCount(), 10);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), "地址");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

// One filter call and the names it must leave, in row order. 全部 (all) or an empty search text
// switches a criterion off; the others must hold together, so 局部 (local), G and 未使用 (unused) leave
// G1. The search ignores case: "speed" finds G5 by its alias and "MOTOR" finds G1 by its
// description. The type compares with case, so "g" finds nothing.
struct FilterCase {
    const char* search;
    const char* scope;
    const char* type;
    const char* usage;
    QStringList shown;
};

// A filter that matches nothing shows an empty list, not the whole set.
TEST_F(TableModelTest, FiltersKeepExactlyTheMatchingVariables)
{
    const FilterCase cases[] = {
        {"", "全部", "全部", "全部", {"B0", "F2", "G5", "G1", "W3"}},
        {"speed", "全部", "全部", "全部", {"G5"}},
        {"MOTOR", "全部", "全部", "全部", {"G1"}},
        {"nothing-like-this", "全部", "全部", "全部", {}},
        {"", "全局", "全部", "全部", {"B0", "G5", "W3"}},
        {"", "局部", "全部", "全部", {"F2", "G1"}},
        {"", "全部", "G", "全部", {"G5", "G1"}},
        {"", "全部", "g", "全部", {}},
        {"", "全部", "全部", "已使用", {"F2", "G5"}},
        {"", "全部", "全部", "未使用", {"B0", "G1", "W3"}},
        {"", "局部", "G", "未使用", {"G1"}},
        {"", "全局", "F", "全部", {}},
    };
    // Nothing is cleared between cases: each applyFilter has to replace the earlier criteria and
    // start from the whole set, or the case after "nothing-like-this" would stay empty.
    for (const FilterCase& c : cases) {
        model.applyFilter(c.search, c.scope, c.type, c.usage);
        EXPECT_EQ(shownNames().join(","), c.shown.join(",")) << c.search << "|" << c.scope << "|" << c.type << "|" << c.usage;
    }
    model.clearFilter();
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(TableModelTest, FilterAndSortSurviveANewSet)
{
    model.applyFilter("", "全部", "G", "全部");
    model.sort(VariableTableModel::NameColumn, Qt::AscendingOrder);
    EXPECT_EQ(shownNames().join(","), QStringList({"G1", "G5"}).join(","));
    add("G", 3);
    model.setVariables(store()->getAllVariables());
    // In store order G3 would follow G5 and G1. Its place between them shows that setVariables
    // applies the kept sort, and the absence of B0, F2 and W3 that it applies the kept filter.
    EXPECT_EQ(shownNames().join(","), QStringList({"G1", "G3", "G5"}).join(","));
    EXPECT_EQ(model.getStatistics().total, 6);
}

TEST_F(TableModelTest, SortsByTheKeyOfEachColumn)
{
    struct SortCase {
        int column;
        Qt::SortOrder order;
        QStringList shown;
    };
    const SortCase cases[] = {
        {VariableTableModel::NameColumn, Qt::DescendingOrder, {"W3", "G5", "G1", "F2", "B0"}},
        {VariableTableModel::SizeColumn, Qt::DescendingOrder, {"G5", "W3", "F2", "G1", "B0"}},
        {VariableTableModel::DescriptionColumn, Qt::AscendingOrder, {"B0", "G1", "F2", "W3", "G5"}},
        {VariableTableModel::AliasColumn, Qt::DescendingOrder, {"B0", "G5"}},
    };
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    for (const SortCase& c : cases) {
        model.sort(c.column, c.order);
        // Entries with an empty alias tie: only the first rows are compared.
        EXPECT_EQ(shownNames().mid(0, c.shown.size()).join(","), c.shown.join(",")) << c.column;
    }
    // One layoutChanged for each of the four sorts; a case more or less in the table changes this
    // number.
    EXPECT_EQ(layout.count(), 4);
}

// Keys with ties: node variables come before global ones, and a descending
// sort keeps every entry.
TEST_F(TableModelTest, SortsByScopeAndReferenceCountWithTies)
{
    model.sort(VariableTableModel::ScopeColumn, Qt::AscendingOrder);
    QList<bool> scopes;
    for (int row = 0; row < model.rowCount(); ++row)
        scopes << model.getVariable(row)->isGlobal;
    EXPECT_EQ(scopes, QList<bool>({false, false, true, true, true}));
    model.sort(VariableTableModel::ReferenceColumn, Qt::DescendingOrder);
    QList<int> counts;
    for (int row = 0; row < model.rowCount(); ++row)
        counts << model.getVariable(row)->referenceCount;
    // G1 and B0 tie at 0. A descending order made by negating "less than" would put each of two
    // equal entries before the other, which is no valid order for a sort.
    EXPECT_EQ(counts, QList<int>({2, 1, 0, 0, -1}));
}

// The address column shows the type's own holding registers.
TEST_F(TableModelTest, AddressColumnShowsTheRegistersOfTheType)
{
    // The bracket holds the decimal register and the first part the same number in hexadecimal:
    // 0X7535 is 30005. The values fit one register for each G index (30000 + 5) and two for each W
    // or F index (35000 + 2 * 3, 4500 + 2 * 2).
    EXPECT_EQ(cell(rowOf("G5"), VariableTableModel::AddressColumn), "0X7535 (4X30005)");
    EXPECT_EQ(cell(rowOf("W3"), VariableTableModel::AddressColumn), "0X88BE (4X35006)");
    EXPECT_EQ(cell(rowOf("F2"), VariableTableModel::AddressColumn), "0X1198 (4X4504)");
    EXPECT_EQ(cell(rowOf("B0"), VariableTableModel::AddressColumn), "N/A");
    EXPECT_EQ(VariableTableModel::formatAddress(255), "0X00FF");
}

TEST_F(TableModelTest, CellsShowUsageScopeSizeAndGreyWhenUnused)
{
    const int g5 = rowOf("G5");
    const int g1 = rowOf("G1");
    EXPECT_EQ(cell(g5, VariableTableModel::UsedColumn), "✓");
    EXPECT_EQ(cell(g1, VariableTableModel::UsedColumn), "");
    EXPECT_EQ(cell(g5, VariableTableModel::ScopeColumn), "全局");
    EXPECT_EQ(cell(g1, VariableTableModel::ScopeColumn), "7");
    EXPECT_EQ(model.data(model.index(rowOf("W3"), VariableTableModel::SizeColumn)).toInt(), 4);
    EXPECT_EQ(model.data(model.index(g5, VariableTableModel::ReferenceColumn)).toInt(), 2);
    EXPECT_EQ(cell(rowOf("B0"), VariableTableModel::ValueColumn), "");
    EXPECT_EQ(model.data(model.index(g5, 1), Qt::FontRole).value<QFont>().family(), "Consolas");
    // Grey marks an unused variable, except in column 1, which stays black. A used one returns no
    // brush, which leaves the colour to the view.
    EXPECT_EQ(model.data(model.index(g1, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 128, 128));
    EXPECT_FALSE(model.data(model.index(g5, 2), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.data(model.index(g1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    // Row 99 is past the end: the model answers with an invalid value or a null pointer. Names are
    // matched with case, so "g5" is not found.
    EXPECT_FALSE(model.data(model.index(99, 2)).isValid());
    EXPECT_EQ(model.getVariable(99), nullptr);
    EXPECT_EQ(model.findVariableRow("g5"), -1);
}

TEST_F(TableModelTest, OnlyAliasDescriptionAndWritableValuesAreEditable)
{
    VariableEntry* pa = store()->getTable("Pa")->getVariable(store()->addVariable("Pa", "Pa1", "", true, "", 1));
    VariableEntry* g5 = store()->findVariable("G5");
    model.setVariables(store()->getAllVariables());
    auto editable = [this](const QString& name, int column) {
        return model.flags(model.index(rowOf(name), column)).testFlag(Qt::ItemIsEditable);
    };
    for (int column = 0; column < 10; ++column) {
        const bool expected = column == 3 || column == 4 || column == 9;
        EXPECT_EQ(editable("G5", column), expected) << column;
    }
    // Pa1 can be edited although its value cell is blank, so a blank cell does not mean that the
    // value is locked.
    EXPECT_TRUE(editable("Pa1", VariableTableModel::ValueColumn));
    EXPECT_EQ(cell(rowOf("Pa1"), VariableTableModel::ValueColumn), "");
    EXPECT_FALSE(editable("B0", VariableTableModel::ValueColumn));
    // Set on the store's entry with no new setVariables: flags reads the entry at the time of the
    // call.
    g5->readOnly = true;
    EXPECT_FALSE(editable("G5", VariableTableModel::ValueColumn));
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    ASSERT_NE(pa, nullptr);
}

TEST_F(TableModelTest, SetDataWritesOnlyTheEditableFields)
{
    const int row = rowOf("G5");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(row, 3), "Feed"));
    EXPECT_TRUE(model.setData(model.index(row, 4), 42));
    EXPECT_TRUE(model.setData(model.index(row, 9), "note"));
    EXPECT_FALSE(model.setData(model.index(row, 2), "Renamed"));
    EXPECT_FALSE(model.setData(model.index(row, 3), "x", Qt::DisplayRole));
    EXPECT_FALSE(model.setData(model.index(99, 3), "x"));
    const VariableEntry* g5 = store()->findVariable("G5");
    EXPECT_EQ(g5->alias, "Feed");
    EXPECT_EQ(g5->value, QVariant(42));
    EXPECT_EQ(g5->description, "note");
    EXPECT_EQ(g5->name, "G5");
    // Only the three accepted writes are announced; the refused ones emit nothing.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TableModelTest, StatisticsCoverTheWholeSetWhateverIsShown)
{
    model.applyFilter("speed", "全部", "全部", "全部");
    const VariableTableModel::Statistics s = model.getStatistics();
    EXPECT_EQ(s.total, 5);
    EXPECT_EQ(s.selected, 0);
    EXPECT_EQ(s.global, 3);
    EXPECT_EQ(s.local, 2);
    EXPECT_EQ(s.used, 2);
    EXPECT_EQ(s.unused, 3);
    // In the order B0, F2, G5, G1, W3 this makes 13, although the filter shows only G5.
    EXPECT_EQ(s.totalSize, 1 + 4 + 2 + 2 + 4);

    VariableTableModel empty;
    const VariableTableModel::Statistics none = empty.getStatistics();
    EXPECT_EQ(none.total + none.global + none.local + none.used + none.unused + none.totalSize, 0);
}

}  // namespace
