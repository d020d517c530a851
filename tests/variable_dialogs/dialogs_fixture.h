/*
 * Fills and inspects the store and the scene behind the variable dialog tests. A test adds nodes
 * and variables, runs a dialog on the window, then reads back who owns an index. The scene, window
 * and answers are null until SetUp has run.
 */
#pragma once

#include "support/scripted_user_dialogs.h"
#include "variables/store_fixture.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QMainWindow>
#include <QVariant>

#include <memory>

// A store reset for every test, a main window publishing a scene as the
// application's does, and scripted answers for every modal question.
class VariableDialogsTest : public VariableStoreTest {
protected:
    void SetUp() override
    {
        VariableStoreTest::SetUp();
        scene = std::make_shared<Scene>();
        window = std::make_unique<QMainWindow>();
        window->setProperty("scene", QVariant::fromValue(scene));
        answers = std::make_shared<ScriptedUserDialogs>();
    }
    // The window goes first, with the dialogs it still owns, while scene and answers are alive.
    void TearDown() override { window.reset(); }

    std::shared_ptr<Node> addNode(const QString& title, const QString& program)
    {
        auto node = std::make_shared<Node>(scene, title);
        node->content().setProgramCode(program);
        scene->addNode(node);
        return node;
    }
    VariableEntry* add(const QString& code, int index, bool global = true, const QString& node = QString())
    {
        // Returns a position in the type's table, which is not the variable's index.
        const int position = store()->addVariable(code, code + QString::number(index), QString(), global, node, index);
        EXPECT_GE(position, 0);
        return store()->getTable(code)->getVariable(position);
    }
    QStringList scopes(const QString& code, int index)
    {
        QStringList out;
        // Gives one entry per match: a global K5 and one local to node 2 yield "g" and "2".
        for (const VariableEntry* e : store()->getTable(code)->getAllVariables())
            if (e->index == index)
                out << (e->isGlobal ? QStringLiteral("g") : e->nodeId);
        return out;
    }

    std::shared_ptr<Scene> scene;
    std::unique_ptr<QMainWindow> window;
    std::shared_ptr<ScriptedUserDialogs> answers;
    testsupport::LogCapture log;
};
