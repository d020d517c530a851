// The simulator's bit and register monitors and its axis parameter dialog,
// over a controller of their own.
#include "app/simulator_axis_param_dialog.h"
#include "app/simulator_bit_monitor.h"
#include "app/simulator_dialog.h"
#include "app/simulator_register_monitor.h"
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"
#include "simulator/controller_simulator.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Drives three windows through their tables as a user would, then compares what the table shows
// with what the simulator, the settings or the scripted dialogs hold. The bit and register tests
// write a cell and read the bank, or write the bank behind the table and refresh it. The axis
// tests queue an answer first and then call the edit, load, save or reset that asks for it,
// because the question is answered inside that call. The typed variables, the actuator registry
// and the stored settings outlive a test, so the fixtures clear them around each one.
std::shared_ptr<Tessary::ControllerSimulator> controller()
{
    return std::make_shared<Tessary::ControllerSimulator>();
}

// Sets the item's text directly, which sends the table's change signal just as a finished edit
// does, but opens no editor. The cell must already have an item, since item() gives null for a
// cell without one. Setting the text a cell already has sends no signal.
void type(QTableWidget* table, int row, int col, const QString& text)
{
    table->item(row, col)->setText(text);
}

// ---- bit monitor ------------------------------------------------------------

TEST(BitMonitor, TypingIntoACellWritesTheBitAndShowsTheBank)
{
    auto sim = controller();
    BitMonitorDialog monitor(sim);
    QTableWidget* t = monitor.table();
    // A row holds ten bits after a heading column, so 100 rows reach bit 999 and the last row
    // starts at 99 x 10 = 990. The bit of a cell is row x 10 + column - 1, which makes row 0,
    // column 6 bit 5.
    ASSERT_EQ(t->rowCount(), 100);
    ASSERT_EQ(t->columnCount(), 11);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), QStringLiteral("起始位号"));
    EXPECT_EQ(t->horizontalHeaderItem(6)->text(), QStringLiteral("B5"));
    EXPECT_EQ(t->item(99, 0)->text(), QStringLiteral("B990"));

    struct Case {
        QString typed;
        uint8_t before;
        uint8_t after;
    };
    // Both the words and the digits switch a bit, and spaces around them are ignored. "2" and "x"
    // are refused, so the bit keeps the value it had before.
    const Case cases[] = {{QStringLiteral("通"), 0, 1}, {QStringLiteral(" 0 "), 1, 0}, {QStringLiteral("1"), 0, 1},
                          {QStringLiteral("断"), 1, 0}, {QStringLiteral("2"), 0, 0}, {QStringLiteral("x"), 1, 1}};
    for (const Case& c : cases) {
        // Sets the bank behind the table, so the cell may still show the old state when the text
        // is typed. Before "x" the cell shows 0 while the bit is already 1; the 1 expected
        // afterwards proves that a refused entry is redrawn from the bank.
        sim->banks().mb_set_Mreg(5, c.before);
        type(t, 0, 6, c.typed);
        EXPECT_EQ(sim->banks().mb_get_Mreg(5), c.after) << c.typed.toStdString();
        EXPECT_EQ(t->item(0, 6)->text(), c.after ? QStringLiteral("1") : QStringLiteral("0")) << c.typed.toStdString();
        EXPECT_EQ(t->item(0, 6)->font().bold(), c.after == 1);
        EXPECT_EQ(t->item(0, 6)->foreground().color(), c.after ? QColor("#f44336") : QColor(Qt::black));
    }
}

