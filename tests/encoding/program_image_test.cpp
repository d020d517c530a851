// The program image end to end: header, four framed parts, index tables and
// CRC-32s, checked byte for byte against images worked out by hand.
#include "encoding/image_crc32.h"
#include "encoding/program_image.h"
#include "image_fixture.h"

#include <QSignalSpy>

using namespace imagetest;

namespace {

// Reads the part data back through the header, checking every CRC with the
// reference routine.
struct ParsedImage {
    // Data of the parts without frame head and CRC. After a failed check the parts read before it
    // stay filled, so they mean something only when ok is true.
    QByteArray parts[4];
    bool ok = false;
};

// The header is 36 bytes plus their CRC. From byte 4 on it holds an offset and a length for each
// part. A part is framed as FF, its number from 1 to 4, a four-byte size, the data and a CRC, all
// numbers with the high byte first.
ParsedImage parse(const QByteArray& image)
{
    ParsedImage parsed;
    if (image.size() < 40 || referenceCrc32(image.left(36)) != uint32_t(image.mid(36, 4).toHex().toUInt(nullptr, 16)))
        return parsed;
    for (int n = 0; n < 4; ++n) {
        // Offsets in the header count from its end, hence the 40 added here.
        const int offset = 40 + int(image.mid(4 + 8 * n, 4).toHex().toUInt(nullptr, 16));
        const int length = int(image.mid(8 + 8 * n, 4).toHex().toUInt(nullptr, 16));
        // The cast matters where char is signed: the byte FF would then be -1 and never equal
        // 0xFF.
        if (uint8_t(image[offset]) != 0xFF || image[offset + 1] != char(n + 1))
            return parsed;
        const int size = int(image.mid(offset + 2, 4).toHex().toUInt(nullptr, 16));
        // The length in the header covers the whole frame, ten bytes more than the data: 2 for
        // marker and number, 4 for the size and 4 for the CRC. In the empty image part 1 has 0x22
        // + 10 = 0x2C.
        if (size + 10 != length)
            return parsed;
        parsed.parts[n] = image.mid(offset + 6, size);
        // The CRC covers the data alone. That is why the three empty parts of the smallest image
        // carry the same CRC although their part numbers differ.
        if (referenceCrc32(parsed.parts[n]) != image.mid(offset + 6 + size, 4).toHex().toUInt(nullptr, 16))
            return parsed;
    }
    parsed.ok = true;
    return parsed;
}

} // namespace

