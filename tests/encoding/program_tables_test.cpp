// Whole programs: the driver's output and refusals, the wait groups and the
// section check, the cache, and the pointer and thread tables built from
// the same encoded lines.
#include "node_fixture.h"
#include "support/log_capture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Joins the lines with a newline and adds none after the last, so an empty string in the list
// stands for a blank source line and list position n is source line n.
QString program(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out.append(QString::fromUtf8(l));
    return out.join(QLatin1Char('\n'));
}

// Field 10 of a wait line's code: the wait group size.
int groupSizeOf(const QString& code) { return code.split(QLatin1Char(',')).value(9).toInt(); }

// A node with id 3, two states and one action. Only the second state is flagged, so its header
// reads 3,2,2,1,0: two states with mask 2, one action with mask 0. The order of the two states
// matters as well, because a state instruction for 运行 encodes its position in the list, 2.
std::shared_ptr<FixtureNode> pumpNode()
{
    auto node = makeNode();
    node->owner = {3, QStringLiteral("泵")};
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    node->stateFlags.insert(QStringLiteral("运行"), true);
    node->action(QStringLiteral("启动"));
    return node;
}

} // namespace

TEST(ProgramDriver, EmptyProgram)
{
    InstructionEncoder encoder;
    // QString compares a null and an empty string as equal, so this accepts either of them as the
    // result.
    EXPECT_EQ(encoder.encodeProgramToNumeric(QString()), QString());
    EXPECT_TRUE(encoder.lastRefusedLines().isEmpty());
}

TEST(ProgramDriver, RefusedLinesAreLoggedAndHandedBack)
{
    testsupport::LogCapture capture;
    InstructionEncoder encoder;
    QList<encoding::RefusedLine> refused;
    const QString code = encoder.encodeProgramToNumeric(
        program({"L1_1[停止]-->", "  L1_2[未知指令]-->", "", "// 注释", "%注释", "L1_3[触发_DO0.0_通]-->"}), nullptr,
        &refused);
    // Blank, "//" and "%" lines give empty output lines and are no refusals.
    EXPECT_EQ(code, QStringLiteral("1,1,12,234\n\n\n\n\n1,3,4,2,0,1,1"));

    // An ASSERT rather than an EXPECT, because the checks below index into the list and must not
    // run when it is empty.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].lineNumber, 2);
    // The source line starts with two spaces; the refusal carries the trimmed text, while its line
    // number counts from 1 over all source lines, blank and comment lines included.
    EXPECT_EQ(refused[0].text, QStringLiteral("L1_2[未知指令]-->"));
    EXPECT_EQ(refused[0].reason, QStringLiteral("不支持的指令"));
    EXPECT_EQ(encoder.lastRefusedLines().size(), 1);

    // The comparison covers the whole list, so it also proves that blank and comment lines log
    // nothing at this level.
    EXPECT_EQ(capture.texts(QStringLiteral("info")),
              (QStringList{QStringLiteral("✅ 第 1 行编码成功: L1_1[停止]--> -> 1,1,12,234"),
                           QStringLiteral("✅ 第 6 行编码成功: L1_3[触发_DO0.0_通]--> -> 1,3,4,2,0,1,1")}));
    EXPECT_EQ(capture.texts(QStringLiteral("warning")),
              (QStringList{QStringLiteral("❌ 第 2 行编码失败（不支持的指令）: L1_2[未知指令]-->")}));
}

