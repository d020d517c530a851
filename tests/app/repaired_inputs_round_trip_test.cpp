// A node whose input list lacks its fixed inputs gets them back where a new
// node has them, with socket ids no socket of the file holds, also in the
// first project opened after start (whose sockets the window's first node
// has already counted past); the repaired project, saved and reopened,
// tells nothing more.
#include "window_fixture.h"

#include "graph/node_edge.h"
#include "support/case_name.h"
#include "support/test_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

namespace {

struct InputsCase {
    const char* what;
    const char* inputs;   // JSON for 传送带's "inputs"; empty: no such key
    const char* told;     // the repair message's list at the first open
};

void PrintTo(const InputsCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class RepairedInputsTest : public WindowTest, public ::testing::WithParamInterface<InputsCase> {
protected:
    void open(const QString& file)
    {
        testsupport::LogCapture quiet;
        dialogs->saveChangesAnswers = {QMessageBox::Discard};
        dialogs->openAnswers = {file};
        window->openProject();
    }

    // The bundled example with 传送带's input list replaced.
    static QByteArray exampleWithInputs(const char* inputs)
    {
        QFile example(testsupport::sourceDir() + S("/examples/conveyor.json"));
        EXPECT_TRUE(example.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(example.readAll()).object();
        QJsonArray nodes = root.value("nodes").toArray();
        QJsonObject belt = nodes.at(0).toObject();
        EXPECT_EQ(belt.value("title").toString(), S("传送带"));
        if (*inputs)
            belt.insert("inputs", QJsonDocument::fromJson(QByteArray("[") + inputs + "]").array().at(0));
        else
            belt.remove("inputs");
        nodes.replace(0, belt);
        root.insert("nodes", nodes);
        return QJsonDocument(root).toJson();
    }

    // The sockets of the open project: 传送带's inputs in their places,
    // every id once, 分拣气缸 with the ids of the file, and the file's edge
    // from 传送带's output to 分拣气缸's user input.
    void expectTheExamplesGraph(const char* what)
    {
        const auto nodes = scene().getNodes();
        ASSERT_EQ(nodes.size(), 2) << what;
        const auto& belt = nodes.at(0);
        const auto& sorter = nodes.at(1);
        QList<SOCKETPOS> places;
        for (const auto& input : belt->getInputs())
            places << input->getPosition();
        EXPECT_EQ(places, (QList<SOCKETPOS>{SOCKETPOS::LEFT_TOP, SOCKETPOS::LEFT_TOP, SOCKETPOS::LEFT_BOTTOM})) << what;
        QList<quint32> sorterIds;
        for (const auto& list : {sorter->getInputs(), sorter->getOutputs()})
            for (const auto& socket : list)
                sorterIds << socket->id;
        EXPECT_EQ(sorterIds, (QList<quint32>{300005, 300006, 300007, 300008})) << what;
        QSet<quint32> ids;
        int sockets = 0;
        for (const auto& node : nodes)
            for (const auto& list : {node->getInputs(), node->getOutputs()})
                for (const auto& socket : list) {
                    ids.insert(socket->id);
                    ++sockets;
                }
        EXPECT_EQ(ids.size(), sockets) << what;
        ASSERT_EQ(scene().getEdges().size(), 1) << what;
        const auto edge = scene().getEdges().first();
        EXPECT_EQ(edge->getStartSocket().lock(), belt->getOutputs().value(0)) << what;
        EXPECT_EQ(edge->getEndSocket().lock(), sorter->getInputs().value(2)) << what;
    }

    QTemporaryDir dir;
};

TEST_P(RepairedInputsTest, FixedInputsComeBackInPlaceAndTheSaveReopensQuietly)
{
    const InputsCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath("broken.json");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(exampleWithInputs(c.inputs));
    file.close();

    // The window's own first node holds the socket ids the file starts with.
    ASSERT_EQ(scene().getNodes().size(), 1);
    open(broken);
    EXPECT_EQ(dialogs->askedOf("warning").join('\n').toStdString(),
              repairedProjectWarning(S(c.told)).toStdString())
        << c.what;
    EXPECT_TRUE(window->isProjectModified()) << c.what;
    expectTheExamplesGraph(c.what);

    dialogs->saveAnswers = {dir.filePath("repaired.json")};
    {
        testsupport::LogCapture quiet;
        window->saveProjectAs();
    }
    dialogs->asked.clear();
    open(dir.filePath("repaired.json"));
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList()) << c.what;
    EXPECT_FALSE(window->isProjectModified()) << c.what;
    EXPECT_EQ(window->windowTitle(), S("Orvanta - repaired")) << c.what;
    expectTheExamplesGraph(c.what);
}

const char* const kCountRepaired =
    "· 节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
    "已按 1 补齐连接点";

INSTANTIATE_TEST_SUITE_P(
    InputLists, RepairedInputsTest,
    ::testing::Values(
        InputsCase{"no input list", "", kCountRepaired},
        InputsCase{"an empty list", "[]",
                   "· 节点 #1「传送带」缺少固定输入连接点（急停输入、暂停输入），已补齐\n"
                   "· 节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
                   "已按 1 补齐连接点"},
        InputsCase{"a list that is no array", R"({"id": 300001})",
                   "· 节点 #1「传送带」的输入连接点列表“inputs”不是数组，未读取\n"
                   "· 节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
                   "已按 1 补齐连接点"},
        InputsCase{"only the first fixed input", R"([{"id": 300001, "index": 0, "position": 1, "socket_Type": 1}])",
                   "· 节点 #1「传送带」缺少固定输入连接点（暂停输入），已补齐\n"
                   "· 节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
                   "已按 1 补齐连接点"}));

} // namespace
