#include "language/legacy_program_migration.h"

#include "language/program_text_lines.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <spdlog/spdlog.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kCommentMarker = QStringLiteral("-----");

std::string u8(const QString& s) { return s.toStdString(); }

qsizetype codeLength(const QString& line)
{
    const qsizetype marker = line.indexOf(kCommentMarker);
    return marker < 0 ? line.size() : marker;
}

// Fills %1..%9 in one pass; text taken from an argument is never scanned again.
QString fill(const QString& tmpl, const QStringList& args)
{
    QString out;
    out.reserve(tmpl.size() + 32);
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        if (c == u'%' && i + 1 < tmpl.size() && tmpl.at(i + 1).isDigit()) {
            const int n = tmpl.at(i + 1).digitValue();
            if (n >= 1 && n <= args.size()) {
                out += args.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QStringList captures(const QRegularExpressionMatch& m)
{
    QStringList groups;
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        groups << m.captured(i);
    return groups;
}

struct LogTexts {
    const char* found;    // running number, full match
    const char* count;    // number of matches
    const char* convert;  // old text, new text
};

// Builds the new text of one match, or nothing to leave the match as it is
// (the builder then logs why).
using Builder = std::function<std::optional<QString>(const QRegularExpressionMatch&)>;

struct RewriteForm {
    const QRegularExpression& pattern;
    QString needle;        // cheap pre-filter: a line without it cannot match
    LogTexts log;
    Builder build;
    bool movesBracket = false;        // thread and frame end up right behind group 1
    bool convertDistinctOnce = false; // identical matches are converted and logged once
    bool oldBracketOnly = false;      // matches only "[<thread>_<frame>_<keyword>…" (as do all that move it)
};

// The old bracket "[<thread>_<frame>_<keyword>" of every form that moves it.
// Current text has thread and frame in front of the bracket; only state and
// action lines keep "[<thread>_<frame>_状态]" and "…_动作]". One scan for the
// opening bracket spares the forms' own searches on current text.
bool mayHoldOldBracket(const QString& text)
{
    static const QRegularExpression oldBracket(QStringLiteral("\\[\\d+_\\d+_(?!状态\\]|动作\\])"));
    return oldBracket.match(text).hasMatch();
}

Builder templateBuilder(const QString& tmpl)
{
    return [tmpl](const QRegularExpressionMatch& m) -> std::optional<QString> {
        return fill(tmpl, captures(m));
    };
}

// A bare number in front of an old bracket would run into the thread number
// once the bracket moves ("3[1_2_…" -> "31_2[…"). The node-head step gives
// such heads their section letter first; one it could not place is kept.
bool hasBareNumericHead(const QString& group1)
{
    const qsizetype arrow = group1.lastIndexOf(QStringLiteral("-->"));
    const QString head = (arrow < 0 ? group1 : group1.mid(arrow + 3)).trimmed();
    if (head.isEmpty())
        return false;
    for (const QChar c : head)
        if (!c.isDigit())
            return false;
    return true;
}

// One round of a form over some lines: collect the matches of each line's
// code part, log them, then rewrite each line in place. Working line by line
// keeps the cost linear in the text and keeps comments out of reach. Returns
// the lines that changed.
std::vector<int> runFormRound(QStringList& lines, const std::vector<int>& candidates,
                              const RewriteForm& form)
{
    struct Hit {
        int line;
        QRegularExpressionMatch match;
    };
    std::vector<Hit> hits;
    for (const int i : candidates) {
        const QString& line = lines.at(i);
        if (!line.contains(form.needle))
            continue;
        const QString code = line.left(codeLength(line));
        auto it = form.pattern.globalMatch(code);
        while (it.hasNext())
            hits.push_back({i, it.next()});
    }
    if (hits.empty())
        return {};

    for (size_t n = 0; n < hits.size(); ++n)
        spdlog::info(fmt::runtime(form.log.found), n + 1, u8(hits[n].match.captured(0)));
    spdlog::info(fmt::runtime(form.log.count), hits.size());

    std::vector<std::optional<QString>> replacements(hits.size());
    QHash<QString, std::optional<QString>> done;
    for (size_t n = 0; n < hits.size(); ++n) {
        const QRegularExpressionMatch& m = hits[n].match;
        const QString old = m.captured(0);
        if (form.convertDistinctOnce && done.contains(old)) {
            replacements[n] = done.value(old);
            continue;
        }
        std::optional<QString> next;
        if (form.movesBracket && hasBareNumericHead(m.captured(1)))
            spdlog::warn("数字节点头不在程序段内，无法确定节点头，跳过转换: '{}'", u8(old));
        else
            next = form.build(m);
        if (next)
            spdlog::info(fmt::runtime(form.log.convert), u8(old), u8(*next));
        replacements[n] = next;
        done.insert(old, next);
    }

    std::vector<int> changed;
    size_t n = 0;
    while (n < hits.size()) {
        const int lineNo = hits[n].line;
        const QString& line = lines.at(lineNo);
        QString rebuilt;
        qsizetype pos = 0;
        for (; n < hits.size() && hits[n].line == lineNo; ++n) {
            const QRegularExpressionMatch& m = hits[n].match;
            rebuilt += line.mid(pos, m.capturedStart(0) - pos);
            rebuilt += replacements[n] ? *replacements[n] : m.captured(0);
            pos = m.capturedEnd(0);
        }
        rebuilt += line.mid(pos);
        if (rebuilt != line) {
            lines[lineNo] = rebuilt;
            changed.push_back(lineNo);
        }
    }
    return changed;
}

// A form over the whole text. A match can swallow a second old line that
// stands behind it on the same line (a branch or jump target is any run of
// non-blank characters), so a changed line is searched again until nothing
// more changes; the result is then one that the form leaves as it is.
QString runForm(const QString& text, const RewriteForm& form)
{
    if (text.isEmpty() || ((form.movesBracket || form.oldBracketOnly) && !mayHoldOldBracket(text))
        || !text.contains(form.needle))
        return text;

    ProgramLinesWithEnds split = splitProgramLinesKeepingEnds(text);
    QStringList& lines = split.lines;
    std::vector<int> candidates(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        candidates[size_t(i)] = i;
    bool any = false;
    while (!candidates.empty()) {
        candidates = runFormRound(lines, candidates, form);
        any = any || !candidates.empty();
    }
    return any ? split.joined() : text;
}

QString runForms(QString text, std::initializer_list<const RewriteForm*> forms)
{
    for (const RewriteForm* form : forms)
        text = runForm(text, *form);
    return text;
}

// Regular-expression replacement applied to the code part of every line.
QString replaceInCode(const QString& text, const QRegularExpression& rx, const QString& replacement,
                      const QString& needle)
{
    if (!text.contains(needle))
        return text;
    ProgramLinesWithEnds split = splitProgramLinesKeepingEnds(text);
    for (QString& line : split.lines) {
        if (!line.contains(needle))
            continue;
        const qsizetype len = codeLength(line);
        QString code = line.left(len);
        code.replace(rx, replacement);
        line = code + line.mid(len);
    }
    return split.joined();
}

// The bracket family: only thread and frame leave the bracket.
QString bracketMove(const QString& text, const QRegularExpression& rx, const QString& keyword,
                    const QString& tmpl, const char* found, const char* count)
{
    const RewriteForm form{rx, QStringLiteral("_%1").arg(keyword),
                           {found, count, "转换指令 '{}' -> '{}'"},
                           templateBuilder(tmpl), true};
    return runForm(text, form);
}

const QRegularExpression& funcExprRegex()
{
    static const QRegularExpression rx(QStringLiteral("_=_[^_]+\\*[^\\(_]+\\([^\\)]+\\)"));
    return rx;
}

QString assignmentSubMode(const QString& fieldsAfterAssign)
{
    return funcExprRegex().match(fieldsAfterAssign).hasMatch() ? QStringLiteral("函数")
                                                               : QStringLiteral("运算");
}

// Shared by the logic and operation steps: the old bracket form, whose
// assignment fields may lack their sub-mode, and the current form without it.
QString assignmentFamily(const QString& text, const QString& keyword,
                         const QRegularExpression& oldRx, const QRegularExpression& midRx,
                         const LogTexts& oldLog, const LogTexts& midLog)
{
    const QString assign = QStringLiteral("赋值运算_");
    const RewriteForm oldForm{
        oldRx, QStringLiteral("_%1_").arg(keyword), oldLog,
        [keyword, assign](const QRegularExpressionMatch& m) -> std::optional<QString> {
            QString fields = m.captured(4);
            if (fields.startsWith(assign) && !fields.startsWith(QStringLiteral("赋值运算_运算_"))
                && !fields.startsWith(QStringLiteral("赋值运算_函数_"))) {
                const QString rest = fields.mid(assign.size());
                const QString sub = assignmentSubMode(rest);
                spdlog::info("赋值运算补充子模式 '{}'", u8(sub));
                fields = assign + sub + u'_' + rest;
            }
            return fill(QStringLiteral("%1%2_%3[%4_%5]-->"),
                        {m.captured(1), m.captured(2), m.captured(3), keyword, fields});
        },
        true};
    const RewriteForm midForm{
        midRx, QStringLiteral("[%1_赋值运算_").arg(keyword), midLog,
        [keyword](const QRegularExpressionMatch& m) -> std::optional<QString> {
            return fill(QStringLiteral("%1%2_%3[%4_赋值运算_%5_%6]-->"),
                        {m.captured(1), m.captured(2), m.captured(3), keyword,
                         assignmentSubMode(m.captured(4)), m.captured(4)});
        }};
    return runForms(text, {&oldForm, &midForm});
}

bool isSkippedLine(const QString& trimmedCode)
{
    return trimmedCode.isEmpty() || trimmedCode.startsWith(u'%')
        || trimmedCode.startsWith(QStringLiteral("//"));
}

} // namespace

// ---------------------------------------------------------------------------
// Step 1: an old condition line continued on an "L-->" line becomes one line.

QString convertOldConditionFormat(const QString& text)
{
    // A branch target that already carries an arrow ("|通|F1-->") belongs to
    // a joined line: it is never joined again, so a second "L-->" line below
    // it stays a line of its own on every later pass.
    static const QRegularExpression branchTail(
        QStringLiteral("\\|[^\\|]+\\|(?:(?!-->)\\S)+\\s*$"));
    static const QRegularExpression escapedBreak(
        QStringLiteral("(\\|[^\\|]+\\|(?:(?!-->)\\S)+?)\\s*\\\\n\\s*L-->"));
    static const QRegularExpression leadingBlanks(QStringLiteral("^\\s*"));
    static const QRegularExpression trailingBlanks(QStringLiteral("\\s*$"));
    if (!text.contains(QStringLiteral("L-->")))
        return text;

    // The break written as the two characters backslash and n. Each join
    // shortens the code part, so repeating until nothing changes ends, and
    // leaves no join for a later pass.
    const auto joinEscapedBreaks = [](QString line) {
        if (!line.contains(QStringLiteral("\\n")))
            return line;
        const qsizetype len = codeLength(line);
        QString code = line.left(len);
        for (QString before; before != code;) {
            before = code;
            code.replace(escapedBreak, QStringLiteral("\\1-->"));
        }
        return code + line.mid(len);
    };

    const ProgramLinesWithEnds split = splitProgramLinesKeepingEnds(text);
    const QStringList& lines = split.lines;
    ProgramLinesWithEnds out;
    out.lines.reserve(lines.size());
    out.ends.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString line = joinEscapedBreaks(lines.at(i));
        // A line whose code ends in a branch tail, followed (past blank lines)
        // by a line starting with "L-->". A line with a comment has its tail
        // before the comment, so it never ends in one. The joined line is
        // looked at again: the continuation may bring a tail of its own.
        while (!line.contains(kCommentMarker) && branchTail.match(line).hasMatch()) {
            int j = i + 1;
            while (j < lines.size() && lines.at(j).trimmed().isEmpty())
                ++j;
            if (j >= lines.size() || !lines.at(j).trimmed().startsWith(QStringLiteral("L-->")))
                break;
            QString head = line;
            head.remove(trailingBlanks);
            QString next = lines.at(j);
            next.remove(leadingBlanks);
            line = joinEscapedBreaks(head + QStringLiteral("-->") + next.mid(4));
            i = j;
        }
        // A joined line ends as the continuation line that it took in did.
        out.lines << line;
        out.ends << split.ends.at(i);
    }
    return out.joined();
}

// ---------------------------------------------------------------------------

namespace {

// One run of the chain, in its fixed order.
QString runChainOnce(const QString& text)
{
    using M = LegacyProgramMigration;
    // Numeric heads get their section letter before any bracket moves, so the
    // head never runs into the thread number.
    QString t = convertOldConditionFormat(text);
    t = M::convertOldNodeHeadFormat(t);
    t = M::convertOldDelayFormat(t);
    t = M::convertOldTriggerFormat(t);
    t = M::convertOldDelayTimeFormat(t);
    t = M::convertOldDelaySingleRegisterFormat(t);
    t = M::convertOldDelayRegisterTimeNoHmsFormat(t);
    t = M::convertOldConditionFormat2(t);
    t = M::convertOldCountFormat(t);
    t = M::convertOldJumpFormat(t);
    t = M::convertOldStopFormat(t);
    t = M::convertOldLogicFormat(t);
    t = M::convertOldFrameLoopFormat(t);
    t = M::convertOldMotionFormat(t);
    t = M::convertOldInterpolationFormat(t);
    t = M::convertOldIfFormat(t);
    t = M::convertOldKeepFormat(t);
    t = M::convertOldCounterFormat(t);
    t = M::convertOldOperationFormat(t);
    t = M::convertOldStateFormat(t);
    t = M::convertOldSlowPressFormat(t);
    t = M::convertOldSectionHeaderFormat(t);
    return t;
}

} // namespace

QString LegacyProgramMigration::migrate(const QString& text)
{
    // One run can leave work for the next: a step late in the order can
    // change a line that an earlier step judged by (a moved bracket can
    // unmake a section foot, and the numeric head below it then lies inside
    // the section). The chain runs until it changes nothing, so a text
    // migrated once stays as it is on every later open. Every run rewrites
    // old forms into newer ones, so a few runs settle any text; the bound
    // only guards against a rule that would undo another.
    constexpr int kMaxRuns = 8;
    QString current = text;
    for (int run = 0; run < kMaxRuns; ++run) {
        QString next = runChainOnce(current);
        if (next == current)
            return current;
        current = std::move(next);
    }
    spdlog::warn("程序迁移经过 {} 轮仍有变化，保留最后一轮的结果", kMaxRuns);
    return current;
}

QString LegacyProgramMigration::convertOldDiDoSignalFormat(const QString& text)
{
    return text;
}

// ---------------------------------------------------------------------------
// Wait lines: five old forms.

QString LegacyProgramMigration::convertOldDelayFormat(const QString& text)
{
    static const QRegularExpression withDelayAndRelation(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_等待_([^_\\[\\]]+)_([^_\\[\\]]+)_([^_\\[\\]]+)_(\\d+)_([^\\[\\]]+)_([与或])\\]-->"));
    static const QRegularExpression withDelay(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_等待_([^_\\[\\]]+)_([^_\\[\\]]+)_([^_\\[\\]]+)_(\\d+)_([^\\[\\]]+)\\]-->"));
    static const QRegularExpression withRelation(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_等待_([^_\\[\\]]+)_([^_\\[\\]]+)_([^_\\[\\]]+)_([与或])\\]-->"));
    static const QRegularExpression plain(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_等待_([^_\\[\\]]+)_([^_\\[\\]]+)_([^_\\[\\]]+)\\]-->"));
    static const QRegularExpression action(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_等待_([^_\\[\\]]+)\\]-->"));
    const QString needle = QStringLiteral("_等待_");

    const RewriteForm f1{withDelayAndRelation, needle,
                         {"找到带延时参数和逻辑关系的旧格式等待指令 #{}, 完整匹配: '{}'",
                          "找到 {} 个带延时参数和逻辑关系的旧格式等待指令，开始转换",
                          "转换带延时参数和逻辑关系的指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1%2_%3[等待_%4_%5_%6_%7_%8_%9]-->")), true};
    const RewriteForm f2{withDelay, needle,
                         {"找到带延时参数的旧格式等待指令 #{}, 完整匹配: '{}'",
                          "找到 {} 个带延时参数的旧格式等待指令，开始转换",
                          "转换带延时参数的指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1%2_%3[等待_%4_%5_%6_%7_%8]-->")), true};
    const RewriteForm f3{withRelation, needle,
                         {"找到带逻辑关系的旧格式等待指令 #{}, 完整匹配: '{}'",
                          "找到 {} 个带逻辑关系的旧格式等待指令，开始转换",
                          "转换带逻辑关系的指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1%2_%3[等待_%4_%5_%6_0_B0_%7]-->")), true};
    // Three fields whose last one is a relation word lack their state: the
    // line cannot be completed without inventing one, so it is kept.
    const RewriteForm f4{plain, needle,
                         {"找到不带逻辑关系的旧格式等待指令 #{}, 完整匹配: '{}'",
                          "找到 {} 个不带逻辑关系的旧格式等待指令，开始转换",
                          "转换不带逻辑关系的指令 '{}' -> '{}'"},
                         [](const QRegularExpressionMatch& m) -> std::optional<QString> {
                             const QString state = m.captured(6);
                             if (state == QStringLiteral("与") || state == QStringLiteral("或")) {
                                 spdlog::warn("等待指令缺少信号状态，跳过转换: '{}'", u8(m.captured(0)));
                                 return std::nullopt;
                             }
                             return fill(QStringLiteral("%1%2_%3[等待_%4_%5_%6_0_B0]-->"), captures(m));
                         },
                         true};
    const RewriteForm f5{action, needle,
                         {"找到等待动作格式的旧格式等待指令 #{}, 完整匹配: '{}'",
                          "找到 {} 个等待动作格式的旧格式等待指令，开始转换",
                          "转换等待动作格式的指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1%2_%3[等待_%4]-->")), true};
    return runForms(text, {&f1, &f2, &f3, &f4, &f5});
}

