/*
 * Checks a real main window from the outside: a test queues the answers the user would give, runs
 * a command of the window, then compares the recorded questions, the title, the modified flag, the
 * scene and the files left in a temporary folder. Answers have to be queued before the command,
 * because it asks and finishes within one call. The variable store, the resource manager, the
 * coordinate table and the settings are reached through static access, so a test can spoil or
 * inspect them without the window's help. Parameterised suites repeat one scenario over rows, for
 * quitting and for opening files that need repair.
 */
#include "app/mainwindow.h"
#include "app/wheel_guard.h"
#include "app_fixture.h"
#include "dialogs/window_size.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/canvas_prompts.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "node_content/node_content_widget.h"
#include "support/case_name.h"
#include "support/scripted_user_dialogs.h"
#include "support/test_paths.h"
#include "variables/coordinate_table.h"

#include <QAction>
#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QCheckBox>
#include <QtTest/QTest>

#include <deque>

namespace {

// Gives each test a window of its own, a temporary folder for its files and a dialog script shared
// with the window. The window is built inside the base class's SetUp and TearDown, so it exists
// only while the application state those two manage is in place.
class MainWindowTest : public AppStateTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the window is created after the state
        // it is built on and destroyed before that state goes.
        AppStateTest::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, but TearDown still
        // runs; resetting a window that was not yet made does nothing.
        ASSERT_TRUE(dir.isValid());
        {
            // The capture covers the construction only and ends with the block, so the tests can
            // open captures of their own and read just what their command logged.
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        // The fixture keeps a share of the object it hands over, so answers pushed here later are
        // seen by the window, and the questions it asks can be read back from the same object.
        dialogs = std::make_shared<ScriptedUserDialogs>();
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        // The factory is static in Node and would outlive this window into the next test. It is
        // emptied only after the window and its scene are released.
        window.reset();
        Node::setContentFactory({});
        AppStateTest::TearDown();
    }

    // Only joins the name to the folder and creates nothing, so it serves equally for files that
    // must not exist.
    QString path(const QString& name) const { return dir.filePath(name); }

    static QJsonObject readJson(const QString& file)
    {
        // The function returns a value, so it cannot use ASSERT. A file that does not open is
        // reported and then reads as an empty object, as does text that is no JSON object; later
        // checks on its keys then fail too instead of crashing.
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    static void writeText(const QString& file, const QByteArray& text)
    {
        // The file is closed when the helper returns, so the content is on disk before the window
        // reads it. The ASSERTs leave only this helper, not the test that called it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QStringList commNames() const
    {
        // The names keep the order of the list, and the tests compare that order as well.
        QStringList names;
        for (const CommInterfaceItem& item : window->commInterfaces().items())
            names << item.name;
        return names;
    }

    // Saves the current project under `name` through Save As.
    void saveAs(const QString& name)
    {
        // The name has to be queued before the call, which asks for it at once. Where the final
        // file already exists, the caller also queues an overwrite answer first, or the
        // replacement is not confirmed.
        dialogs->saveAnswers.push_back(name);
        window->saveProjectAs();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
};

// --- frame -------------------------------------------------------------------------

TEST_F(MainWindowTest, FreshWindowHasOneNodeAndNoUnsavedChanges)
{
    // The following lines go through this pointer, so a null scene has to stop the test here.
    ASSERT_TRUE(window->getScene());
    EXPECT_EQ(window->getScene()->getWidth(), 30000.0);
    EXPECT_EQ(window->getScene()->getHeight(), 30000.0);
    ASSERT_EQ(window->getScene()->getNodes().size(), 1);
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    EXPECT_EQ(node->getTitle(), S("通用节点"));
    ASSERT_NE(QDMNodeContentWidget::of(*node), nullptr);
    EXPECT_EQ(QDMNodeContentWidget::of(*node)->getStates().size(), 3);
    EXPECT_EQ(QDMNodeContentWidget::of(*node)->getActions().size(), 3);

    // The window starts with a node, and the status even reads as after adding one, yet this must
    // not count as an edit: otherwise closing an untouched window would ask about saving.
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - 未命名项目"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("已添加节点"));
    // boundedTo takes the smaller width and the smaller height separately. With a limit of
    // 1000x900 the expected minimum would be 1000x800, so the test also holds on a small screen.
    EXPECT_EQ(window->minimumSize(), QSize(1200, 800).boundedTo(window_size::limitFor(window.get())));

    QStackedWidget* stack = window->getCentralStack();
    ASSERT_EQ(window->centralWidget(), stack);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(stack->widget(0), window->getView());
    EXPECT_EQ(window->getView()->scene(), window->getScene()->getFcScene().data());
    EXPECT_TRUE(window->getScene()->getFcScene()->isGridVisible());
    // The dynamic property and the getter must hand out the very same scene object; comparing
    // shared pointers tests identity, not equal content.
    EXPECT_EQ(window->property("scene").value<std::shared_ptr<Scene>>(), window->getScene());

    // The two default interfaces and the device counts below are the state New has to return to,
    // which NewProjectAsksAndResetsEverything checks with the same values.
    EXPECT_EQ(commNames(), (QStringList{"A1B1", "A2B2"}));
    EXPECT_EQ(ResourceManager::getInstance()->getActuatorCount(), 31);
    EXPECT_EQ(ResourceManager::getInstance()->getSensorCount(), 27);
}

TEST_F(MainWindowTest, PanelMenuHidesAndShowsEveryDock)
{
    ASSERT_NE(window->getPanelMenu(), nullptr);
    window->show();
    // The docks are taken from the window itself, not from a fixed list, so a dock added later
    // without a menu entry fails the check after the loop.
    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
    QStringList toggled;
    for (QAction* action : window->getPanelMenu()->actions()) {
        QDockWidget* dock = nullptr;
        for (QDockWidget* candidate : docks)
            if (candidate->toggleViewAction() == action)
                dock = candidate;
        // An entry is matched by being the dock's own toggle action, not by its text. An entry
        // that belongs to no dock fails here.
        ASSERT_NE(dock, nullptr) << action->text().toStdString();
        EXPECT_EQ(action->text(), dock->windowTitle());
        // Docks may start shown or hidden, so the starting state is kept and compared: the first
        // trigger has to flip it and the second has to restore it.
        const bool hidden = dock->isHidden();
        action->trigger();
        EXPECT_EQ(dock->isHidden(), !hidden) << action->text().toStdString();
        action->trigger();
        EXPECT_EQ(dock->isHidden(), hidden) << action->text().toStdString();
        toggled << dock->objectName();
    }
    // Every dock of the window can be reached from the menu.
    for (QDockWidget* dock : docks)
        EXPECT_TRUE(toggled.contains(dock->objectName())) << dock->objectName().toStdString();

    QStringList file;
    for (QAction* action : window->getFileMenu()->actions())
        if (!action->isSeparator())
            file << action->text();
    EXPECT_EQ(file, (QStringList{S("新建项目(&N)"), S("打开项目(&O)..."), S("保存项目(&S)"), S("另存为(&A)..."),
                                 S("最近的文件(&R)"), S("型号选择(&M)..."), S("退出(&X)")}));
    // With no recent files the menu holds one disabled entry as a notice. It is replaced, not kept
    // beside the real entries: after the first save the menu again has exactly one action.
    ASSERT_EQ(window->getRecentFilesMenu()->actions().size(), 1);
    EXPECT_EQ(window->getRecentFilesMenu()->actions().first()->text(), S("无最近文件"));
    EXPECT_FALSE(window->getRecentFilesMenu()->actions().first()->isEnabled());
}

TEST_F(MainWindowTest, LogPanelLevelChoiceAndClear)
{
    QComboBox* combo = window->getLogLevelCombo();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{S("全部"), S("调试"), S("信息"), S("警告"), S("错误")}));
    EXPECT_EQ(combo->currentText(), S("信息"));

    // A text set directly shows that changing the level leaves alone what the view already holds;
    // only clearLog empties it.
    window->getLogView()->setPlainText("line");
    combo->setCurrentText(S("错误"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("日志级别设置为: 错误"));
    EXPECT_EQ(window->getLogView()->toPlainText(), "line");

    window->clearLog();
    EXPECT_TRUE(window->getLogView()->toPlainText().isEmpty());
    EXPECT_EQ(window->getStatusLabel()->text(), S("日志已清空"));
}

TEST_F(MainWindowTest, ClosesOnlyVisibleDialogsAndRevealsNestedTabs)
{
    // Neither dialog has a parent, so the window has to find the open one outside its own
    // children. The second is not shown at all and must stay that way.
    QDialog visible, hidden;
    visible.show();
    window->closeAllSubWindows();
    EXPECT_FALSE(visible.isVisible());
    EXPECT_FALSE(hidden.isVisible());

    QTabWidget outer;
    outer.addTab(new QWidget, "o0");
    auto* inner = new QTabWidget;
    outer.addTab(inner, "o1");
    inner->addTab(new QWidget, "i0");
    inner->addTab(new QWidget, "i1");
    auto* page = new QWidget;
    // The target is a label inside a page, not a page itself. Revealing it means climbing its
    // parents and selecting the page at each tab level: index 2 in the inner tabs, then index 1 in
    // the outer ones.
    auto* target = new QLabel("x", page);
    inner->addTab(page, "i2");
    // Both levels are set to their first page, so the check passes only if both are switched.
    outer.setCurrentIndex(0);
    inner->setCurrentIndex(0);
    MainWindow::revealWidgetInTabStack(target);
    EXPECT_EQ(outer.currentIndex(), 1);
    EXPECT_EQ(inner->currentIndex(), 2);
    // A null target has to be accepted and do nothing.
    MainWindow::revealWidgetInTabStack(nullptr);
}

TEST_F(MainWindowTest, DeleteKeyInTheInterfaceListIsConsumed)
{
    QTreeWidget* comm = window->getCommInterfaceTree();
    // The filter is called directly, with no event loop between. True means the event is swallowed
    // and does not reach the tree.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(window->eventFilter(comm, &press));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(window->eventFilter(comm, &other));
    // The same Delete press on another widget passes, so the filter has to look at the watched
    // object as well as the key.
    EXPECT_FALSE(window->eventFilter(window->getLogView(), &press));
    EXPECT_EQ(commNames(), (QStringList{"A1B1", "A2B2"}));
}

TEST(WheelGuardTest, UnfocusedSpinBoxLetsTheWheelPass)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* box = new QSpinBox;
    box->setRange(0, 100);
    box->setValue(50);
    auto* combo = new QComboBox;
    combo->addItems({"a", "b"});
    layout->addWidget(box);
    layout->addWidget(combo);
    // The guard is applied after the widgets are in the form, since it works on what it finds
    // below the widget it is given.
    sweepWheelGuard(&form);
    // StrongFocus takes focus by click and by Tab but not by wheel. With WheelFocus the first
    // notch would focus the box, and the following ones would change its value.
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);

