#pragma once

// A scene whose nodes get the content view as in the application, with node
// ids counted from the start again. For tests that link node_content.

#include "graph/FlowChartScene.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

// Base is the gtest fixture class (a TestWithParam for parameterised cases).
template <typename Base = ::testing::Test>
class ContentSceneFixture : public Base {
protected:
    void SetUp() override
    {
        Node::m_count = 0;
        QDMNodeContentWidget::installAsNodeContent();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
    }
    void TearDown() override { Node::setContentFactory({}); }

    // A node of the scene as the toolbar makes it (one user input, one
    // output), with its content.
    std::shared_ptr<Node> makeNode(const QString& title, const QString& type = QStringLiteral("FLOWCHART"))
    {
        auto node = std::make_shared<Node>(scene, title);
        node->nodeType = type;
        node->initUi({0}, {0});
        node->setupNodeContent(title, QString(), QString(), QString());
        return node;
    }

    std::shared_ptr<Scene> scene;
    QObject canvasOwner;
};

using ContentSceneTest = ContentSceneFixture<>;
