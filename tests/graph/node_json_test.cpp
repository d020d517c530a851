// The node object: writing, the two reading steps, legacy ids and types,
// socket rebuilding and the reconciliation with the content's counts.
#include "graph_fixture.h"

#include "graph/node_graphics_node.h"
#include "graph/node_style.h"
#include "support/log_capture.h"

#include <QCoreApplication>

using namespace graphtest;

namespace {

// Each test builds nodes from literal JSON and compares what the node then holds, or what it
// writes, with exact values. Tests that need both reading steps go through load(); the one about
// the first step calls deserializePre() by itself so that nothing read later can hide its result.
class NodeJsonTest : public GraphTest {
protected:
    // Reads a node object the way the loader does.
    std::shared_ptr<Node> load(const char* json)
    {
        rapidjson::Document doc = parse(json);
        // The constructor's title is a marker: a node that still bears it afterwards had no usable
        // title in its JSON, which the test of wrong types relies on.
        auto node = std::make_shared<Node>(scene, QStringLiteral("undefined title"));
        // The order matters. The first step settles id, type and colours but leaves the title
        // alone; the second reads title, position, sockets and content. initUi() comes between
        // them with empty lists, so the sockets come from the JSON and not from here.
        node->deserializePre(doc);
        node->initUi({}, {});
        node->deserializePost(doc);
        return node;
    }
};

TEST_F(NodeJsonTest, WritesTheNodeObjectInKeyOrder)
{
    // One user input and one output give four sockets, as the two fixed inputs come on top and
    // first. They take 300001 to 300004 in the order inputs, outputs, so the expected text holds
    // only while no other node or socket is made earlier in this test.
    auto node = makeNode(QStringLiteral("节点一"), 1, 1);
    node->setNodeType(QStringLiteral("STATE_DIAGRAM"));
    node->setPos(120.5, -3);
    // The whole text is compared, so a new key, a moved key or another number format fails here.
    // The position is written as a real number (-3 becomes -3.0), and the colours are those of the
    // STATE_DIAGRAM type with their alpha left out.
    EXPECT_EQ(compact(node->serialize()),
              R"({"id":1,"title":"节点一","node_type":"STATE_DIAGRAM","pos_x":120.5,"pos_y":-3.0,)"
              R"("background_color":"#1a3a6a","title_color":"#1a2e5a","inputs":[)"
              R"({"id":300001,"index":0,"position":1,"socket_Type":1},)"
              R"({"id":300002,"index":1,"position":1,"socket_Type":1},)"
              R"({"id":300003,"index":2,"position":2,"socket_Type":1}],)"
              R"("outputs":[{"id":300004,"index":0,"position":3,"socket_Type":2}],"Content":{"object_title":"节点一",)"
              R"("description":"","properties":[],"states":[],"actions":[],"objects":[],"input_socket_count":1,)"
              R"("output_socket_count":1,"editing_flag":false,"program_code":"","program_annotations":[]}})");
}

TEST_F(NodeJsonTest, FirstStepIdsTypesAndColours)
{
    // An id of 0 in a case means that the JSON gives none the node may take, so the node must keep
    // the one it was constructed with.
    struct Case { const char* json; quint32 id; const char* type; const char* background; const char* title; };
    // Ids above 10000 are legacy ones and lose 10000: 10001 becomes 1 and 35000 becomes 25000,
    // while 10000 itself stays. NORMAL and STATE_MACHINE are old names, read as FLOWCHART and
    // STATE_DIAGRAM. A colour that is missing or can't be parsed falls back to the default of the
    // resulting type, each colour by itself: PAUSE keeps its given background beside its default
    // title colour.
    const Case cases[] = {
        {R"({"id":10000})", 10000, "FLOWCHART", "#E3212121", "#FF313131"},
        {R"({"id":10001,"node_type":"NORMAL"})", 1, "FLOWCHART", "#E3212121", "#FF313131"},
        {R"({"id":35000,"node_type":"STATE_MACHINE"})", 25000, "STATE_DIAGRAM", "#E31A3A6A", "#FF1A2E5A"},
        {R"({"id":7,"node_type":"PAUSE","background_color":"#112233"})", 7, "PAUSE", "#FF112233", "#FF7D5A2E"},
        {R"({"id":-4,"node_type":5,"background_color":"no colour","title_color":"#80FF0000"})", 0, "FLOWCHART",
         "#E3212121", "#80FF0000"},
        {R"({})", 0, "FLOWCHART", "#E3212121", "#FF313131"},
    };
    for (const Case& c : cases) {
        auto node = std::make_shared<Node>(scene, QStringLiteral("t"));
        // Has to be taken before the first step, which overwrites the id when the JSON has a
        // usable one.
        const quint32 constructed = node->id;
        node->deserializePre(parse(c.json));
        EXPECT_EQ(node->id, c.id ? c.id : constructed) << c.json;
        EXPECT_EQ(node->nodeType, QString::fromLatin1(c.type)) << c.json;
        EXPECT_EQ(node->getBackgroundColor(), QColor::fromString(c.background)) << c.json;
        EXPECT_EQ(node->getTitleColor(), QColor::fromString(c.title)) << c.json;
        EXPECT_EQ(node->getTitle(), QStringLiteral("t"));
    }
}

TEST_F(NodeJsonTest, LegacyIdAboveTheLimitIsReportedWhenBuilt)
{
    // The capture has to exist before the node is loaded, or the warning would go by unrecorded.
    // The id is reduced first, 35000 to 25000, and the node keeps that value although it is warned
    // about.
    testsupport::LogCapture log;
    auto node = load(R"({"id":35000})");
    EXPECT_EQ(node->id, 25000u);
    EXPECT_TRUE(log.contains(QStringLiteral("警告！节点ID超出上限")));
}

TEST_F(NodeJsonTest, SecondStepPositionColoursAndSockets)
{
    // Six entries leave four inputs: the second socket of id 6 is skipped as a duplicate, and the
    // bare 7 is skipped because it is not an object. The inputs are thus 5, 6, 8 and 9, which is
    // why id 8 is looked for at place 2. With no pos_y, that coordinate reads as 0.
    auto node = load(R"({"title":"A","pos_x":120,"background_color":"#E3212121","inputs":[
        {"id":5,"index":0,"position":1,"socket_Type":1},
        {"id":6,"index":1,"position":1,"socket_Type":1},
        {"id":6,"index":2,"position":2,"socket_Type":1},
        {"id":8,"index":9,"position":4,"socket_Type":1},
        7,
        {"id":9,"position":4,"socket_Type":2}],
      "outputs":[{"id":11,"index":0,"position":3,"socket_Type":2},{"id":11,"index":1,"position":4,"socket_Type":3}]})");
    EXPECT_EQ(node->getTitle(), QStringLiteral("A"));
    EXPECT_EQ(node->getPos(), QPointF(120, 0));
    // Colours come back opaque.
    EXPECT_EQ(node->getGrNode()->getBackgroundColor(), QColor::fromString("#E3212121"));
    const auto inputs = node->getInputs();
    ASSERT_EQ(inputs.size(), 4);
    EXPECT_EQ(inputs[2]->id, 8u);
    // The index is taken from the file as it stands, not recomputed from the place in the list.
    EXPECT_EQ(inputs[2]->index, 9);
    EXPECT_EQ(inputs[2]->getPosition(), SOCKETPOS::LEFT_BOTTOM);   // an input of type 1 at place 3
    EXPECT_EQ(inputs[3]->getPosition(), SOCKETPOS::RIGHT_BOTTOM); // not of type 1: kept
    const auto outputs = node->getOutputs();
    ASSERT_EQ(outputs.size(), 2);   // duplicates are not skipped among outputs
    EXPECT_EQ(int(outputs[1]->socketType), 3);
    for (const auto& socket : inputs + outputs)
        EXPECT_EQ(socket->getGrSocket()->parentItem(), node->getGrNode());
}