TEST(BitMonitor, InputsBeyondTheSimulatedOnesStayZero)
{
    auto sim = controller();
    BitMonitorDialog monitor(sim);
    monitor.typeBox()->setCurrentIndex(1);
    QTableWidget* t = monitor.table();
    // Inputs are laid out eight to a row after the heading column: 40 rows give 320 bits, more
    // than the simulator holds. The bit is row x 8 + column - 1, so row 3, column 1 is bit 24 and
    // row 32, column 1 is bit 256.
    ASSERT_EQ(t->rowCount(), 40);
    ASSERT_EQ(t->columnCount(), 9);
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QStringLiteral("DI0.0"));
    EXPECT_EQ(t->horizontalHeaderItem(8)->text(), QStringLiteral("DI0.7"));
    EXPECT_EQ(t->item(39, 0)->text(), QStringLiteral("DI39.0"));
    type(t, 3, 1, QStringLiteral("1"));   // DI3.0
    EXPECT_EQ(sim->banks().plc_get_input_state(24), 1);
    type(t, 32, 1, QStringLiteral("1"));  // bit 256: outside the inputs
    EXPECT_EQ(t->item(32, 1)->text(), QStringLiteral("0"));

    monitor.typeBox()->setCurrentIndex(2);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("DO0.0"));
    // Output 9 is 1 x 8 + 1, shown in row 1, column 2. The write goes past the table, and no event
    // loop runs here to fire a timer, so the refresh has to be called by hand.
    sim->banks().mb_set_Yreg(9, 1);
    monitor.onRefresh();
    EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("1"));
}

TEST(BitMonitor, AnOpenEditorHoldsTheRefresh)
{
    auto sim = controller();
    BitMonitorDialog monitor(sim);
    monitor.show();
    QTableWidget* t = monitor.table();
    t->setCurrentCell(0, 2);
    t->editItem(t->item(0, 2));
    sim->banks().mb_set_Mreg(1, 1);
    monitor.refreshValues();
    // Bit 1 was set after the editor opened, so a refresh that ignored the editor would show 1
    // here and overwrite what the user is typing.
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("0"));
    t->closePersistentEditor(t->item(0, 2));
    t->setFocus();
    QApplication::processEvents();
    monitor.close();
}

// ---- register monitor ------------------------------------------------------

class RegisterMonitorTest : public ::testing::Test {
protected:
    // The store is one object for the whole process. A variable left by another test would add
    // tool tips and bold cells, so the store is emptied and set up before the monitor is built
    // over it.
    void SetUp() override
    {
        TypedVariableManager* store = TypedVariableManager::getInstance();
        store->clearAll();
        store->initialize(0x10000);
        monitor = std::make_unique<RegisterMonitorDialog>(sim);
        monitor->setUserDialogs(dialogs);
    }
    void TearDown() override { TypedVariableManager::getInstance()->clearAll(); }

    std::shared_ptr<Tessary::ControllerSimulator> sim = controller();
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    // Declared last and therefore destroyed first, while the simulator and the scripted dialogs
    // are still held by the fixture.
    std::unique_ptr<RegisterMonitorDialog> monitor;
};

TEST_F(RegisterMonitorTest, ACellTakesUnsignedSixteenBitNumbersOnly)
{
    QTableWidget* t = monitor->table();
    // The register number is row x 10 + column, with no heading column to subtract: 72 rows make
    // the 720 registers in the title, and row 0, column 5 is G5.
    EXPECT_EQ(t->rowCount(), 72);
    EXPECT_EQ(monitor->titleLabel()->text(), QStringLiteral("实时监控: 通用寄存器 (G) - 共720个寄存器"));
    // The order matters. The first entry leaves 65535, and the three refused ones must keep it:
    // one above the range, one below it and one that is no number. The last two show that spaces
    // are trimmed and that 0 is a valid entry.
    const std::pair<const char*, uint16_t> cases[] = {
        {"65535", 65535}, {"65536", 65535}, {"-1", 65535}, {"abc", 65535}, {" 17 ", 17}, {"0", 0}};
    for (const auto& [typed, value] : cases) {
        type(t, 0, 5, QString::fromLatin1(typed));
        EXPECT_EQ(sim->banks().mb_get_Greg(5), value) << typed;
    }
    type(t, 0, 5, QStringLiteral("abc"));
    EXPECT_EQ(t->item(0, 5)->text(), QStringLiteral("0")) << "a refused entry shows the register again";
}

