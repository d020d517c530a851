/*
 * Drives the canvas view's context menu and its Ctrl+S, Ctrl+L and Delete keys, then checks the
 * scene, the files on disk, the log and the prompts that were shown. Entries are looked up by
 * their visible text and triggered directly, so no popup has to be open. The process's current
 * folder is a fresh temporary one during a test, because the key shortcuts use a fixed file name
 * there. Prompts are scripted beforehand: a test sets the chosen file and the queued answers,
 * triggers an entry, then reads the recorded texts back. The last test runs a whole editing
 * session through the same helpers.
 */
#include "canvas_view_fixture.h"

#include "graph/node_style.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QContextMenuEvent>
#include <QTest>

using namespace graphtest;

namespace {

// Walks the menu tree one title at a time: for {"文件操作", "保存场景"} it finds the first title at the
// top level and looks for the second in that entry's submenu. The path must hold at least one
// title, since front() is taken unconditionally. Null means that some step was not found.
QAction* findAction(QMenu* menu, const QStringList& path)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != path.front())
            continue;
        if (path.size() == 1)
            return action;
        // The first entry with a matching title decides the result. A later one with the same
        // title is not tried, and a plain entry met before the path ends gives null.
        return action->menu() ? findAction(action->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

// Separators become "-", so a comparison with the expected list checks their places as well as the
// order of the entries.
QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// Shared setup for the menu tests. The current folder belongs to the whole process, so it is
// switched for one test and put back afterwards.
class CanvasMenuTest : public CanvasViewTest {
protected:
    void SetUp() override
    {
        CanvasViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // Leave the temporary folder before it is deleted. The folder member is destroyed after
        // TearDown, and some platforms refuse to remove a directory that is still current.
        QDir::setCurrent(previousFolder);
        CanvasViewTest::TearDown();
    }

    // Runs an entry without showing the menu. A failed ASSERT here ends this helper and not the
    // calling test, which goes on to its own checks.
    void trigger(const QStringList& path)
    {
        QAction* action = findAction(view->getContextMenu(), path);
        ASSERT_NE(action, nullptr) << path.join(" > ").toStdString();
        action->trigger();
    }
    // A right click on empty canvas opens the menu there, then the entry runs.
    void runFromMenuAt(QPointF scenePos, const QStringList& path)
    {
        // The click has to come first: triggering an action carries no position, so the view
        // places a new node by the right click it saw last.
        press(scenePos, Qt::NoModifier, Qt::RightButton);
        release(scenePos, Qt::NoModifier, Qt::RightButton);
        trigger(path);
    }
    // Builds the path without looking at the disk, so it can also name a file that does not exist
    // yet or one in a missing folder.
    QString file(const QString& name) const { return QDir(folder.path()).absoluteFilePath(name); }
    // A file that cannot be opened reads as empty, the same as an empty file, so a missing save
    // shows up as a failed contains() check.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString previousFolder;
};

TEST_F(CanvasMenuTest, MenuHoldsItsEntriesInOrderWithTheirShortcuts)
{
    QMenu* menu = view->getContextMenu();
    ASSERT_NE(menu, nullptr);
    // The view is the menu's QObject parent and so deletes it along with itself.
    EXPECT_EQ(menu->parent(), view.get());
    EXPECT_EQ(entryTexts(menu), (QStringList{"添加节点", "-", "文件操作", "-", "编辑操作"}));
    EXPECT_EQ(entryTexts(findAction(menu, {"添加节点"})->menu()),
              (QStringList{"流程图节点", "状态图节点", "区域节点", "急停节点", "暂停节点"}));
    EXPECT_EQ(entryTexts(findAction(menu, {"文件操作"})->menu()), (QStringList{"保存场景", "读取场景", "另存为..."}));
    EXPECT_EQ(entryTexts(findAction(menu, {"编辑操作"})->menu()),
              (QStringList{"删除选中项", "全选", "取消选择", "清空场景"}));
    EXPECT_EQ(findAction(menu, {"文件操作", "保存场景"})->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(findAction(menu, {"文件操作", "读取场景"})->shortcut(), QKeySequence(QKeySequence::Open));
    QAction* remove = findAction(menu, {"编辑操作", "删除选中项"});
    EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    // With WidgetShortcut the key works only while the widget holding the action has the focus, so
    // Delete typed in another widget does not remove nodes.
    EXPECT_EQ(remove->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(findAction(menu, {"编辑操作", "全选"})->shortcutContext(), Qt::WidgetShortcut);

    // Building it again replaces the old menu.
    QPointer<QMenu> old = menu;
    // QPointer turns null once its object is destroyed, so the check below requires the old menu
    // to be gone by the time the call returns. From here on the raw menu pointer dangles, hence
    // the new call to getContextMenu().
    view->createContextMenu();
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(view->getContextMenu(), nullptr);
}

TEST_F(CanvasMenuTest, EachNodeKindIsMadeAtTheRightClickWithItsTexts)
{
    installFakeContent();
    // The expected result for one menu entry. userInputs counts the inputs beyond the two that
    // come first on these nodes: a flowchart node with 2 has four inputs in total.
    struct Case {
        const char* entry;
        const char* title;
        const char* type;
        int userInputs;
        int outputs;
        const char* description;
        const char* label;
        const char* text;
        const char* log;
        const char* typeDisplay;
    };
    const Case cases[] = {
        {"流程图节点", "流程图节点", "FLOWCHART", 2, 2, "这是一个流程图节点，用于处理基本的数据流", "流程图节点",
         "流程图节点内容", "创建流程图节点成功", "普通类型"},
        {"状态图节点", "状态图节点", "STATE_DIAGRAM", 1, 1, "这是一个状态图节点，用于全局状态和动作处理", "状态图", "",
         "创建状态图节点成功", "普通类型"},
        {"区域节点", "区域节点", "REGION", 1, 1, "这是一个区域节点，用于划分逻辑区域", "区域", "", "创建区域节点成功",
         "普通类型"},
        {"急停节点", "急停节点", "EMERGENCY_STOP", 1, 1, "这是一个急停节点，用于处理紧急停止信号", "急停", "",
         "创建急停节点成功", "急停类型"},
        {"暂停节点", "暂停节点", "PAUSE", 1, 1, "这是一个暂停节点，用于暂停当前流程的执行", "暂停", "",
         "创建暂停节点成功", "暂停类型"},
    };
    // The clicks lie 50 apart, at x = 100, 150, 200, 250 and 300, so a node placed at an earlier
    // click fails the position check.
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new capture in each round, so the success message found below was logged for this kind
        // and not for an earlier one.
        testsupport::LogCapture capture;
        const QPointF click(x, 900);
        x += 50;
        runFromMenuAt(click, {"添加节点", QString::fromUtf8(c.entry)});
        // A new node is appended to the scene's list, so the last one is the node just made.
        const auto node = scene->getNodes().back();
        EXPECT_EQ(node->getTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(node->nodeType, QString::fromUtf8(c.type));
        EXPECT_EQ(node->getInputs().size(), 2 + c.userInputs);
        EXPECT_EQ(node->getOutputs().size(), c.outputs);
        EXPECT_EQ(node->getPos(), click);
        // The colour is looked up by the node's type string, which ties the card on screen to the
        // style registered for that type.
        const NodeStyle style = NodeStyleRegistry::instance().getStyle(node->nodeType);
        EXPECT_EQ(node->getGrNode()->getBackgroundColor(), style.backgroundColor);
        FakeContent* content = fakeContent(node);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->objectTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(content->description, QString::fromUtf8(c.description));
        EXPECT_EQ(content->typeText, QString::fromUtf8(c.typeDisplay));
        const QString program = node->content().programCode();
        EXPECT_TRUE(capture.contains(QString::fromUtf8(c.log)));
        if (node->nodeType == QStringLiteral("EMERGENCY_STOP")) {
            EXPECT_EQ(program, QString::fromUtf8("L1_1[运动_单轴操作_1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16_紧急停止]-->\n"
                                                          "L1_2[触发_DO0.0_断]-->\n"
                                                          "L1_3[触发_DO0.1_断]-->\n"
                                                          "L1_4[控制_目标节点_急停]-->\n"
                                                          "L1_5[停止_时序停止]-->\n"));
            // QString counts UTF-16 units, one for each Chinese character here, and not UTF-8
            // bytes. The five lines with their line breaks come to 61 + 20 + 20 + 20 + 17 = 138.
            EXPECT_EQ(program.size(), 138);
        } else {
            EXPECT_TRUE(program.isEmpty());
        }
    }
    EXPECT_EQ(scene->getNodes().size(), 5);
}

// Each kind is made at the view's last right-click: at the scene origin
// before the first one, so two made without a click stand on one point,
// and every node after a right-click at that click, also one made with
// the menu shown by showAddNodeMenu.
TEST_F(CanvasMenuTest, NodesGoToTheLastRightClickOrTheSceneOrigin)
{
    testsupport::LogCapture capture;
    // Moves the view's centre away from the origin, so a node placed at the centre could not pass
    // for one placed at the origin.
    view->centerOn(800, 600);
    view->createEmergencyStopNode();
    view->createBasicNode();
    ASSERT_EQ(scene->getNodes().size(), 2);
    const auto first = scene->getNodes().front();
    EXPECT_EQ(first->content().programCode().size(), 138);
    EXPECT_EQ(first->getContent(), nullptr) << "no view before the card is shown";
    EXPECT_TRUE(capture.texts("warning").isEmpty());
    for (const auto& node : scene->getNodes())
        EXPECT_EQ(node->getPos(), QPointF(0, 0)) << node->getTitle().toStdString();

    const QPointF click(1500, 1000);
    runFromMenuAt(click, {"添加节点", "区域节点"});
    view->createPauseNode();
    // The menu is shown at a point other than the click. The next node must still land on the
    // click, so showing this menu must not overwrite the remembered position.
    view->showAddNodeMenu(QPoint(10, 10));
    view->createStateMachineNode();
    const auto nodes = scene->getNodes();
    ASSERT_EQ(nodes.size(), 5);
    // Starts at 2 because the first two nodes were made before the right click and stand at the
    // origin.
    for (int i = 2; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->getPos(), click) << nodes[i]->getTitle().toStdString();
}

TEST_F(CanvasMenuTest, TheClickThatChoseAKindDoesNotReachTheNewNode)
{
    const QPointF click(700, 600);
    runFromMenuAt(click, {"添加节点", "流程图节点"});
    ASSERT_EQ(scene->getNodes().size(), 1);
    ASSERT_EQ(scene->getNodes().front()->getPos(), click);

    // The context-menu event of that same right-click comes afterwards.
    QStringList popups;
    // Queued before the event is sent: if a menu opened with exec(), the call would block in its
    // own event loop, and this timer would fire inside it, note the popup and close it. Otherwise
    // the test would hang instead of failing.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popups << popup->metaObject()->className();
            popup->close();
        }
    });
    // Aims 20 units past the node's position on both axes, at the card that now lies under the
    // cursor and not at its very corner.
    const QPoint local = at(click + QPointF(20, 20));
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, view->viewport()->mapToGlobal(local));
    QApplication::sendEvent(view->viewport(), &event);
    // With no popup open the timer has not fired yet. It has to run here, while the list it
    // captures by reference still exists.
    QCoreApplication::processEvents();
    EXPECT_TRUE(popups.isEmpty());
}

