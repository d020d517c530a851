// The insertion commands on a real node: the dialogs edit the node's own
// content through its view, the compile's checker judges the composed line,
// and the node holds exactly the lines written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextEdit>
#include <QTreeWidget>

#include "app/insertion_commands.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/action_dialog.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/node_items.h"
#include "instruction_editor/state_dialog.h"
#include "node_content/node_content_widget.h"
#include "support/scripted_user_dialogs.h"

namespace {

// Sets up a real node with its content widget and editor, and runs the insertion commands against
// them with scripted dialogs. SetUp installs the content factory, builds the node, then connects
// the editor to the dialogs, the text field and the commands. The tests change actions or states
// through the content widget and read the outcome back from the checker, the program text, the
// node's content and the panel. TearDown clears the hooks and the factory, which are set through
// free or static functions and so are not tied to one fixture.
class ComposedLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory comes before initUi, so that the node gets the widget that of() looks up
        // below.
        QDMNodeContentWidget::installAsNodeContent();
        scene->initUI(&canvasOwner);
        node = std::make_shared<Node>(scene, QStringLiteral("夹爪"));
        node->initUi(QList<int>{0}, QList<int>{0});
        content = QDMNodeContentWidget::of(*node);
        ASSERT_NE(content, nullptr);
        editor = content->getSequentialEditor();
        editor->setUserDialogs(dialogs);
        editor->setTextEditor(&program);
        installInsertionCommands([this] { return scene; });
    }
    void TearDown() override
    {
        setComposedLineCheck(nullptr);
        setModuleInstructionWizard(nullptr);
        // Members are destroyed in reverse order, so program goes before node; detaching it here
        // keeps the editor from holding a pointer to a dead text field.
        editor->setTextEditor(nullptr);
        Node::setContentFactory({});
    }

    // Declared first and so destroyed last, after the scene that was initialised with it.
    QObject canvasOwner;
    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    std::shared_ptr<Node> node;
    QDMNodeContentWidget* content = nullptr;
    InstructionEditor* editor = nullptr;
    QTextEdit program;
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};

TEST_F(ComposedLineTest, TheCheckerKnowsTheNodesActionsAndStates)
{
    content->addAction(QStringLiteral("Open"), QStringLiteral("打开"));
    EXPECT_EQ(checkComposedLine(QStringLiteral("Open[1_1_动作]-->"), content), QString());
    // The same name with a different suffix is looked up in a different table: 动作 reports a
    // missing action, 状态 a missing state.
    EXPECT_EQ(checkComposedLine(QStringLiteral("Ghost[1_1_动作]-->"), content),
              QStringLiteral("动作指令错误：动作\"Ghost\"未在节点\"夹爪\"的动作表中定义"));
    EXPECT_EQ(checkComposedLine(QStringLiteral("Ghost[1_1_状态]-->"), content),
              QStringLiteral("状态指令错误：状态\"Ghost\"未在节点\"夹爪\"的状态表中定义"));
}

TEST_F(ComposedLineTest, TheNodeHoldsTheInsertedLineAndTheRenamedState)
{
    content->addState(QStringLiteral("Run"), QStringLiteral("运行"));
    content->addState(QStringLiteral("Idle"), QStringLiteral("空闲"));
    content->setStateTriggered(QStringLiteral("Run"), true);
    dialogs->dialogAnswers.push_back([](QDialog& d) {
        auto* states = dynamic_cast<StateDialog*>(&d);
        EXPECT_NE(states, nullptr);
        if (!states)
            return int(QDialog::Rejected);
        // Column 1 holds the state's name. Renaming Run to Go before accepting checks that the
        // inserted line uses the new name.
        states->list->topLevelItem(0)->setText(1, QStringLiteral("Go"));
        states->list->setCurrentItem(states->list->topLevelItem(0));
        return int(QDialog::Accepted);
    });
    editor->onInsertState();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->getProgramCode(), QStringLiteral("Go[1_1_状态]-->\n"));
    EXPECT_EQ(node->content().getStatesInOrder().first().first, QStringLiteral("Go"));
    // The triggered flag was set under the name Run, so it has to move with the rename.
    EXPECT_TRUE(node->content().isStateTriggered(QStringLiteral("Go")));
    ASSERT_NE(content->panelStatesTree(), nullptr);
    EXPECT_EQ(content->panelStatesTree()->topLevelItem(0)->text(1), QStringLiteral("Go"));
}

}  // namespace
