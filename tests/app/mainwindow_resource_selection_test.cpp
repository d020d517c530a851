/*
 * Runs the node menu's resource command and follows the chosen device from the dialog into the
 * node, the project file and back. The fixture empties the scene and registers one motor, "m1";
 * each test then makes its own nodes, selects them on the canvas and triggers the menu action.
 * Dialog answers are queued before the trigger.
 */
#include "window_fixture.h"

#include "graph/node_graphics_node.h"
#include "resource_dialogs/resource_selection_dialog.h"
#include "resources/base_actuator.h"
#include "resources/resource_manager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class ResourceSelectionCommandTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Without the starting nodes, a test knows exactly what the scene holds, which the node
        // count after reloading relies on.
        for (const auto& node : scene().getNodes())
            node->remove();
        ResourceManager::getInstance()->registerActuator(
            BaseActuator::createActuator(BaseActuator::MOTOR, "m1", QStringLiteral("电机")));
    }
    std::shared_ptr<Node> node(const char* title)
    {
        auto made = std::make_shared<Node>(window->getScene(), S(title));
        made->initUi({1}, {1});
        return made;
    }
    QAction* command() const { return entry(QStringLiteral("节点(&N)"), QStringLiteral("选择资源(&R)...")); }
};

TEST_F(ResourceSelectionCommandTest, WithoutOneSelectedNodeTheCommandAsksForOne)
{
    ASSERT_NE(command(), nullptr);
    command()->trigger();
    node("a")->getGrNode()->setSelected(true);
    node("b")->getGrNode()->setSelected(true);
    command()->trigger();
    EXPECT_EQ(dialogs->askedOf("information"), QStringList(2, QStringLiteral("information|提示|请先选择一个节点")));
    EXPECT_TRUE(dialogs->dialogAnswers.empty());
}

TEST_F(ResourceSelectionCommandTest, TheChosenDevicesAreSavedWithTheNode)
{
    const std::shared_ptr<Node> chosen = node("上料");
    chosen->getGrNode()->setSelected(true);
    // Plays the user while the command shows its dialog. The cast to a reference throws if another
    // kind of dialog appears, and the click on the confirm button sets the result that is
    // returned.
    dialogs->dialogAnswers.push_back([](QDialog& shown) {
        auto& dialog = dynamic_cast<ResourceSelectionDialog&>(shown);
        QTreeWidget* list = dialog.actuatorWidgets().list;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->data(0, Qt::UserRole).toString() == "m1")
                list->topLevelItem(row)->setSelected(true);
        dialog.actuatorWidgets().alias->setText(QStringLiteral("主电机"));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("确定"))
                button->click();
        return dialog.result();
    });
    window->setProjectModified(false);
    command()->trigger();
    EXPECT_EQ(chosen->getActuatorAlias("m1"), QStringLiteral("主电机"));
    EXPECT_TRUE(window->isProjectModified());

    QTemporaryDir dir;
    const QString path = dir.filePath("project.json");
    ASSERT_TRUE(window->writeProjectFile(path));
    ASSERT_TRUE(window->getScene()->loadFromFile(path.toStdString()));
    // One node, not two, shows that loading replaced the scene's content; the alias is therefore
    // read from the scene's node, since the old pointer still holds the earlier one.
    ASSERT_EQ(scene().getNodes().size(), 1);
    EXPECT_EQ(scene().getNodes().first()->getActuatorAlias("m1"), QStringLiteral("主电机"));
}

} // namespace