// ---- scene files through the menu ----------------------------------------

TEST_F(CanvasMenuTest, SaveAndSaveAsWriteTheChosenFileAndSaySo)
{
    nodeAt("A", {0, 0});
    struct Case {
        const char* entry;
        const char* caption;
        const char* success;
        const char* log;
    };
    // Messages are recorded as title|text, so one string covers both. "另存为..." must stay last,
    // because the check after the loop reads the dialog left by the final round.
    const Case cases[] = {
        {"保存场景", "保存场景文件", "保存成功|场景已成功保存到:\n", "场景已保存到: "},
        {"另存为...", "另存为场景文件", "另存为成功|场景已成功另存为:\n", "场景已另存为: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        testsupport::LogCapture capture;
        // Clears what the previous round recorded, so the counts and the whole-list comparison
        // below speak for this entry alone.
        prompts->informations.clear();
        prompts->fileDialogs.clear();
        prompts->chosenFile = file(QString::fromUtf8(c.entry) + ".json");
        trigger({"文件操作", QString::fromUtf8(c.entry)});
        ASSERT_EQ(prompts->fileDialogs.size(), 1);
        EXPECT_TRUE(prompts->fileDialogs[0].startsWith(QString::fromUtf8(c.caption) + "|"));
        // A save dialog is recorded as caption|proposed name|filters. Only the two ends are
        // compared here, since the proposed name varies.
        EXPECT_TRUE(prompts->fileDialogs[0].endsWith("|JSON文件 (*.json);;所有文件 (*.*)"));
        EXPECT_EQ(prompts->informations, QStringList{QString::fromUtf8(c.success) + prompts->chosenFile});
        EXPECT_TRUE(capture.contains(QString::fromUtf8(c.log) + prompts->chosenFile));
        EXPECT_TRUE(contents(prompts->chosenFile).contains("\"title\": \"A\""));
    }
    // The proposed name is graph_, eight digits, an underscore and six digits, so the test checks
    // its shape and not a fixed value.
    static const QRegularExpression proposed(QStringLiteral("^另存为场景文件\\|graph_\\d{8}_\\d{6}\\.json\\|"));
    EXPECT_TRUE(proposed.match(prompts->fileDialogs[0]).hasMatch()) << prompts->fileDialogs[0].toStdString();
}

TEST_F(CanvasMenuTest, CancelledOrFailingSaveWritesNothingOrWarns)
{
    // An empty chosen file stands for a dialog that was cancelled: no message may follow and no
    // file may appear.
    prompts->chosenFile.clear();
    trigger({"文件操作", "保存场景"});
    EXPECT_TRUE(prompts->shownNothing());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    testsupport::LogCapture capture;
    // The parent folder does not exist, so the file cannot be created and the save has to fail.
    prompts->chosenFile = file("missing/dir/x.json");
    trigger({"文件操作", "保存场景"});
    ASSERT_EQ(prompts->warnings.size(), 1);
    EXPECT_TRUE(prompts->warnings[0].startsWith("保存失败|保存场景时发生错误"));
    EXPECT_TRUE(capture.contains("保存场景失败: " + prompts->chosenFile));
}

TEST_F(CanvasMenuTest, ReadWithoutTheMainWindowAsksFirstThenLoadsOrWarns)
{
    auto a = nodeAt("A", {0, 0});
    // The file holds A alone, and B is added after it was written. One node in the scene therefore
    // means the file was loaded, two mean the scene was kept.
    ASSERT_TRUE(scene->saveToFile(file("one.json").toStdString()));
    nodeAt("B", {600, 0});

    prompts->chosenFile = file("one.json");
    // A queue with a single "no". Once it is used up, later questions are answered yes, which the
    // reads further down rely on.
    prompts->answers = {false};
    trigger({"文件操作", "读取场景"});
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_TRUE(prompts->questions[0].startsWith("确认读取|"));
    EXPECT_EQ(scene->getNodes().size(), 2);   // kept
    EXPECT_TRUE(prompts->informations.isEmpty());

    trigger({"文件操作", "读取场景"});   // answered Yes
    EXPECT_EQ(scene->getNodes().size(), 1);
    EXPECT_EQ(prompts->informations, QStringList{"读取成功|场景已成功从文件读取:\n" + prompts->chosenFile});
    EXPECT_EQ(prompts->fileDialogs.last(), QStringLiteral("读取场景文件|JSON文件 (*.json);;所有文件 (*.*)"));

    testsupport::LogCapture capture;
    QFile broken(file("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Neither the array nor the object is closed, so this is not valid JSON and reading it must
    // fail without touching the loaded scene.
    broken.write("{\"nodes\": [");
    broken.close();
    prompts->chosenFile = file("broken.json");
    trigger({"文件操作", "读取场景"});
    ASSERT_EQ(prompts->warnings.size(), 1);
    EXPECT_TRUE(prompts->warnings[0].startsWith("读取失败|读取场景时发生错误"));
    EXPECT_TRUE(capture.contains("读取场景失败: " + prompts->chosenFile));
    EXPECT_EQ(scene->getNodes().size(), 1);   // what was there stays
}

TEST_F(CanvasMenuTest, ReadGoesThroughTheMainWindowsOpenPathWhenInstalled)
{
    nodeAt("A", {0, 0});
    struct Case {
        SceneOpenOutcome outcome;
        QStringList informations;
        QStringList warnings;
    };
    QStringList opened;
    SceneOpenOutcome answer = SceneOpenOutcome::Opened;
    // Installed once and used for the three cases. It captures opened and answer by reference, so
    // changing answer in the loop changes what the next call returns.
    view->setSceneOpener([&](const QString& path) {
        opened << path;
        return SceneOpenResult{answer, answer == SceneOpenOutcome::Failed ? QStringLiteral("坏文件") : QString()};
    });
    // Must be set before the table below, which copies this path into its expected message when it
    // is built. The file itself is not created, as the opener only records the path.
    prompts->chosenFile = file("picked.json");
    const Case cases[] = {
        {SceneOpenOutcome::Opened, {"读取成功|场景已成功从文件读取:\n" + prompts->chosenFile}, {}},
        {SceneOpenOutcome::Cancelled, {}, {}},
        {SceneOpenOutcome::Failed, {}, {"读取失败|读取场景时发生错误\n坏文件"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        answer = c.outcome;
        opened.clear();
        prompts->informations.clear();
        prompts->warnings.clear();
        trigger({"文件操作", "读取场景"});
        EXPECT_EQ(opened, QStringList{prompts->chosenFile});
        EXPECT_TRUE(prompts->questions.isEmpty());   // the main window asks its own question
        EXPECT_EQ(prompts->informations, c.informations);
        EXPECT_EQ(prompts->warnings, c.warnings);
    }
    EXPECT_EQ(scene->getNodes().size(), 1);   // the view itself loaded nothing
}

// ---- Ctrl+S and Ctrl+L -------------------------------------------------------

TEST_F(CanvasMenuTest, CtrlSAsksBeforeOverwritingAndSaysWhatHappened)
{
    nodeAt("A", {0, 0});
    // The shortcut saves under this name in the current folder, which SetUp made the temporary
    // one, so the absolute path in the message matches.
    const QString target = file("graph.json");
    QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts->questions.isEmpty());   // nothing there to overwrite
    EXPECT_EQ(prompts->informations, QStringList{"保存成功|场景已成功保存到:\n" + target});

    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replaces the saved graph with text that no save would write, so the checks can tell a
    // refused overwrite from one that went ahead.
    other.write("keep me");
    other.close();
    prompts->answers = {false};
    QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_EQ(prompts->questions[0], "确认覆盖|文件已存在，确定要覆盖吗？\n" + target);
    EXPECT_EQ(contents(target), QByteArray("keep me"));
    // Still the one message from the first save: refusing reports nothing.
    EXPECT_EQ(prompts->informations.size(), 1);

    QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);   // Yes
    EXPECT_TRUE(contents(target).contains("\"title\": \"A\""));
    EXPECT_EQ(prompts->informations.size(), 2);
}

TEST_F(CanvasMenuTest, CtrlLAsksBeforeReplacingTheProjectAndReportsAMissingFile)
{
    auto a = nodeAt("A", {0, 0});
    QTest::keyClick(view.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(prompts->warnings.size(), 1);
    EXPECT_TRUE(prompts->warnings[0].startsWith("读取失败|读取场景时发生错误"));
    // The missing file is reported straight away, and the user is not asked to give up the current
    // graph for it.
    EXPECT_TRUE(prompts->questions.isEmpty());

    ASSERT_TRUE(scene->saveToFile(file("graph.json").toStdString()));
    nodeAt("B", {600, 0});
    prompts->answers = {false};
    QTest::keyClick(view.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_TRUE(prompts->questions[0].startsWith("确认读取|"));
    EXPECT_EQ(scene->getNodes().size(), 2);

    // Yes: one question only, then the file is read and that is said.
    QTest::keyClick(view.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(prompts->questions.size(), 2);
    EXPECT_EQ(scene->getNodes().size(), 1);
    EXPECT_EQ(prompts->informations, QStringList{"读取成功|场景已成功从文件读取:\n" + file("graph.json")});

    // With the main window's open path installed, Ctrl+L goes through it after the question.
    QStringList opened;
    view->setSceneOpener([&](const QString& path) {
        opened << path;
        return SceneOpenResult{SceneOpenOutcome::Cancelled, {}};
    });
    QTest::keyClick(view.get(), Qt::Key_L, Qt::ControlModifier);
    // Unlike the menu's read entry, which leaves the question to the opener, Ctrl+L asks its own
    // question first even with an opener installed.
    EXPECT_EQ(prompts->questions.size(), 3);
    EXPECT_EQ(opened, QStringList{file("graph.json")});
}

// ---- selection and clearing --------------------------------------------------

TEST_F(CanvasMenuTest, SelectAllTakesNodesOnlyAndDeleteAsksPerNode)
{
    auto a = nodeAt("A", {0, 0});
    auto b = nodeAt("B", {600, 0});
    // The edge is there to show that selecting everything passes it over. If it were selected too,
    // the delete below would no longer act on the two nodes alone.
    auto edge = connect(output(a), userInput(b));
    trigger({"编辑操作", "全选"});
    EXPECT_TRUE(a->getGrNode()->isSelected());
    EXPECT_TRUE(b->getGrNode()->isSelected());
    EXPECT_FALSE(edge->getGrEdge()->isSelected());

    // One refusal for each selected node. Two questions and two remaining nodes show that a "no"
    // to the first does not end the round.
    prompts->answers = {false, false};
    trigger({"编辑操作", "删除选中项"});
    EXPECT_EQ(prompts->questions.size(), 2);
    EXPECT_EQ(scene->getNodes().size(), 2);

    trigger({"编辑操作", "取消选择"});
    EXPECT_TRUE(scene->getFcScene()->selectedItems().isEmpty());
}

TEST_F(CanvasMenuTest, ClearSceneOnlyAfterYes)
{
    auto a = nodeAt("A", {0, 0});
    auto b = nodeAt("B", {600, 0});
    connect(output(a), userInput(b));
    prompts->answers = {false};
    trigger({"编辑操作", "清空场景"});
    EXPECT_EQ(prompts->questions, QStringList{"确认清空|确定要清空整个场景吗？此操作不可撤销。"});
    EXPECT_EQ(scene->getNodes().size(), 2);
    EXPECT_EQ(scene->getEdges().size(), 1);

    // Starts after the refused attempt, so the log line must come from the clearing that was
    // confirmed.
    testsupport::LogCapture capture;
    trigger({"编辑操作", "清空场景"});
    EXPECT_TRUE(scene->getNodes().isEmpty());
    EXPECT_TRUE(scene->getEdges().isEmpty());
    EXPECT_TRUE(capture.contains("场景已清空"));
}

// ---- a whole session ---------------------------------------------------------

// Build, wire, cut and delete a small graph on the canvas, then save it as a
// project and read it back.
TEST_F(CanvasMenuTest, UserBuildsWiresCutsDeletesAndSavesAGraph)
{
    installFakeContent();
    // The nodes stand 450 apart in one row, which leaves gaps between the cards for the cutting
    // stroke further down.
    runFromMenuAt({0, 0}, {"添加节点", "流程图节点"});
    runFromMenuAt({450, 0}, {"添加节点", "流程图节点"});
    runFromMenuAt({900, 0}, {"添加节点", "状态图节点"});
    runFromMenuAt({1350, 0}, {"添加节点", "暂停节点"});
    ASSERT_EQ(scene->getNodes().size(), 4);
    auto a = scene->getNodes()[0];
    auto b = scene->getNodes()[1];
    auto c = scene->getNodes()[2];
    auto d = scene->getNodes()[3];

    drag(socketAt(output(a, 0)), socketAt(userInput(b, 0)));
    // Dragging from an input to an output must give the same kind of connection as the other
    // direction.
    drag(socketAt(userInput(c, 0)), socketAt(output(b, 0)));   // drawn backwards
    drag(socketAt(output(c, 0)), socketAt(userInput(d, 0)));
    ASSERT_EQ(scene->getEdges().size(), 3);

    // Cut B -> C with a Ctrl stroke down the gap between them.
    press({825, -50}, Qt::ControlModifier);
    // Eight moves, from y = -40 to y = 450 in steps of 70, with x fixed at 825, between B at 450
    // and C at 900. The stroke crosses the B-C edge and neither of the other two.
    for (int y = -40; y <= 450; y += 70)
        moveTo({825, double(y)}, Qt::LeftButton, Qt::ControlModifier);
    release({825, 450}, Qt::ControlModifier);
    ASSERT_EQ(scene->getEdges().size(), 2);
    // Cutting must also release the sockets at both ends, not just take the edge out of the
    // scene's list.
    EXPECT_FALSE(output(b, 0)->hasEdge());
    EXPECT_FALSE(userInput(c, 0)->hasEdge());

    // Select A with a click and delete it: its edge goes too, ids close up.
    press({150, 200});
    release({150, 200});
    ASSERT_TRUE(a->getGrNode()->isSelected());
    prompts->answers = {true};
    // The delete action's shortcut works only while the view has the focus, so the focus is set
    // before the key is sent.
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Delete);
    ASSERT_EQ(scene->getNodes().size(), 3);
    ASSERT_EQ(scene->getEdges().size(), 1);
    // The same node objects are renumbered in place: B was second and becomes 1, then C and D
    // follow without a gap.
    EXPECT_EQ(b->id, 1u);
    EXPECT_EQ(c->id, 2u);
    EXPECT_EQ(d->id, 3u);

    prompts->chosenFile = file("project.json");
    trigger({"文件操作", "保存场景"});
    ASSERT_EQ(prompts->informations.size(), 1);

    // A separate scene, so what is checked below comes from the file and not from nodes still in
    // memory.
    auto reread = std::make_shared<Scene>();
    QObject owner;
    reread->initUI(&owner);
    ASSERT_TRUE(reread->loadFromFile(prompts->chosenFile.toStdString()));
    ASSERT_EQ(reread->getNodes().size(), 3);
    EXPECT_EQ(reread->getNodes()[0]->getTitle(), QStringLiteral("流程图节点"));
    EXPECT_EQ(reread->getNodes()[1]->nodeType, QStringLiteral("STATE_DIAGRAM"));
    EXPECT_EQ(reread->getNodes()[2]->nodeType, QStringLiteral("PAUSE"));
    // D was third when saved and returns at index 2 at its old place, so both order and position
    // survive the file.
    EXPECT_EQ(reread->getNodes()[2]->getPos(), QPointF(1350, 0));
    ASSERT_EQ(reread->getEdges().size(), 1);
    const auto edge = reread->getEdges().front();
    // The C-D edge is the one left after the cut and the deletion. It must join the reread nodes'
    // own socket objects: C's output 0 and D's input 2, which is user input 0 behind the two
    // leading inputs.
    EXPECT_EQ(edge->getStartSocket().lock(), reread->getNodes()[1]->getOutputs().at(0));
    EXPECT_EQ(edge->getEndSocket().lock(), reread->getNodes()[2]->getInputs().at(2));
}
