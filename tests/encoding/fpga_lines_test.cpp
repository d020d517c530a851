// FPGA parameter lines: their numeric code, and the W registers they claim,
// checked as a whole and written only when the encoder commits variables.
#include "node_fixture.h"
#include "language/family_fpga.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include "support/log_capture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The one placeholder is the start register. The three numbers behind it are the block's values,
// so start 10 puts 1000 in W10, 200 in W11 and 3 in W12. The text is UTF-8, which is why homing()
// converts it before filling in the number.
const char* kHoming = "L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_%1_1000_200_3]-->";

class FpgaLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is one instance shared by all tests, so it is emptied before and after each
        // one. The register counts checked below hold only if nothing is left from an earlier
        // test.
        store()->initialize(0x10000);
        store()->clearAll();
    }
    void TearDown() override { store()->clearAll(); }

    static TypedVariableManager* store() { return TypedVariableManager::getInstance(); }
    static TypedVariableTable* wTable() { return store()->getTable(QStringLiteral("W")); }
    // Gives null for a register the table does not hold; the tests use that to prove nothing was
    // written.
    static VariableEntry* w(int index) { return wTable()->getVariableByIndex(index); }
    static QString homing(int start) { return QString::fromUtf8(kHoming).arg(start); }
};

} // namespace

TEST_F(FpgaLines, NumericCodeOfEveryMode)
{
    // The code ends with the start register, and the values behind it never appear: 1000, 200 and
    // 3 are absent from the first code. The interpolation lines carry two blocks, so they end with
    // two starts, such as 30 and 40. A surplus last field, as in the second line, is ignored. In
    // the bytes the first and last numbers take two bytes and the others one, so 26 becomes 1A and
    // 10 becomes 00 0A. A null bytes entry skips that check.
    const struct {
        const char* line;
        const char* code;
        const char* bytes;
    } cases[] = {
        {"L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_10_1000_200_3]-->", "1,1,26,0,1,1,13,1,10",
         "00 01 01 1A 00 01 01 0D 01 00 0A"},
        {"L1_1[FPGA_回零参数设置_2_参数单个设置_方向正_有效侧负_否_关闭_10_1_2_3_多余]-->", "1,1,26,0,2,0,2,1,10",
         nullptr},
        // The axis goes into the code as written.
        {"L1_1[FPGA_回零参数设置_ 02 _统一设置_方向负_有效侧正_是_启动_10_1000_200_3]-->", "1,1,26,0,02,1,13,1,10",
         "00 01 01 1A 00 02 01 0D 01 00 0A"},
        {"L1_2[FPGA_运动控制参数设置_1_统一自动_相对坐标_是_启动_20_100_50_2]-->", "1,2,26,1,1,3,7,1,20", nullptr},
        {"L1_3[FPGA_直线插补参数设置_1_参数自动设置_是_绝对坐标_启用_30_100_2_40_1_2_3]-->", "1,3,26,2,1,1,5,1,30,1,40",
         nullptr},
        {"L1_4[FPGA_圆弧插补参数设置_1_手动_否_启动_相对坐标_正圆_50_100_2_60_10_0_90]-->", "1,4,26,3,1,0,14,1,50,1,60",
         nullptr},
    };
    for (const auto& c : cases) {
        // A new encoder for each line, because an encoder remembers the registers it has seen. The
        // first two lines both start at 10 with different values and would clash in a shared one.
        InstructionEncoder encoder;
        const QString code = encoder.encodeInstructionToNumeric(QString::fromUtf8(c.line));
        EXPECT_EQ(code.toStdString(), c.code) << c.line << " " << encoder.lastError().toStdString();
        if (c.bytes) {
            EXPECT_EQ(hexBytes(encoder.encodeCSVLineToBinary(code)).toStdString(), c.bytes);
        }
    }
    // Encoding without committing leaves the store alone.
    EXPECT_TRUE(wTable()->getAllVariables().isEmpty());
}

