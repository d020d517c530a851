// The communication-interface dialog, its row tables and the interface
// tab's commands, with real widgets offscreen; the dialog's modal run is
// answered through the UserDialogs seam.
#include "app/comm_interface_dialog.h"
#include "encoding/comm_interface_encoding.h"
#include "app/comm_interface_row_tables.h"
#include "app/mainwindow.h"
#include "app_fixture.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <memory>

namespace {

// Finds a descendant by object name and records a failure when there is none. EXPECT is used
// because gtest's fatal assertions need a function that returns void.
template <typename T>
T* child(QWidget& root, const char* name)
{
    T* found = root.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Searches by the exact visible title, so renaming a group in the dialog means changing the tests
// too. The first match wins.
QGroupBox* group(QWidget& root, const QString& title)
{
    for (QGroupBox* box : root.findChildren<QGroupBox*>()) {
        if (box->title() == title)
            return box;
    }
    ADD_FAILURE() << "no group " << title.toStdString();
    return nullptr;
}

QPushButton* button(QWidget& root, const QString& text)
{
    for (QPushButton* b : root.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Gives null when the cell holds no widget or one of another class. The CAN tests use this to tell
// whether an address cell currently holds a spin box or a line edit.
template <typename T>
T* cell(ConfigRowTable& rows, int row, int column)
{
    return qobject_cast<T*>(rows.table()->cellWidget(row, column));
}

// The row number is the text of a label widget in column 0, not of a table item.
QString sequence(ConfigRowTable& rows, int row)
{
    return cell<QLabel>(rows, row, 0)->text();
}

// Fixture with a real main window whose dialogs are answered by a script. The window and the
// fixture share the ScriptedUserDialogs object, so a test can queue answers before a command and
// read afterwards what was asked.
class CommInterfaceDialogTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        {
            // The inner braces end this capture once the window is built, before a test opens a
            // capture of its own.
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        dialogs = std::make_shared<ScriptedUserDialogs>();
        window->setUserDialogs(dialogs);
        // Borrowed from the window; the pointer is good until TearDown resets the window.
        tree = window->getCommInterfaceTree();
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down the state it was built on.
        window.reset();
        AppStateTest::TearDown();
    }

    // Runs the next dialog shown modally through `steps`, which returns its result.
    void answerDialog(std::function<int(QDialog&)> steps) { dialogs->dialogAnswers.push_back(std::move(steps)); }

    // Clicks OK and returns the dialog's result code. When the input is refused the dialog is not
    // accepted and the code stays Rejected, so a step can press OK, correct the input and press
    // again.
    static int pressOk(QDialog& dialog)
    {
        button(dialog, QStringLiteral("确定"))->click();
        return dialog.result();
    }

    // Compares column 0 of the top-level items. Null means no such interface, which the removal
    // test uses as its proof.
    QTreeWidgetItem* itemNamed(const QString& name) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    // The whole configuration of an interface is a map stored under Qt::UserRole in column 0. The
    // name has to be in the list, since the item is used directly.
    QVariantMap recordOf(const QString& name) const { return itemNamed(name)->data(0, Qt::UserRole).toMap(); }

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    QTreeWidget* tree = nullptr;
};

TEST_F(CommInterfaceDialogTest, AddOpensWithTheDefaultsAndKeepsTheInputOnADuplicateName)
{
    ASSERT_NE(itemNamed("A1B1"), nullptr);   // the default interfaces
    // Shows that the steps really ran: if no dialog opened, the expectations inside the lambda
    // would be skipped without a failure.
    bool checked = false;
    answerDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "添加通信接口");
        EXPECT_EQ(child<QLineEdit>(dialog, "nameEdit")->text(), "A1B1");
        // The name cannot be typed because it follows the COM number: COM 1 gives A1B1, COM 3
        // gives A3B3.
        EXPECT_TRUE(child<QLineEdit>(dialog, "nameEdit")->isReadOnly());
        EXPECT_EQ(child<QComboBox>(dialog, "modeCombo")->currentText(), "串口");
        EXPECT_EQ(child<QSpinBox>(dialog, "comSpin")->value(), 1);
        EXPECT_EQ(child<QComboBox>(dialog, "baudCombo")->currentText(), "19200");
        EXPECT_EQ(child<QComboBox>(dialog, "parityCombo")->currentText(), "Even");
        QComboBox* devMode = child<QComboBox>(dialog, "devModeCombo");
        EXPECT_EQ(devMode->currentText(), "从机");
        // COM 1 is fixed to the slave role, so the choice is locked while the station number stays
        // editable.
        EXPECT_FALSE(devMode->isEnabled());
        EXPECT_TRUE(child<QSpinBox>(dialog, "stationSpin")->isEnabled());
        // isHidden reports a widget that was itself hidden. isVisible would also be false for a
        // widget whose dialog is not on screen, and would not tell the two apart.
        EXPECT_TRUE(group(dialog, "配置界面")->isHidden());
        EXPECT_TRUE(group(dialog, "CAN连接参数")->isHidden());
        auto& typed = static_cast<CommInterfaceDialog&>(dialog);
        EXPECT_EQ(typed.serialRows()->table()->rowCount(), 1);
        EXPECT_EQ(typed.canRows()->table()->rowCount(), 1);

        // A1B1 is taken: the box says so and the dialog stays open as it was.
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        // The script records a message as kind, title and text joined by "|". The list has exactly
        // one entry, so OK warned once.
        EXPECT_EQ(dialogs->askedOf("warning"), QStringList {"warning|提示|通信接口\"A1B1\"已存在，请使用其他名称"});

        child<QSpinBox>(dialog, "comSpin")->setValue(3);
        EXPECT_EQ(child<QLineEdit>(dialog, "nameEdit")->text(), "A3B3");
        checked = true;
        return pressOk(dialog);
    });
    // The old count is also the index of the new item, since an interface is appended.
    const int before = tree->topLevelItemCount();
    testsupport::LogCapture log;
    window->addNewCommInterface();
    ASSERT_TRUE(checked);
    ASSERT_EQ(tree->topLevelItemCount(), before + 1);
    QTreeWidgetItem* added = tree->topLevelItem(before);   // appended at the end
    EXPECT_EQ(added->text(0), "A3B3");
    EXPECT_EQ(added->text(1), "串口");
    // "81Even" is data bits 8, stop bits 1 and the parity run together; two blanks separate the
    // device mode and the station.
    EXPECT_EQ(added->text(2), "COM3 19200bps 81Even  从机  从站=1");
    const QVariantMap record = added->data(0, Qt::UserRole).toMap();
    // The keys of a QVariantMap come out sorted, hence the alphabetical list. Comparing the full
    // list also proves that no CAN key slipped into a serial record.
    EXPECT_EQ(record.keys(), (QStringList {"baud", "com", "configRows", "databits", "devmode", "mode", "name", "parity",
                                           "station", "stopbits"}));
    // A slave port still stores its (default) row.
    const QVariantList rows = record.value("configRows").toList();
    ASSERT_EQ(rows.size(), 1);
    // The types matter here: seq is text, while length and slaveStation are numbers.
    EXPECT_EQ(rows.first().toMap(), (QVariantMap {{"seq", "1"}, {"enable", "B79"}, {"localData", "B0"},
                                                  {"direction", "位:写0x"}, {"slaveData", "0x0"}, {"length", 1},
                                                  {"slaveStation", 1}, {"errorFlag", "B78"}}));
    EXPECT_TRUE(log.contains("添加通信接口: A3B3 (串口 COM3)"));
}

