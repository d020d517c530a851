#include "window_fixture.h"
#include "../graph/drawn_extent.h"

#include "app/command_icon.h"
#include "app/deferred_byte_count.h"
#include "app/image_text.h"
#include "graph/FlowChartScene.h"
#include "graph/FlowChartView.h"
#include "graph/node_graphics_node.h"
#include "support/event_wait.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Stands in for the desktop's browser: takes the addresses it is asked to
// open.
class GuideOpenerProbe : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

namespace {

class WindowCommandsTest : public WindowTest {
protected:
    FlowChartView* canvasView() const { return qobject_cast<FlowChartView*>(window->getView()); }

    QPushButton* debugButton(const QString& text) const
    {
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("DebugToolBar"));
        for (QPushButton* button : bar->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // Lets the deferred byte count run to its end, however long its turns take.
    void settle() const
    {
        const auto* count = window->findChild<DeferredByteCount*>();
        ASSERT_NE(count, nullptr);
        QCoreApplication::processEvents();   // what posted events still ask for
        ASSERT_TRUE(QTest::qWaitFor([count] { return !count->isPending(); }, 10000));
    }
};

struct MenuCase {
    const char* menu;
    const char* entry;
    QKeySequence shortcut;
};

TEST_F(WindowCommandsTest, EveryMenuEntryExistsWithItsShortcut)
{
    const MenuCase cases[] = {
        {"文件(&F)", "新建项目(&N)", QKeySequence::New},
        {"文件(&F)", "打开项目(&O)...", QKeySequence::Open},
        {"文件(&F)", "保存项目(&S)", QKeySequence::Save},
        // The standard key where the platform has one (KDE, GNOME), else the
        // key the toolbar's tip names: the same key everywhere.
        {"文件(&F)", "另存为(&A)...", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"文件(&F)", "型号选择(&M)...", QKeySequence()},
        {"文件(&F)", "退出(&X)", QKeySequence::Quit},
        {"编辑(&E)", "剪切(&T)", QKeySequence::Cut},
        {"编辑(&E)", "复制(&C)", QKeySequence::Copy},
        {"编辑(&E)", "粘贴(&P)", QKeySequence::Paste},
        {"编辑(&E)", "删除(&D)", QKeySequence()},
        {"编辑(&E)", "全选(&A)", QKeySequence()},
        {"视图(&V)", "放大(&I)", QKeySequence(QStringLiteral("Ctrl+="))},
        {"视图(&V)", "缩小(&O)", QKeySequence::ZoomOut},
        {"视图(&V)", "适合窗口(&F)", QKeySequence(QStringLiteral("Ctrl+0"))},
        {"视图(&V)", "实际大小(&A)", QKeySequence(QStringLiteral("Ctrl+1"))},
        {"视图(&V)", "显示网格(&G)", QKeySequence()},
        {"变量(&B)", "变量管理(&M)", QKeySequence(QStringLiteral("Ctrl+M"))},
        {"变量(&B)", "返回节点编辑(&N)", QKeySequence(QStringLiteral("Ctrl+Shift+M"))},
        {"节点(&N)", "添加节点(&A)", QKeySequence()},
        {"工具(&T)", "打开仿真软件(&M)", QKeySequence()},
        {"工具(&T)", "查看全局编码(&G)", QKeySequence()},
        {"工具(&T)", "指令库(&L)", QKeySequence()},
        {"工具(&T)", "节点模板库(&N)", QKeySequence()},
        {"工具(&T)", "设置(&S)...", QKeySequence()},
        {"导出(&P)", "导出数据集(&D)...", QKeySequence()},
        {"导出(&P)", "导出程序代码(&C)...", QKeySequence()},
        {"导出(&P)", "导出下载包(&E)...", QKeySequence()},
        {"导出(&P)", "AI 精简程序代码...", QKeySequence()},
        {"导出(&P)", "需求补充文档(&R)...", QKeySequence()},
        {"导出(&P)", "导出状态机(&M)...", QKeySequence()},
        {"帮助(&H)", "用户指南(&U)", QKeySequence()},
        {"帮助(&H)", "关于(&A)...", QKeySequence()},
    };
    for (const MenuCase& c : cases) {
        QAction* action = entry(S(c.menu), S(c.entry));
        ASSERT_NE(action, nullptr) << c.menu << " " << c.entry;
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.entry;
    }
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{S("文件(&F)"), S("编辑(&E)"), S("视图(&V)"), S("变量(&B)"), S("节点(&N)"),
                                   S("工具(&T)"), S("导出(&P)"), S("帮助(&H)")}));
    EXPECT_TRUE(entry(S("视图(&V)"), S("显示网格(&G)"))->isChecked());
}