TEST_F(NodeJsonTest, WrongTypesCountAsMissing)
{
    // Every member here is present but of the wrong JSON type, so each check below expects the
    // value an absent member would give, with no conversion: the string "1" does not become the
    // position 1.
    auto node = load(R"({"id":"3","title":12,"node_type":null,"pos_x":"1","pos_y":true,
                         "inputs":{"id":1},"outputs":"none","Content":[1]})");
    EXPECT_EQ(node->getTitle(), QStringLiteral("undefined title"));
    EXPECT_EQ(node->nodeType, QStringLiteral("FLOWCHART"));
    EXPECT_EQ(node->getPos(), QPointF(0, 0));
    // Inputs not read still leave the node its two fixed inputs.
    ASSERT_EQ(node->getInputs().size(), 2);
    for (const auto& input : node->getInputs())
        EXPECT_EQ(input->getPosition(), SOCKETPOS::LEFT_TOP);
    EXPECT_TRUE(node->getOutputs().isEmpty());
    // The unusable Content still leaves a complete content object to save, filled with the node's
    // own title.
    const std::string written = compact(node->serialize());
    EXPECT_NE(written.find(R"("Content":{"object_title":"undefined title","description":"")"), std::string::npos)
        << written;
}

TEST_F(NodeJsonTest, TheNodeOwnsAndSavesItsContentWithoutAView)
{
    auto node = load(R"({"id":1,"Content":{"program_code":"L1_1[等待]","states":[{"name":"运行","description":""}]}})");
    // getContent() is the view and stays null, while content() is the data the node owns. Saving
    // must therefore read the data, or a project saved before its nodes were opened would lose its
    // program.
    EXPECT_EQ(node->getContent(), nullptr);
    EXPECT_EQ(node->content().programCode(), QStringLiteral("L1_1[等待]"));
    EXPECT_EQ(node->content().getStates().keys(), QStringList{QStringLiteral("运行")});
    const std::string written = compact(node->serialize());
    EXPECT_NE(written.find(R"("program_code":"L1_1[等待]")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("states":[{"name":"运行")"), std::string::npos) << written;
}

