#include "contracts/state_machine_extractor.h"

#include "instruction_editor/instruction_line_frame.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& headerRe()
{
    static const QRegularExpression re(QStringLiteral("^([LC])\\d+(?:_T(\\d+))?\\(\\[?.*\\]?\\)-->?"));
    return re;
}

const QRegularExpression& footerRe()
{
    static const QRegularExpression re(QStringLiteral("^[EF]\\d+"));
    return re;
}

bool isDropped(const QString& t)
{
    return t.isEmpty() || t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%'));
}

bool allDecimalDigits(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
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
    for (const QString& raw : code.split(QLatin1Char('\n'))) {
        const QString t = raw.trimmed();
        if (headerRe().match(t).hasMatch()) {
            process();
            block.append(t);
        } else if (footerRe().match(t).hasMatch()) {
            block.append(t);
        } else if (!isDropped(t)) {
            block.append(t);
        }
    }
    process();
    return machines;
}

QList<state_machine_extractor::Instr> state_machine_extractor::buildInstructions(const QStringList& lines, int& sectionNo,
                                                                                 QString& kind) const
{
    static const QRegularExpression nameRe(QStringLiteral("^([^[]+)\\[\\d+_\\d+_(?:状态|动作)"));
    static const QRegularExpression condRe(QStringLiteral("\\]-->\\|[^|]+\\|([^\\s>]+)"));
    static const QRegularExpression jmRe(QStringLiteral("\\]-->([^\\s>]+)"));
    static const QRegularExpression cpRe(QStringLiteral("计数_[^_]+_(\\d+)_"));

    QList<Instr> instrs;
    QMap<QString, int> labelFrames;
    for (const QString& raw : lines) {
        const QString t = raw.trimmed();
        if (isDropped(t))
            continue;
        const QRegularExpressionMatch header = headerRe().match(t);
        if (header.hasMatch()) {
            kind = header.captured(1);
            sectionNo = parseIntOrZero(header.captured(2));
            continue;
        }
        if (footerRe().match(t).hasMatch())
            break;
        Instr instr;
        instr.frameId = extractFrameId(t);
        instr.text = t.endsWith(QLatin1String("-->")) ? t.chopped(3) : t;
        instr.type = extractType(t);
        if (instr.type == QStringLiteral("状态") || instr.type == QStringLiteral("动作")) {
            const QRegularExpressionMatch m = nameRe.match(t);
            if (m.hasMatch())
                labelFrames.insert(m.captured(1).trimmed(), instr.frameId);
        }
        instrs.append(instr);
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
        if (instr.type == QStringLiteral("条件")) {
            const QRegularExpressionMatch m = condRe.match(instr.text);
            addTarget(instr, m.hasMatch() ? resolve(m.captured(1)) : lastIntParam(instr.text));
        } else if (instr.type == QStringLiteral("跳转")) {
            if (instr.text.contains(QStringLiteral("跳转]-->"))) {
                const QRegularExpressionMatch m = jmRe.match(instr.text);
                if (m.hasMatch())
                    addTarget(instr, resolve(m.captured(1)));
            } else {
                addTarget(instr, lastIntParam(instr.text));
            }
        } else if (instr.type == QStringLiteral("逻辑") && instr.text.contains(QStringLiteral("帧号跳转_"))) {
            addTarget(instr, lastIntParam(instr.text));
        } else if (instr.type == QStringLiteral("计数")) {
            const QRegularExpressionMatch m = cpRe.match(instr.text);
            if (m.hasMatch())
                instr.targets.append(parseIntOrZero(m.captured(1)));   // also frame 0
        }
        if (i + 1 < instrs.size())
            instr.nextFrame = instrs[i + 1].frameId;
    }
    return instrs;
}

int state_machine_extractor::extractFrameId(const QString& line) const
{
    static const QRegularExpression re(QStringLiteral("^[CL]\\d+_(\\d+)\\["));
    static const QRegularExpression re2(QStringLiteral("\\[\\d+_(\\d+)_(?:状态|动作)"));
    QRegularExpressionMatch m = re.match(line);
    if (m.hasMatch() || (m = re2.match(line)).hasMatch())
        return parseIntOrZero(m.captured(1));
    return -1;
}

QString state_machine_extractor::extractType(const QString& line) const
{
    static const QRegularExpression re(QStringLiteral("^[CL]\\d+_\\d+\\[([^_\\]]+)"));
    static const QRegularExpression re2(QStringLiteral("\\[\\d+_\\d+_(状态|动作)"));
    QRegularExpressionMatch m = re.match(line);
    if (m.hasMatch() || (m = re2.match(line)).hasMatch())
        return m.captured(1);
    return QString();
}

int state_machine_extractor::lastIntParam(const QString& text) const
{
    static const QRegularExpression re(QStringLiteral("(\\d+)\\]-->?$"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? parseIntOrZero(m.captured(1)) : -1;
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
