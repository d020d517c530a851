// The shade of each kind of program line: the first matching rule wins, and
// a rule sets only what it names.
#include <gtest/gtest.h>

#include <QFont>

#include "language/grammar_support.h"
#include "language/block_colouring.h"
#include "support/case_name.h"

namespace {

struct ShadeCase {
    const char* line;
    int sectionIndex;
    QRgb foreground;
    bool setsBold;
    QRgb background;  // 0 for transparent
};

void PrintTo(const ShadeCase& c, std::ostream* out) { testsupport::printCaseName(out, c.line); }

const ShadeCase kShadeCases[] = {
    {"L1_1[控制_电机A_暂停]-->", -1, 0x940404, true, 0xFFB6C1},
    {"L1([时序逻辑_段头])-->", 0, 0x000000, true, 0xF48FB1},
    {"C1((组合逻辑_段头))-->", 1, 0x000000, true, 0x90CAF9},
    {"E1([时序逻辑_段尾])", -1, 0x000000, true, 0xF48FB1},
    {"//L1_1[等待_B1_通]-->", -1, 0x808080, false, 0},
    {"  %注释", -1, 0x808080, false, 0},
    {"-----注释", -1, 0x808080, false, 0},
    {"L1_1[逻辑_X]--> [等待_B1]", -1, 0x000000, true, 0xC8E6C9},
    {"L1_1[触发_X]-->", -1, 0x000000, true, 0xFFE0B2},
    {"L1_1[延时_数值模式_1]-->", -1, 0x000000, true, 0xFFF9C4},
    {"L1_1[条件_B3]-->|通|F2-->", -1, 0x000000, true, 0xB2DFDB},
    {"L1_1[计数_数值模式_5]-->|F1|", -1, 0x000000, true, 0xBBDEFB},
    {"L1_1[跳转]-->F3", -1, 0x000000, true, 0xC5CAE9},
    {"L1_1[停止_时序停止]-->", -1, 0x000000, true, 0xFFCDD2},
    {"L1_1[逻辑_逻辑比较__G1_<_G2_标志映射_B3]-->", -1, 0x000000, true, 0xFFCCBC},
    {"L1_1[帧环_等待_2_5]-->", -1, 0x000000, true, 0xE1BEE7},
    {"L1_1[运动_X]-->", -1, 0x000000, true, 0xCFD8DC},
    {"L1_1[插补_X]-->", -1, 0x000000, true, 0xFFECB3},
    {"L1_1[FPGA_X]-->", -1, 0x000000, true, 0xF0E0FF},
    {"L1_1[管道_X]-->", -1, 0x000000, true, 0xD7CCC8},
    {"C1_1[如果_X]-->", -1, 0x000000, true, 0xF0F4C3},
    {"C1_1[保持_X]-->", -1, 0x000000, true, 0xB2EBF2},
    {"C1_1[运算_X]-->", -1, 0x000000, true, 0xDCEDC8},
    {"C1_1[时钟_X]-->", -1, 0x000000, true, 0xFCCBDB},
    {"L1_1[慢压指令_X]-->", -1, 0x000000, true, 0xB3E5FC},
    {"L1_1[编码_X]-->", -1, 0x000000, true, 0xB3E5FC},
    {"C1_1[组合触发_X]-->", -1, 0x000000, true, 0xB3E5FC},
    {"A启动[1_1_动作]-->", -1, 0x000000, true, 0},
    {"普通文本", -1, 0x000000, false, 0},
};

class LineShade : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(LineShade, FirstMatchingRuleWins)
{
    const ShadeCase& c = GetParam();
    const QTextCharFormat format = lineFormat(QString::fromUtf8(c.line), {QStringLiteral("电机A")}, c.sectionIndex);
    EXPECT_EQ(format.foreground().color(), QColor(c.foreground));
    EXPECT_EQ(format.hasProperty(QTextFormat::FontWeight), c.setsBold);
    if (c.setsBold) {
        EXPECT_EQ(format.fontWeight(), QFont::Bold);
    }
    if (c.background == 0) {
        EXPECT_EQ(format.background().color().alpha(), 0);
    } else {
        EXPECT_EQ(format.background().color(), QColor(c.background));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineShade, ::testing::ValuesIn(kShadeCases));

TEST(LineShade, NameInsideALongerTokenIsNotStale)
{
    const QTextCharFormat format = lineFormat(QStringLiteral("L1_1[控制_电机AB_暂停]-->"), {QStringLiteral("电机A")}, -1);
    EXPECT_NE(format.background().color(), QColor(0xFFB6C1));
}

TEST(SectionIndexes, FootersShareTheirHeadersIndex)
{
    const QStringList lines = {QStringLiteral("E1([时序逻辑_段尾])"), QStringLiteral("L1([时序逻辑_段头])-->"),
                               QStringLiteral("L1_1[停止_时序停止]-->"), QStringLiteral("E1([时序逻辑_段尾])"),
                               QStringLiteral("C1((组合逻辑_段头))-->"), QStringLiteral("F1((组合逻辑_段尾))")};
    EXPECT_EQ(sectionIndexesOfLines(lines), (QList<int>{0, 0, -1, 0, 1, 1}));
}

}  // namespace
