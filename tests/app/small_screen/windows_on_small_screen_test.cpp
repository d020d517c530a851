// On a screen smaller than the sizes the windows ask for (1024 x 768, set by
// this program's platform), every window the menus open fits the screen's
// available area with its title bar, and its buttons stay in view; so do the
// main window's docks, each of them shown, with every button in them and in
// the page the central area shows (the canvas, the node editor, each view
// of the variable manager); and
// the node edit dialog's assistant shows a reply whole in its column; and
// in each view of the node edit dialog, at the size it opens at and at its
// minimum, with its right-hand panel open and shut, no control or text
// covers another and each lies whole in the widgets that hold it.
#include "app/window_fixture.h"
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"
#include "assistant/node_ai_assistant.h"
#include "assistant/node_panel_checks.h"
#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/case_name.h"
#include "support/event_wait.h"
#include "support/layout_row.h"
#include "support/project_generator.h"
#include "variable_dialogs/typed_variable_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace {

const QRect kSmallScreen(0, 0, 1024, 768);

// Where the window opened from: the main window itself when menu is null.
struct OpenedWindow {
    const char* name;
    const char* menu;
    const char* entry;
};

void PrintTo(const OpenedWindow& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
    return false;
}

// The window as shown lies on the screen's available area, title bar and
// borders included, and has no minimum that would push it past the edges.
// Each push button of its own (not one scrolled in a list) is in view.
void expectFitsTheScreen(QWidget& window, bool buttonsInView = true)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SCOPED_TRACE(window.windowTitle().toStdString());
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_LE(window.minimumWidth(), area.width());
    EXPECT_LE(window.minimumHeight(), area.height());
    if (!buttonsInView)
        return;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible() || insideScrollArea(button))
            continue;
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << button->text().toStdString();
    }
}

class SmallScreenWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kSmallScreen)
            << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/app/small_screen/small_screen.json";
    }
    // The window shown and the edit dialog of its first node opened and
    // shown; null (with a failure) where either could not be.
    NodeEditDialog* openFirstNodesDialog()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            ADD_FAILURE() << "the window was not shown";
            return nullptr;
        }
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*window->getScene()->getNodes().first());
        if (!content) {
            ADD_FAILURE() << "the first node has no content view";
            return nullptr;
        }
        content->showEditDialog();
        NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
        if (!dialog || !QTest::qWaitForWindowExposed(dialog)) {
            ADD_FAILURE() << "the node edit dialog was not shown";
            return nullptr;
        }
        return dialog;
    }
};

class WindowsOnASmallScreenTest : public SmallScreenWindowTest, public ::testing::WithParamInterface<OpenedWindow> {};

TEST_P(WindowsOnASmallScreenTest, OpensWithinTheScreen)
{
    const OpenedWindow& c = GetParam();
    window->show();
    if (!c.menu) {
        // Its docks lie behind each other's tabs, the hidden ones out of
        // the window: they and their buttons are looked at dock by dock.
        expectFitsTheScreen(*window, false);
        return;
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSet<QWidget*> before;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible())
            before.insert(shown);
    int checked = 0;
    // A dialog run modally is looked at while it runs.
    dialogs->dialogAnswers.push_back([&checked](QDialog& dialog) {
        dialog.show();
        expectFitsTheScreen(dialog);
        dialog.hide();
        ++checked;
        return int(QDialog::Rejected);
    });
    QAction* action = entry(S(c.menu), S(c.entry));
    ASSERT_TRUE(action);
    action->trigger();
    // New windows; not menus, nor the widgets the canvas shows inside its
    // node cards (they have no parent widget either).
    QList<QWidget*> opened;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && !before.contains(shown) && !qobject_cast<QMenu*>(shown)
            && !shown->graphicsProxyWidget())
            opened << shown;
    for (QWidget* shown : opened) {
        expectFitsTheScreen(*shown);
        ++checked;
    }
    EXPECT_EQ(checked, 1) << dialogs->asked.join('\n').toStdString();
    for (QWidget* shown : opened) {
        shown->close();
        if (!shown->testAttribute(Qt::WA_DeleteOnClose))
            delete shown;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsOnASmallScreenTest,
    ::testing::Values(OpenedWindow{"MainWindow", nullptr, nullptr},
                      OpenedWindow{"AiSimplifyDialog", "导出(&P)", "AI 精简程序代码..."},
                      OpenedWindow{"ExportDatasetDialog", "导出(&P)", "导出数据集(&D)..."},
                      OpenedWindow{"ContractDialog", "导出(&P)", "需求补充文档(&R)..."},
                      OpenedWindow{"MachineGraphDialog", "导出(&P)", "导出状态机(&M)..."},
                      OpenedWindow{"SimulatorDialog", "工具(&T)", "打开仿真软件(&M)"},
                      OpenedWindow{"GlobalEncoding", "工具(&T)", "查看全局编码(&G)"},
                      OpenedWindow{"ModuleLibraryDialog", "工具(&T)", "指令库(&L)"},
                      OpenedWindow{"NodeTemplateLibraryDialog", "工具(&T)", "节点模板库(&N)"},
                      OpenedWindow{"ModelCatalogueDialog", "文件(&F)", "型号选择(&M)..."}),
    [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });

