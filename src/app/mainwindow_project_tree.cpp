// The project tree in the "项目结构" dock and the two library windows of
// the Tools menu: the module library and the node template library.
#include "app/mainwindow.h"

#include "assistant/ai_chat_manager.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "project_tree/module_library_dialog.h"
#include "project_tree/node_template_library_dialog.h"
#include "project_tree/project_manager.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// Builds the project tree's manager and wires it both ways: scene changes update the tree, and
// requests made in the tree reach the main window. The scene must already exist, since connecting
// from a null sender makes no connection.
void MainWindow::setupProjectManager()
{
    projectManager = new ProjectManager(projectTree, this);
    dialogs();   // makes sure the seam exists to be shared
    projectManager->setUserDialogs(userDialogs.shared());
    projectManager->setMainWindow(this);
    // The chat panel is built before the tree: its service learns of the
    // tree now.
    if (aiChatManager)
        aiChatManager->setProjectManager(projectManager);

    // The connections belong to this one Scene object. newProject clears the scene instead of
    // replacing it, so they stay valid; a different Scene would have to be connected again.
    Scene* document = scene.get();
    connect(document, &Scene::nodeAdded, projectManager, &ProjectManager::addNode);
    connect(document, &Scene::nodeRemoved, projectManager, &ProjectManager::removeNode);
    connect(document, &Scene::nodeChanged, projectManager, &ProjectManager::updateNode);
    connect(document, &Scene::nodesRenumbered, projectManager, &ProjectManager::updateGroupCounts);
    connect(document, &Scene::edgeAdded, projectManager, &ProjectManager::addConnection);
    connect(document, &Scene::edgeRemoved, projectManager, &ProjectManager::removeConnection);
    connect(document, &Scene::edgeChanged, projectManager, &ProjectManager::updateConnection);
    // The scene signals are connected first, so a change the scene emits during this call would
    // already reach the tree.
    projectManager->setScene(scene);

    if (QTreeWidgetItem* root = projectManager->getRootItem()) {
        // Setting an item's text makes the QTreeWidget emit itemChanged, which listeners could
        // take for an edit by the user. The blocker holds the tree's signals back until the end of
        // this block.
        const QSignalBlocker blocker(projectTree);
        root->setText(0, QStringLiteral("默认项目"));
    }
    projectManager->setProjectName(QStringLiteral("默认项目"));

    // These connections come after the set-up above, so signals the manager emits during it do not
    // run the window's slots.
    connect(projectManager, &ProjectManager::nodeSelected, this, &MainWindow::onNodeSelected);
    connect(projectManager, &ProjectManager::connectionSelected, this, &MainWindow::onConnectionSelected);
    connect(projectManager, &ProjectManager::structureChanged, this, &MainWindow::onProjectStructureChanged);
    connect(projectManager, &ProjectManager::requestCreateNode, this, &MainWindow::onRequestCreateNode);
    connect(projectManager, &ProjectManager::requestShowNodeInScene, this, &MainWindow::onRequestShowNodeInScene);
    connect(projectManager, &ProjectManager::requestShowNodeProperties, this,
            &MainWindow::onRequestShowNodeProperties);
    connect(projectManager, &ProjectManager::requestShowVariableManager, this, &MainWindow::onManageVariables);
    connect(projectManager, &ProjectManager::requestShowAllGlobalVariables, this,
            &MainWindow::onShowAllGlobalVariables);
    connect(projectManager, &ProjectManager::requestShowVariableSummary, this, &MainWindow::onShowVariableSummary);
    connect(projectManager, &ProjectManager::requestShowNodeVariables, this, &MainWindow::onManageNodeVariables);
}

void MainWindow::showModuleLibrary()
{
    dialogs();
    // Each call creates a new window without a parent, and show() returns at once, so the main
    // window stays usable beside it. dialogs() has to run first so that there is a shared object
    // to pass.
    auto* library = new ModuleLibraryDialog(nullptr, userDialogs.shared());
    // What Apply hands to the library is saved with the project.
    connect(library, &ModuleLibraryDialog::libraryModified, this, [this] { setProjectModified(true); });
    library->show();
    library->raise();
    library->activateWindow();
}

void MainWindow::showNodeModuleLibrary()
{
    dialogs();
    auto* templates = new NodeTemplateLibraryDialog(nullptr, userDialogs.shared());
    // The connection has the main window as its context, so it ends with that window and the
    // lambda cannot run on a destroyed one. The returned node is dropped, as
    // insertNodeFromTemplate reports refusals itself.
    connect(templates, &NodeTemplateLibraryDialog::insertTemplateRequested, this,
            [this](const QJsonObject& nodeObject) { insertNodeFromTemplate(nodeObject); });
    templates->show();
    templates->raise();
    templates->activateWindow();
}
