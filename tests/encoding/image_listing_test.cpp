// Text forms of the image and of a run: the commented image listing, the
// node and program listings, the table texts and the JSON export.
#include "image_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace imagetest;

namespace {

// Pins the text forms of an encoder's data, mostly by whole strings, so a changed label, space or
// line break fails a test. The tests go from an encoder without a run, through a run over small
// projects, to the JSON export and the commented image listing. Where a project has nodes,
// generateGlobalEncoding comes first and the listings are then read from that same encoder. The
// expected offsets, pointers and totals follow from the record sizes, so changing a test program
// means working them out again. These heading lines are shared by two tests, and their empty last
// entry makes the joined text end in a line break.
const char* const kHeaderZh[] = {"// ========================================", "// 节点程序数据 (uint8_t 二进制格式)",
                                 "// ========================================", "// 格式: 所有值编码为 uint8_t",
                                 "// - 值 0-255: 1 字节", "// - 值 256-65535: 2 字节 (大端序)",
                                 "// 示例: 1 = 0x0001 -> 00 01", ""};

} // namespace

TEST_F(ImageTest, ListingsOfAnEncoderThatNeverRan)
{
    GlobalDataEncoder encoder;
    QStringList header;
    for (const char* l : kHeaderZh)
        header.append(QString::fromUtf8(l));
    // Asking for a node the encoder does not hold gives the heading alone, not an empty string or
    // an error text.
    EXPECT_EQ(encoder.getNodeEncodingData(1, true), header.join('\n'));
    EXPECT_TRUE(encoder.getNodeEncodingData(1, true).endsWith('\n'));
    EXPECT_TRUE(encoder.getGlobalProgramData().startsWith(
        QStringLiteral("// ========================================\n// Global Program Data (uint8_t binary format)\n")));
    EXPECT_TRUE(encoder.getGlobalProgramData().endsWith(QStringLiteral("-> 00 01\n")));
    // The two placeholders are in different languages, English for the thread table and Chinese
    // for the pointer table, and both are pinned that way.
    EXPECT_EQ(encoder.getGlobalThreadTable(), QStringLiteral("// Empty thread table"));
    EXPECT_EQ(encoder.getGlobalPointerTable(), QStringLiteral("// 空指令指针表"));
    EXPECT_EQ(encoder.formatStatistics(),
              QStringLiteral("// 总节点数: 0\n// 总线程数: 0\n// 总指令数: 0\n// 总字段数: 0\n// 全局指针数: 0"));
}

TEST_F(ImageTest, NodeAndProgramListingsOfARun)
{
    Project project;
    // Node 2 is added before node 1 on purpose: the global listings below must still put node 1
    // first. Both use thread 1, so the tables must keep equal thread numbers of different nodes
    // apart.
    project.addNode(2, QStringLiteral("乙"), stopThread(1, 1));
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();

    QStringList node;
    for (const char* l : kHeaderZh)
        node.append(QString::fromUtf8(l));
    // Offsets here count from the node's own first byte. The header's five values take 6 bytes, as
    // the first value uses two (2 is 00 02) and the others one; a record of four values takes 5 in
    // the same way. That puts the records at 6, 11 and 16 and makes the node 21 bytes long.
    node << QStringLiteral("// ===== 节点 2: 乙 ====") << QStringLiteral("// === 节点触发标志头部 ===")
         << QStringLiteral("00 02 00 00 00 00         // [字节 0] CSV: 2,0,0,0,0") << QString()
         << QStringLiteral("// === 程序代码编码 ===")
         << QStringLiteral("00 01 01 00 FF         // [字节 6] CSV: 1,1,0,255")
         << QStringLiteral("00 01 01 0C EA         // [字节 11] CSV: 1,1,12,234")
         << QStringLiteral("00 01 01 00 FE         // [字节 16] CSV: 1,1,0,254") << QString();
    EXPECT_EQ(encoder->getNodeEncodingData(2, true), node.join('\n'));
    // The language switch changes the labels but leaves the node's title as it is.
    EXPECT_TRUE(encoder->getNodeEncodingData(2, false).contains(QStringLiteral("// ===== Node 2: 乙 ====\n// === Node Trigger Header ===")));

    const QString program = encoder->getGlobalProgramData();
    // Offsets run on across nodes: node 2's header follows node 1's 21 bytes.
    EXPECT_TRUE(program.contains(QStringLiteral("\n// ===== Node 2: 乙 =====\n// === 节点触发标志头部 ===\n"
                                                "00 02 00 00 00 00         // [Byte 21] CSV: 2,0,0,0,0\n")))
        << program.toStdString();
    // Node 2 starts at byte 21 and its last record lies 16 bytes further on, at 37. The text ends
    // there, without a line break.
    EXPECT_TRUE(program.endsWith(QStringLiteral("00 01 01 00 FE         // [Byte 37] CSV: 1,1,0,254")));

    // Ranges are counted from 1 and run on across nodes: three records give node 1 the range 1 to
    // 3 and node 2 the range 4 to 6.
    EXPECT_EQ(encoder->getGlobalThreadTable(),
              QStringLiteral("// Format: NodeID,ThreadNum,ThreadStartIdx,ThreadEndIdx\n"
                             "// ThreadStartIdx/ThreadEndIdx: thread's range in global pointer table\n"
                             "1,1,1,3  // Node 1: 甲 - Thread 1\n"
                             "2,1,4,6  // Node 2: 乙 - Thread 1"));
    // Pointers advance by the 5 bytes of a record and leave out the 6-byte trigger headers, so
    // node 2 carries on at 15. They are therefore not the byte offsets printed in the program
    // listing.
    EXPECT_EQ(encoder->getGlobalPointerTable(), QStringLiteral("0,5,10,15,20,25"));
    // The 24 fields are six records of four values; the header values are not counted.
    EXPECT_EQ(encoder->formatStatistics(),
              QStringLiteral("// 总节点数: 2\n// 总线程数: 2\n// 总指令数: 6\n// 总字段数: 24\n// 全局指针数: 6"));

    // The second argument is the number of bytes on a line. A break comes between lines and not
    // after the last: 100 bytes stay on one line, 101 give one break.
    EXPECT_EQ(encoder->formatBinaryData(QByteArray(), 100), QString());
    EXPECT_EQ(encoder->formatBinaryData(hex("00010A"), 100), QStringLiteral("00 01 0A"));
    EXPECT_EQ(encoder->formatBinaryData(QByteArray(100, '\x11'), 100).count('\n'), 0);
    EXPECT_EQ(encoder->formatBinaryData(QByteArray(101, '\x11'), 100).count('\n'), 1);
}