// The title survives a save and a second load whatever the content says of it.
TEST_F(NodeJsonTest, TitleSurvivesSaveAndReopen)
{
    struct Case {
        const char* json;
        const char* title;
    };
    // A content title that is not empty wins over the node's own, as "新" does over "旧". An empty
    // or absent one gives way to the node's title, and a node without a title takes the content's.
    const Case cases[] = {
        {R"({"id":1,"title":"Press","node_type":"STATE_DIAGRAM"})", "Press"},
        {R"({"id":1,"title":"旧状态机","Content":{"program_code":""}})", "旧状态机"},
        {R"({"id":1,"title":"急停","Content":{"object_title":""}})", "急停"},
        {R"({"id":1,"title":"旧","Content":{"object_title":"新"}})", "新"},
        {R"({"id":1,"Content":{"object_title":"只在内容里"}})", "只在内容里"},
    };
    for (const Case& c : cases) {
        auto first = load(c.json);
        EXPECT_EQ(first->getTitle(), QString::fromUtf8(c.title)) << c.json;
        const rapidjson::Document saved = first->serialize();
        // The second node is built from the written text, not from the first node. Both titles are
        // checked on it because the content's copy would win on the next load: a stale one there
        // would rename the node.
        auto second = load(compact(saved).c_str());
        EXPECT_EQ(second->getTitle(), QString::fromUtf8(c.title)) << compact(saved);
        EXPECT_EQ(second->content().objectTitle(), QString::fromUtf8(c.title)) << compact(saved);
    }
}

TEST_F(NodeJsonTest, ContentCountsRebuildSockets)
{
    installFakeContent();
    struct Case {
        const char* content;
        int inputs;    // user inputs afterwards
        int outputs;
        int contentInputs;
        int contentOutputs;
    };
    // The file holds two fixed inputs, one user input and one output.
    const Case cases[] = {
        {R"({"input_socket_count":3,"output_socket_count":1})", 3, 1, 3, 1},
        {R"({"input_socket_count":-1,"output_socket_count":2000000000})", 0, 10, 0, 10},
        {R"({"input_socket_count":2.5})", 1, 1, 1, 1},   // nothing read: the sockets decide
        {R"({})", 1, 1, 1, 1},
        {R"({"output_socket_count":0})", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"id":1,"inputs":[{"id":1,"socket_Type":1},{"id":2,"socket_Type":1},)"
                                             R"({"id":3,"socket_Type":1}],"outputs":[{"id":4,"socket_Type":2}],)"
                                             R"("Content":)") + c.content + "}";
        auto node = load(json.c_str());
        EXPECT_EQ(node->getContent(), nullptr);   // loading makes no view
        EXPECT_EQ(node->getConfigurableInputSocketCount(), c.inputs) << c.content;
        EXPECT_EQ(node->getOutputs().size(), c.outputs) << c.content;
        EXPECT_EQ(node->content().getInputSocketCount(), c.contentInputs) << c.content;
        EXPECT_EQ(node->content().getOutputSocketCount(), c.contentOutputs) << c.content;
        // Rebuilding keeps the sockets read from the file at the front, so the first fixed input
        // still has its id and edges naming it would still find it.
        EXPECT_EQ(node->getInputs()[0]->id, 1u);
    }
}

