/*
 * Reads a program line for the pages: how much of it to take, where it jumps, which category and
 * label it carries, and why it could not be read. jumpSourceOfLine() turns a line into a
 * JumpSource, findJumpTarget() scans the program's lines for it, and jumpHintText() words the
 * pair. Failure is reported in the returned value (valid false, line -1, an empty text or no
 * value), so a caller has to look at it before taking the next step.
 */
#include "language/cursor_parsing.h"

#include <QRegularExpression>

#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_delay.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_jump.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/field_rules.h"
#include "language/instruction_line_frame.h"
#include "language/line_pattern.h"
#include "language/parsed_line.h"
#include "language/instruction_types.h"

QString cutLineForReading(const QString& cleaned, bool selection)
{
    const int arrow = cleaned.indexOf(QLatin1String("]-->"));
    if (arrow < 0)
        return cleaned;
    // The 4 is the length of "]-->", so a cut here keeps the arrow.
    const int afterArrow = arrow + 4;
    if (selection)
        return cleaned.left(afterArrow);
    // The families' words are looked for anywhere in the line: a frame-loop
    // jump or a comparison that jumps keeps what follows it, as a jump does.
    if (cleaned.contains(conditionFamily().word())) {
        // A condition's target is closed by an arrow of its own: "]-->F20--> x" is cut after
        // "F20-->". Without a second arrow the whole line stays.
        const int second = cleaned.indexOf(QLatin1String("-->"), afterArrow);
        return second >= 0 ? cleaned.left(second + 3) : cleaned;
    }
    if (cleaned.contains(ifFamily().word()))
        return cleaned;
    if (cleaned.contains(countFamily().word())) {
        // A count's target stands between bars, so the last bar closes it and what follows is
        // dropped; with no bar the cut falls behind the arrow.
        const int bar = cleaned.lastIndexOf(QLatin1Char('|'));
        return cleaned.left(bar >= 0 ? bar + 1 : afterArrow);
    }
    if (cleaned.contains(jumpFamily().word()))
        return cleaned;
    return cleaned.left(afterArrow);
}

// The source becomes valid only through take(): a line of another family, or one with a part
// missing, returns the default with valid false. Families are compared by address, which works for
// conditionFamily() because it hands out one static object.
JumpSource jumpSourceOfLine(const QString& line)
{
    // A comment behind the line would otherwise become part of a jump's target.
    const QString t = stripInlineUserComment(line.trimmed()).trimmed();
    JumpSource source;
    // Condition, count, jump, comparison and frame-loop lines from the one parse of the line.
    const ParsedLine parsed(t);
    // The thread is a parameter because a frame-loop jump names its target's thread in a field,
    // while the other kinds pass the thread of their own label.
    const auto take = [&](const char* word, QStringView thread, const QString& target) {
        source.valid = true;
        source.kindWord = QString::fromUtf8(word);
        source.thread = parseIntOrZero(thread.toString());
        source.target = target;
    };
    const InstructionFamily* family = parsed.family();
    if (family == &conditionFamily()) {
        // A signal, a branch word and a target.
        if (const std::optional<ConditionTarget> target = completeConditionTarget(parsed))
            take("条件指令", parsed.threadText(), target->target.trimmed().toString());
    } else if (family == &countFamily()) {
        // A count with its target between bars, a whole-number preset or index.
        const CountFamily& count = countFamily();
        // A register count needs digits in regIndex and a regType that is not empty; a plain count
        // needs digits in value. A blank inside the target rules out both.
        const bool registerMode = parsed.is(count.registerWithTarget);
        if ((parsed.is(count.valueWithTarget) || registerMode) &&
            onlyDigits(parsed.field(registerMode ? QStringLiteral("regIndex") : QStringLiteral("value"))) &&
            !(registerMode && parsed.field(QStringLiteral("regType")).isEmpty()) &&
            !hasGrammarBlank(parsed.field(QStringLiteral("target"))))
            take("计数指令", parsed.threadText(), parsed.trimmedField(QStringLiteral("target")));
    } else if (family == &jumpFamily()) {
        // Everything after the arrow is the target.
        ParsedLine bare = parsed;
        if (bare.matchForm(jumpFamily().bare) && !bare.rest().isEmpty())
            take("跳转指令", parsed.threadText(), bare.rest().trimmed().toString());
    } else if (family == &logicFamily()) {
        // A comparison that jumps to a frame of its thread; every place of
        // the comparison is filled.
        const QStringView jumpWord = u"帧号跳转";
        const bool filled = !parsed.field(QStringLiteral("base")).isEmpty() &&
                            !parsed.field(QStringLiteral("comparator")).isEmpty() &&
                            !parsed.field(QStringLiteral("compare")).isEmpty() &&
                            !parsed.field(QStringLiteral("mapping")).isEmpty();
        if (parsed.is(logicFamily().compareWithTail) && parsed.field(QStringLiteral("enableMode")) == jumpWord && filled) {
            // The writer may already carry the F of the target.
            QString frame = parsed.trimmedField(QStringLiteral("mapping"));
            // "12", "F12" and "f12" all end as "F12". findJumpTarget() expects one capital F
            // before the number: for "FF12" its toInt() would fail and no target would be found.
            if (frame.startsWith(QLatin1Char('F')) || frame.startsWith(QLatin1Char('f')))
                frame = frame.mid(1);
            take("逻辑比较指令", parsed.threadText(), QStringLiteral("F") + frame);
        }
    } else if (family == &frameLoopFamily()) {
        // The target thread and frame are numbers.
        const QStringView thread = parsed.field(QStringLiteral("thread"));
        const QStringView frame = parsed.field(QStringLiteral("frame"));
        if (parsed.is(frameLoopFamily().jump) && onlyDigits(thread) && onlyDigits(frame))
            take("帧环跳转指令", thread, QStringLiteral("F") + frame.toString());
    }
    return source;
}

