// The assignment line through the real encoder and image builder: the
// operators' effect on the banks and the axes, and the refusals with their
// trace.
#include "sim_fixture.h"

namespace {

using namespace simtest;

class LogicLines : public SimulatorTest {
protected:
    // Runs one line in node 1 with G2 = 5, G3 = 7, G8 = 33 and a gear of
    // 2/1 on axis 1.
    void runLine(const QString& line)
    {
        Project project;
        project.addNode(1, QStringLiteral("计算"), program({line, QStringLiteral("L1_2[停止]-->")}));
        load(project);
        Tessary::plc_axis_param_t p = sim().axes().param(0);
        p.gear_num = 2;
        p.gear_den = 1;
        sim().axes().plc_axis_set_param(0, &p);
        banks().mb_set_Greg(2, 5);
        banks().mb_set_Greg(3, 7);
        banks().mb_set_Greg(8, 33);
        scans(4);
    }
};

TEST_F(LogicLines, OperatorsStoreTheirResult)
{
    using WB = Tessary::RegisterBanks::WordBank;
    struct Case {
        const char* line;
        WB bank;
        uint32_t index;
        uint16_t value;
        const char* trace;
    };
    const Case cases[] = {
        // A negative result keeps its low 16 bits; the trace shows it signed.
        {"L1_1[逻辑_赋值运算_运算_G1_=_G2_-_G3]-->", WB::G, 1, 65534, "L1_1[逻辑_赋值运算_运算_G1_=_G2_-_G3]--> G1=-2"},
        {"L1_1[逻辑_赋值运算_运算_G1_=_G3_/_2]-->", WB::G, 1, 3, nullptr},
        {"L1_1[逻辑_赋值运算_运算_G1_=_G3_%_G2]-->", WB::G, 1, 2, nullptr},
        // "&" stores b at the target index moved on by a.
        {"L1_1[逻辑_赋值运算_运算_G10_=_G2_&_G3]-->", WB::G, 15, 7, nullptr},
        // "#" loads the target bank's word at operand 2's index plus a.
        {"L1_1[逻辑_赋值运算_运算_G10_=_G2_#_G3]-->", WB::G, 10, 33, nullptr},
        {"L1_1[逻辑_赋值运算_运算_G10_=_3_#_G5]-->", WB::G, 10, 33, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runLine(QString::fromUtf8(c.line));
        EXPECT_EQ(banks().word(c.bank, c.index), c.value) << logText();
        if (c.trace) {
            EXPECT_TRUE(sim().log().contains(QString::fromUtf8(c.trace))) << logText();
        }
    }
}

TEST_F(LogicLines, ADivisorOrModulusOfZeroIsRefusedAndStoresNothing)
{
    const char* const cases[][2] = {
        {"L1_1[逻辑_赋值运算_运算_G1_=_G2_/_G4]-->", "L1_1[逻辑_赋值运算_运算_G1_=_G2_/_G4]--> 失败：除数为0"},
        {"L1_1[逻辑_赋值运算_运算_G1_=_G2_%_G4]-->", "L1_1[逻辑_赋值运算_运算_G1_=_G2_%_G4]--> 失败：模数为0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        runLine(QString::fromUtf8(c[0]));
        EXPECT_EQ(banks().mb_get_Greg(1), 0);
        EXPECT_TRUE(sim().log().contains(QString::fromUtf8(c[1]))) << logText();
    }
}

// A Pa target places the axis through its gear; a quotient is scaled
// before it is truncated.
TEST_F(LogicLines, AnAxisTargetIsPlacedThroughItsGear)
{
    const struct {
        const char* line;
        int32_t position;
    } cases[] = {
        {"L1_1[逻辑_赋值运算_运算_Pa1_=_100_+_0]-->", 200},
        {"L1_1[逻辑_赋值运算_运算_Pa1_=_G3_/_2]-->", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        runLine(QString::fromUtf8(c.line));
        EXPECT_EQ(sim().axes().plc_axis_get_position(0), c.position) << logText();
        EXPECT_EQ(sim().axes().logicalTarget(0), c.position);
    }
}

} // namespace
