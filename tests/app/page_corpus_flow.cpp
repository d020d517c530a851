#include "page_corpus.h"

#include "language/family_count.h"
#include "language/family_delay.h"

namespace pagecorpus {

namespace {

QString n(qint64 v)
{
    return QString::number(v);
}

// The ends of a range and a value inside it.
QStringList endsOf(const NumberRange& range, qint64 inside)
{
    return {n(range.minimum), n(inside), n(range.maximum)};
}

// Register texts of every letter a field takes, older ones included, at
// the low end of the index range and inside it.
QStringList registersOf(const RegisterChoice& registers)
{
    QStringList out;
    for (const QString& letters : registers.allLetters())
        out << letters + n(registers.indexes().minimum) << letters + QStringLiteral("12");
    return out;
}

// Labels at the ends of the thread and frame numbers, in the sections a
// family may stand in.
QStringList labels(int sections, const QString& sequentialHead = QStringLiteral("L"))
{
    QStringList heads;
    if (sections & SequentialSection)
        heads << sequentialHead;
    if (sections & CombinationalSection)
        heads << QStringLiteral("C");
    QStringList out;
    for (const QString& head : heads)
        for (const auto& [thread, frame] : {std::pair<qint64, qint64>{1, 3}, {kThreadNumbers.minimum, kFrameNumbers.minimum},
                                            {99, 999}, {100, 1000}, {kThreadNumbers.maximum, kFrameNumbers.maximum}})
            out << head + n(thread) + QLatin1Char('_') + n(frame);
    return out;
}

QStringList delayLines()
{
    const DelayFamily& d = delayFamily();
    QStringList bodies;
    for (const QString& value : endsOf(d.steps, 100) + QStringList{QStringLiteral("70000")})
        bodies << QStringLiteral("延时_数值模式_%1]-->").arg(value);
    const QStringList parts = endsOf(d.timeParts, 30);
    for (const QString& part : parts) {
        bodies << QStringLiteral("延时_数值时分模式_%1:0:0:0]-->").arg(part) << QStringLiteral("延时_数值时分模式_0:%1:0:0]-->").arg(part)
               << QStringLiteral("延时_数值时分模式_0:0:%1:0]-->").arg(part) << QStringLiteral("延时_数值时分模式_0:0:0:%1]-->").arg(part);
    }
    bodies << QStringLiteral("延时_数值时分模式_1:30:5:200]-->") << QStringLiteral("延时_数值时分模式_23:59:59:99]-->");
    for (const QString& reg : registersOf(d.registers)) {
        bodies << QStringLiteral("延时_单寄存器模式_%1]-->").arg(reg);
        for (const QString& times : {QStringLiteral("0:0:0:0"), QStringLiteral("1:2:3:4")})
            bodies << QStringLiteral("延时_寄存器时分模式_%1_%2]-->").arg(reg, times);
    }
    QStringList lines;
    for (const QString& label : labels(AnySection))
        for (const QString& body : bodies)
            lines << label + QLatin1Char('[') + body;
    // Text after the arrow is not part of the line.
    lines << QStringLiteral("L1_3[延时_数值模式_10]--> 等待") << QStringLiteral("L1_3[延时_数值模式_10]-->-----注释");
    return lines;
}

// The names the targets below take, declared as the node's own state and
// action (the context declares every name a line declares).
const QStringList kDeclarations{QStringLiteral("就绪[1_5_状态]-->"), QStringLiteral("夹紧[1_6_动作]-->")};
const QStringList kTargets{QStringLiteral("F1"),   QStringLiteral("F12"), QStringLiteral("F999"), QStringLiteral("F1000"),
                           QStringLiteral("F0"),   QStringLiteral("就绪"), QStringLiteral("夹紧"), QStringLiteral("Fault")};

QStringList countLines()
{
    const CountFamily& c = countFamily();
    QStringList lines;
    for (const QString& label : labels(SequentialSection)) {
        for (const QString& value : endsOf(c.presets, 10) + QStringList{QStringLiteral("0"), QStringLiteral("65536")})
            for (const QString& target : kTargets)
                lines << label + QStringLiteral("[计数_数值模式_%1]-->|%2|").arg(value, target);
        for (const QString& reg : registersOf(c.sequentialRegisters)) {
            const auto text = readRegisterText(reg);
            for (const QString& target : kTargets)
                lines << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->|%3|").arg(text->letters, text->digits, target);
        }
        lines << label + QStringLiteral("[计数_数值模式_10]-->|F1|  ") << label + QStringLiteral("[计数_数值模式_10]-->||");
    }
    for (const QString& label : labels(CombinationalSection))
        for (const QString& reg : registersOf(c.combinationalRegisters)) {
            const auto text = readRegisterText(reg);
            lines << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->").arg(text->letters, text->digits)
                  << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->  ").arg(text->letters, text->digits);
        }
    return lines;
}

}  // namespace

QStringList flowLines()
{
    QStringList lines;
    lines << kDeclarations << delayLines() << countLines();
    return lines;
}

}  // namespace pagecorpus
