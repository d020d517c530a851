#include "page_corpus.h"

#include "language/family_logic.h"
#include "language/family_pipe.h"

namespace pagecorpus {

namespace {

// Register texts of every letter a field takes, up to the last index the
// corpus context declares.
QStringList registersOf(const RegisterChoice& registers)
{
    return registerTexts(registers, {999});
}

// An operand of a calculation: a register of each letter, or a constant at
// both ends of the record's word.
QStringList operandsOf(const RegisterChoice& registers)
{
    const NumberRange& constants = calculationWords().constants;
    return registersOf(registers) + QStringList{n(constants.minimum), QStringLiteral("7"), n(constants.maximum)};
}

// The head of a line of each section kind.
const char* const kHeads[] = {"L1_2[", "C1_2["};

}  // namespace

QStringList logicLines()
{
    const CalculationWords& w = calculationWords();
    const LogicFamily& l = logicFamily();
    const OperationFamily& o = operationFamily();
    QStringList lines;
    struct Family {
        QString head;
        QString word;
        const RegisterChoice& targets;
        const RegisterChoice& assignOperands;
        const RegisterChoice& compareOperands;
    };
    const Family families[] = {
        {QStringLiteral("L1_2["), l.word(), l.assignTargets, l.assignOperands, l.compareOperands},
        {QStringLiteral("C1_2["), o.word(), o.assignOperands, o.assignOperands, o.operands},
    };
    for (const Family& f : families) {
        const QString label = f.head + f.word + QLatin1Char('_');
        // Assignments by an operator: each operand's letters and constants
        // in one place while the others hold registers; each operator.
        for (const QString& target : registersOf(f.targets))
            lines << label + QStringLiteral("赋值运算_运算_%1_=_G2_+_G3]-->").arg(target);
        for (const QString& operand : operandsOf(f.assignOperands)) {
            lines << label + QStringLiteral("赋值运算_运算_G1_=_%1_-_G3]-->").arg(operand);
            lines << label + QStringLiteral("赋值运算_运算_G1_=_G2_*_%1]-->").arg(operand);
        }
        for (const QString& op : w.operators.allTexts())
            lines << label + QStringLiteral("赋值运算_运算_G1_=_G2_%1_5]-->").arg(op);
        // Assignments by a function: each function, the multiplier at its
        // ends, each letter of the target and the argument.
        for (const QString& function : w.functions.allTexts())
            lines << label + QStringLiteral("赋值运算_函数_G1_=_2*%1(G2)]-->").arg(function);
        for (qint64 factor : {w.words.minimum, qint64(1), w.words.maximum})
            lines << label + QStringLiteral("赋值运算_函数_G1_=_%1*sin(G2)]-->").arg(n(factor));
        for (const QString& target : registersOf(f.targets))
            lines << label + QStringLiteral("赋值运算_函数_%1_=_1*cos(G2)]-->").arg(target);
        for (const QString& argument : operandsOf(f.assignOperands))
            lines << label + QStringLiteral("赋值运算_函数_G1_=_1*sqrt(%1)]-->").arg(argument);
        // Comparisons: each comparator, each operand in both places.
        QString tail = QStringLiteral("]-->");
        if (f.word == o.word())
            tail = QStringLiteral("_与]-->");
        for (const QString& comparator : w.comparators.allTexts())
            lines << label + QStringLiteral("逻辑比较__G1_%1_G2").arg(comparator) + tail;
        for (const QString& operand : operandsOf(f.compareOperands)) {
            lines << label + QStringLiteral("逻辑比较__%1_>=_G2").arg(operand) + tail;
            lines << label + QStringLiteral("逻辑比较__G1_<_%1").arg(operand) + tail;
        }
        // Custom expressions: registers of each letter, constants, every sign.
        for (const QString& reg : registersOf(f.compareOperands))
            lines << label + QStringLiteral("自定义运算_G1=%1+G2*3]-->").arg(reg);
        lines << label + QStringLiteral("自定义运算_G1=(G2+G3)*(G5-7)]-->")
              << label + QStringLiteral("自定义运算_G1=G2/G3%G5&G7#2]-->")
              << label + QStringLiteral("自定义运算_G1 = G2 + 65535]-->")
              << label + QStringLiteral("自定义运算_V1=V2-V3-0]-->");
    }

    // The sequential comparison's outcome: not used, a flag at its ends and
    // beyond the listed ones, a frame at its ends and beyond the list.
    const QString compare = QStringLiteral("L1_2[逻辑_逻辑比较__G1_==_G2");
    lines << compare + QStringLiteral("_不启用]-->");
    for (qint64 flag : {w.words.minimum, qint64(w.listedFlags - 1), qint64(w.listedFlags), qint64(900), w.words.maximum})
        lines << compare + QStringLiteral("_标志映射_%1%2]-->").arg(w.flagLetter, n(flag));
    // (The corpus context's thread 1 has frames 1, 2 and, for its declared
    // states and actions, 500 onwards; a jump to any other is refused.)
    for (qint64 frame : {qint64(1), qint64(2), qint64(w.listedFrames), qint64(w.listedFrames + 1), qint64(500),
                         qint64(501), w.words.maximum})
        lines << compare + QStringLiteral("_帧号跳转_%1]-->").arg(n(frame));

    // The combinational comparison's relation: each word, the older one, none.
    for (const QString& relation : w.relations.allTexts())
        lines << QStringLiteral("C1_2[运算_逻辑比较__G1_!=_G2_%1]-->").arg(relation);
    lines << QStringLiteral("C1_2[运算_逻辑比较__G1_!=_G2]-->");
    return lines;
}

QStringList pipeLines()
{
    const PipeFamily& p = pipeFamily();
    QStringList lines;
    QStringList bits;
    for (qint64 bit : {p.bitNumbers.minimum, qint64(p.listedBits - 1), qint64(p.listedBits), qint64(900),
                       p.bitNumbers.maximum})
        bits << p.flagLetter + n(bit);
    for (const char* head : kHeads) {
        const QString label = QString::fromLatin1(head) + p.word() + QLatin1Char('_');
        for (const QString& direction : p.directions.allTexts())
            for (const QString& bit : bits) {
                lines << label + QStringLiteral("状态移位_%1_%2_B3]-->").arg(bit, direction);
                lines << label + QStringLiteral("状态移位_B3_%1_%2]-->").arg(direction, bit);
            }
        for (qint64 pipe : {p.pipeIds.minimum, qint64(12), qint64(65535), p.pipeIds.maximum}) {
            lines << label + QStringLiteral("数据入管_V1=>P%1]-->").arg(n(pipe));
            lines << label + QStringLiteral("数据出管_P%1=>G1]-->").arg(n(pipe));
        }
        for (const QString& reg : registersOf(p.inRegisters))
            lines << label + QStringLiteral("数据入管_%1=>P2]-->").arg(reg);
        for (const QString& reg : registersOf(p.dataRegisters))
            lines << label + QStringLiteral("数据出管_P2=>%1]-->").arg(reg);
    }
    // Data to bits, in sequential sections only: every register letter, one
    // port and ranges of outputs and of flags at their ends.
    const QString label = QStringLiteral("L1_2[") + p.word() + QStringLiteral("_数据转位_");
    for (const QString& reg : registersOf(p.dataRegisters))
        lines << label + reg + QStringLiteral("_=>_DO0.0->DO0.7]-->");
    for (const char* range : {"DO0.0->DO0.0", "DO0.3", "DO0.0->DO1.7", "DO3.7->DO31.7", "B1->B16", "B1->B1", "B7",
                              "B900->B65535"})
        lines << label + QStringLiteral("G5_=>_") + QString::fromLatin1(range) + QStringLiteral("]-->");
    return lines;
}

}  // namespace pagecorpus
