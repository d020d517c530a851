#include "window_fixture.h"

#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_graphics_edge.h"
#include "graph/node_graphics_node.h"
#include "graph/node_socket.h"
#include "variables/typed_variable_manager.h"

#include <QLineEdit>
#include <QSet>

namespace {

class NodeClipboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        for (const auto& node : scene().getNodes())
            node->remove();
    }

    std::shared_ptr<Node> node(const char* title, QPointF pos)
    {
        auto made = std::make_shared<Node>(window->getScene(), S(title));
        made->initUi({1}, {1});
        made->setPos(pos);
        return made;
    }

    std::shared_ptr<Edge> connect(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        auto edge = std::make_shared<Edge>(window->getScene(), from->getOutputs().front(), to->getInputs().back(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
        return edge;
    }

    static void select(std::initializer_list<std::shared_ptr<Node>> nodes)
    {
        for (const auto& n : nodes)
            n->getGrNode()->setSelected(true);
    }

    QList<std::shared_ptr<Node>> selectedNodes()
    {
        QList<std::shared_ptr<Node>> result;
        for (const auto& n : scene().getNodes())
            if (n->getGrNode() && n->getGrNode()->isSelected())
                result << n;
        return result;
    }

    static QSet<quint32> socketIds(const QList<std::shared_ptr<Node>>& nodes)
    {
        QSet<quint32> ids;
        for (const auto& n : nodes)
            for (const auto& list : {n->getInputs(), n->getOutputs()})
                for (const auto& socket : list)
                    ids.insert(socket->id);
        return ids;
    }
};

// Only edges with both ends on copied nodes travel; every paste gets fresh
// ids, lands 40 further on and is the only selection.
TEST_F(NodeClipboardTest, CopyTakesInternalEdgesAndPastesWithFreshIdsFurtherOn)
{
    auto a = node("甲", {0, 0});
    auto b = node("乙", {200, 0});
    auto c = node("丙", {0, 200});
    auto outside = node("外", {400, 400});
    connect(a, b);
    connect(c, outside);
    select({a, b, c});
    window->copySelection();
    EXPECT_EQ(temporaryMessage(), S("已复制 3 个节点 / 1 条内部连接"));

    QSet<quint32> seenNodeIds{a->id, b->id, c->id, outside->id};
    QSet<quint32> seenSocketIds = socketIds(scene().getNodes());
    for (int paste = 1; paste <= 3; ++paste) {
        const int edgesBefore = int(scene().getEdges().size());
        window->pasteSelection();
        EXPECT_EQ(temporaryMessage(), S("已粘贴 3 个节点 / 1 条连接"));
        const QList<std::shared_ptr<Node>> pasted = selectedNodes();
        ASSERT_EQ(pasted.size(), 3);
        std::shared_ptr<Node> first, second;
        for (const auto& n : pasted) {
            if (n->getTitle() == S("甲"))
                first = n;
            if (n->getTitle() == S("乙"))
                second = n;
        }
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->getPos(), QPointF(40.0 * paste, 40.0 * paste));
        EXPECT_EQ(second->getPos(), QPointF(200 + 40.0 * paste, 40.0 * paste));
        for (const auto& n : pasted) {
            EXPECT_FALSE(seenNodeIds.contains(n->id));
            seenNodeIds.insert(n->id);
        }
        const QSet<quint32> fresh = socketIds(pasted);
        EXPECT_FALSE(fresh.intersects(seenSocketIds));
        seenSocketIds |= fresh;
        ASSERT_EQ(int(scene().getEdges().size()), edgesBefore + 1);
        const auto edge = scene().getEdges().last();
        EXPECT_EQ(edge->getStartSocket().lock()->getNode().lock(), first);
        EXPECT_EQ(edge->getEndSocket().lock()->getNode().lock(), second);
    }
}