// Builds the dialog directly, without the window's add or edit command. The third argument lists
// the names already taken, and the edited interface's own name is left out of it.
TEST_F(CommInterfaceDialogTest, ComNumberModeAndDeviceModeDriveNameAndPanes)
{
    const CommInterfaceConfig existing = recordOf("A2B2");
    CommInterfaceDialog dialog("编辑通信接口", existing, {"A1B1", "CAN1", "CAN2"}, *dialogs, window.get());
    QSpinBox* com = child<QSpinBox>(dialog, "comSpin");
    QComboBox* devMode = child<QComboBox>(dialog, "devModeCombo");
    QComboBox* mode = child<QComboBox>(dialog, "modeCombo");
    QLineEdit* name = child<QLineEdit>(dialog, "nameEdit");
    EXPECT_EQ(name->text(), "A2B2");
    EXPECT_TRUE(devMode->isEnabled());

    // Going to COM 1 forces the slave role and locks the box; going on to COM 4 unlocks it again.
    // The name follows both steps, from A2B2 to A1B1 and then to A4B4.
    com->setValue(1);
    EXPECT_EQ(devMode->currentText(), "从机");
    EXPECT_FALSE(devMode->isEnabled());
    EXPECT_EQ(name->text(), "A1B1");
    com->setValue(4);
    EXPECT_TRUE(devMode->isEnabled());

    // A master has configuration rows but no station of its own, so the row group appears and the
    // station box is disabled.
    devMode->setCurrentText("主机");
    EXPECT_FALSE(group(dialog, "配置界面")->isHidden());
    EXPECT_FALSE(child<QSpinBox>(dialog, "stationSpin")->isEnabled());

    mode->setCurrentText("CAN");
    EXPECT_EQ(name->text(), "A4B4");   // an edited interface keeps its name
    // The serial row group is hidden although the device mode is still master: the panes depend on
    // the communication mode as well.
    EXPECT_TRUE(group(dialog, "配置界面")->isHidden());
    EXPECT_FALSE(group(dialog, "CAN 配置界面")->isHidden());
    EXPECT_FALSE(group(dialog, "CAN连接参数")->isHidden());
    EXPECT_TRUE(group(dialog, "串口连接参数")->isHidden());
    mode->setCurrentText("串口");
    EXPECT_EQ(name->text(), "A4B4");

    // A new interface switched to CAN takes the first free CAN name.
    CommInterfaceDialog fresh("添加通信接口", {}, {"A1B1", "CAN1", "CAN2"}, *dialogs, window.get());
    child<QComboBox>(fresh, "modeCombo")->setCurrentText("CAN");
    EXPECT_EQ(child<QLineEdit>(fresh, "nameEdit")->text(), "CAN3");
    const CommInterfaceConfig can = fresh.record();
    // A CAN record carries four keys and no serial setting, although the serial widgets still hold
    // values.
    EXPECT_EQ(can.keys(), (QStringList {"canBaud", "canConfigRows", "mode", "name"}));
    EXPECT_EQ(fresh.summary(), "CAN 100Kbps");
}