TEST_F(ImageTest, JsonExportAndAFailedWrite)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("global_encoding.json"));
    ASSERT_TRUE(encoder->exportToJson(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root.value("nodes").toArray().at(0).toObject().value("nodeTitle").toString(), QStringLiteral("甲"));
    EXPECT_EQ(root.value("nodes").toArray().at(0).toObject().value("threads").toArray(), QJsonArray{1});
    EXPECT_EQ(root.value("threads").toArray().at(0).toObject().value("endPointer").toInt(), 3);
    // One node with three records of four values gives 12 fields.
    EXPECT_EQ(root.value("statistics").toObject().value("totalFields").toInt(), 12);

    GlobalDataEncoder empty;
    const QString emptyPath = dir.filePath(QStringLiteral("empty.json"));
    ASSERT_TRUE(empty.exportToJson(emptyPath));
    QFile emptyFile(emptyPath);
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    const QJsonObject emptyRoot = QJsonDocument::fromJson(emptyFile.readAll()).object();
    EXPECT_TRUE(emptyRoot.value("nodes").toArray().isEmpty());
    // The default of -1 tells a missing key from a total that really is 0.
    EXPECT_EQ(emptyRoot.value("statistics").toObject().value("totalNodes").toInt(-1), 0);

    // A folder that does not exist, and a path that is a folder: reported, nothing left behind.
    testsupport::LogCapture capture;
    EXPECT_FALSE(encoder->exportToJson(dir.filePath(QStringLiteral("missing/x.json"))));
    EXPECT_FALSE(encoder->exportToJson(dir.path()));
    // The capture starts after the good exports, so these two errors belong to the two failed
    // ones.
    EXPECT_EQ(capture.texts(QStringLiteral("error")).size(), 2);
    // The two files are the good exports, so a failed export may not leave a partial or temporary
    // file beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ImageTest, CommentedListingOfTheEmptyImage)
{
    Project project;
    auto encoder = project.encoder();
    // No generateGlobalEncoding call comes first, so the listing must also work for an encoder
    // that has not been run.
    const QString zh = encoder->getStructuredArrayFormatted(true);
    EXPECT_TRUE(zh.startsWith(QStringLiteral("// ========================================\n// 结构化数组数据（带头部和CRC校验）\n")));
    // A part's length is its data plus 10 bytes of frame: two for the separator, four for the data
    // length and four for the CRC. Part 1 has 34 data bytes and so 44 in all, the others 4 and so
    // 14, which gives the offsets 0, 44, 58 and 72.
    EXPECT_TRUE(zh.contains(QStringLiteral("// 魔数: 0XAA 0X55\n// 版本号: 0X01\n// 部分数量: 4\n"
                                           "// 部分1 - 偏移量: 0, 长度: 44\n// 部分2 - 偏移量: 44, 长度: 14\n"
                                           "// 部分3 - 偏移量: 58, 长度: 14\n// 部分4 - 偏移量: 72, 长度: 14\n"
                                           "// 头部CRC32: 0X7A34493C\n")));
    // Sections without data still appear, with a line saying so, and keep their place in the
    // order. The empty last string makes the match include the line break after the CRC.
    EXPECT_TRUE(zh.contains(joinedLines({"// 部分1: 资源编码", "// ========================================",
                                    "// 分隔符: 0XFF01", "// 数据长度: 34字节", "", "// --- 索引头部（从二进制读取） ---",
                                    "// 模块数量: 7", "// 模块偏移量（索引头部数据）:", "00 00 00 00", "00 00 00 00",
                                    "00 00 00 00", "00 00 00 00", "00 00 00 00", "00 00 00 00", "00 00 00 00", "",
                                    "// --- 实际数据（索引头部后） ---", "// 数据:", "// 无数据管道数据", "",
                                    "// --- 通信接口编码 ---", "// 无通信接口数据", "", "// 无传感器数据", "",
                                    "// 无执行器数据", "", "// --- 节点触发标志头部 ---", "// 无节点触发标志头部数据", "",
                                    "// --- 变量类型Modbus地址映射 ---", "FF FF    // 变量类型Modbus地址映射", "",
                                    "// 部分CRC32: 0XD7E0E4E2", ""})))
        << zh.toStdString();
    // With no threads, part 2 holds just its row count, four zero bytes, and the CRC is the one of
    // those bytes.
    EXPECT_TRUE(zh.contains(joinedLines({"// 部分2: 全局线程表", "// ========================================",
                                    "// 分隔符: 0XFF02", "// 数据长度: 4字节", "", "// --- 索引头部 ---",
                                    "// 线程行数: 0", "// 索引头部数据:", "00 00 00 00", "", "// 数据:",
                                    "// 部分CRC32: 0X2144DF1C", ""})));
    // The total is a 40-byte header plus the parts: 40 + 44 + 14 + 14 + 14 = 126.
    EXPECT_TRUE(zh.endsWith(joinedLines({"// 统计信息", "// ========================================", "// 总大小: 126字节",
                                    "// 总节点数: 0", "// 总线程数: 0", "// 总指令数: 0", "// 总传感器数: 0",
                                    "// 总执行器数: 0"})));

    const QString en = encoder->getStructuredArrayFormatted(false);
    EXPECT_TRUE(en.contains(QStringLiteral("\n// MAGIC NUMBER: 0XAA 0X55\n// VERSION: 0X01\n// Part Count: 4\n")));
    // The second separator byte is the part number, so 0XFF03 marks part 3.
    EXPECT_TRUE(en.contains(QStringLiteral("\n// SEPARATOR: 0XFF03\n// Data Length: 4 bytes\n")));
    // The CRC equals the one in the Chinese listing, since the language affects the comments and
    // not the bytes.
    EXPECT_TRUE(en.contains(QStringLiteral("\n// HEADER CRC32: 0X7A34493C\n")));
    EXPECT_FALSE(en.contains(QStringLiteral("节点触发标志头部")));
}

TEST_F(ImageTest, CommentedListingDecodesThreadsActionsAndProgramData)
{
    Project project;
    auto node = project.addNode(1, QStringLiteral("泵"),
                                joinedLines({"L1_T1([段头])-->", "启动[1_2_动作]-->", "运行[1_3_状态]-->", "E1_T1([段尾])"}));
    // The state and the action carry the names used in the program, which gives those two lines
    // something in the node to match.
    node->node->state(QStringLiteral("运行"));
    node->node->action(QStringLiteral("启动"));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    const QString zh = encoder->getStructuredArrayFormatted(true);
    // Four two-byte values: node 1, thread 1, start 1 and end 4, as the program has four lines
    // with a record.
    EXPECT_TRUE(zh.contains(QStringLiteral("\n00 01 00 01 00 01 00 04       // Node 1: 泵 - Thread 1\n")));
    // The row is three two-byte values and three single bytes, and the comment behind it spells
    // them out in that order: node 1, thread 1, action sequence 1, action at 1, state at 2,
    // difference 2. These row comments are in English even in the Chinese listing.
    EXPECT_TRUE(zh.contains(QStringLiteral("\n// 指令总数: 1\n// 索引头部数据:\n00 00 00 00\n// 数据:\n"
                                           "00 01 00 01 00 01 01 02 02    // Node 1: 泵 - Thread 1, ActionSeq:A1, "
                                           "Action@1 -> State@2, IndexDiff:2\n")))
        << zh.toStdString();
    // 22 record bytes after a 20-byte index: 16 on the first line, 6 on the second.
    const int dataLine = int(zh.indexOf(QStringLiteral("    // 字节 ")));
    // indexOf gives -1 when the text is missing, so this stops the test if no data line was
    // printed.
    ASSERT_GT(dataLine, 0);
    EXPECT_EQ(zh.count(QStringLiteral("    // 字节 ")), 2);
    EXPECT_TRUE(zh.contains(QStringLiteral("// 总节点数: 1\n// 总线程数: 1\n// 总指令数: 4")));
}
