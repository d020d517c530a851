// Whole nodes from a fixture file: the node's content and neighbours, its
// program, and the exact header, numeric code, records, refusals, pointer
// table and thread table it must give.
#include "node_fixture.h"
#include "support/log_capture.h"
#include "support/test_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Replays stored nodes through the encoder and compares its results with values kept in the same
// JSON object. loadNodes reads the fixture, build turns an object into a node, its neighbours and
// its flag tables, and both tests walk that list. The first test holds the encoder to the stored
// values; the second encodes the "\n" form first and takes that result as the yardstick for the
// other line ends. An encoder gets its node source and alias resolver before it encodes anything.
// JSON string lists pass through strings(), which gives an empty list when the key is missing or
// is not an array.
QStringList strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

// The fixture lists just the triggered names, so a name that is not listed is absent from the map
// rather than present as false.
QMap<QString, bool> flagsOf(const QJsonValue& value)
{
    QMap<QString, bool> flags;
    for (const QString& name : strings(value))
        flags.insert(name, true);
    return flags;
}

// The JSON stays beside the node because the expected values are read from it later. Copies of
// this struct share one node through the pointer, so a change made through a copy or a const
// reference reaches the same node.
struct GoldenNode {
    QJsonObject json;
    std::shared_ptr<FixtureNode> node = makeNode();
    FlagTable flags;
};

GoldenNode build(const QJsonObject& json)
{
    GoldenNode g;
    g.json = json;
    FixtureNode& n = *g.node;
    n.owner = {json.value("id").toInt(), json.value("title").toString()};
    for (const QString& s : strings(json.value("states")))
        n.state(s);
    const QJsonObject mutex = json.value("mutex").toObject();
    for (auto it = mutex.begin(); it != mutex.end(); ++it)
        n.mutex.insert(it.key(), strings(it.value()));
    for (const QString& a : strings(json.value("actions")))
        n.action(a);
    n.stateFlags = flagsOf(json.value("stateTriggered"));
    n.actionFlags = flagsOf(json.value("actionTriggered"));
    n.program = strings(json.value("program")).join(QLatin1Char('\n'));
    for (const QJsonValue& v : json.value("connections").toArray()) {
        const QJsonObject c = v.toObject();
        std::shared_ptr<FixtureNode> other;
        // A connection counts as having content unless the fixture says false outright. With
        // false, other stays null and the connection carries just an id, a title and a side.
        if (c.value("content").toBool(true)) {
            other = makeNode();
            other->owner = {c.value("id").toInt(), c.value("title").toString()};
            for (const QString& s : strings(c.value("states")))
                other->state(s);
            for (const QString& a : strings(c.value("actions")))
                other->action(a);
        }
        // Any side other than "input", a missing one included, passes false here.
        n.connect(c.value("id").toInt(), c.value("title").toString(), other, c.value("side").toString() == "input");
    }
    const QJsonObject global = json.value("globalFlags").toObject();
    for (auto it = global.begin(); it != global.end(); ++it)
        g.flags.global.insert(it.key(), it.value().toInt());
    const QJsonObject local = json.value("localFlags").toObject();
    // Local flags are grouped under the node id as text: a flag of node 3 lands in local["3"]. A
    // node without local flags gets no group at all.
    for (auto it = local.begin(); it != local.end(); ++it)
        g.flags.local[QString::number(n.owner.id)].insert(it.key(), it.value().toInt());
    return g;
}

QList<GoldenNode> loadNodes()
{
    QFile file(testsupport::fixturePath(QStringLiteral("encoding/node_programs.json")));
    // EXPECT is used because ASSERT needs a function that returns void. If the file does not open,
    // parsing yields no nodes and the check below fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QList<GoldenNode> nodes;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value("nodes").toArray())
        nodes.append(build(v.toObject()));
    // With an empty list the loops in both tests would run zero times and pass without testing
    // anything.
    EXPECT_FALSE(nodes.isEmpty());
    return nodes;
}

} // namespace

