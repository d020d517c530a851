// The simulator window: import, run, tick, reset, forced outputs, the log,
// the axis zero dialog and the monitor commands, over a project encoded by
// the real image builder.
#include "../communication/peer_fixtures.h"
#include "../simulator/largest_image.h"
#include "../simulator/sim_fixture.h"
#include "app/simulator_bit_monitor.h"
#include "app/simulator_dialog.h"
#include "app/simulator_register_monitor.h"
#include "app/simulator_serial_dialog.h"
#include "app/simulator_title_style.h"
#include "simulator/modbus_slave.h"
#include "simulator/modbus_slave_map.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using simtest::joined;
using simtest::Project;
using simtest::program;
using simtest::rungs;

// The sync on each call writes pending changes out and takes in what other QSettings objects have
// stored, so a test can check a value right after the window has saved it, and a value set here is
// on disk once the next call is made.
QSettings& simulatorSettings()
{
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvanta", "SimulatorDialog");
    settings.sync();
    return settings;
}

// Goes through the application's top-level widgets instead of the window's children, because a
// monitor can outlive the window that opened it. Hidden ones are left out, so a dialog that was
// closed but not yet deleted is not counted.
template <typename T>
QList<T*> openWindows()
{
    QList<T*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible())
            found << w;
    return found;
}

// Closes what a test left open, so that openWindows in the next test starts from nothing. A widget
// deleted on close is only marked for deletion by close(), so the pointers in the list stay valid
// while the loop runs.
void closeAll()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->close();
    // Deferred deletions otherwise wait for an event loop, which need not run between tests.
    // Sending them here destroys the closed windows before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds a button by its exact label, emoji included, and gives nullptr when there is none. Callers
