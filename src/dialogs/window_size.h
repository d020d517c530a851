#pragma once

#include <QSize>

class QWidget;

// The sizes a top-level window is given when it opens: the size its designer
// chose, but never larger than the available area of the screen it opens on
// (less its title bar and borders), so a window on a small screen keeps its
// buttons in view.
namespace window_size {

// The largest size the window's contents may take on its screen. A dialog
// opens on the screen of the window it belongs to.
QSize limitFor(const QWidget* window);

// resize(wish), shrunk to limitFor where it is larger.
void resizeWithinScreen(QWidget* window, const QSize& wish);

// setMinimumSize(minimum), shrunk to limitFor where it is larger: a minimum
// larger than the screen would push the window past its edges again.
void setMinimumWithinScreen(QWidget* window, const QSize& minimum);

} // namespace window_size
