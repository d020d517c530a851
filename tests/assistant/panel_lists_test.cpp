// The assistant's lists as the user opens them: every row of the chat
// panel's back-end list and of the node panel's settings list, grabbed as
// drawn, can be read, whichever entry is current; so can every entry of the
// panels' menus while it is under the mouse.
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_chat_widget.h"
#include "assistant/ai_settings_dialog.h"
#include "assistant/node_ai_assistant.h"
#include "support/drawn_list_rows.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A list of the assistant: `open` shows the widget the combo lives in and
// hands the combo, with the entry at `current` chosen, to `check`.
struct PanelList {
    const char* name;
    std::function<void(int current, const std::function<void(QComboBox*)>& check)> open;
};

void PrintTo(const PanelList& list, std::ostream* out) { *out << list.name; }

const PanelList kLists[] = {
    {"the chat panel's 后端",
     [](int current, const std::function<void(QComboBox*)>& check) {
         AIChatManager service;
         AIChatWidget panel;
         panel.setManager(&service);
         panel.resize(420, 600);
         panel.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
         panel.backendComboBox()->setCurrentIndex(current);
         check(panel.backendComboBox());
     }},
    {"the node panel's 后端类型",
     [](int current, const std::function<void(QComboBox*)>& check) {
         AIChatManager service;
         NodeAIAssistant panel;
         panel.setManager(&service);
         panel.setSettingsRunner([&](AISettingsDialog& dialog) {
             dialog.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
             dialog.backendBox()->setCurrentIndex(current);
             check(dialog.backendBox());
         });
         panel.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
         auto* settings = panel.findChildren<QToolButton*>().at(1);
         ASSERT_EQ(settings->toolTip(), S("AI设置"));
         QTest::mouseClick(settings, Qt::LeftButton);
     }},
};

class PanelListsTest : public ::testing::TestWithParam<PanelList> {};

TEST_P(PanelListsTest, EveryRowIsReadableWhicheverIsCurrent)
{
    const PanelList& list = GetParam();
    int entries = 0;
    list.open(0, [&](QComboBox* combo) { entries = combo->count(); });
    ASSERT_GT(entries, 1);
    for (int current = 0; current < entries; ++current) {
        bool checked = false;
        list.open(current, [&](QComboBox* combo) {
            ASSERT_EQ(combo->currentIndex(), current);
            testsupport::expectRowsReadable(combo, S(list.name) + S(" with ") + combo->currentText() + S(" current"));
            checked = true;
        });
        EXPECT_TRUE(checked) << list.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, PanelListsTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<PanelList>& info) {
                             return info.index == 0 ? std::string("ChatPanel") : std::string("NodePanelSettings");
                         });

// ---- menus ------------------------------------------------------------------------

// A menu of a panel, made as the panel makes it when the user asks for it.
struct PanelMenu {
    const char* name;
    std::function<QMenu*(QWidget& panel)> make;
};

void PrintTo(const PanelMenu& menu, std::ostream* out) { *out << menu.name; }

// The field's own menu, with text selected so that its entries can be chosen.
QMenu* fieldMenu(QTextEdit* field)
{
    field->setPlainText(S("夹紧 气缸"));
    field->selectAll();
    QMenu* menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

QMenu* toolButtonMenu(QWidget& panel, const QString& text)
{
    for (QToolButton* button : panel.findChildren<QToolButton*>())
        if (button->text() == text)
            return button->menu();
    return nullptr;
}

const PanelMenu kMenus[] = {
    {"the chat panel's input field",
     [](QWidget& panel) { return fieldMenu(static_cast<AIChatWidget&>(panel).inputField()); }},
    {"the chat panel's 快捷命令", [](QWidget& panel) { return toolButtonMenu(panel, S("⚡ 快捷命令")); }},
    {"the node panel's input field",
     [](QWidget& panel) { return fieldMenu(static_cast<NodeAIAssistant&>(panel).inputField()); }},
    {"the node panel's 快捷操作", [](QWidget& panel) { return toolButtonMenu(panel, S("⚡")); }},
};

class PanelMenusTest : public ::testing::TestWithParam<PanelMenu> {};

TEST_P(PanelMenusTest, EveryEntryIsReadableUnderTheMouse)
{
    const PanelMenu& c = GetParam();
    AIChatManager service;
    AIChatWidget chat;
    NodeAIAssistant node;
    chat.setManager(&service);
    node.setManager(&service);
    QWidget& panel = S(c.name).contains(S("chat")) ? static_cast<QWidget&>(chat) : static_cast<QWidget&>(node);
    panel.resize(420, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QMenu* menu = c.make(panel);
    ASSERT_NE(menu, nullptr) << c.name;
    menu->popup(panel.mapToGlobal(QPoint(40, 300)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    testsupport::expectMenuRowsReadable(menu, S(c.name));
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(Menus, PanelMenusTest, ::testing::ValuesIn(kMenus),
                         [](const ::testing::TestParamInfo<PanelMenu>& info) {
                             return std::to_string(info.index);
                         });

} // namespace