TEST_F(FpgaLines, CommittingWritesTheWholeBlock)
{
    // Each write the project did not hold yet is an edit of the project.
    QSignalSpy edited(store(), &TypedVariableManager::contentEdited);
    InstructionEncoder encoder;
    // Without this call the encoder only computes the code and leaves the table untouched.
    encoder.setCommitFpgaVariables(true);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(homing(10)), QStringLiteral("1,1,26,0,1,1,13,1,10"));
    EXPECT_FALSE(edited.isEmpty());
    const struct {
        int index;
        uint value;
        const char* description;
    } expected[] = {
        {10, 1000, "FPGA 回零 · 第一速度"}, {11, 200, "FPGA 回零 · 第二速度"}, {12, 3, "FPGA 回零 · 加减速等级"}};
    for (const auto& e : expected) {
        VariableEntry* entry = w(e.index);
        // Stops the test here, since the checks below dereference the entry.
        ASSERT_NE(entry, nullptr) << e.index;
        EXPECT_TRUE(entry->isGlobal);
        EXPECT_EQ(entry->name, QStringLiteral("W%1").arg(e.index));
        EXPECT_EQ(entry->value.toUInt(), e.value);
        EXPECT_EQ(entry->defaultValue.toUInt(), e.value);
        EXPECT_EQ(entry->description.toStdString(), e.description);
    }
    // The same line again changes nothing; a new value is written in place.
    edited.clear();
    EXPECT_FALSE(encoder.encodeInstructionToNumeric(homing(10)).isEmpty());
    EXPECT_EQ(wTable()->getAllVariables().size(), 3);
    EXPECT_TRUE(edited.isEmpty());

    // A changed value needs a new encoder: one that has already seen W10 as 1000 holds later lines
    // to that value.
    InstructionEncoder next;
    next.setCommitFpgaVariables(true);
    EXPECT_FALSE(next.encodeInstructionToNumeric(
                         QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_10_-1_200_3]-->"))
                     .isEmpty());
    // Registers hold unsigned 32-bit values, so -1 is stored as 2^32 - 1.
    EXPECT_EQ(w(10)->value.toUInt(), 4294967295u);
    EXPECT_FALSE(edited.isEmpty());
}

