#include "window_fixture.h"

#include "app/property_rows.h"
#include "graph/FlowChartView.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "project_tree/project_manager.h"
#include "support/agreeing_canvas_prompts.h"
#include "support/event_wait.h"
#include "support/project_generator.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>

namespace {

class PropertiesPanelTest : public WindowTest {
protected:
    std::shared_ptr<Node> node(const char* title, QPointF pos)
    {
        auto made = std::make_shared<Node>(window->getScene(), S(title));
        made->initUi({1}, {1});
        made->setPos(pos);
        return made;
    }

    static QStringList lines(const QList<PropertyRow>& rows)
    {
        QStringList out;
        for (const PropertyRow& row : rows)
            out << row.label + "=" + row.value;
        return out;
    }

    // The rows of a page, "label=value" one a line (UTF-8, so that a
    // failure prints them readably).
    static std::string rowsOf(const QTreeWidget* tree)
    {
        QString shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown += tree->topLevelItem(i)->text(0) + "=" + tree->topLevelItem(i)->text(1) + "\n";
        return shown.toStdString();
    }

    QString shownTab() const
    {
        QTabWidget* tabs = window->getPropertiesTabs();
        return tabs->tabText(tabs->currentIndex());
    }

    // The scene page of a project with that name, counts and state, seen
    // at that zoom and grid (those a window starts with unless given).
    static std::string scenePage(const char* name, int nodes, int edges, const char* modified,
                                 const char* zoom = "100.0%", const char* grid = "开启")
    {
        return S("场景信息=\n"
                 "  项目名称=%1\n"
                 "  节点总数=%2\n"
                 "  连接总数=%3\n"
                 "  修改状态=%4\n"
                 "项目统计=\n"
                 "  节点数量=%2\n"
                 "  连接数量=%3\n"
                 "视图信息=\n"
                 "  缩放比例=%5\n"
                 "  网格显示=%6\n")
            .arg(S(name))
            .arg(nodes)
            .arg(edges)
            .arg(S(modified))
            .arg(S(zoom))
            .arg(S(grid))
            .toStdString();
    }

    // The panel's refills: each is a run of the window's deferred refill.
    std::unique_ptr<QSignalSpy> spyOnRefills() const
    {
        auto* refill = window->findChild<QTimer*>(QStringLiteral("propertiesRefill"));
        EXPECT_NE(refill, nullptr);
        return refill ? std::make_unique<QSignalSpy>(refill, &QTimer::timeout) : nullptr;
    }

    QTreeWidget* page(const char* tabText) const
    {
        QTabWidget* tabs = window->getPropertiesTabs();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == S(tabText))
                return qobject_cast<QTreeWidget*>(tabs->widget(i));
        return nullptr;
    }

    // Waits until the scene page shows `expected`: changes reach it on the
    // next pass of the event loop.
    void expectScenePage(const std::string& expected)
    {
        QTreeWidget* scenePageTree = page("场景属性");
        ASSERT_NE(scenePageTree, nullptr);
        const bool shown = QTest::qWaitFor([&] { return rowsOf(scenePageTree) == expected; }, testsupport::kEventWaitMs);
        EXPECT_TRUE(shown);
        EXPECT_EQ(rowsOf(scenePageTree), expected);
    }

    // A project file of three nodes, the first joined to the second by two
    // edges; the third node's inputs are free.
    QString writeProject(const QString& name)
    {
        projectgen::ProjectShape shape;
        shape.nodes = 3;
        shape.linesPerNode = 1;
        shape.edges = 2;
        shape.edgePlan = projectgen::EdgePlan::Distinct;
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
        return path;
    }

    std::shared_ptr<Edge> join(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        auto edge = std::make_shared<Edge>(window->getScene(), from->getOutputs().front(), to->getInputs().back(),
                                           EDGEPATHTYPE::BEZIER);
        edge->initUi();
        return edge;
    }

    QTemporaryDir dir;
};

TEST_F(PropertiesPanelTest, NodeRowsShowOnlyTheSectionsTheNodeHas)
{
    auto bare = node("甲", {1.5, -2});
    EXPECT_EQ(lines(propertyrows::forNode(*bare)),
              (QStringList{S("基本信息="), S("  节点名称=甲"), S("  节点类型=节点"), S("  位置X=1.5"), S("  位置Y=-2"),
                           S("连接信息="), S("  输入Socket=1"), S("  输出Socket=1")}));

    bare->content().setDescription(S("说明"));
    bare->content().addProperty("p", "3", "int");
    bare->content().addState(S("S1"), QString());
    const QStringList full = lines(propertyrows::forNode(*bare));
    EXPECT_EQ(full.mid(8), (QStringList{S("描述=说明"), S("属性="), S("  p=3 (int)"), S("状态="), S("  S1=")}));
}

