#include "app/mainwindow.h"
#include "assistant/node_ai_assistant.h"
#include "app_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "support/scripted_user_dialogs.h"

#include <QAction>
#include <QTextEdit>

namespace {

class MainWindowNodeEditorTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        {
            testsupport::LogCapture quiet;
            window = std::make_unique<MainWindow>();
        }
        window->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        window.reset();
        Node::setContentFactory({});
        QDMNodeContentWidget::setEditDialogOpener({});
        NodeEditDialog::setCompileLocator({});
        NodeEditDialog::setPane(NodeEditDialog::AssistantPane, {});
        AppStateTest::TearDown();
    }

    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};

// The window's nodes open their edit dialog, whose compile button checks
// that node through the window and marks its failing lines.
TEST_F(MainWindowNodeEditorTest, CompileButtonChecksTheDialogsNode)
{
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    content->showEditDialog();
    NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    dialog->compileAction()->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("information|编译|当前节点编译检查完成，所有指令格式正确\n"));

    dialog->programEdit()->setPlainText(S("L1_1[胡乱]-->"));
    dialog->onAutoSaveTriggered();
    dialog->compileAction()->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("warning|编译|当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    EXPECT_EQ(content->getErrorLines(), QList<int>{0});
}

// The dialog's assistant tab is the node AI assistant panel about that node.
TEST_F(MainWindowNodeEditorTest, AssistantTabIsTheNodesAssistantPanel)
{
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    content->showEditDialog();
    NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
    ASSERT_NE(dialog, nullptr);
    auto* panel = qobject_cast<NodeAIAssistant*>(dialog->rightPane(NodeEditDialog::AssistantPane));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(panel));
}

} // namespace