// click the result directly, so a label changed in the window has to be changed in the tests too.
QPushButton* buttonOf(QWidget* parent, const QString& text)
{
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Gives each test a fresh window over cleared settings, with scripted answers in place of real
// message boxes. Tests drive the window through its own buttons and call onTimerTick themselves
// where they need an exact number of ticks.
class SimulatorWindowTest : public simtest::SimulatorTest {
protected:
    void SetUp() override
    {
        simtest::SimulatorTest::SetUp();
        // The settings are cleared before the window is built, because a new window reads its
        // stored values, such as the axis zero points, as it starts.
        simulatorSettings().clear();
        simulatorSettings().sync();
        window = std::make_unique<SimulatorDialog>();
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        // The window goes first, then whatever outlived it, and the settings are cleared last, so
        // that nothing a closing window might store is left for the next test.
        window.reset();
        closeAll();
        simulatorSettings().clear();
        simulatorSettings().sync();
        simtest::SimulatorTest::TearDown();
    }

    // Y3 follows DI0.0 on the rung; the sequential thread puts 12 into G1.
    QString demoImage()
    {
        // Gives one combinational and one sequential thread, seven instructions in all. The tests
        // below count on these figures, on output 3 following input 0, and on G1 = 5 + 7 = 12.
        Project project;
        project.addNode(1, QStringLiteral("演示"),
                        joined({rungs({QStringLiteral("C1_1[如果_输入_DI0.0_通_与]-->"),
                                       QStringLiteral("C1_2[触发_DO0.3_线网]-->")}),
                                program({QStringLiteral("L2_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->")}, 2)}));
        return imageOf(project);
    }

    void importImage(const QString& text)
    {
        // The provider keeps its own copy of the text, so the caller's string may go out of scope.
        // It stays set until the next importImage, and the click then takes the same path as a
        // user's import.
        window->setEncodedDataProvider([text] { return text; });
        window->importButton()->click();
    }

    // Searches the whole log since it was last cleared. A test that repeats a step has to clear
    // the log first, or a line from an earlier round satisfies the check.
    bool logged(const QString& text) const { return window->logView()->toPlainText().contains(text); }
    // Refers to the register banks inside the window's simulator, so it may not be used once
    // window has been reset, and a reference kept from it ends with that window.
    Tessary::RegisterBanks& banks() { return window->simulator().banks(); }

    // Declared before window, so it is destroyed after it, and shared so that a test can replace
    // the window and keep the same record. Each entry in asked reads kind|title|text.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<SimulatorDialog> window;
};

TEST_F(SimulatorWindowTest, RunsTheImportedImageTickByTickAndStops)
{
    EXPECT_TRUE(logged(QStringLiteral("仿真器启动成功")));
    EXPECT_EQ(window->importField()->text(), QStringLiteral("当前编码: 未加载"));
    const QString text = demoImage();
    importImage(text);
    // The field shows the encoded text itself, and this is what the run parses later.
    EXPECT_EQ(window->importField()->text(), text);
    EXPECT_TRUE(logged(QStringLiteral("导入编码数据完成，共 %1 字节").arg(Tessary::PlcWkParser::hexStringToBytes(text).size())));

    window->runButton()->click();
    EXPECT_EQ(window->runButton()->text(), QStringLiteral("停止"));
    EXPECT_TRUE(window->isScanning());
    EXPECT_TRUE(logged(QStringLiteral("组合线程=1 时序线程=1 CRC=OK")));
    EXPECT_TRUE(logged(QStringLiteral("[执行器] 创建线程成功，组合=1 时序=1")));
    EXPECT_TRUE(logged(QStringLiteral("[执行器] 调度器定时器已启动")));

    // The click only changes the button. The indicator and the bank follow when a tick takes the
    // input, which is why the indicator is still off here.
    window->inputButton(0)->click();
    EXPECT_FALSE(window->inputIndicator(0)->isChecked()) << "the input is taken on the tick";
    window->onTimerTick();
    window->onTimerTick();
    EXPECT_TRUE(window->inputIndicator(0)->isChecked());
    EXPECT_EQ(banks().plc_get_input_state(0), 1);
    // Output 3 is on because the rung copies DI0.0 to DO0.3, and the next line makes sure that it
    // was not taken for a forced output.
    EXPECT_TRUE(window->outputCheckBox(3)->isChecked());
    EXPECT_FALSE(window->outputForced(3));
    EXPECT_EQ(banks().mb_get_Greg(1), 12);

    // The same button starts and stops, so its label and isScanning have to change together.
    window->runButton()->click();
    EXPECT_TRUE(logged(QStringLiteral("停止运行")));
    EXPECT_TRUE(logged(QStringLiteral("[执行器] 调度器已停止")));
    EXPECT_FALSE(window->isScanning());
    EXPECT_EQ(window->runButton()->text(), QStringLiteral("运行"));
}

// The image the run parses is the text of the encoding field: the largest
// image the controller takes is held whole and runs; a text the field cannot
// hold whole is refused, and the field keeps what it had.
TEST_F(SimulatorWindowTest, AnImportIsTakenWholeOrRefused)
{
    Project project;
    const QString largest = imageOf(simtest::largestProject(project));
    // QLineEdit cuts longer text at its maximum length, 32767 characters unless set otherwise. An
    // image below that size would pass here without showing that the window raises the limit.
    ASSERT_GT(largest.size(), 32767) << "beyond a line edit's default length";
    const qsizetype largestBytes = Tessary::PlcWkParser::hexStringToBytes(largest).size();
    const QString small = demoImage();
    struct Case {
        const char* name;
        bool smallFirst;        // the small image is imported before
        qsizetype fieldLimit;   // characters the field may hold; 0 as the window builds it
        bool taken;
    };
    // The refused cases set the limit to one character less than the image needs, which is the
    // closest length that must fail. Each outcome is tried with and without an earlier image,
    // since a refusal has to leave either one in the field.
    const Case cases[] = {
        {"largest image", false, 0, true},
        {"largest image over a small one", true, 0, true},
        {"one character more than the field holds", false, largest.size() - 1, false},
        {"too long over a small image", true, largest.size() - 1, false},
    };
    for (const Case& c : cases) {
        // A window for each case keeps the field's limit and text from carrying over. The new
        // window is built before the assignment destroys the old one, so two exist for a moment.
        window = std::make_unique<SimulatorDialog>();
        window->setUserDialogs(dialogs);
        // The record of dialogs is shared by all the windows of this loop, and the check below
        // compares the whole list.
        dialogs->asked.clear();
        if (c.smallFirst)
            importImage(small);
        // Set after the small import. The small image is far shorter than the limit, so
        // setMaxLength leaves it uncut.
        if (c.fieldLimit)
            window->importField()->setMaxLength(int(c.fieldLimit));
        // Drops the lines of the small import, so that the checks below see only what the large
        // import and the run write.
        window->onClearLog();
        importImage(largest);
        const QString before = c.smallFirst ? small : QStringLiteral("当前编码: 未加载");
        EXPECT_EQ(window->importField()->text(), c.taken ? largest : before) << c.name;
        EXPECT_EQ(logged(QStringLiteral("导入编码数据完成，共 %1 字节").arg(largestBytes)), c.taken) << c.name;
        if (!c.taken) {
            const QString reason = QStringLiteral("编码数据共 %1 字符，编码栏最多容纳 %2 字符，无法完整导入")
                                       .arg(largest.size())
                                       .arg(c.fieldLimit);
            EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("warning|导入失败|") + reason}) << c.name;
            EXPECT_TRUE(logged(QStringLiteral("[错误] 导入编码数据失败: ") + reason)) << c.name;
        }
        // The run is started after a refusal too, to show which text is left in the field: the
        // small image runs with its 7 instructions, while the placeholder counts as nothing
        // imported.
        window->runButton()->click();
        if (c.taken) {
            EXPECT_TRUE(logged(QStringLiteral("[资源段] FIFO=0 传感器=0 执行器=0 节点=32 CRC=OK"))) << c.name;
            // The 68 threads are the 32 combinational and 36 sequential ones that the program
            // section names.
            EXPECT_TRUE(logged(QStringLiteral("[线程段] 线程数=68 CRC=OK"))) << c.name;
            EXPECT_TRUE(logged(QStringLiteral("[程序段] 指令数=8192 组合线程=32 时序线程=36 CRC=OK"))) << c.name;
            EXPECT_TRUE(window->isScanning()) << c.name;
        } else if (c.smallFirst) {
            EXPECT_TRUE(logged(QStringLiteral("[程序段] 指令数=7 组合线程=1 时序线程=1 CRC=OK"))) << c.name;
        } else {
            EXPECT_TRUE(logged(QStringLiteral("[警告] 未导入编码数据，请先点击'导入编码'"))) << c.name;
        }
        EXPECT_FALSE(logged(QStringLiteral("解析 PLC 二进制数据失败"))) << c.name;
    }
}

