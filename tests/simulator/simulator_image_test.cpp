// Projects encoded by the real encoder and image builder, run in the
// simulated controller; the register banks must show each line's effect.
#include "../encoding/image_fixture.h"
#include "simulator/controller_simulator.h"
#include "support/test_paths.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

using Tessary::ControllerSimulator;
using imagetest::Project;

// Encodes small projects with the real encoder and either runs them on a simulated controller or
// hands their bytes to the parser. Tests of behaviour go through run() and then read the banks,
// and may change inputs and scan further on the same controller. Tests of the format take
// imageOf(), turn the text into bytes, damage or rebuild a part of them and look at the parser's
// verdict.
class SimulatorImage : public imagetest::ImageTest {
protected:
    // Encodes the project and loads it; fails the test when either fails.
    QString imageOf(Project& project)
    {
        // Stays in scope until the function returns, so it spans both encoder calls.
        testsupport::LogCapture quiet;
        auto encoder = project.encoder();
        // An ASSERT cannot stand here, since it returns void from a function that must return a
        // QString; after a failed encoding the text is still fetched and the test goes on.
        EXPECT_TRUE(encoder->generateGlobalEncoding());
        return encoder->getStructuredArrayRaw();
    }

    // A failed ASSERT leaves only this helper, so the caller's next lines still run. On return the
    // controller keeps its state, and a test can set inputs and go on scanning.
    void run(Project& project, int scans)
    {
        const QString text = imageOf(project);
        ASSERT_TRUE(sim.load(text)) << sim.errorText().toStdString();
        ASSERT_TRUE(sim.start());
        for (int i = 0; i < scans; ++i)
            sim.scan();
    }

    // The head and foot are those of thread 1, so the lines passed in must carry L1 names. One
    // line in gives three lines out, joined without a newline at the end.
    QString program(const QStringList& lines)
    {
        return (QStringList{QStringLiteral("L1([段头])-->")} + lines + QStringList{QStringLiteral("E1([段尾])")})
            .join(QLatin1Char('\n'));
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the registers or the
    // log of another.
    ControllerSimulator sim;
};

// Each line uses results of the lines before it, so a wrong early value shows up in the later ones
// too: G1 = 5 + 7 = 12, G2 = 12 * 3 = 36, G5 = (12 + 36) * 2 = 96.
TEST_F(SimulatorImage, AssignmentsComparisonsAndExpressionsComputeOnTheBanks)
{
    Project project;
    project.addNode(1, QStringLiteral("计算"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->"),
                             QStringLiteral("L1_2[逻辑_赋值运算_运算_G2_=_G1_*_3]-->"),
                             QStringLiteral("L1_3[逻辑_赋值运算_运算_W4_=_1_-_2]-->"),
                             QStringLiteral("L1_4[逻辑_逻辑比较__G2_>=_36_标志映射_B3]-->"),
                             QStringLiteral("L1_5[逻辑_自定义运算_G5=(G1+G2)*2]-->"),
                             QStringLiteral("L1_6[停止]-->")}));
    run(project, 10);
    EXPECT_EQ(sim.banks().mb_get_Greg(1), 12);
    EXPECT_EQ(sim.banks().mb_get_Greg(2), 36);
    // 1 - 2 is -1, which a W register gives back as its low 16 bits, 0xFFFF.
    EXPECT_EQ(sim.banks().mb_get_Wreg(4), 65535);
    // G2 is exactly 36, so this checks that >= includes the limit itself.
    EXPECT_EQ(sim.banks().mb_get_Mreg(3), 1);
    EXPECT_EQ(sim.banks().mb_get_Greg(5), 96) << sim.log().join(QLatin1Char(10)).toStdString();
}

