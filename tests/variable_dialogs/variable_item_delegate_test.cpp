/*
 * Covers the table's item delegate together with its model, then the type widgets and the import
 * dialog. The delegate creates an editor, fills it from the model and hands the edited value back;
 * the model then either writes it to the store's entry or emits valueRefused with a reason.
 * Painting is checked by drawing into small images and reading pixels. The type views stay empty
 * until refresh() is called, and file choices in the import dialog come from answers queued
 * beforehand.
 */
#include "variable_dialogs/batch_import_dialog.h"
#include "variable_dialogs/type_widgets.h"
#include "variable_dialogs/variable_item_delegate.h"
#include "variable_dialogs/variable_table_model.h"

#include "dialogs_fixture.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Gives each test a model with a single row, G1, with alias Foo and value 12. Tests address it as
// row 0 and then look at the store's own entry to see what was written.
class DelegateTest : public VariableDialogsTest {
protected:
    void SetUp() override
    {
        VariableDialogsTest::SetUp();
        VariableEntry* g = add("G", 1);
        g->alias = "Foo";
        g->value = 12;
        // Comes last: the model gets the list of variables as it stands at this point, so G1 has
        // to be in the store already.
        model.setVariables(store()->getAllVariables());
    }
    VariableTableModel model;
    VariableItemDelegate delegate;
    QWidget parent;
};

TEST_F(DelegateTest, OnlyAliasValueAndDescriptionGetALineEdit)
{
    const QStyleOptionViewItem option;
    for (int column = 0; column < VariableTableModel::ColumnCount; ++column) {
        // The editor has both a Qt parent and a unique_ptr. That works because a widget deleted
        // first takes itself off its parent's child list, so the parent does not delete it again.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, column)));
        // Columns 3, 4 and 9 are alias, value and description; for the others createEditor()
        // returns null, which leaves the cell without an editor.
        const bool expected = column == 3 || column == 4 || column == 9;
        EXPECT_EQ(editor != nullptr, expected) << column;
        if (editor) {
            EXPECT_NE(qobject_cast<QLineEdit*>(editor.get()), nullptr) << column;
        }
    }
    std::unique_ptr<QWidget> alias(delegate.createEditor(&parent, option, model.index(0, 3)));
    EXPECT_EQ(static_cast<QLineEdit*>(alias.get())->placeholderText(), "输入别名...");
    // A new editor shows only its placeholder; the current alias arrives with this separate call.
    delegate.setEditorData(alias.get(), model.index(0, 3));
    EXPECT_EQ(static_cast<QLineEdit*>(alias.get())->text(), "Foo");
}

// Each kind of editor hands its value to the model, which keeps it only
// when G1's register (unsigned 16 bits) holds it and otherwise says why.
TEST_F(DelegateTest, EditorsHandTheirValueToTheRegistersCheck)
{
    const QModelIndex value = model.index(0, VariableTableModel::ValueColumn);
    // Connected before the first write, so the count of three further down covers the whole test,
    // including the accepted writes of 15 and 300.
    QSignalSpy refused(&model, &VariableTableModel::valueRefused);
    QLineEdit line(&parent);
    delegate.setEditorData(&line, value);
    EXPECT_EQ(line.text(), "12");
    line.setText("15");
    delegate.setModelData(&line, &model, value);
    // The line edit delivers text, yet the register ends up with the number 15.
    EXPECT_EQ(store()->findVariable("G1")->value, QVariant(15));

    IntegerEditor integer(&parent);
    integer.setValue(300);
    delegate.setModelData(&integer, &model, value);
    EXPECT_EQ(store()->findVariable("G1")->value, QVariant(300));
    // The editor itself lets -7 through; it is the model that refuses it, because G1 takes 0 to
    // 65535.
    integer.setValue(-7);
    delegate.setModelData(&integer, &model, value);
    FloatEditor decimal(&parent);
    decimal.setValue(2.25);
    delegate.setModelData(&decimal, &model, value);
    BoolEditor flag(&parent);
    // The box is ticked because the register still holds 300 and any non-zero number counts as
    // true. This also shows that -7 and 2.25 changed nothing.
    delegate.setEditorData(&flag, value);
    EXPECT_TRUE(flag.isChecked());
    // The bool is not taken as 0: it is refused and appears in the message as the word false.
    flag.setChecked(false);
    delegate.setModelData(&flag, &model, value);
    EXPECT_EQ(store()->findVariable("G1")->value, QVariant(300));
    // Asserted because the lines below index the three signals; they come in the order of the
    // refused writes.
    ASSERT_EQ(refused.count(), 3);
    EXPECT_EQ(refused.at(0).at(0).toString(), "寄存器G1只能写入 0 到 65535 的整数，“-7”未写入。");
    EXPECT_EQ(refused.at(1).at(0).toString(), "寄存器G1只能写入 0 到 65535 的整数，“2.25”未写入。");
    EXPECT_EQ(refused.at(2).at(0).toString(), "寄存器G1只能写入 0 到 65535 的整数，“false”未写入。");
}