// ---- the main window's docks ------------------------------------------------------

// A page of the main window's central stack, as the user opens it.
struct CentralPage {
    const char* name;
    std::function<void(MainWindow&)> open;
};

void PrintTo(const CentralPage& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

QDockWidget* dockOf(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up))
            return dock;
    return nullptr;
}

// What a control shows to name it in a failure.
std::string nameOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        if (!button->text().isEmpty())
            return button->text().toStdString();
    if (!widget->toolTip().isEmpty())
        return widget->toolTip().toStdString();
    return widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
}

class DocksOnASmallScreenTest : public SmallScreenWindowTest, public ::testing::WithParamInterface<CentralPage> {};

// The part of the window where a widget can be seen: the rectangles of the
// widgets that hold it, each cutting the next.
QRect visibleArea(const QWidget* widget, const QWidget* window)
{
    QRect area = window->rect();
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        area &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return area;
}

// Each dock in turn is raised in its tab group; then it, and every button
// and list shown in it or outside the docks (not those in lists that
// scroll), lie whole inside the window, cut neither by its edge nor by the
// page or panel that holds them.
TEST_P(DocksOnASmallScreenTest, EveryDockAndButtonLiesInsideTheWindow)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GetParam().open(*window);
    QApplication::processEvents();
    const auto expectInside = [&](QWidget* widget, const std::string& what) {
        const QRect shown(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(visibleArea(widget, window.get()).contains(shown))
            << what << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    };
    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
    ASSERT_GE(docks.size(), 8);
    for (QDockWidget* dock : docks) {
        ASSERT_FALSE(dock->isHidden()) << dock->windowTitle().toStdString();
        dock->raise();
        QApplication::processEvents();
        SCOPED_TRACE(dock->windowTitle().toStdString());
        ASSERT_TRUE(dock->isVisible());
        expectInside(dock, "the dock");
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control))
                || !control->isVisible() || control->window() != window.get() || insideScrollArea(control))
                continue;
            if (QDockWidget* in = dockOf(control); in && in != dock)
                continue;
            expectInside(control, nameOf(control));
        }
    }
}

