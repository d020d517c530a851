// A node whose input list lacks its fixed inputs gets them back where a new
// node has them, with socket ids no socket of the file holds and no edge of
// the file names, also in the first project opened after start (whose
// sockets the window's first node has already counted past) and one opened
// after another project: an edge to the user input the file no longer holds
// is dropped and told. The repaired project, saved and reopened, tells
// nothing more.
#include "example_project.h"
#include "window_fixture.h"

#include "graph/node_edge.h"
#include "support/case_name.h"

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
    const char* told;     // what the first open tells before the lines of kEveryCaseTells
};

void PrintTo(const InputsCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// The padded user input and the dropped edge, told at every first open.
const char* const kEveryCaseTells =
    "· 节点 #1「传送带」的输入连接点数“input_socket_count” 1 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，"
    "已按 1 补齐连接点\n"
    "· 第 2 条连线（ID 20002）的端点连接点不存在，已丢弃";

class RepairedInputsTest : public WindowTest, public ::testing::WithParamInterface<InputsCase> {
protected:
    // The bundled example with 传送带's input list replaced, and a second
    // edge, from 分拣气缸's output to 传送带's former user input 300003.
    static QByteArray exampleWithInputs(const char* inputs)
    {
        QJsonObject root = exampleProject();
        editNode(root, 0, [&](QJsonObject& belt) {
            EXPECT_EQ(belt.value("title").toString(), S("传送带"));
            setMember(belt, "inputs", inputs);
        });
        QJsonArray edges = root.value("edges").toArray();
        edges.append(QJsonObject{{"id", 20002}, {"edge_type", 1}, {"strat", 300008}, {"end", 300003}});
        root.insert("edges", edges);
        return QJsonDocument(root).toJson();
    }

    // The example's 传送带 alone, its socket ids 299997 to 300000: a
    // project opened after it starts the socket counter there.
    static QByteArray beltEndingAt300000()
    {
        QJsonObject root = exampleProject();
        QJsonObject belt = root.value("nodes").toArray().at(0).toObject();
        qint64 id = 299997;
        for (const char* key : {"inputs", "outputs"}) {
            QJsonArray sockets = belt.value(key).toArray();
            for (qsizetype i = 0; i < sockets.size(); ++i) {
                QJsonObject socket = sockets.at(i).toObject();
                socket.insert("id", id++);
                sockets.replace(i, socket);
            }
            belt.insert(key, sockets);
        }
        root.insert("nodes", QJsonArray{belt});
        root.insert("edges", QJsonArray());
        return QJsonDocument(root).toJson();
    }

    void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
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
    write(broken, exampleWithInputs(c.inputs));
    const QString before = dir.filePath("before.json");
    write(before, beltEndingAt300000());

    // The window's own first node holds the socket ids the file starts with.
    ASSERT_EQ(scene().getNodes().size(), 1);
    for (const bool afterAnotherProject : {false, true}) {
        SCOPED_TRACE(afterAnotherProject ? "opened after a project whose socket ids end at 300000"
                                         : "the first project opened after start");
        if (afterAnotherProject)
            open(before);
        dialogs->asked.clear();
        open(broken);
        const QString told = *c.told ? S(c.told) + '\n' + S(kEveryCaseTells) : S(kEveryCaseTells);
        EXPECT_EQ(dialogs->askedOf("warning").join('\n').toStdString(), repairedProjectWarning(told).toStdString())
            << c.what;
        EXPECT_TRUE(window->isProjectModified()) << c.what;
        expectTheExamplesGraph(c.what);

        dialogs->saveAnswers = {dir.filePath("repaired.json")};
        dialogs->overwriteAnswers = {true};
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
}

INSTANTIATE_TEST_SUITE_P(
    InputLists, RepairedInputsTest,
    ::testing::Values(InputsCase{"no input list", "", ""},
                      InputsCase{"an empty list", "[]", "· 节点 #1「传送带」缺少固定输入连接点（急停输入、暂停输入），已补齐"},
                      InputsCase{"a list that is no array", R"({"id": 300001})",
                                 "· 节点 #1「传送带」的输入连接点列表“inputs”不是数组，未读取"},
                      InputsCase{"only the first fixed input",
                                 R"([{"id": 300001, "index": 0, "position": 1, "socket_Type": 1}])",
                                 "· 节点 #1「传送带」缺少固定输入连接点（暂停输入），已补齐"}));

} // namespace