    form.show();
    const QPointF at(box->rect().center());
    // A delta of 120 is one notch of a common wheel, which steps a spin box once: 50 would become
    // 51 if the box took it.
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->value(), 50);
    // An event left unaccepted is passed on to the parent, which is what lets a surrounding form
    // scroll while the pointer is over the box.
    EXPECT_FALSE(wheel.isAccepted());

    box->setFocus();
    // Focus is granted only in an active window, which some platforms do not provide in a test
    // run, so this half is checked only where the box really got it.
    if (box->hasFocus()) {
        // A new event is needed, as the first one still carries the state left by its delivery.
        QWheelEvent focused(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &focused);
        EXPECT_EQ(box->value(), 51);
    }
}

// The auto-save interval keeps its value under a wheel that scrolls past the
// debug tool bar, and the check box has not made it take focus.
TEST_F(MainWindowTest, TheAutoSaveIntervalIgnoresAWheelPassingOver)
{
    window->getAutoSaveCheckBox()->setChecked(true);
    QSpinBox* box = window->getAutoSaveIntervalSpinBox();
    // A disabled box ignores the wheel anyway. Without this check the test could pass with no
    // guard at work.
    ASSERT_TRUE(box->isEnabled());
    const int minutes = box->value();
    const QPointF at(box->rect().center());
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->value(), minutes);
    EXPECT_FALSE(wheel.isAccepted());
    window->getAutoSaveCheckBox()->setChecked(false);
}

// --- project files ---------------------------------------------------------------------

TEST_F(MainWindowTest, NewProjectAsksAndResetsEverything)
{
    window->addNode();
    ASSERT_TRUE(window->isProjectModified());

    dialogs->saveChangesAnswers = {QMessageBox::Cancel};
    window->newProject();
    // Two nodes are the one the window started with and the one added above. After Cancel both
    // must still be there, and so must the modified flag.
    EXPECT_EQ(window->getScene()->getNodes().size(), 2);
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_EQ(dialogs->asked.last(), S("question|保存更改|项目已被修改，是否保存更改？"));

    // These five steps change the variables, the coordinates, the actuators, the interfaces and
    // the log, one store each. Every one has its check below, so a store that New forgets to reset
    // shows up by itself.
    TypedVariableManager::getInstance()->addVariable("G", "G7", "mine", true, QString(), 7);
    CoordinateTable::setCoordinate(3, 1, 2, 3, 4);
    ResourceManager::getInstance()->unregisterActuator("actuator_motor_1");
    window->setCommInterfaces(CommInterfaceList());
    window->getLogView()->setPlainText("old");

    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    window->newProject();
    EXPECT_TRUE(window->getScene()->getNodes().isEmpty());
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - 未命名项目"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("新建项目"));
    EXPECT_TRUE(window->getLogView()->toPlainText().isEmpty());
    EXPECT_EQ(TypedVariableManager::getInstance()->getTable("G")->getVariableByName("G7"), nullptr);
    // Ten is also the number of device variables that
    // DevicesKeepTheirVariablesWhateverTheFileHolds lists by name: New removes the user's
    // variables but keeps those of the devices.
    EXPECT_EQ(TypedVariableManager::getInstance()->getAllVariables().size(), 10);
    EXPECT_EQ(CoordinateTable::getCoordinate(3).x, 0.0);
    EXPECT_EQ(ResourceManager::getInstance()->getActuatorCount(), 31);
    EXPECT_EQ(commNames(), (QStringList{"A1B1", "A2B2"}));
    // Discard must write nothing, so the folder is still empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    window->addNode();
    // The id counter restarts with the project: the first node added after New gets 1 again,
    // although earlier nodes had used ids.
    EXPECT_EQ(window->getScene()->getNodes().first()->id, 1u);
}