TEST_F(FpgaLines, RefusedBlocksWriteNothing)
{
    testsupport::LogCapture capture;
    // A null error means the message is not compared, only whether a code came back. Three
    // registers from 237 end exactly at 239, the last valid one, while 238 would need 240. The
    // start 2147483647 is the largest int, so a range check that adds the count first would
    // overflow. The line with too few parameters has nine fields after the mode name where ten are
    // needed.
    const struct {
        QString line;
        const char* error;
    } cases[] = {
        {homing(237), nullptr},
        {homing(238), "回零 起始ID=238 需3个W，超出 0~239，该指令不编码（模式=回零参数设置）"},
        {homing(-1), nullptr},
        {QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_2147483647_1_2_3]-->"),
         "回零 起始ID=2147483647 需3个W，超出 0~239，该指令不编码（模式=回零参数设置）"},
        {QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_1x_1_2_3]-->"),
         "回零 寄存器ID「1x」非法，指令未编码"},
        {QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_ -3 _1_2_3]-->"),
         "回零 寄存器ID「 -3 」非法，指令未编码"},
        {QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_10_1_x_3]-->"),
         "参数「第二速度」的值「x」非法，该指令不编码（模式=回零）"},
        {QStringLiteral("L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_10_1_2]-->"),
         "参数个数不足(需要10，实际9)，指令未编码"},
        {QStringLiteral("L1_1[FPGA_归位_1_2]-->"), "未知模式「归位」，指令未编码"},
        {QStringLiteral("L1_1[FPGA_回零参数设置_x_统一设置_方向负_有效侧正_是_启动_10_1_2_3]-->"),
         "轴号「x」不是整数，指令未编码"},
        {QStringLiteral("L1_1[FPGA_运动控制参数设置_1_随便_相对坐标_是_启动_20_100_50_2]-->"),
         "未知的电机模式「随便」，指令未编码"},
        // The second block fails: the first is not written either.
        {QStringLiteral("L1_3[FPGA_直线插补参数设置_1_参数自动设置_是_绝对坐标_启用_30_100_2_40_1_y_3]-->"),
         "参数「Y轴位置」的值「y」非法，该指令不编码（模式=直线插补-三轴位置）"},
        // Both blocks of one line on the same registers.
        {QStringLiteral("L1_3[FPGA_直线插补参数设置_1_参数自动设置_是_绝对坐标_启用_30_100_2_31_1_2_3]-->"),
         "W31 已被「FPGA 直线插补 · 加减速等级」使用，不能再用作「FPGA 直线插补-三轴位置 · X轴位置」"},
    };
    for (const auto& c : cases) {
        InstructionEncoder encoder;
        encoder.setCommitFpgaVariables(true);
        const QString code = encoder.encodeInstructionToNumeric(c.line);
        if (!c.error) {
            // Of the entries without a message, start 237 must succeed and start -1 must be
            // refused.
            if (c.line == homing(237))
                EXPECT_FALSE(code.isEmpty()) << encoder.lastError().toStdString();
            else
                EXPECT_TRUE(code.isEmpty());
            continue;
        }
        EXPECT_TRUE(code.isEmpty()) << c.line.toStdString();
        EXPECT_EQ(encoder.lastError().toStdString(), c.error);
        // The refusal is also logged, as the same text behind an [FPGA] prefix.
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[FPGA] %1").arg(QString::fromUtf8(c.error))))
            << c.error;
    }
    // Only the accepted line at 237 wrote its three registers.
    EXPECT_EQ(wTable()->getAllVariables().size(), 3);
    EXPECT_NE(w(237), nullptr);
    // W30 belongs to the valid first block of the two interpolation lines, whose second block was
    // refused.
    EXPECT_EQ(w(30), nullptr);
    EXPECT_EQ(w(10), nullptr);
}

TEST_F(FpgaLines, RegistersOfUsersAndOtherBlocksAreNotTaken)
{
    // W11 is a global variable with a user's description, W21 a local one of node 5. Each sits
    // second in the block tried below, so the first register is free and must still stay
    // unwritten.
    ASSERT_GE(store()->addVariable(QStringLiteral("W"), QStringLiteral("W11"), QStringLiteral("压力设定"), true, QString(), 11), 0);
    ASSERT_GE(store()->addVariable(QStringLiteral("W"), QStringLiteral("W21"), QString(), false, QStringLiteral("5"), 21), 0);
    InstructionEncoder encoder;
    encoder.setCommitFpgaVariables(true);
    EXPECT_TRUE(encoder.encodeInstructionToNumeric(homing(10)).isEmpty());
    EXPECT_EQ(encoder.lastError(), QStringLiteral("W11 是用户变量「压力设定」，不能用作「FPGA 回零 · 第二速度」"));
    EXPECT_EQ(w(10), nullptr);

    EXPECT_TRUE(encoder.encodeInstructionToNumeric(homing(20)).isEmpty());
    EXPECT_EQ(encoder.lastError(), QStringLiteral("W21 被节点 5 的局部变量占用，无法写入"));

    // A block written before owns its registers against another block...
    EXPECT_FALSE(encoder.encodeInstructionToNumeric(homing(100)).isEmpty());
    // A new encoder has no memory of the first line, so this refusal has to come from what the
    // store holds.
    InstructionEncoder other;
    other.setCommitFpgaVariables(true);
    EXPECT_TRUE(other.encodeInstructionToNumeric(
                         QStringLiteral("L1_2[FPGA_运动控制参数设置_1_统一自动_相对坐标_是_启动_101_100_50_2]-->"))
                    .isEmpty());
    EXPECT_EQ(other.lastError(),
              QStringLiteral("W101 已被「FPGA 回零 · 第二速度」使用，不能再用作「FPGA 运动控制 · 目标位置」"));
    EXPECT_EQ(w(101)->value.toUInt(), 200u);

    // ...and, within one use, so does a line that was only previewed.
    InstructionEncoder preview;
    // This encoder does not commit, yet it claims W150 to W152, and the next line starting at 152
    // is refused.
    EXPECT_FALSE(preview.encodeInstructionToNumeric(homing(150)).isEmpty());
    EXPECT_TRUE(preview.encodeInstructionToNumeric(
                           QStringLiteral("L1_2[FPGA_运动控制参数设置_1_统一自动_相对坐标_是_启动_152_100_50_2]-->"))
                    .isEmpty());
    EXPECT_EQ(w(150), nullptr);

    // Two lines of the same block on the same registers must agree on the values.
    EXPECT_FALSE(preview.encodeInstructionToNumeric(homing(150)).isEmpty());
    // Only the first value differs, 999 against 1000, and that is enough to refuse the line.
    EXPECT_TRUE(preview.encodeInstructionToNumeric(
                           QStringLiteral("L1_9[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_150_999_200_3]-->"))
                    .isEmpty());
    EXPECT_EQ(preview.lastError(), QStringLiteral("W150 已由另一条「FPGA 回零 · 第一速度」指令写为 1000，不能再写为 999"));
}

