// The instruction pages' "⚙️ 管理变量" opens the node variable manager on the
// page's node, through the editor's dialog seam.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <memory>

#include "app/node_variable_manager_opener.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/timing_pages.h"
#include "instruction_editor/page_pickers.h"
#include "support/scripted_user_dialogs.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_manager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The editor of node 7, 上料, asking through `dialogs`.
void showNodeSevenIn(InstructionEditor& editor, const std::shared_ptr<ScriptedUserDialogs>& dialogs)
{
    // The seam goes in before any button is pressed, so what the editor asks for lands in the
    // scripted dialogs' record instead of waiting for a user.
    editor.setUserDialogs(dialogs);
    NodeHooks hooks;
    // No node is built for these tests: "7" and 上料 exist only in the hooks, so a manager that
    // shows them has taken them from the editor.
    hooks.nodeId = [] { return QStringLiteral("7"); };
    hooks.nodeTitle = [] { return QStringLiteral("上料"); };
    editor.setNodeHooks(hooks);
}

} // namespace

// The scripted answer stands in for the user while the dialog is up. It notes the manager's node
// and mode, then rejects, which lets click() return so that the notes can be compared.
TEST(NodeVariableManagerOpener, OpensTheNodeModeManagerOnThePagesNode)
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    installNodeVariableManagerOpener();
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    QString node;
    // If the answer never runs, node stays empty and mode stays -1, and the comparison of node
    // with "7" fails.
    int mode = -1;
    dialogs->dialogAnswers.push_back([&](QDialog& dialog) {
        // The cast is unchecked: it relies on this button asking for a TypedVariableDialog and no
        // other kind of dialog.
        auto& manager = static_cast<TypedVariableDialog&>(dialog);
        node = manager.currentNode();
        mode = manager.dialogMode();
        return int(QDialog::Rejected);
    });
    InstructionEditor editor;
    showNodeSevenIn(editor, dialogs);
    auto* page = qobject_cast<MotionPage*>(editor.page(Motion));
    ASSERT_NE(page, nullptr);
    page->ratioRegister.manageButton->click();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("dialog|节点变量管理 - 上料")});
    EXPECT_EQ(node, QStringLiteral("7"));
    EXPECT_EQ(mode, int(TypedVariableDialog::NodeMode));
    // The opener is shared by the whole process, so an empty one replaces it before the next test.
    setNodeVariableManagerOpener({});
}

// The button beside the editor's counts opens a manager that does not block:
// every press another one, each a window of the editor's that goes once it is
// closed, and the delay page's chosen register shows the name it has then.
TEST(NodeVariableManagerOpener, TheCountersManagerIsAWindowOfItsOwnAtEachPress)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    store->initialize(0x10000);
    // The store is a single instance that outlives each test; clearing it first leaves G5 as its
    // one variable.
    store->clearAll();
    store->addVariable(QStringLiteral("G"), QStringLiteral("G5"), QStringLiteral("速度"), true, QString(), 5);
    installNodeVariableManagerOpener();
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    InstructionEditor editor;
    showNodeSevenIn(editor, dialogs);
    auto* delay = qobject_cast<DelayPage*>(editor.page(Delay));
    ASSERT_NE(delay, nullptr);
    delay->regTypeCombo->setCurrentText(QStringLiteral("G"));
    // G5 is chosen while its alias is still 速度, so the page has an old name to replace later.
    delay->regIndexSpin->setValue(5);

    editor.manageVariablesButton->click();
    // The second press comes while the first manager is still open, which is possible only because
    // the first click returned without waiting for it to close.
    editor.manageVariablesButton->click();
    const QList<TypedVariableDialog*> managers = editor.findChildren<TypedVariableDialog*>();
    ASSERT_EQ(managers.size(), 2);
    for (TypedVariableDialog* manager : managers) {
        EXPECT_TRUE(manager->isVisible());
        EXPECT_FALSE(manager->isModal());
        EXPECT_EQ(manager->currentNode(), QStringLiteral("7"));
        EXPECT_EQ(manager->windowTitle(), QStringLiteral("节点变量管理 - 上料"));
    }
    EXPECT_EQ(dialogs->asked, (QStringList{QStringLiteral("window|节点变量管理 - 上料"),
                                           QStringLiteral("window|节点变量管理 - 上料")}));

    store->getTable(QStringLiteral("G"))->setAliasByName(QStringLiteral("G5"), QStringLiteral("新速度"));
    managers.first()->close();
    // Deferred deletions wait for an event loop and this test runs none, so they are delivered by
    // hand. Without this the closed manager would still be found and the count below would stay at
    // 2.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(delay->regDisplayEdit->text(), QStringLiteral("新速度"));
    EXPECT_EQ(editor.findChildren<TypedVariableDialog*>().size(), 1);
    setNodeVariableManagerOpener({});
    store->clearAll();
}
