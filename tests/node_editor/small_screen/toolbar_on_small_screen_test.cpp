// At the node edit dialog's default size on a 1024 x 768 screen (set by this
// program's platform), every entry of its toolbar can be reached: shown in
// the toolbar, or offered by the toolbar's overflow button, which is drawn
// and whose menu works as the toolbar entries do, the theme box included.

#include "node_editor/edit_dialog_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Pixels of a grab that differ clearly from its corner's colour: what is
// drawn on the toolbar there.
int drawnPixels(const QImage& shot)
{
    const QRgb face = shot.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qGray(p) - qGray(face)) > 60)
                ++drawn;
        }
    return drawn;
}

class ToolbarOnSmallScreenTest : public EditDialogFixture {};

TEST_F(ToolbarOnSmallScreenTest, EveryEntryIsShownOrInTheOverflowMenu)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 768))
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/app/small_screen/small_screen.json";
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->size(), QSize(819, 614));
    QToolBar* bar = dialog->toolBar();

    // The entries: the buttons and the theme box (not the separators, nor
    // the spacer and the hint at the end).
    QList<QAction*> entries;
    QWidgetAction* themeEntry = nullptr;
    for (QAction* action : bar->actions()) {
        QWidget* shown = bar->widgetForAction(action);
        if (qobject_cast<QToolButton*>(shown))
            entries << action;
        if (shown == dialog->themeBox()) {
            entries << action;
            themeEntry = qobject_cast<QWidgetAction*>(action);
        }
    }
    ASSERT_EQ(entries.size(), 12);
    ASSERT_NE(themeEntry, nullptr);

    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    QMenu* menu = more->menu();
    QList<QAction*> hidden;
    for (QAction* entry : entries) {
        QWidget* shown = bar->widgetForAction(entry);
        if (shown->isVisible() && bar->rect().contains(shown->geometry()))
            continue;
        hidden << entry;
        ASSERT_NE(menu, nullptr) << entry->text().toStdString();
        EXPECT_TRUE(menu->actions().contains(entry)) << "unreachable: " << entry->text().toStdString();
    }
    ASSERT_TRUE(hidden.contains(themeEntry)) << "the toolbar fits this screen now: the case is gone";
    ASSERT_TRUE(more->isVisible());
    EXPECT_TRUE(more->isEnabled());
    EXPECT_TRUE(bar->rect().contains(more->geometry()));
    EXPECT_GE(drawnPixels(bar->grab(more->geometry()).toImage()), 6) << "the overflow button is blank";

    // In the opened menu, the theme box and 自定义… work as on the toolbar.
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* menuBox = menu->findChild<QComboBox*>();
    ASSERT_NE(menuBox, nullptr) << "the menu shows no theme box";
    ASSERT_TRUE(menuBox->isVisible());
    EXPECT_TRUE(menu->rect().contains(menuBox->geometry())) << "the box is cut off by the menu";
    EXPECT_EQ(menuBox->count(), 7);
    EXPECT_EQ(menuBox->currentIndex(), 0);
    const QString followed = dialog->body()->styleSheet();
    QTest::keyClick(menuBox, Qt::Key_Down);
    EXPECT_EQ(dialog->themeBox()->currentIndex(), 1);
    EXPECT_EQ(dialog->customBackground(), QColor::fromString(S("#E3212121")));
    EXPECT_NE(dialog->body()->styleSheet(), followed);

    ASSERT_TRUE(hidden.contains(dialog->customColorAction()));
    dialogs->colorAnswers.push_back(QColor(10, 20, 30));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(dialog->customColorAction()).center());
    EXPECT_EQ(dialogs->askedOf(S("color")), QStringList{S("color|选择对话框背景色")});
    EXPECT_EQ(dialog->customBackground(), QColor(10, 20, 30));
    EXPECT_FALSE(menu->isVisible());

    // Opened again, the menu's box shows the toolbar box's choice: the one
    // the dialog set quietly as the colour was chosen, then one set since.
    for (const int choice : {-1, 3}) {
        if (choice >= 0)
            dialog->themeBox()->setCurrentIndex(choice);
        menu->popup(more->mapToGlobal(QPoint(0, more->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menuBox = menu->findChild<QComboBox*>();
        ASSERT_NE(menuBox, nullptr);
        EXPECT_EQ(menuBox->currentIndex(), choice >= 0 ? choice : 0);
        EXPECT_EQ(menuBox->currentIndex(), dialog->themeBox()->currentIndex());
        menu->hide();
    }
}

}  // namespace