// The thread is followed in three stages: held at the wait, held in the delay, and run to the end.
// Each stage checks an output that only a later line can set.
TEST_F(SimulatorImage, WaitsDelaysTriggersAndStatesSequenceAThread)
{
    Project project;
    auto node = project.addNode(1, QStringLiteral("泵"),
                                program({QStringLiteral("L1_1[等待_输入_DI0.1_通_100]-->"),
                                         QStringLiteral("L1_2[触发_DO0.2_通]-->"),
                                         QStringLiteral("L1_3[延时_数值模式_5]-->"),
                                         QStringLiteral("L1_4[触发_标志_B3~B5_取反]-->"),
                                         QStringLiteral("运行[1_5_状态]-->"),
                                         QStringLiteral("L1_6[停止]-->")}));
    // The state line in the program names 运行, so the node has to declare it; the second state
    // gives the mask below something to tell apart.
    node->node->state(QStringLiteral("空闲")).state(QStringLiteral("运行"));
    run(project, 5);
    EXPECT_EQ(sim.banks().mb_get_Yreg(2), 0) << "the wait holds the thread until DI0.1";
    // Inputs are numbered from 0, so DI0.1 is input 1.
    sim.banks().plc_set_input_state(1, true);
    // Three scans are enough to pass the wait and switch DO0.2 on, but too few to get through the
    // delay of 5.
    for (int i = 0; i < 3; ++i)
        sim.scan();
    EXPECT_EQ(sim.banks().mb_get_Yreg(2), 1);
    EXPECT_EQ(sim.banks().mb_get_Mreg(3), 0) << "the delay is still running";
    // Ten more scans outlast the delay and leave room for the lines behind it.
    for (int i = 0; i < 10; ++i)
        sim.scan();
    // The range B3~B5 includes both ends. The flags start at 0, so a single inversion gives 1; a
    // second pass over the line would bring them back to 0.
    for (int b : {3, 4, 5})
        EXPECT_EQ(sim.banks().mb_get_Mreg(uint32_t(b)), 1) << b;
    // The mask has one bit per state, counted from 0, so the second state is the value 2.
    // Comparing the whole mask also requires the bit of 空闲 to be off.
    EXPECT_EQ(sim.executor().nodeStateMask(1), 1u << 1) << "state 运行 is the second sorted state";
}

// The pipe covers B2 to B7, and one shift moves each flag to the next higher number: B2 goes to B3
// and B5 to B6.
TEST_F(SimulatorImage, APipeHandsOutWhatWentIn)
{
    Project project;
    project.addNode(1, QStringLiteral("管道"),
                    program({QStringLiteral("L1_1[管道_状态移位_B2_左移_B7]-->"),
                             QStringLiteral("L1_2[停止]-->")}));
    // run() is not used because the flags have to be set after the start and before the first
    // scan.
    const QString text = imageOf(project);
    ASSERT_TRUE(sim.load(text)) << sim.errorText().toStdString();
    ASSERT_TRUE(sim.start());
    sim.banks().mb_set_Mreg(2, 1);
    sim.banks().mb_set_Mreg(5, 1);
    // The first scan passes the thread's head and the second runs the shift.
    sim.scan();
    sim.scan();
    // Nothing enters at the low end, so B2 becomes 0. A second shift would have moved the flags on
    // to B4 and B7.
    EXPECT_EQ(sim.banks().mb_get_Mreg(2), 0);
    EXPECT_EQ(sim.banks().mb_get_Mreg(3), 1);
    EXPECT_EQ(sim.banks().mb_get_Mreg(6), 1);
}

TEST_F(SimulatorImage, AJumpAndACountRepeatLines)
{
    Project project;
    project.addNode(1, QStringLiteral("循环"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G1_=_G1_+_1]-->"),
                             QStringLiteral("L1_2[计数_数值模式_3]-->|F1|"),
                             QStringLiteral("L1_3[停止]-->")}));
    // Twenty scans leave room for more passes than three, so a final 3 shows that the loop ended.
    run(project, 20);
    EXPECT_EQ(sim.banks().mb_get_Greg(1), 3) << "the count line sends the thread back until it has counted 3";
}