// The chat dock is as narrow as its header row lets it be, so that row is
// the first to be cut where the docks get less room than they ask: on
// every page, each control of the header (title, back end, 清空, 保存, 加载)
// and of the row under the message field (⚡ 快捷命令, 发送) has the width
// its text needs and lies inside the panel, the panel inside the window.
TEST_P(DocksOnASmallScreenTest, TheChatPanelsRowsShowEveryControlWhole)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GetParam().open(*window);
    AIChatWidget* panel = window->getAIChatWidget();
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = dockOf(panel);
    ASSERT_NE(dock, nullptr);
    dock->raise();
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    const QRect panelArea(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(window->rect().contains(panelArea))
        << "the panel at " << panelArea.x() << "," << panelArea.y() << " " << panelArea.width() << "x"
        << panelArea.height();
    const char* const texts[] = {"🤖 AI编程助手", "清空", "保存", "加载", "⚡ 快捷命令", "发送"};
    QList<QWidget*> controls{panel->backendComboBox()};
    for (const char* text : texts) {
        QWidget* control = testsupport::widgetShowing(panel, S(text));
        ASSERT_NE(control, nullptr) << text;
        controls.append(control);
    }
    for (const QWidget* control : std::as_const(controls)) {
        const auto* title = qobject_cast<const QLabel*>(control);
        SCOPED_TRACE(title                                    ? title->text().toStdString()
                     : qobject_cast<const QComboBox*>(control) ? std::string("the back-end choice")
                                                               : nameOf(control));
        EXPECT_TRUE(control->isVisible());
        // A combo may narrow to what its current entry needs; a button or
        // the title narrower than its hint shows its text cut.
        const int needed = qobject_cast<const QComboBox*>(control) ? control->minimumSizeHint().width()
                                                                  : control->sizeHint().width();
        EXPECT_GE(control->width(), needed);
        const QRect shown(control->mapTo(panel, QPoint(0, 0)), control->size());
        EXPECT_TRUE(panel->rect().contains(shown))
            << "at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in a panel "
            << panel->width() << " wide";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DocksOnASmallScreenTest,
    ::testing::Values(CentralPage{"Canvas", [](MainWindow&) {}},
                      CentralPage{"NodeEditor",
                                  [](MainWindow& w) { w.showNodeEditor(w.getScene()->getNodes().first()); }},
                      CentralPage{"VariableTable", [](MainWindow& w) { w.onManageVariables(); }},
                      CentralPage{"VariableTableChoosing",
                                  [](MainWindow& w) {
                                      w.onManageVariables();
                                      w.findChild<TypedVariableDialog*>()->button(S("☑️ 选择"))->click();
                                  }},
                      CentralPage{"VariableSummary", [](MainWindow& w) { w.onShowVariableSummary(); }},
                      CentralPage{"AllVariables", [](MainWindow& w) { w.onShowAllGlobalVariables(); }},
                      CentralPage{"NodeVariables",
                                  [](MainWindow& w) { w.onManageNodeVariables(w.getScene()->getNodes().first()); }}),
    [](const ::testing::TestParamInfo<CentralPage>& info) { return std::string(info.param.name); });

void settle()
{
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

// ---- the node editor page's buttons -----------------------------------------------

// 应用, 确定 and 取消 lie whole in the part of the page's scroll area that is
// in view as the page opens, without scrolling: the columns above them may
// be wider and higher than the page, the buttons stay where they are seen.
TEST_F(SmallScreenWindowTest, TheNodeEditorPagesButtonsLieInView)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->showNodeEditor(window->getScene()->getNodes().first());
    settle();
    auto* area = window->getNodeEditorPage()->findChild<QScrollArea*>(S("editorScrollArea"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isVisible());
    const QRect viewport(area->viewport()->mapTo(window.get(), QPoint(0, 0)), area->viewport()->size());
    EXPECT_TRUE(window->rect().contains(viewport));
    for (const char* text : {"应用(&A)", "确定(&O)", "取消(&C)"}) {
        SCOPED_TRACE(text);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : area->widget()->findChildren<QPushButton*>())
            if (candidate->text() == S(text))
                button = candidate;
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const QRect shown(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(viewport.contains(shown) && visibleArea(button, window.get()).contains(shown))
            << "at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " in a view at " << viewport.x() << "," << viewport.y() << " " << viewport.width() << "x"
            << viewport.height();
    }
}

// ---- the node edit dialog's assistant -----------------------------------------------

// At the dialog's size on this screen its assistant's column is about 200 px
// wide: the mock status, then a question's reply and the long analysis
// report, show whole in it, their times included.
TEST_F(SmallScreenWindowTest, NodeDialogsAssistantShowsARepliesWholeInItsColumn)
{
    AIChatManager* service = AIChatManager::getInstance();
    ASSERT_EQ(service->getBackend(), AIChatManager::Mock);
    service->clearHistory();
    NodeEditDialog* dialog = openFirstNodesDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setRightPanelShown(true);
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::AssistantPane);
    auto* panel = qobject_cast<NodeAIAssistant*>(dialog->rightPane(NodeEditDialog::AssistantPane));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->isVisible(); }, testsupport::kEventWaitMs));
    QApplication::processEvents();
    ASSERT_LT(panel->width(), 320) << "the column is wide enough for the widths the panel asks: the case is gone";
    node_panel_checks::expectStatusWhole(*panel, "mock");

    panel->inputField()->setPlainText(S("这个节点在传送带停下以后如何把工件交给机械手？"));
    QTest::keyClick(panel->inputField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->messageBubbles().size() == 2; }, testsupport::kEventWaitMs))
        << panel->messageBubbles().size();
    panel->quickActions().at(0)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->messageBubbles().size() == 4; }, testsupport::kEventWaitMs))
        << panel->messageBubbles().size();
    for (int round = 0; round < 4; ++round)
        QApplication::processEvents();
    node_panel_checks::expectBubblesWhole(*panel, "in the dialog");
    node_panel_checks::expectTitleWhole(*panel, "in the dialog");

    // A long node title wraps in the column once the tab shows it.
    const QString longTitle = S("传送带末端工位左侧夹爪气缸与真空吸盘联动取放料顺序控制主节点");
    window->getScene()->getNodes().first()->setTitle(longTitle);
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::EncodingPane);
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::AssistantPane);
    for (int round = 0; round < 4; ++round)
        QApplication::processEvents();
    ASSERT_EQ(panel->titleTextLabel()->text(), S("💡 %1 - AI助手").arg(longTitle));
    node_panel_checks::expectTitleWhole(*panel, "a long title in the dialog");
    node_panel_checks::expectBubblesWhole(*panel, "below a long title");
    dialog->close();
    service->clearHistory();
}