TEST(ProgramDriver, LinesWhoseRecordCannotBeWrittenAreRefused)
{
    testsupport::LogCapture capture;
    InstructionEncoder encoder;
    // The first three lines all reach a numeric code and fail only when that is turned into bytes:
    // 70000 is above 65535, the most two bytes hold, and ab:c is no number. The reason quotes the
    // numeric line and counts its fields from 1.
    const auto result = encoder.encodeProgram(
        program({"L70000_T1([段头])-->", "L1_1[等待_输入_DI0.0_通_70000]-->", "L1_2[触发_3:ab:c]-->",
                 "L1_3[等待_输入_DI31.7_通_0]-->"}));
    ASSERT_EQ(result.encoded.size(), 1);
    ASSERT_EQ(result.refused.size(), 3);
    EXPECT_EQ(result.refused[0].reason,
              QStringLiteral("数值编码行「70000,1,0,255」第 1 个字段「70000」的值超出 2 字节的范围"));
    EXPECT_EQ(result.refused[1].reason,
              QStringLiteral("数值编码行「1,1,3,1,1,1,70000,0,0,0」第 7 个字段「70000」的值超出 2 字节的范围"));
    EXPECT_EQ(result.refused[2].reason,
              QStringLiteral("数值编码行「1,2,4,3,ab:c」第 5 个字段「ab:c」不是 32 位十进制整数"));
    // Input 256 is a compact field of an input wait: two bytes in the image.
    EXPECT_EQ(hexBytes(result.encoded[0].record), QStringLiteral("00 01 03 03 01 01 00 01 00 00 00 00 00 00"));
    // Inputs are numbered from 1 with eight to a byte, so DI31.7 becomes 31 * 8 + 7 + 1 = 256. The
    // three newlines in front are the empty lines of the three refusals.
    EXPECT_EQ(result.numericCode(), QStringLiteral("\n\n\n1,3,3,1,256,1,0,0,0,0"));
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "❌ 第 2 行编码失败（数值编码行「1,1,3,1,1,1,70000,0,0,0」第 7 个字段「70000」的值超出 2 字节的范围）: "
        "L1_1[等待_输入_DI0.0_通_70000]-->")));
}

TEST(ProgramDriver, WaitGroups)
{
    struct Case {
        // The initializer lists only refer to arrays that live as long as the cases array below. A
        // Case copied out of this scope would refer to arrays that are gone.
        std::initializer_list<const char*> lines;
        std::initializer_list<int> sizes;   // group size of each wait line, in order
    };
    // A wait line ending in 与 or 或 joins the wait line directly after it, and each member carries
    // the size of the whole group. A blank line or another instruction breaks the chain: the line
    // with the connector then counts 1, and a line without a connector that nothing joins counts
    // 0. The end of the program closes a group too, so two lines that both end in 与 still give 2
    // and 2.
    const Case cases[] = {
        {{"L1_1[等待_输入_DI0.0_通_0_与]-->", "L1_2[等待_输入_DI0.1_通_0_或]-->", "L1_3[等待_输入_DI0.2_通_0]-->"},
         {3, 3, 3}},
        {{"L1_1[等待_输入_DI0.0_通_0_与]-->", "", "L1_3[等待_输入_DI0.2_通_0]-->"}, {1, 0}},
        {{"L1_1[等待_输入_DI0.0_通_0]-->"}, {0}},
        {{"L1_1[停止]-->", "L1_2[等待_输入_DI0.0_通_0_与]-->", "L1_3[等待_输入_DI0.1_通_0_与]-->"}, {2, 2}},
        {{"L1_1[等待_输入_DI0.0_通_0_与]-->", "L1_2[停止]-->", "L1_3[等待_输入_DI0.1_通_0]-->"}, {1, 0}},
    };
    for (const Case& c : cases) {
        InstructionEncoder encoder;
        const auto result = encoder.encodeProgram(program(c.lines));
        QList<int> sizes;
        // Field 3 is the instruction type, and 3 marks a wait; other lines, such as the stop lines
        // in two of the cases, have no group size to collect.
        for (const auto& line : result.encoded)
            if (line.code.split(QLatin1Char(',')).value(2) == QLatin1String("3"))
                sizes.append(groupSizeOf(line.code));
        EXPECT_EQ(sizes, QList<int>(c.sizes)) << program(c.lines).toStdString();
    }
}

