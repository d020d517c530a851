// Texts, sizes and placements of dialogs as the user meets them, one row
// per form, read off the real widgets offscreen.
#include "app/comm_interface_dialog.h"
#include "app/comm_interface_row_tables.h"
#include "resource_dialogs/resource_selection_dialog.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>

namespace {

// Reads captions, layout facts and explanatory texts off real dialogs and compares each with one
// expected string. A table row pairs an observing function with its expected text; the single
// parameterized test runs that function on a fresh fixture, whose helpers open the dialog and boil
// it down to a string. The class is declared ahead because the row type refers to it before its
// definition. Dialogs that the window opens itself are handled by answers queued beforehand, while
// the others are built directly in the helper.
class DialogFormsTest;

// One row of the table: observe gets the running fixture, so it can use the window and the
// scripted dialogs, and its result must equal expected exactly.
struct FormCase {
    const char* what;
    std::function<QString(DialogFormsTest&)> observe;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.what;
}

class DialogFormsTest : public WindowTest, public ::testing::WithParamInterface<FormCase> {
public:
    // How a configuration row table is laid out in an interface dialog
    // opened on `record` and shown at a usual size.
    QString rowTableForm(const CommInterfaceConfig& record, bool can)
    {
        CommInterfaceDialog dialog(QStringLiteral("编辑通信接口"), record, {}, *dialogs, window.get());
        dialog.resize(1000, 700);
        // Showing the dialog activates its layouts; before that the geometries read below would
        // not be the final ones.
        dialog.show();
        // The two accessors return different types, so both branches are cast to the common base
        // to give the conditional one type.
        ConfigRowTable& rows = can ? static_cast<ConfigRowTable&>(*dialog.canRows())
                                   : static_cast<ConfigRowTable&>(*dialog.serialRows());
        const QTableWidget& table = *rows.table();
        const QRect add = rows.addButton()->geometry();
        const QRect remove = rows.removeButton()->geometry();
        // The remove button must end exactly at the table's right edge, with the add button wholly
        // to its left and starting in the right half. In a widget 900 wide, add must start beyond
        // 450.
        const bool buttonsAtRight =
            remove.right() == table.geometry().right() && add.right() < remove.left() && add.left() > rows.width() / 2;
        QStringList facts;
        facts << (table.horizontalHeader()->stretchLastSection() ? "last column stretches" : "last column fixed")
              << (table.selectionBehavior() == QAbstractItemView::SelectRows ? "whole rows" : "single cells")
              << (table.selectionMode() == QAbstractItemView::SingleSelection ? "one at a time" : "several")
              << (buttonsAtRight ? "buttons at the right" : "buttons elsewhere")
              << rows.addButton()->text() + "|" + rows.removeButton()->text();
        return facts.join(", ");
    }

    // What a device's details show on a fresh resource selection dialog
    // after its lists were rebuilt by "刷新".
    QString detailsBeforeAPick(bool sensor)
    {
        ResourceSelectionDialog dialog(nullptr, ResourceSelectionDialog::BOTH, window.get());
        dialog.setUserDialogs(dialogs);
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("刷新"))
                button->click();
        // Nothing has been selected at this point, so the name label still holds its prompt.
        return (sensor ? dialog.sensorWidgets() : dialog.actuatorWidgets()).nameValue->text();
    }

    // The explanation that 查看数据编码 shows for a new CAN interface whose
    // one row was removed.
    QString canEncodingWithoutRows()
    {
        QString explanation;
        // The handlers capture locals by reference, which works because addNewCommInterface runs
        // them before this function returns.
        dialogs->dialogAnswers.push_back([&](QDialog& shown) {
            auto& dialog = static_cast<CommInterfaceDialog&>(shown);
            shown.findChild<QComboBox*>(QStringLiteral("modeCombo"))->setCurrentText(QStringLiteral("CAN"));
            CanConfigRowTable& rows = *dialog.canRows();
            // Makes the only row current, so that the remove button has a row to act on.
            rows.table()->setCurrentCell(0, 1);
            rows.removeButton()->click();
            // Queued before the click below, since the viewer opens during that click and needs
            // its answer by then.
            dialogs->dialogAnswers.push_back([&](QDialog& viewer) {
                explanation = viewer.findChild<QTextEdit*>(QStringLiteral("explanationText"))->toPlainText();
                return int(QDialog::Accepted);
            });
            for (QPushButton* button : shown.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("查看数据编码"))
                    button->click();
            // The text has been captured by now, so the new interface is simply cancelled.
            return int(QDialog::Rejected);
        });
        window->addNewCommInterface();
        return explanation;
    }
};

TEST_P(DialogFormsTest, ShowsTheFormAsBuilt)
{
    const FormCase& c = GetParam();
    testsupport::LogCapture quiet;
    // Both sides are compared as UTF-8 bytes, so a changed character, comma or line break fails
    // the row.
    EXPECT_EQ(c.observe(*this).toStdString(), c.expected) << c.what;
}

const CommInterfaceConfig kSerialMaster = {{"name", "A2B2"}, {"mode", "serial"}, {"com", 2}, {"devmode", "主机"}};
const CommInterfaceConfig kCan = {{"name", "CAN1"}, {"mode", "can"}};

// In the CAN row the length 4 leaves out its own two bytes: one byte of mode, two of baud rate and
// one of row count, at 02 to 05.
INSTANTIATE_TEST_SUITE_P(
    Forms, DialogFormsTest,
    ::testing::Values(
        FormCase{"serial configuration rows", [](DialogFormsTest& t) { return t.rowTableForm(kSerialMaster, false); },
                 "last column stretches, whole rows, one at a time, buttons at the right, 添加配置行|移除配置行"},
        FormCase{"CAN configuration rows", [](DialogFormsTest& t) { return t.rowTableForm(kCan, true); },
                 "last column stretches, whole rows, one at a time, buttons at the right, 添加配置行|移除配置行"},
        FormCase{"CAN encoding of the header alone", [](DialogFormsTest& t) { return t.canEncodingWithoutRows(); },
                 "字节 00-01: 数据长度 = 4\n字节 02: 通信模式 = 2 (CAN)\n字节 03-04: CAN波特率 = 100 (100Kbps)\n"
                 "字节 05: 配置行数 = 0\n"},
        FormCase{"actuator details before a pick", [](DialogFormsTest& t) { return t.detailsBeforeAPick(false); },
                 "选择一个执行器查看详情"},
        FormCase{"sensor details before a pick", [](DialogFormsTest& t) { return t.detailsBeforeAPick(true); },
                 "选择一个传感器查看详情"}));

} // namespace
