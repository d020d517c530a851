/*
 * Builds instruction lines for the 运动 and 慢压指令 families by nesting loops over the words and ranges
 * the family objects declare. Texts of compound fields are collected first, then put into line
 * templates with arg(). Nothing is checked here: the round-trip test skips a line the checker
 * refuses, so a template that stops fitting the grammar can lose coverage without a failure.
 */
#include "page_corpus.h"

#include "language/family_motion.h"
#include "language/family_slow_press.h"

namespace pagecorpus {

namespace {

// Register texts of every letter a field takes, up to the last index the
// corpus context declares.
QStringList registersOf(const RegisterChoice& registers)
{
    // The index is the register choice's own maximum, so it follows the family's declared range
    // instead of a number fixed here.
    return registerTexts(registers, {registers.indexes().maximum});
}

}  // namespace

QStringList motionLines()
{
    const MotionFamily& m = motionFamily();
    const QStringList axisLists{n(m.axes.minimum), n(m.axes.maximum), QStringLiteral("1 2"), QStringLiteral("2 3 4")};
    const QString label = QStringLiteral("L1_2[运动_");
    QStringList lines;

    QStringList speeds{n(m.speedConstants.minimum), n(m.speedConstants.maximum), QStringLiteral("50")};
    speeds << registersOf(m.registers);
    for (const QString& axes : axisLists)
        for (const QString& type : m.speedTypes.allTexts())
            for (const QString& speed : speeds)
                lines << label + QStringLiteral("速度控制_%1_%2_%3]-->").arg(axes, type, speed);

    // Each entry holds its kind word and its value, so it fills two fields at once: 常数值_1000 put
    // in for %4 ends the line with _常数值_1000]-->. The cast on 1000 is needed because the braced
    // list must have one element type.
    QStringList displacements;
    for (qint64 v : {m.displacementConstants.minimum, m.displacementConstants.maximum, qint64(1000)})
        displacements << QStringLiteral("常数值_") + n(v);
    for (const QString& reg : registersOf(m.registers))
        displacements << m.singleAxisRegisterWord + QLatin1Char('_') + reg;
    for (const QString& axis : {n(m.axes.minimum), n(m.axes.maximum)})
        for (const QString& manner : m.manners.allTexts())
            for (const QString& direction : m.directions.texts())
                for (const QString& displacement : displacements)
                    lines << label + QStringLiteral("单轴运动_%1_%2_%3_%4]-->").arg(axis, manner, direction, displacement);

    for (const QString& axes : axisLists) {
        for (const QString& state : m.axisStates.texts())
            lines << label + QStringLiteral("单轴等待_%1_%2]-->").arg(axes, state);
        // 回零 is left out because its lines carry more fields: the next loop adds a homing mode and
        // a direction, and the last line has 以当前位置为原点 with no direction.
        for (const QString& operation : m.operations.texts())
            if (operation != QStringLiteral("回零"))
                lines << label + QStringLiteral("单轴操作_%1_%2]-->").arg(axes, operation);
        for (const QString& homingMode : m.homingModes.texts())
            for (const QString& direction : m.directions.texts())
                lines << label + QStringLiteral("单轴操作_%1_回零_%2_%3]-->").arg(axes, homingMode, direction);
        lines << label + QStringLiteral("单轴操作_%1_回零_以当前位置为原点]-->").arg(axes);
    }

    for (const QString& manner : m.manners.texts())
        for (const QString& direction : m.directions.texts()) {
            // The axis list and the axis:value pairs must name the same axes: 1 2 goes with 1:100
            // and 2:50, while 1，3 goes with 1:W1 and 3:V7.
            lines << label + QStringLiteral("多轴运动_1 2_%1_%2_常数值_1:100_2:50]-->").arg(manner, direction);
            lines << label + QStringLiteral("多轴运动_1，3_%1_%2_%3_1:W1_3:V7]-->").arg(manner, direction, m.multiAxisRegisterWord);
        }

    QStringList ethercatValues;
    for (qint64 v : {m.ethercatConstants.minimum, qint64(-1000), qint64(0), m.ethercatConstants.maximum})
        ethercatValues << QStringLiteral("常数值_") + n(v);
    for (const QString& reg : registersOf(m.ethercatRegisters))
        ethercatValues << QStringLiteral("寄存器_") + reg;
    // Speed lines take the value alone; position lines cross it with update mode, command and
    // direction, so one more value adds many lines.
    for (const QString& axis : {n(m.ethercatAxes.minimum), QStringLiteral("5"), n(m.ethercatAxes.maximum)}) {
        for (const QString& value : ethercatValues)
            lines << label + QStringLiteral("EtherCAT运动_PP模式_%1_速度控制_%2]-->").arg(axis, value);
        for (const QString& update : m.ethercatUpdateModes.texts())
            for (const QString& command : m.ethercatPositionCommands.texts())
                for (const QString& direction : m.directions.texts())
                    for (const QString& value : ethercatValues)
                        lines << label + QStringLiteral("EtherCAT运动_PP模式_%1_位置控制_%2_%3_%4_%5]-->")
                                             .arg(axis, update, command, direction, value);
    }
    return lines;
}

QStringList slowPressLines()
{
    const SlowPressFamily& s = slowPressFamily();
    QStringList registers;
    for (const QString& letter : s.registers.letters())
        for (qint64 index : {s.registers.indexes().minimum, qint64(100), s.registers.indexes().maximum})
            registers << letter + n(index);
    QStringList lines;
    // If the range starts or ends at 1, that axis comes up twice; the round-trip test removes
    // duplicate lines before use.
    for (qint64 axis : {s.axes.minimum, qint64(1), s.axes.maximum})
        for (const QString& direction : s.directions.texts())
            for (const QString& reg : registers) {
                lines << QStringLiteral("L2_3[慢压指令_%1_%2_%3]-->").arg(n(axis), direction, reg);
                // The module wizard's labelled form, with and without further values.
                const QString labelled = QStringLiteral("模块2_3[慢压指令_轴号=%1_方向=%2_索引寄存器选择=%3").arg(n(axis), direction, reg);
                // The labelled text is left without its closing bracket so that both endings can
                // be joined to it.
                lines << labelled + QStringLiteral("]-->") << labelled + QStringLiteral("_调整压力=5_目标值=W3]-->");
            }
    return lines;
}

}  // namespace pagecorpus