TEST(ProgramDriver, SectionCheckAfterHeadersWithoutThreadPart)
{
    testsupport::LogCapture capture;
    InstructionEncoder encoder;
    const auto result = encoder.encodeProgram(program({
        "L1([段头])-->",
        "C1_2[如果_输入_DI0.0_通]-->",
        "L1_3[等待_输入_DI0.0_通_0]-->",
        "C2((组合段头))-->",
        "L1_4[等待_输入_DI0.0_通_0]-->",
    }));
    // The same wait text passes under the L1 header and is refused under C2, so each header
    // replaces the section kind set by the one before. The trailing newline belongs to the empty
    // fifth line.
    EXPECT_EQ(result.numericCode(), QStringLiteral("0,1,0,255\n\n1,3,3,1,1,1,0,0,0,0\n0,2,0,253\n"));
    ASSERT_EQ(result.refused.size(), 2);
    EXPECT_EQ(result.refused[0].reason, QStringLiteral("「如果」指令不能出现在顺序段中"));
    EXPECT_EQ(result.refused[1].reason, QStringLiteral("「等待」指令不能出现在组合段中"));
    EXPECT_TRUE(capture.contains(QStringLiteral("❌ 第 2 行编码失败（「如果」指令不能出现在顺序段中）: C1_2[如果_输入_DI0.0_通]-->")));

    // What the instruction editors write into each kind of section passes the check.
    struct Admitted {
        const char* type;
        const char* kind;
        bool admitted;
    };
    // The last row holds a type that no other row names: an unknown type is refused, not let
    // through.
    const Admitted admitted[] = {
        {"控制", "sequential", true},    {"编码", "sequential", true},    {"运算", "sequential", false},
        {"运算", "combinational", true}, {"帧环", "combinational", true}, {"管道", "combinational", true},
        {"时钟", "combinational", true}, {"控制", "combinational", false}, {"等待", "combinational", false},
        {"送料", "sequential", false},
    };
    for (const Admitted& a : admitted)
        EXPECT_EQ(encoder.validateInstructionTypeForLogic(QString::fromUtf8(a.type), QString::fromUtf8(a.kind)),
                  a.admitted)
            << a.type << " in " << a.kind;

    // Headers with a thread part never start the check.
    const auto threaded = encoder.encodeProgram(program({"C1_T1((组合段头))-->", "L1_4[等待_输入_DI0.0_通_0]-->"}));
    // This wait stands under a combinational header, where the program above had it refused; the
    // only difference that matters is the _T1 part of the header.
    EXPECT_TRUE(threaded.refused.isEmpty());
}

TEST(ProgramDriver, CacheHoldsOnlyLinesThatDependOnTheirTextAlone)
{
    auto node = pumpNode();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    QHash<QString, QString> cache;
    const QString text = program({"L1_T1([主线程])-->", "运行[1_1_状态]-->", "L1_2[停止]-->",
                                  "L1_3[等待_输入_DI0.0_通_0_与]-->", "L1_4[等待_输入_DI0.1_通_0]-->"});
    const QString first = encoder.encodeProgramToNumeric(text, &cache);
    EXPECT_EQ(first, QStringLiteral("1,1,0,255\n1,1,1,2,01,0\n1,2,12,234\n1,3,3,1,1,1,0,0,1,2\n1,4,3,1,2,1,0,0,0,2"));
    // The state line is left out because its code holds a position in the node's state list, and
    // both waits because their group size comes from neighbouring lines. Caching any of these
    // would bring back outdated codes once the node or the program changes.
    EXPECT_EQ(QSet<QString>(cache.keyBegin(), cache.keyEnd()),
              (QSet<QString>{QStringLiteral("L1_T1([主线程])-->"), QStringLiteral("L1_2[停止]-->")}));

    // The node and the neighbouring lines change: the codes follow.
    node->stateList.prepend({QStringLiteral("初始化"), QString()});
    // The node is changed in place and not handed to the encoder again, so the state list has to
    // be read at encoding time. With one state put in front, 运行 moves from position 2 to 3, and
    // the remaining wait drops from group size 2 to 0.
    const QString second = encoder.encodeProgramToNumeric(
        program({"L1_T1([主线程])-->", "运行[1_1_状态]-->", "L1_2[停止]-->", "L1_4[等待_输入_DI0.1_通_0]-->"}),
        &cache);
    EXPECT_EQ(second, QStringLiteral("1,1,0,255\n1,1,1,3,01,0\n1,2,12,234\n1,4,3,1,2,1,0,0,0,0"));

    // A cached line is taken as stored.
    cache.insert(QStringLiteral("L1_2[停止]-->"), QStringLiteral("1,2,12,99"));
    // Encoding this line afresh would end in 234, so the 99 can only come from the cache. Whoever
    // owns the cache must drop entries that no longer hold.
    EXPECT_EQ(encoder.encodeProgramToNumeric(QStringLiteral("L1_2[停止]-->"), &cache), QStringLiteral("1,2,12,99"));
}