TEST(ImageCrc, StandardCheckValues)
{
    // The usual check value of CRC-32 for the nine digits. The reference routine is held to it as
    // well, because parse() relies on that routine.
    EXPECT_EQ(encoding::image::calculate_crc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(referenceCrc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(encoding::image::calculate_crc32(QByteArray()), 0u);
    QByteArray all;
    // The step 7 is odd, so the low byte runs through all 256 values before repeating; 1024 bytes
    // hold each value four times.
    for (int i = 0; i < 1024; ++i)
        all.append(char(i * 7 + 3));
    EXPECT_EQ(encoding::image::calculate_crc32(all), referenceCrc32(all));
}

TEST_F(ImageTest, EmptyEncoderGivesTheWhole126ByteImage)
{
    // 126 bytes are 40 for the header, 44 for part 1 and 14 for each of the other three. Part 1
    // still lists seven modules, all at offset 0, with FF FF as its only content; the other parts
    // hold just a count of 0.
    const QByteArray expected = hex(
        "AA550104" "00000000" "0000002C" "0000002C" "0000000E" "0000003A" "0000000E" "00000048" "0000000E" "7A34493C"
        "FF0100000022" "00000007" "00000000000000000000000000000000000000000000000000000000" "FFFF" "D7E0E4E2"
        "FF020000000400000000" "2144DF1C"
        "FF030000000400000000" "2144DF1C"
        "FF040000000400000000" "2144DF1C");
    Project project;
    auto encoder = project.encoder();
    const QByteArray image = encoder->getStructuredArrayData();
    EXPECT_EQ(image.size(), 126);
    EXPECT_EQ(image.toHex(), expected.toHex());
    EXPECT_TRUE(parse(image).ok);

    const QString raw = encoder->getStructuredArrayRaw();
    EXPECT_TRUE(raw.startsWith(QStringLiteral("0XAA, 0X55, 0X01, 0X04, 0X00")));
    EXPECT_TRUE(raw.endsWith(QStringLiteral("0X21, 0X44, 0XDF, 0X1C")));
    // 126 bytes need 125 separators, so the text has none at its end.
    EXPECT_EQ(raw.count(QStringLiteral(", ")), 125);
    EXPECT_EQ(encoding::image::rawText(QByteArray()), QStringLiteral("// 无数据"));
    EXPECT_EQ(encoding::image::rawText(hex("0A")), QStringLiteral("0X0A"));

    // Without any scene the system parameter module is FF FF as well.
    GlobalDataEncoder noScene;
    EXPECT_EQ(noScene.getStructuredArrayData().toHex(), expected.toHex());
}

// With a scene but no nodes the run counts as a success, yet it emits neither signal. A caller
// that waits for encodingGenerated hears nothing in this case.
TEST_F(ImageTest, SceneWithoutNodesRunsAndLeavesEverythingEmpty)
{
    Project project;
    project.scene->powerOnRestoreM = 999;
    auto encoder = project.encoder();
    encoder->commInterfaceEncodings = hex("0102");
    // A spy records only what is emitted after it is attached, so both must exist before the run.
    QSignalSpy generated(encoder.get(), &GlobalDataEncoder::encodingGenerated);
    QSignalSpy failed(encoder.get(), &GlobalDataEncoder::errorOccurred);
    EXPECT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_EQ(generated.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(encoder->getModuleEncoding(5), QByteArray());
    EXPECT_EQ(encoder->getModuleEncoding(6).toHex(), QByteArray("03e7"));
    const ParsedImage parsed = parse(encoder->getStructuredArrayData());
    ASSERT_TRUE(parsed.ok);
    // The two interface bytes are module 1: offsets 0 and 1 are both 0 because module 0 is empty,
    // and from module 2 on the offset is 2. The restore value 999 follows as 03 E7 in module 6.
    EXPECT_EQ(parsed.parts[0].toHex(),
              (hex("00000007") + be32(0) + be32(0) + be32(2) + be32(2) + be32(2) + be32(2) + be32(2) + hex("010203E7"))
                  .toHex());
}

// A run without a scene returns false and reports the reason once, whereas the image itself can
// still be built without a scene, as the empty-image test shows.
TEST_F(ImageTest, NoSceneFailsTheRun)
{
    GlobalDataEncoder encoder;
    QSignalSpy failed(&encoder, &GlobalDataEncoder::errorOccurred);
    EXPECT_FALSE(encoder.generateGlobalEncoding());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Scene does not exist"));
}

// One node, one sequential thread: head, action, state, foot. Every byte
// worked out by hand from the layout.
TEST_F(ImageTest, OneNodeProjectByteForByte)
{
    Project project;
    project.scene->powerOnRestoreM = 5;
    auto pump = project.addNode(1, QStringLiteral("泵"),
                                joinedLines({"L1_T1([段头])-->", "启动[1_2_动作]-->", "运行[1_3_状态]-->", "E1_T1([段尾])"}));
    pump->node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    pump->node->stateFlags.insert(QStringLiteral("运行"), true);
    pump->node->action(QStringLiteral("启动"));
    pump->node->actionFlags.insert(QStringLiteral("启动"), true);
    pump->priority.insert(QStringLiteral("启动"), true);

    auto encoder = project.encoder();
    encoder->commInterfaceEncodings = hex("000102");
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    EXPECT_TRUE(encoder->validationErrors.isEmpty());

    const NodeEncodingData data = encoder->getNodeEncoding(1);
    // The header is the code of the action line, 1,2,2,1, with one more field at its end.
    EXPECT_EQ(data.triggerHeader, QStringLiteral("1,2,2,1,1"));
    EXPECT_EQ(data.numericCode, QStringLiteral("1,1,0,255\n1,2,2,1\n1,3,1,2,01,0\n1,1,0,254"));
    EXPECT_EQ(data.threadNumbers, QList<int>{1});
    EXPECT_EQ(data.instructionCount, 4);
    // Fields summed over the four records: 4 + 4 + 6 + 4 = 18.
    EXPECT_EQ(data.fieldCount, 18);

    const QByteArray modules = hex("000102") + hex("000102020101") + emptyModbusMapping() + hex("0005");
    // The offsets mark where each module starts: three interface bytes from 0, six bytes of
    // trigger header from 3, the 60-byte Modbus mapping from 9 and the restore value from 69.
    // Equal neighbours mean an empty module between them.
    const QByteArray d1 = hex("00000007") + be32(0) + be32(0) + be32(3) + be32(3) + be32(3) + be32(9) + be32(69) + modules;
    const QByteArray d2 = hex("00000001" "00000000" "0001000100010004");
    const QByteArray d3 = hex("00000001" "01000000" "000100010001010202");
    // The record offsets 0, 5, 10 and 17 count from the end of this index, not from the start of
    // the part. The state record is the one with seven bytes, so the last record starts at 10 + 7
    // = 17.
    const QByteArray d4 = hex("00000004" "00000000" "00000005" "0000000A" "00000011"
                              "000101" "00FF" "0001020201" "00010301020100" "00010100FE");
    const QByteArray expected = frameImage(d1, d2, d3, d4);
    const QByteArray image = encoder->getStructuredArrayData();
    EXPECT_EQ(image.size(), 258);
    EXPECT_EQ(image.toHex(), expected.toHex());
    // The header's offsets and lengths as worked out: L1 113, L2 26, L3 27, L4 52.
    EXPECT_EQ(image.left(36).toHex(),
              hex("AA550104" "00000000" "00000071" "00000071" "0000001A" "0000008B" "0000001B" "000000A6" "00000034")
                  .toHex());
    EXPECT_EQ(encoder->getStructuredArrayData(), image) << "building the image twice gives the same bytes";
}

TEST_F(ImageTest, NodesAreWrittenInAscendingIdOrder)
{
    Project project;
    const QString two = joinedLines({"L1_T1([段头])-->", "L1_1[停止]-->", "E1_T1([段尾])"});
    const QString three = joinedLines({"L1_T1([段头])-->", "L1_1[停止]-->", "L1_2[停止]-->", "E1_T1([段尾])"});
    // Node 5 is added before node 2 on purpose: the order of the image has to come from the ids,
    // not from the order of adding.
    project.addNode(5, QStringLiteral("五"), three);
    project.addNode(2, QStringLiteral("二"), two);
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    EXPECT_EQ(encoder->getNodeIds(), (QList<int>{2, 5}));
    // Node starts count from 0 and thread pointers from 1. Node 2 fills three records, so node 5
    // starts at 3 while its first thread starts at 4.
    EXPECT_EQ(encoder->getNodePointerStarts().value(5), 3);
    // Threads are looked up by node id * 1000 + thread number, so thread 1 of node 2 is 2001. The
    // bare number 1 matches no node and gives 0 below.
    EXPECT_EQ(encoder->getThreadInfo(2001).startPointer, 1);
    EXPECT_EQ(encoder->getThreadInfo(2001).endPointer, 3);
    EXPECT_EQ(encoder->getThreadInfo(5001).startPointer, 4);
    EXPECT_EQ(encoder->getThreadInfo(5001).endPointer, 7);
    EXPECT_EQ(encoder->getNodeByThread(5001), 5);
    EXPECT_EQ(encoder->getNodeByThread(1), 0);

    const ParsedImage parsed = parse(encoder->getStructuredArrayData());
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.parts[1].toHex(), hex("00000002" "00000000" "00000008" "0002000100010003" "0005000100040007").toHex());
    // 7 records, node 2 first; a stop record is 00 01 01 0C EA.
    EXPECT_EQ(parsed.parts[3].left(4).toHex(), QByteArray("00000007"));
    // The data starts after the count (4 bytes) and seven offsets (28 bytes). The 15 bytes read
    // there are the three five-byte records of node 2.
    EXPECT_EQ(parsed.parts[3].mid(4 + 28, 15).toHex(), hex("00010100FF" "0001010CEA" "00010100FE").toHex());
}

TEST(ImageParts, ModuleOffsetsKeepEmptyModules)
{
    std::array<QByteArray, 7> modules;
    // Only module 5 has a size before the last one, so modules 0 to 5 all start at 0 and module 6
    // at 60. Empty modules keep their place in the index, otherwise the later ones would change
    // number.
    modules[5] = QByteArray(60, 'x');
    modules[6] = hex("FFFF");
    const QByteArray data = encoding::image::resourcePartData(modules);
    EXPECT_EQ(data.left(32).toHex(),
              (hex("00000007") + be32(0) + be32(0) + be32(0) + be32(0) + be32(0) + be32(0) + be32(60)).toHex());
}

// --- the node action table -------------------------------------------------

struct ActionCase {
    const char* name;
    QString code;                 // numeric code of node 1
    QStringList actions;          // ascending names
    QList<int> expectedRows;      // per entry: ThreadNum, AGI, SGI, IndexDiff
};

// Positions count from the node's start with the section head at 0, so an action on the next line
// is base + 1. IndexDiff counts both ends: action at base + 1 and state at base + 3 give 3.
// Records of thread 0 are left out of the count; if they were counted, the action in the
// combinational case would land on base + 4. An action that finds no state keeps four zeros in its
// row.
TEST(ActionTable, PairsActionsWithTheFollowingStateLine)
{
    const int base = 4;   // the node's pointer start
    const ActionCase cases[] = {
        {"action, wait, state",
         QStringLiteral("1,1,0,255\n1,2,2,2\n1,3,3,5,1\n1,4,1,1,01,1\n1,1,0,254"),
         {QStringLiteral("a"), QStringLiteral("b")},
         {0, 0, 0, 0, 1, base + 1, base + 3, 3}},
        {"two actions before one state: only the second pairs",
         QStringLiteral("1,1,0,255\n1,2,2,1\n1,3,2,2\n1,4,1,1,01,1\n1,5,1,1,01,1\n1,1,0,254"),
         {QStringLiteral("a"), QStringLiteral("b")},
         {0, 0, 0, 0, 1, base + 2, base + 3, 2}},
        {"lower thread wins for an action in two threads",
         QStringLiteral("1,1,0,255\n1,2,2,1\n1,3,1,1,01,1\n1,1,0,254\n2,1,0,255\n2,2,2,1\n2,3,1,1,01,1\n2,1,0,254"),
         {QStringLiteral("a")},
         {1, base + 1, base + 2, 2}},
        {"combinational section first takes no position",
         QStringLiteral("0,1,0,253\n0,2,4,1,0,1,1\n0,1,0,252\n1,1,0,255\n1,2,2,1\n1,3,1,1,01,1\n1,1,0,254"),
         {QStringLiteral("a")},
         {1, base + 1, base + 2, 2}},
        {"state line without pending action pairs nothing",
         QStringLiteral("1,1,0,255\n1,2,1,1,01,1\n1,1,0,254"),
         {QStringLiteral("a")},
         {0, 0, 0, 0}},
    };
    for (const ActionCase& c : cases) {
        QMap<int, QString> codes{{1, c.code}};
        QMap<int, QList<int>> threads{{1, {1, 2}}};
        // Both threads get the same start, so the case with two threads is decided by the thread
        // number alone.
        QList<encoding::image::ThreadStart> starts{{1, 1, base}, {1, 2, base}};
        encoding::image::ActionNodeContent node;
        node.nodeId = 1;
        node.hasContent = true;
        node.actionNames = c.actions;
        // Only the first action carries the flag, which shows that flags are matched to actions by
        // their position in the list.
        for (int i = 0; i < c.actions.size(); ++i)
            node.priorityFlags.append(i == 0);
        const auto entries = encoding::image::buildActionTable(codes, threads, starts, {node});
        ASSERT_EQ(entries.size(), c.actions.size()) << c.name;
        for (int i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(entries[i].NodeID, 1);
            EXPECT_EQ(entries[i].ActionSeq, i + 1);
            EXPECT_EQ(entries[i].NodePtrStart, base);
            EXPECT_EQ(entries[i].PriorityTriggerFlag, i == 0);
            // expectedRows is flat, four numbers for each action, so action i starts at 4 * i.
            EXPECT_EQ(entries[i].ThreadNum, c.expectedRows[4 * i]);
            EXPECT_EQ(entries[i].ActionGlobalIndex, c.expectedRows[4 * i + 1]);
            EXPECT_EQ(entries[i].StateGlobalIndex, c.expectedRows[4 * i + 2]);
            EXPECT_EQ(entries[i].IndexDiff, c.expectedRows[4 * i + 3]);
        }
    }
}

TEST(ActionTable, NodesWithoutEncodedThreadsGetNoEntries)
{
    encoding::image::ActionNodeContent node;
    node.nodeId = 3;
    node.hasContent = true;
    node.actionNames = {QStringLiteral("a")};
    node.priorityFlags = {false};
    EXPECT_TRUE(encoding::image::buildActionTable({}, {}, {}, {node}).isEmpty());
    // The node has code here, but its list of threads is empty, and that alone is enough to leave
    // it out.
    EXPECT_TRUE(encoding::image::buildActionTable({{3, QStringLiteral("1,1,12,234")}}, {{3, {}}}, {}, {node}).isEmpty());
}

TEST(ImageParts, FieldsThatDoNotFitAreReported)
{
    encoding::image::ImageParts parts;
    // Only the node id is too large in this row. The end pointer 300 fits its two bytes and must
    // not be reported.
    parts.threads.append({70000, 1, 1, 300, QStringLiteral("大")});
    encoding::image::ActionStateMapping entry;
    entry.NodeID = 1;
    entry.NodePtrStart = 300;
    entry.ActionSeq = 256;
    parts.actions.append(entry);
    QStringList problems;
    const QByteArray image = encoding::image::assembleImage(parts, &problems);
    EXPECT_EQ(problems,
              (QStringList{QStringLiteral("线程 1 (节点 70000: 大): NodeID 值 70000 超出2字节范围 (0-65535)"),
                           QStringLiteral("动作表 (节点 1, 动作序号 256): NodePtrStart 值 300 超出1字节范围 (0-255)"),
                           QStringLiteral("动作表 (节点 1, 动作序号 256): ActionSeq 值 256 超出1字节范围 (0-255)")}));
    // The bytes still keep the low bits, as the layout has always had them.
    const ParsedImage parsed = parse(image);
    // Reporting does not stop the image from being built. The CRCs are taken over the shortened
    // bytes, so the image still parses: 70000 (0x11170) became 11 70, 300 (0x12C) became 2C and
    // 256 became 00.
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.parts[1].mid(8, 2).toHex(), QByteArray("1170"));
    EXPECT_EQ(parsed.parts[2].mid(8 + 4, 2).toHex(), QByteArray("2c00"));
}

TEST(ImageParts, ActionTableBeyondThreeByteOffsetsNamesTheNodeThatReachedIt)
{
    // Entries of 9 bytes reach past 0xFFFFFF from entry 1,864,135 on.
    const int count = 0xFFFFFF / encoding::image::kActionEntrySize + 1;
    encoding::image::ImageParts parts;
    parts.actions.resize(count);
    for (int i = 0; i < count; ++i) {
        // At most 200 actions per node keep the node id within two bytes and the sequence within
        // one, so the offset is the only thing left to report. Index 1,864,135 gives node 1 + 9320
        // = 9321 and sequence 135.
        parts.actions[i].NodeID = 1 + i / 200;
        parts.actions[i].ActionSeq = i % 200;
    }
    QStringList problems;
    encoding::image::assembleImage(parts, &problems);
    EXPECT_EQ(problems, QStringList{QStringLiteral("动作表 (节点 9321, 动作序号 135): 条目偏移量超出3字节范围 (1864136 个条目)")});

    // One entry less and the last one starts at 0xFFFFF6, which is accepted.
    parts.actions.removeLast();
    problems.clear();
    encoding::image::assembleImage(parts, &problems);
    EXPECT_TRUE(problems.isEmpty());
}

// --- records and image agree ----------------------------------------------

namespace {

// The records of part 4 as the image holds them, by its own index.
QList<QByteArray> imageRecords(const QByteArray& image)
{
    encoding::image::PartLocation programs;
    QString error;
    // EXPECT is needed here, since an ASSERT returns without a value and cannot be used in a
    // function that returns a list.
    EXPECT_TRUE(encoding::image::locatePart(image, encoding::image::Part::Programs, &programs, &error))
        << error.toStdString();
    const QByteArray& data = programs.data;
    const int count = int(encoding::image::readUInt32BE(data, 0));
    // Record offsets are relative to the byte after the index: the count plus one four-byte offset
    // per record.
    const int area = 4 + 4 * count;
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        const int from = int(encoding::image::readUInt32BE(data, 4 + 4 * i));
        // A record carries no length of its own; it ends where the next one starts, and the last
        // one ends with the data.
        const int to = i + 1 < count ? int(encoding::image::readUInt32BE(data, 8 + 4 * i)) : data.size() - area;
        records.append(data.mid(area + from, to - from));
    }
    return records;
}

} // namespace

