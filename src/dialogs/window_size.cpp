#include "dialogs/window_size.h"

#include <QScreen>
#include <QWidget>

namespace window_size {

namespace {

// The frame the window system draws around a window is known only once the
// window has been shown; before that, room for a usual title bar and borders
// is kept free.
constexpr QSize kUsualFrame(16, 40);

QSize frameOf(const QWidget* window)
{
    if (window->isVisible())
        return window->frameGeometry().size() - window->size();
    return kUsualFrame;
}

} // namespace

QSize limitFor(const QWidget* window)
{
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = anchor->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (screen->availableGeometry().size() - frameOf(window)).expandedTo(QSize(1, 1));
}

void resizeWithinScreen(QWidget* window, const QSize& wish)
{
    window->resize(wish.boundedTo(limitFor(window)));
}

void setMinimumWithinScreen(QWidget* window, const QSize& minimum)
{
    window->setMinimumSize(minimum.boundedTo(limitFor(window)));
}

} // namespace window_size
