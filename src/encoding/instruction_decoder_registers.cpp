// Decoders of the records over registers and axes: motion, slow press,
// logic and operation.
#include "encoding/instruction_decoder_support.h"
#include "language/family_encode.h"
#include "language/family_interpolation.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_slow_press.h"

#include <algorithm>

namespace encoding::decoding {
namespace {

constexpr int kOperationType = 17;

QString n(int v) { return QString::number(v); }

// The operand of a (type code, value) pair at `field`.
QString operand(const RecordFields& f, int field)
{
    return registerText(kOperandLetters, f.number(field), f.number(field + 1));
}

} // namespace

QString decodeMotionRecord(const RecordFields& f)
{
    if (f.size() < 6)
        return QString();
    const QString head = QStringLiteral("L%1_%2").arg(n(f.number(1)), n(f.number(2)));
    // The words of manners, directions, states and operations by their codes.
    const MotionFamily& motion = motionFamily();
    auto axes = [&f](int from, int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << f.text(from + i);
        return list.join(QLatin1Char(' '));
    };
    // A constant, or a register of type code and index; fields the record
    // does not hold read as 0.
    auto value = [&f](int field, bool fromRegister) {
        return fromRegister ? registerText(kPipeLetters, f.number(field), f.number(field + 1)) : n(f.number(field));
    };

    switch (f.number(4)) {
    case 0: {   // speed control: count, axes, kind, value mode, value
        if (f.size() < 8)
            return QString();
        const int count = std::max(f.number(5), 0);
        const int kindField = 6 + count;
        if (f.size() < kindField + 2)
            return QString();
        static const char* const kinds[] = {"单轴速度", "插补速度", "DMA速度"};
        const int kind = f.number(kindField);
        return QStringLiteral("%1[运动_速度控制_%2_%3_%4]-->")
            .arg(head, axes(6, count), QString::fromUtf8(kind == 1 || kind == 2 ? kinds[kind] : kinds[0]),
                 value(kindField + 2, f.number(kindField + 1) != 0));
    }
    case 1: {   // single axis: axes (no count), manner, direction, value mode, value
        if (f.size() < 8)
            return QString();
        // The value is one constant (mode 0) or a register of two fields
        // (mode 1); a register type code is never 0, so the mode field
        // tells the two apart from the end of the record.
        const bool constant = f.number(f.size() - 1) == 0;
        const int modeField = constant ? f.size() - 1 : f.size() - 2;
        const int count = modeField - 2 - 5;
        if (count < 1 || (!constant && f.number(modeField) != 1))
            return QString();
        const int mode = f.number(modeField);
        return QStringLiteral("%1[运动_单轴运动_%2_%3_%4_%5_%6]-->")
            .arg(head, axes(5, count), wordOf(motion.manners, f.number(modeField - 2), "普通增量"),
                 wordOf(motion.directions, f.number(modeField - 1), "正向"),
                 wordOf(motion.displacementSources, mode, "常数值"), value(modeField + 1, mode != 0));
    }
    case 2: {   // axis wait: count, axes, axis state
        const int count = std::max(f.number(5), 0);
        if (f.size() < 6 + count)
            return QString();
        return QStringLiteral("%1[运动_单轴等待_%2_%3]-->")
            .arg(head, axes(6, count), wordOf(motion.axisStates, f.number(6 + count), "运行状态"));
    }
    case 3: {   // axis operation: count, axes, operation (homing: its mode and side)
        const int count = std::max(f.number(5), 0);
        const int op = 6 + count;
        if (f.size() < op)
            return QString();
        QString operation = wordOf(motion.operations, f.number(op), "减速停止");
        if (f.number(op) == 2 && f.size() >= op + 2) {
            const bool here = f.number(op + 1) == 1;
            const QString side = wordOf(motion.directions, f.number(op + 2), "正向");
            operation += here && f.number(op + 2) == 0 ? QStringLiteral("_以当前位置为原点")
                                                      : QStringLiteral("_%1_%2").arg(
                                                            wordOf(motion.homingModes, f.number(op + 1), "机械回零"), side);
        }
        return QStringLiteral("%1[运动_单轴操作_%2_%3]-->").arg(head, axes(6, count), operation);
    }
    case 4: {   // multi-axis: count, manner, direction, value kind, then per axis its number and value
        const int count = std::max(f.number(5), 0);
        const bool fromRegister = f.number(8) == 1;
        const int width = fromRegister ? 3 : 2;
        if (f.size() < 8 + count * width)
            return QString();
        static const LetterTable multiAxisLetters{{2, "D"}, {3, "W"}, {4, "V"}};
        QStringList axisNumbers;
        QStringList values;
        for (int i = 0; i < count; ++i) {
            const int at = 9 + i * width;
            axisNumbers << n(f.number(at));
            values << QStringLiteral("%1:%2").arg(n(f.number(at)), fromRegister
                                                                      ? registerText(multiAxisLetters, f.number(at + 1), f.number(at + 2))
                                                                      : n(f.number(at + 1)));
        }
        return QStringLiteral("%1[运动_多轴运动_%2_%3_%4_%5_%6]-->")
            .arg(head, axisNumbers.join(QStringLiteral("，")),
                 wordOf(motion.manners, f.number(6), "普通增量"),
                 wordOf(motion.directions, f.number(7), "正向"),
                 fromRegister ? QStringLiteral("寄存器值") : QStringLiteral("常数值"), values.join(QLatin1Char('_')));
    }
    case 5: {   // EtherCAT PP mode: axis, speed or position control, options, value
        const bool position = f.number(6) == 1;
        const int mode = position ? 10 : 7;
        if (f.size() < mode + 1)
            return QString();
        const bool fromRegister = f.number(mode) == 1;
        QString control = position ? QStringLiteral("位置控制_%1_%2_%3")
                                         .arg(wordOf(motion.ethercatUpdateModes, f.number(7), "非立即"),
                                              wordOf(motion.ethercatPositionCommands, f.number(8), "绝对位置"),
                                              wordOf(motion.directions, f.number(9), "正向"))
                                   : QStringLiteral("速度控制");
        return QStringLiteral("%1[运动_EtherCAT运动_PP模式_%2_%3_%4_%5]-->")
            .arg(head, n(f.number(5)), control, wordOf(motion.ethercatSources, f.number(mode), "常数值"),
                 value(mode + 1, fromRegister));
    }
    default:
        return QString();
    }
}

QString decodeInterpolationRecord(const RecordFields& f)
{
    if (f.size() < 6)
        return QString();
    const QString head = QStringLiteral("L%1_%2").arg(n(f.number(1)), n(f.number(2)));
    if (f.size() == 6 && f.number(4) == 3)   // coordinate switch: mode, K type, K index
        return QStringLiteral("%1[插补_坐标切换_K%2]-->").arg(head, n(f.number(6)));
    if (f.size() < 9)
        return QString();
    const int mode = f.number(4);
    QString tail;
    if (mode == 0) {
        tail = f.text(9);
    } else if (mode == 3) {
        QStringList coordinates;
        for (int i = 9; i <= 12; ++i)
            coordinates << (i <= f.size() ? f.text(i) : QStringLiteral("0"));
        tail = coordinates.join(QLatin1Char(','));
    } else {
        tail = wordOf(interpolationFamily().circleMethods, f.number(9), "IJ 相对起点");
    }
    return QStringLiteral("%1[插补_%2_%3_%4_K%5_%6]-->")
        .arg(head, wordOf(interpolationFamily().modes, mode, "线性插补"),
             wordOf(interpolationFamily().coordinateForms, f.number(5), "绝对坐标"), n(f.number(6)), n(f.number(8)),
             tail);
}

QString decodeEncodeRecord(const RecordFields& f)
{
    if (f.size() < 10)
        return QString();
    // Ratios: constants (source 1) or G and V registers.
    static const LetterTable ratioLetters{{2, "G"}, {4, "V"}};
    auto ratio = [&f](int field) {
        return f.number(field) == 1 ? n(f.number(field + 1)) : registerText(ratioLetters, f.number(field), f.number(field + 1));
    };
    return QStringLiteral("L%1_%2[编码_%3_%4_E%5_%6_%7]-->")
        .arg(n(f.number(1)), n(f.number(2)), wordOf(encodeFamily().modes, f.number(4), "速度跟随"),
             n(f.number(5)), n(f.number(6)), ratio(7), ratio(9));
}

QString decodeSlowPressRecord(const RecordFields& f)
{
    // The index registers a slow press can name; any other code is G.
    static const LetterTable slowPressLetters{{1, "D"}, {2, "G"}, {3, "W"}, {4, "V"}, {5, "F"}};
    if (f.size() < 8 || f.number(4) != 1)
        return QString();
    return QStringLiteral("L%1_%2[慢压指令_%3_%4_%5]-->")
        .arg(n(f.number(1)), n(f.number(2)), n(f.number(5)),
             wordOf(slowPressFamily().directions, f.number(6), "负向"),
             registerText(slowPressLetters, f.number(7), f.number(8)));
}

QString decodeLogicRecord(const RecordFields& f)
{
    if (f.size() < 5)
        return QString();
    const bool operation = f.number(3) == kOperationType;
    const QString head = QStringLiteral("%1%2_%3[%4_")
                             .arg(operation ? QStringLiteral("C") : QStringLiteral("L"), n(f.number(1)), n(f.number(2)),
                                  operation ? QStringLiteral("运算") : QStringLiteral("逻辑"));
    const CalculationWords& words = calculationWords();
    const WordChoice& arithmetic = words.operators;

    switch (f.number(4)) {
    case 0: {   // assignment
        if (f.size() < 11)
            return QString();
        if (f.number(5) == 1) {
            // The function names by their code: the family's one table.
            const WordChoice& funcNameReverseMap = words.functions;
            return head + QStringLiteral("赋值运算_函数_%1_=_%2*%3(%4)]-->")
                              .arg(operand(f, 6), n(f.number(8)), wordOf(funcNameReverseMap, f.number(9), "sinJ"), operand(f, 10));
        }
        if (f.size() < 12)
            return QString();
        return head + QStringLiteral("赋值运算_运算_%1_=_%2_%3_%4]-->")
                          .arg(operand(f, 6), operand(f, 8), wordOf(arithmetic, f.number(10), "+"), operand(f, 11));
    }
    case 3: {   // custom: operands, then the expression as one token sequence
        if (f.size() < 6)
            return QString();
        const int operands = std::max(f.number(5), 0);
        const int countField = 6 + 2 * operands;
        if (f.size() < countField)
            return QString();
        const int operators = std::max(f.number(countField), 0);
        QString expression;
        for (int i = 0; i < operands + operators && countField + 1 + i <= f.size(); ++i) {
            const int token = f.number(countField + 1 + i);
            if (token >= 0 && token < operands)
                expression += operand(f, 6 + 2 * token);
            else
                expression += wordOf(words.customOperators, token - operands, "+");
        }
        return head + QStringLiteral("自定义运算_%1]-->").arg(expression);
    }
    default: {   // comparison
        if (f.size() < 9)
            return QString();
        QString text = head + QStringLiteral("逻辑比较__%1_%2_%3")
                                  .arg(operand(f, 5), wordOf(words.comparators, f.number(7), "=="),
                                       operand(f, 8));
        // Sequential comparisons may map their result to a flag or jump;
        // combinational ones carry the relation to the next line.
        if (operation) {
            if (f.number(10) != 0)
                text += QLatin1Char('_') + relationWord(f.number(10));
        } else if (f.number(4) == 1 && f.size() >= 11 && (f.number(10) == 1 || f.number(10) == 2)) {
            text += f.number(10) == 1 ? QStringLiteral("_标志映射_B%1").arg(f.number(11))
                                      : QStringLiteral("_帧号跳转_%1").arg(f.number(11));
        }
        return text + QStringLiteral("]-->");
    }
    }
}

} // namespace encoding::decoding
