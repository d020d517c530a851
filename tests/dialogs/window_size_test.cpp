// A window's opening size against the screen of the test's platform,
// whatever its size: wishes are kept where they fit and shrunk side by side
// where they do not, leaving room for the window's frame.
#include "dialogs/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QSize available() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

TEST(WindowSizeTest, WishesAreShrunkToTheScreenSideBySide)
{
    QWidget probe;
    const QSize limit = window_size::limitFor(&probe);
    ASSERT_EQ(limit, available() - QSize(16, 40)) << "a window not shown yet keeps room for a usual frame";
    struct Case {
        const char* what;
        QSize wish;
        QSize expected;
    };
    const Case cases[] = {
        {"fits", limit - QSize(100, 50), limit - QSize(100, 50)},
        {"exactly the limit", limit, limit},
        {"too wide", QSize(limit.width() + 300, 200), QSize(limit.width(), 200)},
        {"too tall", QSize(300, limit.height() + 1), QSize(300, limit.height())},
        {"too large", limit * 2, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window_size::resizeWithinScreen(&window, c.wish);
        EXPECT_EQ(window.size(), c.expected);
        QWidget constrained;
        window_size::setMinimumWithinScreen(&constrained, c.wish);
        EXPECT_EQ(constrained.minimumSize(), c.expected);
    }
}

// Once shown, the window's own frame is known and counts instead.
TEST(WindowSizeTest, AShownWindowCountsItsOwnFrame)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(window_size::limitFor(&window), available() - frame);
    window_size::resizeWithinScreen(&window, available() * 2);
    EXPECT_EQ(window.frameGeometry().size(), available());
}

// A dialog opens on the screen of the window it belongs to.
TEST(WindowSizeTest, ADialogTakesItsParentsScreen)
{
    QWidget parent;
    QWidget dialog(&parent, Qt::Dialog);
    EXPECT_EQ(window_size::limitFor(&dialog), window_size::limitFor(&parent));
}

} // namespace
