#pragma once

// Lines made for the page round trip, one generator per group of families:
// every form of each family in the section kinds it stands in, each field at
// its ends and with each of its words, constants and registers of every
// letter a field takes, and the optional parts present and absent. Lines
// the checker or the encoder refuses are left out by the test, so a
// generator may be generous.

#include "language/field_rules.h"

#include <QList>
#include <QStringList>

namespace pagecorpus {

inline QString n(qint64 v)
{
    return QString::number(v);
}

// Register texts of every letter a field takes, older ones included, at the
// low end of its index range, at 12 and at each further index given.
inline QStringList registerTexts(const RegisterChoice& registers, const QList<qint64>& further = {})
{
    QStringList out;
    for (const QString& letters : registers.allLetters()) {
        out << letters + n(registers.indexes().minimum) << letters + QStringLiteral("12");
        for (qint64 index : further)
            out << letters + n(index);
    }
    return out;
}

QStringList motionLines();
// Timing and flow: delay, count, jump, stop, hold, control, clock, frame
// loop, section lines and the node's state and action lines.
QStringList flowLines();
QStringList slowPressLines();
// Interpolation, encoder following and the FPGA functions.
QStringList interpolationLines();
QStringList encodeLines();
QStringList fpgaLines();
QStringList signalLines();
// Logic and operation lines (assignments, comparisons, custom expressions)
// and pipe lines.
QStringList logicLines();
QStringList pipeLines();

// Every generator's lines.
inline QStringList allLines()
{
    QStringList lines;
    lines << motionLines();
    lines << flowLines();
    lines << slowPressLines();
    lines << interpolationLines() << encodeLines() << fpgaLines();
    lines << signalLines();
    lines << logicLines() << pipeLines();
    return lines;
}

}  // namespace pagecorpus