TEST_F(FpgaLines, OneBlockIsWrittenWholeOrNotAtAll)
{
    EXPECT_TRUE(InstructionEncoder::fpgaWRangeOk(237, 3, QStringLiteral("回零参数设置"), "回零"));
    EXPECT_FALSE(InstructionEncoder::fpgaWRangeOk(238, 3, QStringLiteral("回零参数设置"), "回零"));
    EXPECT_FALSE(InstructionEncoder::fpgaWRangeOk(-1, 2, QStringLiteral("直线插补参数设置"), "插补参数"));

    ASSERT_GE(store()->addVariable(QStringLiteral("W"), QStringLiteral("W42"), QString(), false, QStringLiteral("5"), 42), 0);
    // Committing is not switched on here: writeFpgaWParams writes to the store directly.
    InstructionEncoder encoder;
    const QString block = QStringLiteral("回零");
    // The first member is the offset from the start register, so start 10 fills W10 and W11.
    const QList<FpgaWParam> good{{0, QStringLiteral("1000"), QStringLiteral("第一速度")},
                                 {1, QStringLiteral("-1"), QStringLiteral("第二速度")}};
    // A bad second value, or a register another variable holds, writes no value.
    EXPECT_FALSE(encoder.writeFpgaWParams(
        10, {good.first(), {1, QStringLiteral("x"), QStringLiteral("第二速度")}}, block));
    EXPECT_EQ(encoder.lastError(), QStringLiteral("参数「第二速度」的值「x」非法，该指令不编码（模式=回零）"));
    // W41 is free but W42 is taken, so both must be checked before either is written.
    EXPECT_FALSE(encoder.writeFpgaWParams(41, good, block));
    EXPECT_EQ(encoder.lastError(), QStringLiteral("W42 被节点 5 的局部变量占用，无法写入"));
    EXPECT_EQ(w(10), nullptr);
    EXPECT_EQ(w(41), nullptr);

    ASSERT_TRUE(encoder.writeFpgaWParams(10, good, block));
    EXPECT_EQ(w(10)->value.toUInt(), 1000u);
    EXPECT_EQ(w(11)->value.toUInt(), 4294967295u);
    EXPECT_EQ(w(11)->description, QStringLiteral("FPGA 回零 · 第二速度"));
    // Written again, it holds what it held.
    EXPECT_TRUE(encoder.writeFpgaWParams(10, good, block));
    // W10, W11 and the W42 added above; the repeated write creates no entry.
    EXPECT_EQ(wTable()->getAllVariables().size(), 3);
}