TEST_F(SimulatorWindowTest, AStartThatFailsLeavesTheWindowIdle)
{
    struct Case {
        const char* name;
        std::function<QString(const QString&)> image;   // from a good image
        QString logLine;
    };
    // The case without an import has to come first. The cases share one window, and once an image
    // has been put into the field it stays there for the next run.
    const Case cases[] = {
        {"nothing imported", [](const QString&) { return QString(); },
         QStringLiteral("[警告] 未导入编码数据，请先点击'导入编码'")},
        {"a byte of the program changed",
         [](const QString& good) {
             QByteArray bytes = Tessary::PlcWkParser::hexStringToBytes(good);
             // Flips one bit and keeps the length, so the image still has its full size and only
             // its content is wrong.
             bytes[bytes.size() - 6] = char(bytes[bytes.size() - 6] ^ 0x01);
             QStringList tokens;
             // Writes the bytes back in the text form of an image, for example 10 as 0X0A. The
             // cast to uint8_t keeps a byte of 0x80 or more from being formatted as a negative
             // number with extra digits.
             for (char c : bytes)
                 tokens << QStringLiteral("0X%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
             return tokens.join(QStringLiteral(", "));
         },
         QStringLiteral("[错误]")},
        {"no image at all", [](const QString&) { return QStringLiteral("0XAA, 0X55"); },
         QStringLiteral("[错误] 解析 PLC 二进制数据失败")},
    };
    const QString good = demoImage();
    for (const Case& c : cases) {
        window->onClearLog();
        const QString image = c.image(good);
        // An empty string stands for no import at all, so the button is not clicked and the field
        // keeps its placeholder.
        if (!image.isEmpty())
            importImage(image);
        window->runButton()->click();
        EXPECT_TRUE(logged(c.logLine)) << c.name << "\n" << window->logView()->toPlainText().toStdString();
        EXPECT_FALSE(logged(QStringLiteral("[执行器] 执行器已启动"))) << c.name;
        EXPECT_FALSE(window->isScanning()) << c.name;
        EXPECT_EQ(window->runButton()->text(), QStringLiteral("运行")) << c.name;
    }
}

// A free expression of 120 constants writes a record of 611 bytes; the
// image is taken whole, the lines around it run, and the expression fails
// with the controller's message each time its thread reaches it.
TEST_F(SimulatorWindowTest, AnExpressionBeyondTheControllersVariablesFailsOnlyItsLine)
{
    // Joined with plus signs this makes 1+2+...+120. The controller's message counts 121
    // variables, one more than the constants written here.
    QStringList constants;
    for (int i = 0; i < 120; ++i)
        constants << QString::number(i + 1);
    Project project;
    project.addNode(1, QStringLiteral("计算"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->"),
                             QStringLiteral("L1_2[逻辑_自定义运算_G2=%1]-->").arg(constants.join(QLatin1Char('+'))),
                             QStringLiteral("L1_3[逻辑_赋值运算_运算_G3_=_G1_+_1]-->")}));
    importImage(imageOf(project));
    window->runButton()->click();
    ASSERT_TRUE(window->isScanning()) << window->logView()->toPlainText().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("[程序段] 指令数=5 组合线程=0 时序线程=1 CRC=OK")));
    for (int tick = 0; tick < 5; ++tick)
        window->onTimerTick();
    // G1 = 5 + 7 = 12 comes from the line before the failing one and G3 = 12 + 1 = 13 from the
    // line after it, so the thread goes on past the failure. G2 keeps 0 because its expression
    // never gives a result.
    EXPECT_EQ(banks().mb_get_Greg(1), 12);
    EXPECT_EQ(banks().mb_get_Greg(2), 0);
    EXPECT_EQ(banks().mb_get_Greg(3), 13);
    EXPECT_TRUE(logged(QStringLiteral("L1_2[逻辑_自定义运算]--> 失败：变量个数 121 超出范围")))
        << window->logView()->toPlainText().toStdString();
    window->runButton()->click();
}

