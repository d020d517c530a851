#include "encoding_pane/encoding_dump.h"

#include "encoding/instruction_encoder.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/log_capture.h"

#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString kStop = QStringLiteral("L1_1[停止_时序停止]-->");
const QStringList kIntro{QStringLiteral("// ========================================"),
                         QStringLiteral("// Binary Encoded Program Data (uint8_t format)"),
                         QStringLiteral("// ========================================"),
                         QStringLiteral("// Format: All values encoded as uint8_t"),
                         QStringLiteral("// - Values 0-255: 1 byte"),
                         QStringLiteral("// - Values 256-65535: 2 bytes (big-endian)"),
                         QString()};

class EncodingDumpTest : public ContentSceneTest {
protected:

    std::shared_ptr<Node> makeNode(const QString& type = QStringLiteral("FLOWCHART"))
    {
        auto node = std::make_shared<Node>(scene, QStringLiteral("工位"));
        node->nodeType = type;
        node->initUi(QList<int>{0}, QList<int>{0});
        return node;
    }

    // What the encoder itself makes of the lines (the dump must show exactly this).
    static QString numericOf(const QString& line) { return InstructionEncoder().encodeProgramToNumeric(line); }
    static QByteArray bytesOf(const QString& numeric) { return InstructionEncoder().encodeCSVLineToBinary(numeric); }

    EncodingDumpBuilder builder;
};

} // namespace

TEST(EncodingDataRow, BytesOffsetAndCode)
{
    EXPECT_EQ(encodingDataRow(QByteArray::fromHex("0a01ff"), 4, QStringLiteral("10,1,255")),
              QStringLiteral("0A 01 FF         // [Byte 4] CSV: 10,1,255"));
}

TEST_F(EncodingDumpTest, BlankProgramIsEmpty)
{
    const EncodingDump dump = builder.build(QStringLiteral(" \n\n  "), makeNode(), {}, {});
    EXPECT_EQ(dump.outcome, EncodingDump::Outcome::Empty);
    EXPECT_EQ(dump.rows, QStringList{QStringLiteral("// 程序代码为空")});
}

TEST_F(EncodingDumpTest, RowsOffsetsAndTheLineToRowPairing)
{
    auto node = makeNode();
    const QString program = QStringLiteral("// 说明\n") + kStop + QStringLiteral("\n\n")
        + QStringLiteral("L1_2[停止_时序停止]-->-----备注");
    const EncodingDump dump = builder.build(program, node, {}, {});
    ASSERT_EQ(dump.outcome, EncodingDump::Outcome::Success) << dump.rows.join(QLatin1Char('\n')).toStdString();

    InstructionEncoder encoder;
    const QString header = encoder.encodeNodeTriggerHeader(int(node->id), {}, {});
    const QByteArray headerBytes = bytesOf(header);
    const QString first = numericOf(kStop);
    const QString second = numericOf(QStringLiteral("L1_2[停止_时序停止]-->"));
    ASSERT_FALSE(headerBytes.isEmpty());
    ASSERT_FALSE(first.isEmpty());

    QStringList expected = kIntro;
    expected << QStringLiteral("// === 节点触发标志头部 ===") << encodingDataRow(headerBytes, 0, header) << QString()
             << QStringLiteral("// === 程序代码编码 ===")
             << encodingDataRow(bytesOf(first), int(headerBytes.size()), first)
             << encodingDataRow(bytesOf(second), int(headerBytes.size() + bytesOf(first).size()), second)
             << QString();
    ASSERT_GE(dump.rows.size(), expected.size());
    EXPECT_EQ(dump.rows.mid(0, int(expected.size())), expected);
    // The tables follow: the pointer table, an empty row, the thread table.
    EXPECT_EQ(dump.rows.at(int(expected.size()) + 1), QStringLiteral("// 指令指针表"));
    // Lines without a section run in no thread.
    EXPECT_EQ(dump.rows.mid(int(dump.rows.size()) - 5),
              (QStringList{QStringLiteral("// ========================================"), QStringLiteral("// 线程表"),
                           QStringLiteral("// ========================================"), QStringLiteral("// 无线程"),
                           QString()}));

    // Program line 1 is row 11 and line 3 row 12; the comment and the blank line have none.
    EXPECT_EQ(dump.rowOfLine, (QHash<int, int>{{1, 11}, {3, 12}}));
    EXPECT_EQ(dump.lineOfRow, (QHash<int, int>{{11, 1}, {12, 3}}));

    // Again: every line and the header come from the caches and show the same.
    const EncodingDump again = builder.build(program, node, {}, {});
    EXPECT_EQ(again.rows, dump.rows);
    EXPECT_TRUE(builder.byteCache().contains(first));
    EXPECT_TRUE(builder.byteCache().contains(header));
}