TEST_F(MainWindowTest, SaveAsAppendsTheExtensionAndWritesInterfaces)
{
    window->addNode();
    saveAs(path("line"));
    const QString file = path("line.json");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(window->getCurrentProjectPath(), file);
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - line"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("项目保存成功"));
    // A default-constructed QSettings opens the application's own store, so this reads what the
    // window has just written.
    EXPECT_EQ(QSettings().value("recentFiles").toStringList(), QStringList{file});
    ASSERT_EQ(window->getRecentFilesMenu()->actions().size(), 1);
    EXPECT_EQ(window->getRecentFilesMenu()->actions().first()->text(), "line.json");
    EXPECT_EQ(window->getRecentFilesMenu()->actions().first()->data().toString(), file);
    // The dialog asked first was the one for the name; for a project without a file the proposal
    // contains "autosave_".
    EXPECT_TRUE(dialogs->asked.first().startsWith(S("save|另存为|")));
    EXPECT_TRUE(dialogs->asked.first().contains("autosave_"));

    const QJsonObject root = readJson(file);
    EXPECT_EQ(root.value("nodes").toArray().size(), 2);
    ASSERT_TRUE(root.value("commInterfaces").isArray());
    // The file must hold exactly what the window serialises, so neither the order nor a field is
    // lost on the way to disk.
    EXPECT_EQ(root.value("commInterfaces").toArray(), window->serializeCommInterfaces());
    EXPECT_TRUE(root.contains("variables"));

    // Capitals already name the extension; saving twice keeps one entry.
    saveAs(path("UPPER.JSON"));
    EXPECT_TRUE(QFile::exists(path("UPPER.JSON")));
    EXPECT_FALSE(QFile::exists(path("UPPER.JSON.json")));
    // The second save to this name meets an existing file and has to confirm replacing it. The
    // path then moves within the recent list and is not listed twice: two entries remain, the
    // newest first.
    dialogs->overwriteAnswers = {true};
    saveAs(path("UPPER.JSON"));
    EXPECT_EQ(QSettings().value("recentFiles").toStringList(), (QStringList{path("UPPER.JSON"), file}));
}

TEST_F(MainWindowTest, SaveAsAsksBeforeReplacingTheFinalName)
{
    // The user types "x", which does not exist, but the save goes to "x.json", which does. The
    // question must be asked about the name after the extension is added, or the existing file
    // would be lost without notice.
    writeText(path("x.json"), "keep me");
    window->addNode();

    dialogs->overwriteAnswers = {false};
    saveAs(path("x"));
    EXPECT_EQ(dialogs->asked.last(), S("overwrite|另存为|x.json 已存在。\n要替换它吗？"));
    QFile kept(path("x.json"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    // A refused overwrite leaves the project as if Save As had not been called: no path is taken
    // and it still counts as modified.
    EXPECT_TRUE(window->getCurrentProjectPath().isEmpty());
    EXPECT_TRUE(window->isProjectModified());

    dialogs->overwriteAnswers = {true};
    saveAs(path("x"));
    EXPECT_TRUE(readJson(path("x.json")).contains("nodes"));
    EXPECT_EQ(window->getCurrentProjectPath(), path("x.json"));

    // A new name is not asked about.
    const int questions = int(dialogs->asked.size());
    saveAs(path("fresh"));
    EXPECT_EQ(int(dialogs->asked.size()), questions + 1);
}

TEST_F(MainWindowTest, FailedSavesAreReported)
{
    // The target folder cannot be made: a file stands where it should be.
    writeText(path("blocker"), "file");
    // The node is an edit, so the check after the failure can tell that the flag was kept and not
    // merely never set.
    window->addNode();
    {
        testsupport::LogCapture log;
        saveAs(path("blocker/sub/p"));
        EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法创建保存目录:\n%1").arg(path("blocker/sub")));
        EXPECT_TRUE(log.contains(S("保存失败：无法创建目录 %1").arg(path("blocker/sub"))));
    }
    EXPECT_TRUE(window->isProjectModified());

    // A successful save comes first, to give the project a path; saveProject then goes straight to
    // that path without asking for a name.
    saveAs(path("p.json"));
    ASSERT_FALSE(window->isProjectModified());
    window->addNode();
    // The file cannot be written: a folder now stands in its place.
    ASSERT_TRUE(QFile::remove(path("p.json")));
    // A folder of the same name makes opening the file for writing fail, whatever rights the user
    // running the tests has.
    ASSERT_TRUE(QDir().mkdir(path("p.json")));
    {
        testsupport::LogCapture log;
        window->saveProject();
        EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法保存项目文件!"));
        EXPECT_TRUE(log.contains(S("项目保存失败: %1").arg(path("p.json"))));
    }
    EXPECT_TRUE(window->isProjectModified());
    // After a failed save the title keeps both the name and the star, so the user can see that the
    // edits are still only in memory.
    EXPECT_EQ(window->windowTitle(), S("Orvanta - p *"));
}

TEST_F(MainWindowTest, SavingAnUntitledProjectThatIsCancelledAbandonsTheCommand)
{
    window->addNode();
    dialogs->saveChangesAnswers = {QMessageBox::Save};
    // An empty name is how a cancelled file dialog answers. askSaveChanges must then return false,
    // so that the command that called it stops instead of dropping the edits.
    dialogs->saveAnswers = {QString()};
    EXPECT_FALSE(window->askSaveChanges());
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_TRUE(window->getCurrentProjectPath().isEmpty());

    dialogs->saveChangesAnswers = {QMessageBox::Save};
    // A close event starts out accepted, so finding it unaccepted proves the window refused. No
    // file name is queued here, which again counts as a cancelled dialog.
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());

    dialogs->saveChangesAnswers = {QMessageBox::Save};
    dialogs->saveAnswers = {path("kept.json")};
    EXPECT_TRUE(window->askSaveChanges());
    EXPECT_TRUE(QFile::exists(path("kept.json")));
}

// One way to quit: the state of the project beforehand, the answers given, and what must be true
// of the application and the file afterwards.
struct QuitCase {
    const char* what;
    bool titled;                                // saved once before the change
    bool modified;                              // a node added after that
    std::deque<QMessageBox::StandardButton> answers;
    bool quits;
    // Compares the node count in the file with that in the scene. With nothing modified the two
    // agree anyway; an untitled project has no file, so the value is not looked at.
    bool fileHoldsTheNewNode;
};

// googletest finds this by argument lookup and prints the row's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const QuitCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class QuitTest : public MainWindowTest, public ::testing::WithParamInterface<QuitCase> {};

// File > Exit with the application's own event loop running: the question
// comes once, whatever it is answered, and the application ends only when
// the window agreed to close.
TEST_P(QuitTest, AsksOncePerQuit)
{
    const QuitCase& c = GetParam();
    window->show();
    // The order matters: saving first makes the node added next the only unsaved change.
    if (c.titled)
        saveAs(path("p.json"));
    if (c.modified)
        window->addNode();
    // Taken before quitting, as the number the file must reach to hold the new node. A saved and
    // then changed project has 1 node in the file and 2 here: Discard leaves 1, Save writes 2.
    const int nodes = int(window->getScene()->getNodes().size());
    // Drops the record of the Save As done above, so that only what quitting asks is compared.
    dialogs->asked.clear();
    dialogs->saveChangesAnswers = c.answers;

    // The command runs inside the event loop, since quitting has an effect only on a running loop.
    // A result of 0 means that the application ended by itself.
    const int result = runEventLoopFrom(window.get(), [&] { window->exitApplication(); });
    // The whole list is compared, not just its last entry, so a question repeated by a second
    // close request fails the test.
    const QStringList expected = c.modified ? QStringList{S("question|保存更改|项目已被修改，是否保存更改？")} : QStringList();
    EXPECT_EQ(dialogs->askedOf("question"), expected) << c.what;
    EXPECT_EQ(result == 0, c.quits) << c.what;
    EXPECT_EQ(window->isVisible(), !c.quits) << c.what;
    if (c.titled) {
        EXPECT_EQ(readJson(path("p.json")).value("nodes").toArray().size() == nodes, c.fileHoldsTheNewNode) << c.what;
    }
}

// The row names contain spaces, which googletest does not allow in test names, so the tests are
// numbered and the name appears through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Exit, QuitTest,
    ::testing::Values(QuitCase{"nothing to save", true, false, {}, true, true},
                      QuitCase{"discard", true, true, {QMessageBox::Discard}, true, false},
                      QuitCase{"save", true, true, {QMessageBox::Save}, true, true},
                      QuitCase{"cancel", true, true, {QMessageBox::Cancel}, false, false},
                      // Save on an untitled project asks for a name; none given.
                      QuitCase{"save without a name", false, true, {QMessageBox::Save}, false, false}));