TEST_F(SimulatorImage, ImagesThatDoNotParseAreRefusedWithAMessage)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    const QByteArray good = Tessary::PlcWkParser::hexStringToBytes(imageOf(project));
    // The header takes 40 bytes. The cases below cut at that length and patch bytes behind it, so
    // the image must be longer.
    ASSERT_GT(good.size(), 40);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    // Works on a copy, so each case differs from the good image in one place only.
    auto patched = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    // The thread part begins at 40 plus the big-endian number at header byte 12. Patching the byte
    // after its start leaves the separator's leading 0xFF in place, hence 0xFF07 in the message.
    // Cutting 3 bytes off the end hits the program part because it comes last.
    const Case cases[] = {
        {"short", good.left(20), "Data too small for header"},
        {"magic", patched(0, char(0x55)), "Invalid magic bytes"},
        {"exactly a header", good.left(40), "Resource section out of bounds"},
        {"truncated", good.left(good.size() - 3), "Program section out of bounds"},
        {"bad thread separator", patched(40 + int(Tessary::plc_wk_read_uint32_be(
                                                   reinterpret_cast<const uint8_t*>(good.constData()) + 12)) + 1,
                                         char(0x07)),
         "Invalid thread separator: 0xFF07"},
    };
    for (const Case& c : cases) {
        Tessary::PlcWkParser parser;
        EXPECT_FALSE(parser.parse(reinterpret_cast<const uint8_t*>(c.bytes.constData()), uint32_t(c.bytes.size()), true))
            << c.what;
        EXPECT_EQ(parser.errorText().toStdString(), c.error) << c.what;
    }
    Tessary::PlcWkParser parser;
    // None of the three items is a byte: zz is not hexadecimal, the second is blank and 1ff is
    // larger than 0xFF.
    EXPECT_FALSE(parser.parseHexString(QStringLiteral("zz, , 1ff"), true));
    EXPECT_EQ(parser.errorText(), QStringLiteral("十六进制串为空或无有效字节"));
    // Unusable items are skipped without spoiling their neighbours, and both 0x and 0X are
    // accepted.
    EXPECT_EQ(Tessary::PlcWkParser::hexStringToBytes(QStringLiteral("0xAA,0X55 ,,1ff,zz")), QByteArray("\xAA\x55"));
}

TEST_F(SimulatorImage, AnInstructionOffsetOutsideItsPartIsRefused)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    QByteArray image = Tessary::PlcWkParser::hexStringToBytes(imageOf(project));
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.constData());
    // Header byte 28 holds the distance from the end of the header to the program part.
    const uint32_t programAt = 40 + Tessary::plc_wk_read_uint32_be(bytes + 28);
    // The first instruction's offset (after separator, length and count).
    const int entry = int(programAt) + 10;
    // The separator takes 2 bytes, the length 4 and the count 4, so byte 10 is the high byte of
    // the first big-endian offset. With 0x7F there the offset is at least 0x7F000000, far beyond
    // the part.
    image[entry] = char(0x7F);
    Tessary::PlcWkParser parser;
    // The part's CRC is not recomputed after the change, so the part checks are switched off to
    // let the offset itself be judged.
    EXPECT_FALSE(parser.parse(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), false));
    EXPECT_TRUE(parser.errorText().startsWith(QStringLiteral("Program 0 offset"))) << parser.errorText().toStdString();
}