TEST_F(WindowCommandsTest, ToolbarsCarryTheirCommandsAndTips)
{
    QStringList names;
    // The window's own bars; pages of the central stack may carry their own.
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        names << bar->objectName();
    EXPECT_EQ(names, (QStringList{"MainToolBar", "ViewToolBar", "NodeToolBar", "DebugToolBar"}));

    const std::pair<const char*, const char*> tips[] = {
        {"定位节点", "定位到网格中的节点位置并显示"},
        {"编译", "编译场景中所有节点的程序"},
        {"下发程序", "下发程序到设备"},
        {"网口下载", "通过网口下载程序到设备"},
        {"校准时间", "通过网口校准设备的时间为系统当前时间"},
        {"查看网口IP与端口号", "查看网口IP地址与端口号信息"},
        {"修改IP地址与端口号", "修改网口IP地址与端口号信息"},
        {"在线监控", "在线监控设备运行状态"},
    };
    for (const auto& [text, tip] : tips) {
        QPushButton* button = debugButton(S(text));
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->toolTip(), S(tip));
    }
    auto* mainBar = window->findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    QStringList texts;
    for (QAction* action : mainBar->actions())
        if (!action->isSeparator())
            texts << action->text() + "|" + action->toolTip();
    EXPECT_EQ(texts, (QStringList{S("新建|新建"), S("打开|打开"), S("保存|保存项目（Ctrl+S）"),
                                  S("另存为|另存为新的项目文件（Ctrl+Shift+S）")}));
}

// No button is an empty square: each shows an icon it can draw or its text.
// With the icon theme the install script installs, the file commands and
// Add Node show that theme's icons.
TEST_F(WindowCommandsTest, ToolbarButtonsShowAnIconOrTheirText)
{
    // Wide enough for every button (a window as narrow as the test's screen
    // puts the last ones into the toolbar's overflow menu).
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int buttons = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
            if (!button)
                continue;   // separators, labels, the slider and the spin box
            ++buttons;
            SCOPED_TRACE(bar->objectName().toStdString() + " " + button->text().toStdString());
            const auto* tool = qobject_cast<QToolButton*>(button);
            const Qt::ToolButtonStyle style = tool ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
            const bool showsIcon = style != Qt::ToolButtonTextOnly && iconDrawsAt(button->icon(), button->iconSize());
            const bool showsText = style != Qt::ToolButtonIconOnly && !button->text().isEmpty();
            EXPECT_TRUE(showsIcon || showsText);
            EXPECT_TRUE(button->isVisible());
        }
    }
    EXPECT_GE(buttons, 5 + 8) << "the file commands, Add Node and the debug buttons";

    const std::pair<const char*, const char*> themed[] = {
        {"MainToolBar", "新建"}, {"MainToolBar", "打开"}, {"MainToolBar", "保存"},
        {"MainToolBar", "另存为"}, {"NodeToolBar", "添加节点"},
    };
    for (const auto& [barName, text] : themed) {
        SCOPED_TRACE(text);
        auto* bar = window->findChild<QToolBar*>(QString::fromLatin1(barName));
        QAction* found = nullptr;
        for (QAction* action : bar->actions())
            if (action->text() == S(text))
                found = action;
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(iconDrawsAt(found->icon(), bar->iconSize()));
        EXPECT_FALSE(found->icon().name().isEmpty()) << "the theme's icon";
    }
}