// The option a group box paints its title with.
QStyleOptionGroupBox titleOption(const QGroupBox& box)
{
    // QGroupBox keeps its own initStyleOption protected, so the option is put together from public
    // properties. It has to describe the box as it is painted, or the style would measure the room
    // for a different title.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // A check box shares the title row and takes room from the label, so the style must know of
    // it.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

// The room the style gives a title holds the whole text in the font it is
// drawn with, inside the box; a title that begins with an emoji was once
// given less and lost its last character.
void expectTitleFits(const QGroupBox& box)
{
    const QStyleOptionGroupBox option = titleOption(box);
    const QRect room = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // TextShowMnemonic measures an ampersand as the shortcut mark it is drawn as, not as a
    // character of its own.
    const int text = QFontMetrics(box.font()).size(Qt::TextShowMnemonic, box.title()).width();
    EXPECT_GE(room.width(), text) << box.title().toStdString();
    EXPECT_TRUE(box.rect().contains(room)) << box.title().toStdString();
}

TEST_F(SimulatorWindowTest, EveryGroupTitleHasRoomForItsWholeText)
{
    // The boxes get their real sizes only when the window is shown and its layout has run. Before
    // that, the check that the room lies inside the box would use meaningless geometry.
    window->show();
    QCoreApplication::processEvents();
    QStringList titles;
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (box->title().isEmpty())
            continue;
        titles << box->title();
        expectTitleFits(*box);
    }
    // Makes sure that the loop above did meet these titles. Without this the test would also pass
    // if the window had no group boxes.
    for (const char* cut : {"🔧主控制面板", "🎯轴状态监控", "🎛️功能控制", "📝过程日志", "🔌输入输出控制面板"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(cut))) << cut;
}

// The title grows away from the side it is aligned to.
TEST(SimulatorTitleStyleTest, AnEmojiTitleFitsWhereverItIsAligned)
{
    // Built over the application's current style by name. It is declared outside the loop because
    // setStyle does not take ownership, so the style has to outlive each box.
    SimulatorTitleStyle style(QApplication::style()->name());
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        QGroupBox box(QStringLiteral("🔧主控制面板"));
        box.setStyle(&style);
        box.setAlignment(alignment);
        // The box is wider than its title, so the three alignments put the text in different
        // places and the extra room has to be added on different sides.
        box.resize(300, 100);
        expectTitleFits(box);
    }
}