TEST(GoldenNodes, EveryTableComesOutExactly)
{
    testsupport::LogCapture quiet;
    for (const GoldenNode& g : loadNodes()) {
        SCOPED_TRACE(g.json.value("title").toString().toStdString());
        // A fresh encoder for this node keeps results of the previous one from leaking in.
        InstructionEncoder encoder;
        encoder.setNodeSource(g.node);
        encoder.setFlagAliasResolver(g.flags.resolver());

        // The header text is kept because both pointer table calls below take it as an argument.
        const QString header = encoder.encodeNodeTriggerHeader(g.node->owner.id, g.node->stateFlags, g.node->actionFlags);
        EXPECT_EQ(header, g.json.value("header").toString());
        EXPECT_EQ(hexBytes(encoder.encodeCSVLineToBinary(header)), g.json.value("headerRecord").toString());

        const auto result = encoder.encodeProgram(g.node->program);
        EXPECT_EQ(result.outputLines, strings(g.json.value("numeric")));

        QStringList records;
        for (const auto& line : result.encoded)
            records.append(hexBytes(line.record));
        EXPECT_EQ(records, strings(g.json.value("records")));

        QStringList refused;
        // Line number and reason are joined into one string on both sides, so a mismatch prints
        // the two together and the order of refusals counts.
        for (const auto& r : result.refused)
            refused.append(QStringLiteral("%1: %2").arg(r.lineNumber).arg(r.reason));
        QStringList expectedRefused;
        for (const QJsonValue& v : g.json.value("refused").toArray())
            expectedRefused.append(
                QStringLiteral("%1: %2").arg(v.toObject().value("line").toInt()).arg(v.toObject().value("reason").toString()));
        EXPECT_EQ(refused, expectedRefused);

        QList<int> pointers;
        for (const QJsonValue& v : g.json.value("pointerTable").toArray())
            pointers.append(v.toInt());
        // The table is asked for twice, from the finished result and from the program text; both
        // ways must agree with the fixture.
        EXPECT_EQ(encoder.generateInstructionPointerTable(result, header), pointers);
        EXPECT_EQ(encoder.generateInstructionPointerTable(g.node->program, header), pointers);

        QMap<int, std::pair<int, int>> threads;
        for (const QJsonValue& v : g.json.value("threadTable").toArray()) {
            const QJsonArray row = v.toArray();
            // The first number of a row is the key and the other two form the pair: [1, 1, 3]
            // becomes 1 -> (1, 3). A repeated key would replace the earlier row.
            threads.insert(row[0].toInt(), {row[1].toInt(), row[2].toInt()});
        }
        EXPECT_EQ(encoder.generateThreadTable(result), threads);
        EXPECT_EQ(encoder.generateThreadTable(g.node->program), threads);
        EXPECT_TRUE(encoder.validateNumericCode(result.numericCode()));
    }
}

// A program whose lines end in "\r\n", in a lone "\r" or in a mix of the
// three encodes line for line as with "\n": the same codes, records,
// refusals and line numbers, targets by name resolved the same way.
TEST(GoldenNodes, EveryLineEndGivesTheSameEncoding)
{
    testsupport::LogCapture quiet;
    for (const GoldenNode& g : loadNodes()) {
        SCOPED_TRACE(g.json.value("title").toString().toStdString());
        const QString lf = g.node->program;
        InstructionEncoder reference;
        reference.setNodeSource(g.node);
        reference.setFlagAliasResolver(g.flags.resolver());
        const auto expected = reference.encodeProgram(lf);
        const QStringList lines = lf.split(QLatin1Char('\n'));
        QString mixed;
        // The line ends rotate by index and the last line gets none: a, b, c, d becomes
        // a\r\nb\rc\nd.
        for (int i = 0; i < lines.size(); ++i)
            mixed += lines[i] + QString::fromLatin1(i + 1 == lines.size() ? "" : i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        for (const QString& program : {lines.join(QStringLiteral("\r\n")), lines.join(QLatin1Char('\r')), mixed}) {
            // The node's own program is swapped along with the argument, so that text read through
            // the node source matches the text being encoded.
            g.node->program = program;
            InstructionEncoder encoder;
            encoder.setNodeSource(g.node);
            encoder.setFlagAliasResolver(g.flags.resolver());
            const auto result = encoder.encodeProgram(program);
            EXPECT_EQ(result.outputLines, expected.outputLines);
            // The sizes must match before the loop, which indexes both lists by i; ASSERT leaves
            // the test before it could run past the shorter one.
            ASSERT_EQ(result.encoded.size(), expected.encoded.size());
            for (int i = 0; i < result.encoded.size(); ++i)
                EXPECT_EQ(result.encoded[i].record, expected.encoded[i].record) << "record " << i;
            ASSERT_EQ(result.refused.size(), expected.refused.size());
            for (int i = 0; i < result.refused.size(); ++i) {
                EXPECT_EQ(result.refused[i].lineNumber, expected.refused[i].lineNumber);
                EXPECT_EQ(result.refused[i].reason, expected.refused[i].reason);
            }
        }
        g.node->program = lf;
    }
}
