/*
 * Checks the coordinate table and the dialog that edits it, from plain storage through the JSON
 * document to the grid on the screen. The dialog's static functions and CoordinateTable work on
 * the same data, so a test may write through one and read through the other. Tests of the window
 * fill the table before they construct the dialog, which takes its cell texts from it. Where a
 * message or a value prompt would appear, lambdas stand in and record what they were given.
 */
#include "variable_dialogs/coordinate_manager_dialog.h"
#include "dialogs/window_size.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The table is static and outlives each test, so it is emptied at both ends: sets left by other
// tests do not get in, and none are left behind.
class CoordinateTableTest : public ::testing::Test {
protected:
    void SetUp() override { CoordinateTable::clearAllCoordinates(); }
    void TearDown() override { CoordinateTable::clearAllCoordinates(); }
};

// Uses EXPECT, so one failure still lets the other axes be compared. Failures are reported at
// these lines, not at the caller's.
void expectSet(const CoordinateTable::CoordinateData& set, double x, double y, double z, double u)
{
    EXPECT_DOUBLE_EQ(set.x, x);
    EXPECT_DOUBLE_EQ(set.y, y);
    EXPECT_DOUBLE_EQ(set.z, z);
    EXPECT_DOUBLE_EQ(set.u, u);
}

} // namespace

TEST_F(CoordinateTableTest, StoresSetsUnderAnyIndex)
{
    // An index that was never set reads as four zeros.
    expectSet(CoordinateManagerDialog::getCoordinate(3), 0, 0, 0, 0);
    EXPECT_TRUE(CoordinateManagerDialog::getAllCoordinates().isEmpty());   // reading adds nothing

    CoordinateManagerDialog::setCoordinate(3, 1.5, -2, 3, 4);
    CoordinateManagerDialog::setCoordinate(-7, 1, 1, 1, 1);
    CoordinateManagerDialog::setCoordinate(100000, 9, 9, 9, 9);
    CoordinateManagerDialog::setCoordinate(3, 5, 6, 7, 8);
    expectSet(CoordinateManagerDialog::getCoordinate(3), 5, 6, 7, 8);
    // Four writes leave three keys, as the second write to 3 replaced the first. QMap keeps its
    // keys ascending, whatever the order of the writes.
    EXPECT_EQ(CoordinateManagerDialog::getAllCoordinates().keys(), (QList<int>{-7, 3, 100000}));

    QMap<int, CoordinateTable::CoordinateData> replacement;
    replacement.insert(1, {1, 2, 3, 4});
    CoordinateManagerDialog::setAllCoordinates(replacement);
    // The new map replaces the old one instead of being merged into it: -7, 3 and 100000 are gone.
    EXPECT_EQ(CoordinateManagerDialog::getAllCoordinates().keys(), QList<int>{1});
    CoordinateManagerDialog::clearAllCoordinates();
    EXPECT_TRUE(CoordinateTable::getAllCoordinates().isEmpty());
}

TEST_F(CoordinateTableTest, DocumentRoundTripInIndexOrder)
{
    // An empty table still writes its key, with an empty array.
    EXPECT_EQ(CoordinateTable::serialize(), (QJsonObject{{"coordinates", QJsonArray()}}));

    CoordinateTable::setCoordinate(5, 1.25, 2, 3, 4);
    CoordinateTable::setCoordinate(-1, 0.5, 0, 0, -0.5);
    const QJsonObject written = CoordinateTable::serialize();
    const QJsonArray sets = written.value("coordinates").toArray();
    ASSERT_EQ(sets.size(), 2);
    // Index -1 was stored after 5 but is written first.
    EXPECT_EQ(sets[0].toObject().value("index"), QJsonValue(-1));
    EXPECT_EQ(sets[1].toObject(), (QJsonObject{{"index", 5}, {"x", 1.25}, {"y", 2}, {"z", 3}, {"u", 4}}));

    // Emptied first, so that the equality below can only come from the document.
    CoordinateTable::clearAllCoordinates();
    CoordinateTable::deserialize(written);
    EXPECT_EQ(CoordinateTable::serialize(), written);
}