// The first match in line order wins. A target that starts with "F" is looked up by frame number,
// any other by the name of a state or action line; either way the thread has to match too.
JumpTarget findJumpTarget(const QStringList& lines, int ownLine, const JumpSource& source)
{
    JumpTarget found;
    if (!source.valid)
        return found;
    int wantedFrame = 0;
    const bool byFrame = source.target.startsWith(QLatin1Char('F'));
    if (byFrame) {
        bool ok = false;
        wantedFrame = source.target.mid(1).toInt(&ok);
        // "F0", or an F with no number behind it, ends the search before a line is read.
        if (!ok || wantedFrame <= 0)
            return found;
    }
    for (int i = 0; i < lines.size(); ++i) {
        // The jump's own line carries a label as well: a jump standing at L1_5 with target F5
        // would otherwise find itself.
        if (i == ownLine)
            continue;
        const QString t = lines.at(i).trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("//")))
            continue;
        // A state or action line with nothing after its word, or any line
        // with an instruction label.
        const ParsedLine parsed(t);
        std::optional<Declaration> own = declarationLines().read(parsed);
        if (own && !own->more.isNull())
            own.reset();
        if (byFrame) {
            const bool placed = own || parsed.isInstruction();
            const QStringView thread = own ? own->thread : parsed.threadText();
            const QStringView frame = own ? own->frame : parsed.frameText();
            if (placed && parseIntOrZero(thread.toString()) == source.thread &&
                parseIntOrZero(frame.toString()) == wantedFrame) {
                found.line = i;
                found.frame = wantedFrame;
                return found;
            }
        } else if (own && parseIntOrZero(own->thread.toString()) == source.thread &&
                   own->name.trimmed() == source.target) {
            const int frame = parseIntOrZero(own->frame.toString());
            // The first declaration of that name in the thread decides. If its frame is below 1
            // the search ends with line -1; later lines of the same name are not tried.
            if (frame >= 1) {
                found.line = i;
                found.frame = frame;
            }
            return found;
        }
    }
    return found;
}

QString jumpHintText(const JumpSource& source, const JumpTarget& target)
{
    return QStringLiteral("%1跳转目标: %2  →  第 %3 帧（文本第 %4 行）")
        .arg(source.kindWord, source.target, QString::number(target.frame), QString::number(target.line + 1));
}

QString refreshCategoryOfType(int type)
{
    // The page types a refresh rewrites, with the family whose word they write.
    static const std::pair<int, const InstructionFamily*> kRefreshed[] = {
        {Wait, &waitFamily()},       {Trigger, &triggerFamily()},     {Delay, &delayFamily()},
        {Condition, &conditionFamily()}, {Count, &countFamily()},     {Jump, &jumpFamily()},
        {If, &ifFamily()},           {Hold, &holdFamily()},           {Logic, &logicFamily()},
        {CombLogic, &operationFamily()}, {FrameLoop, &frameLoopFamily()}, {Pipe, &pipeFamily()},
        {Motion, &motionFamily()},   {Clock, &clockFamily()},
    };
    for (const auto& [refreshed, family] : kRefreshed)
        if (refreshed == type)
            return family->word();
    return QString();
}