TEST_F(DelegateTest, EditorRangesFollowTheirCodes)
{
    struct Case {
        const char* code;
        int low, high;
    };
    const Case cases[] = {{"I", -32768, 32767},
                          {"D", 0, 65535},
                          {"Q", 0, 255},
                          {"G", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        IntegerEditor editor;
        editor.setTypeCode(c.code);
        EXPECT_EQ(editor.minimum(), c.low) << c.code;
        EXPECT_EQ(editor.maximum(), c.high) << c.code;
    }
    FloatEditor decimal;
    decimal.setTypeCode("F");
    // Qt's double spin box starts with two decimals and a maximum of 99.99, which would round or
    // cut ordinary float values; the editor has to widen both.
    EXPECT_EQ(decimal.decimals(), 6);
    EXPECT_EQ(decimal.maximum(), std::numeric_limits<double>::max());
}

TEST_F(DelegateTest, UsageIconFillsTheSquareAndTypeCodesTakeTheirColour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        delegate.paintUsageIcon(&painter, QRect(0, 0, 16, 16), true);
    }
    // The centre takes the green of the used state while the corner stays white, so the icon does
    // not reach into the corners of its square.
    EXPECT_EQ(image.pixelColor(8, 8), QColor(76, 175, 80));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(VariableTableModel::formatAddress(10), "0X000A");
    // Four digits are a minimum width, not a limit: 70000 is hexadecimal 11170 and keeps all five.
    EXPECT_EQ(VariableTableModel::formatAddress(70000), "0X11170");

    // Paints a code on white and returns the first pixel, row by row from the top, that is not
    // white; if nothing was drawn the colour is invalid. Such a pixel may lie on a smoothed edge
    // and be mixed with white, so the checks below compare channels instead of exact colours.
    // Mixing with white keeps blue above red in a bluish ink, and keeps red equal to blue in a
    // grey one.
    auto inkOf = [this](const QString& code) {
        QImage text(40, 20, QImage::Format_ARGB32);
        text.fill(Qt::white);
        QPainter painter(&text);
        // The pen starts out black, so a bluish M can only come from a colour that paintTypeCode()
        // chose itself.
        painter.setPen(Qt::black);
        delegate.paintTypeCode(&painter, text.rect(), code);
        painter.end();
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                if (text.pixelColor(x, y) != QColor(Qt::white))
                    return text.pixelColor(x, y);
        return QColor();
    };
    const QColor m = inkOf("M");
    EXPECT_GT(m.blue(), m.red());
    const QColor g = inkOf("G");
    EXPECT_EQ(g.red(), g.blue());
}

using TypeWidgetsTest = VariableDialogsTest;

