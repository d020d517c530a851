// Every image the encoder builds is taken whole by the simulated controller,
// however long its records: a free expression writes as many fields as it
// names operands, and the controller's own limit on them (ten variables) is
// a failure of that one line when it runs, never a refused image. Bytes no
// reading fits fail their own line the same way.
#include "sim_fixture.h"

#include "encoding/program_image.h"
#include "simulator/plc_wk_parser.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using simtest::joined;
using simtest::program;
using simtest::Project;
using simtest::rungs;

// G2 = 1 + 1 + ...: the target and `variables - 1` constants.
QString expressionOf(int variables)
{
    QStringList constants;
    for (int i = 1; i < variables; ++i)
        constants << QStringLiteral("1");
    return QStringLiteral("G2=") + constants.join(QLatin1Char('+'));
}

struct ExpressionCase {
    const char* name;
    bool combinational;   // the expression is a rung of the node's combinational thread
    int variables;        // the target included
    int recordBytes;      // the expression's record; 0: not checked
};

std::ostream& operator<<(std::ostream& out, const ExpressionCase& c) { return out << c.name; }

class LongExpression : public simtest::SimulatorTest, public ::testing::WithParamInterface<ExpressionCase> {};

// The lines around the expression run; the expression computes with up to
// ten variables and fails with the controller's message beyond.
TEST_P(LongExpression, TheImageLoadsAndOnlyTheExpressionFails)
{
    const ExpressionCase& c = GetParam();
    const QString expression = expressionOf(c.variables);
    Project project;
    const QStringList around{QStringLiteral("L2_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->"),
                             QStringLiteral("L2_3[逻辑_赋值运算_运算_G3_=_G1_+_1]-->")};
    if (c.combinational) {
        project.addNode(1, QStringLiteral("计算"),
                        joined({rungs({QStringLiteral("C1_1[运算_自定义运算_%1]-->").arg(expression)}),
                                program(around + QStringList{QStringLiteral("L2_4[停止]-->")}, 2)}));
    } else {
        project.addNode(1, QStringLiteral("计算"),
                        program({around[0], QStringLiteral("L2_2[逻辑_自定义运算_%1]-->").arg(expression), around[1],
                                 QStringLiteral("L2_4[停止]-->")},
                                2));
    }
    load(project);
    const Tessary::plc_wk_data_t& data = sim().parser().data();
    for (uint32_t i = 0; i < data.instruction_count; ++i)
        EXPECT_TRUE(data.instruction(i)->readable()) << "instruction " << i;
    if (c.recordBytes) {
        const Tessary::plc_wk_instruction_t* longest = data.instruction(0);
        for (uint32_t i = 1; i < data.instruction_count; ++i)
            if (data.instruction(i)->size > longest->size)
                longest = data.instruction(i);
        EXPECT_EQ(longest->size, uint32_t(c.recordBytes));
    }
    scans(10);

    EXPECT_EQ(banks().mb_get_Greg(1), 12) << logText();
    EXPECT_EQ(banks().mb_get_Greg(3), 13) << logText();
    const QString failure = QStringLiteral("%1[%2_自定义运算]--> 失败：变量个数 %3 超出范围")
                                .arg(c.combinational ? QStringLiteral("C1_1") : QStringLiteral("L1_2"),
                                     c.combinational ? QStringLiteral("运算") : QStringLiteral("逻辑"))
                                .arg(c.variables);
    if (c.variables <= 10) {
        EXPECT_EQ(banks().mb_get_Greg(2), c.variables - 1) << logText();
        EXPECT_FALSE(logHas(QStringLiteral("失败"))) << logText();
    } else {
        EXPECT_EQ(banks().mb_get_Greg(2), 0);
        EXPECT_TRUE(logHas(failure)) << failure.toStdString() << "\n" << logText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operands, LongExpression,
    ::testing::Values(ExpressionCase{"TenVariablesCompute", false, 10, 0},
                      ExpressionCase{"ElevenAreTooMany", false, 11, 0},
                      // The line that once made the whole image refused.
                      ExpressionCase{"HundredAndTwentyConstants", false, 121, 611},
                      ExpressionCase{"HundredAndTwentyConstantsInARung", true, 121, 611},
                      // Counts, tokens and the symbol count take two bytes.
                      ExpressionCase{"AThousandConstants", false, 1001, 0}),
    [](const ::testing::TestParamInfo<ExpressionCase>& info) { return std::string(info.param.name); });

class UnreadableRecord : public simtest::SimulatorTest {};

// A record whose bytes follow no reading (here: a type code no line has)
// loads without fields; its line fails each time the thread reaches it and
// the lines around it run.
TEST_F(UnreadableRecord, FailsItsOwnLineOnly)
{
    Project project;
    project.addNode(1, QStringLiteral("计算"),
                    program({QStringLiteral("L1_1[逻辑_赋值运算_运算_G1_=_5_+_7]-->"),
                             QStringLiteral("L1_2[逻辑_赋值运算_运算_G2_=_1_+_1]-->"),
                             QStringLiteral("L1_3[逻辑_赋值运算_运算_G3_=_G1_+_1]-->")}));
    QByteArray image = bytesOf(project);
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parser.parse(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), true));
    const Tessary::plc_wk_data_t& data = parser.data();
    const Tessary::plc_wk_instruction_t* second = data.instruction(2);
    ASSERT_NE(second, nullptr);
    const qsizetype at = reinterpret_cast<const char*>(second->ptr) - image.constData();
    const uint32_t size = second->size;
    // The program part's CRC follows its data: made right for the new bytes.
    const uint32_t programAt = data.parts[3].offset;
    const uint32_t dataLength = Tessary::plc_wk_read_uint32_be(data.data + programAt + 2);
    image.replace(at, qsizetype(size), QByteArray(qsizetype(size), char(0xFF)));
    image.replace(programAt + 6 + dataLength, 4,
                  imagetest::be32(imagetest::referenceCrc32(image.mid(programAt + 6, dataLength))));

    ASSERT_TRUE(sim().load(encoding::image::rawText(image))) << sim().errorText().toStdString();
    EXPECT_FALSE(sim().parser().data().instruction(2)->readable());
    ASSERT_TRUE(sim().start());
    scans(10);
    EXPECT_EQ(banks().mb_get_Greg(1), 12) << logText();
    EXPECT_EQ(banks().mb_get_Greg(2), 0);
    EXPECT_EQ(banks().mb_get_Greg(3), 13) << logText();
    EXPECT_TRUE(logHas(QStringLiteral("L1_2[指令记录_%1字节]--> 失败：字节不符合记录的字段宽度，指令不执行").arg(size)))
        << logText();
}

} // namespace