TEST_F(CoordinateTableTest, ReaderReplacesTheTableAndSkipsWhatItCannotUse)
{
    struct Case {
        const char* document;
        QList<int> indexes;
    };
    // Without a usable array the table ends up empty. Entries that are not objects are passed
    // over, while an object with no index, or with one that is not whole such as 2.5, lands at 0.
    const Case cases[] = {
        {R"({})", {}},
        {R"({"coordinates": {"index": 1}})", {}},
        {R"({"coordinates": "x"})", {}},
        {R"({"coordinates": [3, "a", {"x": 2}]})", {0}},
        {R"({"coordinates": [{"index": 4, "x": 1}, {"index": 4, "x": 2}, {"index": 2.5}]})", {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        CoordinateTable::setCoordinate(77, 1, 1, 1, 1);   // must not survive the read
        CoordinateTable::deserialize(QJsonDocument::fromJson(c.document).object());
        EXPECT_EQ(CoordinateTable::getAllCoordinates().keys(), c.indexes);
    }
    // Reads what the last case left in the table, so a case added after it would break this check.
    expectSet(CoordinateTable::getCoordinate(4), 2, 0, 0, 0);   // the later duplicate wins

    // A number written as a string is not converted: "5" reads as 0, like the absent y and z.
    CoordinateTable::deserialize(QJsonDocument::fromJson(R"({"coordinates": [{"index": 1, "x": "5", "u": 7}]})").object());
    expectSet(CoordinateTable::getCoordinate(1), 0, 0, 0, 7);
}

// Each axis has its own base, and twice the index is added in hexadecimal: index 5 adds 10, giving
// 1100a, and index 31, the grid's last row, adds 62, giving 1103e.
TEST_F(CoordinateTableTest, ModbusAddressTexts)
{
    EXPECT_EQ(CoordinateManagerDialog::modbusAddressText(0), QStringLiteral("X 4x11000_Y 4x12000_Z 4x13000_U 4x14000"));
    EXPECT_EQ(CoordinateManagerDialog::modbusAddressText(5), QStringLiteral("X 4x1100a_Y 4x1200a_Z 4x1300a_U 4x1400a"));
    EXPECT_EQ(CoordinateManagerDialog::modbusAddressText(31), QStringLiteral("X 4x1103e_Y 4x1203e_Z 4x1303e_U 4x1403e"));
}

TEST_F(CoordinateTableTest, DialogShowsLabelsRowsAndStoredSets)
{
    CoordinateTable::setCoordinate(2, 1.5, -2.25, 3, 0.00005);
    CoordinateTable::setCoordinate(40, 9, 9, 9, 9);   // outside the grid
    CoordinateManagerDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("坐标管理器"));
    // Its sizes, no larger than the test's screen.
    const QSize screen = window_size::limitFor(&dialog);
    // boundedTo takes the smaller width and the smaller height separately: with a limit of 800 x
    // 600, the expected 1000 x 600 becomes 800 x 600.
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 400).boundedTo(screen));
    EXPECT_EQ(dialog.size(), QSize(1000, 600).boundedTo(screen));
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("保存"));
    EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("关闭"));

    QTableWidget* table = dialog.table();
    // ASSERT, since the item lookups below would dereference null in a smaller grid.
    ASSERT_EQ(table->columnCount(), 6);
    ASSERT_EQ(table->rowCount(), 32);
    const QStringList headers = {"序号", "X", "Y", "Z", "U", "modbus设定值地址"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers[column]);
    EXPECT_EQ(table->columnWidth(0), 60);
    EXPECT_EQ(table->columnWidth(3), 120);
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table->alternatingRowColors());

    EXPECT_EQ(table->item(31, 0)->text(), QStringLiteral("31"));
    // The row number and the address are derived from the row, so neither can be edited.
    EXPECT_FALSE(table->item(31, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(5, 5)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table->item(5, 5)->text(), QStringLiteral("X 4x1100a_Y 4x1200a_Z 4x1300a_U 4x1400a"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("0.0000"));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("1.5000"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("-2.2500"));
    // Cells show four decimals, so the stored 0.00005 is rounded up.
    EXPECT_EQ(table->item(2, 4)->text(), QStringLiteral("0.0001"));
}

TEST_F(CoordinateTableTest, DialogSavesEveryRowAndEditsThroughItsPrompt)
{
    CoordinateManagerDialog dialog;
    QStringList shown;
    dialog.setNotifier([&](QWidget*, const QString& title, const QString& text) { shown << title << text; });
    QList<double> offered;
    // Captured by reference, so changing it later changes what the next prompt returns.
    std::optional<double> answer = 12.34567;
    dialog.setValuePrompt([&](QWidget*, double current) {
        offered.append(current);
        return answer;
    });

    dialog.table()->item(3, 2)->setText(QStringLiteral("not a number"));
    dialog.saveButton()->click();
    EXPECT_EQ(shown, (QStringList{"提示", "坐标数据已保存！"}));
    // Saving writes all 32 rows, the untouched ones as zeros; the text that is no number is stored
    // as 0 too.
    EXPECT_EQ(CoordinateTable::getAllCoordinates().size(), 32);
    expectSet(CoordinateTable::getCoordinate(3), 0, 0, 0, 0);

    dialog.onCellDoubleClicked(4, 3);
    EXPECT_EQ(offered, QList<double>{0.0});
    EXPECT_EQ(dialog.table()->item(4, 3)->text(), QStringLiteral("12.3457"));
    // The edit reaches the table without a click on save, and with the rounded value of the cell,
    // not the 12.34567 that was entered.
    EXPECT_DOUBLE_EQ(CoordinateTable::getCoordinate(4).z, 12.3457);

    answer.reset();   // Cancel
    dialog.onCellDoubleClicked(4, 3);
    // The second prompt is offered the cell's rounded value.
    EXPECT_EQ(offered, (QList<double>{0.0, 12.3457}));
    EXPECT_EQ(dialog.table()->item(4, 3)->text(), QStringLiteral("12.3457"));

    dialog.onCellDoubleClicked(4, 0);   // not an axis column
    dialog.onCellDoubleClicked(4, 5);
    // Still two, so neither column opened the prompt.
    EXPECT_EQ(offered.size(), 2);

    // The spy must exist before the click, as it records only later signals. Closing counts as
    // accepting.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.closeButton()->click();
    EXPECT_EQ(accepted.count(), 1);
}