// Where the column is wide enough, the assistant's status, count and buttons
// stand in one row: in the node edit dialog and on the main window's node
// editor page, each at the size it has on a 1920 x 1080 screen (on this
// screen the dialog's column and the page's panel are narrower than the row,
// which then wraps, as the dialog's views below check).
TEST_F(SmallScreenWindowTest, TheAssistantsRowStaysOneRowInAWideColumn)
{
    NodeEditDialog* dialog = openFirstNodesDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->resize(1400, 864);
    dialog->setRightPanelShown(true);
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::AssistantPane);
    auto* inDialog = qobject_cast<NodeAIAssistant*>(dialog->rightPane(NodeEditDialog::AssistantPane));
    ASSERT_NE(inDialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([inDialog] { return inDialog->isVisible(); }, testsupport::kEventWaitMs));
    settle();
    node_panel_checks::expectOneRow(*inDialog, "in the node edit dialog");
    dialog->close();

    window->resize(1920, 1040);
    window->showNodeEditor(window->getScene()->getNodes().first());
    auto* onPage = window->findChild<NodeAIAssistant*>(QStringLiteral("nodeAIAssistant"));
    ASSERT_NE(onPage, nullptr);
    auto* tabs = qobject_cast<QTabWidget*>(onPage->parentWidget()->parentWidget());
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(onPage);
    ASSERT_TRUE(QTest::qWaitFor([onPage] { return onPage->isVisible(); }, testsupport::kEventWaitMs));
    settle();
    node_panel_checks::expectOneRow(*onPage, "on the node editor page");
}

// ---- the node edit dialog's columns --------------------------------------------------