// Every key a menu entry shows and every key a tool tip names does what it
// says with the canvas focused, also where the platform binds no standard key
// to the command (Save As offscreen and on a plain X11 session). The project
// is modified, so New, Open and Quit ask first and are answered Cancel.
TEST_F(WindowCommandsTest, EveryKeyAMenuOrATipNamesTriggersItsCommand)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTemporaryDir folder;
    dialogs->saveAnswers = {folder.filePath(QStringLiteral("keys.json"))};
    window->saveProjectAs();
    ASSERT_FALSE(window->getCurrentProjectPath().isEmpty());
    const auto press = [this](const QKeySequence& key) {
        window->activateWindow();
        canvasView()->setFocus();
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : window.get(), key);
    };

    QList<QAction*> entries;
    QList<QMenu*> menus;
    for (QAction* action : window->menuBar()->actions())
        if (action->menu())
            menus << action->menu();
    while (!menus.isEmpty())
        for (QAction* action : menus.takeFirst()->actions()) {
            if (action->menu())
                menus << action->menu();
            else if (!action->shortcuts().isEmpty())
                entries << action;
        }
    ASSERT_GE(entries.size(), 10);
    for (QAction* action : entries)
        for (const QKeySequence& key : action->shortcuts()) {
            SCOPED_TRACE(action->text().toStdString() + " " + key.toString().toStdString());
            window->setProjectModified(true);
            QSignalSpy triggered(action, &QAction::triggered);
            press(key);
            EXPECT_EQ(triggered.size(), 1);
            ASSERT_TRUE(window->isVisible());
        }

    // A tip's key runs the command its button runs: both ask the same and
    // leave the project saved or not alike. Save writes the titled project
    // without asking; Save As asks for a name (answered Cancel).
    const QRegularExpression namedKey(QStringLiteral("（(Ctrl[^）]*)）"));
    int tips = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        for (QAction* button : bar->actions()) {
            const QRegularExpressionMatch match = namedKey.match(button->toolTip());
            if (!match.hasMatch())
                continue;
            ++tips;
            const QKeySequence key(match.captured(1), QKeySequence::PortableText);
            SCOPED_TRACE(button->toolTip().toStdString());
            ASSERT_FALSE(key.isEmpty());
            const auto outcome = [this](const std::function<void()>& run) {
                window->setProjectModified(true);
                dialogs->asked.clear();
                run();
                return dialogs->asked.join('\n') + (window->isProjectModified() ? "|modified" : "|saved");
            };
            const QString byButton = outcome([button] { button->trigger(); });
            const QString byKey = outcome([&] { press(key); });
            EXPECT_EQ(byKey, byButton);
        }
    EXPECT_EQ(tips, 2) << "Save and Save As name their keys";
}

TEST_F(WindowCommandsTest, CommandsWithoutFunctionSayWhichFunctionIsMissing)
{
    entry(S("工具(&T)"), S("设置(&S)..."))->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("information|设置|设置功能开发中..."));
    window->autoLayout();
    EXPECT_EQ(dialogs->asked.last(), S("information|自动布局|自动布局功能开发中..."));
    window->toggleMinimap();
    EXPECT_EQ(dialogs->asked.last(), S("information|小地图|小地图功能开发中..."));
    entry(S("帮助(&H)"), S("关于(&A)..."))->trigger();
    EXPECT_TRUE(dialogs->asked.last().startsWith(S("about|关于|Orvanta v1.6\n\n一个基于Qt的可视化工业控制编程工具")));
}

// The window carries the program's own icon, at the sizes the window system
// and the about box ask for, and 关于 shows it (the box takes the icon of
// the window it is opened over).
TEST_F(WindowCommandsTest, WindowAndAboutBoxShowTheApplicationIcon)
{
    const QIcon icon = window->windowIcon();
    for (const int side : {16, 32, 48, 64, 256}) {
        EXPECT_TRUE(iconDrawsAt(icon, QSize(side, side))) << side;
        EXPECT_EQ(icon.actualSize(QSize(side, side)), QSize(side, side)) << "drawn at its own size: " << side;
    }

    window->setUserDialogs(std::make_shared<QtUserDialogs>());
    QImage shown;
    QTimer::singleShot(0, window.get(), [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->iconPixmap().toImage();
        box->accept();
    });
    entry(S("帮助(&H)"), S("关于(&A)..."))->trigger();
    ASSERT_FALSE(shown.isNull()) << "关于 showed no icon";
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32));
}

