#include "page_corpus.h"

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

}  // namespace

QStringList flowLines()
{
    QStringList lines;
    lines << delayLines();
    return lines;
}

}  // namespace pagecorpus