// A view of the dialog's left column: its tab and, in 数据管理, the page
// and the instruction editor shown.
struct LeftColumnView {
    const char* name;
    int leftTab;
    int dataPage;
    int instructionPage;
};

void PrintTo(const LeftColumnView& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

enum class DialogSize { AsOpened, Minimum };

void PrintTo(DialogSize size, std::ostream* out)
{
    testsupport::printCaseName(out, size == DialogSize::Minimum ? "at its minimum" : "as opened");
}

using DialogView = std::tuple<LeftColumnView, DialogSize, bool>;

// The widgets the user works with, and the texts the user reads. The parts
// Qt builds one of (a spin box's field, a tab bar's arrows, a list's header)
// belong to it.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
           || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabBar*>(widget)
           || (qobject_cast<const QLabel*>(widget) && !static_cast<const QLabel*>(widget)->text().isEmpty());
}

QList<QWidget*> shownControls(QWidget& window)
{
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!isControl(widget) || !widget->isVisible() || widget->window() != &window)
            continue;
        bool part = false;
        for (const QWidget* up = widget->parentWidget(); up && up != &window && !part; up = up->parentWidget())
            part = isControl(up);
        if (!part)
            controls << widget;
    }
    return controls;
}

QRect rectIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The room the widgets that hold a widget give it, each cutting the next, up
// to the window or to the content of a scroll area: the content may reach
// past the area's edges, as the user scrolls it into view.
QRect holdingArea(const QWidget* widget, const QWidget* window)
{
    std::optional<QRect> area;
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QRect room = up == window ? window->rect() : rectIn(up, window);
        area = area ? *area & room : room;
        const QWidget* holder = up->parentWidget();
        const auto* scrolled = holder ? qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
        if (up == window || (scrolled && scrolled->viewport() == holder))
            break;
    }
    return area.value_or(QRect());
}