TEST_F(CommInterfaceDialogTest, StoredValuesOutsideTheBoxesShowTheFirstItem)
{
    // The values miss their boxes in different ways: 2400 and "Mark" are not among the items, "x"
    // is no device mode, station 300 exceeds the spin box's maximum of 247, and "CAN " ends in a
    // blank. Combo boxes fall back to their first item; the spin box clamps.
    const CommInterfaceConfig odd = {{"name", "A5B5"}, {"com", 5},          {"baud", 2400}, {"parity", "Mark"},
                                     {"devmode", "x"}, {"station", 300},  {"mode", "CAN "}};
    CommInterfaceDialog dialog("编辑通信接口", odd, {}, *dialogs, window.get());
    EXPECT_EQ(child<QComboBox>(dialog, "baudCombo")->currentText(), "1200");
    EXPECT_EQ(child<QComboBox>(dialog, "parityCombo")->currentText(), "None");
    EXPECT_EQ(child<QComboBox>(dialog, "devModeCombo")->currentText(), "主机");
    EXPECT_EQ(child<QComboBox>(dialog, "modeCombo")->currentText(), "串口");   // exact "can" only
    EXPECT_EQ(child<QSpinBox>(dialog, "stationSpin")->value(), 247);
}

// Follows one list through three steps: add a CAN interface, change the station of a serial one,
// then turn the CAN interface into a serial one. The saved file and the encoded bytes are compared
// with the list at the end.
TEST_F(CommInterfaceDialogTest, EditingCanIntoSerialAndOneStationForEverySerialInterface)
{
    // A CAN interface to edit.
    answerDialog([](QDialog& dialog) {
        child<QComboBox>(dialog, "modeCombo")->setCurrentText("CAN");
        child<QComboBox>(dialog, "canBaudCombo")->setCurrentText("250Kbps");
        return pressOk(dialog);
    });
    window->addNewCommInterface();
    ASSERT_NE(itemNamed("CAN1"), nullptr);
    EXPECT_EQ(itemNamed("CAN1")->text(2), "CAN 250Kbps");

    // A1B1 edited to station 5: every serial interface follows, CAN1 stays.
    tree->setCurrentItem(itemNamed("A1B1"));
    answerDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "编辑通信接口");
        child<QSpinBox>(dialog, "stationSpin")->setValue(5);
        return pressOk(dialog);
    });
    window->editSelectedCommInterface();
    EXPECT_EQ(recordOf("A1B1").value("station").toInt(), 5);
    // A2B2 was not opened, yet it takes station 5 as well: the serial interfaces share one station
    // number.
    EXPECT_EQ(recordOf("A2B2").value("station").toInt(), 5);
    // The visible summary has to be rebuilt along with the record, otherwise the list would still
    // show the old station of A2B2.
    EXPECT_EQ(itemNamed("A2B2")->text(2), "COM2 9600bps 81None  从机  从站=5");
    EXPECT_EQ(itemNamed("A1B1")->text(2), "COM1 19200bps 81Even  从机  从站=5");
    EXPECT_FALSE(recordOf("CAN1").contains("station"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "A1B1");   // the edited item keeps its place

    // CAN1 edited into a serial interface on COM 7.
    tree->setCurrentItem(itemNamed("CAN1"));
    answerDialog([](QDialog& dialog) {
        // A mode change alone leaves an edited interface its name, as the test above shows; A7B7
        // comes with COM 7.
        child<QComboBox>(dialog, "modeCombo")->setCurrentText("串口");
        child<QSpinBox>(dialog, "comSpin")->setValue(7);
        return pressOk(dialog);
    });
    window->editSelectedCommInterface();
    QTreeWidgetItem* serial = itemNamed("A7B7");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->text(1), "串口");
    const QVariantMap record = serial->data(0, Qt::UserRole).toMap();
    // The CAN keys must go when the interface becomes serial, so that a record does not carry the
    // settings of both modes.
    EXPECT_FALSE(record.contains("canBaud"));
    EXPECT_FALSE(record.contains("canConfigRows"));

    // What the list shows is what the project saves and the image carries.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    ASSERT_TRUE(window->writeProjectFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A saved interface is one JSON object holding the column text under "__col0" next to the keys
    // of its record.
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).object().value("commInterfaces").toArray();
    ASSERT_EQ(saved.size(), tree->topLevelItemCount());
    EXPECT_EQ(saved.last().toObject().value("__col0").toString(), "A7B7");
    EXPECT_EQ(saved.last().toObject().value("com").toInt(), 7);
    QByteArray expected;
    // The image is the encodings joined in list order with nothing between them, so the order of
    // the items is part of the result.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        expected += CommInterfaceEncoding::encode(tree->topLevelItem(i)->data(0, Qt::UserRole).toMap()).bytes;
    EXPECT_EQ(window->assembleCommInterfaceEncodings(), expected);
}

