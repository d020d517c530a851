#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class InstructionEncoder;

// Whether every jump and every condition of a program leads to a frame of
// its own thread. A node's edit dialog refuses to write a program back while
// either list of complaints is not empty.
namespace targetchecks {

// The encoder must read the same program (its node source answers
// programCode() with `program`), since targets given by name resolve through
// the heads of the program's lines. `nodeLabel` and `sharedEncoder` only go
// into the debug log. `lines`, when given, gets the 0-based line of each
// complaint, in the same order.
QStringList validateJumpInstructions(const QString& program, InstructionEncoder& encoder, const QString& nodeLabel,
                                     bool sharedEncoder, QList<int>* lines = nullptr);
QStringList validateConditionInstructions(const QString& program, InstructionEncoder& encoder,
                                          const QString& nodeLabel, bool sharedEncoder, QList<int>* lines = nullptr);

// The text of the "验证失败" box: the lead, each complaint on its line, the
// closing advice naming `actionTerm` ("动作" or "转移").
QString jumpRefusalText(const QStringList& messages, const QString& actionTerm);
QString conditionRefusalText(const QStringList& messages, const QString& actionTerm);

} // namespace targetchecks
