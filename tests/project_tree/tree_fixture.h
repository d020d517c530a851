/*
 * Gives tests a scene and a project manager over a real tree widget, with the manager's questions
 * answered from a script. SetUp builds the scene first, then the tree, then the manager, which
 * works on the tree through a raw pointer. Nothing links scene and manager until a test calls
 * follow(); from then on the scene's signals drive the tree. Tests create nodes and edges through
 * the helpers and compare the resulting rows as plain strings.
 */
#pragma once

#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "project_tree/project_manager.h"
#include "support/scripted_user_dialogs.h"
#include "variables/store_fixture.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <memory>

namespace treetest {

// A scene with its canvas (as the main window owns it) and a project
// manager over a tree widget, its questions answered by a script.
class TreeTest : public VariableStoreTest {
protected:
    void SetUp() override
    {
        VariableStoreTest::SetUp();
        // These counters are static and outlive a test, so they are set back to fixed starts;
        // otherwise numbers would depend on which tests ran before.
        Node::m_count = 0;
        Edge::m_count = 20000;
        Socket::m_count = 300000;
        Node::setContentFactory({});
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        tree = std::make_unique<QTreeWidget>();
        manager = std::make_unique<ProjectManager>(tree.get());
        manager->setUserDialogs(dialogs);
    }
    void TearDown() override
    {
        // The manager holds a raw pointer to the tree, so it has to go first.
        manager.reset();
        tree.reset();
    }

    // Connects the scene's announcements as the main window does.
    void follow()
    {
        // The manager is the receiver in each connection, so Qt drops them when it is destroyed.
        // Call this once per test: a second call would connect every signal twice.
        ProjectManager* m = manager.get();
        QObject::connect(scene.get(), &Scene::nodeAdded, m, &ProjectManager::addNode);
        QObject::connect(scene.get(), &Scene::nodeRemoved, m, &ProjectManager::removeNode);
        QObject::connect(scene.get(), &Scene::nodeChanged, m, &ProjectManager::updateNode);
        QObject::connect(scene.get(), &Scene::nodesRenumbered, m, &ProjectManager::updateGroupCounts);
        QObject::connect(scene.get(), &Scene::edgeAdded, m, &ProjectManager::addConnection);
        QObject::connect(scene.get(), &Scene::edgeRemoved, m, &ProjectManager::removeConnection);
        QObject::connect(scene.get(), &Scene::edgeChanged, m, &ProjectManager::updateConnection);
        manager->setScene(scene);
    }

    std::shared_ptr<Node> makeNode(const QString& title, int inputs = 0, int outputs = 1)
    {
        auto node = std::make_shared<Node>(scene, title);
        // Parentheses matter here: QList<int>(2, 0) is two entries of 0, while braces would list
        // the values 2 and 0.
        node->initUi(QList<int>(inputs, 0), QList<int>(outputs, 0));
        return node;
    }

    std::shared_ptr<Edge> connect(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        // Takes the first socket on each side, so the target must be made with at least one input;
        // makeNode gives none by default.
        auto edge = std::make_shared<Edge>(scene, from->getOutputs().first(), to->getInputs().first(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
        return edge;
    }

    static QStringList childTexts(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    // What the user sees beneath an item, row by row in the tree's order:
    // "text | tool-tip", indented by two blanks a level.
    static QStringList shownRows(QTreeWidgetItem* item, const QString& indent = {})
    {
        QStringList rows;
        // A null item yields an empty list, so a failed lookup shows up as a mismatch instead of a
        // crash.
        for (int i = 0; item && i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            // The three-argument arg() fills all places in one pass, so a "%1" inside a node's
            // text is not replaced.
            rows << QStringLiteral("%1%2 | %3").arg(indent, child->text(0), child->toolTip(0));
            rows << shownRows(child, indent + QStringLiteral("  "));
        }
        return rows;
    }

    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::shared_ptr<Scene> scene;
    QObject canvasOwner;
    std::unique_ptr<QTreeWidget> tree;
    std::unique_ptr<ProjectManager> manager;
};

} // namespace treetest