TEST_F(MainWindowTest, ClosingStoresTheWindowAndTheFolders)
{
    // The subfolder does not exist yet; saving has to create it before it can be stored as the
    // last folder.
    saveAs(path("folder/p.json"));
    QCloseEvent close;
    {
        testsupport::LogCapture quiet;
        QApplication::sendEvent(window.get(), &close);
    }
    EXPECT_TRUE(close.isAccepted());
    // Read only after the close, because closing is the step under test that stores the layout.
    QSettings settings;
    EXPECT_FALSE(settings.value("geometry").toByteArray().isEmpty());
    EXPECT_FALSE(settings.value("windowState").toByteArray().isEmpty());
    EXPECT_EQ(settings.value("lastSaveDir").toString(), path("folder"));

    // The next window starts from the stored folders.
    testsupport::LogCapture quiet;
    MainWindow next;
    // Only a save has taken place, yet the open dialog starts there too: the folder of the last
    // save also serves as the starting point for opening.
    EXPECT_EQ(next.getDefaultOpenPath(), path("folder"));
}

TEST_F(MainWindowTest, OpenRestoresNodesAndInterfaces)
{
    CommInterfaceList custom;
    // One interface that differs from the defaults in name and in number, so the list found after
    // reopening can only come from the file.
    custom.append({"CAN1", "CAN", "", {{"name", "CAN1"}, {"mode", "can"}}});
    window->setCommInterfaces(custom);
    window->getScene()->getNodes().first()->setTitle(S("传送带"));
    saveAs(path("saved.json"));

    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    window->newProject();
    // The scene must be empty here, or the node found after the open could be the old one left in
    // place.
    ASSERT_TRUE(window->getScene()->getNodes().isEmpty());

    dialogs->openAnswers = {path("saved.json")};
    window->openProject();
    ASSERT_EQ(window->getScene()->getNodes().size(), 1);
    EXPECT_EQ(window->getScene()->getNodes().first()->getTitle(), S("传送带"));
    EXPECT_EQ(commNames(), QStringList{"CAN1"});
    EXPECT_EQ(window->getCurrentProjectPath(), path("saved.json"));
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - saved"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("项目加载成功"));
    // The file dialog is still the last thing asked, so the load showed no warning after it.
    EXPECT_TRUE(dialogs->asked.last().startsWith(S("open|打开项目|")));
    EXPECT_TRUE(dialogs->asked.last().endsWith(S("|项目文件 (*.json);;所有文件 (*.*)")));
}

TEST_F(MainWindowTest, InterfacesOfAFileWithoutUsableKey)
{
    saveAs(path("base.json"));
    QJsonObject root = readJson(path("base.json"));

    struct Case {
        const char* what;
        QJsonValue value;   // undefined: key removed
        QStringList names;
    };
    // A key that is missing or is no array falls back to the two defaults. An empty array is
    // different: it says that the project has no interfaces, and it must be read as such.
    const Case cases[] = {
        {"key missing", QJsonValue(QJsonValue::Undefined), {"A1B1", "A2B2"}},
        {"not an array", QJsonValue("text"), {"A1B1", "A2B2"}},
        {"empty array", QJsonArray(), {}},
        {"one object", QJsonArray{QJsonObject{{"name", "X"}}}, {"X"}},
    };
    for (const Case& c : cases) {
        // Each case changes a copy, so no variant carries over into the next.
        QJsonObject variant = root;
        if (c.value.isUndefined())
            variant.remove("commInterfaces");
        else
            variant.insert("commInterfaces", c.value);
        writeText(path("case.json"), QJsonDocument(variant).toJson());
        // Emptying the list is an edit of the project: the open asks first.
        window->setCommInterfaces(CommInterfaceList());
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {path("case.json")};
        window->openProject();
        EXPECT_EQ(commNames(), c.names) << c.what;
        // The tree shows the document's list, row by row.
        QTreeWidget* tree = window->getCommInterfaceTree();
        // This has to stop the test on a mismatch, since the loop below would otherwise ask for
        // rows the tree does not have.
        ASSERT_EQ(tree->topLevelItemCount(), c.names.size()) << c.what;
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(tree->topLevelItem(i)->text(0), c.names.at(i)) << c.what;
    }
}

// The interfaces are the document's: the tab's tree shows them, an edit
// through the commands marks the project modified, and what is saved,
// encoded and reloaded is the document's list whatever the tree holds.
TEST_F(MainWindowTest, InterfacesAreTheDocumentsAndTheTreeShowsThem)
{
    const std::shared_ptr<Scene> scene = window->getScene();
    QTreeWidget* tree = window->getCommInterfaceTree();
    // The window's list must be the scene's own; a copy kept in the window could drift from what
    // gets saved.
    EXPECT_EQ(scene->commInterfaces().items(), window->commInterfaces().items());
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    // A change of the document reaches the tree; an edited row keeps its place.
    CommInterfaceList list = scene->commInterfaces();
    // The number given builds the name, so interface 3 appears as "A3B3".
    list.append(CommInterfaceList::defaultInterface(3, 4800, S("Odd"), S("从机")));
    // The item's address is kept to show that the update reuses existing rows. Rebuilding the tree
    // would lose what hangs on an item, such as the current row.
    QTreeWidgetItem* first = tree->topLevelItem(0);
    scene->setCommInterfaces(list);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0), first);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), S("A3B3"));
    EXPECT_EQ(tree->topLevelItem(2)->data(0, Qt::UserRole).toMap(), QVariantMap(list.items().at(2).config));
    EXPECT_TRUE(window->isProjectModified());

    // Removing through the tab's command removes the document's entry.
    tree->setCurrentItem(tree->topLevelItem(1));
    // The removal asks first, so the answer is queued before the command; the current row, set
    // above, selects the entry to remove.
    dialogs->questionAnswers = {QMessageBox::Yes};
    window->removeSelectedCommInterface();
    EXPECT_EQ(commNames(), (QStringList{"A1B1", "A3B3"}));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), S("A3B3"));

    // A row's texts changed behind the document's back are not read back.
    tree->topLevelItem(0)->setText(0, S("改过"));
    tree->topLevelItem(0)->setData(0, Qt::UserRole, QVariantMap{{"mode", "can"}});
    saveAs(path("doc.json"));
    const QJsonArray saved = readJson(path("doc.json")).value("commInterfaces").toArray();
    ASSERT_EQ(saved.size(), 2);
    // The cell now shows another text, but the file has the document's name: saving reads the
    // scene, not the tree.
    EXPECT_EQ(saved.at(0).toObject().value("__col0").toString(), S("A1B1"));
    // The encoding also comes from the document's list. The changed row claims the mode "can",
    // which would give other bytes if the tree were read.
    EXPECT_EQ(*window->tryAssembleCommInterfaceEncodings(nullptr), *scene->commInterfaces().assemble());

    // Opening a project replaces the document's list and the tree with it.
    scene->setCommInterfaces(CommInterfaceList());
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    dialogs->openAnswers = {path("doc.json")};
    window->openProject();
    EXPECT_EQ(commNames(), (QStringList{"A1B1", "A3B3"}));
    // The text changed in the cell above is gone: the open writes the document's name back into
    // the row.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), S("A1B1"));
    EXPECT_FALSE(window->isProjectModified());
}