std::string placeOf(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

// Every control shown lies whole in the widgets that hold it, none lies over
// another, and a click on a button's middle reaches that button.
void expectNoControlCovered(QWidget& window)
{
    const QList<QWidget*> controls = shownControls(window);
    ASSERT_FALSE(controls.isEmpty());
    QList<QRect> shown;
    for (QWidget* control : controls) {
        const QRect place = rectIn(control, &window);
        EXPECT_TRUE(holdingArea(control, &window).contains(place))
            << nameOf(control) << " at " << placeOf(place) << " is cut by what holds it";
        shown << (place & visibleArea(control, &window));
    }
    for (int a = 0; a < controls.size(); ++a)
        for (int b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(shown[a].intersects(shown[b]))
                << nameOf(controls[a]) << " at " << placeOf(shown[a]) << " and " << nameOf(controls[b]) << " at "
                << placeOf(shown[b]) << " lie over each other";
    for (int i = 0; i < controls.size(); ++i) {
        if (!qobject_cast<QAbstractButton*>(controls[i]) || shown[i].isEmpty())
            continue;
        QWidget* hit = window.childAt(shown[i].center());
        EXPECT_TRUE(hit && (hit == controls[i] || controls[i]->isAncestorOf(hit)))
            << nameOf(controls[i]) << ": its middle shows " << (hit ? nameOf(hit) : std::string("nothing"));
    }
}

class NodeDialogOnASmallScreenTest : public SmallScreenWindowTest, public ::testing::WithParamInterface<DialogView> {
protected:
    // Opens the node's dialog as the user does: a double click on its card.
    NodeEditDialog* openByDoubleClick(const std::shared_ptr<Node>& node)
    {
        QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
        click.setButton(Qt::LeftButton);
        window->getScene()->getFcScene()->sendEvent(node->getGrNode(), &click);
        QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
        return content ? NodeEditDialog::existingFor(content) : nullptr;
    }
};

TEST_P(NodeDialogOnASmallScreenTest, NoControlCoversAnother)
{
    const auto& [view, size, panelShown] = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    NodeEditDialog* dialog = openByDoubleClick(window->getScene()->getNodes().first());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_EQ(dialog->size(), QSize(819, 614));
    if (size == DialogSize::Minimum) {
        dialog->resize(dialog->minimumSize());
        settle();
        ASSERT_EQ(dialog->size(), QSize(640, 420));
    }
    // As a user who has looked at every tab of the column (a tab first shown
    // asks for its width then), and opened the panel before a shut view.
    for (int tab = 0; tab < dialog->leftTabs()->count(); ++tab) {
        dialog->leftTabs()->setCurrentIndex(tab);
        settle();
    }
    dialog->leftTabs()->setCurrentIndex(view.leftTab);
    if (view.dataPage >= 0)
        dialog->dataTabs()->setCurrentIndex(view.dataPage);
    if (view.instructionPage >= 0)
        dialog->instructionTabs()->setCurrentIndex(view.instructionPage);
    dialog->rightPanelAction()->trigger();
    settle();
    if (!panelShown)
        dialog->rightPanelAction()->trigger();
    settle();
    ASSERT_EQ(dialog->rightTabs()->isVisible(), panelShown);
    if (!panelShown) {
        expectNoControlCovered(*dialog);
    } else {
        for (int pane = 0; pane < dialog->rightTabs()->count(); ++pane) {
            SCOPED_TRACE(dialog->rightTabs()->tabText(pane).toStdString());
            dialog->rightTabs()->setCurrentIndex(pane);
            settle();
            expectNoControlCovered(*dialog);
        }
    }
    dialog->close();
}

std::string dialogViewName(const ::testing::TestParamInfo<DialogView>& info)
{
    const auto& [view, size, panelShown] = info.param;
    return std::string(view.name) + (size == DialogSize::Minimum ? "AtItsMinimum" : "AsOpened")
           + (panelShown ? "PanelShown" : "PanelShut");
}

INSTANTIATE_TEST_SUITE_P(
    Views, NodeDialogOnASmallScreenTest,
    ::testing::Combine(::testing::Values(LeftColumnView{"NodeInformation", 0, -1, -1},
                                         LeftColumnView{"SequentialInstructions", 1, 0, 0},
                                         LeftColumnView{"CombinationalInstructions", 1, 0, 1},
                                         LeftColumnView{"Objects", 1, 1, -1}, LeftColumnView{"Properties", 1, 2, -1},
                                         LeftColumnView{"States", 1, 3, -1}, LeftColumnView{"Actions", 1, 4, -1}),
                       ::testing::Values(DialogSize::AsOpened, DialogSize::Minimum), ::testing::Bool()),
    dialogViewName);

// ---- the node edit dialog's buttons beside its right panel ---------------------

// The size the dialog opens at on a screen, here on the 1024 x 768 one, and
// whether it must widen for its right panel.
struct OpeningSize {
    const char* screen;
    QSize size;
    bool widens;
};

void PrintTo(const OpeningSize& c, std::ostream* out) { testsupport::printCaseName(out, c.screen); }

class NodeDialogBesideItsPanelTest : public SmallScreenWindowTest, public ::testing::WithParamInterface<OpeningSize> {};

// With the right panel shown, the 流程图 page's buttons show their whole
// texts (as wide as their texts and padding need) and lie in view, and so
// do the buttons of both instruction editors beside it, without a sideways
// scroll; the dialog, widened for the panel where it had to be, stays on
// the screen and gives the width back when the panel is hidden.
TEST_P(NodeDialogBesideItsPanelTest, ButtonsShowWholeAndInView)
{
    NodeEditDialog* dialog = openFirstNodesDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->resize(GetParam().size);
    settle();
    ASSERT_EQ(dialog->size(), GetParam().size);
    dialog->rightPanelAction()->trigger();
    settle();
    ASSERT_TRUE(dialog->rightTabs()->isVisible());
    EXPECT_EQ(dialog->width() > GetParam().size.width(), GetParam().widens) << dialog->width();
    if (GetParam().widens) {
        EXPECT_TRUE(kSmallScreen.contains(dialog->frameGeometry())) << placeOf(dialog->frameGeometry());
    }

    const auto expectWholeInView = [dialog](const QAbstractButton* button, const std::string& what) {
        ASSERT_NE(button, nullptr) << what;
        ASSERT_TRUE(button->isVisible()) << what;
        EXPECT_GE(button->width(), button->sizeHint().width()) << what << ": its text is cut";
        const QRect place = rectIn(button, dialog);
        EXPECT_TRUE(visibleArea(button, dialog).contains(place)) << what << " at " << placeOf(place) << " is out of view";
    };
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::DiagramPane);
    settle();
    for (const char* text : {"🔄 刷新流程图", "📋 复制代码", "🌐 在线预览"})
        expectWholeInView(qobject_cast<QAbstractButton*>(
                              testsupport::widgetShowing(dialog->rightPane(NodeEditDialog::DiagramPane), S(text))),
                          text);

    QDMNodeContentWidget* content = dialog->content();
    const struct {
        const char* tab;
        InstructionEditor* editor;
    } editors[] = {{"时序逻辑指令", content->getSequentialEditor()}, {"组合逻辑指令", content->getCombinationalEditor()}};
    dialog->leftTabs()->setCurrentIndex(1);
    dialog->dataTabs()->setCurrentIndex(0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(editors[i].tab);
        dialog->instructionTabs()->setCurrentIndex(i);
        settle();
        // The tool row's last buttons are the first a sideways scroll hides.
        InstructionEditor* editor = editors[i].editor;
        expectWholeInView(editor->insertModuleButton, "插入指令");
        expectWholeInView(editor->renumberButton, "整理序号");
        auto* column = qobject_cast<QAbstractScrollArea*>(editor->parentWidget()->parentWidget());
        ASSERT_NE(column, nullptr);
        EXPECT_FALSE(column->horizontalScrollBar()->isVisible()) << "the editor scrolls sideways";
    }

    dialog->rightPanelAction()->trigger();
    settle();
    EXPECT_EQ(dialog->size(), GetParam().size);
    dialog->close();
}

INSTANTIATE_TEST_SUITE_P(Sizes, NodeDialogBesideItsPanelTest,
                         ::testing::Values(OpeningSize{"1024x768", QSize(819, 614), true},
                                           OpeningSize{"1280x800", QSize(1024, 640), false}),
                         [](const ::testing::TestParamInfo<OpeningSize>& info) {
                             return std::string("OpenedOn") + info.param.screen;
                         });

// ---- the repair box ------------------------------------------------------------

// A project file whose every node needs a repair: its id lies above the
// largest one a file may give; the repair names the node by its title.
struct RepairedProject {
    const char* name;
    int nodes;
    int titleLength;   // characters; 0 keeps the generator's short titles
    bool scrolls;      // the text is taller than the screen holds
};

void PrintTo(const RepairedProject& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class RepairBoxOnASmallScreenTest : public SmallScreenWindowTest,
                                    public ::testing::WithParamInterface<RepairedProject> {
protected:
    QString writeProject(const RepairedProject& c)
    {
        projectgen::ProjectShape shape;
        shape.nodes = c.nodes;
        shape.linesPerNode = 1;
        shape.edges = 0;
        QJsonObject project = QJsonDocument::fromJson(QByteArray::fromStdString(projectgen::generateProject(shape))).object();
        QJsonArray nodes = project.value("nodes").toArray();
        for (int i = 0; i < nodes.size(); ++i) {
            QJsonObject node = nodes.at(i).toObject();
            node.insert("id", 90001 + i);
            if (c.titleLength > 0) {
                const QString title =
                    S("传送带末端工位夹爪气缸第%1号").arg(i + 1).leftJustified(c.titleLength, QChar(0x4EF6));
                QJsonObject content = node.value("Content").toObject();
                content.insert("object_title", title);
                node.insert("title", title);
                node.insert("Content", content);
            }
            nodes.replace(i, node);
        }
        project.insert("nodes", nodes);
        const QString path = dir.filePath(QStringLiteral("repaired.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(project).toJson());
        return path;
    }

    QTemporaryDir dir;
};

// The message of an opened project with many repairs, or with long ones,
// shown as the window shows it on this screen: the box lies on the screen,
// the text is all there and scrolls where it is taller than the box, and its
// one button, 确定, is in view and takes a click. A short message is Qt's
// own box, as before.
TEST_P(RepairBoxOnASmallScreenTest, FitsTheScreenAndItsButtonTakesAClick)
{
    const RepairedProject& c = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    open(writeProject(c));
    const QStringList warnings = dialogs->askedOf("warning");
    ASSERT_EQ(warnings.size(), 1) << dialogs->asked.join('\n').toStdString();
    const QString title = warnings.first().section('|', 1, 1);
    const QString text = warnings.first().section('|', 2);
    ASSERT_EQ(title, S("项目已修复"));
    ASSERT_EQ(text.count(S("超出上限")), std::min(c.nodes, 20)) << text.toStdString();
    ASSERT_TRUE(text.startsWith(S("项目文件中有以下内容无法按原样读取"))) << text.toStdString();

    bool looked = false;
    bool scrolls = false;
    QTimer::singleShot(0, window.get(), [&] {
        QPointer<QWidget> box = QApplication::activeModalWidget();
        if (!box) {
            ADD_FAILURE() << "no box shown";
            return;
        }
        looked = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_EQ(qobject_cast<QMessageBox*>(box.data()) != nullptr, !c.scrolls) << "Qt's box where the text fits";
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box->frameGeometry())) << placeOf(box->frameGeometry()) << " on " << placeOf(screen);
        if (auto* view = box->findChild<QTextEdit*>()) {
            EXPECT_EQ(view->toPlainText(), text) << "the text word for word";
            scrolls = view->verticalScrollBar()->maximum() > 0;
            EXPECT_TRUE(scrolls || view->document()->size().height() <= view->viewport()->height())
                << "lines out of view that no scroll bar reaches";
            EXPECT_TRUE(holdingArea(view, box).contains(rectIn(view, box)));
            // It opens on its heading and the first repairs, as the user
            // reads it, not scrolled to its end.
            EXPECT_EQ(view->verticalScrollBar()->value(), 0);
            EXPECT_EQ(view->cursorForPosition(QPoint(0, 0)).blockNumber(), 0) << "the first line in view";
        }
        QList<QPushButton*> buttons;
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button;
        if (buttons.size() != 1) {
            ADD_FAILURE() << buttons.size() << " buttons";
            box->close();
            return;
        }
        QPushButton* ok = buttons.first();
        auto* row = qobject_cast<QDialogButtonBox*>(ok->parentWidget());
        EXPECT_TRUE(row && row->standardButton(ok) == QDialogButtonBox::Ok);
        EXPECT_TRUE(ok->isDefault() && ok->hasFocus()) << "Enter and Space answer the box";
        const QPoint middle = ok->mapToGlobal(ok->rect().center());
        EXPECT_TRUE(screen.contains(middle)) << "确定 at " << middle.x() << "," << middle.y();
        EXPECT_EQ(box->childAt(box->mapFromGlobal(middle)), ok) << "确定 is covered";
        QTest::mouseClick(ok, Qt::LeftButton);
        if (box && box->isVisible()) {
            ADD_FAILURE() << "确定 did not close the box";
            box->close();
        }
    });
    QtUserDialogs().warning(window.get(), title, text);
    EXPECT_TRUE(looked);
    EXPECT_EQ(scrolls, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Projects, RepairBoxOnASmallScreenTest,
                         ::testing::Values(RepairedProject{"ManyRepairs", 150, 14, true},
                                           RepairedProject{"TwentyLongRepairs", 20, 60, true},
                                           RepairedProject{"ThreeRepairs", 3, 0, false}),
                         [](const ::testing::TestParamInfo<RepairedProject>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
