#pragma once

#include <QString>
#include <QStringList>

#include "language/instruction_line_reader.h"

// The parts of one program line as the line grammar writes them, for
// readers that need the structure of a line rather than a page record:
//
//   L1_T1([时序逻辑_段头])-->        section header (letter, thread, section)
//   E1_T1([时序逻辑_段尾])           section footer
//   L1_5[条件_B4]-->|通|F7-->        instruction (head, frame, body, tail)
//   上料[1_2_动作]-->                 the node's own state or action line
//
// The program code export writes the same lines behind a node's export id
// ("N3L1_5[...]", "N3_上料[1_2_动作：上料]-->"); splitExportedLine reads
// that form, splitInstructionLine a node's own program.
struct InstructionLineParts {
    enum Kind {
        Other,        // blank, comment, branch line or text the grammar does not know
        Header,
        Footer,
        Instruction,
        Declaration   // a state or action line
    };
    Kind kind = Other;
    QString code;       // the line as a node's program holds it: trimmed, no comment, no export id
    QString exportId;   // "N3" in front of the line; empty in a node's own program
    QString letter;     // "L"/"C" of a header or instruction, "E"/"F" of a footer
    int thread = -1;    // the number after the letter
    int section = -1;   // the "_T<n>" of a header or footer; -1 without
    int frame = -1;     // instruction frame; a declaration's frame (0 when not a number)
    QString body;       // between the brackets
    QString tail;       // what follows the body, trimmed
    QString name;       // a declaration's name (without the export id)
    QString declKind;   // "状态" or "动作"
    QString declText;   // the export's text after "：" of a declaration
    bool plainDeclaration = false;  // "<thread>_<frame>_<kind>" with decimal numbers and nothing more

    // "L1": what the instruction lines of a section start with.
    QString head() const { return letter + QString::number(thread); }
    // "N3L1" (or "L1" without an export id): the thread a line belongs to.
    QString threadKey() const { return exportId + head(); }
    // "L1_5" of an instruction as the line writes it (before its body);
    // empty for any other kind.
    QString label() const { return kind == Instruction ? code.left(code.indexOf(QLatin1Char('['))) : QString(); }
    // The body's fields at the "_" separator.
    QStringList fields() const { return body.split(QLatin1Char('_')); }
    QString field(int n) const { return fields().value(n); }
};

// A node's own program line; comments after "-----" are cut first.
InstructionLineParts splitInstructionLine(const QString& line);
// A line of the program code export (export id in front).
InstructionLineParts splitExportedLine(const QString& line);

// The field record of an instruction line, read by the one line reader
// without an editor around it (no variables, no node, default count page).
// NoMatch for anything but an instruction line the reader knows.
ReadResult readLineRecord(const InstructionLineParts& parts);

// Where a line goes after its body: "-->|通|F7" names branch "通" and
// target "F7", "-->自动模式" only a target. Trailing arrows are dropped.
struct LineTail {
    bool arrow = false;   // the tail starts with "-->"
    bool branched = false;
    QString branch;       // the label between the bars, trimmed
    QString target;       // trimmed; empty when the tail names none
};
LineTail readLineTail(const QString& tail);

// "F12" on a line headed "L1" names frame 12 of that thread: "L1_12".
// Any other target comes back unchanged.
QString resolveFrameTarget(const QString& target, const QString& head);