TEST_F(EncodingDumpTest, ProgramThatEncodesToNothingFails)
{
    testsupport::LogCapture log;
    const EncodingDump dump = builder.build(QStringLiteral("这不是指令"), makeNode(), {}, {});
    EXPECT_EQ(dump.outcome, EncodingDump::Outcome::Failure);
    EXPECT_EQ(dump.rows, QStringList{QStringLiteral("// 编码失败或结果为空\n// 请检查程序代码格式")});
    EXPECT_TRUE(dump.rowOfLine.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("程序代码编码失败")));
}

TEST_F(EncodingDumpTest, StateDiagramNodeShowsItsConvertedProgram)
{
    const QString diagram = QStringLiteral("stateDiagram-v2\nL1_1 : 停止_时序停止\nL1_2 : 停止_时序停止\nL1_1 --> L1_2");
    auto node = makeNode(QStringLiteral("STATE_DIAGRAM"));
    const EncodingDump shown = builder.build(diagram, node, {}, {});
    ASSERT_EQ(shown.outcome, EncodingDump::Outcome::Success);
    // Diagram lines are not program lines: nothing is paired.
    EXPECT_TRUE(shown.rowOfLine.isEmpty());

    node->nodeType = QStringLiteral("FLOWCHART");
    EncodingDumpBuilder plain;
    const EncodingDump lines = plain.build(kStop + QStringLiteral("\nL1_2[停止_时序停止]-->"), node, {}, {});
    ASSERT_EQ(lines.outcome, EncodingDump::Outcome::Success);
    EXPECT_EQ(shown.rows, lines.rows);
}

// The older text form: the introduction under its shorter rule, the code
// rows with offsets from 0 and the image's own bytes, no trigger header, the
// pointer table's title; a state-diagram node shows its converted program.
TEST_F(EncodingDumpTest, OlderTextFormHasTheImagesBytesFromOffsetZero)
{
    const QString second = QStringLiteral("L1_2[停止_时序停止]-->");
    const QString a = numericOf(kStop);
    const QString b = numericOf(second);
    const QString rule = QStringLiteral("// ================================");
    const QString expected = QStringList{rule,
                                         QStringLiteral("// Binary Encoded Program Data (uint8_t format)"),
                                         rule,
                                         kIntro.at(3),
                                         kIntro.at(4),
                                         kIntro.at(5),
                                         QString(),
                                         QStringLiteral("// === 节点触发标志头部 ==="),
                                         encodingDataRow(bytesOf(a), 0, a),
                                         encodingDataRow(bytesOf(b), int(bytesOf(a).size()), b),
                                         QString(),
                                         rule,
                                         QStringLiteral("// 指令指针表"),
                                         rule}
                                 .join(QLatin1Char('\n'));
    EXPECT_EQ(binaryFormattedProgram(kStop + QStringLiteral("\n// 说明\n") + second, makeNode()), expected);

    const QString diagram = QStringLiteral("L1_1 : 停止_时序停止\nL1_2 : 停止_时序停止\nL1_1 --> L1_2");
    EXPECT_EQ(binaryFormattedProgram(diagram, makeNode(QStringLiteral("STATE_DIAGRAM"))), expected);

    EXPECT_EQ(binaryFormattedProgram(QString(), makeNode()), QString());
    EXPECT_EQ(binaryFormattedProgram(QStringLiteral("这不是指令"), makeNode()), QString());
}