TEST_F(SimulatorWindowTest, AForcedOutputWinsOverTheProgramUntilReset)
{
    importImage(demoImage());
    window->runButton()->click();
    ASSERT_TRUE(window->isScanning());
    // With DI0.0 off the program would write 0 to output 3, so the 1 read after each of the three
    // ticks can only come from the forcing.
    window->outputCheckBox(3)->click();   // forced on while DI0.0 is off
    EXPECT_TRUE(window->outputForced(3));
    for (int i = 0; i < 3; ++i) {
        window->onTimerTick();
        EXPECT_EQ(banks().mb_get_Yreg(3), 1);
    }
    // The opposite case: the input is now on and the program would write 1, yet the output stays
    // 0. Unchecking the box changes the forced value and does not end the forcing.
    window->outputCheckBox(3)->click();   // forced off, still forced
    window->inputButton(0)->click();
    window->onTimerTick();
    EXPECT_EQ(banks().mb_get_Yreg(3), 0);
    EXPECT_TRUE(window->outputForced(3));

    // Reset ends the run and clears the forcing, the inputs and the output boxes. It leaves the
    // encoding field alone, which is why the run below starts without another import.
    window->resetButton()->click();
    EXPECT_TRUE(logged(QStringLiteral("复位")));
    EXPECT_FALSE(window->isScanning()) << "reset ends the run";
    EXPECT_EQ(window->runButton()->text(), QStringLiteral("运行"));
    EXPECT_FALSE(window->outputForced(3));
    EXPECT_FALSE(window->inputButton(0)->isChecked());
    EXPECT_FALSE(window->outputCheckBox(3)->isChecked());

    // The next start runs afresh: the program's writes show again.
    window->runButton()->click();
    window->inputButton(0)->click();
    window->onTimerTick();
    window->onTimerTick();
    EXPECT_EQ(banks().mb_get_Yreg(3), 1);
    EXPECT_FALSE(window->outputForced(3));
}

TEST_F(SimulatorWindowTest, AxisFieldsShowPositionAndPhase)
{
    // No image is loaded and no run is started: the axis fields are refreshed by the tick itself.
    window->simulator().axes().setPosition(0, -1200);
    window->onTimerTick();
    EXPECT_EQ(window->axisPositionEdit(0)->text(), QStringLiteral("-1200"));
    EXPECT_EQ(window->axisStateEdit(0)->text(), QStringLiteral("停止"));
}

TEST_F(SimulatorWindowTest, TheLogExportsAndClears)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // The answers are used in order: the first export gets the path and the second an empty
    // string, which stands for a cancelled file dialog.
    dialogs->saveAnswers = {path, QString()};
    buttonOf(window.get(), QStringLiteral("💾导出记录"))->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("仿真器启动成功")));
    EXPECT_TRUE(logged(QStringLiteral("日志导出成功: ") + path));
    // One entry means that the file dialog was the only question; success is reported in the log
    // and not in a message box.
    EXPECT_EQ(dialogs->asked.size(), 1);
    buttonOf(window.get(), QStringLiteral("💾导出记录"))->click();   // cancelled
    buttonOf(window.get(), QStringLiteral("🗑️清除"))->click();
    EXPECT_TRUE(window->logView()->toPlainText().isEmpty());
    // Each line is stamped with the local time.
    window->logMessage(QStringLiteral("x"));
    // The pattern is anchored at both ends and so has to match the whole log. It works because the
    // log was cleared just before and holds this one line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] x$"))
                    .match(window->logView()->toPlainText())
                    .hasMatch());
}

TEST_F(SimulatorWindowTest, TheAxisZeroDialogStoresAndPushesTheHomeInput)
{
    buttonOf(window.get(), QStringLiteral("🎯设置轴"))->click();
    QDialog* dialog = nullptr;
    // The dialog is looked up by its title among the open windows, since the click returns while
    // it is still open.
    for (QDialog* d : openWindows<QDialog>())
        if (d->windowTitle() == QStringLiteral("设置轴"))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    auto* axis2 = dialog->findChild<QComboBox*>("axis2");
    ASSERT_NE(axis2, nullptr);
    EXPECT_EQ(axis2->currentText(), QStringLiteral("DI0.0"));
    axis2->setCurrentIndex(axis2->findText(QStringLiteral("DI1.0")));
    buttonOf(dialog, QStringLiteral("OK"))->click();
    EXPECT_TRUE(logged(QStringLiteral("[轴设置] 轴2零点设为 DI1.0")));
    // DI1.0 is kept as the number 9, in the window as well as in the settings.
    EXPECT_EQ(window->getAxisZeroPoint(2), 9);
    EXPECT_EQ(simulatorSettings().value("AxisZeroConfig/axis2").toInt(), 9);
    // Axis 1 was not touched, and a missing key would read as 0. The 1 therefore shows that OK
    // stores the other axes as well as the changed one.
    EXPECT_EQ(simulatorSettings().value("AxisZeroConfig/axis1").toInt(), 1);
    // A new window starts from the stored zero point.
    SimulatorDialog again;
    EXPECT_EQ(again.getAxisZeroPoint(2), 9);
}