// ---------------------------------------------------------------------------
// The bracket family.

QString LegacyProgramMigration::convertOldTriggerFormat(const QString& text)
{
    static const QRegularExpression rx(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_触发_([^\\]]+)\\]-->"));
    static const QRegularExpression triggerOldSet(QStringLiteral("(\\[触发_[^\\]]+_)置位(\\]-->)"));
    static const QRegularExpression triggerOldReset(QStringLiteral("(\\[触发_[^\\]]+_)复位(\\]-->)"));
    static const QRegularExpression triggerOldToggle(QStringLiteral("(\\[触发_[^\\]]+_)翻转(\\]-->)"));
    QString t = bracketMove(text, rx, QStringLiteral("触发"), QStringLiteral("%1%2_%3[触发_%4]-->"),
                            "找到旧格式触发指令 #{}, 完整匹配: '{}'",
                            "找到 {} 个旧格式触发指令，开始转换");
    // Each old word stands right before the closing bracket, so a text
    // without "_置位]" cannot hold the first form, and so on.
    t = replaceInCode(t, triggerOldSet, QStringLiteral(R"(\1通\2)"), QStringLiteral("_置位]"));
    t = replaceInCode(t, triggerOldReset, QStringLiteral(R"(\1断\2)"), QStringLiteral("_复位]"));
    t = replaceInCode(t, triggerOldToggle, QStringLiteral(R"(\1取反\2)"), QStringLiteral("_翻转]"));
    return t;
}