TEST_F(CommInterfaceDialogTest, CancelChangesNothing)
{
    tree->setCurrentItem(itemNamed("A2B2"));
    const QVariantMap before = recordOf("A2B2");
    answerDialog([](QDialog& dialog) {
        // A change is made before Cancel; without it the unchanged record at the end would prove
        // nothing.
        child<QSpinBox>(dialog, "comSpin")->setValue(9);
        button(dialog, QStringLiteral("取消"))->click();
        return dialog.result();
    });
    // Called with the record and the item to edit; false reports that the dialog was not accepted.
    EXPECT_FALSE(window->runCommInterfaceDialog("编辑通信接口", before, itemNamed("A2B2")));
    EXPECT_EQ(recordOf("A2B2"), before);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
}

TEST_F(CommInterfaceDialogTest, ViewEncodingShowsTheRecordOfTheWidgets)
{
    QString hex;
    QString explanation;
    answerDialog([&](QDialog& dialog) {
        child<QSpinBox>(dialog, "comSpin")->setValue(2);
        child<QComboBox>(dialog, "devModeCombo")->setCurrentText("主机");
        // Queued while the outer dialog is still being answered, so it serves the viewer that the
        // click below opens. The viewer runs inside that click, which means hex and explanation
        // are filled when click returns.
        answerDialog([&](QDialog& viewer) {
            EXPECT_EQ(viewer.windowTitle(), "通信接口数据编码");
            hex = child<QTextEdit>(viewer, "hexText")->toPlainText();
            explanation = child<QTextEdit>(viewer, "explanationText")->toPlainText();
            return int(QDialog::Accepted);
        });
        button(dialog, QStringLiteral("查看数据编码"))->click();
        // The add dialog is rejected, so the list keeps its two default interfaces.
        return int(QDialog::Rejected);
    });
    window->addNewCommInterface();
    // 00 19 is 25, the bytes after the length field: a 14-byte header plus one 13-byte row makes
    // 27, less 2. Then come serial mode 01, COM 02, 00 00 4B 00 for 19200 baud, 8 data bits, 1
    // stop bit, 02 for Even, 00 for master, station 1 and one row.
    EXPECT_TRUE(hex.startsWith("00 19 01 02 00 00 4B 00 08 01 02 00 01 01")) << hex.toStdString();
    EXPECT_TRUE(explanation.contains("--- 配置行 1 ---"));
    EXPECT_EQ(tree->topLevelItemCount(), 2);   // viewing changes nothing
}

