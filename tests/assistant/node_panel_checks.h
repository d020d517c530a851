#pragma once

// What the node AI assistant panel shows, checked where it is drawn: used by
// the panel's tests and by those of the node edit dialog that hosts it.

#include "assistant/node_ai_assistant.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace node_panel_checks {

// The widget lies across inside the other one (it may be scrolled out of
// view vertically).
inline void expectInsideAcross(const QWidget* inner, const QWidget* outer, const std::string& what)
{
    const QRect shown(inner->mapTo(outer, QPoint(0, 0)), inner->size());
    EXPECT_GE(shown.left(), 0) << what;
    EXPECT_LE(shown.right(), outer->width() - 1) << what << " ends at " << shown.right() << " of " << outer->width();
}

inline QRect placeIn(const QWidget* inner, const QWidget* outer)
{
    return QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size());
}

// The status is whole (as tall as its wrapped text at its width) and inside
// the panel, beside buttons that are not squeezed; the input field, the
// status, the count and the buttons lie beside or below each other, none
// over another.
inline void expectStatusWhole(NodeAIAssistant& panel, const std::string& when)
{
    QLabel* status = panel.statusTextLabel();
    SCOPED_TRACE(when + ": " + status->text().toStdString());
    expectInsideAcross(status, &panel, "the status");
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    for (QWidget* button :
         {static_cast<QWidget*>(panel.summaryPushButton()), static_cast<QWidget*>(panel.sendPushButton())}) {
        expectInsideAcross(button, &panel, "a button");
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << "a squeezed button";
    }
    const QWidget* parts[] = {panel.inputField(), status, panel.charCountTextLabel(), panel.summaryPushButton(),
                              panel.sendPushButton()};
    const char* names[] = {"the input field", "the status", "the count", "📊 生成分析报告", "发送"};
    for (int a = 0; a < 5; ++a) {
        EXPECT_LE(placeIn(parts[a], &panel).bottom(), panel.height() - 1) << names[a] << " below the panel";
        for (int b = a + 1; b < 5; ++b)
            EXPECT_FALSE(placeIn(parts[a], &panel).intersects(placeIn(parts[b], &panel)))
                << names[a] << " and " << names[b] << " lie over each other";
    }
}

// Where the panel is wide enough, the status, the count and the two
// buttons stand in one row: the status on one line, the count after it, then
// room, then the buttons, the last at the row's right margin, all of them
// in one band across.
inline void expectOneRow(NodeAIAssistant& panel, const std::string& when)
{
    QLabel* status = panel.statusTextLabel();
    SCOPED_TRACE(when + ": " + status->text().toStdString());
    expectStatusWhole(panel, when);
    EXPECT_EQ(status->heightForWidth(status->width()), status->heightForWidth(QWIDGETSIZE_MAX))
        << "the status takes more than one line at " << status->width();
    EXPECT_GT(status->heightForWidth(status->sizeHint().width() - 1), status->heightForWidth(QWIDGETSIZE_MAX))
        << "the status asks for more than its one line takes: " << status->sizeHint().width();
    const QRect shown[] = {placeIn(status, &panel), placeIn(panel.charCountTextLabel(), &panel),
                           placeIn(panel.summaryPushButton(), &panel), placeIn(panel.sendPushButton(), &panel)};
    for (const QRect& place : shown)
        for (const QRect& other : shown)
            EXPECT_TRUE(place.top() <= other.center().y() && other.center().y() <= place.bottom())
                << "not in one band: " << place.y() << "+" << place.height() << " and " << other.y() << "+"
                << other.height();
    EXPECT_LT(shown[0].right(), shown[1].left()) << "the count not after the status";
    EXPECT_LT(shown[1].right() + 20, shown[2].left()) << "no room between the count and the buttons";
    EXPECT_LT(shown[2].right(), shown[3].left());
    const QWidget* bar = panel.sendPushButton()->parentWidget();
    const int rightMargin = bar->layout()->contentsMargins().right();
    EXPECT_EQ(panel.sendPushButton()->geometry().right(), bar->width() - 1 - rightMargin) << "发送 not at the right";
}

// The header's title is whole: as tall as its text wrapped at its width and
// no narrower than its longest word, inside the header, with all the room
// its buttons leave; they stand after it in a row that ends at the header's
// right margin, none of them squeezed.
inline void expectTitleWhole(NodeAIAssistant& panel, const std::string& when)
{
    QLabel* title = panel.titleTextLabel();
    QWidget* header = title->parentWidget();
    SCOPED_TRACE(when + ": " + title->text().toStdString());
    EXPECT_LE(panel.minimumSizeHint().width(), panel.width()) << "the panel needs more room than it has";
    expectInsideAcross(header, &panel, "the header");
    EXPECT_TRUE(header->rect().contains(title->geometry()))
        << "title at " << title->x() << "," << title->y() << " " << title->width() << "x" << title->height()
        << " in " << header->width() << "x" << header->height();
    EXPECT_GE(title->height(), title->heightForWidth(title->width())) << "at " << title->width();
    EXPECT_GE(title->width(), title->minimumSizeHint().width()) << "narrower than its longest word";

    const QList<QToolButton*> buttons = header->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    int left = title->geometry().right() + 1 + header->layout()->spacing();
    EXPECT_EQ(buttons.first()->x(), left) << "room left between the title and the buttons";
    for (QToolButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->x(), left) << "a button over the title or the one before it";
        EXPECT_TRUE(header->rect().contains(button->geometry()));
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << "a squeezed button";
        left = button->geometry().right() + 1;
    }
    EXPECT_EQ(buttons.last()->geometry().right(), header->width() - 1 - header->layout()->contentsMargins().right());
}

// Every bubble, each line of its text and its time lie inside the column.
inline void expectBubblesWhole(NodeAIAssistant& panel, const std::string& when)
{
    QWidget* column = panel.messagesScrollArea()->viewport();
    for (QFrame* bubble : panel.messageBubbles()) {
        SCOPED_TRACE(when + ": " + bubble->property("messageContent").toString().left(12).toStdString());
        expectInsideAcross(bubble, column, "the bubble");
        auto* text = bubble->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(bubble->contentsRect().contains(text->geometry()))
            << "text at " << text->x() << "," << text->y() << " " << text->width() << "x" << text->height()
            << " in " << bubble->contentsRect().width() << "x" << bubble->contentsRect().height();
        // Every line within the field's width; every line in view, or the
        // field scrolls.
        EXPECT_LE(text->document()->idealWidth(), text->viewport()->width());
        EXPECT_TRUE(text->document()->size().height() <= text->viewport()->height()
                    || text->verticalScrollBar()->isVisible());
        const QList<QLabel*> times = bubble->findChildren<QLabel*>();
        ASSERT_EQ(times.size(), 1);
        EXPECT_TRUE(bubble->contentsRect().contains(times.first()->geometry())) << "the time";
        expectInsideAcross(times.first(), column, "the time");
    }
}

} // namespace node_panel_checks