// The sockets a node keeps of a long list, and only they, stand on its card
// where their index and place put them; those the content's counts drop
// leave nothing behind.
TEST_F(NodeJsonTest, TheCardShowsExactlyTheSocketsKept)
{
    installFakeContent();
    // Writes a socket list with consecutive ids and indices. Outputs get position 3; the first two
    // inputs get 1, as fixed inputs do, and the rest 2. So sockets(3, 1, 1) gives ids 1, 2, 3 at
    // positions 1, 1, 2.
    const auto sockets = [](int count, quint32 firstId, int type) {
        QStringList objects;
        for (int i = 0; i < count; ++i)
            objects << QStringLiteral(R"({"id":%1,"index":%2,"position":%3,"socket_Type":%4})")
                           .arg(firstId + quint32(i))
                           .arg(i)
                           .arg(type == 2 ? 3 : i < 2 ? 1 : 2)
                           .arg(type);
        return QStringLiteral("[%1]").arg(objects.join(QLatin1Char(',')));
    };
    // The sockets read from the file come first; the node makes the rest.
    struct Case {
        const char* what;
        QString inputs;
        QString outputs;
        const char* counts;
        // Only the ids that come from the file are listed. The counts beside them cover the whole
        // list, fixed inputs included.
        QList<quint32> inputIdsRead;
        qsizetype inputCount;
        QList<quint32> outputIdsRead;
        qsizetype outputCount;
    };
    // The input count leaves out the two fixed inputs: 42 inputs with a count of 1 leave 2 + 1 =
    // 3, the ids 1 to 3. In the last case an empty list and a count of 2 give 2 + 2 = 4 inputs,
    // all made by the node, and output 100 is followed by two made ones.
    const Case cases[] = {
        {"surplus inputs", sockets(42, 1, 1), sockets(1, 100, 2), R"("input_socket_count":1,"output_socket_count":1)",
         {1, 2, 3}, 3, {100}, 1},
        {"surplus outputs", sockets(3, 1, 1), sockets(40, 100, 2), R"("input_socket_count":1,"output_socket_count":2)",
         {1, 2, 3}, 3, {100, 101}, 2},
        {"no counts: all kept", sockets(6, 1, 1), sockets(4, 100, 2), R"("program_code":"")", {1, 2, 3, 4, 5, 6}, 6,
         {100, 101, 102, 103}, 4},
        {"fixed inputs made, user inputs padded", QStringLiteral("[]"), sockets(1, 100, 2),
         R"("input_socket_count":2,"output_socket_count":3)", {}, 4, {100}, 3},
    };
    // Compares just the front of a list, since sockets the node makes take their ids from the
    // running counter.
    const auto firstIds = [](const QList<std::shared_ptr<Socket>>& list, qsizetype count) {
        QList<quint32> ids;
        for (const auto& socket : list.mid(0, count))
            ids << socket->id;
        return ids;
    };
    for (const Case& c : cases) {
        const QString json = QStringLiteral(R"({"id":1,"inputs":%1,"outputs":%2,"Content":{%3}})")
                                 .arg(c.inputs, c.outputs, QString::fromUtf8(c.counts));
        auto node = load(json.toUtf8().constData());
        EXPECT_EQ(node->getInputs().size(), c.inputCount) << c.what;
        EXPECT_EQ(node->getOutputs().size(), c.outputCount) << c.what;
        EXPECT_EQ(firstIds(node->getInputs(), c.inputIdsRead.size()), c.inputIdsRead) << c.what;
        EXPECT_EQ(firstIds(node->getOutputs(), c.outputIdsRead.size()), c.outputIdsRead) << c.what;
        // Items retired on the canvas go on the next pass of the event loop.
        QCoreApplication::processEvents();
        int socketItems = 0;
        // The card may have other child items, so only socket items are counted. An item left by a
        // dropped socket would make the sum exceed the two lists.
        for (const QGraphicsItem* child : node->getGrNode()->childItems())
            socketItems += dynamic_cast<const QDMGraphicsSocket*>(child) != nullptr;
        EXPECT_EQ(socketItems, node->getInputs().size() + node->getOutputs().size()) << c.what;
        for (const auto& socket : node->getInputs() + node->getOutputs()) {
            // Stops the test on a null item, which the next two checks would dereference.
            ASSERT_NE(socket->getGrSocket(), nullptr) << c.what;
            EXPECT_EQ(socket->getGrSocket()->parentItem(), node->getGrNode()) << c.what;
            EXPECT_EQ(socket->getGrSocket()->pos(), node->getSocketPos(socket->index, socket->getPosition())) << c.what;
        }
    }
}

TEST_F(NodeJsonTest, MissingCountsKeepUserSocketsAndTheirEdges)
{
    installFakeContent();
    auto other = makeNode(QStringLiteral("O"), 0, 1);
    // Four inputs are two fixed and two user inputs, and the content names no count. Taking the
    // missing count as 0 would drop the inputs 3 and 4, and with them the socket the edge below
    // ends at.
    auto node = load(R"({"id":2,"inputs":[{"id":1,"socket_Type":1},{"id":2,"socket_Type":1},
        {"id":3,"socket_Type":1},{"id":4,"socket_Type":1}],"outputs":[],"Content":{"program_code":""}})");
    // Place 3 is the second user input, the last in the list and so the first to go if the count
    // came out too low.
    auto edge = connect(other->getOutputs()[0], node->getInputs()[3]);
    EXPECT_EQ(node->getConfigurableInputSocketCount(), 2);
    EXPECT_EQ(node->content().getInputSocketCount(), 2);
    EXPECT_EQ(scene->getEdges().size(), 1);
}

} // namespace