TEST_F(RegisterMonitorTest, TypesSearchAndToolTips)
{
    monitor->typeBox()->setCurrentIndex(2);
    QTableWidget* t = monitor->table();
    ASSERT_EQ(t->rowCount(), 7);
    EXPECT_EQ(t->verticalHeaderItem(6)->text(), QStringLiteral("T60"));
    // The bank ends at T67, inside the last row, so the columns after 7 have no item at all. Code
    // that walks the table has to expect null there.
    EXPECT_NE(t->item(6, 7), nullptr);
    EXPECT_EQ(t->item(6, 8), nullptr);
    sim->banks().mb_set_Treg(67, 9);
    monitor->onRefresh();
    EXPECT_EQ(t->item(6, 7)->text(), QStringLiteral("9"));

    monitor->typeBox()->setCurrentIndex(0);
    // The search ignores case and also marks longer names that begin with the typed text, so "g1"
    // finds G1, G15 and G150 but not G2.
    monitor->searchField()->setText(QStringLiteral("g1"));
    const QColor yellow(255, 255, 153);
    EXPECT_EQ(t->item(0, 1)->background().color(), yellow);      // G1
    EXPECT_EQ(t->item(1, 5)->background().color(), yellow);      // G15
    EXPECT_EQ(t->item(15, 0)->background().color(), yellow);     // G150
    EXPECT_NE(t->item(0, 2)->background().color(), yellow);      // G2

    TypedVariableManager* store = TypedVariableManager::getInstance();
    // The variable is put at index 3, so its tool tip belongs to G3. The false makes it local, and
    // the "7" returns in the tip as the owner of that scope.
    ASSERT_GE(store->addVariable("G", "counter", QString(), false, QStringLiteral("7"), 3), 0);
    store->getTable("G")->getVariableByIndex(3)->description = QStringLiteral("计数");
    monitor->onRefresh();
    const QString tip = t->item(0, 3)->toolTip();
    // The comparison stops at the address label and the description is checked from the other end,
    // so the test does not depend on the address itself.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("G3\n变量名: counter\n作用域: 局部(7)\n地址: "))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("\n描述: 计数")));
    EXPECT_TRUE(t->item(0, 3)->font().bold());
    EXPECT_TRUE(t->item(0, 4)->toolTip().isEmpty());

    // A W variable holds the two words 2 x index and 2 x index + 1.
    ASSERT_GE(store->addVariable("W", "total", QString(), true, QString(), 1), 0);
    // Changing the type fills in the tool tips by itself; no refresh is needed before they are
    // read.
    monitor->typeBox()->setCurrentIndex(1);
    for (int word : {2, 3})
        EXPECT_TRUE(t->item(0, word)->toolTip().startsWith(
            QStringLiteral("W%1\n变量名: total\n作用域: 全局").arg(word)))
            << word;
    // Index 1 covers words 2 and 3. Words 1 and 4 on either side must stay bare, which catches an
    // index used without doubling and a variable taken as longer than two words.
    EXPECT_TRUE(t->item(0, 1)->toolTip().isEmpty());
    EXPECT_TRUE(t->item(0, 4)->toolTip().isEmpty());
}

TEST_F(RegisterMonitorTest, ARefreshTickLeavesACellUnderEditAlone)
{
    monitor->show();
    QTableWidget* t = monitor->table();
    t->setCurrentCell(0, 4);
    t->editItem(t->item(0, 4));
    sim->banks().mb_set_Greg(4, 99);
    // Calls the timer's handler directly, so the test does not wait for a real tick. G4 already
    // holds 99, and the cell keeps its 0 because its editor is open.
    monitor->onTimerTimeout();
    EXPECT_EQ(t->item(0, 4)->text(), QStringLiteral("0"));
    t->setFocus();
    QApplication::processEvents();
    monitor->close();
}

