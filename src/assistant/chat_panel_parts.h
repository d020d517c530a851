#pragma once

#include "assistant/chat_message.h"

#include <QList>
#include <QString>
#include <qnamespace.h>

class QEvent;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The pieces the two chat panels (the project chat and a node's assistant)
// are built from alike.
namespace chat_panel {

// The scrolling column the message bubbles stand in: bubbles are inserted
// above the closing stretch, so they stay at the top.
struct MessageColumn {
    QScrollArea* scrollArea = nullptr;
    QWidget* messages = nullptr;
    QVBoxLayout* layout = nullptr;
};
MessageColumn makeMessageColumn(QWidget* parent);

// Puts a bubble at the end of the column, on the side of its sender.
void appendBubble(QVBoxLayout* layout, QWidget* bubble, Qt::Alignment side);

// Takes a bubble out of the column; it is deleted once control returns to
// the event loop.
void removeBubble(QVBoxLayout* layout, QWidget* bubble);

template <typename Bubble>
void removeBubbles(QVBoxLayout* layout, QList<Bubble*>& bubbles)
{
    for (Bubble* bubble : bubbles)
        removeBubble(layout, bubble);
    bubbles.clear();
}

// Gives a bar of the panel (the header, the input area) its style sheet. The
// bar's rule reaches the lists and menus opened from the widgets in it (the
// back-end combo's drop-down, the input field's own menu), which are drawn in
// the bar's colours: the current row or the one under the mouse got the
// selection's white text on the bar's near-white. Those rows keep the
// selection's own colours.
void setBarStyle(QWidget* bar, const char* rule);

// A tool button of the panel's header row.
QToolButton* addHeaderButton(QWidget* header, QHBoxLayout* row, const QString& text, const QString& tip);

// What a panel shows when the service reports a failure.
ChatMessage errorNotice(const QString& error);

// Enter sends what was typed; Shift+Enter starts a new line.
bool isSendKey(const QEvent* event);

} // namespace chat_panel