TEST_F(SimulatorWindowTest, FunctionButtonsOpenANewMonitorEachTime)
{
    buttonOf(window.get(), QStringLiteral("📊帧监控"))->click();
    EXPECT_TRUE(logged(QStringLiteral("打开帧监控")));
    buttonOf(window.get(), QStringLiteral("🔍位监控器"))->click();
    buttonOf(window.get(), QStringLiteral("🔍位监控器"))->click();
    buttonOf(window.get(), QStringLiteral("📝寄存器监控器"))->click();
    EXPECT_TRUE(logged(QStringLiteral("打开位监控器")));
    EXPECT_TRUE(logged(QStringLiteral("打开寄存器监控器")));
    // Two clicks give two bit monitors: an open one is neither reused nor replaced.
    EXPECT_EQ(openWindows<BitMonitorDialog>().size(), 2);
    ASSERT_EQ(openWindows<RegisterMonitorDialog>().size(), 1);
    // A monitor keeps working after the window has gone.
    BitMonitorDialog* monitor = openWindows<BitMonitorDialog>().first();
    // The monitor stays open while the window and its simulator are destroyed. Its refresh then
    // has no banks to read and shows 0.
    window.reset();
    monitor->refreshValues();
    EXPECT_EQ(monitor->table()->item(0, 1)->text(), QStringLiteral("0"));
}

// The start values of the store reach the words the program and an outside
// master read as those variables: each comparison maps its result to a flag.
TEST_F(SimulatorWindowTest, StartValuesReachTheProgramAndTheModbusRegisters)
{
    struct Case {
        const char* code;
        int index;
        QVariant value;
        const char* comparison;   // holds when the value arrived; none for T (the hold timers' presets)
        uint32_t flag;
        uint16_t modbusAddress;
        uint16_t modbusValue;
    };
    // The V row shows a value wider than a word: 70000 - 65536 = 4464 is what both the program and
    // the master read. The Se row has index 1 but is written Se2 in the program, so its number
    // there is one higher than its index, while its Modbus address ends in the index.
    const Case cases[] = {
        {"W", 5, 7, "W5_>=_5", 3, 0x1005, 7},
        {"F", 2, 9, "F2_==_9", 1, 0x4802, 9},
        {"G", 3, 1234, "G3_==_1234", 2, 0x0003, 1234},
        {"V", 4, 70000, "V4_==_4464", 4, 0x2004, 4464},
        {"T", 6, 30, nullptr, 0, 0x4006, 30},
        {"Se", 1, 11, "Se2_==_11", 6, 0x4C01, 11},
    };
    TypedVariableManager* store = TypedVariableManager::getInstance();
    QStringList lines;
    for (const Case& c : cases) {
        const QString code = QLatin1String(c.code);
        ASSERT_GE(store->addVariable(code, code + QString::number(c.index), QString(), true, QString(), c.index), 0)
            << c.code;
        // The value is set in the store before the import, because the import is the step that
        // copies start values to the registers, as the log line checked before the run shows.
        store->getTable(code)->getVariableByIndex(c.index)->value = c.value;
        // Lines are numbered by how many have been added and not by case, so leaving out T makes
        // no gap: Se, the sixth case, becomes L1_5.
        if (c.comparison)
            lines << QStringLiteral("L1_%1[逻辑_逻辑比较__%2_标志映射_B%3]-->")
                     .arg(lines.size() + 1)
                     .arg(QLatin1String(c.comparison))
                     .arg(c.flag);
    }
    Project project;
    project.addNode(1, QStringLiteral("初值"), program(lines));
    importImage(imageOf(project));
    EXPECT_TRUE(logged(QStringLiteral(
        "[变量同步] G寄存器变量 1 个，W寄存器变量 1 个，T寄存器变量 1 个，V/F/Ai/Ao/Pe/Se 变量 3 个，已同步初始值")));
    window->runButton()->click();
    ASSERT_TRUE(window->isScanning());
    // Six cases give seven ticks, which is more than the five comparison lines of the thread.
    for (int i = 0; i < int(std::size(cases)) + 1; ++i)
        window->onTimerTick();
    // Reads the same banks through the address map that a Modbus master uses, so one value is
    // checked from the program's side and from outside.
    const Tessary::SlaveRegisterMap modbus(banks());
    for (const Case& c : cases) {
        if (c.comparison) {
            EXPECT_EQ(banks().mb_get_Mreg(c.flag), 1) << c.code << c.index << "\n"
                                                      << window->logView()->toPlainText().toStdString();
        }
        EXPECT_EQ(modbus.readRegisterByModbusAddr(c.modbusAddress), c.modbusValue) << c.code << c.index;
    }
    // W5 and F2 would show up at 10 and 4 if the index were doubled on the way to the bank.
    EXPECT_EQ(banks().mb_get_Wreg(10), 0) << "nothing lands on word 2 x index";
    EXPECT_EQ(banks().mb_get_Freg(4), 0);
}

