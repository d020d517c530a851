// The dataset export dialog on a 1024 x 768 screen (set by this program's
// platform): the hint at its bottom wraps inside the window, beside the
// buttons of its row and not under them.
#include "assistant/export_dataset_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRect inWindow(const QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

TEST(DatasetDialogOnASmallScreen, TheHintWrapsInsideTheWindow)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 768))
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/app/small_screen/small_screen.json";
    ExportDatasetDialog dialog(nullptr, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_LE(dialog.width(), 1024);

    const auto* hint = dialog.findChild<QLabel*>(QStringLiteral("statusLabel"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral("左侧只显示对应级别的结果。")));
    const QRect hintArea = inWindow(hint);
    EXPECT_TRUE(dialog.rect().contains(hintArea));
    // Wide enough for its longest unbreakable piece and tall enough for all
    // its lines at the width it has.
    EXPECT_LE(hint->minimumSizeHint().width(), hint->width());
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "the hint is cut";
    int besideIt = 0;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->parentWidget() != hint->parentWidget())
            continue;
        ++besideIt;
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_TRUE(dialog.rect().contains(inWindow(button))) << button->text().toStdString();
        EXPECT_FALSE(inWindow(button).intersects(hintArea)) << button->text().toStdString();
    }
    EXPECT_EQ(besideIt, 3);   // the generate, export and close buttons
}

} // namespace