#define ORVANTA_BRACKET_STEP(Function, Keyword)                                                     \
    QString LegacyProgramMigration::Function(const QString& text)                                   \
    {                                                                                               \
        static const QRegularExpression rx(                                                         \
            QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_" Keyword "_([^\\]]+)\\]-->"));            \
        return bracketMove(text, rx, QStringLiteral(Keyword),                                       \
                           QStringLiteral("%1%2_%3[" Keyword "_%4]-->"),                            \
                           "找到旧格式" Keyword "指令 #{}, 完整匹配: '{}'",                         \
                           "找到 {} 个旧格式" Keyword "指令，开始转换");                            \
    }

ORVANTA_BRACKET_STEP(convertOldDelayTimeFormat, "延时")
ORVANTA_BRACKET_STEP(convertOldStopFormat, "停止")
ORVANTA_BRACKET_STEP(convertOldFrameLoopFormat, "帧环")
ORVANTA_BRACKET_STEP(convertOldInterpolationFormat, "插补")
ORVANTA_BRACKET_STEP(convertOldIfFormat, "如果")
ORVANTA_BRACKET_STEP(convertOldKeepFormat, "保持")
ORVANTA_BRACKET_STEP(convertOldCounterFormat, "计数")

#undef ORVANTA_BRACKET_STEP