// The guide opens in the browser; where no browser can be started (the
// offscreen platform has none) a box says so and names the address.
TEST_F(WindowCommandsTest, UserGuideOpensInTheBrowserOrSaysItCannot)
{
    QAction* guide = entry(S("帮助(&H)"), S("用户指南(&U)"));
    ASSERT_TRUE(guide);
    {
        GuideOpenerProbe browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        guide->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(S("https://orvanta.example/guide"))});
        EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join('\n').toStdString();
    }
    {
        testsupport::LogCapture quiet; // Qt warns that the platform opens no addresses
        guide->trigger();
    }
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|用户指南|无法启动浏览器打开用户指南。\n"
                                            "请在浏览器中访问：https://orvanta.example/guide")});
}

// The entries whose work is built reach it: each asks or tells the user
// something of its own (every question answered "cancel" here) or shows
// its window, instead of saying it is not available.
TEST_F(WindowCommandsTest, BuiltEntriesReachTheirCommands)
{
    const std::pair<const char*, const char*> entries[] = {
        {"导出(&P)", "导出程序代码(&C)..."}, {"导出(&P)", "导出下载包(&E)..."},
        {"工具(&T)", "打开仿真软件(&M)"},    {"工具(&T)", "查看全局编码(&G)"},
        {"变量(&B)", "变量管理(&M)"},
        {"文件(&F)", "型号选择(&M)..."},
    };
    for (const auto& [menuTitle, text] : entries) {
        dialogs->asked.clear();
        entry(S(menuTitle), S(text))->trigger();
        EXPECT_TRUE(dialogs->asked.filter(S("功能开发中")).isEmpty()) << text;
    }
    for (const char* text : {"网口下载", "下发程序", "校准时间", "查看网口IP与端口号", "修改IP地址与端口号"}) {
        dialogs->asked.clear();
        debugButton(S(text))->click();
        EXPECT_FALSE(dialogs->asked.isEmpty()) << text;
        EXPECT_TRUE(dialogs->asked.filter(S("功能开发中")).isEmpty()) << text;
    }
}

// Both keys zoom in, the standard key zooms out, and the slider and label
// follow the view without feeding the change back.
TEST_F(WindowCommandsTest, ZoomKeysSliderAndLabelFollowTheView)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    canvasView()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(canvasView()->getZoomLevel(), 1);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(canvasView()->getZoomLevel(), 2);
    entry(S("视图(&V)"), S("缩小(&O)"))->trigger();
    EXPECT_EQ(canvasView()->getZoomLevel(), 1);

    const std::pair<int, const char*> percents[] = {{-10, "缩放: 16%"}, {-1, "缩放: 83%"}, {0, "缩放: 100%"},
                                                    {1, "缩放: 120%"},   {5, "缩放: 249%"}, {10, "缩放: 619%"}};
    for (const auto& [level, label] : percents) {
        canvasView()->setZoomLevel(level);
        EXPECT_EQ(window->getZoomSlider()->value(), level);
        EXPECT_EQ(window->getZoomLabel()->text(), S(label));
    }
    window->getZoomSlider()->setValue(3);
    EXPECT_EQ(canvasView()->getZoomLevel(), 3);
    EXPECT_EQ(window->getZoomLabel()->text(), S("缩放: 173%"));
    entry(S("视图(&V)"), S("实际大小(&A)"))->trigger();
    EXPECT_EQ(canvasView()->getZoomLevel(), 0);
}

// The zoom label fits the text of every level at one size, so that a zoom
// step does not lay out the status bar and then the whole window with its
// docks again.
TEST_F(WindowCommandsTest, ZoomStepsLeaveTheWindowLayoutAlone)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto everyLevel = [this](const std::function<void(int)>& shown) {
        for (int level = FlowChartView::kMinZoomLevel; level <= FlowChartView::kMaxZoomLevel; ++level) {
            canvasView()->setZoomLevel(level);
            QCoreApplication::processEvents();
            shown(level);
        }
    };
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } requests;
    window->installEventFilter(&requests);
    window->statusBar()->installEventFilter(&requests);
    // Once through, and the status bar's byte count done, before counting.
    // Its new text lays out the status bar, and that lays out the window a
    // turn of the event loop later: that ends before the count starts.
    everyLevel([](int) {});
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->byteCountBuilds() > 0; }, testsupport::kEventWaitMs));
    for (int turn = 0; turn < 10 && (turn == 0 || requests.count > 0); ++turn) {
        requests.count = 0;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(requests.count, 0) << "the window settles";
    QLabel* label = window->getZoomLabel();
    everyLevel([&](int level) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the text of level " << level << " fits";
    });
    // What the last steps asked for counts too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
}

