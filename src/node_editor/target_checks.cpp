#include "node_editor/target_checks.h"

#include "encoding/instruction_encoder.h"
#include "language/family_condition.h"
#include "language/family_jump.h"
#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>

#include <optional>

#include <spdlog/spdlog.h>

namespace targetchecks {

namespace {

// Where a checked line stands: its thread and frame.
struct LinePlace {
    int thread = 0;
    int frame = 0;
};

int intOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// A jump line with something after its arrow, from the one parse of the line.
std::optional<LinePlace> jumpLine(const QString& line)
{
    const ParsedLine parsed(line);
    if (parsed.family() != &jumpFamily())
        return std::nullopt;
    ParsedLine bare = parsed;
    if (!bare.matchForm(jumpFamily().bare) || bare.rest().isEmpty())
        return std::nullopt;
    return LinePlace{intOrZero(parsed.threadText().toString()), intOrZero(parsed.frameText().toString())};
}

// A condition line with its signal, branch word and target, from the
// condition family; or one of the older notation, the thread and frame inside
// the brackets and the other way out on a line of its own.
std::optional<LinePlace> conditionLine(const QString& line)
{
    const ParsedLine parsed(line);
    if (completeConditionTarget(parsed))
        return LinePlace{intOrZero(parsed.threadText().toString()), intOrZero(parsed.frameText().toString())};
    static const QRegularExpression older(QStringLiteral(
        "^([^[]+)\\[(\\d+)_(\\d+)_条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s]+)\\s*\\\\n\\s*([^[]+)-->"));
    const QRegularExpressionMatch match = older.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return LinePlace{intOrZero(match.captured(2)), intOrZero(match.captured(3))};
}

// The two checks differ only in what they look for and what they say.
struct TargetCheck {
    const char* name;                                   // for the log
    std::optional<LinePlace> (*lineOf)(const QString&); // the lines checked
    QString (InstructionEncoder::*encode)(const QString&); // the code of such a line
    int minimumFields;
    bool targetIsLastField;                             // else field 4
    const char* message;                                // %1 thread, %2 frame
};

const TargetCheck& jumpCheck()
{
    static const TargetCheck check{"validateJumpInstructions", &jumpLine,
                                   &InstructionEncoder::encodeInstructionToNumeric, 5, false,
                                   "线程 %1 中的跳转指令（帧号 %2）没有对应的跳转目标"};
    return check;
}

const TargetCheck& conditionCheck()
{
    // The condition's own encoding reads the older notation as the same
    // condition in the current one.
    static const TargetCheck check{"validateConditionInstructions", &conditionLine,
                                   &InstructionEncoder::encodeConditionInstruction, 1, true,
                                   "线程 %1 内的条件指令（帧号 %2）没有对应的跳转目标"};
    return check;
}

// A target leads somewhere when the encoder resolves it to a frame other
// than 0: an explicit F<n> at its word, a line head through the heads of its
// thread. Whether a frame given as F<n> exists is compile's to tell, so such
// a line is stored and compile marks it. The encoder refuses a target that
// names no frame, and that line leads nowhere; a line it refuses for anything
// else (a signal it does not know, say) has no target to judge, is stored,
// and compile tells why.
bool leadsSomewhere(const TargetCheck& check, const QString& line, InstructionEncoder& encoder)
{
    const QString code = (encoder.*check.encode)(line);
    if (code.isEmpty())
        return !encoder.lastRefusalWasTarget();
    const QStringList fields = code.split(QLatin1Char(','));
    if (fields.size() < check.minimumFields)
        return true;
    return intOrZero(check.targetIsLastField ? fields.last() : fields.at(4)) != 0;
}

QStringList run(const TargetCheck& check, const QString& program, InstructionEncoder& encoder,
                const QString& nodeLabel, bool sharedEncoder, QList<int>* lines)
{
    QStringList messages;
    if (program.isEmpty())
        return messages;
    spdlog::debug("[编码来源-验证] {} 节点={}, 代码长度={}{}", check.name, nodeLabel.toStdString(), program.size(),
                  sharedEncoder ? "（复用外部encoder）" : "");
    const QStringList rawLines = splitProgramLines(program);
    for (int index = 0; index < rawLines.size(); ++index) {
        const QString line = stripInlineUserComment(rawLines.at(index)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("-----")))
            continue;
        const std::optional<LinePlace> place = check.lineOf(line);
        if (!place)
            continue;
        if (leadsSomewhere(check, line, encoder))
            continue;
        messages << QString::fromUtf8(check.message).arg(place->thread).arg(place->frame);
        if (lines)
            lines->append(index);
    }
    return messages;
}

QString refusalText(const char* lead, const char* advice, const QStringList& messages, const QString& actionTerm)
{
    QString text = QString::fromUtf8(lead) + QStringLiteral("\n\n");
    for (const QString& message : messages)
        text += message + QLatin1Char('\n');
    text += QLatin1Char('\n') + QString::fromUtf8(advice).arg(actionTerm);
    return text;
}

} // namespace

QStringList validateJumpInstructions(const QString& program, InstructionEncoder& encoder, const QString& nodeLabel,
                                     bool sharedEncoder, QList<int>* lines)
{
    return run(jumpCheck(), program, encoder, nodeLabel, sharedEncoder, lines);
}

QStringList validateConditionInstructions(const QString& program, InstructionEncoder& encoder,
                                          const QString& nodeLabel, bool sharedEncoder, QList<int>* lines)
{
    return run(conditionCheck(), program, encoder, nodeLabel, sharedEncoder, lines);
}

QString jumpRefusalText(const QStringList& messages, const QString& actionTerm)
{
    return refusalText("跳转指令验证失败：", "请确保所有跳转指令都有对应的目标状态或%1。", messages, actionTerm);
}

QString conditionRefusalText(const QStringList& messages, const QString& actionTerm)
{
    return refusalText("条件指令验证失败：", "请确保所有条件指令都有对应的目标状态或%1。", messages, actionTerm);
}

} // namespace targetchecks