QString LegacyProgramMigration::convertOldConditionFormat2(const QString& text)
{
    // The target stops before the two characters backslash and n: behind
    // them the older one-line form repeats its head ("|通|F3\n名称-->"), which
    // is no part of the target. Such a line stays as it is, with or without
    // blanks around the break, and the encoder reads it.
    static const QRegularExpression rx(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_条件_([^\\]]+)\\]-->\\|([^\\|]+)\\|((?:(?!\\\\n)\\S)+)-->"));
    return bracketMove(text, rx, QStringLiteral("条件"),
                       QStringLiteral("%1%2_%3[条件_%4]-->|%5|%6-->"),
                       "找到旧格式条件指令 #{}, 完整匹配: '{}'", "找到 {} 个旧格式条件指令，开始转换");
}

QString LegacyProgramMigration::convertOldCountFormat(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral(
        "([^\\[\\]]+)\\[(\\d+)_(\\d+)_计数_([^\\]]+)\\]-->\\|([^\\|]+)\\|"));
    return bracketMove(text, rx, QStringLiteral("计数"), QStringLiteral("%1%2_%3[计数_%4]-->|%5|"),
                       "找到旧格式计数指令 #{}, 完整匹配: '{}'", "找到 {} 个旧格式计数指令，开始转换");
}