TEST(TriggerHeader, FlagGroups)
{
    InstructionEncoder encoder;
    // Without a node source both groups are empty, and each still writes a count of 0 and one mask
    // byte of 0, which keeps the header at five fields.
    EXPECT_EQ(encoder.encodeNodeTriggerHeader(5, {}, {}), QStringLiteral("5,0,0,0,0"));

    auto node = makeNode();
    node->state(QStringLiteral("B")).state(QStringLiteral("A"));
    encoder.setNodeSource(node);
    // The state list holds B before A, yet A takes the lowest bit: mask bits don't follow list
    // order, unlike the position in a state instruction. Z is not a state of the node and adds
    // neither to the count nor to the mask.
    EXPECT_EQ(encoder.encodeNodeTriggerHeader(7, {{QStringLiteral("A"), true}, {QStringLiteral("Z"), true}}, {}),
              QStringLiteral("7,2,1,0,0"));

    node->stateList.clear();
    node->state(QStringLiteral("A")).state(QStringLiteral("B")).state(QStringLiteral("C"));
    // B holds the second bit, worth 2. A flag stored as false counts the same as one that is
    // absent.
    EXPECT_EQ(encoder.encodeNodeTriggerHeader(7, {{QStringLiteral("B"), true}, {QStringLiteral("C"), false}}, {}),
              QStringLiteral("7,3,2,0,0"));

    QList<QString> eight;
    QList<QString> nine;
    QMap<QString, bool> all;
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("S%1").arg(i);
        (i <= 8 ? eight : nine).append(name);
        all.insert(name, true);
    }
    EXPECT_EQ(encoder.encodeTriggerFlags(eight, all), QStringLiteral("8,255"));
    // One mask byte holds eight flags with the lowest bit first, so the ninth name opens a second
    // byte and sets its bit 0.
    EXPECT_EQ(encoder.encodeTriggerFlags(eight + nine, all), QStringLiteral("9,255,1"));
    // The first mask byte is written even when none of its flags is set; otherwise S9 would be
    // read as the first name.
    EXPECT_EQ(encoder.encodeTriggerFlags(eight + nine, {{QStringLiteral("S9"), true}}), QStringLiteral("9,0,1"));
    EXPECT_EQ(encoder.encodeTriggerFlags({}, all), QStringLiteral("0,0"));

    node->action(QStringLiteral("停止")).action(QStringLiteral("启动"));
    // The three states added above are still in the node, hence the count 3 with mask 0. 启动 is the
    // second action, so its mask is 2.
    EXPECT_EQ(encoder.encodeNodeTriggerHeader(7, {}, {{QStringLiteral("启动"), true}}), QStringLiteral("7,3,0,2,2"));
}