// ---- slave serial dialog ------------------------------------------------------

class SimulatorSerialTest : public SimulatorWindowTest {
protected:
    void TearDown() override
    {
        // The slaves are shared instances that outlive the window, so a running one would keep its
        // port open into the next test.
        for (int n = 1; n <= 2; ++n)
            Tessary::ModbusSlave::instance(n)->stop();
        // A test's source may refer to a local of its body, such as the pty pair, which is already
        // gone here. It is dropped before the base class takes the window down.
        SerialPortCatalog::setSource({});
        SimulatorWindowTest::TearDown();
    }
    SimulatorSerialDialog* openSerialDialog()
    {
        window->onSerialConfig();
        auto* dialog = qobject_cast<SimulatorSerialDialog*>(window->serialConfigDialog());
        // An ASSERT cannot be used in a function that returns a value, so the failure is only
        // recorded here and the callers stop on a null result themselves.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
};

TEST_F(SimulatorSerialTest, OneDialogAtATimeReadingTheStoredSettings)
{
    SerialPortCatalog::setSource([] { return QStringList{"COM1", "COM2", "COM3"}; });
    SimulatorSerialDialog* dialog = openSerialDialog();
    ASSERT_NE(dialog, nullptr);
    // A second request while the dialog is open must not add another one.
    window->onSerialConfig();
    EXPECT_EQ(window->findChildren<SimulatorSerialDialog*>().size(), 1);
    // Defaults: COM1 and COM3, 19200 baud, 8 data bits, even parity.
    EXPECT_EQ(dialog->page(1).port->currentText(), "COM1");
    EXPECT_EQ(dialog->page(2).port->currentText(), "COM3");
    EXPECT_EQ(dialog->page(1).baud->currentText(), "19200");
    EXPECT_EQ(dialog->page(1).parity->currentText(), QStringLiteral("偶"));
    dialog->page(1).port->setCurrentText("COM2");
    dialog->page(1).parity->setCurrentText(QStringLiteral("奇"));
    dialog->page(1).stopBits->setCurrentText("1.5");
    dialog->page(1).flow->setCurrentIndex(2);
    dialog->page(1).refresh->click();
    EXPECT_EQ(dialog->page(1).port->currentText(), "COM2") << "a refresh keeps the chosen port";
    const SerialConfig c = dialog->configOf(1);
    EXPECT_EQ(c.parity, QSerialPort::OddParity);
    EXPECT_EQ(c.stopBits, QSerialPort::OneAndHalfStop);
    EXPECT_EQ(c.flowControl, QSerialPort::SoftwareControl);
    dialog->apply();   // no such ports: neither slave starts
    EXPECT_EQ(dialogs->askedOf("critical").size(), 1);
    // Only the beginning is compared; the result of the second slave follows in the same message.
    EXPECT_TRUE(dialogs->askedOf("critical").first().startsWith(
        QStringLiteral("critical|应用配置|从机均未启动，请检查串口是否被占用。\n[从机1]启动失败 COM2@19200")));
    EXPECT_TRUE(logged(QStringLiteral("[串口配置]已应用：[从机1]启动失败 COM2@19200 | [从机2]启动失败 COM3@19200")));
    // The settings hold the QSerialPort enum values and not the list positions: OddParity is 3 and
    // OneAndHalfStop is 3.
    EXPECT_EQ(simulatorSettings().value("SerialConfigSlave1/parity").toInt(), 3);
    EXPECT_EQ(simulatorSettings().value("SerialConfigSlave1/stopBits").toInt(), 3);
    dialog->close();
    // Closing marks the dialog for deletion, and sending the event carries it out. Only then can
    // the window report that there is no dialog and build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->serialConfigDialog(), nullptr);

    // Reopened: the stored settings come back; a stored port that is not
    // present gives the page's default.
    simulatorSettings().setValue("SerialConfigSlave2/portName", "COM7");
    // 1 is not a value of QSerialPort::Parity, so the page has to fall back to its default, even
    // parity.
    simulatorSettings().setValue("SerialConfigSlave2/parity", 1);
    simulatorSettings().sync();
    dialog = openSerialDialog();
    EXPECT_EQ(dialog->page(1).port->currentText(), "COM2");
    EXPECT_EQ(dialog->page(1).parity->currentText(), QStringLiteral("奇"));
    EXPECT_EQ(dialog->page(1).stopBits->currentText(), "1.5");
    EXPECT_EQ(dialog->page(1).flow->currentIndex(), 2);
    EXPECT_EQ(dialog->page(2).port->currentText(), "COM3");
    EXPECT_EQ(dialog->page(2).parity->currentText(), QStringLiteral("偶"));
}

TEST_F(SimulatorSerialTest, WithoutPortsTheTestWarns)
{
    SerialPortCatalog::setSource([] { return QStringList{}; });
    SimulatorSerialDialog* dialog = openSerialDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->page(1).port->count(), 0);
    // With an empty port list the test stops at the warning; the comparison covers the whole
    // record, so no second message may follow.
    dialog->page(1).test->click();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("warning|测试失败|请先选择有效的串口")});
}