// The same program goes through two routes, the line encoder with its own record bytes and the
// whole image generation. Comparing them byte for byte catches a field width changed on one route
// only.
TEST_F(ImageTest, EveryFamilysRecordsAreTheImageBytes)
{
    // One line of each family that needs no other node, with values that
    // take the wider fields (two-byte, four-byte and compact above 255).
    const char* const kLines[] = {
        "L1_1[停止]-->",
        "L1_2[触发_DO0.0~DO0.7_断]-->",
        "L1_3[等待_输入_DI0.3_通_100_B3]-->",
        "L1_4[延时_数值模式_300]-->",
        "L1_5[延时_数值时分模式_0:300:0:0]-->",
        "L1_6[逻辑_赋值运算_运算_G1_=_G2_+_W3]-->",
        "L1_7[逻辑_逻辑比较__G1_>=_100_标志映射_B3]-->",
        "L1_8[运动_单轴运动_3_普通绝对_反向_常数_1000]-->",
        "L1_9[运动_多轴运动_1，2_DMA绝对_负向_寄存器值_1:V3_2:D4]-->",
        "L1_10[插补_线性插补_绝对坐标_3_K1_100]-->",
        "L1_11[慢压指令_2_正向_D10]-->",
    };
    for (const char* line : kLines) {
        // The head and foot lines make the single instruction a complete section, so each program
        // is expected to give three records.
        const QString program = QStringLiteral("L1_T1([段头])-->\n%1\nE1_T1([段尾])").arg(QString::fromUtf8(line));
        Project project;
        auto content = project.addNode(1, QStringLiteral("甲"), program);
        InstructionEncoder encoder;
        encoder.setNodeSource(content);
        const encoding::ProgramEncoding encoded = encoder.encodeProgram(program);
        ASSERT_TRUE(encoded.refused.isEmpty()) << line << ": " << encoded.refused.first().reason.toStdString();

        auto image = project.encoder();
        ASSERT_TRUE(image->generateGlobalEncoding()) << line << image->validationErrors.join('\n').toStdString();
        const QList<QByteArray> records = imageRecords(image->getStructuredArrayData());
        // This has to stop the test on a difference, because the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(records.size(), encoded.encoded.size()) << line;
        for (int i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].toHex(' ').toStdString(), encoded.encoded[i].record.toHex(' ').toStdString())
                << line << " record " << i;
        // The pointer table counts the same bytes.
        QList<int> pointers{0};
        for (int i = 0; i + 1 < records.size(); ++i)
            pointers.append(pointers.last() + int(records[i].size()));
        EXPECT_EQ(image->getGlobalPointerList(), pointers) << line;
    }
}
