// The axis lists, the axis limit, the multi-axis parameters and the FPGA W registers.
#include <gtest/gtest.h>

#include "language/motion_rules.h"

namespace {

// The limit is the number of motion actuators, or their largest axis number where numbers are set,
// and 1 when there is no motion actuator.
TEST(MotionAxisLimit, CountsMotionActuatorsOrTheirLargestAxisNumber)
{
    // The first text is empty, so the second decides, and there "Servo" counts despite its
    // lower-case letters.
    const ActuatorAxis servo{QString(), QStringLiteral("Servo"), QVariant()};
    // A filled first text wins over the second: this one counts as a stepper although its second
    // text is "Cylinder".
    const ActuatorAxis stepper{QStringLiteral("STEPPER"), QStringLiteral("Cylinder"), QVariant()};
    const ActuatorAxis cylinder{QString(), QStringLiteral("Cylinder"), QVariant()};
    const ActuatorAxis lowerCaseParameter{QStringLiteral("Servo"), QStringLiteral("Servo"), QVariant()};
    EXPECT_EQ(motionAxisLimit({}), 1);
    EXPECT_EQ(motionAxisLimit({cylinder}), 1);
    EXPECT_EQ(motionAxisLimit({servo, stepper, servo}), 3);
    // A parameter value is taken as written, not upper-cased.
    EXPECT_EQ(motionAxisLimit({lowerCaseParameter}), 1);
    // The axis number may be an int or a text. Three actuators with the numbers 2, none and 6 give
    // a limit of 6, not 3.
    ActuatorAxis two = servo, six = stepper;
    two.axisNumber = 2;
    six.axisNumber = QStringLiteral("6");
    EXPECT_EQ(motionAxisLimit({two, servo, six}), 6);
}

// Parts are split at the full-width comma. Repeated axes stay, since this step only repairs
// numbers.
TEST(AxisListRefresh, ClampsDropsAndKeepsOrder)
{
    struct Case {
        const char* text;
        int limit;
        const char* shown;
        // True when the repaired text differs from the typed one, so a list that is already valid
        // is left alone.
        bool rewrite;
        QStringList parts;
    };
    // With limit 4 the 9 is lowered to 4. In "0，x，" the 0 is raised to 1, while x and the empty
    // last part are dropped.
    const Case cases[] = {
        {"1，9", 4, "1，4", true, {"1", "4"}},
        {"0，x，", 4, "1", true, {"1"}},
        {"3，3", 3, "3，3", false, {"3", "3"}},
        {"2，1", 4, "2，1", false, {"2", "1"}},
        {"", 4, "", false, {}},
    };
    for (const Case& c : cases) {
        const AxisListRefresh r = refreshAxisList(QString::fromUtf8(c.text), c.limit);
        EXPECT_EQ(r.text, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(r.rewrite, c.rewrite) << c.text;
        EXPECT_EQ(r.parts, c.parts) << c.text;
    }
}

TEST(AxisListRange, EveryPartWithinTheLimit)
{
    EXPECT_TRUE(axisListInRange(QStringLiteral("1，2，4"), 4));
    // An empty list has no part that could be out of range, so it passes here;
    // composeMultiAxisParameters refuses it.
    EXPECT_TRUE(axisListInRange(QString(), 4));
    EXPECT_FALSE(axisListInRange(QStringLiteral("1，9"), 4));
    EXPECT_FALSE(axisListInRange(QStringLiteral("0"), 4));
    EXPECT_FALSE(axisListInRange(QStringLiteral("a"), 4));
    EXPECT_EQ(ratioLabelText(QString()), QStringLiteral("常数值:"));
    // Blanks do not count as empty: they select the axis wording and are then left out of the
    // label.
    EXPECT_EQ(ratioLabelText(QStringLiteral("  ")), QStringLiteral("轴常数值:"));
    EXPECT_EQ(ratioLabelText(QStringLiteral("1，2")), QStringLiteral("轴1，2常数值:"));
}

// Values belong to axes by position, so 1000 goes with axis 1 and 20 with axis 2.
TEST(MultiAxisParameters, ComposesCheckedAxesAndValues)
{
    MultiAxisMove move{QStringLiteral("1，2"), QStringLiteral("普通增量"), QStringLiteral("正向"), QStringLiteral("常数值"),
                       {QStringLiteral("1000"), QStringLiteral("20")}};
    QString error;
    EXPECT_EQ(composeMultiAxisParameters(move, 4, &error), QStringLiteral("1，2_普通增量_正向_常数值_1:1000_2:20"));
    EXPECT_TRUE(error.isEmpty());
    move.dispMode = QStringLiteral("寄存器值");
    // The values must change along with the mode, since register mode accepts V and W registers
    // and no constants.
    move.values = {QStringLiteral("V12"), QStringLiteral("W3")};
    EXPECT_EQ(composeMultiAxisParameters(move, 4, &error), QStringLiteral("1，2_普通增量_正向_寄存器值_1:V12_2:W3"));
}

// A refusal returns an empty text and puts its reason in the error string.
TEST(MultiAxisParameters, RefusesEmptyRepeatedAndInvalid)
{
    struct Case {
        const char* axes;
        const char* mode;
        QStringList values;
        QString error;
    };
    // The constant limit is tested from two sides: 2100000001 still fits a 32-bit int and must
    // fail on the range, while 99999999999 does not fit and must give the same message.
    const Case cases[] = {
        {"", "常数值", {}, QStringLiteral("轴号不能为空，请输入轴号，如 1，2，3")},
        {"1,2", "常数值", {"1", "2"}, QStringLiteral("请使用中文逗号分隔轴号！")},
        {"2，2", "常数值", {"1", "2"}, QStringLiteral("轴号 2 重复，每个轴只能设置一次")},
        {"1，5", "常数值", {"1", "2"}, QStringLiteral("轴号必须在1-4之间，请检查后重试")},
        {"1", "常数值", {"1.5"}, QStringLiteral("轴1的常数值无效：1.5\n请输入0-2100000000的整数")},
        {"1", "常数值", {""}, QStringLiteral("轴1的常数值无效：\n请输入0-2100000000的整数")},
        {"1", "常数值", {"-20"}, QStringLiteral("轴1的常数值无效：-20\n请输入0-2100000000的整数")},
        {"1", "常数值", {"2100000001"}, QStringLiteral("轴1的常数值无效：2100000001\n请输入0-2100000000的整数")},
        {"1", "常数值", {"99999999999"}, QStringLiteral("轴1的常数值无效：99999999999\n请输入0-2100000000的整数")},
        {"1", "寄存器值", {"G3"}, QStringLiteral("轴1的变量无效：G3\n请选择V或W寄存器")},
        {"1", "寄存器值", {""}, QStringLiteral("轴1的变量无效：\n请选择V或W寄存器")},
    };
    for (const Case& c : cases) {
        const MultiAxisMove move{QString::fromUtf8(c.axes), QStringLiteral("普通增量"), QStringLiteral("正向"),
                                 QString::fromUtf8(c.mode), c.values};
        // A new string for each row, so a message left by an earlier row cannot satisfy the check.
        QString error;
        EXPECT_TRUE(composeMultiAxisParameters(move, 4, &error).isEmpty()) << c.axes;
        EXPECT_EQ(error, c.error) << c.axes;
    }
}

// A start register occupies three W registers in a row, so start 5 gives 5, 6 and 7.
TEST(FpgaOccupiedW, RegisterBlocksOfEachMode)
{
    struct Case {
        const char* line;
        QList<int> occupied;
    };
    // Interpolation lines have two starts: 10 and 20 give two blocks, and equal starts are listed
    // twice instead of merged. A start that is negative or no number adds nothing, yet the other
    // still counts, as abc and 8 show. A line with one part too few, or one that is commented out,
    // gives an empty list.
    const Case cases[] = {
        {"L1_1[FPGA_回零参数设置_7_参数单个设置_方向正_有效侧正_否_无效_0_0_0_0]-->", {0, 1, 2}},
        {"  L1_1[FPGA_运动控制参数设置_7_参数单个设置_绝对坐标_否_无效_ 5 _0_0_0]-->  ", {5, 6, 7}},
        {"L1_1[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_无效_10_0_0_20_0_0_0]-->", {10, 11, 12, 20, 21, 22}},
        {"L1_1[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_无效_10_0_0_10_0_0_0]-->", {10, 11, 12, 10, 11, 12}},
        {"L1_1[FPGA_圆弧插补参数设置_7_参数设置_否_无效_绝对坐标_逆圆_4_0_0_30_0_0_0]-->", {4, 5, 6, 30, 31, 32}},
        {"L1_1[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_无效_-1_0_0_x_0_0_0]-->", {}},
        {"L1_1[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_无效_abc_0_0_8_0_0_0]-->", {8, 9, 10}},
        {"L1_1[FPGA_回零参数设置_7_参数单个设置_方向正_有效侧正_否_无效_0_0_0]-->", {}},
        {"L1_1[FPGA_回零]-->", {}},
        {"// L1_1[FPGA_回零参数设置_7_参数单个设置_方向正_有效侧正_否_无效_0_0_0_0]-->", {}},
        {"L1_1[运动_单轴等待_1_运行状态]-->", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fpgaOccupiedW(QString::fromUtf8(c.line)), c.occupied) << c.line;
}

}  // namespace