TEST_F(PropertiesPanelTest, EdgeRowsMeasureBetweenTheNodes)
{
    auto a = node("甲", {0, 0});
    auto b = node("乙", {30, 40});
    auto edge = std::make_shared<Edge>(window->getScene(), a->getOutputs().front(), b->getInputs().back(),
                                       EDGEPATHTYPE::DIRECT);
    edge->initUi();
    const QStringList rows = lines(propertyrows::forEdge(*edge));
    EXPECT_EQ(rows.value(0), S("连接信息="));
    EXPECT_EQ(rows.value(1), S("  起始节点=甲"));
    EXPECT_EQ(rows.value(5), S("  连接长度=50.00"));
    EXPECT_EQ(rows.mid(6), (QStringList{S("类型信息="), S("  连接类型=控制连接"), S("  信号方向=单向")}));
}

TEST_F(PropertiesPanelTest, SceneTabShowsWithoutATreeSelection)
{
    window->updatePropertiesPanel();
    EXPECT_EQ(shownTab(), S("场景属性"));
    auto* tree = qobject_cast<QTreeWidget*>(window->getPropertiesTabs()->currentWidget());
    EXPECT_EQ(rowsOf(tree), scenePage("未命名项目", 1, 0, "未修改"));
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree->topLevelItem(1)->font(0).bold());
    EXPECT_EQ(propertyrows::projectNameOf("/x/a.b.json"), S("a.b"));
    EXPECT_EQ(propertyrows::projectNameOf("/x/.json"), S(".json"));
}

// With nothing selected in the project tree, the scene page shows the
// project as it is after each step, though the tree asks for no refill.
TEST_F(PropertiesPanelTest, ScenePageFollowsTheOpenProject)
{
    const QString line = writeProject(S("线体.json"));
    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr);
    canvas->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
    std::shared_ptr<Edge> added;

    struct Step {
        const char* what;
        std::function<void()> act;
        std::string page;
    };
    const Step steps[] = {
        {"opening a file", [&] { open(line); }, scenePage("线体", 3, 2, "未修改")},
        {"adding an edge",
         [&] {
             const QList<std::shared_ptr<Node>> nodes = scene().getNodes();
             added = join(nodes.at(1), nodes.at(2));
         },
         scenePage("线体", 3, 3, "已修改")},
        {"deleting that edge on the canvas",
         [&] {
             added->getGrEdge()->setSelected(true);
             added.reset();
             window->deleteSelection();
         },
         scenePage("线体", 3, 2, "已修改")},
        {"新建",
         [&] {
             dialogs->saveChangesAnswers = {QMessageBox::Discard};
             window->newProject();
         },
         scenePage("未命名项目", 0, 0, "未修改")},
        {"opening it from the recent files", [&] { window->getRecentFilesMenu()->actions().first()->trigger(); },
         scenePage("线体", 3, 2, "未修改")},
        {"adding a node", [&] { window->addNode(); }, scenePage("线体", 4, 2, "已修改")},
        {"saving under another name",
         [&] {
             dialogs->saveAnswers = {dir.filePath(S("副本.json"))};
             window->saveProjectAs();
         },
         scenePage("副本", 4, 2, "未修改")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A refill left pending by the step before runs first: what the
        // page shows next is this step's doing.
        QCoreApplication::processEvents();
        step.act();
        expectScenePage(step.page);
        EXPECT_EQ(shownTab(), S("场景属性"));
    }
}