// The record keeps each part's offset table: item i lies at the table's
// end plus entry i (an action entry's first byte is its priority flag).
TEST_F(SimulatorImage, EachPartsOffsetTableLeadsToItsItems)
{
    Project project;
    auto node = project.addNode(1, QStringLiteral("节点"),
                                program({QStringLiteral("L1_1[停止]-->"), QStringLiteral("L1_2[停止]-->")}));
    // The action gives the action part an entry; the count check below needs one.
    node->node->state(QStringLiteral("空闲")).action(QStringLiteral("启动"));
    const QByteArray image = Tessary::PlcWkParser::hexStringToBytes(imageOf(project));
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parser.parse(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), true))
        << parser.errorText().toStdString();
    const Tessary::plc_wk_data_t& d = parser.data();
    using Tessary::plc_wk_read_uint32_be;
    // Without these counts a loop below could pass by having nothing to compare.
    ASSERT_GT(d.thread_count, 0u);
    ASSERT_GT(d.action_count, 0u);
    ASSERT_GT(d.instruction_count, 2u);
    // An entry takes 4 bytes and is relative to the end of the table: with 2 threads, item 0 lies
    // at the table's start + 8 + entry 0.
    for (uint32_t i = 0; i < d.thread_count; ++i)
        EXPECT_EQ(d.threads[i].row, d.thread_index + 4 * d.thread_count + plc_wk_read_uint32_be(d.thread_index + 4 * i));
    // The mask drops the priority byte: an entry 0x01000010 stands for offset 0x10.
    for (uint32_t j = 0; j < d.action_count; ++j)
        EXPECT_EQ(d.actions[j],
                  d.action_index + 4 * d.action_count + (plc_wk_read_uint32_be(d.action_index + 4 * j) & 0xFFFFFF));
    // Instruction entries carry no flag, so all 32 bits count as the offset.
    for (uint32_t k = 0; k < d.instruction_count; ++k)
        EXPECT_EQ(d.instructions[k].ptr, d.instruction_index + 4 * d.instruction_count
                                             + plc_wk_read_uint32_be(d.instruction_index + 4 * k));
}

// The image with its program part (the last part) replaced by one whose
// index holds `offsets` and whose records are `records`; its CRC is not
// made right, so the image is read without the part checks.
QByteArray withProgram(const QByteArray& image, const std::vector<uint32_t>& offsets, const QByteArray& records)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.constData());
    const uint32_t programAt = 40 + Tessary::plc_wk_read_uint32_be(bytes + 28);
    // Appends the number high byte first, as the parser reads it; the cast to char keeps the low 8
    // bits of each shift.
    auto u32 = [](QByteArray& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char(v >> shift));
    };
    QByteArray data;
    u32(data, uint32_t(offsets.size()));
    for (uint32_t offset : offsets)
        u32(data, offset);
    data += records;
    // The two separator bytes are taken over from the original part.
    QByteArray part = image.mid(int(programAt), 2);
    // The length covers count, offsets and records, but not the separator, itself or the CRC: 3
    // offsets and 15 record bytes give 4 + 12 + 15 = 31.
    u32(part, uint32_t(data.size()));
    part += data;
    // Fills the four bytes of the CRC, so that the part has its full size.
    u32(part, 0);
    QByteArray out = image.left(int(programAt)) + part;
    QByteArray length;
    u32(length, uint32_t(part.size()));
    // Header bytes 32 to 35 hold the size of the whole part, 2 + 4 + 31 + 4 = 41 in the same
    // example. It must follow the new size for the bounds to fit.
    out.replace(32, 4, length);
    return out;
}