TEST_F(WindowCommandsTest, FitOnAnEmptyCanvasDoesNothingAndOtherwiseFindsTheLevel)
{
    for (const auto& node : scene().getNodes())
        node->remove();
    canvasView()->setZoomLevel(2);
    entry(S("视图(&V)"), S("适合窗口(&F)"))->trigger();
    EXPECT_EQ(canvasView()->getZoomLevel(), 2);

    window->addNode();
    window->resize(1600, 1000);
    entry(S("视图(&V)"), S("适合窗口(&F)"))->trigger();
    const double scale = canvasView()->transform().m11();
    EXPECT_EQ(canvasView()->getZoomLevel(), qBound(-10, int(std::lround(std::log(scale) / std::log(1.2))), 10));
}

// Fit takes the level nearest to the scale at which the whole graph,
// sockets included, fills the view, and steps out a level at a time only
// while a card or a socket would be cut: no margin beyond that. It puts the
// middle of the graph in the middle of the view, wherever the mouse rests
// and wherever the graph lies (also past the canvas's initial rectangle); a
// graph too large even for the smallest level is shown around its middle at
// that level. The view is 694 pixels wide, as on a small screen.
TEST_F(WindowCommandsTest, FitShowsTheWholeGraphAroundItsMiddle)
{
    window->resize(1600, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    FlowChartView* view = canvasView();
    // The window narrows by what the view has too much: the docks keep their widths.
    for (int turn = 0; turn < 3 && view->viewport()->width() != 694; ++turn) {
        window->resize(window->width() + 694 - view->viewport()->width(), window->height());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view->viewport()->width(), 694);
    const QSizeF room(view->viewport()->size());
    struct FitCase {
        const char* what;
        double scaleNeeded;   // the view's extent to the graph's, along the row or the column
        bool column;          // the two cards one under the other
        QPointF origin;       // where the first card stands
        int level;
        const char* label;
        double gap;           // pixels between the outermost sockets and the border, or -1 where not checked
    };
    const double kNoGap = -1;
    const FitCase cases[] = {
        // 1388 pixels wide: at 48 % it leaves 12 pixels on each side.
        {"twice the view", 0.5, false, {-14000, -9000}, -4, "缩放: 48%", 12.3},
        {"the nearest level would cut a card: one out", 1.2 * 1.1, false, {-14000, -9000}, 1, "缩放: 120%", 31.5},
        {"just below a level: one out", 1.2 * 0.99, false, {-14000, -9000}, 0, "缩放: 100%", 54.9},
        {"just above a level", 1.2 * 1.01, false, {-14000, -9000}, 1, "缩放: 120%", 3.4},
        {"a column, one out", 0.55, true, {-14000, -9000}, -4, "缩放: 48%", kNoGap},
        {"past the initial rectangle", 0.5, false, {60000, 80000}, -4, "缩放: 48%", 12.3},
        {"too large for the smallest level", 0.12, false, {-14000, -9000}, -10, "缩放: 16%", kNoGap},
        {"far too large", 0.06, true, {40000, -90000}, -10, "缩放: 16%", kNoGap},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& node : scene().getNodes())
            node->remove();
        window->addNode();
        window->addNode();
        const QList<std::shared_ptr<Node>> nodes = scene().getNodes();
        ASSERT_EQ(nodes.size(), 2);
        // Two cards in a row (or a column), the graph as large as the case
        // needs.
        nodes[0]->setPos(c.origin);
        const QRectF drawn = graphtest::drawnExtent(*nodes[0]);
        if (c.column)
            nodes[1]->setPos(c.origin + QPointF(0, room.height() / c.scaleNeeded - drawn.height()));
        else
            nodes[1]->setPos(c.origin + QPointF(room.width() / c.scaleNeeded - drawn.width(), 0));
        const QRectF bounds = graphtest::drawnExtent(*nodes[0]) | graphtest::drawnExtent(*nodes[1]);
        ASSERT_NEAR(c.column ? bounds.height() : bounds.width(),
                    c.column ? room.height() / c.scaleNeeded : room.width() / c.scaleNeeded, 1.0);

        view->setZoomLevel(3);
        view->centerOn(0, 0);
        QTest::mouseMove(view->viewport(), QPoint(30, 30));
        entry(S("视图(&V)"), S("适合窗口(&F)"))->trigger();
        EXPECT_EQ(view->getZoomLevel(), c.level);
        EXPECT_DOUBLE_EQ(view->transform().m11(), FlowChartView::scaleForLevel(c.level));
        EXPECT_EQ(window->getZoomLabel()->text(), S(c.label));
        const QPointF shownMiddle = view->mapToScene(view->viewport()->rect().center());
        const double pixel = 1.0 / view->transform().m11();
        EXPECT_NEAR(shownMiddle.x(), bounds.center().x(), 2 * pixel);
        EXPECT_NEAR(shownMiddle.y(), bounds.center().y(), 2 * pixel);
        if (c.level > FlowChartView::kMinZoomLevel) {
            // Every card whole, outer sockets included.
            const QRectF inside(view->viewport()->rect());
            for (const auto& node : nodes)
                EXPECT_TRUE(inside.contains(view->viewportTransform().mapRect(graphtest::drawnExtent(*node))));
        }
        if (c.gap >= 0) {
            const QRectF shown = view->viewportTransform().mapRect(bounds);
            EXPECT_NEAR(shown.left(), c.gap, 1.0);
            EXPECT_NEAR(room.width() - shown.right(), c.gap, 1.0);
        }
    }
}

