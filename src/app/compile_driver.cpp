#include "app/compile_driver.h"

#include "app/held_edits_text.h"
#include "encoding/instruction_encoder.h"
#include "graph/node_encoder_source.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "language/family_clock.h"
#include "language/instruction_line_checker.h"
#include "language/instruction_line_checker_context.h"
#include "language/parsed_line.h"
#include "language/state_diagram_program.h"
#include "node_content/node_content_widget.h"
#include "language/program_text_lines.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <spdlog/spdlog.h>

using linecheck::fill;
using linecheck::num;

namespace {

enum class SectionKind { None, Sequential, Combinational };

// The short forms of the compile errors; in all-nodes mode each is preceded
// by "节点<number>-<title>：".
const char* const kSeqFooterOutside = "第%1行出现时序逻辑段尾，但当前不在时序逻辑段内 [指令: %2]\n";
const char* const kCombFooterOutside = "第%1行出现组合逻辑段尾，但当前不在组合逻辑段内 [指令: %2]\n";
const char* const kSeqInComb =
    "第%1行的时序逻辑指令出现在组合逻辑段内（组合逻辑段从第%2行开始），时序逻辑指令只能在 L<x>_T<n>([时序逻辑_段头])--> "
    "与 E<x>_T<n>([时序逻辑_段尾]) 之间出现 [指令: %3]\n";
const char* const kCombInSeq =
    "第%1行的组合逻辑指令出现在时序逻辑段内（时序逻辑段从第%2行开始），组合逻辑指令只能在 C<x>_T<n>((组合逻辑_段头))--> "
    "与 F<x>_T<n>((组合逻辑_段尾)) 之间出现 [指令: %3]\n";
const char* const kOutsideSection =
    "第%1行的指令未包含在任何段内，请先添加对应的段头（时序逻辑用 L<x>_T<n>([时序逻辑_段头])-->，组合逻辑用 "
    "C<x>_T<n>((组合逻辑_段头))-->） [指令: %2]\n";
const char* const kClockPrefix = "第%1行：%2 [指令: %3]\n";
const char* const kCheckerError = "第%1个线程内的第%2帧出现%3，请检查并修改 [指令: %4]\n";
const char* const kEncoderRefusal = "指令无法编码：%1";

int numberOrZero(QStringView digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    return ok ? n : 0;
}

// The reasons the encoder gives for the lines of a program it cannot encode,
// by 0-based line index. The encoder runs as the image build runs it, but
// leaves the variable store alone: compile only checks.
QHash<int, QString> encoderRefusals(const std::shared_ptr<Node>& node, const QString& program,
                                    const QList<ParsedLine>& lines)
{
    InstructionEncoder encoder;
    // Heads and targets resolve against the program checked, which an open
    // edit dialog may hold without the node storing it.
    encoder.setNodeSource(std::make_shared<EditedProgramSource>(node, program));
    encoder.setCommitFpgaVariables(false);
    QHash<int, QString> reasons;
    for (const encoding::RefusedLine& refused : encoder.encodeLines(lines).refused)
        reasons.insert(refused.lineNumber - 1, refused.reason);
    return reasons;
}

// The thread of the section header `header` finds in the line; `needed` is
// text it cannot match without.
std::optional<int> headerThread(const QString& line, const QRegularExpression& header, const QString& needed)
{
    if (!line.contains(needed))
        return std::nullopt;
    const QRegularExpressionMatch m = header.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return numberOrZero(m.capturedView(1));
}

// Where a line stands in the sections: the frame of its
// "<head><thread>_<frame>[...]" label, the sequential heads being L and
// 模块, the combinational one C. The label may stand anywhere in the line;
// a "]" must follow its "[".
struct LabelFrames {
    std::optional<int> sequential;
    std::optional<int> combinational;
};

LabelFrames labelFramesOf(const ParsedLine& line)
{
    static const QRegularExpression seqLineRegex(QStringLiteral("(?:L|模块)\\d+_(\\d+)\\[.*\\]"));
    static const QRegularExpression combLineRegex(QStringLiteral("C\\d+_(\\d+)\\[.*\\]"));
    LabelFrames frames;
    const QString& text = line.text();
    // An instruction line with a single "[" has its label right before it
    // or none at all: its parse holds the head and the frame.
    if (line.isInstruction() && text.indexOf(u'[', line.beforeBody().size() + 1) < 0) {
        if (!line.bodyClosed())
            return frames;
        const QStringView prefix = line.prefix();
        const int frame = numberOrZero(line.frameText());
        if (prefix.endsWith(u'L') || prefix.endsWith(u"模块"))
            frames.sequential = frame;
        if (prefix.endsWith(u'C'))
            frames.combinational = frame;
        return frames;
    }
    if (!text.contains(u'['))
        return frames;
    if (const QRegularExpressionMatch m = seqLineRegex.match(text); m.hasMatch())
        frames.sequential = numberOrZero(m.capturedView(1));
    if (const QRegularExpressionMatch m = combLineRegex.match(text); m.hasMatch())
        frames.combinational = numberOrZero(m.capturedView(1));
    return frames;
}

} // namespace