QString LegacyProgramMigration::convertOldJumpFormat(const QString& text)
{
    static const QRegularExpression rx(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_跳转\\]-->([^\\s]+)"));
    return bracketMove(text, rx, QStringLiteral("跳转"), QStringLiteral("%1%2_%3[跳转]-->%4"),
                       "找到旧格式跳转指令 #{}, 完整匹配: '{}'", "找到 {} 个旧格式跳转指令，开始转换");
}

QString LegacyProgramMigration::convertOldStateFormat(const QString& text)
{
    static const QRegularExpression rx(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_状态_([^\\]]+)\\]-->"));
    // Thread and frame stay inside the bracket of a state line, so a state
    // named by a number is safe here.
    const RewriteForm form{rx, QStringLiteral("_状态_"),
                           {"找到旧格式状态指令 #{}, 完整匹配: '{}'",
                            "找到 {} 个旧格式状态指令，开始转换", "转换指令 '{}' -> '{}'"},
                           [](const QRegularExpressionMatch& m) -> std::optional<QString> {
                               return fill(QStringLiteral("%1[%2_%3_状态]-->"),
                                           {m.captured(1), m.captured(2), m.captured(3)});
                           },
                           false, false, true};
    return runForm(text, form);
}

// ---------------------------------------------------------------------------
// Delay lines in register modes.

QString LegacyProgramMigration::convertOldDelaySingleRegisterFormat(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral(
        "([^\\[\\]]+)\\[延时_(单寄存器模式|寄存器时分模式)_([A-Za-z]+)_(\\d+)\\]-->"));
    const RewriteForm form{rx, QStringLiteral("[延时_"),
                           {"找到旧格式延时寄存器模式指令 #{}, 完整匹配: '{}'",
                            "找到 {} 个旧格式延时寄存器模式指令，开始转换",
                            "转换延时寄存器模式指令 '{}' -> '{}'"},
                           templateBuilder(QStringLiteral("%1[延时_%2_%3%4]-->"))};
    return runForm(text, form);
}

QString LegacyProgramMigration::convertOldDelayRegisterTimeNoHmsFormat(const QString& text)
{
    static const QRegularExpression noTime(
        QStringLiteral("([^\\[\\]]+)\\[延时_寄存器时分模式_([A-Za-z]+)(\\d+)\\]-->"));
    // The old time field is carried over as it stands.
    static const QRegularExpression splitWithTime(QStringLiteral(
        "([^\\[\\]]+)\\[延时_寄存器时分模式_([A-Za-z]+)_(\\d+)_(\\d+:\\d+:\\d+:\\d+)\\]-->"));
    const QString needle = QStringLiteral("[延时_寄存器时分模式_");
    const RewriteForm f1{noTime, needle,
                         {"找到旧格式1延时寄存器时分模式（无时分秒） #{}, 完整匹配: '{}'",
                          "找到 {} 个旧格式1延时寄存器时分模式（无时分秒）指令，开始转换",
                          "转换旧格式1延时寄存器时分模式指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1[延时_寄存器时分模式_%2%3_0:0:0:0]-->"))};
    const RewriteForm f2{splitWithTime, needle,
                         {"找到旧格式2延时寄存器时分模式（下划线分隔+时分秒） #{}, 完整匹配: '{}'",
                          "找到 {} 个旧格式2延时寄存器时分模式（下划线分隔+时分秒）指令，开始转换",
                          "转换旧格式2延时寄存器时分模式指令 '{}' -> '{}'"},
                         templateBuilder(QStringLiteral("%1[延时_寄存器时分模式_%2%3_%4]-->"))};
    return runForms(text, {&f1, &f2});
}

// ---------------------------------------------------------------------------
// Motion lines.