QString categoryOfLine(const QString& line)
{
    // The optional group steps over the thread and frame of the older notation: "[延时_3]" and
    // "[1_5_延时_3]" both capture 延时.
    static const QRegularExpression instructionTypeRegex(QStringLiteral("\\[(?:\\d+_\\d+_)?([^_\\]\\[]+)[_\\]]"));
    const QRegularExpressionMatch m = instructionTypeRegex.match(codePartOfLine(line));
    return m.hasMatch() ? m.captured(1) : QString();
}

std::optional<LabelNumbers> labelNumbersOfLine(const QString& line)
{
    const ParsedLine parsed(line);
    if (!parsed.isInstruction())
        return std::nullopt;
    bool threadRead = false;
    bool frameRead = false;
    // Read as 64-bit numbers, so that a value too large for int still meets the range check; the
    // casts to int below come only after both ranges hold.
    const qint64 thread = parsed.threadText().toLongLong(&threadRead);
    const qint64 frame = parsed.frameText().toLongLong(&frameRead);
    if (!threadRead || !frameRead || !kThreadNumbers.contains(thread) || !kFrameNumbers.contains(frame))
        return std::nullopt;
    return LabelNumbers{int(thread), int(frame)};
}

// The checks don't exclude one another, so several faults show at once: "L1_5[延时_3" lacks the end
// mark and the "]", yet its type is still named.
QString parseFailureDiagnosis(const QString& line)
{
    QString diagnosis;
    if (!line.endsWith(QLatin1String("-->")))
        diagnosis += QStringLiteral("❌ 缺少结束符 '-->' \n");
    if (!line.contains(QLatin1Char('[')) || !line.contains(QLatin1Char(']')))
        diagnosis += QStringLiteral("❌ 缺少方括号 '[' 或 ']' \n");
    if (line.contains(QStringLiteral("【")) || line.contains(QStringLiteral("】")))
        diagnosis += QStringLiteral("❌ 使用了中文括号，应使用英文括号 \n");
    // The first of these families whose word the line holds anywhere.
    static const InstructionFamily* const kNamed[] = {&waitFamily(),  &triggerFamily(), &delayFamily(), &conditionFamily(),
                                                      &countFamily(), &jumpFamily(),    &ifFamily(),    &holdFamily()};
    QString keyword;
    // With several of the words in one line, the order of the table decides, not their place in
    // the line.
    for (const InstructionFamily* family : kNamed) {
        if (line.contains(family->word())) {
            keyword = family->word();
            break;
        }
    }
    diagnosis += keyword.isEmpty() ? QStringLiteral("❌ 未检测到有效的指令类型关键字 \n")
                                   : QStringLiteral("✓ 检测到指令类型：%1 \n").arg(keyword);
    // An arrow holds dashes itself, so the hint is given only for a line without one, such as
    // "[延时-3]".
    if (line.contains(QLatin1Char('-')) && !line.contains(QLatin1String("-->")))
        diagnosis += QStringLiteral("⚠️ 检测到横线 '-'，应使用下划线 '_' 分隔参数 \n");
    // The keyword line is a finding, not a fault: with no fault found the
    // user learns that the form looks right.
    if (!diagnosis.contains(QStringLiteral("❌")) && !diagnosis.contains(QStringLiteral("⚠️")))
        diagnosis += QStringLiteral("未检测到明显的格式错误，可能是参数数量或顺序不正确。 \n");
    return diagnosis;
}

QString parseFailureMessage(const QString& line, int lineNumber)
{
    // Only the shown text is shortened, to 60 characters and dots. The diagnosis gets the whole
    // line; on the shortened one it would report the end mark as missing.
    const QString shown = line.size() > 60 ? line.left(60) + QStringLiteral("...") : line;
    return QStringLiteral("无法解析当前行（第 %1 行）\n\n诊断信息：\n%2\n当前行内容：\n%3\n\n解决方法：\n"
                          "1. 点击【编辑当前行】按钮手动编辑\n2. 参考《指令解析失败诊断指南.md》\n"
                          "3. 使用编辑器重新生成正确格式的指令")
        .arg(QString::number(lineNumber), parseFailureDiagnosis(line), shown);
}
