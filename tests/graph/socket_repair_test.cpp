// Socket id repair across the whole scene.
#include "graph_fixture.h"

#include "support/case_name.h"
#include "support/log_capture.h"

using namespace graphtest;

namespace {

// Input then output socket ids of a node.
QList<quint32> ids(const std::shared_ptr<Node>& node)
{
    QList<quint32> out;
    for (const auto& list : {node->getInputs(), node->getOutputs()})
        for (const auto& socket : list)
            out << socket->id;
    return out;
}

class SocketRepairTest : public GraphTest {
protected:
    // A node whose inputs and outputs carry the given ids.
    std::shared_ptr<Node> nodeWith(QList<quint32> inputIds, QList<quint32> outputIds)
    {
        // A node has two inputs anyway, so only ids beyond the second ask for more: three ids give
        // one extra input. The sizes are signed, so fewer than two ids give a negative number,
        // which max lifts to 0.
        auto node = makeNode(QStringLiteral("N"), int(std::max<qsizetype>(inputIds.size() - 2, 0)),
                             int(outputIds.size()));
        const auto inputs = node->getInputs();
        // Inputs for which no id is given keep the ids they were made with.
        for (int i = 0; i < inputIds.size() && i < inputs.size(); ++i)
            inputs[i]->id = inputIds[i];
        const auto outputs = node->getOutputs();
        for (int i = 0; i < outputIds.size(); ++i)
            outputs[i]->id = outputIds[i];
        return node;
    }
};

TEST_F(SocketRepairTest, EmptySceneLogsNothing)
{
    testsupport::LogCapture log;
    scene->deduplicateSocketIds();
    EXPECT_TRUE(log.texts().isEmpty());
}

TEST_F(SocketRepairTest, UniqueIdsStayAsTheyAre)
{
    auto node = makeNode(QStringLiteral("A"), 1, 1);
    const QList<quint32> before = ids(node);
    const quint32 counter = Socket::m_count;
    scene->deduplicateSocketIds();
    EXPECT_EQ(ids(node), before);
    EXPECT_EQ(Socket::m_count, counter);
}

TEST_F(SocketRepairTest, DuplicatesGetFreeIdsAtOrAboveTheCounter)
{
    auto a = nodeWith({1, 2}, {});
    auto b = nodeWith({2, 5}, {3});
    b->getInputs()[1]->id = 2;   // A0=1, A1=2, B0=2, B1=2, Bout=3
    // The search for a free id starts at the counter. 3 belongs to B's output, so the duplicates
    // get 4 and 5, and the counter ends at 6, one past the last id given.
    Socket::m_count = 3;
    testsupport::LogCapture log;
    scene->deduplicateSocketIds();
    EXPECT_EQ(a->getInputs()[1]->id, 2u);
    EXPECT_EQ(b->getInputs()[0]->id, 4u);
    EXPECT_EQ(b->getInputs()[1]->id, 5u);
    EXPECT_EQ(Socket::m_count, 6u);
    EXPECT_EQ(log.texts(), (QStringList{
        QStringLiteral("[deduplicateSocketIds] 检测到 1 组重复Socket ID，共 2 个Socket需要重新分配新ID！"),
        QStringLiteral("  - ID=2 出现了3次，保留第1个，其余重分配"),
        QStringLiteral("  - Socket重排ID: 旧ID=2 → 新ID=4"),
        QStringLiteral("  - Socket重排ID: 旧ID=2 → 新ID=5"),
        QStringLiteral("[deduplicateSocketIds] 重复ID修复完成: 共修复2个Socket，当前Socket计数器已更新为6"),
    }));
    // Once repaired, a second pass finds nothing to change.
    const QList<quint32> repaired = ids(a) + ids(b);
    scene->deduplicateSocketIds();
    EXPECT_EQ(ids(a) + ids(b), repaired);
    EXPECT_EQ(Socket::m_count, 6u);
}

// The ids go to one node's inputs, and renumbered is the index of the input that must change. With
// counter 10 and ids 10, 11, 10 the third input finds 10 and 11 taken, gets 12 and leaves the
// counter at 13. With counter 500 the id 500 is free at once, and the counter ends at 501.
struct CandidateCase { quint32 counter; QList<quint32> ids; int renumbered; quint32 firstNew; quint32 counterAfter; };

// GoogleTest finds this through the parameter's type when it prints a case, so it has to stay in
// the struct's namespace.
void PrintTo(const CandidateCase& c, std::ostream* out) { testsupport::printCaseName(out, "counter", c.counter); }

class SocketRepairCandidateTest : public SocketRepairTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(SocketRepairCandidateTest, StartsAtTheCounter)
{
    const CandidateCase& c = GetParam();
    auto node = nodeWith(c.ids, {});
    Socket::m_count = c.counter;
    scene->deduplicateSocketIds();
    EXPECT_EQ(node->getInputs()[c.renumbered]->id, c.firstNew);
    EXPECT_EQ(Socket::m_count, c.counterAfter);
}
INSTANTIATE_TEST_SUITE_P(Counters, SocketRepairCandidateTest,
                         ::testing::Values(CandidateCase{10, {10, 11, 10}, 2, 12, 13},
                                           CandidateCase{500, {20, 20, 3}, 1, 500, 501}));

TEST_F(SocketRepairTest, EdgesKeepTheirSocketsAndSaveTheNewIds)
{
    auto a = nodeWith({1, 2}, {7});
    auto b = nodeWith({7, 8, 9}, {});
    auto edge = connect(a->getOutputs()[0], b->getInputs()[2]);
    // Id 7 is on A's output and on B's first input. A keeps it, and B's socket gets 10 since 9 is
    // taken. The edge refers to the sockets themselves, so renumbering cannot make it end
    // elsewhere.
    Socket::m_count = 9;
    scene->deduplicateSocketIds();
    EXPECT_EQ(b->getInputs()[0]->id, 10u);
    EXPECT_EQ(compact(edge->serialize()), R"({"id":20001,"edge_type":1,"strat":7,"end":9})");
}

} // namespace