TEST_F(RegisterMonitorTest, ExportsTheBankAsCsv)
{
    monitor->typeBox()->setCurrentIndex(2);
    sim->banks().mb_set_Treg(61, 42);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    // The answers are used in order: the first export gets a path that can be written, the second
    // a path in a folder that does not exist, so opening the file fails.
    dialogs->saveAnswers = {path, dir.filePath("missing/x.csv")};
    monitor->onExport();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("寄存器编号,T0,T1,T2,T3,T4,T5,T6,T7,T8,T9"));
    // T61 is the second value of the row. The row has only eight registers, T60 to T67, and two
    // empty fields fill it up to the eleven columns of the heading.
    EXPECT_EQ(lines[7], QStringLiteral("T60,0,42,0,0,0,0,0,0,,"));
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("information|导出成功|寄存器数据已成功导出到:\n%1").arg(path));
    monitor->onExport();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|导出失败|无法打开文件进行写入"));
}

// ---- axis parameter dialog -------------------------------------------------

class AxisParamDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes before the window is built, so values saved by an earlier test or run
        // cannot reach it.
        settings().clear();
        settings().sync();
        ResourceManager::getInstance()->resetForTesting();
        window = std::make_unique<SimulatorDialog>();
        window->setUserDialogs(dialogs);
        dialog = new SimulatorAxisParamDialog(window.get(), dialogs);
        dialog->showAxis(1);
    }
    void TearDown() override
    {
        // The dialog goes before the window that was given as its parent. The pointer is a
        // QPointer, which turns null if the dialog has already been destroyed, and deleting null
        // does nothing.
        delete dialog.data();
        window.reset();
        settings().clear();
        settings().sync();
    }
    static QSettings& settings()
    {
        static QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Orvanta", "SimulatorDialog");
        // Syncing on each call rereads the store, so a value written through another QSettings
        // object is seen here.
        s.sync();
        return s;
    }
    // The integer input answered with value (or cancelled).
    void answerInteger(int value, bool accept = true)
    {
        dialogs->dialogAnswers.push_back([value, accept](QDialog& d) {
            // The cast is not checked: the next dialog to open must be a QInputDialog. Queue an
            // integer answer only right before an edit that asks for a number.
            auto& input = static_cast<QInputDialog&>(d);
            input.setIntValue(value);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    // Column 2 holds the values. The rows used here are 0 for the axis number, 1 for speed, 2 for
    // acceleration and 5 for the gear ratio.
    QString value(int row) const { return dialog->table()->item(row, 2)->text(); }

    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<SimulatorDialog> window;
    QPointer<SimulatorAxisParamDialog> dialog;
};

TEST_F(AxisParamDialogTest, TheGearRatioTakesNumeratorSlashDenominator)
{
    struct Case {
        QString typed;
        bool accepted;
        int64_t numerator, denominator;
    };
    // Each case starts from the result of the one before, so the refused entries expect -5/0 to
    // remain. Spaces around the slash, a minus sign and a zero denominator are accepted; another
    // separator or a decimal point is not. A numerator too large for 64 bits still has the right
    // form and is taken as 0, without a warning.
    const Case cases[] = {
        {QStringLiteral("131072 / 10000"), true, 131072, 10000}, {QStringLiteral("-5/0"), true, -5, 0},
        {QStringLiteral("3:4"), false, -5, 0},                     {QStringLiteral("1.5/2"), false, -5, 0},
        {QStringLiteral("99999999999999999999/3"), true, 0, 3},
    };
    for (const Case& c : cases) {
        // Empties the record so that the warning count below belongs to this entry alone.
        dialogs->asked.clear();
        dialogs->textAnswers = {c.typed};
        dialog->editCell(5, 2);
        const Tessary::AxisSimParam p = dialog->workingParam(1);
        EXPECT_EQ(p.gearNumerator, c.numerator) << c.typed.toStdString();
        EXPECT_EQ(p.gearDenominator, c.denominator) << c.typed.toStdString();
        EXPECT_EQ(dialogs->askedOf("warning").size(), c.accepted ? 0 : 1) << c.typed.toStdString();
    }
    EXPECT_EQ(value(5), QStringLiteral("0/3"));
    // Columns 0 and 1 ask nothing.
    dialogs->asked.clear();
    dialog->editCell(5, 0);
    dialog->editCell(1, 1);
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(AxisParamDialogTest, ANewAxisNumberMovesTheValues)
{
    answerInteger(2000);
    dialog->axisChooser()->setCurrentIndex(1);   // axis 2
    dialog->editCell(1, 2);                      // speed
    EXPECT_EQ(value(1), QStringLiteral("2000"));
    // A QInputDialog holds a number to its own range, so a limit set there would turn 9 into 4 and
    // move the axis. That the axis stays 2 shows the refusal comes after the input.
    answerInteger(9);                            // out of 1..4: nothing
    dialog->editCell(0, 2);
    EXPECT_EQ(dialog->currentAxis(), 2);
    answerInteger(3);
    dialog->editCell(0, 2);
    EXPECT_EQ(dialog->currentAxis(), 3);
    // The speed of 2000 moves from axis 2 to axis 3 with its axis number rewritten, and axis 2
    // falls back to its defaults rather than keeping a copy.
    EXPECT_EQ(dialog->workingParam(3).speed, 2000);
    EXPECT_EQ(dialog->workingParam(3).axisNumber, 3);
    EXPECT_EQ(dialog->workingParam(2), Tessary::SimulatorSettings::defaultAxisSimParam(2));
    EXPECT_EQ(value(0), QStringLiteral("3"));
    EXPECT_TRUE(window->logView()->toPlainText().contains(QStringLiteral("[轴参数] 轴号由 2 调整为 3，数据已同步迁移")));
    answerInteger(5, false);                     // cancelled
    dialog->editCell(1, 2);
    EXPECT_EQ(dialog->workingParam(3).speed, 2000);
    // Nothing has reached the window yet.
    EXPECT_EQ(window->getAxisSimParam(3).speed, 0);
}

TEST_F(AxisParamDialogTest, SaveStoresAndPushesResetAsksFirst)
{
    answerInteger(250);
    dialog->editCell(1, 2);                      // axis 1 speed 250
    answerInteger(300);
    dialog->editCell(2, 2);                      // acceleration 300
    dialog->save();
    EXPECT_EQ(window->getAxisSimParam(1).speed, 250);
    EXPECT_EQ(settings().value("AxisSimParams/axis1/speed").toLongLong(), 250);
    // The simulator counts axes from 0, so axis 1 is entry 0 here and in the process-wide table.
    const Tessary::plc_axis_param_t& pushed = window->simulator().axes().param(0);
    EXPECT_EQ(pushed.run_speed, 250u);
    // No row was edited for the creep speed; a run speed of 250 gives 25, a tenth of it.
    EXPECT_EQ(pushed.creep_speed, 25u);
    EXPECT_EQ(pushed.acc_time, 300u);
    // The process-wide axis table holds what the axes were given, a zero
    // gear term stored as 1.
    EXPECT_EQ(Tessary::g_axis_parm[0].run_speed, 250u);
    EXPECT_EQ(Tessary::g_axis_parm[0].acc_time, 300u);
    EXPECT_EQ(Tessary::g_axis_parm[0].gear_num, 1u);
    // Entry 1 is axis 2, which must not pick up the speed saved for axis 1.
    EXPECT_EQ(Tessary::g_axis_parm[1].run_speed, 0u);
    EXPECT_EQ(dialogs->askedOf("information").last(),
              QStringLiteral("information|保存成功|轴1参数已保存（仅作用于仿真软件内部）。"));
    EXPECT_TRUE(window->logView()->toPlainText().contains(
        QStringLiteral("[轴参数] 已保存（仅仿真内部使用）：轴1 速度=250 加速度=300 减速度=0 急停减=0 电子齿轮=0/0")));

    // The first reset is answered with No and keeps 250; the second is answered with Yes and
    // restores the defaults.
    dialogs->questionAnswers = {QMessageBox::No, QMessageBox::Yes};
    dialog->resetAxis();
    EXPECT_EQ(dialog->workingParam(1).speed, 250);
    dialog->resetAxis();
    EXPECT_EQ(dialog->workingParam(1), Tessary::SimulatorSettings::defaultAxisSimParam(1));
    EXPECT_EQ(window->getAxisSimParam(1).speed, 250) << "reset changes only the working copy";
}

TEST_F(AxisParamDialogTest, LoadingWithoutAMatchingActuatorFillsTheDefaults)
{
    // The unsaved speed of 77 shows that loading replaces the working values even when no actuator
    // is found for the axis.
    answerInteger(77);
    dialog->editCell(1, 2);
    dialog->loadFromActuators();
    EXPECT_EQ(dialog->workingParam(1), Tessary::SimulatorSettings::defaultAxisSimParam(1));
    ASSERT_EQ(dialogs->askedOf("information").size(), 1);
    EXPECT_TRUE(dialogs->askedOf("information").first().startsWith(
        QStringLiteral("information|加载|轴1未在当前执行器配置中找到")));
    EXPECT_TRUE(window->logView()->toPlainText().contains(QStringLiteral("[轴参数] 轴1已从执行器配置加载/刷新")));
}

TEST_F(AxisParamDialogTest, LoadingTakesTheFirstActuatorOfTheAxisByItsId)
{
    ResourceManager* registry = ResourceManager::getInstance();
    // Registered before "a" although its id sorts after it, so a choice by order of registration
    // would give speed 20 instead of 10.
    auto later = std::make_shared<ServoActuator>("b", "后");
    later->setConfigValue("axisNumber", 1);
    later->setConfigValue("speed", 20);
    auto first = std::make_shared<ServoActuator>("a", "前");
    first->setConfigValue("axisNumber", 1);
    first->setConfigValue("speed", 10);
    first->setConfigValue("accelerationTime", 5);
    // Both names for the acceleration are set, and the 5 expected below shows that
    // accelerationTime is preferred to accelTime.
    first->setConfigValue("accelTime", 7);
    first->setConfigValue("decelTime", 8);
    first->setConfigValue("emergencyDecel", 9);
    first->setConfigValue("electronicGearNumerator", 131072);
    first->setConfigValue("electronicGearDenominator", 10000);
    // Has an axis number and nothing else. Its axis counts as found, so no message appears, and
    // the fields it lacks take their defaults.
    auto noSpeed = std::make_shared<ServoActuator>("c", "无速度");
    noSpeed->setConfigValue("axisNumber", 2);
    ASSERT_TRUE(registry->registerActuator(later));
    ASSERT_TRUE(registry->registerActuator(first));
    ASSERT_TRUE(registry->registerActuator(noSpeed));

    dialog->loadFromActuators();
    // The fields are axis number, speed, acceleration, deceleration, emergency deceleration, gear
    // numerator and gear denominator.
    EXPECT_EQ(dialog->workingParam(1), (Tessary::AxisSimParam{1, 10, 5, 8, 9, 131072, 10000}));
    EXPECT_EQ(value(5), QStringLiteral("131072/10000"));
    dialog->axisChooser()->setCurrentIndex(1);
    dialog->loadFromActuators();
    EXPECT_EQ(dialog->workingParam(2), Tessary::SimulatorSettings::defaultAxisSimParam(2));
    EXPECT_TRUE(dialogs->askedOf("information").isEmpty());
    // The registry lives as long as the process, so the three actuators are removed before other
    // tests run.
    registry->resetForTesting();
}

} // namespace
