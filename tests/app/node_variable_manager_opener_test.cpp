// The instruction pages' "⚙️ 管理变量" opens the node variable manager on the
// page's node, through the editor's dialog seam.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <memory>

#include "app/node_variable_manager_opener.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/page_pickers.h"
#include "support/scripted_user_dialogs.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_manager.h"

#include <QPushButton>

TEST(NodeVariableManagerOpener, OpensTheNodeModeManagerOnThePagesNode)
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    installNodeVariableManagerOpener();
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    QString node;
    int mode = -1;
    dialogs->dialogAnswers.push_back([&](QDialog& dialog) {
        auto& manager = static_cast<TypedVariableDialog&>(dialog);
        node = manager.currentNode();
        mode = manager.dialogMode();
        return int(QDialog::Rejected);
    });
    InstructionEditor editor;
    editor.setUserDialogs(dialogs);
    NodeHooks hooks;
    hooks.nodeId = [] { return QStringLiteral("7"); };
    hooks.nodeTitle = [] { return QStringLiteral("上料"); };
    editor.setNodeHooks(hooks);
    auto* page = qobject_cast<MotionPage*>(editor.page(Motion));
    ASSERT_NE(page, nullptr);
    page->ratioRegister.manageButton->click();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("dialog|节点变量管理 - 上料")});
    EXPECT_EQ(node, QStringLiteral("7"));
    EXPECT_EQ(mode, int(TypedVariableDialog::NodeMode));
    setNodeVariableManagerOpener({});
}