QString LegacyProgramMigration::convertOldMotionFormat(const QString& text)
{
    static const QRegularExpression oldBracket(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_运动_([^\\]]+)\\]-->"));
    static const QRegularExpression withMode(QStringLiteral(
        "([^\\[\\]\\d\\s]+)(\\d+)_(\\d+)\\[运动_单轴运动_([\\d\\s]+)_(普通|快速)_([^\\]]+)\\]-->"));
    static const QRegularExpression intermediate(QStringLiteral(
        "([^\\[\\]\\d\\s]+)(\\d+)_(\\d+)\\[运动_单轴运动_([\\d\\s]+)_(增量|绝对)_([^\\]]+)\\]-->"));
    static const QRegularExpression homingSide(QStringLiteral(
        "([^\\[\\]\\d\\s]+)(\\d+)_(\\d+)\\[运动_单轴操作_([^_\\]]+)_回零_机械回零_(正向|反向)_(正侧|负侧)\\]-->"));
    static const QRegularExpression registerRegex(QStringLiteral("^[A-Za-z]+\\d+$"));

    const RewriteForm motion1{oldBracket, QStringLiteral("_运动_"),
                              {"找到旧格式运动指令 #{}, 完整匹配: '{}'",
                               "找到 {} 个旧格式运动指令，开始转换", "转换指令 '{}' -> '{}'"},
                              templateBuilder(QStringLiteral("%1%2_%3[运动_%4]-->")), true};
    const RewriteForm motion2{
        withMode, QStringLiteral("[运动_单轴运动_"),
        {"找到旧格式(含运动模式)单轴运动指令 #{}, 完整匹配: '{}'",
         "找到 {} 个旧格式单轴运动指令，合并运动模式到运动方式", "单轴运动合并运动模式 '{}' -> '{}'"},
        [](const QRegularExpressionMatch& m) -> std::optional<QString> {
            const QStringList parts = m.captured(6).split(u'_');
            if (parts.size() < 3) {
                spdlog::warn("单轴运动字段数异常({} 段)，跳过转换: '{}'", parts.size(), u8(m.captured(0)));
                return std::nullopt;
            }
            const bool fast = m.captured(5) == QStringLiteral("快速");
            QString manner = parts.at(0);
            // A manner that is itself a mode word would be read as the mode
            // once the old mode is gone; which field is which cannot be told.
            if (manner == QStringLiteral("普通") || manner == QStringLiteral("快速")) {
                spdlog::warn("单轴运动的运动方式与运动模式无法区分，跳过转换: '{}'", u8(m.captured(0)));
                return std::nullopt;
            }
            if (manner == QStringLiteral("增量"))
                manner = fast ? QStringLiteral("DMA增量") : QStringLiteral("普通增量");
            else if (manner == QStringLiteral("绝对"))
                manner = fast ? QStringLiteral("DMA绝对") : QStringLiteral("普通绝对");
            QString option;
            QString value;
            if (parts.size() == 3) {
                value = parts.at(2);
                option = registerRegex.match(value).hasMatch() ? QStringLiteral("寄存器")
                                                               : QStringLiteral("常数值");
            } else {
                option = parts.at(2);
                value = parts.mid(3).join(u'_');
            }
            return fill(QStringLiteral("%1%2_%3[运动_单轴运动_%4_%5_%6_%7_%8]-->"),
                        {m.captured(1), m.captured(2), m.captured(3), m.captured(4), manner,
                         parts.at(1), option, value});
        }};
    const RewriteForm motion3{
        intermediate, QStringLiteral("[运动_单轴运动_"),
        {" 找到中间版(旧运动方式)单轴运动指令 #{}, 完整匹配: '{}'",
         "找到 {} 个中间版单轴运动指令，重命名运动方式", " 单轴运动运动方式重命名 '{}' -> '{}'"},
        [](const QRegularExpressionMatch& m) -> std::optional<QString> {
            const QString manner = m.captured(5) == QStringLiteral("增量") ? QStringLiteral("普通增量")
                                                                          : QStringLiteral("普通绝对");
            return fill(QStringLiteral("%1%2_%3[运动_单轴运动_%4_%5_%6]-->"),
                        {m.captured(1), m.captured(2), m.captured(3), m.captured(4), manner,
                         m.captured(6)});
        }};
    const RewriteForm motion4{homingSide, QStringLiteral("[运动_单轴操作_"),
                              {"找到旧格式(带信号有效侧)回零指令 #{}, 完整匹配: '{}'",
                               "找到 {} 个旧格式回零指令，剥离信号有效侧字段",
                               "回零指令剥离信号有效侧 '{}' -> '{}'"},
                              templateBuilder(QStringLiteral("%1%2_%3[运动_单轴操作_%4_回零_机械回零_%5]-->"))};
    return runForms(text, {&motion1, &motion2, &motion3, &motion4});
}

// ---------------------------------------------------------------------------
// Logic and operation lines.