TEST_F(TypeWidgetsTest, TableViewListsItsTypeAndEmitsTheDoubleClickedEntry)
{
    VariableEntry* g = add("G", 3);
    g->address = 10;
    g->alias = "Feed";
    add("G", 7);
    TypedVariableTableView view("G");
    EXPECT_EQ(view.titleLabel()->text(), "类型: G");
    // Building the view reads no variables; rows appear only after refresh().
    EXPECT_EQ(view.tableWidget()->rowCount(), 0);
    view.refresh();
    ASSERT_EQ(view.tableWidget()->rowCount(), 2);
    QStringList first;
    for (int column = 0; column < 5; ++column)
        first << view.tableWidget()->item(0, column)->text();
    // The columns are index, name, alias, value and address. A value that was never set shows as
    // 0, and the address 10 is written in lower case here, unlike the result of formatAddress().
    EXPECT_EQ(first, QStringList({"3", "G3", "Feed", "0", "0x000a"}));

    QSignalSpy doubled(&view, &TypedVariableTableView::variableDoubleClicked);
    view.onCellDoubleClicked(1, 4);
    // Row 5 does not exist in a table of two rows, so this call must emit nothing; the single
    // signal belongs to row 1, which is G7.
    view.onCellDoubleClicked(5, 0);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).value<VariableEntry>().name, "G7");
    view.tableWidget()->selectRow(1);
    ASSERT_EQ(view.getSelectedVariables().size(), 1);
    EXPECT_EQ(view.getSelectedVariables().first()->name, "G7");

    // No type has the code Zz. Refreshing, double-clicking and asking for the selection must all
    // come to nothing instead of failing on the absent table.
    TypedVariableTableView missing("Zz");
    QSignalSpy none(&missing, &TypedVariableTableView::variableDoubleClicked);
    missing.refresh();
    missing.onCellDoubleClicked(0, 0);
    EXPECT_EQ(missing.tableWidget()->rowCount(), 0);
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(missing.getSelectedVariables().isEmpty());
}

TEST_F(TypeWidgetsTest, OverviewAndTileShowCountsAndMemory)
{
    add("G", 1);
    add("G", 2);
    TypeOverviewWidget overview;
    overview.refresh();
    QTreeWidgetItem* g = nullptr;
    // The row is found by its label, so the test does not depend on the order in which the types
    // are listed.
    for (int i = 0; i < overview.tree()->topLevelItemCount(); ++i)
        if (overview.tree()->topLevelItem(i)->text(0) == "[G] 无符号16位")
            g = overview.tree()->topLevelItem(i);
    ASSERT_NE(g, nullptr);
    // Two variables of two bytes each make the 4 bytes; the tile below has to reach the same sum
    // from the table's statistics.
    EXPECT_EQ(g->text(1), "2个变量 4字节");
    EXPECT_EQ(overview.tree()->topLevelItemCount(), store()->getAllTypeCodes().size());

    TypeListItem tile("G", store()->getTable("G")->getStatistics());
    EXPECT_EQ(tile.titleText(), "[G] 无符号16位");
    EXPECT_EQ(tile.countsText(), "变量:2 内存:4B");
    EXPECT_EQ(tile.minimumHeight(), 60);
    // grab() renders the widget without showing it, so the tile's painting runs as well.
    EXPECT_FALSE(tile.grab().isNull());
}

TEST_F(TypeWidgetsTest, BatchImportOnlyNotesWhatItCannotReadYet)
{
    struct Case {
        const char* path;
        const char* log;
    };
    // The ending is matched by exact case: an upper-case one still puts the path in the field but
    // adds no line to the log.
    const Case cases[] = {{"/tmp/vars.csv", "CSV解析功能待实现"},
                          {"/tmp/vars.xlsx", "Excel解析功能待实现"},
                          {"/tmp/VARS.CSV", ""},
                          {"/tmp/vars.XLSX", ""}};
    for (const Case& c : cases) {
        BatchImportDialog dialog;
        dialog.setUserDialogs(answers);
        // Queues one answer for the one file question that follows. The dialog after the loop gets
        // none, which stands for a cancelled choice and leaves the path empty.
        answers->openAnswers.push_back(c.path);
        dialog.onSelectFile();
        EXPECT_EQ(dialog.pathEdit()->text(), c.path);
        EXPECT_EQ(dialog.logEdit()->toPlainText(), c.log) << c.path;
    }
    BatchImportDialog dialog;
    dialog.setUserDialogs(answers);
    dialog.onSelectFile();   // cancelled
    EXPECT_EQ(dialog.pathEdit()->text(), "");
    // The list of questions has grown with each dialog in the loop, so only its last entry belongs
    // to this one.
    EXPECT_EQ(answers->asked.last(), "open|选择导入文件||CSV Files (*.csv);;Excel Files (*.xlsx)");
    // OK closes the dialog even though no file was chosen. The log then holds this one line, which
    // shows that the cancelled choice wrote nothing.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.logEdit()->toPlainText(), "导入功能待实现");
}

}  // namespace