TEST_F(MainWindowTest, FailedOpenKeepsTheOpenProject)
{
    saveAs(path("good.json"));
    window->addNode();
    // The user agrees to drop the edits, and still they must survive, because the file turns out
    // to be unreadable. The old project may be let go only once the new one has been read.
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    writeText(path("broken.json"), "{ not json");
    const quint32 lastId = window->getScene()->getNodes().last()->id;
    {
        testsupport::LogCapture log;
        dialogs->openAnswers = {path("broken.json")};
        window->openProject();
        EXPECT_TRUE(dialogs->asked.last().startsWith(S("warning|错误|无法打开项目文件!\n项目文件不是有效的JSON: ")))
            << dialogs->asked.last().toStdString();
        EXPECT_TRUE(log.contains(S("项目加载失败: %1").arg(path("broken.json"))));
    }
    EXPECT_EQ(window->getScene()->getNodes().size(), 2);
    EXPECT_EQ(window->getCurrentProjectPath(), path("good.json"));
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - good *"));

    window->addNode();
    // A failed load must not have set back the id counter. Otherwise the next node could get an id
    // that an open node already has.
    EXPECT_GT(window->getScene()->getNodes().last()->id, lastId);

    // A cancelled open dialog changes nothing either.
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    // No file name is queued, so the open dialog counts as cancelled even though the question was
    // answered with Discard.
    window->openProject();
    EXPECT_EQ(window->getScene()->getNodes().size(), 3);
}

// A file that is no JSON is refused with the parser's reason in Chinese and
// the offset, through Open and through the recent list.
TEST_F(MainWindowTest, ABrokenFileIsRefusedWithTheReasonInChinese)
{
    struct Case { const char* what; QByteArray bytes; const char* reason; };
    // Positions are byte offsets from 0. In {"nodes": tru} the literal begins at 10 and breaks off
    // at 13, where "}" stands in place of its last letter. The cases with a NUL pass their length
    // explicitly, as a plain C string would end at the NUL: 13 bytes of object, the NUL and 8 more
    // make 22.
    const Case cases[] = {
        {"a bare name", "{ not json", "对象成员缺少名称（位置 2）"},
        {"a misspelt literal", R"({"nodes": tru})", "无效的值（位置 13）"},
        {"an empty file", "", "文件内容为空（位置 0）"},
        {"a NUL after the root", QByteArray("{\"nodes\": []}\0garbage{", 22), "根值之后还有其他内容（位置 13）"},
        {"a leading NUL", QByteArray("\0{\"nodes\": []}", 14), "文件中含有空字符 NUL（位置 0）"},
    };
    // Saved as a sound project first, because that is what puts it in the recent list; the loop
    // then replaces its bytes. Saving good.json second makes that the open project the failures
    // must leave alone.
    saveAs(path("broken.json"));   // in the recent list
    saveAs(path("good.json"));
    for (const Case& c : cases) {
        writeText(path("broken.json"), c.bytes);
        const QString told = S("项目文件不是有效的JSON: ") + S(c.reason);
        testsupport::LogCapture quiet;
        dialogs->openAnswers = {path("broken.json")};
        window->openProject();
        EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法打开项目文件!\n") + told) << c.what;
        for (QAction* entry : window->getRecentFilesMenu()->actions())
            if (entry->data().toString() == path("broken.json"))
                entry->trigger();
        // The same reason is told on both ways in, with only the first sentence differing, so the
        // reason has to come from the shared reading step.
        EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法打开最近的文件!\n") + told) << c.what;
        EXPECT_EQ(window->getCurrentProjectPath(), path("good.json")) << c.what;
    }
}

// Names of the store's global variables, sorted.
QStringList globalVariableNames()
{
    QStringList names;
    for (const VariableEntry* entry : TypedVariableManager::getInstance()->getAllGlobalVariables())
        names << entry->name;
    // Sorting makes the comparison independent of the order in which the store lists its
    // variables.
    names.sort();
    return names;
}

TEST_F(MainWindowTest, FilesThatFailLateLeaveTheWholeOpenProject)
{
    CommInterfaceList custom;
    custom.append({"CAN1", "CAN", "", {{"name", "CAN1"}, {"mode", "can"}}});
    window->setCommInterfaces(custom);
    TypedVariableManager::getInstance()->addVariable("G", "G7", "mine", true, QString(), 7);
    saveAs(path("good.json"));
    const QJsonObject good = readJson(path("good.json"));
    window->addNode();

    // Takes the saved good project and adds one element to the end of the named array, so
    // everything before that element is valid and the reader meets the fault only after it has
    // read good parts.
    const auto appended = [&](const char* key, const QJsonValue& value) {
        QJsonObject root = good;
        QJsonArray array = root.value(QLatin1String(key)).toArray();
        array.append(value);
        root.insert(QLatin1String(key), array);
        return QJsonDocument(root).toJson();
    };
    struct Case { const char* name; QByteArray bytes; const char* reason; };
    // The good file holds one node, so the appended text is the second element and is reported as
    // number 2, counted from 1. The other two are valid JSON and fail only because they have no
    // node list.
    const Case cases[] = {
        {"a bad node after a good one", appended("nodes", QJsonValue("节点")),
         "项目文件格式错误：第 2 个节点不是JSON对象"},
        {"an empty object", QByteArray("{}"), "该文件不是项目文件：缺少节点列表 \"nodes\""},
        {"a settings file", QByteArray(R"({"recentFiles":["good.json"],"lastOpenDir":"/tmp"})"),
         "该文件不是项目文件：缺少节点列表 \"nodes\""},
    };
    // The snapshots are taken after the last edit. The nodes are compared as shared pointers, so a
    // project torn down and rebuilt with equal content would fail as well.
    const auto nodes = window->getScene()->getNodes();
    const QJsonObject variables = TypedVariableManager::getInstance()->serialize();
    const QStringList actuators = ResourceManager::getInstance()->getActuatorIds();
    for (const Case& c : cases) {
        writeText(path("late.json"), c.bytes);
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {path("late.json")};
        window->openProject();
        EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法打开项目文件!\n") + S(c.reason)) << c.name;
        EXPECT_EQ(window->getScene()->getNodes(), nodes) << c.name;
        // Interfaces, variables and devices live outside the node list and could each be replaced
        // before the fault is noticed; each is therefore checked separately.
        EXPECT_EQ(commNames(), QStringList{"CAN1"}) << c.name;
        EXPECT_EQ(TypedVariableManager::getInstance()->serialize(), variables) << c.name;
        EXPECT_EQ(ResourceManager::getInstance()->getActuatorIds(), actuators) << c.name;
        EXPECT_EQ(window->getCurrentProjectPath(), path("good.json")) << c.name;
        EXPECT_TRUE(window->isProjectModified()) << c.name;
    }
}

