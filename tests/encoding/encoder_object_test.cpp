// The encoder object, its code tables and the whole-text checks.
#include "node_fixture.h"

#include <gtest/gtest.h>

// The size check and the reverse loop work together: 28 names must exist, and each must come back
// from its own code. Two names sharing a code would fail the loop, since the reverse table can
// keep just one of them.
TEST(EncoderObject, CodeTablesAfterConstruction)
{
    InstructionEncoder encoder;
    EXPECT_EQ(encoder.instructionTypeCodes().size(), 28);
    EXPECT_EQ(encoder.instructionTypeCodes().value(QStringLiteral("FPGA")), 26);
    EXPECT_EQ(encoder.instructionTypeCodes().value(QStringLiteral("组合段头")), 254);
    // 252 and 253 have no name, yet the numeric check further down accepts 0,1,0,253, so a section
    // marker is not recognised through this table.
    EXPECT_FALSE(encoder.instructionTypeNames().contains(253));
    EXPECT_FALSE(encoder.instructionTypeNames().contains(252));
    EXPECT_EQ(encoder.instructionTypeNames().value(254), QStringLiteral("组合段头"));
    EXPECT_EQ(encoder.instructionTypeNames().value(255), QStringLiteral("段头"));
    // The default of -1 matters because the code of 断 is 0, which value() would also return for a
    // missing key.
    EXPECT_EQ(encoder.signalStateCodes().value(QStringLiteral("断"), -1), 0);
    EXPECT_EQ(encoder.signalStateCodes().value(QStringLiteral("通")), 1);
    EXPECT_EQ(encoder.logicRelationNames().value(1), QStringLiteral("与"));
    EXPECT_EQ(encoder.logicRelationNames().value(2), QStringLiteral("或"));
    EXPECT_EQ(encoder.logicRelationNames().value(3), QStringLiteral("非"));
    EXPECT_EQ(encoder.objectTypeCodes().size(), 7);
    EXPECT_EQ(encoder.objectTypeNames().value(7), QStringLiteral("动作"));
    EXPECT_EQ(encoder.delayModeNames().value(4), QStringLiteral("寄存器时分模式"));
    // Every reverse table is the exact inverse of its forward table.
    for (auto it = encoder.instructionTypeCodes().cbegin(); it != encoder.instructionTypeCodes().cend(); ++it)
        EXPECT_EQ(encoder.instructionTypeNames().value(it.value()), it.key());
}

// State indexes start at 1; 0 means an unknown state or no linked node. Unlinking must leave
// nothing of the old node behind: 运行 goes from 0 to 2 and back to 0.
TEST(EncoderObject, LinkingAndUnlinkingTheNodeSource)
{
    InstructionEncoder encoder;
    encoder.setNodeSource(nullptr);
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 0);
    auto node = makeNode();
    node->state(QStringLiteral("停止")).state(QStringLiteral("运行"));
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 2);
    EXPECT_EQ(encoder.getStateNameByIndex(1), QStringLiteral("停止"));
    encoder.setNodeSource(nullptr);
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 0);
    EXPECT_EQ(encoder.getStateNameByIndex(1), QString());
}

TEST(EncoderObject, NodeHeadCodesAndNumericFields)
{
    InstructionEncoder encoder;
    // A code that no head holds yet reads as A plus the number. Asking for it reserves nothing, so
    // the first head registered afterwards still gets 1.
    EXPECT_EQ(encoder.getNodeHeadFromCode(3), QStringLiteral("A3"));
    EXPECT_EQ(encoder.getNodeHeadCode(QStringLiteral("L1_5")), 1);
    EXPECT_EQ(encoder.getNodeHeadFromCode(1), QStringLiteral("L1_5"));
    // Asking again for a known head returns its old code and uses up no number, so the next new
    // head gets 2.
    EXPECT_EQ(encoder.getNodeHeadCode(QStringLiteral("L1_5")), 1);
    EXPECT_EQ(encoder.getNodeHeadCode(QStringLiteral("L1_6")), 2);
    // Empty fields are kept, so the positions of later fields do not shift.
    EXPECT_EQ(encoder.parseNumericCode(QStringLiteral("1,,3")), (QStringList{"1", "", "3"}));
    EXPECT_EQ(encoder.buildNumericCode({}), QString());
    EXPECT_EQ(encoder.buildNumericCode({"1", "2"}), QStringLiteral("1,2"));
    encoder.clearInstructionCache();
    EXPECT_EQ(encoder.waitGroupSize(), 0);
}