// A change on the canvas refills the scene page without taking the user to
// another tab; opening a project empties the node page of the one before
// and leaves its tab shown.
TEST_F(PropertiesPanelTest, TheShownTabStaysAndAnOpenDropsTheClosedProjectsNode)
{
    open(writeProject(S("线体.json")));
    const QList<std::shared_ptr<Node>> nodes = scene().getNodes();
    window->getProjectManager()->selectNode(nodes.first());
    ASSERT_EQ(shownTab(), S("节点属性"));
    // The pick fills the scene page too, behind its tab.
    EXPECT_EQ(rowsOf(page("场景属性")), scenePage("线体", 3, 2, "未修改"));
    const std::string firstNodeRows = rowsOf(page("节点属性"));
    ASSERT_NE(firstNodeRows.find((S("  节点名称=") + nodes.first()->getTitle()).toStdString()), std::string::npos);

    join(nodes.at(1), nodes.at(2));
    expectScenePage(scenePage("线体", 3, 3, "已修改"));
    EXPECT_EQ(shownTab(), S("节点属性"));
    EXPECT_EQ(rowsOf(page("节点属性")), firstNodeRows);

    // Typing the picked node's title renames it at every key; the user looks
    // at 连接属性 meanwhile. The node page shows the new title once the
    // typing's pass is over, and the tab stays.
    QTabWidget* tabs = window->getPropertiesTabs();
    tabs->setCurrentWidget(page("连接属性"));
    QString renamedRows = QString::fromStdString(firstNodeRows);
    renamedRows.replace(S("  节点名称=%1\n").arg(nodes.first()->getTitle()), S("  节点名称=门二号\n"));
    QCoreApplication::processEvents();
    const std::unique_ptr<QSignalSpy> nodePageRefills = spyOnRefills();
    ASSERT_NE(nodePageRefills, nullptr);
    for (const char* title : {"门", "门二", "门二号"})
        nodes.first()->setTitle(S(title));
    EXPECT_EQ(shownTab(), S("连接属性"));
    EXPECT_EQ(nodePageRefills->count(), 0) << "refilled while the typing went on";
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTab(), S("连接属性"));
    EXPECT_EQ(nodePageRefills->count(), 1);
    EXPECT_EQ(rowsOf(page("节点属性")), renamedRows.toStdString());
    expectScenePage(scenePage("线体", 3, 3, "已修改"));
    tabs->setCurrentWidget(page("节点属性"));

    open(writeProject(S("另一条线.json")));
    EXPECT_EQ(rowsOf(page("节点属性")), "") << "the node shown was the closed project's";
    expectScenePage(scenePage("另一条线", 3, 2, "未修改"));
    EXPECT_EQ(shownTab(), S("节点属性"));

    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    window->getProjectManager()->selectNode(scene().getNodes().first());
    window->newProject();
    EXPECT_EQ(rowsOf(page("节点属性")), "");
    expectScenePage(scenePage("未命名项目", 0, 0, "未修改"));
    EXPECT_EQ(shownTab(), S("节点属性"));
}

// Twenty nodes added at once, then deleted together, then one renamed three
// times refill the scene page once each time, on the next pass of the
// event loop.
TEST_F(PropertiesPanelTest, ABurstOfChangesRefillsTheScenePageOnce)
{
    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr);
    canvas->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
    QTreeWidget* scenePageTree = page("场景属性");
    ASSERT_NE(scenePageTree, nullptr);
    QCoreApplication::processEvents();
    const std::unique_ptr<QSignalSpy> spy = spyOnRefills();
    ASSERT_NE(spy, nullptr);
    QSignalSpy& refills = *spy;
    QList<std::shared_ptr<Node>> added;
    for (int i = 0; i < 20; ++i)
        added << node("件", {40.0 * i, 300});
    EXPECT_EQ(refills.count(), 0) << "refilled before the burst ended";
    QCoreApplication::processEvents();
    EXPECT_EQ(refills.count(), 1);
    EXPECT_EQ(rowsOf(scenePageTree), scenePage("未命名项目", 21, 0, "已修改"));

    for (const std::shared_ptr<Node>& made : added)
        made->getGrNode()->setSelected(true);
    added.clear();
    window->deleteSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(refills.count(), 2);
    EXPECT_EQ(rowsOf(scenePageTree), scenePage("未命名项目", 1, 0, "已修改"));

    // A node renamed three times in one pass (a title typed), the project
    // tree without a current node or connection and 连接属性 shown: the
    // tree reports each rename, and the page is refilled once all the same,
    // on the next pass, without another tab shown.
    window->getPropertiesTabs()->setCurrentWidget(page("连接属性"));
    const std::shared_ptr<Node> kept = scene().getNodes().first();
    for (const char* title : {"甲", "甲乙", "甲乙丙"})
        kept->setTitle(S(title));
    EXPECT_EQ(refills.count(), 2) << "refilled before the renames ended";
    EXPECT_EQ(shownTab(), S("连接属性"));
    QCoreApplication::processEvents();
    EXPECT_EQ(refills.count(), 3);
    EXPECT_EQ(rowsOf(scenePageTree), scenePage("未命名项目", 1, 0, "已修改"));
    EXPECT_EQ(shownTab(), S("连接属性"));
}