// The check state of one node.
struct CompileDriver::NodeRun {
    SectionKind kind = SectionKind::None;
    int sectionStart = -1;
    int thread = 0;
    int frame = 0;
    QList<int> errorLines;
    QString prefix;   // "节点<n>-<title>：" in all-nodes mode
};

CompileDriver::CompileDriver(CompileSink& sink) : CompileDriver(sink, Validator()) {}

CompileDriver::CompileDriver(CompileSink& sink, Validator validator)
    : m_sink(sink), m_validator(std::move(validator)), m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString CompileDriver::timeStamp() const
{
    return m_clock().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

void CompileDriver::compileProgram(QWidget* parent, const std::shared_ptr<Scene>& scene,
                                   const std::shared_ptr<Node>& node)
{
    if (!scene)
        return;
    // The nodes take what open edit dialogs can still write back; the
    // programs are then read as the dialogs show them (checkNode), also an
    // edit whose write-back the dialog refuses, which is reported besides.
    scene->commitPendingEdits();
    m_heldEdits = scene->heldEdits();
    m_sink.showAllLogLevels();
    m_pendingLog.clear();

    const bool allNodes = !node;
    const QList<std::shared_ptr<Node>> nodes = allNodes ? scene->getNodes() : QList<std::shared_ptr<Node>>{node};
    for (const std::shared_ptr<Node>& n : nodes) {
        n->setErrorHighlight(false);
        m_sink.clearErrorLines(n);
    }

    // Without a validator of its own, one checker serves the whole run: it
    // reads the scene's edges and nodes once, and takes each line as the
    // run read it.
    InstructionLineChecker checker(scene);
    const LineCheck validator = m_validator
        ? LineCheck([this](const ParsedLine& line, const std::shared_ptr<Node>& n) { return m_validator(line.text(), n); })
        : LineCheck([&checker](const ParsedLine& line, const std::shared_ptr<Node>& n) { return checker.check(line, n); });

    bool failed = false;
    int number = 0;
    for (const std::shared_ptr<Node>& n : nodes) {
        ++number;
        if (checkNode(n, number, allNodes, validator, m_validator ? nullptr : &checker))
            failed = true;
    }
    if (allNodes && !failed && m_imageCheck) {
        for (const QString& problem : m_imageCheck()) {
            log(fill(QStringLiteral("程序镜像无法生成：%1，请检查并修改\n"), {problem}));
            failed = true;
        }
    }

    if (failed)
        reportErrors(parent, allNodes);
    else
        reportSuccess(parent, allNodes);
    m_sink.scrollLogToTop();
}

void CompileDriver::flushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    m_sink.appendLogLines(m_pendingLog);
    m_pendingLog.clear();
}

