// A node with more user inputs or outputs than the node editor's 10, as the
// window saves it, opens again with every socket and edge, quietly and
// unmodified; counts that do not fit the sockets the file lists are brought
// to them, bounded at 10 or the list where it holds more, told, and saved
// that way. The dump reads such a node the same way: its program may name a
// node that is joined to it only through an input beyond the 10th.
#include "../graph/kept_sockets.h"
#include "example_project.h"
#include "orvanta_run.h"
#include "window_fixture.h"

#include "support/case_name.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <utility>

namespace {

// 传送带's sockets in the files of these tests: its inputs from 310001 on,
// its outputs from 320001 on. 分拣气缸 keeps the example's sockets, its
// output 300008 and its user input 300007.
constexpr qint64 kFirstBeltInput = 310001;
constexpr qint64 kFirstBeltOutput = 320001;
constexpr qint64 kSorterOutput = 300008;
constexpr qint64 kSorterInput = 300007;

QJsonObject edgeObject(qint64 id, qint64 start, qint64 end)
{
    return QJsonObject{{"id", id}, {"edge_type", 1}, {"strat", start}, {"end", end}};
}

graphtest::SocketListing beltListing(int inputsListed, int outputsListed)
{
    return {kFirstBeltInput, inputsListed, kFirstBeltOutput, outputsListed};
}

// The bundled example with 传送带 listing `inputsListed` user inputs and
// `outputsListed` outputs, and the edges of every one of them to and from
// 分拣气缸.
QJsonObject exampleWithBelt(int inputsListed, int outputsListed)
{
    QJsonObject root = exampleProject();
    editNode(root, 0, [&](QJsonObject& belt) {
        EXPECT_EQ(belt.value("title").toString(), S("传送带"));
        belt.insert("inputs", graphtest::listedInputs(beltListing(inputsListed, outputsListed)));
        belt.insert("outputs", graphtest::listedOutputs(beltListing(inputsListed, outputsListed)));
    });
    root.insert("edges", graphtest::edgesOnEverySocket(beltListing(inputsListed, outputsListed), kSorterOutput,
                                                       kSorterInput));
    return root;
}

// The project's text with 传送带's stored counts (the example's first
// counts, of 1 and 1) written as given.
QByteArray withBeltCounts(const QJsonObject& root, const char* inputCount, const char* outputCount)
{
    return graphtest::withStoredCounts(QJsonDocument(root).toJson(), inputCount, outputCount);
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct WideCase {
    const char* what;
    const char* inputCount;
    int inputsListed;
    const char* outputCount;
    int outputsListed;
    int inputs;    // 传送带's user inputs afterwards
    int outputs;
    const char* told;   // the repair lines of the first open; empty: none
};

void PrintTo(const WideCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class WideNodeTest : public WindowTest, public ::testing::WithParamInterface<WideCase> {
protected:
    // 传送带 as the case leaves it: its counts, the sockets kept of those
    // the file lists, in their order, each with its edge, and no other edge.
    void expectTheBelt(const WideCase& c, const char* step)
    {
        const auto nodes = scene().getNodes();
        ASSERT_EQ(nodes.size(), 2) << step;
        ASSERT_EQ(nodes.first()->getTitle(), S("传送带")) << step;
        graphtest::expectKeptSockets(scene(), *nodes.first(), beltListing(c.inputsListed, c.outputsListed), c.inputs,
                                     c.outputs, step);
    }

    QTemporaryDir dir;
};

TEST_P(WideNodeTest, OpensWithTheSocketsItListsUpToItsCountsAndReopensTheSaveQuietly)
{
    const WideCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("wide.json");
    ASSERT_TRUE(writeFile(file, withBeltCounts(exampleWithBelt(c.inputsListed, c.outputsListed), c.inputCount,
                                               c.outputCount)));

    open(file);
    const QStringList told = *c.told ? QStringList{repairedProjectWarning(S(c.told))} : QStringList();
    EXPECT_EQ(dialogs->askedOf("warning"), told);
    EXPECT_EQ(window->isProjectModified(), *c.told != '\0');
    EXPECT_EQ(window->windowTitle(), *c.told ? S("Orvanta - wide *") : S("Orvanta - wide"));
    expectTheBelt(c, "opened");

    dialogs->saveAnswers = {dir.filePath("saved.json")};
    dialogs->overwriteAnswers = {true};
    {
        testsupport::LogCapture quiet;
        window->saveProjectAs();
    }
    dialogs->asked.clear();
    open(dir.filePath("saved.json"));
    EXPECT_EQ(dialogs->askedOf("warning"), QStringList());
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(window->windowTitle(), S("Orvanta - saved"));
    expectTheBelt(c, "saved and reopened");
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WideNodeTest,
    ::testing::Values(
        WideCase{"15 inputs and 12 outputs as listed", "15", 15, "12", 12, 15, 12, ""},
        WideCase{"10 inputs and 10 outputs as listed", "10", 10, "10", 10, 10, 10, ""},
        WideCase{"3 inputs and 2 outputs as listed", "3", 3, "2", 2, 3, 2, ""},
        WideCase{"15 inputs of 3 listed", "15", 3, "1", 1, 10, 1,
                 "· 节点 #1「传送带」的输入连接点数“input_socket_count” 15 超出 0 到 10，已改为 10\n"
                 "· 节点 #1「传送带」的输入连接点数“input_socket_count” 10 与输入连接点列表“inputs”中的用户输入连接点（3 个）"
                 "不符，已按 10 补齐连接点"},
        WideCase{"12 outputs of 2 listed", "1", 1, "12", 2, 1, 10,
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 12 超出 0 到 10，已改为 10\n"
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 10 与输出连接点列表“outputs”中的连接点（2 个）"
                 "不符，已按 10 补齐连接点"},
        WideCase{"the largest int as inputs of 15 listed", "2147483647", 15, "12", 12, 15, 12,
                 "· 节点 #1「传送带」的输入连接点数“input_socket_count” 2147483647 超出 0 到 15，已改为 15"},
        WideCase{"the largest int as outputs of 12 listed", "15", 15, "2147483647", 12, 15, 12,
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 2147483647 超出 0 到 12，已改为 12"},
        WideCase{"2^31 inputs of 15 listed", "2147483648", 15, "12", 12, 15, 12,
                 "· 节点 #1「传送带」的输入连接点数“input_socket_count” 2147483648 超出 0 到 15，已改为 15"},
        WideCase{"2^32 outputs of 12 listed", "15", 15, "4294967296", 12, 15, 12,
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 4294967296 超出 0 到 12，已改为 12"},
        WideCase{"10 inputs of 15 listed", "10", 15, "12", 12, 10, 12,
                 "· 节点 #1「传送带」的输入连接点数“input_socket_count” 10 与输入连接点列表“inputs”中的用户输入连接点（15 个）"
                 "不符，已按 10 去掉多余的连接点\n"
                 "· 第 11 条连线（ID 20011）的端点连接点不存在，已丢弃\n"
                 "· 第 12 条连线（ID 20012）的端点连接点不存在，已丢弃\n"
                 "· 第 13 条连线（ID 20013）的端点连接点不存在，已丢弃\n"
                 "· 第 14 条连线（ID 20014）的端点连接点不存在，已丢弃\n"
                 "· 第 15 条连线（ID 20015）的端点连接点不存在，已丢弃"},
        WideCase{"3 outputs of 12 listed", "15", 15, "3", 12, 15, 3,
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 3 与输出连接点列表“outputs”中的连接点（12 个）"
                 "不符，已按 3 去掉多余的连接点\n"
                 "· 第 19 条连线（ID 20019）的端点连接点不存在，已丢弃\n"
                 "· 第 20 条连线（ID 20020）的端点连接点不存在，已丢弃\n"
                 "· 第 21 条连线（ID 20021）的端点连接点不存在，已丢弃\n"
                 "· 第 22 条连线（ID 20022）的端点连接点不存在，已丢弃\n"
                 "· 第 23 条连线（ID 20023）的端点连接点不存在，已丢弃\n"
                 "· 第 24 条连线（ID 20024）的端点连接点不存在，已丢弃\n"
                 "· 第 25 条连线（ID 20025）的端点连接点不存在，已丢弃\n"
                 "· 第 26 条连线（ID 20026）的端点连接点不存在，已丢弃\n"
                 "· 第 27 条连线（ID 20027）的端点连接点不存在，已丢弃"},
        WideCase{"negative outputs of 2 listed", "15", 15, "-2", 2, 15, 0,
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count”为负数 -2，已改为 0\n"
                 "· 节点 #1「传送带」的输出连接点数“output_socket_count” 0 与输出连接点列表“outputs”中的连接点（2 个）"
                 "不符，已按 0 去掉多余的连接点\n"
                 "· 第 16 条连线（ID 20016）的端点连接点不存在，已丢弃\n"
                 "· 第 17 条连线（ID 20017）的端点连接点不存在，已丢弃"}));

// The dump prints the image of a wide node's project, whose 传送带 commands
// 夹爪, a node joined to it only through its last user input: the image is
// the one of the same graph with 3 user inputs and 2 outputs. Where the
// counts drop that input, 夹爪 is no longer 传送带's to command and nothing
// is printed.
struct DumpCase {
    const char* what;
    const char* inputCount;
    int inputsListed;
    const char* outputCount;
    int outputsListed;
    int exitCode;   // 0: the reference image
};

void PrintTo(const DumpCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class WideNodeDumpTest : public ::testing::TestWithParam<DumpCase> {
protected:
    // The project of the case with 夹爪, a copy of 分拣气缸 whose output
    // ends on 传送带's last user input, and the line of 传送带 that commands it.
    QString write(const char* name, const char* inputCount, int inputsListed, const char* outputCount,
                  int outputsListed)
    {
        QJsonObject root = exampleWithBelt(inputsListed, outputsListed);
        QJsonArray nodes = root.value("nodes").toArray();
        QJsonObject gripper = nodes.at(1).toObject();
        gripper.insert("id", 3);
        gripper.insert("title", S("夹爪"));
        gripper.insert("pos_y", 300.0);
        const graphtest::SocketListing gripperSockets{330001, 1, 330004, 1};
        gripper.insert("inputs", graphtest::listedInputs(gripperSockets));
        gripper.insert("outputs", graphtest::listedOutputs(gripperSockets));
        QJsonObject content = gripper.value("Content").toObject();
        content.insert("object_title", S("夹爪"));
        QString program = content.value("program_code").toString();
        for (const auto& [from, to] : {std::pair{"L2_", "L3_"}, std::pair{"E2_", "E3_"}, std::pair{"[2_", "[3_"}})
            program.replace(S(from), S(to));
        content.insert("program_code", program);
        gripper.insert("Content", content);
        nodes.append(gripper);
        root.insert("nodes", nodes);
        editNode(root, 0, [](QJsonObject& belt) {
            QJsonObject beltContent = belt.value("Content").toObject();
            const QString program = beltContent.value("program_code").toString();
            EXPECT_TRUE(program.contains(S("停止[1_6_状态]-->\n")));
            beltContent.insert("program_code", QString(program).replace(S("停止[1_6_状态]-->\n"),
                                                                        S("停止[1_6_状态]-->\nL1_7[控制_夹爪_停止]-->\n")));
            belt.insert("Content", beltContent);
        });
        // 夹爪 takes the last user input from 分拣气缸.
        const qint64 lastInput = kFirstBeltInput + 1 + inputsListed;
        QJsonArray edges;
        for (const QJsonValue& edge : root.value("edges").toArray())
            if (edge.toObject().value("end").toInteger() != lastInput)
                edges.append(edge);
        edges.append(edgeObject(20001 + edges.size(), 330004, lastInput));
        root.insert("edges", edges);
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(writeFile(path, withBeltCounts(root, inputCount, outputCount)));
        return path;
    }

    QTemporaryDir dir;
};

TEST_P(WideNodeDumpTest, PrintsTheImageOfEveryEdgeTheCountsKeep)
{
    const DumpCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const OrvantaRun reference = runOrvanta(dir.path(), {"--dump-raw", write("narrow.json", "3", 3, "2", 2)});
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    ASSERT_TRUE(reference.out.startsWith("0XAA, 0X55, ")) << reference.out.left(80).toStdString();

    const OrvantaRun r = runOrvanta(
        dir.path(), {"--dump-raw", write("wide.json", c.inputCount, c.inputsListed, c.outputCount, c.outputsListed)});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.exitCode == 0 ? reference.out : QByteArray());
    EXPECT_EQ(r.err, QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WideNodeDumpTest,
    ::testing::Values(DumpCase{"15 inputs and 12 outputs as listed", "15", 15, "12", 12, 0},
                      DumpCase{"the largest int as inputs of 15 listed", "2147483647", 15, "12", 12, 0},
                      DumpCase{"2^31 inputs of 15 listed", "2147483648", 15, "12", 12, 0},
                      DumpCase{"2^32 outputs of 12 listed", "15", 15, "4294967296", 12, 0},
                      DumpCase{"10 inputs of 15 listed", "10", 15, "12", 12, 7},
                      DumpCase{"negative inputs of 3 listed", "-3", 3, "2", 2, 7}));

} // namespace