TEST(TriggerHeader, Decoding)
{
    InstructionEncoder encoder;
    int id = -1;
    QMap<QString, bool> states;
    // Filled beforehand so that the check below shows a successful decode replacing old content,
    // not adding to it.
    QMap<QString, bool> actions{{QStringLiteral("x"), true}};
    // The return value 5 is the number of fields the header takes. Mask 2 sets only B, and the
    // unset names are entered as false, so the map holds every known state.
    EXPECT_EQ(encoder.decodeNodeTriggerHeader(QStringLiteral("7,3,2,0,0").split(','), {"A", "B", "C"}, {}, id, states,
                                              actions),
              5);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(states, (QMap<QString, bool>{{"A", false}, {"B", true}, {"C", false}}));
    EXPECT_TRUE(actions.isEmpty());

    EXPECT_EQ(encoder.decodeNodeTriggerHeader({}, {}, {}, id, states, actions), -1);
    EXPECT_EQ(encoder.decodeNodeTriggerHeader(QStringLiteral("7").split(','), {}, {}, id, states, actions), -1);
    // Nine states need two mask bytes and only one follows, so decoding fails with -1.
    EXPECT_EQ(encoder.decodeNodeTriggerHeader(QStringLiteral("7,9,1").split(','), {"A"}, {}, id, states, actions), -1);
    EXPECT_EQ(states, (QMap<QString, bool>{{"A", false}, {"B", true}, {"C", false}}));   // untouched

    // Too few mask bytes for the count, or a mask value outside 0 to 255, gives an empty map and
    // no partial result.
    EXPECT_TRUE(encoder.decodeTriggerFlags(QStringLiteral("9,1").split(','), {"A"}).isEmpty());
    EXPECT_TRUE(encoder.decodeTriggerFlags(QStringLiteral("3,256").split(','), {"A"}).isEmpty());
    EXPECT_TRUE(encoder.decodeTriggerFlags(QStringLiteral("3,-1").split(','), {"A"}).isEmpty());
    // The count says three but only two names are known; the third bit has no name and is dropped.
    EXPECT_EQ(encoder.decodeTriggerFlags(QStringLiteral("3,7").split(','), {"A", "B"}),
              (QMap<QString, bool>{{"A", true}, {"B", true}}));
}

TEST(ThreadTable, RangesOverEncodedLines)
{
    struct Case {
        std::initializer_list<const char*> lines;
        // Maps the section number to its first and last index, both inclusive. Indices count
        // encoded lines from 1, the numbering that the pointer table uses as well, where entry 0
        // is the node header.
        QMap<int, std::pair<int, int>> table;
    };
    // The key is the number after L or C, not the one after T, so L1_T1 and L1_T2 share key 1 and
    // the later section replaces the earlier. A footer belongs to its section's range; without
    // one, the section ends before the next header or at the last encoded line. A footer ahead of
    // any header opens nothing but still uses up an index, and number 0 gives no entry.
    const Case cases[] = {
        {{"L1_T1([段头])-->", "L1_1[停止]-->", "L1_2[停止]-->", "E1_T1([段尾])"}, {{1, {1, 4}}}},
        {{"L1_T1([段头])-->", "", "// 注释", "%旧注释", "L1_1[停止]-->", "L1_2[停止]-->", "E1_T1([段尾])"},
         {{1, {1, 4}}}},
        {{"L1_T1([段头])-->", "L1_1[停止]-->", "L1_2[停止]-->", "C2_T1((段头))-->", "C2_1[触发_B1_通]-->"},
         {{1, {1, 3}}, {2, {4, 5}}}},
        {{"L5([段头])-->", "L5_1[停止]-->"}, {{5, {1, 2}}}},
        {{"L1_T1([段头])-->", "E1_T1([段尾])", "L1_T2([段头])-->", "L1_1[停止]-->", "E1_T2([段尾])"},
         {{1, {3, 5}}}},
        {{"E1_T1([段尾])", "L1_T1([段头])-->", "L1_1[停止]-->"}, {{1, {2, 3}}}},
        // A footer with text after it is no footer: the section runs to the end.
        {{"L1_T1([段头])-->", "L1_1[停止]-->", "E1_T1([段尾]) 注释", "L1_2[停止]-->"}, {{1, {1, 3}}}},
        // A refused line has no record and no index.
        {{"L1_T1([段头])-->", "L1_1[未知]-->", "L1_2[停止]-->", "E1_T1([段尾])"}, {{1, {1, 3}}}},
        {{"L1_1[停止]-->"}, {}},
        {{"L0_T1([段头])-->", "L1_1[停止]-->"}, {}},
    };
    for (const Case& c : cases) {
        InstructionEncoder encoder;
        EXPECT_EQ(encoder.generateThreadTable(program(c.lines)), c.table) << program(c.lines).toStdString();
    }
}