TEST_F(WindowCommandsTest, GridCommandsReachTheCanvasAndSayWhatTheyDid)
{
    FlowChartScene* canvas = scene().getFcScene();
    entry(S("视图(&V)"), S("显示网格(&G)"))->trigger();
    EXPECT_FALSE(canvas->isGridVisible());
    EXPECT_FALSE(entry(S("视图(&V)"), S("显示网格(&G)"))->isChecked());
    EXPECT_EQ(window->getStatusLabel()->text(), S("网格已隐藏"));
    entry(S("视图(&V)"), S("显示网格(&G)"))->trigger();
    EXPECT_EQ(window->getStatusLabel()->text(), S("网格已显示"));

    window->getGridSpacingSpinBox()->setValue(35);
    EXPECT_EQ(canvas->getGridSize(), 35);
    EXPECT_EQ(window->getStatusLabel()->text(), S("网格间距设置为 35px"));
}

// A burst of changes costs one image build; a later change counts again.
TEST_F(WindowCommandsTest, ABurstOfChangesBuildsTheImageOnce)
{
    settle();
    const int before = window->byteCountBuilds();
    for (int i = 0; i < 10; ++i)
        window->addNode();
    settle();
    EXPECT_EQ(window->byteCountBuilds(), before + 1);
    EXPECT_TRUE(window->getTotalBytesLabel()->text().startsWith(S("总字节数: ")));
    EXPECT_NE(window->getTotalBytesLabel()->text(), S("总字节数: 0")) << "the image of eleven nodes has bytes";
    window->addNode();
    settle();
    EXPECT_EQ(window->byteCountBuilds(), before + 2);
}

// While the project cannot be measured (a load under way) the count waits
// and measures once it can, showing that one count only.
TEST(DeferredByteCountTest, WaitsWhileTheProjectCannotBeMeasured)
{
    using Turn = DeferredByteCount::Turn;
    bool loading = true;
    int measured = 0;
    QList<qint64> shown;
    QObject owner;
    DeferredByteCount count(
        5,
        [&](bool) -> Turn {
            ++measured;
            if (loading)
                return {Turn::State::Wait, 0};
            return {Turn::State::Done, 42};
        },
        [&](qint64 bytes) { shown.append(bytes); }, &owner);
    count.request();
    EXPECT_TRUE(QTest::qWaitFor([&] { return measured >= 3; }, testsupport::kEventWaitMs)) << "it keeps trying while loading";
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(count.builds(), 0);
    EXPECT_TRUE(count.isPending());
    loading = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, testsupport::kEventWaitMs));
    QTest::qWait(30);
    EXPECT_EQ(shown, QList<qint64>{42});
    EXPECT_EQ(count.builds(), 1);
    EXPECT_FALSE(count.isPending());
}