QString LegacyProgramMigration::convertOldLogicFormat(const QString& text)
{
    static const QRegularExpression oldRx(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_逻辑_([^\\]]+)\\]-->"));
    static const QRegularExpression midRx(QStringLiteral(
        "([^\\[\\]\\d\\s]+)(\\d+)_(\\d+)\\[逻辑_赋值运算_((?!运算_)(?!函数_)[^\\]]+)\\]-->"));
    return assignmentFamily(text, QStringLiteral("逻辑"), oldRx, midRx,
                            {"找到旧格式时序逻辑指令 #{}, 完整匹配: '{}'",
                             "找到 {} 个旧格式时序逻辑指令，开始转换", "转换指令 '{}' -> '{}'"},
                            {"找到中间格式(缺子模式)时序逻辑指令 #{}, 完整匹配: '{}'",
                             "找到 {} 个中间格式指令，补齐赋值运算子模式字段",
                             "中间格式补齐子模式 '{}' -> '{}'"});
}

QString LegacyProgramMigration::convertOldOperationFormat(const QString& text)
{
    static const QRegularExpression oldRx(
        QStringLiteral("([^\\[\\]]+)\\[(\\d+)_(\\d+)_运算_([^\\]]+)\\]-->"));
    static const QRegularExpression midRx(QStringLiteral(
        "([^\\[\\]\\d\\s]+)(\\d+)_(\\d+)\\[运算_赋值运算_((?!运算_)(?!函数_)[^\\]]+)\\]-->"));
    return assignmentFamily(text, QStringLiteral("运算"), oldRx, midRx,
                            {"找到旧格式运算指令 #{}, 完整匹配: '{}'",
                             "找到 {} 个旧格式运算指令，开始转换", "转换指令 '{}' -> '{}'"},
                            {"找到中间格式(缺子模式)运算指令 #{}, 完整匹配: '{}'",
                             "找到 {} 个中间格式指令，补齐赋值运算子模式字段",
                             "中间格式补齐子模式 '{}' -> '{}'"});
}

// ---------------------------------------------------------------------------
// Slow-press module lines: key=value fields become positional ones.

QString LegacyProgramMigration::convertOldSlowPressFormat(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral(
        "(?:模块|L)(\\d+)_(\\d+)\\[慢压指令_轴号=(\\d+)_方向=(正向|负向)_索引寄存器选择=([DGWVF]\\d+)(?:_([^\\]]*))?\\]-->"));
    const RewriteForm form{
        rx, QStringLiteral("[慢压指令_轴号="),
        {"找到旧格式慢压指令 #{}, 完整匹配: '{}'", "找到 {} 个旧格式慢压指令，开始转换",
         "转换指令 '{}' -> '{}'"},
        [](const QRegularExpressionMatch& m) -> std::optional<QString> {
            // The positional form has no room for further fields; the module
            // form keeps them, so such a line stays a module line.
            if (!m.captured(6).isEmpty()) {
                spdlog::warn("慢压指令含有无法转换的附加字段，跳过转换: '{}'", u8(m.captured(0)));
                return std::nullopt;
            }
            return fill(QStringLiteral("L%1_%2[慢压指令_%3_%4_%5]-->"),
                        {m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)});
        },
        false, true};
    return runForm(text, form);
}

// ---------------------------------------------------------------------------
// Section heads and feet whose two numbers stand in the old order.