// Every line of this project passes, but node 2's action entry would need a
// pointer start of 300 in a one-byte field: compile reports the image's
// limit instead of promising a download, and claims no variables.
TEST_F(MainWindowTest, CleanLinesThatOutgrowTheImageFailTheCompile)
{
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    dialogs->openAnswers = {testsupport::fixturePath(S("app/images/encoding_fails.json"))};
    window->openProject();
    ASSERT_EQ(window->getScene()->getNodes().size(), 2);
    // Kept to show that a compile which cannot produce an image leaves the variable store as it
    // found it.
    const QJsonObject variables = TypedVariableManager::getInstance()->serialize();

    // Without a node the whole project is compiled, including the image; with a node, as further
    // down, only that node's lines are checked, and so the image limit does not come up.
    window->compileProgram(nullptr, nullptr);
    EXPECT_EQ(dialogs->asked.last(), S("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    const QString log = window->getLogView()->toPlainText();
    EXPECT_TRUE(log.contains(S("程序镜像无法生成："))) << log.toStdString();
    EXPECT_TRUE(log.contains(S("NodePtrStart"))) << log.toStdString();
    // The output panel must not announce a program ready for download, although every single line
    // passed its check.
    EXPECT_FALSE(window->getOutputView()->toPlainText().contains(S("可进行程序下载")));
    EXPECT_EQ(TypedVariableManager::getInstance()->serialize(), variables);

    // Compiling one node checks only its lines.
    window->compileProgram(nullptr, window->getScene()->getNodes().first());
    EXPECT_EQ(dialogs->asked.last(), S("information|编译|当前节点编译检查完成，所有指令格式正确\n"));
}

TEST_F(MainWindowTest, AnInvalidByteKeepsTheProjectsInterfaces)
{
    // Two answers for two opens: emptying the interfaces in between is an edit, so the second open
    // asks before it goes on.
    dialogs->saveChangesAnswers = {QMessageBox::Discard, QMessageBox::Discard};
    dialogs->openAnswers = {testsupport::fixturePath(S("app/comm_interfaces_base.json"))};
    window->openProject();
    const CommInterfaceList base = window->commInterfaces();
    ASSERT_EQ(commNames(), (QStringList{"Press line", "A2B2"}));

    // Emptied so that an equal list after the second open must come from that file and cannot be
    // left over from the first.
    window->setCommInterfaces(CommInterfaceList());
    dialogs->openAnswers = {testsupport::fixturePath(S("app/comm_interfaces_lost_invalid_utf8.json"))};
    window->openProject();
    EXPECT_EQ(window->commInterfaces().items(), base.items());
    EXPECT_EQ(window->getScene()->getNodes().size(), 2);
}

TEST_F(MainWindowTest, DevicesKeepTheirVariablesWhateverTheFileHolds)
{
    const QStringList deviceVariables{"Ai1", "Ai2", "Ao1", "Ao2", "Pa1", "Pa2", "Pa3", "Pa4", "Pe1", "Se1"};
    ASSERT_EQ(globalVariableNames(), deviceVariables);
    // A variable of the old project that belongs to no device. It must be gone after the load,
    // while the ten device variables stay.
    TypedVariableManager::getInstance()->addVariable("G", "G7", "old project", true, QString(), 7);

    // No "variables" key: the file's devices (here the ones kept, as the
    // file has no "resources" either) keep theirs, nothing else stays.
    EXPECT_TRUE(window->loadProjectForDump(testsupport::sourceDir() + S("/examples/conveyor.json")));
    EXPECT_EQ(globalVariableNames(), deviceVariables);

    // A "variables" key without the devices' variables gets them back.
    saveAs(path("with_g.json"));
    QJsonObject root = readJson(path("with_g.json"));
    // With the store emptied and only G9 added, serialising gives a variables section that lacks
    // the devices' entries. It is put into a file that is otherwise complete.
    TypedVariableManager::getInstance()->clearAll();
    TypedVariableManager::getInstance()->addVariable("G", "G9", "file", true, QString(), 9);
    root.insert("variables", TypedVariableManager::getInstance()->serialize());
    writeText(path("only_g.json"), QJsonDocument(root).toJson());
    EXPECT_TRUE(window->loadProjectForDump(path("only_g.json")));
    // The load must give the ten device variables plus G9, eleven in all: what the file says is
    // kept, and what its devices need is added.
    QStringList expected = deviceVariables;
    expected << "G9";
    expected.sort();
    EXPECT_EQ(globalVariableNames(), expected);
}

TEST_F(MainWindowTest, CanvasEditsMarkTheProjectModified)
{
    saveAs(path("clean.json"));
    const std::shared_ptr<Scene> scene = window->getScene();
    // The local pointers end with the lambda, so the scene has to keep the nodes and the edge
    // alive; the cases below find them again through it.
    auto addTwoConnected = [&] {
        auto a = std::make_shared<Node>(scene, S("A"));
        a->initUi({}, {1});
        auto b = std::make_shared<Node>(scene, S("B"));
        b->initUi({1}, {});
        auto edge = std::make_shared<Edge>(scene, a->getOutputs()[0], b->getInputs()[2], EDGEPATHTYPE::DIRECT);
        edge->initUi();
    };
    struct Case { const char* what; std::function<void()> edit; };
    const Case cases[] = {
        {"two new nodes and an edge", addTwoConnected},
        {"a title", [&] { scene->getNodes().first()->setTitle(S("改名")); }},
        {"a deleted node", [&] { scene->getNodes().first()->remove(); }},
        {"a removed edge", [&] { scene->getEdges().first()->remove(); }},
    };
    for (const Case& c : cases) {
        // Runs before every case so that there is a node to rename or delete and an edge to
        // remove, whatever the case before it took away.
        addTwoConnected();
        // The same file is saved each time round and exists already, so every save needs its own
        // consent to overwrite.
        dialogs->overwriteAnswers = {true};
        saveAs(path("clean.json"));
        // Without a clean start the edit would prove nothing, as the flag could still be set from
        // the preparation.
        ASSERT_FALSE(window->isProjectModified()) << c.what;
        c.edit();
        EXPECT_TRUE(window->isProjectModified()) << c.what;
        EXPECT_EQ(window->windowTitle(), S("Orvanta - clean *")) << c.what;
    }

    // New now asks before it drops the edits.
    dialogs->saveChangesAnswers = {QMessageBox::Cancel};
    window->newProject();
    EXPECT_EQ(dialogs->asked.last(), S("question|保存更改|项目已被修改，是否保存更改？"));
    EXPECT_FALSE(window->getScene()->getNodes().isEmpty());

    // Loading a file is no edit.
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    dialogs->openAnswers = {path("clean.json")};
    window->openProject();
    // Loading adds nodes and edges to the scene just as editing does, but the flag must be clear
    // when the open is finished.
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - clean"));
}

TEST_F(MainWindowTest, ContentEditsMarkTheProjectModified)
{
    // Looked up anew on each call, since every open replaces the nodes; a node or view remembered
    // from one case would be stale in the next.
    const auto firstNode = [&] { return window->getScene()->getNodes().first(); };
    const auto view = [&] { return QDMNodeContentWidget::of(*firstNode()); };
    QTextEdit program;
    const auto insertJump = [&] {
        InstructionEditor* editor = view()->getSequentialEditor();
        // The editor inserts into the text edit it is given, so that is first filled with the
        // node's program; the check at the end shows that the result found its way back into the
        // node.
        program.setPlainText(view()->getProgramCode());
        editor->setTextEditor(&program);
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(Jump));
        editor->page(Jump)->setFieldText(S("otherFrame"), S("0"));
        editor->page(Jump)->setFieldText(S("target"), S("S1"));
        editor->onInsertInstruction();
        // The text edit is local to the test while the editor belongs to the window, which lives
        // longer. Detaching it keeps the editor from holding on to a destroyed widget.
        editor->setTextEditor(nullptr);
        EXPECT_TRUE(view()->getProgramCode().contains(S("[跳转]-->S1")));
    };
    struct Case { const char* what; std::function<void()> edit; };
    const Case cases[] = {
        {"an instruction inserted by the view's editor", insertJump},
        {"a state added to the panel table",
         [&] {
             // Asking for the tree as well checks that the panel table has one row for each state
             // after the addition.
             view()->addState(S("新状态"), S("说明"));
             EXPECT_EQ(view()->panelStatesTree()->topLevelItemCount(), view()->getStates().size());
         }},
        {"an action removed", [&] { view()->removeAction(view()->getActions().firstKey()); }},
        {"a description typed in the panel", [&] { view()->panelDescriptionEdit()->setPlainText(S("新描述")); }},
        {"a trigger flag", [&] { view()->setActionTriggered(view()->getActions().firstKey(), true); }},
        {"more input sockets", [&] { firstNode()->updateSockets(3, 1); }},
        {"fewer output sockets", [&] { firstNode()->updateSockets(1, 0); }},
        {"the node type", [&] { view()->panelNodeTypeCombo()->setCurrentIndex(1); }},
    };
    // Each case reloads this file, so it starts from an unmodified project and not from the edit
    // of the case before.
    saveAs(path("content.json"));
    for (const Case& c : cases) {
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {path("content.json")};
        window->openProject();
        ASSERT_NE(view(), nullptr) << c.what;
        // Views and panel tables made after the load are no edit either.
        view()->panelStatesTree();
        view()->panelObjectsTree();
        ASSERT_FALSE(window->isProjectModified()) << c.what;
        ASSERT_EQ(window->windowTitle(), S("Orvanta - content")) << c.what;
        c.edit();
        EXPECT_TRUE(window->isProjectModified()) << c.what;
        EXPECT_EQ(window->windowTitle(), S("Orvanta - content *")) << c.what;
    }
}

TEST_F(MainWindowTest, RecentFilesReopenAndKeepMissingEntries)
{
    saveAs(path("one.json"));
    saveAs(path("two.json"));
    QMenu* recent = window->getRecentFilesMenu();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions().at(0)->text(), "two.json");
    // The entry shows the file name only; the tool tip carries the full path, which tells files of
    // the same name apart.
    EXPECT_EQ(recent->actions().at(1)->toolTip(), path("one.json"));

    recent->actions().at(1)->trigger();
    EXPECT_EQ(window->getCurrentProjectPath(), path("one.json"));
    EXPECT_EQ(window->windowTitle(), S("Orvanta - one"));
    // Reopening from the list does not move an entry: one.json was opened last, but two.json stays
    // first.
    EXPECT_EQ(QSettings().value("recentFiles").toStringList().first(), path("two.json"));

    ASSERT_TRUE(QFile::remove(path("two.json")));
    // Position 0 is two.json, whose file has just been deleted. The open fails with a warning, the
    // open project stays, and the entry remains in the list, so both paths are still stored.
    window->getRecentFilesMenu()->actions().at(0)->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("warning|错误|无法打开最近的文件!\n无法打开文件: %1").arg(path("two.json")));
    EXPECT_EQ(window->getCurrentProjectPath(), path("one.json"));
    EXPECT_EQ(QSettings().value("recentFiles").toStringList().size(), 2);
}