TEST(ThreadTable, TextForm)
{
    InstructionEncoder encoder;
    EXPECT_EQ(encoder.formatThreadTable({}),
              QStringLiteral("// ========================================\n// 线程表\n"
                             "// ========================================\n// 无线程\n"));
    // The map is filled with 2 before 1, but QMap iterates by key, so the rows come out sorted by
    // thread number. This form has no newline at the end, while the empty table's has one.
    EXPECT_EQ(encoder.formatThreadTable({{2, {4, 5}}, {1, {1, 3}}}),
              QStringLiteral("// ========================================\n"
                             "// 线程表（线程号 -> 指令指针表索引范围）\n"
                             "// ========================================\n"
                             "// 格式：线程号,起始索引,结束索引\n"
                             "1,1,3\n2,4,5"));
}

TEST(PointerTable, PositionsAfterTheHeader)
{
    struct Case {
        const char* header;
        std::initializer_list<const char*> lines;
        QList<int> table;
    };
    const Case cases[] = {
        {"7,0,0,0,0", {}, {0}},
        {"", {"L1_1[停止]-->", "L1_2[停止]-->"}, {0, 0, 5}},
        {"7,0,0,0,0", {"L1_T1([段头])-->", "L1_1[停止]-->"}, {0, 6, 11}},
        {"7,0,0,0,0", {"// 注释", "L1_1[停止]-->", "%旧注释", "L1_2[未知]-->", "L1_3[停止]-->"}, {0, 6, 11}},
        // Field 3 of this header (the first mask byte, 10) widens fields 5 and 6 like a hold record.
        {"7,4,10,2,3", {"L1_1[停止]-->"}, {0, 7}},
    };
    for (const Case& c : cases) {
        InstructionEncoder encoder;
        EXPECT_EQ(encoder.generateInstructionPointerTable(program(c.lines), QString::fromUtf8(c.header)), c.table)
            << c.header;
    }
    InstructionEncoder encoder;
    // The last argument replaces the size worked out from the header: the first line starts at 9
    // here, not at 6. The calls below pass -1 to have the size worked out.
    EXPECT_EQ(encoder.generateInstructionPointerTable(QStringLiteral("L1_1[停止]-->"), QStringLiteral("7,0,0,0,0"),
                                                      nullptr, 9),
              (QList<int>{0, 9}));
    EXPECT_EQ(encoder.formatInstructionPointerTable({0, 6, 11}),
              QStringLiteral("// ========================================\n// 指令指针表\n"
                             "// ========================================\n0,6,11"));
    EXPECT_EQ(encoder.formatInstructionPointerTable({}),
              QStringLiteral("// ========================================\n// 指令指针表\n"
                             "// ========================================\n// 空表\n"));
}

TEST(PointerTable, HeaderThatCannotBeARecord)
{
    testsupport::LogCapture capture;
    InstructionEncoder encoder;
    // Every later offset builds on the header's size, so a header that has no record leaves the
    // whole table empty, not just one entry short.
    EXPECT_TRUE(encoder.generateInstructionPointerTable(QStringLiteral("L1_1[停止]-->"), QStringLiteral("70000,0,0,0,0"))
                    .isEmpty());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("节点触发头无法写成记录")));
}