// The 视图信息 rows follow the canvas: zooming by the menu, by the
// slider and by Ctrl and the wheel, fitting and hiding the grid each show
// on the scene page once the pass is over, and a burst of wheel steps in
// one pass refills the page once.
TEST_F(PropertiesPanelTest, ScenePageFollowsZoomAndGrid)
{
    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr);
    QCoreApplication::processEvents();
    const auto wheel = [canvas](int delta) {
        QWheelEvent event(QPointF(10, 10), canvas->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas->viewport(), &event);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* statusZoom;
        const char* zoom;
        const char* grid;
    };
    const Step steps[] = {
        {"three steps in by the menu", [&] { for (int i = 0; i < 3; ++i) entry(S("视图(&V)"), S("放大(&I)"))->trigger(); },
         "缩放: 173%", "172.8%", "开启"},
        {"hiding the grid", [&] { entry(S("视图(&V)"), S("显示网格(&G)"))->trigger(); }, "缩放: 173%", "172.8%", "关闭"},
        {"the slider to -2", [&] { window->findChild<QSlider*>()->setValue(-2); }, "缩放: 69%", "69.4%", "关闭"},
        {"four wheel steps in and one out", [&] { for (int delta : {120, 120, 120, 120, -120}) wheel(delta); },
         "缩放: 120%", "120.0%", "关闭"},
        {"showing the grid", [&] { window->toggleGrid(); }, "缩放: 120%", "120.0%", "开启"},
        {"实际大小", [&] { entry(S("视图(&V)"), S("实际大小(&A)"))->trigger(); }, "缩放: 100%", "100.0%", "开启"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::unique_ptr<QSignalSpy> refills = spyOnRefills();
        ASSERT_NE(refills, nullptr);
        step.act();
        EXPECT_EQ(window->getZoomLabel()->text(), S(step.statusZoom));
        EXPECT_EQ(refills->count(), 0) << "refilled before the pass was over";
        QCoreApplication::processEvents();
        EXPECT_EQ(refills->count(), 1);
        EXPECT_EQ(rowsOf(page("场景属性")), scenePage("未命名项目", 1, 0, "未修改", step.zoom, step.grid));
    }
}

// A refill keeps the rows that did not change: the scene page keeps its
// items, its scroll position and its selected row through a refill that
// changes nothing and through one that changes a value, which is written
// in its row; a value that empties makes its row a bold header, as a
// filled page draws it.
TEST_F(PropertiesPanelTest, ARefillKeepsTheScrollPositionAndTheSelectedRow)
{
    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr);
    QTreeWidget* scenePageTree = page("场景属性");
    ASSERT_NE(scenePageTree, nullptr);
    scenePageTree->setFixedHeight(90);   // a dock too short for its rows
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(rowsOf(scenePageTree), scenePage("未命名项目", 1, 0, "未修改"));
    QScrollBar* scroll = scenePageTree->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the page does not scroll";
    QTreeWidgetItem* zoomRow = scenePageTree->topLevelItem(9);
    ASSERT_EQ(zoomRow->text(0), S("  缩放比例"));
    scenePageTree->setCurrentItem(zoomRow);
    scroll->setValue(scroll->maximum());
    const int scrolledTo = scroll->value();

    const auto expectKept = [&] {
        EXPECT_EQ(scenePageTree->topLevelItem(9), zoomRow) << "the row's item was made anew";
        EXPECT_EQ(scenePageTree->currentItem(), zoomRow);
        EXPECT_TRUE(zoomRow->isSelected());
        EXPECT_EQ(scroll->value(), scrolledTo);
    };
    // In and out again in one pass: the refill finds every row as it was.
    canvas->zoomBySteps(1);
    canvas->zoomBySteps(-1);
    QCoreApplication::processEvents();
    expectKept();
    canvas->zoomBySteps(3);
    QCoreApplication::processEvents();
    expectKept();
    EXPECT_EQ(zoomRow->text(1), S("172.8%"));
    EXPECT_EQ(rowsOf(scenePageTree), scenePage("未命名项目", 1, 0, "未修改", "172.8%"));

    // The node page: a state's description emptied makes its row a header.
    const std::shared_ptr<Node> picked = scene().getNodes().first();
    window->getProjectManager()->selectNode(picked);
    QTreeWidget* nodePage = page("节点属性");
    const QString state = picked->content().getStates().firstKey();
    QTreeWidgetItem* stateRow = nullptr;
    for (int i = 0; i < nodePage->topLevelItemCount() && !stateRow; ++i)
        if (nodePage->topLevelItem(i)->text(0) == S("  ") + state)
            stateRow = nodePage->topLevelItem(i);
    ASSERT_NE(stateRow, nullptr) << rowsOf(nodePage);
    ASSERT_FALSE(stateRow->font(0).bold());
    picked->content().addState(state, QString());
    picked->setTitle(S("改名"));   // a change the panel hears of
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(nodePage), (lines(propertyrows::forNode(*picked)).join('\n') + '\n').toStdString());
    EXPECT_TRUE(stateRow->font(0).bold());
    EXPECT_TRUE(stateRow->text(1).isEmpty());
}