// One change to the example project and the message it must lead to. An empty search text leaves
// the file as it is, which is the control case without repairs.
struct RepairedOpenCase {
    const char* what;
    const char* find;      // in the bundled example's text
    const char* replace;
    const char* listed;    // the message's list; empty for a file read as it is
};

void PrintTo(const RepairedOpenCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class RepairedOpenTest : public MainWindowTest, public ::testing::WithParamInterface<RepairedOpenCase> {};

// A project read only with parts dropped or repaired is said in one message
// and counts as modified, through Open and through the recent list; the file
// stays as it was until the user saves.
TEST_P(RepairedOpenTest, TellsWhatWasRepairedAndLeavesTheSaveToTheUser)
{
    const RepairedOpenCase& c = GetParam();
    QFile example(testsupport::sourceDir() + S("/examples/conveyor.json"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray bytes = example.readAll();
    // If the example's text ever changes so that the search finds nothing, the row would silently
    // test an undamaged file; this stops it instead.
    ASSERT_TRUE(*c.find == '\0' || bytes.contains(c.find)) << c.what;
    if (*c.find)
        bytes.replace(c.find, c.replace);
    writeText(path("p.json"), bytes);
    saveAs(path("other.json"));   // puts other.json first in the recent list

    // Open has to be the first pass: p.json was written directly to disk and gets into the recent
    // list only by being opened, which the second pass relies on.
    for (int viaRecent = 0; viaRecent < 2; ++viaRecent) {
        dialogs->asked.clear();
        {
            testsupport::LogCapture quiet;
            if (viaRecent) {
                for (QAction* entry : window->getRecentFilesMenu()->actions())
                    if (entry->data().toString() == path("p.json"))
                        entry->trigger();
            } else {
                dialogs->openAnswers = {path("p.json")};
                window->openProject();
            }
        }
        // The file dialog's own record is taken as it is, since its text is not the point here;
        // value(0) gives an empty string when there is none, so a lost dialog shows up as a
        // mismatch. The recent list asks for no file name.
        QStringList expected = viaRecent ? QStringList() : QStringList{dialogs->askedOf("open").value(0)};
        if (*c.listed)
            expected << repairedProjectWarning(QString::fromUtf8(c.listed));
        EXPECT_EQ(dialogs->asked, expected) << c.what << viaRecent;
        EXPECT_EQ(window->getCurrentProjectPath(), path("p.json"));
        // A repaired project differs from its file and therefore counts as modified at once; one
        // read as it stands does not.
        EXPECT_EQ(window->isProjectModified(), *c.listed != '\0') << c.what << viaRecent;
        EXPECT_EQ(window->windowTitle(), *c.listed ? S("Orvanta - p *") : S("Orvanta - p")) << c.what << viaRecent;
        QFile file(path("p.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Repairs are made in memory only, so the file must still have every byte it was written
        // with.
        EXPECT_EQ(file.readAll(), bytes) << c.what << viaRecent;
        // Leaving the repaired project asks about it; Discard writes nothing.
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {path("other.json")};
        {
            testsupport::LogCapture quiet;
            window->openProject();
        }
        // The record was cleared at the start of the pass, so this counts only the question on
        // leaving p.json: one when something was repaired, none otherwise.
        EXPECT_EQ(dialogs->askedOf("question").size(), *c.listed ? 1 : 0) << c.what << viaRecent;
    }
}

// Messages count elements from 1 and tell what was done with each. Of the interfaces 7, "COM1", an
// object and null, the first, second and fourth are skipped and the third is kept. A second node
// with ID 1 is given 2, and a register of 99999, outside -1 or 0 to 999, is read as -1.
INSTANTIATE_TEST_SUITE_P(
    Files, RepairedOpenTest,
    ::testing::Values(RepairedOpenCase{"a sound file", "", "", ""},
                      RepairedOpenCase{"an edge to a missing socket", "\"end\": 300007", "\"end\": 399999",
                                       "· 第 1 条连线（ID 20001）的端点连接点不存在，已丢弃"},
                      RepairedOpenCase{"edges as an object",
                                       "\"edges\": [\n    {\n      \"id\": 20001,\n      \"edge_type\": 1,\n"
                                       "      \"strat\": 300004,\n      \"end\": 300007\n    }\n  ]",
                                       "\"edges\": {\"id\": 20001}", "· 连线列表“edges”不是数组，其中的连线未读取"},
                      RepairedOpenCase{"interface elements that are no objects", "\"nodes\": [",
                                       "\"commInterfaces\": [7, \"COM1\", {\"name\": \"P1\", \"com\": 3}, null],\n"
                                       "  \"nodes\": [",
                                       "· 通信接口“commInterfaces”的第 1 个元素不是JSON对象，已跳过\n"
                                       "· 通信接口“commInterfaces”的第 2 个元素不是JSON对象，已跳过\n"
                                       "· 通信接口“commInterfaces”的第 4 个元素不是JSON对象，已跳过"},
                      RepairedOpenCase{"a node id twice", "\"id\": 2,",
                                       "\"id\": 1,",
                                       "· 节点「分拣气缸」的ID 1 与节点「传送带」重复，已改为 2"},
                      RepairedOpenCase{"a title with a byte that is no UTF-8", "\"title\": \"传送带\"",
                                       "\"title\": \"传送\xFF带\"",
                                       "· 项目文件中有 1 个字节不是有效的UTF-8编码，已替换为“\uFFFD”（U+FFFD），第一个在位置 123"},
                      RepairedOpenCase{"a position as text", "\"pos_x\": -200.0", "\"pos_x\": \"-200\"",
                                       "· 节点 #1「传送带」的位置“pos_x”不是数字，已按 0 读取"},
                      RepairedOpenCase{"a power-on register the image cannot carry", "\"nodes\": [",
                                       "\"systemParams\": {\"powerOnRestoreM\": 99999},\n  \"nodes\": [",
                                       "· 系统参数“powerOnRestoreM”的值 99999 超出范围（-1（不启用）或 0 到 999），"
                                       "已改为 -1（不启用）"}));

// The loader sets the id counters from the project it takes; a refused file
// leaves the open project's counters alone, so the next node added does not
// take an id the project already has.
TEST_F(MainWindowTest, DumpLoaderReadsWithoutDialogs)
{
    saveAs(path("dump.json"));
    // An arbitrary count that the load must overwrite. The file's only node has id 1, so the
    // counter has to come back as 1 whatever it was before.
    Node::m_count = 77;
    EXPECT_TRUE(window->loadProjectForDump(path("dump.json")));
    EXPECT_EQ(window->getCurrentProjectPath(), path("dump.json"));
    EXPECT_EQ(window->getScene()->getNodes().size(), 1);
    EXPECT_EQ(Node::m_count, 1u);
    EXPECT_FALSE(window->loadProjectForDump(path("nothing.json")));
    // The file that does not exist has already been refused; the two below must add no dialog
    // either, since this loader reports only through its return value.
    const int asked = int(dialogs->asked.size());
    writeText(path("bad.json"), "[]]");
    writeText(path("settings.json"), "{\"recentFiles\": []}");
    for (const char* refused : {"bad.json", "settings.json"}) {
        EXPECT_FALSE(window->loadProjectForDump(path(refused))) << refused;
        EXPECT_EQ(Node::m_count, 1u) << refused;
    }
    EXPECT_EQ(int(dialogs->asked.size()), asked);
    window->addNode();
    ASSERT_EQ(window->getScene()->getNodes().size(), 2);
    // The counter was still 1 after both refusals, so the new node gets 2 and does not clash with
    // the node that is open.
    EXPECT_EQ(window->getScene()->getNodes().last()->id, 2u);
}

TEST_F(MainWindowTest, InterfaceEncodingsOfTheList)
{
    // The bytes of the two default interfaces, one after the other in list order; a change here
    // changes what is encoded for every project that keeps the defaults.
    EXPECT_EQ(window->assembleCommInterfaceEncodings(),
              hexBytes("00 0C 01 01 00 00 4B 00 08 01 02 01 01 00 00 0C 01 02 00 00 25 80 08 01 00 01 01 00"));
    QVariantList rows;
    // More rows than the encoding of one interface can take, to make it fail.
    for (int i = 0; i < 300; ++i)
        rows.append(QVariantMap());
    CommInterfaceList list;
    list.append({"big", "CAN", "", {{"name", "big"}, {"mode", "can"}, {"canConfigRows", rows}}});
    window->setCommInterfaces(list);
    QString error;
    // The two calls report the same failure differently: this one returns no value and fills in
    // the reason, while the other returns empty bytes and writes that reason to the log.
    EXPECT_FALSE(window->tryAssembleCommInterfaceEncodings(&error).has_value());
    EXPECT_FALSE(error.isEmpty());
    testsupport::LogCapture log;
    EXPECT_TRUE(window->assembleCommInterfaceEncodings().isEmpty());
    EXPECT_TRUE(log.contains(error));
}

} // namespace

namespace {

// Answers the canvas's own questions: every file dialog with `openFile`,
// every question with yes; records the messages it was shown.
class CanvasAnswers : public CanvasPrompts {
public:
    QString openFile;
    QStringList shown;
    bool question(QWidget*, const QString&, const QString& text) override
    {
        shown << "question|" + text;
        return true;
    }
    // Only the title is recorded for messages, while a question is recorded with its text.
    void information(QWidget*, const QString& title, const QString&) override { shown << "information|" + title; }
    void warning(QWidget*, const QString& title, const QString&) override { shown << "warning|" + title; }
    // An empty name counts as a cancelled dialog, so a save started from the canvas writes
    // nothing.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openFile; }
    // Showing a menu for real would wait for the user, so it does nothing here.
    void showMenu(QMenu*, const QPoint&) override {}
};

} // namespace

TEST_F(MainWindowTest, SceneReadFromTheCanvasBecomesTheOpenProject)
{
    // This title goes into the file and the one set after the save does not, so the title alone
    // tells which version of the project is open.
    window->getScene()->getNodes().first()->setTitle(S("来源"));
    saveAs(path("scene.json"));
    window->getScene()->getNodes().first()->setTitle(S("未保存的修改"));
    window->setProjectModified(true);

    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr) << "the central page shows the node canvas";
    auto answers = std::make_shared<CanvasAnswers>();
    answers->openFile = path("scene.json");
    // Two sets of answers are at work: the canvas asks for the file through these prompts, while
    // the question about unsaved changes belongs to the window and goes through the fixture's
    // dialogs.
    canvas->setPrompts(answers);

    // Cancelling the unsaved-changes question keeps the open project.
    dialogs->saveChangesAnswers = {QMessageBox::Cancel};
    // The file is chosen, but the window can still refuse to give up its project. The canvas
    // therefore has to ask the window before it replaces anything in the scene.
    canvas->readSceneFromChosenFile();
    EXPECT_EQ(window->getScene()->getNodes().first()->getTitle(), S("未保存的修改"));
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_TRUE(dialogs->asked.last().startsWith(S("question|保存更改|")));

    // Discarding reads the file, and path and title follow it, so the next
    // Save writes to the file that was read.
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    canvas->readSceneFromChosenFile();
    ASSERT_EQ(window->getScene()->getNodes().size(), 1);
    EXPECT_EQ(window->getScene()->getNodes().first()->getTitle(), S("来源"));
    EXPECT_EQ(window->getCurrentProjectPath(), path("scene.json"));
    EXPECT_EQ(window->windowTitle(), S("Orvanta - scene"));
    EXPECT_FALSE(window->isProjectModified());
}

TEST_F(MainWindowTest, CompileButtonChecksEveryNodeAndReports)
{
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("DebugToolBar"));
    ASSERT_NE(toolBar, nullptr);
    QPushButton* compile = nullptr;
    // Found by its text, as a user would find it, so the test goes through the button's own
    // connection and not straight to the compile method.
    for (QPushButton* button : toolBar->findChildren<QPushButton*>())
        if (button->text() == S("编译"))
            compile = button;
    ASSERT_NE(compile, nullptr);
    EXPECT_EQ(compile->toolTip(), S("编译场景中所有节点的程序"));

    std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);

    // Three lines, a segment head, one instruction and a segment tail, make a small program in
    // which every line is accepted.
    content->setProgramCode(S("L1_T1([段头])-->\nL1_1[停止_时序停止]-->\nE1_T1([段尾])"));
    compile->click();
    EXPECT_EQ(dialogs->asked.last(), S("information|编译|编译检查完成，所有指令格式正确\n"));

    // The same program with its middle line replaced, so the one difference from the accepted
    // version is the faulty line.
    content->setProgramCode(S("L1_T1([段头])-->\n不是指令\nE1_T1([段尾])"));
    compile->click();
    EXPECT_EQ(dialogs->asked.last(), S("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    EXPECT_TRUE(window->getLogView()->toPlainText().contains(S("指令格式不正确")));
    // Lines are counted from 0 here, so the second of the three is 1, and the sound lines around
    // it are not marked.
    EXPECT_EQ(content->getErrorLines(), QList<int>{1}) << "the faulty line is marked in the node";
    EXPECT_EQ(window->validateInstructionFormat(S("不是指令"), node), S("指令格式不正确"));
}
