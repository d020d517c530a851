#include "contracts/state_machine_extractor.h"

#include "language/instruction_line_fields.h"
#include "language/instruction_line_frame.h"
#include "language/program_text_lines.h"


#include <algorithm>

namespace {

bool allDecimalDigits(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

// The lines the reader keeps: headers, footers, and every line that is not
// blank, a comment or a note.
bool isKept(const QString& raw, const InstructionLineParts& line)
{
    if (line.kind != InstructionLineParts::Other)
        return true;
    const QString t = raw.trimmed();
    return !(t.isEmpty() || t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%')));
}

}  // namespace

QList<ThreadStateMachine> state_machine_extractor::extractNodeProgram(const QString& code)
{
    QList<ThreadStateMachine> machines;
    QStringList block;
    int sectionNo = 0;
    QString kind;
    const auto process = [&]() {
        if (block.isEmpty())
            return;
        const QList<Instr> instrs = buildInstructions(block, sectionNo, kind);
        block.clear();
        if (instrs.isEmpty() || kind != QLatin1String("L"))
            return;
        ThreadStateMachine machine;
        machine.sectionNo = sectionNo;
        machine.kind = kind;
        if (!machine.states.isEmpty())
            machines.append(machine);
    };
    for (const QString& raw : splitProgramLines(code)) {
        const InstructionLineParts line = splitInstructionLine(raw);
        if (line.kind == InstructionLineParts::Header)
            process();
        if (isKept(raw, line))
            block.append(raw.trimmed());
    }
    process();
    return machines;
}

QList<state_machine_extractor::Instr> state_machine_extractor::buildInstructions(const QStringList& lines, int& sectionNo,
                                                                                 QString& kind) const
{
    QList<Instr> instrs;
    QList<LineTail> tails;
    QList<QStringList> fields;
    QMap<QString, int> labelFrames;
    for (const QString& raw : lines) {
        const InstructionLineParts line = splitInstructionLine(raw);
        if (!isKept(raw, line))
            continue;
        if (line.kind == InstructionLineParts::Header) {
            kind = line.letter;
            sectionNo = std::max(line.section, 0);
            continue;
        }
        if (line.kind == InstructionLineParts::Footer)
            break;
        const QString t = raw.trimmed();
        Instr instr;
        instr.frameId = extractFrameId(t);
        instr.text = t.endsWith(QLatin1String("-->")) ? t.chopped(3) : t;
        instr.type = extractType(t);
        if (line.kind == InstructionLineParts::Declaration && line.plainDeclaration)
            labelFrames.insert(line.name, instr.frameId);
        instrs.append(instr);
        tails.append(readLineTail(line.tail));
        fields.append(line.kind == InstructionLineParts::Instruction ? line.fields() : QStringList());
    }

    // Names are all known before any target is read, so a jump may name a
    // label further down.
    const auto resolve = [&labelFrames](const QString& target) {
        if (target.isEmpty() || target == QLatin1String("?"))
            return -1;
        if (target.startsWith(QLatin1Char('F')) || target.startsWith(QLatin1Char('f'))) {
            bool ok = false;
            const int n = target.mid(1).toInt(&ok);
            if (ok)
                return n;
        }
        if (allDecimalDigits(target))
            return parseIntOrZero(target);
        return labelFrames.value(target, -1);
    };
    const auto addTarget = [](Instr& instr, int frame) {
        if (frame >= 0)
            instr.targets.append(frame);
    };
    for (int i = 0; i < instrs.size(); ++i) {
        Instr& instr = instrs[i];
        const LineTail& tail = tails[i];
        const QStringList& body = fields[i];
        const bool plainJump = body == QStringList{QStringLiteral("跳转")};
        if (instr.type == QStringLiteral("条件")) {
            const bool named = tail.branched && !tail.branch.isEmpty() && !tail.target.isEmpty();
            addTarget(instr, named ? resolve(tail.target) : lastIntParam(instr.text));
        } else if (instr.type == QStringLiteral("跳转")) {
            if (plainJump && tail.arrow) {
                if (!tail.branched && !tail.target.isEmpty())
                    addTarget(instr, resolve(tail.target));
            } else {
                addTarget(instr, lastIntParam(instr.text));
            }
        } else if (instr.type == QStringLiteral("逻辑") && body.contains(QStringLiteral("帧号跳转"))) {
            addTarget(instr, lastIntParam(instr.text));
        } else if (instr.type == QStringLiteral("计数") && body.size() > 3 && allDecimalDigits(body[2])) {
            instr.targets.append(parseIntOrZero(body[2]));   // also frame 0
        }
        if (i + 1 < instrs.size())
            instr.nextFrame = instrs[i + 1].frameId;
    }
    return instrs;
}

int state_machine_extractor::extractFrameId(const QString& line) const
{
    const InstructionLineParts parts = splitInstructionLine(line);
    if (parts.kind == InstructionLineParts::Instruction
        || (parts.kind == InstructionLineParts::Declaration && parts.plainDeclaration))
        return parts.frame;
    return -1;
}

QString state_machine_extractor::extractType(const QString& line) const
{
    const InstructionLineParts parts = splitInstructionLine(line);
    if (parts.kind == InstructionLineParts::Instruction)
        return parts.field(0);
    if (parts.kind == InstructionLineParts::Declaration && parts.plainDeclaration)
        return parts.declKind;
    return QString();
}

// The number that ends the body of a line still carrying its arrow
// ("L1_5[跳转_7]-->"); -1 for any other line.
int state_machine_extractor::lastIntParam(const QString& text) const
{
    const InstructionLineParts parts = splitInstructionLine(text);
    if (parts.kind != InstructionLineParts::Instruction)
        return -1;
    if (parts.tail != QLatin1String("--") && parts.tail != QLatin1String("-->"))
        return -1;
    const QString last = parts.fields().last();
    return allDecimalDigits(last) ? parseIntOrZero(last) : -1;
}

// Filling machines is not part of this reader; the operations exist for
// callers that name them and change nothing.
void state_machine_extractor::buildThreadMachine(const QList<Instr>&, int, ThreadStateMachine&) const {}

void state_machine_extractor::walk(int, const QString&, QStringList&, QSet<int>&, const QMap<int, Instr>&, int, QSet<int>&,
                                   ThreadStateMachine&) const
{
}

void state_machine_extractor::addEdge(ThreadStateMachine&, const QString&, const QString&, const QStringList&) const {}

bool state_machine_extractor::isWaitInstr(const Instr&) const { return false; }

QString state_machine_extractor::makeStateName(const Instr&) const { return QString(); }

QString state_machine_extractor::simplifyLabel(const QString&) const { return QString(); }