bool CompileDriver::checkNode(const std::shared_ptr<Node>& node, int nodeNumber, bool allNodes,
                              const LineCheck& validator, const InstructionLineChecker* checker)
{
    static const QRegularExpression seqHeadRegex(QStringLiteral("L(\\d+)_T(\\d+)\\(\\[.*段头\\]\\)-->"));
    static const QRegularExpression combHeadRegex(QStringLiteral("C(\\d+)_T(\\d+)\\(\\(.*段头\\)\\)-->"));
    static const QRegularExpression seqTailRegex(QStringLiteral("^E\\d+_T\\d+\\(\\[.*段尾\\]\\)"));
    static const QRegularExpression combTailRegex(QStringLiteral("^F\\d+_T\\d+\\(\\(.*段尾\\)\\)"));
    // The text each of them cannot match without, looked for first.
    static const QString seqHeadEnd = QStringLiteral("段头])-->");
    static const QString combHeadEnd = QStringLiteral("段头))-->");
    static const QString seqTailEnd = QStringLiteral("段尾])");
    static const QString combTailEnd = QStringLiteral("段尾))");

    const QString shown = QDMNodeContentWidget::programShownOf(*node);
    const QString code = programToEncode(node->nodeType, shown);
    if (code.trimmed().isEmpty())
        return false;

    // Each line is read once: the section rules below, the checker and the
    // encoder take the same parse.
    const QStringList texts = splitProgramLines(code);
    QList<ParsedLine> lines;
    lines.reserve(texts.size());
    for (const QString& text : texts)
        lines.append(ParsedLine(text));
    if (checker)
        checker->useProgramLines(node, code, texts);

    NodeRun run;
    if (allNodes)
        run.prefix = fill(QStringLiteral("节点%1-%2："), {num(nodeNumber), node->getTitle()});

    const auto report = [&](int lineIndex, const QString& shortMessage) {
        if (!run.errorLines.contains(lineIndex))
            run.errorLines.append(lineIndex);
        const QString message = run.prefix + shortMessage;
        log(message);
        spdlog::error("{}", message.toStdString());
    };
    const auto closeSection = [&] {
        run.kind = SectionKind::None;
        run.sectionStart = -1;
    };

    // Lines the checker passes must also encode: the encoder's refusals are
    // reported after the checker's own rules, so that a clean compile means
    // the image builds.
    const QHash<int, QString> refusals = encoderRefusals(node, code, lines);
    const auto reportChecker = [&](int lineIndex, const QString& error, const QString& line) {
        report(lineIndex, fill(QString::fromUtf8(kCheckerError),
                               {num(run.thread > 0 ? run.thread : 1), num(run.frame > 0 ? run.frame : 1), error, line}));
    };
    const auto passed = [&](int lineIndex, const QString& line) {
        const auto refusal = refusals.constFind(lineIndex);
        if (refusal != refusals.cend())
            reportChecker(lineIndex, fill(QString::fromUtf8(kEncoderRefusal), {refusal.value()}), line);
    };

    for (int i = 0; i < lines.size(); ++i) {
        const ParsedLine& parsed = lines.at(i);
        const QString& t = parsed.text();
        const int j = i + 1;
        const QString lineNumber = num(j);
        if (t.isEmpty() || t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%'))) {
            passed(i, t);
            continue;
        }

        // Every section line holds a section word: most lines skip the four.
        if (t.contains(u'段')) {
            if (const auto thread = headerThread(t, seqHeadRegex, seqHeadEnd)) {
                run.kind = SectionKind::Sequential;
                run.sectionStart = j;
                run.thread = *thread;
                passed(i, t);
                continue;
            }
            if (const auto thread = headerThread(t, combHeadRegex, combHeadEnd)) {
                run.kind = SectionKind::Combinational;
                run.sectionStart = j;
                run.thread = *thread;
                passed(i, t);
                continue;
            }
            if (t.startsWith(u'E') && t.contains(seqTailEnd) && seqTailRegex.match(t).hasMatch()) {
                if (run.kind != SectionKind::Sequential)
                    report(i, fill(QString::fromUtf8(kSeqFooterOutside), {lineNumber, t}));
                else
                    passed(i, t);
                closeSection();
                continue;
            }
            if (t.startsWith(u'F') && t.contains(combTailEnd) && combTailRegex.match(t).hasMatch()) {
                if (run.kind != SectionKind::Combinational)
                    report(i, fill(QString::fromUtf8(kCombFooterOutside), {lineNumber, t}));
                else
                    passed(i, t);
                closeSection();
                continue;
            }
        }

        const LabelFrames frames = labelFramesOf(parsed);
        if (frames.sequential)
            run.frame = *frames.sequential;
        if (frames.combinational)
            run.frame = *frames.combinational;

        if (!t.startsWith(QLatin1Char('#'))) {
            if (run.kind == SectionKind::Combinational && frames.sequential) {
                report(i, fill(QString::fromUtf8(kSeqInComb), {lineNumber, num(run.sectionStart), t}));
                continue;
            }
            if (run.kind == SectionKind::Sequential && frames.combinational) {
                report(i, fill(QString::fromUtf8(kCombInSeq), {lineNumber, num(run.sectionStart), t}));
                continue;
            }
            if (run.kind == SectionKind::None && (frames.sequential || frames.combinational)) {
                report(i, fill(QString::fromUtf8(kOutsideSection), {lineNumber, t}));
                continue;
            }
        }

        // The clock is combinational: a clock line under a sequential head is refused here.
        if (parsed.family() == &clockFamily() && parsed.prefix() == u"L" && parsed.body().startsWith(u"时钟_") &&
            parsed.bodyClosed() && parsed.after().startsWith(u"-->")) {
            const QString thread = parsed.threadText().toString();
            const QString reason = fill(QStringLiteral("时钟指令使用了时序逻辑前缀\"L%1_...\"，但时钟是组合逻辑专用指令，"
                                                       "必须使用组合逻辑前缀\"C%1_...\""),
                                        {thread});
            report(i, fill(QString::fromUtf8(kClockPrefix), {lineNumber, reason, t}));
            continue;
        }

        const QString error = validator(parsed, node);
        if (!error.isEmpty())
            reportChecker(i, error, t);
        else
            passed(i, t);
    }

    // What the node's dialog shows and could not store fails as its 确定
    // fails; the lines it names are marked where the lines checked are
    // those shown (a state diagram's program is checked converted).
    const HeldEdit* held = heldEditOf(node);
    if (held) {
        const QString message = run.prefix + heldedits::compileText(*held);
        log(message);
        spdlog::error("{}", message.toStdString());
        if (code == shown)
            for (int line : held->lines)
                if (!run.errorLines.contains(line))
                    run.errorLines.append(line);
    }

    if (run.errorLines.isEmpty())
        return held != nullptr;
    node->setErrorHighlight(true);
    m_sink.setErrorLines(node, run.errorLines);
    return true;
}

