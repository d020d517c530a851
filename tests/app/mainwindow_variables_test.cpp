// The main window's variable manager pages live in its central stack and
// tell the window when the usage scan changed saved fields.
#include "app/mainwindow.h"
#include "app_fixture.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "support/scripted_user_dialogs.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_manager.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

// Builds a fresh window for each test and destroys it before the base fixture tears down the
// application state.
class MainWindowVariablesTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        testsupport::LogCapture quiet;
        window = std::make_unique<MainWindow>();
        window->setUserDialogs(std::make_shared<ScriptedUserDialogs>());
    }
    void TearDown() override
    {
        window.reset();
        AppStateTest::TearDown();
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowVariablesTest, PagesAreMadeOnceAndShownInTheCentralStack)
{
    testsupport::LogCapture quiet;
    window->onManageVariables();
    TypedVariableDialog* global = window->getGlobalVariablePage();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(window->getCentralStack()->currentWidget(), global);
    EXPECT_EQ(window->getStatusLabel()->text(), "全局变量管理 - 按类型配置");
    window->onShowVariableSummary();
    // The same pointer as before shows that the summary reuses the existing page instead of making
    // a second one.
    EXPECT_EQ(window->getGlobalVariablePage(), global);
    EXPECT_EQ(window->getStatusLabel()->text(), "变量总表 - 统计总览");

    ASSERT_FALSE(window->getScene()->getNodes().isEmpty());
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    window->onManageNodeVariables(node);
    ASSERT_NE(window->getNodeVariablePage(), nullptr);
    // The page identifies its node by the id written as text, hence the conversion.
    EXPECT_EQ(window->getNodeVariablePage()->currentNode(), QString::number(node->id));
    EXPECT_EQ(window->getStatusLabel()->text(), QStringLiteral("节点变量管理 - %1").arg(node->getTitle()));
}

TEST_F(MainWindowVariablesTest, AScanThatChangesUsageMarksTheProjectModified)
{
    testsupport::LogCapture quiet;
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    TypedVariableManager::getInstance()->addVariable("G", "G12", QString(), true, QString(), 12);
    // Adding the variable comes before this reset, so the flag reflects only what follows.
    window->setProjectModified(false);
    window->onManageVariables();
    // No program uses G12 yet, so this first scan finds nothing to change and must leave the flag
    // alone. It is the baseline for the second scan.
    EXPECT_FALSE(window->isProjectModified());
    // Now the program writes G12, so opening the page again finds a use that the first scan did
    // not, and the changed usage has to mark the project.
    node->content().setProgramCode("1:G12=1");
    window->onManageVariables();
    EXPECT_TRUE(window->isProjectModified());
}

}  // namespace