// Every record is read once, and a long record costs time in proportion to
// its size: entries that share a record, or one record of many kilobytes,
// once cost time that grew with the square of the image's size, and the
// long record overflowed the stack. Bytes no reading fits leave their one
// record without fields; the image still reads.
TEST_F(SimulatorImage, ProgramRecordsThatShareTheirBytesAreRefusedAndUnreadableOnesKept)
{
    Project project;
    project.addNode(1, QStringLiteral("节点"), program({QStringLiteral("L1_1[停止]-->")}));
    const QByteArray good = Tessary::PlcWkParser::hexStringToBytes(imageOf(project));
    // The section header, the stop line and the section footer.
    const QByteArray header = QByteArray::fromHex("00010000ff"), stop = QByteArray::fromHex("00010c0cea"),
                     footer = QByteArray::fromHex("00010000fe");
    // Each record is 5 bytes long, which gives the offsets 0, 5 and 10.
    const QByteArray three = header + stop + footer;
    struct Case {
        const char* what;
        std::vector<uint32_t> offsets;
        QByteArray records;
        const char* error;         // nullptr: the image reads
        bool middleRead = true;    // the record between header and footer has its fields
    };
    // Offsets must rise strictly, so an equal entry is refused like a smaller one. In the two long
    // cases the footer's offset is 5 plus the size of the middle record, which is how far that
    // record reaches.
    const Case cases[] = {
        {"records one after another", {0, 5, 10}, three, nullptr},
        {"two entries at one record", {0, 5, 5}, three, "Program 2 offset 5 out of order"},
        {"an entry before the one ahead of it", {0, 10, 5}, three, "Program 2 offset 5 out of order"},
        {"half a kilobyte no reading fits", {0, 5, 5 + 512}, header + QByteArray(512, char(1)) + footer, nullptr,
         false},
        {"twenty kilobytes no reading fits", {0, 5, 5 + 20000}, header + QByteArray(20000, char(1)) + footer, nullptr,
         false},
    };
    for (const Case& c : cases) {
        const QByteArray image = withProgram(good, c.offsets, c.records);
        Tessary::PlcWkParser parser;
        const bool read = parser.parse(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), false);
        EXPECT_EQ(read, c.error == nullptr) << c.what;
        EXPECT_EQ(parser.errorText().toStdString(), c.error ? c.error : "") << c.what;
        // A refused image has no records to look at.
        if (!read)
            continue;
        ASSERT_EQ(parser.data().instruction_count, 3u) << c.what;
        EXPECT_TRUE(parser.data().instruction(0)->readable()) << c.what;
        // An unreadable record keeps its place in the count, and the records on both sides of it
        // still have their fields.
        EXPECT_EQ(parser.data().instruction(1)->readable(), c.middleRead) << c.what;
        EXPECT_TRUE(parser.data().instruction(2)->readable()) << c.what;
    }
}

// Runs the probe as a separate process, once with a good image from a file and once with a bad one
// from standard input.
TEST_F(SimulatorImage, TheProbePrintsTheBanksAfterTheScans)
{
    Project project;
    project.addNode(1, QStringLiteral("计算"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G7_=_40_+_2]-->"), QStringLiteral("L1_2[停止]-->")}));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(imageOf(project).toUtf8());
    // The probe opens the file by name while it is still open here, so the buffered text has to be
    // written out first.
    file.flush();
    QProcess probe;
    probe.start(testsupport::binaryDir() + QStringLiteral("/tests/simulator/simprobe"),
                {QStringLiteral("--scans"), QStringLiteral("3"), file.fileName()});
    // Exit code and output are complete only once the process has ended; the limit is 20 seconds.
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Registers are printed as name, index and value, and 40 + 2 is 42. Log lines follow in the
    // same output, so the line is searched for among all of them.
    EXPECT_TRUE(lines.contains(QStringLiteral("G 7 42"))) << lines.join(QLatin1Char('|')).toStdString();

    QProcess broken;
    broken.start(testsupport::binaryDir() + QStringLiteral("/tests/simulator/simprobe"), {QStringLiteral("-")});
    // Two bytes are less than a header, so the load fails.
    broken.write("0X55, 0XAA");
    // The probe reads standard input to its end, and would go on waiting if the channel stayed
    // open.
    broken.closeWriteChannel();
    ASSERT_TRUE(broken.waitForFinished(20000));
    EXPECT_NE(broken.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(broken.readAllStandardError()).contains(QStringLiteral("Data too small for header")));
    // The probe returns before it prints registers, so a failure leaves standard output empty.
    EXPECT_TRUE(broken.readAllStandardOutput().isEmpty());
}

} // namespace