TEST_F(CommInterfaceDialogTest, RemoveAsksAndTheButtonsFollowTheSelection)
{
    QDockWidget* dock = window->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    // The search starts at the tree's own panel, so a button with the same caption elsewhere in
    // the window is not picked up.
    QWidget& panel = *tree->parentWidget();
    QPushButton* remove = button(panel, QStringLiteral("移除通信接口"));
    QPushButton* edit = button(panel, QStringLiteral("编辑通信接口"));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    window->removeSelectedCommInterface();   // nothing selected: no question
    EXPECT_TRUE(dialogs->askedOf("ask").isEmpty());

    tree->setCurrentItem(itemNamed("A2B2"));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    // The answer must be queued before the click, because the question is asked while the click is
    // handled.
    dialogs->questionAnswers.push_back(QMessageBox::No);
    remove->click();
    EXPECT_EQ(dialogs->askedOf("ask"), QStringList {"ask|确认|确定要移除通信接口\"A2B2\"吗？"});
    EXPECT_NE(itemNamed("A2B2"), nullptr);

    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    testsupport::LogCapture log;
    remove->click();
    EXPECT_EQ(itemNamed("A2B2"), nullptr);
    EXPECT_TRUE(log.contains("移除通信接口: A2B2"));

    // A double click edits the item.
    tree->setCurrentItem(itemNamed("A1B1"));
    answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // The signal is emitted directly, so the test needs no mouse position and no visible item.
    emit tree->itemDoubleClicked(itemNamed("A1B1"), 0);
    EXPECT_EQ(dialogs->askedOf("dialog"), QStringList {"dialog|编辑通信接口"});
}

// --- the row tables -----------------------------------------------------------

class ConfigRowTableTest : public CommInterfaceDialogTest {
protected:
    // The dialog starts from an empty record, so both tables hold their one default row and the
    // rows a test adds begin at index 1.
    void SetUp() override
    {
        CommInterfaceDialogTest::SetUp();
        dialog = std::make_unique<CommInterfaceDialog>("添加通信接口", CommInterfaceConfig(), QStringList(), *dialogs,
                                                       window.get());
    }
    void TearDown() override
    {
        // The dialog was built on the window and uses its script object, so it is destroyed before
        // the base class resets the window.
        dialog.reset();
        CommInterfaceDialogTest::TearDown();
    }
    SerialConfigRowTable& serial() { return *dialog->serialRows(); }
    CanConfigRowTable& can() { return *dialog->canRows(); }
    std::unique_ptr<CommInterfaceDialog> dialog;
};

