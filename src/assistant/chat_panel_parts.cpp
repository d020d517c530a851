/*
 * Builds the scrolling message column and the small parts around it. The layout made here ends in
 * a stretch, and adding a bubble relies on that item staying last. The other helpers style bars,
 * add header buttons, word errors and recognise the sending key.
 */
#include "assistant/chat_panel_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace chat_panel {

MessageColumn makeMessageColumn(QWidget* parent)
{
    MessageColumn column;
    column.scrollArea = new QScrollArea(parent);
    column.scrollArea->setWidgetResizable(true);
    column.scrollArea->setFrameShape(QFrame::NoFrame);
    column.scrollArea->setStyleSheet(QStringLiteral("background-color: white;"));
    column.messages = new QWidget(column.scrollArea);
    column.layout = new QVBoxLayout(column.messages);
    column.layout->setContentsMargins(10, 10, 10, 10);
    column.layout->setSpacing(10);
    column.layout->addStretch();
    column.scrollArea->setWidget(column.messages);
    return column;
}

void appendBubble(QVBoxLayout* layout, QWidget* bubble, Qt::Alignment side)
{
    // The stretch counts as an item: with it alone count() is 1 and the first bubble goes to index
    // 0; after two bubbles the next goes to index 2.
    layout->insertWidget(layout->count() - 1, bubble, 0, side);
}

void removeBubble(QVBoxLayout* layout, QWidget* bubble)
{
    // A widget taken from its layout stays a visible child of its parent, so it must be hidden
    // too. The delayed deletion lets a handler running inside the bubble finish.
    layout->removeWidget(bubble);
    bubble->hide();
    bubble->deleteLater();
}

void setBarStyle(QWidget* bar, const char* rule)
{
    // The rule passed in must be a complete block with its selector, because another rule follows
    // it in the same sheet.
    bar->setStyleSheet(QString::fromUtf8(rule)
                       + QStringLiteral("QComboBox, QMenu { selection-background-color: palette(highlight); "
                                        "selection-color: palette(highlighted-text); }"));
}

QToolButton* addHeaderButton(QWidget* header, QHBoxLayout* row, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(header);
    button->setText(text);
    button->setToolTip(tip);
    row->addWidget(button);
    return button;
}

ChatMessage errorNotice(const QString& error)
{
    return ChatMessage::notice(ChatMessage::System, QStringLiteral("❌ 错误: %1").arg(error));
}

bool isSendKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Key_Enter is the keypad's key. Shift is the one modifier tested, so Ctrl+Enter sends as
    // well.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier);
}

} // namespace chat_panel