QString LegacyProgramMigration::convertOldSectionHeaderFormat(const QString& text)
{
    static const QRegularExpression headRx(
        QStringLiteral("^([LC])(\\d+)_T(\\d+)((?:\\(\\[.+\\]\\)|\\(\\(.+\\)\\))-->)$"));
    static const QRegularExpression footRx(
        QStringLiteral("^([EF])(\\d+)_T(\\d+)(\\(\\[.+\\]\\)|\\(\\(.+\\)\\))$"));
    static const QRegularExpression instrRx(QStringLiteral("^(?:[LC]|模块)(\\d+)_\\d+\\["));
    static const QRegularExpression stateLineRx(QStringLiteral("^[A-Z](\\d+)_\\d+\\s*(?::|-->)"));
    static const QRegularExpression actionStateRx(
        QStringLiteral("^[^\\[\\]\\s]+\\[(\\d+)_\\d+_(?:动作|状态)\\]"));

    // Only a head whose two numbers differ can be rewritten; a text whose
    // heads all repeat their number (every current text) is left as it is
    // without reading it line by line. Equal digits give equal numbers, so
    // the test never skips a text the step would change. "^" follows each of
    // the three line ends ((*ANYCRLF)), as the lines are split below.
    static const QRegularExpression headWithTwoNumbers(
        QStringLiteral("(*ANYCRLF)^\\s*[LC](\\d+)_T(?!\\1(?!\\d))\\d"), QRegularExpression::MultilineOption);
    if (!text.contains(QStringLiteral("_T")) || !headWithTwoNumbers.match(text).hasMatch())
        return text;

    struct SectionInfo {
        int firstNumber = 0;
        int secondNumber = 0;
        int headLine = -1;
        int footLine = -1;
        QSet<int> threads;
    };

    // A foot closes the latest open head of its kind (E closes L, F closes
    // C); instruction lines belong to the latest open head of either kind.
    // One stack per kind keeps every line's work constant, however many
    // heads stay open.
    ProgramLinesWithEnds split = splitProgramLinesKeepingEnds(text);
    QStringList& lines = split.lines;
    std::vector<SectionInfo> sections;
    std::vector<size_t> openSequential;
    std::vector<size_t> openCombinational;
    const auto latestOpen = [&]() -> SectionInfo* {
        const bool hasL = !openSequential.empty();
        const bool hasC = !openCombinational.empty();
        if (!hasL && !hasC)
            return nullptr;
        if (hasL && (!hasC || openSequential.back() > openCombinational.back()))
            return &sections[openSequential.back()];
        return &sections[openCombinational.back()];
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString code = stripInlineUserComment(lines.at(i)).trimmed();
        if (isSkippedLine(code))
            continue;
        if (const auto h = headRx.match(code); h.hasMatch()) {
            SectionInfo s;
            s.firstNumber = h.captured(2).toInt();
            s.secondNumber = h.captured(3).toInt();
            s.headLine = i;
            (h.captured(1) == QStringLiteral("L") ? openSequential : openCombinational).push_back(sections.size());
            sections.push_back(s);
            continue;
        }
        if (const auto f = footRx.match(code); f.hasMatch()) {
            std::vector<size_t>& open = f.captured(1) == QStringLiteral("E") ? openSequential : openCombinational;
            if (!open.empty()) {
                sections[open.back()].footLine = i;
                open.pop_back();
            }
            continue;
        }
        SectionInfo* current = latestOpen();
        if (!current)
            continue;
        for (const QRegularExpression* rx : {&instrRx, &stateLineRx, &actionStateRx}) {
            const auto m = rx->match(code);
            if (!m.hasMatch())
                continue;
            bool ok = false;
            const int thread = m.captured(1).toInt(&ok);
            if (ok && thread > 0)
                current->threads.insert(thread);
            break;
        }
    }

    bool changed = false;
    const auto rewrite = [&](int k, const QRegularExpression& rx) {
        if (k < 0 || k >= lines.size())
            return;
        const QString& line = lines.at(k);
        const QString code = stripInlineUserComment(line);
        const QString comment = line.mid(code.size());
        const QString trimmed = code.trimmed();
        const auto m = rx.match(trimmed);
        if (!m.hasMatch())
            return;
        const QString indent = code.left(code.indexOf(trimmed));
        lines[k] = indent + m.captured(1) + m.captured(3) + QStringLiteral("_T") + m.captured(2)
            + m.captured(4) + comment;
        changed = true;
    };
    for (const SectionInfo& s : sections) {
        if (s.firstNumber == s.secondNumber || s.threads.size() != 1)
            continue;
        const int v = *s.threads.begin();
        if (s.firstNumber == v || s.secondNumber != v)
            continue;
        rewrite(s.headLine, headRx);
        rewrite(s.footLine, footRx);
    }
    return changed ? split.joined() : text;
}

// ---------------------------------------------------------------------------
// Bare numeric node heads get the letter of their section.

QString LegacyProgramMigration::convertOldNodeHeadFormat(const QString& text)
{
    static const QRegularExpression seqHeadRegex(QStringLiteral("^[A-Z\\d_]*\\(\\[.+\\]\\)-->"));
    static const QRegularExpression combHeadRegex(QStringLiteral("^[A-Z\\d_]*\\(\\(.+\\)\\)-->"));
    static const QRegularExpression seqFooterRegex(QStringLiteral("^[A-Z\\d_]*\\(\\[.+\\]\\)\\s*$"));
    static const QRegularExpression combFooterRegex(QStringLiteral("^[A-Z\\d_]*\\(\\(.+\\)\\)\\s*$"));
    static const QRegularExpression numericHeadRegex(
        QStringLiteral("(^|-->)(\\d+)\\[(\\d+_\\d+)_([^\\]_]+)"));
    // The same head anywhere in the text, comments included: without one no
    // line can change, and a current text needs no walk through its sections.
    // A line starts after each of the three line ends ((*ANYCRLF)).
    static const QRegularExpression anyNumericHead(QStringLiteral("(*ANYCRLF)(?:^|-->)\\d+\\[\\d+_\\d+_[^\\]_]"),
                                                   QRegularExpression::MultilineOption);
    if (!anyNumericHead.match(text).hasMatch())
        return text;

    ProgramLinesWithEnds split = splitProgramLinesKeepingEnds(text);
    QString letter;
    for (QString& line : split.lines) {
        const QString code = stripInlineUserComment(line);
        const QString trimmed = code.trimmed();
        if (isSkippedLine(trimmed))
            continue;
        if (seqHeadRegex.match(trimmed).hasMatch()) {
            letter = QStringLiteral("L");
        } else if (combHeadRegex.match(trimmed).hasMatch()) {
            letter = QStringLiteral("C");
        } else if (seqFooterRegex.match(trimmed).hasMatch()
                   || combFooterRegex.match(trimmed).hasMatch()) {
            letter.clear();
        } else if (!letter.isEmpty()) {
            // Every numeric head of the code part; the comment stays as written.
            QString rebuilt;
            qsizetype pos = 0;
            bool any = false;
            auto it = numericHeadRegex.globalMatch(code);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString keyword = m.captured(4);
                if (keyword == QStringLiteral("动作") || keyword == QStringLiteral("状态"))
                    continue;
                rebuilt += code.mid(pos, m.capturedStart(2) - pos) + letter;
                pos = m.capturedEnd(2);
                any = true;
            }
            if (any)
                line = rebuilt + code.mid(pos) + line.mid(code.size());
        }
    }
    return split.joined();
}
