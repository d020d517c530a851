// A node's stored socket counts against the sockets its file lists: a
// node with more than 10 user inputs or outputs, as the program saves it,
// reads back with every socket and edge and nothing told, while a count
// above both 10 and the list (up to the largest 64-bit count) makes no more
// sockets than the list holds or 10. What the load changed is told, and
// what it took saves and reopens quietly.
#include "graph_fixture.h"
#include "kept_sockets.h"

#include "graph/project_loader.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace graphtest;

namespace {

// The socket ids of node A ("宽"): its inputs from 1000 on, its outputs
// from 2000 on; node B ("源") has the inputs 11 to 13 and the output 14.
constexpr qint64 kFirstInputId = 1000;
constexpr qint64 kFirstOutputId = 2000;
constexpr SocketListing kSourceSockets{11, 1, 14, 1};
constexpr qint64 kSourceOutput = 14;
constexpr qint64 kSourceInput = 13;

struct CountCase {
    const char* what;
    // The stored counts as JSON numbers (text, so that a count beyond 32
    // bits can be written) and the sockets the file lists.
    const char* inputCount;
    int inputsListed;   // user inputs, after the two fixed ones
    const char* outputCount;
    int outputsListed;
    // The node afterwards.
    int inputs;
    int outputs;
    QStringList told;
};

void PrintTo(const CountCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

SocketListing listing(const CountCase& c)
{
    return {kFirstInputId, c.inputsListed, kFirstOutputId, c.outputsListed};
}

// The project of a case: A with its listed sockets and counts, B, and the
// edges of every socket of A to and from B.
QByteArray projectText(const CountCase& c)
{
    const QJsonObject wide{{"id", 1},
                           {"title", QStringLiteral("宽")},
                           {"inputs", listedInputs(listing(c))},
                           {"outputs", listedOutputs(listing(c))},
                           {"Content", QJsonObject{{"object_title", QStringLiteral("宽")},
                                                   {"input_socket_count", 1},
                                                   {"output_socket_count", 1}}}};
    const QJsonObject source{
        {"id", 2},
        {"title", QStringLiteral("源")},
        {"inputs", listedInputs(kSourceSockets)},
        {"outputs", listedOutputs(kSourceSockets)},
        {"Content", QJsonObject{{"object_title", QStringLiteral("源")},
                                {"input_socket_count", 1},
                                {"output_socket_count", 1}}}};
    const QJsonArray edges = edgesOnEverySocket(listing(c), kSourceOutput, kSourceInput);
    return withStoredCounts(QJsonDocument(QJsonObject{{"nodes", QJsonArray{wide, source}}, {"edges", edges}}).toJson(),
                            c.inputCount, c.outputCount);
}

// The lines of edges `first` to `last` (positions in the file, from 1)
// dropped with the sockets they ended on.
QStringList dropped(int first, int last)
{
    QStringList lines;
    for (int position = first; position <= last; ++position)
        lines << QStringLiteral("第 %1 条连线（ID %2）的端点连接点不存在，已丢弃").arg(position).arg(20000 + position);
    return lines;
}

class LoadSocketCountsTest : public GraphTest, public ::testing::WithParamInterface<CountCase> {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        installFakeContent();
        ASSERT_TRUE(dir.isValid());
    }

    // The node A as read: its counts, the sockets kept of those the file
    // lists in their order, and one edge on each of them.
    void expectNode(const CountCase& c, const char* step)
    {
        ASSERT_EQ(scene->getNodes().size(), 2) << step;
        expectKeptSockets(*scene, *scene->getNodes().first(), listing(c), c.inputs, c.outputs, step);
    }

    QTemporaryDir dir;
};

TEST_P(LoadSocketCountsTest, KeepsTheListedSocketsUpToTheirCountAndSavesWhatItTook)
{
    const CountCase& c = GetParam();
    const QString file = dir.filePath(QStringLiteral("counts.json"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(projectText(c));
    }
    testsupport::LogCapture quiet;
    const projectloader::LoadedProject loaded = projectloader::load(file, scene);
    ASSERT_TRUE(loaded) << loaded.error.toStdString();
    EXPECT_EQ(scene->loadRepairs(), c.told) << scene->loadRepairs().join('\n').toStdString();
    expectNode(c, "the file");

    const QString saved = dir.filePath(QStringLiteral("saved.json"));
    ASSERT_TRUE(scene->saveToFile(saved.toStdString())) << scene->getLastError().toStdString();
    ASSERT_TRUE(projectloader::load(saved, scene));
    EXPECT_EQ(scene->loadRepairs(), QStringList()) << scene->loadRepairs().join('\n').toStdString();
    expectNode(c, "saved and reopened");
}

const char* const kInputCount = "节点 #1「宽」的输入连接点数“input_socket_count”";
const char* const kOutputCount = "节点 #1「宽」的输出连接点数“output_socket_count”";

QString inputs(const char* text)
{
    return QString::fromUtf8(kInputCount) + QString::fromUtf8(text);
}

QString outputs(const char* text)
{
    return QString::fromUtf8(kOutputCount) + QString::fromUtf8(text);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, LoadSocketCountsTest,
    ::testing::Values(
        // As the program saves a node with more sockets than the editor's 10.
        CountCase{"15 inputs and 12 outputs as listed", "15", 15, "12", 12, 15, 12, {}},
        CountCase{"11 inputs as listed", "11", 11, "1", 1, 11, 1, {}},
        CountCase{"10 inputs and 10 outputs as listed", "10", 10, "10", 10, 10, 10, {}},
        CountCase{"3 inputs and 2 outputs as listed", "3", 3, "2", 2, 3, 2, {}},
        CountCase{"no sockets as listed", "0", 0, "0", 0, 0, 0, {}},
        // Counts above what the list holds grow the node up to 10 only.
        CountCase{"15 inputs of 3 listed",
                  "15", 3, "1", 1, 10, 1,
                  {inputs(" 15 超出 0 到 10，已改为 10"),
                   inputs(" 10 与输入连接点列表“inputs”中的用户输入连接点（3 个）不符，已按 10 补齐连接点")}},
        CountCase{"12 outputs of 2 listed",
                  "1", 1, "12", 2, 1, 10,
                  {outputs(" 12 超出 0 到 10，已改为 10"),
                   outputs(" 10 与输出连接点列表“outputs”中的连接点（2 个）不符，已按 10 补齐连接点")}},
        CountCase{"16 inputs of 15 listed",
                  "16", 15, "1", 1, 15, 1, {inputs(" 16 超出 0 到 15，已改为 15")}},
        CountCase{"7 inputs of 3 listed",
                  "7", 3, "1", 1, 7, 1,
                  {inputs(" 7 与输入连接点列表“inputs”中的用户输入连接点（3 个）不符，已按 7 补齐连接点")}},
        // A hostile count makes no more sockets than the list holds or 10.
        CountCase{"the largest int as inputs of 15 listed",
                  "2147483647", 15, "1", 1, 15, 1, {inputs(" 2147483647 超出 0 到 15，已改为 15")}},
        CountCase{"the largest int as outputs of 12 listed",
                  "1", 1, "2147483647", 12, 1, 12, {outputs(" 2147483647 超出 0 到 12，已改为 12")}},
        CountCase{"the largest int as inputs of none listed",
                  "2147483647", 0, "0", 0, 10, 0,
                  {inputs(" 2147483647 超出 0 到 10，已改为 10"),
                   inputs(" 10 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，已按 10 补齐连接点")}},
        // Integers beyond an int (up to 64 bits) are out of range, not
        // counts of another kind.
        CountCase{"2^31 inputs of 15 listed",
                  "2147483648", 15, "1", 1, 15, 1, {inputs(" 2147483648 超出 0 到 15，已改为 15")}},
        CountCase{"2^31 outputs of 12 listed",
                  "1", 1, "2147483648", 12, 1, 12, {outputs(" 2147483648 超出 0 到 12，已改为 12")}},
        CountCase{"2^32 inputs of none listed",
                  "4294967296", 0, "0", 0, 10, 0,
                  {inputs(" 4294967296 超出 0 到 10，已改为 10"),
                   inputs(" 10 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，已按 10 补齐连接点")}},
        CountCase{"the largest 64-bit number as outputs of 12 listed",
                  "1", 1, "18446744073709551615", 12, 1, 12, {outputs(" 18446744073709551615 超出 0 到 12，已改为 12")}},
        // So are wider ones, which RapidJSON reads as floating-point numbers.
        CountCase{"2^64 inputs of none listed",
                  "18446744073709551616", 0, "0", 0, 10, 0,
                  {inputs(" 18446744073709551616 超出 0 到 10，已改为 10"),
                   inputs(" 10 与输入连接点列表“inputs”中的用户输入连接点（0 个）不符，已按 10 补齐连接点")}},
        CountCase{"10^20 outputs of 12 listed",
                  "1", 1, "100000000000000000000", 12, 1, 12, {outputs(" 100000000000000000000 超出 0 到 12，已改为 12")}},
        CountCase{"minus 2^64 outputs of 12 listed",
                  "1", 1, "-18446744073709551616", 12, 1, 0,
                  QStringList{outputs(" -18446744073709551616 超出 0 到 12，已改为 0"),
                              outputs(" 0 与输出连接点列表“outputs”中的连接点（12 个）不符，已按 0 去掉多余的连接点")}
                      + dropped(2, 13)},
        CountCase{"minus 2^32 inputs of 3 listed",
                  "-4294967296", 3, "1", 1, 0, 1,
                  QStringList{inputs(" -4294967296 超出 0 到 10，已改为 0"),
                              inputs(" 0 与输入连接点列表“inputs”中的用户输入连接点（3 个）不符，已按 0 去掉多余的连接点")}
                      + dropped(1, 3)},
        // Counts below the list drop the sockets beyond it with their edges.
        CountCase{"10 inputs of 15 listed",
                  "10", 15, "1", 1, 10, 1,
                  QStringList{inputs(" 10 与输入连接点列表“inputs”中的用户输入连接点（15 个）不符，已按 10 去掉多余的连接点")}
                      + dropped(11, 15)},
        CountCase{"10 outputs of 12 listed",
                  "1", 1, "10", 12, 1, 10,
                  QStringList{outputs(" 10 与输出连接点列表“outputs”中的连接点（12 个）不符，已按 10 去掉多余的连接点")}
                      + dropped(12, 13)},
        CountCase{"3 inputs of 15 listed",
                  "3", 15, "1", 1, 3, 1,
                  QStringList{inputs(" 3 与输入连接点列表“inputs”中的用户输入连接点（15 个）不符，已按 3 去掉多余的连接点")}
                      + dropped(4, 15)},
        CountCase{"12 outputs of 15 listed",
                  "1", 1, "12", 15, 1, 12,
                  QStringList{outputs(" 12 与输出连接点列表“outputs”中的连接点（15 个）不符，已按 12 去掉多余的连接点")}
                      + dropped(14, 16)},
        CountCase{"negative inputs of 15 listed",
                  "-1", 15, "1", 1, 0, 1,
                  QStringList{inputs("为负数 -1，已改为 0"),
                              inputs(" 0 与输入连接点列表“inputs”中的用户输入连接点（15 个）不符，已按 0 去掉多余的连接点")}
                      + dropped(1, 15)},
        CountCase{"negative outputs of 12 listed",
                  "1", 1, "-12", 12, 1, 0,
                  QStringList{outputs("为负数 -12，已改为 0"),
                              outputs(" 0 与输出连接点列表“outputs”中的连接点（12 个）不符，已按 0 去掉多余的连接点")}
                      + dropped(2, 13)}));

} // namespace