TEST(EncoderObject, StateIndexFollowsCreationOrder)
{
    InstructionEncoder encoder;
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 0);
    EXPECT_EQ(encoder.getStateNameByIndex(1), QString());

    auto node = makeNode();
    node->state(QStringLiteral("空闲")).state(QStringLiteral("运行")).state(QStringLiteral("故障"));
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 2);
    // Names must match exactly: a leading blank is not trimmed and gives 0.
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral(" 运行")), 0);
    EXPECT_EQ(encoder.getStateNameByIndex(3), QStringLiteral("故障"));
    // Three states make 1 to 3 the valid indexes; the neighbours 4 and 0 give an empty name and
    // are not clamped.
    EXPECT_EQ(encoder.getStateNameByIndex(4), QString());
    EXPECT_EQ(encoder.getStateNameByIndex(0), QString());

    // A content that has gone away is no content.
    node->alive = false;
    EXPECT_EQ(encoder.getStateIndex(QStringLiteral("运行")), 0);
}

// Blanks and tabs go even from between the fields, and both \r\n and a lone \r become \n, so three
// lines remain.
TEST(TextChecks, CleanNumericCode)
{
    InstructionEncoder encoder;
    EXPECT_EQ(encoder.cleanNumericCode(QStringLiteral("  1, 2\t,3\r\n4,5\r6  ")), QStringLiteral("1,2,3\n4,5\n6"));
}

// Blank lines are skipped and an empty text passes, but one bad line fails the whole text. The
// third field is looked up as the type: 3 and 254 pass, 99 does not.
TEST(TextChecks, ValidateNumericCode)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"1,2,3", false},          // three fields, although 3 is a type code
        {"0,1,0,253", true},       // section marker
        {"1,1,3,1", true},         // wait
        {"1,1,99,1", false},       // unknown type
        {"1,1,254,0", true},       // 254 is a code of the type table
        {"// 注释", false},
        {"1,1,3,1\n\n\n0,1,0,255", true},
        {"1,1,3,1\n1,1,99,1", false},
    };
    InstructionEncoder encoder;
    for (const Case& c : cases)
        EXPECT_EQ(encoder.validateNumericCode(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(TextChecks, CleanAndValidateProgramCode)
{
    InstructionEncoder encoder;
    const struct {
        const char* text;
        const char* cleaned;
    } cleanings[] = {
        // Comment and blank lines inside a program stay; only line ends and
        // the outer blanks change.
        {"L1_1[等待_动作]-->\r\n// 注释\r\nL1_2[停止]-->\r\n", "L1_1[等待_动作]-->\n// 注释\nL1_2[停止]-->"},
        {"// 开头\nL1_1[停止]-->\n\n// 结尾", "// 开头\nL1_1[停止]-->\n\n// 结尾"},
        {"L1_1[停止]-->\r// 旧式换行\rL1_2[停止]-->", "L1_1[停止]-->\n// 旧式换行\nL1_2[停止]-->"},
        {"L1_1[触发_DO0.0_通]--> // 行尾说明", "L1_1[触发_DO0.0_通]--> // 行尾说明"},
        // A text of blanks and one last comment line, or of blanks only, empties.
        {"  // 只有注释", ""},
        {"\n \t\n// 只有注释\n", ""},
        {" \n\t\n", ""},
    };
    for (const auto& c : cleanings)
        EXPECT_EQ(encoder.cleanProgramCode(QString::fromUtf8(c.text)).toStdString(), c.cleaned) << c.text;
    // A comment line inside a program is typed like any other line, and has no type.
    EXPECT_FALSE(encoder.validateProgramCode(QStringLiteral("L1([段头])-->\n// 注释\nL1_1[等待_动作]-->")));
    // Cleaning empties a text of one comment line, and an empty program is valid, as the last
    // check shows.
    EXPECT_TRUE(encoder.validateProgramCode(QStringLiteral("// 注释")));

    EXPECT_TRUE(encoder.validateProgramCode(QStringLiteral("L1([段头])-->\nL1_1[等待_动作]-->\nL1_2[延时_数值模式_10]-->")));
    EXPECT_FALSE(encoder.validateProgramCode(QStringLiteral("L1_1[等待_动作]-->\nE1([段尾])")));
    // An L1_T1 head is refused here, although the encoding run accepts programs written with it,
    // so this check says nothing about what that run takes.
    EXPECT_FALSE(encoder.validateProgramCode(QStringLiteral("L1_T1([段头])-->")));
    EXPECT_TRUE(encoder.validateProgramCode(QString()));
}