TEST_F(NodeClipboardTest, NothingToCopyOrPasteIsSaidAndKeepsTheEarlierCopy)
{
    window->pasteSelection();
    EXPECT_EQ(temporaryMessage(), S("剪贴板为空"));

    auto a = node("甲", {0, 0});
    auto b = node("乙", {100, 0});
    auto edge = connect(a, b);
    select({a});
    window->copySelection();
    scene().getFcScene()->clearSelection();
    edge->getGrEdge()->setSelected(true);
    window->copySelection();
    EXPECT_EQ(temporaryMessage(), S("没有选中节点可复制"));
    window->pasteSelection();
    EXPECT_EQ(temporaryMessage(), S("已粘贴 1 个节点 / 0 条连接"));

    scene().getFcScene()->clearSelection();
    window->cutSelection();
    EXPECT_EQ(temporaryMessage(), S("已剪切 0 个节点"));
    EXPECT_EQ(scene().getNodes().size(), 3);
}

// Cut removes as delete does: the node's own variables go, the rest are
// renumbered, and a later renumbering hands nothing to another node.
TEST_F(NodeClipboardTest, CutClearsNodeVariablesAndRenumbers)
{
    auto a = node("甲", {0, 0});
    auto b = node("乙", {100, 0});
    auto c = node("丙", {200, 0});
    connect(a, b);
    connect(b, c);
    TypedVariableManager* store = TypedVariableManager::getInstance();
    ASSERT_GE(store->addVariable("G", "G1", QString(), false, QString::number(b->id)), 0);
    ASSERT_GE(store->addVariable("G", "G2", QString(), false, QString::number(c->id)), 0);
    select({b});
    {
        testsupport::LogCapture quiet;
        window->cutSelection();
    }
    EXPECT_EQ(temporaryMessage(), S("已剪切 1 个节点"));
    ASSERT_EQ(scene().getNodes().size(), 2);
    EXPECT_EQ(scene().getEdges().size(), 0u) << "edges to nodes that were not cut are gone";
    EXPECT_EQ(store->findVariable("G1"), nullptr);
    ASSERT_NE(store->findVariable("G2"), nullptr);
    EXPECT_EQ(c->id, 2u) << "the remaining nodes are numbered without a gap";
    EXPECT_EQ(store->findVariable("G2")->nodeId, QString::number(c->id)) << "the variable follows its node";

    window->pasteSelection();
    const QList<std::shared_ptr<Node>> pasted = selectedNodes();
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted[0]->getTitle(), S("乙"));
    EXPECT_EQ(pasted[0]->getPos(), QPointF(140, 40));
}

TEST_F(NodeClipboardTest, PastedSocketIdsStartAboveTheLargestOfTheScene)
{
    auto a = node("甲", {0, 0});
    a->getOutputs().front()->id = Socket::m_count + 5000;
    select({a});
    window->copySelection();
    window->pasteSelection();
    for (quint32 id : socketIds(selectedNodes()))
        EXPECT_GT(id, a->getOutputs().front()->id);
}

TEST_F(NodeClipboardTest, CopiedNodesPasteIntoANewProject)
{
    auto a = node("甲", {0, 0});
    auto b = node("乙", {100, 0});
    connect(a, b);
    select({a, b});
    window->copySelection();
    dialogs->saveChangesAnswers = {QMessageBox::Discard};
    {
        testsupport::LogCapture quiet;
        window->newProject();
    }
    ASSERT_TRUE(scene().getNodes().isEmpty());
    window->pasteSelection();
    EXPECT_EQ(scene().getNodes().size(), 2);
    EXPECT_EQ(scene().getEdges().size(), 1u);
}

TEST_F(NodeClipboardTest, SelectAllCountsNodesAndDeleteWaitsForTheCanvasFocus)
{
    window->selectAllNodes();
    EXPECT_EQ(temporaryMessage(), S("已选中 0 个节点"));
    node("甲", {0, 0});
    node("乙", {0, 0});
    window->selectAllNodes();
    EXPECT_EQ(temporaryMessage(), S("已选中 2 个节点"));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    window->deleteSelection();
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(scene().getNodes().size(), 2);
}

} // namespace