TEST(PointerTable, CachesGiveTheSameTable)
{
    const QString text = program({"L1_T1([段头])-->", "L1_1[触发_DO0.0_通]-->", "L1_2[停止]-->"});
    InstructionEncoder encoder;
    const QList<int> plain = encoder.generateInstructionPointerTable(text, QStringLiteral(" 7,0,0,0,0 "));
    QHash<QString, QByteArray> records;
    QHash<QString, QString> codes;
    EXPECT_EQ(encoder.generateInstructionPointerTable(text, QStringLiteral(" 7,0,0,0,0 "), &records, -1, &codes), plain);
    EXPECT_EQ(plain, (QList<int>{0, 6, 11, 19}));
    // Records are keyed by numeric code, the header's included and with its outer spaces trimmed;
    // the second cache is keyed by source line. The trigger line appears only in the first.
    EXPECT_EQ(QSet<QString>(records.keyBegin(), records.keyEnd()),
              (QSet<QString>{"7,0,0,0,0", "1,1,0,255", "1,1,4,2,0,1,1", "1,2,12,234"}));
    EXPECT_EQ(QSet<QString>(codes.keyBegin(), codes.keyEnd()),
              (QSet<QString>{QStringLiteral("L1_T1([段头])-->"), QStringLiteral("L1_2[停止]-->")}));
    // Runs with both caches already filled and the header untrimmed, and must still agree with the
    // uncached table.
    EXPECT_EQ(encoder.generateInstructionPointerTable(text, QStringLiteral("7,0,0,0,0"), &records, -1, &codes), plain);
}

// One node through the whole road: header, numeric code, records, pointer
// table and thread table, with the pointer entries checked against the
// concatenated bytes.
TEST(NodeEncoding, HeaderCodeRecordsAndTablesAgree)
{
    auto node = pumpNode();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);

    const QString header = encoder.encodeNodeTriggerHeader(node->owner.id, node->stateFlags, node->actionFlags);
    EXPECT_EQ(header, QStringLiteral("3,2,2,1,0"));

    const QString text = program({"L1_T1([主线程])-->", "运行[1_1_状态]-->", "L1_2[等待_输入_DI0.0_通_100]-->",
                                  "// 说明", "L1_3[触发_DO0.1_通]-->", "L1_4[触发_DO0.1_置位]-->", "E1_T1([主线程])"});
    const auto result = encoder.encodeProgram(text);
    EXPECT_EQ(result.numericCode(),
              QStringLiteral("1,1,0,255\n1,1,1,2,01,0\n1,2,3,1,1,1,100,0,0,0\n\n1,3,4,2,0,2,1\n\n1,1,0,254"));
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_EQ(result.refused[0].lineNumber, 6);
    EXPECT_EQ(result.refused[0].reason, QStringLiteral("未知的触发操作「置位」"));

    // The header's bytes have to come first, since the pointer entries are offsets from its start.
    QByteArray bytes = encoder.encodeCSVLineToBinary(header);
    QStringList hex{hexBytes(bytes)};
    for (const auto& line : result.encoded) {
        bytes += line.record;
        hex.append(hexBytes(line.record));
    }
    EXPECT_EQ(hex, (QStringList{"00 03 02 02 01 00", "00 01 01 00 FF", "00 01 01 01 02 01 00",
                                "00 01 02 03 01 01 01 00 64 00 00 00 00", "00 01 03 04 02 00 02 01",
                                "00 01 01 00 FE"}));

    const QList<int> pointers = encoder.generateInstructionPointerTable(result, header);
    // Running sums of the record sizes 6, 5, 7, 13 and 8; the closing record of 5 bytes ends at
    // 44.
    EXPECT_EQ(pointers, (QList<int>{0, 6, 11, 18, 31, 39}));
    EXPECT_EQ(encoder.generateThreadTable(result), (QMap<int, std::pair<int, int>>{{1, {1, 5}}}));
    // The text overloads count exactly the same lines.
    EXPECT_EQ(encoder.generateInstructionPointerTable(text, header), pointers);
    EXPECT_EQ(encoder.generateThreadTable(text), encoder.generateThreadTable(result));

    // Every entry points at the first byte of its line's record.
    for (int k = 1; k < pointers.size(); ++k)
        EXPECT_EQ(bytes.mid(pointers[k], result.encoded[k - 1].record.size()), result.encoded[k - 1].record) << k;
    // The loop above would not notice surplus bytes at the end; this ties the last entry plus its
    // record, 39 + 5, to the full length of 44.
    EXPECT_EQ(pointers.last() + result.encoded.last().record.size(), bytes.size());
}