// A measure in steps takes one step per turn of the event loop, so other
// events are handled between them; a request while it runs starts it
// afresh, and only the finished count is shown.
TEST(DeferredByteCountTest, MeasuresInStepsAndStartsAgainAfterARequest)
{
    using Turn = DeferredByteCount::Turn;
    QStringList happened;
    int stepsLeft = 0;
    QObject owner;
    DeferredByteCount* count = nullptr;
    count = new DeferredByteCount(
        5,
        [&](bool restart) -> Turn {
            if (restart)
                stepsLeft = 3;
            happened.append(restart ? QStringLiteral("start") : QStringLiteral("step"));
            // Something else the event loop has to do meanwhile; the first
            // time, it changes the project.
            QTimer::singleShot(0, &owner, [&] {
                happened.append(QStringLiteral("other"));
                if (happened.size() == 2)
                    count->request();
            });
            return --stepsLeft > 0 ? Turn{Turn::State::Continue, 0} : Turn{Turn::State::Done, 7};
        },
        [&](qint64 bytes) { happened.append(QStringLiteral("shown %1").arg(bytes)); }, &owner);
    count->request();
    // The last step's own "other" runs a turn after the count is shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qsizetype shownAt = happened.indexOf(QStringLiteral("shown 7"));
            return shownAt >= 0 && shownAt < happened.size() - 1;
        },
        testsupport::kEventWaitMs));
    EXPECT_EQ(happened, QStringList({"start", "other", "start", "other", "step", "other", "step", "shown 7", "other"}))
        << happened.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(count->builds(), 1);
    EXPECT_FALSE(count->isPending());
}

// Measured in steps of any size, the count is the size of the image built
// at once.
TEST_F(WindowCommandsTest, ImageSizeCountedInStepsIsTheBuiltImagesSize)
{
    for (int i = 0; i < 6; ++i)
        window->addNode();
    const std::shared_ptr<Scene> shared = window->getScene();
    const qint64 built = buildProgramImage(shared, QByteArray()).bytes.size();
    ASSERT_GT(built, 0);
    for (int nodesPerStep : {1, 4, 1000}) {
        SCOPED_TRACE(nodesPerStep);
        ProgramImageSizeCount count;
        count.start(shared, QByteArray());
        int steps = 1;
        while (!count.step(nodesPerStep))
            ++steps;
        EXPECT_EQ(count.bytes(), built);
        EXPECT_EQ(steps, (int(shared->getNodes().size()) + nodesPerStep - 1) / nodesPerStep + 1)
            << "one step per slice of nodes, then one for the image";
        EXPECT_TRUE(count.step(nodesPerStep)) << "done stays done";
        EXPECT_EQ(count.bytes(), built);
    }
    EXPECT_EQ(programImageSize(shared, QByteArray()), built);
}

// The pending flag belongs to each window: one closed while its count is
// pending does not stop another window's count.
TEST_F(WindowCommandsTest, AWindowClosedWhileItsCountIsPendingLeavesOthersCounting)
{
    settle();
    {
        testsupport::LogCapture quiet;
        auto other = std::make_unique<MainWindow>();
        other->updateStatusBar();
    }
    const int before = window->byteCountBuilds();
    window->updateStatusBar();
    settle();
    EXPECT_EQ(window->byteCountBuilds(), before + 1);
}

TEST_F(WindowCommandsTest, FailedImageShowsZeroBytesWhileCountersStayRight)
{
    settle();
    std::shared_ptr<Node> node = scene().getNodes().first();
    node->content().setProgramCode(S("L1_T1([段头])-->\n不是指令\nE1_T1([段尾])"));
    window->updateStatusBar();
    settle();
    EXPECT_EQ(window->getTotalBytesLabel()->text(), S("总字节数: 0"));
}

// The canvas has its own Ctrl+S (write graph.json); inside the window the
// key belongs to File > Save.
TEST_F(WindowCommandsTest, CtrlSOnTheCanvasSavesTheProject)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    canvasView()->setFocus();
    QTest::keyClick(canvasView(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs->askedOf("save").size(), 1) << dialogs->asked.join('\n').toStdString();
    EXPECT_TRUE(dialogs->askedOf("save").first().startsWith(S("save|另存为|")))
        << dialogs->asked.join('\n').toStdString();
}

} // namespace

#include "main_window_commands_test.moc"
