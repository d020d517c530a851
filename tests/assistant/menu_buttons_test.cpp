// The panels' buttons that open a menu, as drawn: each shows its whole text,
// and its menu arrow stands beside the text instead of over it.
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"
#include "assistant/node_ai_assistant.h"

#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

std::string place(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x"
           + std::to_string(rect.height());
}

// The pixels in which two drawings of one button differ.
QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

QMenu* menuOf(QAbstractButton* button)
{
    if (auto* tool = qobject_cast<QToolButton*>(button))
        return tool->menu();
    if (auto* push = qobject_cast<QPushButton*>(button))
        return push->menu();
    return nullptr;
}

void setMenuOf(QAbstractButton* button, QMenu* menu)
{
    if (auto* tool = qobject_cast<QToolButton*>(button))
        tool->setMenu(menu);
    else if (auto* push = qobject_cast<QPushButton*>(button))
        push->setMenu(menu);
}

// Draws the button as shown, without its text, and without its text and
// menu, and puts both back: where the first two differ is the text as drawn
// beside the arrow, where the last two differ is the arrow.
void expectTextBesideArrow(QAbstractButton* button)
{
    const QString text = button->text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_GE(button->width(), button->sizeHint().width()) << "a squeezed button";

    QMenu* menu = menuOf(button);
    const QImage shown = button->grab().toImage();
    button->setText(QString());
    const QImage withoutText = button->grab().toImage();
    setMenuOf(button, nullptr);
    const QImage bare = button->grab().toImage();
    setMenuOf(button, menu);
    button->setText(text);

    const QRect textArea = changedArea(withoutText, shown);
    const QRect arrowArea = changedArea(bare, withoutText);
    ASSERT_FALSE(textArea.isEmpty());
    ASSERT_FALSE(arrowArea.isEmpty()) << "no menu arrow drawn";
    EXPECT_FALSE(textArea.intersects(arrowArea))
        << "the text at " << place(textArea) << " meets the arrow at " << place(arrowArea);
    // The text ends short of the button's edges, so none of it is cut.
    EXPECT_TRUE(button->rect().adjusted(1, 1, -1, -1).contains(textArea))
        << "the text at " << place(textArea) << " in " << button->width() << "x" << button->height();
}

struct PanelButtons {
    const char* name;
    std::function<std::unique_ptr<QWidget>(AIChatManager& service)> make;
    QStringList menuButtons; // the texts of the buttons that open a menu
};

void PrintTo(const PanelButtons& panel, std::ostream* out) { *out << panel.name; }

const PanelButtons kPanels[] = {
    {"ChatPanel",
     [](AIChatManager& service) -> std::unique_ptr<QWidget> {
         auto panel = std::make_unique<AIChatWidget>();
         panel->setManager(&service);
         return panel;
     },
     {S("⚡ 快捷命令")}},
    {"NodePanel",
     [](AIChatManager& service) -> std::unique_ptr<QWidget> {
         auto panel = std::make_unique<NodeAIAssistant>();
         panel->setManager(&service);
         return panel;
     },
     {S("⚡")}},
};

class MenuButtonsTest : public ::testing::TestWithParam<PanelButtons> {};

TEST_P(MenuButtonsTest, EveryButtonWithAMenuShowsItsWholeTextBesideTheArrow)
{
    const PanelButtons& c = GetParam();
    AIChatManager service;
    const std::unique_ptr<QWidget> panel = c.make(service);
    // At the panel's narrowest and at a roomy size.
    for (const QSize size : {panel->minimumSizeHint(), QSize(500, 700)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        panel->resize(size);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QStringList found;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            if (!menuOf(button))
                continue;
            found << button->text();
            expectTextBesideArrow(button);
        }
        EXPECT_EQ(found, c.menuButtons);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, MenuButtonsTest, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<PanelButtons>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