// A connection picked in the project tree is shown on its page once the
// tree reports a change (a rename of the node it starts at), without the
// tab switching; the page follows the connection's node and empties once
// the connection is deleted.
TEST_F(PropertiesPanelTest, TheConnectionPageFollowsThePickedConnection)
{
    open(writeProject(S("线体.json")));
    auto* canvas = qobject_cast<FlowChartView*>(window->getView());
    ASSERT_NE(canvas, nullptr);
    canvas->setPrompts(std::make_shared<AgreeingCanvasPrompts>());
    std::shared_ptr<Edge> edge = scene().getEdges().first();
    QTreeWidgetItem* item = window->getProjectManager()->findItemByConnection(edge);
    ASSERT_NE(item, nullptr);
    item->treeWidget()->setCurrentItem(item);
    QCoreApplication::processEvents();
    ASSERT_EQ(shownTab(), S("场景属性"));

    const std::shared_ptr<Node> from = edge->getStartSocket().lock()->getNode().lock();
    for (const char* title : {"起", "起点"})
        from->setTitle(S(title));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTab(), S("场景属性"));
    const std::string connectionRows = (lines(propertyrows::forEdge(*edge)).join('\n') + '\n').toStdString();
    EXPECT_NE(connectionRows.find("  起始节点=起点\n"), std::string::npos);
    EXPECT_EQ(rowsOf(page("连接属性")), connectionRows);

    edge->getGrEdge()->setSelected(true);
    edge.reset();
    window->deleteSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(page("连接属性")), "") << "the connection shown was deleted";
    expectScenePage(scenePage("线体", 3, 1, "已修改"));
}

TEST_F(PropertiesPanelTest, SelectingANodeFromTheEditorPageGoesBackToTheCanvas)
{
    auto a = node("甲", {0, 0});
    window->showNodeEditor(a);
    ASSERT_NE(window->getCentralStack()->currentIndex(), 0);
    window->onNodeSelected(a);
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
    EXPECT_TRUE(a->getGrNode() && a->getGrNode()->isSelected());
    EXPECT_EQ(window->getStatusLabel()->text(), S("已选择节点: 甲"));
}

// Typing a title renames at every key; the programs are searched and the
// warning shown once, when the typing is finished, for the title before.
TEST_F(PropertiesPanelTest, TypingANewTitleWarnsOnceWhenEditingFinishes)
{
    auto renamed = node("阀", {0, 0});
    auto user = node("用户", {200, 0});
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*user);
    ASSERT_NE(content, nullptr);
    // The program as the node's program editor shows it.
    QTextEdit programView;
    programView.setPlainText(S("L1_T1([段头])-->\nL1_1[等待_阀]-->\nE1_T1([段尾])"));
    ASSERT_NE(content->getSequentialEditor(), nullptr);
    content->getSequentialEditor()->setTextEditor(&programView);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QLineEdit* field = QDMNodeContentWidget::of(*renamed)->panelTitleEdit();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    {
        testsupport::LogCapture log;
        // Each key changes the field's text (the field sits on a canvas proxy,
        // where QTest cannot send keys).
        field->setText(S("门"));
        field->setText(S("门二"));
        EXPECT_EQ(renamed->getTitle(), S("门二"));
        EXPECT_TRUE(dialogs->askedOf("warning").isEmpty()) << "no box while typing";
        EXPECT_GE(log.texts().filter(S("节点标题已更改")).size(), 2);
    }
    emit field->editingFinished();
    EXPECT_EQ(dialogs->askedOf("warning"),
              QStringList{S("warning|警告|检测到 1 个节点的指令中包含已更改的节点名称 \"阀\"。\n"
                            "相关指令已高亮显示为红色，请及时更新这些指令。")});

    // A rename without typing is checked at once.
    field->clearFocus();
    renamed->setTitle(S("无关"));
    EXPECT_EQ(dialogs->askedOf("warning").size(), 1) << "the title 门二 is in no program";

    // Typing left unfinished is closed by a rename of another node.
    programView.setPlainText(S("L1_T1([段头])-->\nL1_1[等待_无关]-->\nE1_T1([段尾])"));
    field->setFocus();
    field->setText(S("无关二"));
    EXPECT_EQ(dialogs->askedOf("warning").size(), 1);
    user->setTitle(S("用户二"));
    EXPECT_EQ(dialogs->askedOf("warning").size(), 2);
    EXPECT_TRUE(dialogs->asked.last().contains(S("\"无关\"")));
}

} // namespace
