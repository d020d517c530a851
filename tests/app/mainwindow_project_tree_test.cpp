// The project tree in the window and the two library windows of the Tools
// menu, as the user reaches them.
#include "window_fixture.h"

#include "project/parameter_library.h"
#include "project_tree/module_library_dialog.h"
#include "project_tree/node_template_library_dialog.h"
#include "project_tree/project_manager.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Gives the tests the window's project tree and a lookup for open library windows. Those windows
// have no parent that would delete them, so the fixture does it after each test.
class WindowTreeTest : public WindowTest {
protected:
    void TearDown() override
    {
        // Only the library windows, which have no parent; one may take
        // another widget of the list with it.
        QList<QPointer<QDialog>> opened;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && !dialog->parentWidget())
                opened << dialog;
        // A guarded pointer turns null when an earlier delete destroys its dialog, and deleting
        // null does nothing, so no dialog is deleted twice.
        for (const QPointer<QDialog>& dialog : opened)
            delete dialog.data();
        // The parameter library is one instance shared by all tests, so a description edited in
        // one would otherwise reach the next.
        ParameterLibrary::getInstance()->deserialize(QJsonObject());
        WindowTest::TearDown();
    }
    ProjectManager& tree() { return *window->getProjectManager(); }
    // Looks for a window by type among the top-level widgets, hidden ones included, and creates
    // none itself. The result is null without a match, so callers assert before using it.
    template <typename Dialog>
    Dialog* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialog*>(widget))
                return found;
        return nullptr;
    }
};

TEST_F(WindowTreeTest, TreeFollowsTheWindowsScene)
{
    ASSERT_NE(window->getProjectManager(), nullptr);
    EXPECT_EQ(tree().getRootItem()->text(0), "默认项目");
    EXPECT_EQ(tree().getNodeCount(), 1);   // the start node
    EXPECT_FALSE(window->isProjectModified());
    window->addNode();
    EXPECT_EQ(tree().getNodeCount(), 2);
    // The label lists the node ids in parentheses, so it has to be written again when a node is
    // added.
    EXPECT_EQ(tree().getNodeGroup()->text(0), "节点 (1)(2)");
}

TEST_F(WindowTreeTest, ChoosingANodeInTheTreeSelectsItOnTheCanvas)
{
    const std::shared_ptr<Node> node = scene().getNodes().first();
    tree().onItemClicked(tree().findItemByNode(node), 0);
    EXPECT_EQ(window->getStatusLabel()->text(), "已选择节点: " + node->getTitle());
}

TEST_F(WindowTreeTest, RemovingANodeFromTheTreeMarksTheProject)
{
    window->addNode();
    window->setProjectModified(false);
    QTreeWidget* widget = tree().getNodeGroup()->treeWidget();
    // onRemoveItem works on the tree's current item and asks first, so both the item and the
    // answer must be in place before the call.
    widget->setCurrentItem(tree().findItemByNode(scene().getNodes().first()));
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    tree().onRemoveItem();
    EXPECT_EQ(scene().getNodes().size(), 1);
    EXPECT_EQ(tree().getNodeGroup()->text(0), "节点 (1)");
}

TEST_F(WindowTreeTest, ALoadedProjectShowsItsParametersUnmodified)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("p.json");
    scene().powerOnRestoreM = 3;
    scene().delayUnitMs = 1;
    ASSERT_TRUE(window->writeProjectFile(path));
    // Moves the scene away from the saved 3 and 1, so that "M3" and "1ms" below can come only from
    // the file.
    scene().powerOnRestoreM = -1;
    scene().delayUnitMs = 10;
    window->setProjectModified(false);
    ASSERT_TRUE(window->loadProjectForDump(path));
    EXPECT_EQ(tree().getPowerOnRestoreItem()->text(0), "上电恢复运行：M3");
    EXPECT_EQ(tree().getDelayUnitItem()->text(0), "延时单位：1ms");
    EXPECT_FALSE(window->isProjectModified());
}

// The load announces its nodes before it repairs their ids: the node
// group lists the ids they end with, also where no edge is read after them
// (each edge writes the label again).
TEST_F(WindowTreeTest, TheNodeGroupListsTheIdsAnOpenRepaired)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("p.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"nodes":[{"id":0,"title":"甲"},{"id":0,"title":"乙"},{"id":7,"title":"丙"}],"edges":[]})");
    file.close();
    open(path);
    QString ids;
    for (const std::shared_ptr<Node>& node : scene().getNodes()) {
        EXPECT_NE(node->id, 0u);
        // The expected label is built from the final ids in scene order, so the test prescribes no
        // particular repair. Ids 1, 2 and 7, for instance, would ask for "节点 (1)(2)(7)".
        ids += QStringLiteral("(%1)").arg(node->id);
    }
    EXPECT_EQ(tree().getNodeGroup()->text(0), "节点 " + ids);
}

TEST_F(WindowTreeTest, TemplateLibraryInsertsIntoTheCanvas)
{
    const int before = int(scene().getNodes().size());
    window->showNodeModuleLibrary();
    auto* templates = openDialog<NodeTemplateLibraryDialog>();
    ASSERT_NE(templates, nullptr);
    // Rows count from zero, so this picks the sixth template, and the title expected below depends
    // on the order of the list.
    templates->templateList()->setCurrentRow(5);
    templates->insertButton()->click();
    ASSERT_EQ(int(scene().getNodes().size()), before + 1);
    const std::shared_ptr<Node> added = scene().getNodes().last();
    EXPECT_EQ(added->getTitle(), "延时等待");
    EXPECT_NE(tree().findItemByNode(added), nullptr);
    EXPECT_TRUE(window->isProjectModified());
}

TEST_F(WindowTreeTest, AppliedModulesMarkTheProject)
{
    window->setProjectModified(false);
    window->showModuleLibrary();
    auto* modules = openDialog<ModuleLibraryDialog>();
    ASSERT_NE(modules, nullptr);
    // The text typed here is expected in params.at(0) of the module kBuiltinSlowPressId, so the
    // window has to open with that module shown.
    modules->parameterTable()->item(0, 2)->setText("轴号说明");
    modules->applyButton()->click();
    EXPECT_TRUE(window->isProjectModified());
    EXPECT_EQ(ParameterLibrary::getInstance()->findById(ParameterLibrary::kBuiltinSlowPressId)->params.at(0).desc,
              "轴号说明");
    // and the saved project carries it.
    QTemporaryDir folder;
    ASSERT_TRUE(window->writeProjectFile(folder.filePath("p.json")));
    QFile saved(folder.filePath("p.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Searching the decoded text keeps the test independent of where the project stores the
    // description.
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("轴号说明"));
}

} // namespace