TEST_F(ConfigRowTableTest, RowsAreNumberedAndRenumberedOnRemoval)
{
    serial().addButton()->click();
    serial().addButton()->click();   // three rows with the default one
    ASSERT_EQ(serial().table()->rowCount(), 3);
    EXPECT_EQ(sequence(serial(), 2), "3");
    EXPECT_FALSE(serial().removeButton()->isEnabled());
    // Removal works on the current row: the button stays disabled until a cell is current.
    serial().table()->setCurrentCell(1, 2);
    EXPECT_TRUE(serial().removeButton()->isEnabled());
    serial().removeButton()->click();
    ASSERT_EQ(serial().table()->rowCount(), 2);
    EXPECT_EQ(sequence(serial(), 0), "1");
    EXPECT_EQ(sequence(serial(), 1), "2");
    // The new number comes from the row's position: after a removal the next row is 3 again, not
    // 4.
    serial().addButton()->click();
    EXPECT_EQ(sequence(serial(), 2), "3");
}

TEST_F(ConfigRowTableTest, TypedFlagsLocalAndSlaveData)
{
    QComboBox* enable = cell<QComboBox>(serial(), 0, 1);
    enable->lineEdit()->clear();
    QTest::keyClicks(enable->lineEdit(), "12");
    EXPECT_EQ(enable->currentText(), "B12");
    enable->lineEdit()->selectAll();
    // The x replaces the selected text and is dropped, then the 7 lands after the B.
    QTest::keyClicks(enable->lineEdit(), "x7");
    EXPECT_EQ(enable->currentText(), "B7");
    enable->lineEdit()->selectAll();
    // Emptying the box leaves the bare B. The cursor must stand after it, so that the next digit
    // does not end up before the prefix.
    QTest::keyClick(enable->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(enable->currentText(), "B");
    EXPECT_EQ(enable->lineEdit()->cursorPosition(), 1);
    EXPECT_EQ(enable->count(), 1000);   // typed texts never become items

    // Typed key by key, the flag goes on after each digit.
    enable->lineEdit()->clear();
    QTest::keyClicks(enable->lineEdit(), "3a4");
    EXPECT_EQ(enable->currentText(), "B34");

    // The data rules judge one edit at a time (here a paste).
    QLineEdit* local = cell<QLineEdit>(serial(), 0, 2);
    local->selectAll();
    // insert replaces the selection in one edit, so the rule sees "M5" as a whole: the digits stay
    // and the direction's letter B takes the place of M.
    local->insert("M5");
    EXPECT_EQ(local->text(), "B5");
    // Choosing another direction discards the typed data and puts in that direction's defaults,
    // here G0 and 4x0.
    cell<QComboBox>(serial(), 0, 3)->setCurrentText("字:读4x");
    EXPECT_EQ(local->text(), "G0");
    QLineEdit* slave = cell<QLineEdit>(serial(), 0, 4);
    EXPECT_EQ(slave->text(), "4x0");
    slave->selectAll();
    slave->insert("x5");
    EXPECT_EQ(slave->text(), "4x5");
}

TEST_F(ConfigRowTableTest, LoadedRowsKeepTheirTexts)
{
    serial().addSerialConfigRow("B1", "G100", "字:读4x", "4x40001", 3, 0, "B2");
    // Empty texts from a stored row stay empty and are not replaced by defaults. An empty
    // direction shows the first item, and station 300 is clamped to 247, as 0 was raised to 1 in
    // the row before.
    serial().addSerialConfigRow("B1", "", "", "", 1, 300, "B2");
    EXPECT_EQ(cell<QLineEdit>(serial(), 1, 2)->text(), "G100");
    EXPECT_EQ(cell<QLineEdit>(serial(), 1, 4)->text(), "4x40001");
    EXPECT_EQ(cell<QSpinBox>(serial(), 1, 6)->value(), 1);
    EXPECT_EQ(cell<QComboBox>(serial(), 2, 3)->currentText(), "位:写0x");
    EXPECT_EQ(cell<QLineEdit>(serial(), 2, 2)->text(), "");
    EXPECT_EQ(cell<QLineEdit>(serial(), 2, 4)->text(), "");
    EXPECT_EQ(cell<QSpinBox>(serial(), 2, 6)->value(), 247);

    const QVariantList rows = serial().collectSerialConfigRows();
    ASSERT_EQ(rows.size(), 3);
    // Index 1, because the default row comes first; its seq is "2" from the position in the table.
    EXPECT_EQ(rows.at(1).toMap().value("localData").toString(), "G100");
    EXPECT_EQ(rows.at(1).toMap().value("seq").toString(), "2");
}

TEST_F(ConfigRowTableTest, CanEditorsFollowTheExtensionFunction)
{
    // The stored display text is taken apart again: "X[5*10]=X50" gives 5. Identifier 3000 is
    // clamped to 2047, the highest 11-bit CAN identifier, and length 2 is shown as 2*10=20.
    can().addCanConfigRow("B79", "接收", "输入端口扩展", "X[5*10]=X50", 3000, 2, "B78");
    QSpinBox* address = cell<QSpinBox>(can(), 1, 4);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->value(), 5);
    EXPECT_EQ(address->text(), "X[5*10]=X50");
    EXPECT_EQ(cell<QSpinBox>(can(), 1, 5)->value(), 2047);
    EXPECT_EQ(cell<QSpinBox>(can(), 1, 6)->text(), "2*10=20");
    address->setValue(6);
    EXPECT_EQ(address->text(), "X[6*10]=X60");
    // Collected as the plain number 6, although the row was loaded from a display text.
    EXPECT_EQ(can().collectCanConfigRows().at(1).toMap().value("extAddress"), QVariant(6));

    // The address cell gets another kind of editor, a line edit in place of the spin box. The
    // pointer in address must not be used from here on, and the cell is looked up again.
    cell<QComboBox>(can(), 1, 3)->setCurrentText("编码器扩展");
    QLineEdit* encoder = cell<QLineEdit>(can(), 1, 4);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->text(), "EN1");
    EXPECT_EQ(cell<QSpinBox>(can(), 1, 6)->value(), 2);
    // An encoder's length is divided, not multiplied: length 2 stands for 2/2=1.
    EXPECT_EQ(cell<QSpinBox>(can(), 1, 6)->suffix(), "/2=1");
    encoder->selectAll();
    QTest::keyClicks(encoder, "x4");
    EXPECT_EQ(encoder->text(), "EN4");
    EXPECT_EQ(can().collectCanConfigRows().at(1).toMap().value("extAddress"), QVariant("EN4"));

    // Identifier 0 and length 0 are both raised to 1. The flag address counts in groups of eight,
    // so 3 is shown as M3*8=M24.
    can().addCanConfigRow("B79", "发送", "外部辅助标志扩展", 3, 0, 0, "B78");
    EXPECT_EQ(cell<QSpinBox>(can(), 2, 5)->value(), 1);
    EXPECT_EQ(cell<QSpinBox>(can(), 2, 6)->text(), "1*8=8");
    EXPECT_EQ(cell<QSpinBox>(can(), 2, 4)->text(), "M3*8=M24");

    // An unknown function shows the first item but keeps the fallback editors.
    can().addCanConfigRow("B79", "接收", "没有的功能", "abc", 1, 20, "B78");
    EXPECT_EQ(cell<QComboBox>(can(), 3, 3)->currentText(), "输入端口扩展");
    EXPECT_EQ(cell<QSpinBox>(can(), 3, 4)->text(), "0");
    EXPECT_EQ(cell<QSpinBox>(can(), 3, 6)->maximum(), 8);
    EXPECT_EQ(cell<QSpinBox>(can(), 3, 6)->value(), 8);
}

} // namespace
