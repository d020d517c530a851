#pragma once

// A small project for the line checker tests: a scene with nodes that have
// content (states, actions, program text), edges between them, typed
// variables (global, local to a node, local to another node) and sensors.

#include "app/instruction_line_checker.h"
#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "resources/state_config.h"
#include "variables/typed_variable_manager.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>

// One line, the node it is checked in (by fixture name, "" = no node) and
// the exact result ("" = valid).
struct LineCase {
    const char* line;
    const char* expected;
};

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class LineCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Node::m_count = 0;
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        store = TypedVariableManager::getInstance();
        if (!store->getTable(QStringLiteral("G")))
            store->initialize(0x10000);
        store->clearAll();
        ResourceManager::getInstance()->clear();
    }

    void TearDown() override
    {
        store->clearAll();
        ResourceManager::getInstance()->clear();
        Node::setContentFactory({});
    }

    std::shared_ptr<Node> makeNode(const QString& title, const QStringList& states = {},
                                   const QStringList& actions = {}, const QString& program = QString())
    {
        auto node = std::make_shared<Node>(scene, title);
        node->initUi(QList<int>{0}, QList<int>{0});
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        for (const QString& s : states)
            content->addState(s, QString());
        for (const QString& a : actions)
            content->addAction(a, QString());
        if (!program.isNull())
            content->model().setProgramCodeVerbatim(program);
        return node;
    }

    void setProgram(const std::shared_ptr<Node>& node, const QString& program)
    {
        QDMNodeContentWidget::of(*node)->model().setProgramCodeVerbatim(program);
    }

    // An edge from an output of `from` to a user input of `to`.
    void wire(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        auto edge = std::make_shared<Edge>(scene, from->getOutputs().first(), to->getInputs().last(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
    }

    void addGlobal(const QString& type, int index, const QString& alias = QString())
    {
        ASSERT_GE(store->getTable(type)->addVariable(type + QString::number(index), alias, true, QString(), index), 0);
    }

    void addLocal(const QString& type, int index, const std::shared_ptr<Node>& owner, const QString& alias = QString())
    {
        addLocalById(type, index, QString::number(owner->id), alias);
    }

    void addLocalById(const QString& type, int index, const QString& nodeId, const QString& alias = QString())
    {
        ASSERT_GE(store->getTable(type)->addVariable(type + QString::number(index), alias, false, nodeId, index), 0);
    }

    void addSensor(const QString& id, const QString& name, const QStringList& states = {})
    {
        auto sensor = BaseSensor::createSensor(BaseSensor::PROXIMITY, id, name);
        ASSERT_TRUE(sensor);
        StateConfig config;
        for (const QString& s : states) {
            StateDefinition d;
            d.name = s;
            config.addState(d);
        }
        sensor->setStateConfig(config);
        ASSERT_TRUE(ResourceManager::getInstance()->registerSensor(sensor));
    }

    QString check(const QString& line, const std::shared_ptr<Node>& node) const
    {
        return InstructionLineChecker(scene).validateInstructionFormat(line, node);
    }

    // Every case in the node; a failure names the line.
    void expectAll(const std::shared_ptr<Node>& node, std::initializer_list<LineCase> cases) const
    {
        for (const LineCase& c : cases)
            EXPECT_EQ(check(QString::fromUtf8(c.line), node), QString::fromUtf8(c.expected)) << "line: " << c.line;
    }

    QObject canvasOwner;
    std::shared_ptr<Scene> scene;
    TypedVariableManager* store = nullptr;
};