const HeldEdit* CompileDriver::heldEditOf(const std::shared_ptr<Node>& node) const
{
    for (const HeldEdit& edit : m_heldEdits)
        if (edit.node.lock() == node)
            return &edit;
    return nullptr;
}

void CompileDriver::reportErrors(QWidget* parent, bool allNodes)
{
    const QString summary = allNodes ? QStringLiteral("[%1] 程序编译出错，请查看日志窗口对应进行修改")
                                     : QStringLiteral("[%1] 当前节点程序编译出错，请查看日志窗口对应进行修改");
    flushLog();
    m_sink.appendOutput(fill(summary, {timeStamp()}));
    m_sink.showMessage(parent, CompileSink::MessageKind::Warning, QStringLiteral("编译"),
                       allNodes ? QStringLiteral("编译检查完成，发现指令检查未通过的行，详情请查看日志")
                                : QStringLiteral("当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    if (!parent)
        m_sink.raiseLogDock();
}

void CompileDriver::reportSuccess(QWidget* parent, bool allNodes)
{
    const QString text = allNodes ? QStringLiteral("编译检查完成，所有指令格式正确\n")
                                  : QStringLiteral("当前节点编译检查完成，所有指令格式正确\n");
    log(text);
    flushLog();
    spdlog::info("{}", text.toStdString());
    const QString summary = allNodes ? QStringLiteral("[%1] 所有节点程序编译无误，可进行程序下载")
                                     : QStringLiteral("[%1] 当前节点程序编译无误");
    m_sink.appendOutput(fill(summary, {timeStamp()}));
    m_sink.showMessage(parent, CompileSink::MessageKind::Information, QStringLiteral("编译"), text);
}
