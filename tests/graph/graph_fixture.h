#pragma once

#include "graph/FlowChartScene.h"
#include "graph/graph_json.h"
#include "graph/node_content_interface.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_graphics_socket.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include <QObject>
#include <QWidget>

#include <memory>

namespace graphtest {

// A view of the node's content that keeps what the node pushes into it,
// standing in for the real content view of the higher layer. Like the real
// one it starts from the node's model.
class FakeContent : public QWidget, public INodeContent {
public:
    explicit FakeContent(std::weak_ptr<Node> node) : m_node(std::move(node))
    {
        if (auto owner = m_node.lock()) {
            objectTitle = owner->content().objectTitle();
            description = owner->content().description();
            typeText = Node::displayTextForType(owner->nodeType);
        }
    }

    QWidget* widget() override { return this; }
    std::weak_ptr<Node> contentNode() const override { return m_node; }

    void setObjectTitle(const QString& title) override
    {
        objectTitle = title;
        if (auto node = m_node.lock())
            node->updateTitleInternal(title);
    }
    void setDescription(const QString& text) override { description = text; }
    void setLabelText(const QString& text) override { labelText = text; }
    void setTextContent(const QString& text) override { textContent = text; }
    void setNodeType(const QString& text) override { typeText = text; }
    void updateSocketCountDisplay() override { ++displayUpdates; }
    void reloadFromModel() override { ++reloads; }
    void showEditDialog() override { ++editDialogs; }

    QString objectTitle, description, labelText, textContent, typeText;
    int displayUpdates = 0;
    int reloads = 0;
    int editDialogs = 0;

private:
    std::weak_ptr<Node> m_node;
};

inline FakeContent* fakeContent(const std::shared_ptr<Node>& node)
{
    // Asking for the widget makes the view, as a higher layer would.
    return dynamic_cast<FakeContent*>(node->getContentWidget());
}

// A scene with its canvas, owned the way the main window owns it, and
// the id counters at their start values.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Node::m_count = 0;
        Edge::m_count = 20000;
        Socket::m_count = 300000;
        Node::setContentFactory({});
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
    }
    void TearDown() override
    {
        Node::setContentFactory({});
    }

    static void installFakeContent()
    {
        Node::setContentFactory([](std::weak_ptr<Node> node) -> INodeContent* { return new FakeContent(node); });
    }

    std::shared_ptr<Node> makeNode(const QString& title = QStringLiteral("N"), int inputs = 0, int outputs = 0)
    {
        auto node = std::make_shared<Node>(scene, title);
        node->initUi(QList<int>(inputs, 0), QList<int>(outputs, 0));
        return node;
    }

    std::shared_ptr<Edge> connect(const std::shared_ptr<Socket>& from, const std::shared_ptr<Socket>& to,
                                  EDGEPATHTYPE type = EDGEPATHTYPE::DIRECT)
    {
        auto edge = std::make_shared<Edge>(scene, from, to, type);
        edge->initUi();
        return edge;
    }

    // Members are destroyed in reverse order: the canvas (and its items)
    // go before the document.
    std::shared_ptr<Scene> scene;
    QObject canvasOwner;
};

inline rapidjson::Document parse(const char* text)
{
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}

inline std::string compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace graphtest