TEST_F(SimulatorSerialTest, AnOutsideMasterReadsAndWritesTheRunningController)
{
    // Declared first because the port source below captures it by reference.
    commtest::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPortCatalog::setSource([&pty] { return QStringList{pty.masterSide()}; });
    importImage(demoImage());
    window->runButton()->click();
    ASSERT_TRUE(window->isScanning());

    SimulatorSerialDialog* dialog = openSerialDialog();
    ASSERT_NE(dialog, nullptr);
    // The test opens the port only for a moment, and the slave can start on the same pty
    // afterwards.
    dialog->page(1).test->click();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("information|连接成功|从机1：串口 %1 打开成功！").arg(pty.masterSide()));
    for (int n = 1; n <= 2; ++n)
        dialog->page(n).parity->setCurrentText(QStringLiteral("无"));   // ptys drop parity
    dialog->okButton()->click();   // both pages name the one pty: the second cannot have it
    EXPECT_TRUE(dialogs->asked.last().startsWith(QStringLiteral("warning|应用配置|部分从机启动失败。\n[从机1]启动成功")))
        << dialogs->asked.last().toStdString();
    EXPECT_TRUE(Tessary::ModbusSlave::instance(1)->isOpen());

    // Runs the outside master to its end and returns what it printed. A local event loop does the
    // waiting, because waitForFinished would block this thread and with it the window's scan
    // timer.
    auto mbpoll = [](const QStringList& arguments) {
        QProcess master;
        QEventLoop loop;
        QObject::connect(&master, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that cannot be started never emits finished, so errors end the wait too. The
        // single shot puts a limit of 20 seconds on the whole wait.
        QObject::connect(&master, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The switch -0 makes references start at zero, so -r 1 is register address 1, and -1
        // polls once and exits instead of repeating.
        master.start("/usr/bin/mbpoll", QStringList{"-m", "rtu", "-a", "1", "-b", "19200", "-P", "none", "-0", "-1",
                                                    "-o", "2"} + arguments);
        loop.exec();
        return QString::fromUtf8(master.readAllStandardOutput());
    };
    // The scans run on the window's own timer while the master waits.
    const QString read = mbpoll({"-t", "4", "-r", "1", "-c", "1", pty.peerSide()});
    // Address 1 is G1, where the running program has put 5 + 7 = 12.
    EXPECT_TRUE(read.contains(QRegularExpression(QStringLiteral("\\[1\\]:\\s+12")))) << read.toStdString();
    // A value after the device makes mbpoll write instead of read. The program does not use G20,
    // so the 321 can only have come from the master.
    mbpoll({"-t", "4", "-r", "20", pty.peerSide(), "321"});
    EXPECT_EQ(banks().mb_get_Greg(20), 321);
    EXPECT_TRUE(logged(QStringLiteral("[Modbus从机1] 串口%1@19200已启动，帧超时=2ms").arg(pty.masterSide())));

    // The slaves outlive the window but no longer reach its banks.
    window.reset();
    EXPECT_TRUE(Tessary::ModbusSlave::instance(1)->isOpen());
    EXPECT_EQ(Tessary::ModbusSlave::instance(1)->attachedBanks(), nullptr);
    // The same read that gave 12 before must not give it again, whatever the slave now does with
    // the request.
    const QString silent = mbpoll({"-t", "4", "-r", "1", "-c", "1", pty.peerSide()});
    EXPECT_FALSE(silent.contains(QRegularExpression(QStringLiteral("\\[1\\]:\\s+12")))) << silent.toStdString();
}

} // namespace
