#include "node_editor/target_checks.h"

#include "encoding/instruction_encoder.h"
#include "language/instruction_line_frame.h"

#include <QRegularExpression>

#include <spdlog/spdlog.h>

namespace targetchecks {

namespace {

// The two checks differ only in what they look for and what they say.
struct TargetCheck {
    const char* name;                               // for the log
    QList<const QRegularExpression*> linePatterns;  // group 2 thread, group 3 frame
    int minimumFields;
    bool targetIsLastField;                         // else field 4
    const char* message;                            // %1 thread, %2 frame
};

const TargetCheck& jumpCheck()
{
    static const QRegularExpression jump(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[跳转\\]-->(.+)"));
    static const TargetCheck check{"validateJumpInstructions", {&jump}, 5, false,
                                   "线程 %1 中的跳转指令（帧号 %2）没有对应的跳转目标"};
    return check;
}

const TargetCheck& conditionCheck()
{
    static const QRegularExpression current(
        QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s]+)-->"));
    static const QRegularExpression older(QStringLiteral(
        "^([^[]+)\\[(\\d+)_(\\d+)_条件_([^\\]]+)\\]-->\\|([^|]+)\\|([^\\s]+)\\s*\\\\n\\s*([^[]+)-->"));
    static const TargetCheck check{"validateConditionInstructions", {&current, &older}, 1, true,
                                   "线程 %1 内的条件指令（帧号 %2）没有对应的跳转目标"};
    return check;
}

int intOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// A target leads somewhere only when the encoder resolved it to a frame
// other than 0 and some line of the same thread carries that frame: an
// explicit F<n> is taken at its word by the encoder, so that it still has to
// be looked up, and a refused line has no target at all.
bool leadsSomewhere(const TargetCheck& check, const QString& line, int thread, InstructionEncoder& encoder)
{
    const QString code = encoder.encodeInstructionToNumeric(line);
    if (code.isEmpty())
        return false;
    const QStringList fields = code.split(QLatin1Char(','));
    if (fields.size() < check.minimumFields)
        return false;
    const int target = intOrZero(check.targetIsLastField ? fields.last() : fields.at(4));
    if (target == 0)
        return false;
    return !encoder.findNodeHeadByFrameNumber(thread, target).isEmpty();
}

QStringList run(const TargetCheck& check, const QString& program, InstructionEncoder& encoder,
                const QString& nodeLabel, bool sharedEncoder)
{
    QStringList messages;
    if (program.isEmpty())
        return messages;
    spdlog::debug("[编码来源-验证] {} 节点={}, 代码长度={}{}", check.name, nodeLabel.toStdString(), program.size(),
                  sharedEncoder ? "（复用外部encoder）" : "");
    for (const QString& raw : program.split(QLatin1Char('\n'))) {
        const QString line = stripInlineUserComment(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("-----")))
            continue;
        QRegularExpressionMatch match;
        for (const QRegularExpression* pattern : check.linePatterns) {
            match = pattern->match(line);
            if (match.hasMatch())
                break;
        }
        if (!match.hasMatch())
            continue;
        const int thread = intOrZero(match.captured(2));
        const int frame = intOrZero(match.captured(3));
        if (!leadsSomewhere(check, line, thread, encoder))
            messages << QString::fromUtf8(check.message).arg(thread).arg(frame);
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
                                     bool sharedEncoder)
{
    return run(jumpCheck(), program, encoder, nodeLabel, sharedEncoder);
}

QStringList validateConditionInstructions(const QString& program, InstructionEncoder& encoder,
                                          const QString& nodeLabel, bool sharedEncoder)
{
    return run(conditionCheck(), program, encoder, nodeLabel, sharedEncoder);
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
