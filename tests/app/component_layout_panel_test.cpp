// The component layout from the resource panel to the project file.
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/component_layout_editor.h"
#include "resources/base_actuator.h"
#include "resources/component_kinds.h"
#include "resources/resource_manager.h"
#include "window_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Takes one layout edit from the resource panel all the way to a saved project file. The test
// registers a component, refreshes the tree and selects its row, queues the answers the dialogs
// will take, and clicks the edit button. savedComponent then writes the project and picks the
// component out of the JSON by its id. The answers have to be queued before the click, because the
// click runs the dialogs to their end before it returns.
class ComponentLayoutPanelTest : public WindowTest {
protected:
    // Parses the whole file before returning, since the temporary directory goes away with this
    // call. An unknown id gives an empty object, and lookups in it give empty values, so the
    // caller fails on its item count.
    QJsonObject savedComponent(const QString& id)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("project.json");
        EXPECT_TRUE(window->writeProjectFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& component : project.value("resources").toObject().value("components").toArray())
            if (component.toObject().value("id").toString() == id)
                return component.toObject();
        return QJsonObject();
    }
};

TEST_F(ComponentLayoutPanelTest, TheEditedLayoutIsSavedWithTheComponent)
{
    auto component = std::make_shared<ConveyorBeltComponent>("belt_1", S("传送带"));
    component->addActuator(BaseActuator::createActuator(BaseActuator::MOTOR, "belt_motor", S("皮带电机")));
    ASSERT_TRUE(ResourceManager::getInstance()->registerComponent(component));
    window->refreshComponentList();
    QTreeWidget* tree = window->getComponentTree();
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        if (tree->topLevelItem(row)->data(0, Qt::UserRole).toString() == "belt_1")
            tree->setCurrentItem(tree->topLevelItem(row));

    // This text becomes the name of the register that the toolbar action below adds.
    dialogs->textAnswers.push_back(S("计数器"));
    dialogs->dialogAnswers.push_back([](QDialog& shown) {
        auto& dialog = dynamic_cast<ComponentConfigurationDialog&>(shown);
        for (QAction* action : dialog.graphicalConfigWidget()->toolbar()->actions())
            if (action->text() == S("添加寄存器"))
                action->trigger();
        return int(QDialog::Accepted);
    });
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == S("编辑组件"))
            button->click();

    const QJsonObject layout = savedComponent("belt_1").value("config").toObject().value("graphicalConfig").toObject();
    const QJsonArray items = layout.value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("id").toString(), "register_1");
    EXPECT_EQ(items[0].toObject().value("name").toString(), S("计数器"));
    // The default "x" comes back when the key is missing or not a string, so this passes only if
    // an empty string was really saved.
    EXPECT_EQ(layout.value("backgroundImage").toString("x"), QString());
}

} // namespace
