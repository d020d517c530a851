/*
 * Turns program text into comma-separated numeric lines and binary records, and holds the lookups
 * and settings that the decoders share. encodeProgram splits the text into parsed lines;
 * encodeLines then finds wait groups and section kinds in a first pass, and in a second names the
 * type of a line, checks it against its section, encodes it and writes its record. A refused line
 * shows as an empty code, with the reason left in m_lastError. Thread and pointer tables are built
 * from the finished ProgramEncoding. States and ids of the node come through source(), so set the
 * node before work that needs them.
 */
#include "encoding/instruction_encoder.h"

#include "language/family_condition.h"
#include "language/family_declarations.h"
#include "language/parsed_line.h"

#include "encoding/numeric_text.h"
#include "encoding/record_writer.h"
#include "encoding/trigger_header.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>
#include <QSet>

#include <spdlog/spdlog.h>

#include <string_view>

#include <algorithm>

using namespace encoding;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// Blank lines, "//" comments and "%" lines carry no instruction: they get no
// record, as the editor's counters and the line checker skip them too.
bool isCommentLine(const QString& trimmedLine)
{
    // The text must already be trimmed: with leading blanks a "//" line would not be recognised.
    return trimmedLine.isEmpty() || trimmedLine.startsWith(QLatin1String("//")) || trimmedLine.startsWith(QLatin1Char('%'));
}

// identifyLogicType returns these texts and validateInstructionTypeForLogic compares against them,
// so callers depend on the exact spelling. An empty text means no section kind.
const QString kSequential = QStringLiteral("sequential");
const QString kCombinational = QStringLiteral("combinational");

// The section kind a header without thread part opens; empty for any other
// line (a header with its thread part names no kind of its own here).
QString sectionKindOf(const ParsedLine& line)
{
    // The test is isNull rather than isEmpty, so a second part that is present but empty still
    // rules the line out.
    if (line.kind() != ParsedLine::Kind::Section || !line.sectionHeader() || !line.sectionSecond().isNull())
        return QString();
    return line.sectionSequential() ? kSequential : kCombinational;
}

// The word of a state line "<name>[<t>_<f>_状态]" or of an action line
// "<name>[<t>_<f>_动作]" / "…_动作_<more>]"; empty for any other line.
QString declaredWord(const ParsedLine& line)
{
    // What follows the word is found by the distance between two pointers, so word() and body()
    // must be views into the same text. For the body 1_2_动作_x the word starts at 4 and is 2 long,
    // which leaves "_x". A lone "_" after the word is one character and is not accepted as an
    // action line.
    const DeclarationLines& lines = declarationLines();
    if (line.kind() != ParsedLine::Kind::Declaration || !line.bodyClosed())
        return QString();
    const QStringView word = line.word();
    const QStringView more = line.body().mid(word.data() - line.body().data() + word.size());
    if (word == lines.stateWord && more.isEmpty())
        return lines.stateWord;
    if (word == lines.actionWord && (more.isEmpty() || more.size() > 1))
        return lines.actionWord;
    return QString();
}

QString sectionKindName(const QString& kind)
{
    // Anything but the sequential kind reads as 组合段, so the caller has to rule out an empty kind
    // first.
    return kind == kSequential ? QStringLiteral("顺序段") : QStringLiteral("组合段");
}

} // namespace

InstructionEncoder::InstructionEncoder(QObject* parent)
    : QObject(parent)
    , m_flagResolver(variableStoreFlagResolver())
{
    initializeMaps();
    spdlog::debug("指令编码器已初始化");
}

void InstructionEncoder::initializeMaps()
{
    // The decoders read through m_tables without a null test, so the constructor calls this before
    // the object can be used.
    m_tables = &codeTables();
    spdlog::debug("映射表初始化完成");
}

InstructionEncoder::~InstructionEncoder()
{
    spdlog::debug("指令编码器已销毁");
}

// The frame caches go together with the old source, so that no frame lookup answers from the
// earlier node's program. The codes given to node heads are kept.
void InstructionEncoder::setNodeSource(std::shared_ptr<const EncoderNodeSource> source)
{
    m_nodeSource = std::move(source);
    clearFrameCaches();
    spdlog::debug("设置节点内容组件: {}", m_nodeSource ? "有效" : "null");
}

void InstructionEncoder::setNode(const EncodableNodePtr& node)
{
    setNodeSource(node ? node->encoderSource() : nullptr);
}

void InstructionEncoder::setNodeContentWidget(QObject* widget)
{
    // The widget is a view of a node's content; the encoder reads the node.
    m_nodeContentWidget = widget;
    // A null widget, or one that is no node view, makes the cast null and so clears the node. The
    // widget itself stays stored either way.
    const auto* view = dynamic_cast<const EncodableNodeView*>(widget);
    setNode(view ? view->viewedNode() : nullptr);
}

QObject* InstructionEncoder::nodeContentWidget() const
{
    return m_nodeContentWidget.data();
}

// Takes the place of the resolver set in the constructor. An empty one is stored as it is, without
// a return to the default.
void InstructionEncoder::setFlagAliasResolver(FlagAliasResolver resolver)
{
    m_flagResolver = std::move(resolver);
}

// Gives a plain pointer that m_nodeSource still owns. It is null when no source is set or the
// source reports that it is no longer alive, so callers fetch it anew for each use and test it.
const EncoderNodeSource* InstructionEncoder::source() const
{
    if (!m_nodeSource || !m_nodeSource->isAlive())
        return nullptr;
    return m_nodeSource.get();
}

QString InstructionEncoder::nodeIdText() const
{
    const EncoderNodeSource* content = source();
    if (!content)
        return QString();
    const auto node = content->owningNode();
    return node ? QString::number(node->id) : QString();
}

// The empty text returned is what encodeLines takes as failure, so an encoder can write "return
// refuse(reason)" to store the reason and stop in one step.
QString InstructionEncoder::refuse(const QString& reason)
{
    m_lastError = reason;
    m_lastRefusalWasTarget = false;
    return QString();
}

QString InstructionEncoder::refuseTarget(const QString& reason)
{
    // The flag is set after the call because refuse clears it.
    refuse(reason);
    m_lastRefusalWasTarget = true;
    return QString();
}

// ---------------------------------------------------------------------------
// small operations

void InstructionEncoder::clearFrameCaches()
{
    // The three are emptied together, so that no cached frame outlives the program text it is kept
    // with.
    m_frameNumberCache.clear();
    m_headFrameCache.clear();
    m_frameCacheProgram.clear();
}

// Leaves the node head codes alone, so numbers already written into codes can still be turned back
// into their heads.
void InstructionEncoder::clearInstructionCache()
{
    clearFrameCaches();
    m_countInstructionCache.clear();
}

QString InstructionEncoder::buildNumericCode(const QStringList& fields) const
{
    // Nothing is escaped: a field that holds a comma would come back from parseNumericCode as two
    // fields.
    return fields.join(QLatin1Char(','));
}

QStringList InstructionEncoder::parseNumericCode(const QString& line) const
{
    // Empty parts are kept so that later fields hold their position: "1,,3" gives three fields.
    return line.split(QLatin1Char(','));
}

// The first head seen gets 1, the next new one 2, and a known head gets its old code back. Entries
// are not removed here, so the size plus one is free. Both maps must be written together, or
// getNodeHeadFromCode could not reverse the code.
int InstructionEncoder::getNodeHeadCode(const QString& nodeHead)
{
    const auto it = m_nodeHeadCodes.constFind(nodeHead);
    if (it != m_nodeHeadCodes.cend())
        return it.value();
    const int code = int(m_nodeHeadCodes.size()) + 1;
    m_nodeHeadCodes.insert(nodeHead, code);
    m_nodeHeadNames.insert(code, nodeHead);
    return code;
}

QString InstructionEncoder::getNodeHeadFromCode(int code) const
{
    const auto it = m_nodeHeadNames.constFind(code);
    if (it != m_nodeHeadNames.cend())
        return it.value();
    // A code that was not handed out by this object, say 7, becomes A7.
    return QStringLiteral("A%1").arg(code);
}

// The number is 1-based and follows the order of statesInOrder, so 0 is free to mean "not found".
// The comparison is exact, and with duplicate names the first one wins.
int InstructionEncoder::getStateIndex(const QString& stateName) const
{
    const EncoderNodeSource* content = source();
    if (!content)
        return 0;
    const auto states = content->statesInOrder();
    for (int i = 0; i < states.size(); ++i)
        if (states[i].first == stateName)
            return i + 1;
    return 0;
}

// Reverses getStateIndex: with three states, 1 to 3 give a name, while 0, negative numbers and 4
// give an empty text.
QString InstructionEncoder::getStateNameByIndex(int index) const
{
    const EncoderNodeSource* content = source();
    if (!content || index <= 0)
        return QString();
    const auto states = content->statesInOrder();
    if (index > states.size())
        return QString();
    return states[index - 1].first;
}

// ---------------------------------------------------------------------------
// program driver

QString InstructionEncoder::encodeProgramToNumeric(const QString& programCode, QHash<QString, QString>* cache,
                                                   QList<RefusedLine>* refused)
{
    // The refused list is replaced, not extended, and may be null when the caller has no use for
    // it.
    ProgramEncoding result = encodeProgram(programCode, cache);
    if (refused)
        *refused = result.refused;
    return result.numericCode();
}

ProgramEncoding InstructionEncoder::encodeProgram(const QString& programCode, QHash<QString, QString>* cache)
{
    QList<ParsedLine> lines;
    // An empty text must give no lines at all, so that encodeLines takes its early return.
    if (!programCode.isEmpty()) {
        const QStringList texts = splitProgramLines(programCode);
        lines.reserve(texts.size());
        for (const QString& text : texts)
            lines.append(ParsedLine(text));
    }
    return encodeLines(lines, cache);
}

ProgramEncoding InstructionEncoder::encodeLines(const QList<ParsedLine>& lines, QHash<QString, QString>* cache)
{
    // Matches a wait whose body ends in a relation, which means that it is joined to the following
    // line. The relation must stand directly before "]-->", so the same character inside a name
    // does not count.
    static const QRegularExpression waitWithLogicRegex(QStringLiteral("^[^\\[]+\\[等待.*_(与|或|非)\\]-->"));

    ProgramEncoding result;
    // These members carry over between calls, so both are reset before a new program starts.
    m_waitGroupSize = 0;
    m_countInstructionCache.clear();
    if (lines.isEmpty()) {
        m_lastRefusedLines.clear();
        return result;
    }

    // Pass 1: wait group sizes and section kinds by line index.
    QHash<int, int> groupSize;
    QHash<int, QString> sectionKind;
    groupSize.reserve(64);
    QList<int> pending;
    // Gives every line of the run the size of the whole run, which is why the size is stored only
    // when the run ends. On an empty run it does nothing.
    auto closeRun = [&]() {
        for (int index : pending)
            groupSize.insert(index, int(pending.size()));
        pending.clear();
    };
    // Waits ending in 与 and 或 followed by a wait with no relation form one run, and all three
    // lines get size 3. If a trigger follows the first two instead, the run ends there and both
    // get 2. A wait that stands alone without a relation gets no entry.
    bool inGroup = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i].text();
        if (isCommentLine(line)) {
            // A comment or blank line also ends a run, so waits on either side of it are counted
            // apart.
            closeRun();
            inGroup = false;
            continue;
        }
        const QString kind = sectionKindOf(lines[i]);
        if (!kind.isEmpty()) {
            closeRun();
            inGroup = false;
            sectionKind.insert(i, kind);
            continue;
        }
        // "<text>[等待...": the first "[" opens a wait body after some text.
        const bool isWait = !lines[i].beforeBody().isEmpty() && lines[i].body().startsWith(u"等待");
        if (isWait && waitWithLogicRegex.match(line).hasMatch()) {
            pending.append(i);
            inGroup = true;
        } else if (isWait && inGroup) {
            // A wait without a relation is the last member of an open run, so it is added before
            // the run is closed.
            pending.append(i);
            closeRun();
            inGroup = false;
        } else if (isWait) {
            // The list of pending lines is already empty here, because each step that leaves a
            // group closes its run.
            inGroup = false;
        } else {
            closeRun();
            inGroup = false;
        }
    }
    // A run that reaches the end of the program has no following line to close it.
    closeRun();

    // Pass 2: encode every line.
    m_waitGroupSize = 0;
    // Holds from one header to the next. Lines before the first header have no kind and are not
    // checked against a section.
    QString currentKind;
    result.outputLines.reserve(lines.size());
    result.encoded.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const ParsedLine& parsed = lines[i];
        const QString& line = parsed.text();
        const int lineNumber = i + 1;
        if (isCommentLine(line)) {
            // Every path through the loop adds exactly one output line, empty for skipped and
            // refused ones, so an output line keeps the position of its source line.
            result.outputLines.append(QString());
            continue;
        }
        // Must be set before encodeLine runs, since the group size is known from the first pass
        // and not from the line itself. A line outside a group gets 0.
        m_waitGroupSize = groupSize.value(i, 0);
        const auto kindIt = sectionKind.constFind(i);
        if (kindIt != sectionKind.cend())
            currentKind = kindIt.value();

        auto refuseLine = [&](const QString& reason) {
            spdlog::warn("❌ 第 {} 行编码失败（{}）: {}", lineNumber, utf8(reason), utf8(line));
            result.refused.append({lineNumber, line, reason});
            result.outputLines.append(QString());
        };

        const QString typeName = instructionTypeName(parsed);
        // Header lines are left out because their type names stand in neither set of
        // validateInstructionTypeForLogic. A line with no type name also passes on to encodeLine.
        if (!typeName.isEmpty() && !currentKind.isEmpty() && kindIt == sectionKind.cend()
            && !validateInstructionTypeForLogic(typeName, currentKind)) {
            refuseLine(QStringLiteral("「%1」指令不能出现在%2中").arg(typeName, sectionKindName(currentKind)));
            continue;
        }

        QString code;
        // Without a cache the iterator is a default one and must not be compared, so the test
        // below asks for the cache first.
        const auto cached = cache ? cache->constFind(line) : QHash<QString, QString>::const_iterator();
        if (cache && cached != cache->cend()) {
            code = cached.value();
        } else {
            code = encodeLine(parsed, typeName);
            if (code.isEmpty()) {
                refuseLine(m_lastError);
                continue;
            }
            // The key is the line's text alone. A code that also depends on its surroundings must
            // stay out, or the same text elsewhere in a program would get a code that does not fit
            // there.
            if (cache && m_lastCodeContextFree)
                cache->insert(line, code);
        }

        // Runs for cached codes as well, because the cache holds the numeric text and not the
        // bytes.
        RecordResult record = writeRecord(code);
        if (!record.ok() || record.bytes.isEmpty()) {
            refuseLine(record.ok() ? QStringLiteral("数值编码行「%1」没有记录").arg(code) : record.error);
            continue;
        }
        // The conversions to UTF-8 are made only when the message will be logged. Both byte arrays
        // must live until the call ends, as string_view does not own its characters.
        if (spdlog::should_log(spdlog::level::info)) {
            // The UTF-8 bytes go to the formatter as they are, without a copy per text.
            const QByteArray lineText = line.toUtf8();
            const QByteArray codeText = code.toUtf8();
            spdlog::info("✅ 第 {} 行编码成功: {} -> {}", lineNumber, std::string_view(lineText.constData(), size_t(lineText.size())),
                         std::string_view(codeText.constData(), size_t(codeText.size())));
        }
        result.outputLines.append(code);
        // This list holds successful lines only, so the line number is needed to relate an entry
        // to the program text.
        result.encoded.append({lineNumber, line, code, record.bytes});
    }
    m_lastRefusedLines = result.refused;
    return result;
}

QString InstructionEncoder::parseInstructionType(const QString& line) const
{
    return instructionTypeName(ParsedLine(line));
}

// The first test that matches wins, so the order below decides lines that carry words of several
// types. An empty result means that no test knew the line.
QString InstructionEncoder::instructionTypeName(const ParsedLine& parsed) const
{
    const QString& line = parsed.text();
    // The first form takes the word up to the next "_" or "]": [1_20_延时_5] gives 延时. The second
    // takes all text up to "]", so [1_2 触发 x] gives "触发 x".
    static const QRegularExpression regex1(QStringLiteral("\\[(?:\\d+_){2}([^_\\]]+)"));
    static const QRegularExpression regex2(QStringLiteral("\\[(\\d+)_(\\d+)\\s+([^\\]]+)"));

    struct Keyword {
        QString needle;
        QString name;
    };
    // Keyword tests in the order they are tried; the state and action lines
    // stand between the two groups.
    static const QList<Keyword> before{{QStringLiteral("[帧环_"), QStringLiteral("帧环")},
                                       {QStringLiteral("[运动_"), QStringLiteral("运动")},
                                       {QStringLiteral("[等待_"), QStringLiteral("等待")}};
    static const QList<Keyword> after{{QStringLiteral("[如果_"), QStringLiteral("如果")},
                                      {QStringLiteral("[逻辑_"), QStringLiteral("逻辑")},
                                      {QStringLiteral("[控制_"), QStringLiteral("控制")},
                                      {QStringLiteral("[保持_"), QStringLiteral("保持")},
                                      {QStringLiteral("[停止_"), QStringLiteral("停止")},
                                      {QStringLiteral("[计数_"), QStringLiteral("计数")},
                                      {QStringLiteral("[慢压指令_"), QStringLiteral("慢压指令")}};

    const QString kind = sectionKindOf(parsed);
    if (kind == kSequential)
        return QStringLiteral("段头");
    if (kind == kCombinational)
        return QStringLiteral("组合段头");
    const bool editorHead = parsed.isInstruction() &&
                            (parsed.prefix() == u"L" || parsed.prefix() == u"C" || parsed.prefix() == u"模块");
    // A line of a described family under an editor's head (or a module's)
    // is that family's, whatever words of other families it carries after
    // its body.
    if (editorHead && parsed.family() && parsed.form())
        return parsed.family()->word();
    // A condition line is one under any head of letters: its code takes only
    // thread and frame from the head, and the older one-line form comes back
    // in this shape with its own name as head.
    if (parsed.isInstruction() && parsed.family() == &conditionFamily() && parsed.form())
        return parsed.family()->word();
    // The needles begin with the bracket, so they find [等待_ but not [1_2_等待_, which is left to the
    // later steps.
    for (const Keyword& k : before)
        if (line.contains(k.needle))
            return k.name;
    if (const QString declared = declaredWord(parsed); !declared.isEmpty())
        return declared;
    for (const Keyword& k : after)
        if (line.contains(k.needle))
            return k.name;
    // 停止 may also be part of a name inside another instruction, so the brackets of trigger, jump
    // and condition are tried first: [触发_停止灯_通] is a 触发. A line that also holds 运动 goes on to the
    // steps below.
    if (line.contains(QStringLiteral("停止")) && !line.contains(QStringLiteral("运动"))) {
        if (line.contains(QStringLiteral("[触发_")))
            return QStringLiteral("触发");
        if (line.contains(QStringLiteral("[跳转]-->")))
            return QStringLiteral("跳转");
        if (line.contains(QStringLiteral("[条件_")))
            return QStringLiteral("条件");
        return QStringLiteral("停止");
    }
    if (editorHead && !parsed.word().isEmpty())
        return parsed.word().toString();
    // Older forms: the word after "<thread>_<frame>_" or "<thread>_<frame> "
    // in any bracket.
    auto stateFolded = [](const QString& name) {
        // Any word that contains 状态, such as 状态3, counts as the plain type.
        return name.contains(QStringLiteral("状态")) ? QStringLiteral("状态") : name;
    };
    QRegularExpressionMatch m = regex1.match(line);
    if (m.hasMatch())
        return stateFolded(m.captured(1));
    m = regex2.match(line);
    if (m.hasMatch())
        return stateFolded(m.captured(3).trimmed());
    return QString();
}

QString InstructionEncoder::identifyLogicType(const QString& line) const
{
    return sectionKindOf(ParsedLine(line));
}

// Answers whether a type may stand in a section of the given kind. 等待 is sequential only, 如果
// combinational only, and 触发 may stand in both. An unknown or empty kind gives false, so
// encodeLines asks only once a header has been seen.
bool InstructionEncoder::validateInstructionTypeForLogic(const QString& typeName, const QString& logicType) const
{
    static const QSet<QString> sequentialTypes{
        QStringLiteral("等待"), QStringLiteral("触发"), QStringLiteral("延时"), QStringLiteral("条件"),
        QStringLiteral("计数"), QStringLiteral("跳转"), QStringLiteral("停止"), QStringLiteral("状态"),
        QStringLiteral("动作"), QStringLiteral("逻辑"), QStringLiteral("帧环"), QStringLiteral("管道"),
        QStringLiteral("运动"), QStringLiteral("插补"), QStringLiteral("FPGA"),
        // Written into sequential sections by the instruction editors.
        QStringLiteral("控制"), QStringLiteral("编码")};
    static const QSet<QString> combinationalTypes{
        QStringLiteral("如果"), QStringLiteral("触发"), QStringLiteral("保持"), QStringLiteral("计数"),
        QStringLiteral("组合计数"), QStringLiteral("状态"), QStringLiteral("动作"), QStringLiteral("逻辑"),
        QStringLiteral("FPGA"),
        // Written into combinational sections by the instruction editors; they
        // have combinational type codes of their own.
        QStringLiteral("运算"), QStringLiteral("帧环"), QStringLiteral("管道"), QStringLiteral("时钟")};
    if (logicType == kSequential)
        return sequentialTypes.contains(typeName);
    if (logicType == kCombinational)
        return combinationalTypes.contains(typeName);
    return false;
}

// ---------------------------------------------------------------------------
// text checks

QString InstructionEncoder::cleanProgramCode(const QString& code) const
{
    // Anchored to the whole text, not to each line: only a text that is
    // nothing but blanks and one last comment line loses that comment, and
    // only a text of blanks empties. Comment lines inside a program stay and
    // are checked like any other line.
    static const QRegularExpression commentRegex(QStringLiteral("^\\s*//.*$"));
    static const QRegularExpression emptyLineRegex(QStringLiteral("^\\s*$"));
    QString text = code;
    text.replace(commentRegex, QString());
    text.replace(emptyLineRegex, QString());
    // The pair is replaced before the lone "\r"; the other way round one line end would become
    // two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed();
}

QString InstructionEncoder::cleanNumericCode(const QString& code) const
{
    static const QRegularExpression whitespaceRegex(QStringLiteral("[ \\t]"));
    QString text = code;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Blanks inside a field go too, so "1, 2" becomes "1,2" and "1 2" becomes "12". Line breaks
    // stay because they separate the records.
    text.replace(whitespaceRegex, QString());
    return text.trimmed();
}

// Checks the shape of lines, not whether a record can be written from them. A text without lines
// is valid, and the first line that fails ends the check.
bool InstructionEncoder::validateNumericCode(const QString& numericCode) const
{
    const QStringList lines = cleanNumericCode(numericCode).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 3)
            return false;
        if (fields.size() > 3) {
            // A marker in the fourth field makes the line a header or footer, which passes
            // whatever its type field holds. The range test needs the combinational footer to be
            // the lowest marker and the sequential header the highest.
            const auto marker = readTrimmedDecimalInt(fields[3]);
            if (marker && *marker >= kCombinationalFooterMarker && *marker <= kSequentialHeaderMarker)
                continue;
        }
        const auto type = readTrimmedDecimalInt(fields[2]);
        // Other lines need a known type code and at least one field after it.
        if (type && instructionTypeNames().contains(*type)) {
            if (fields.size() > 3)
                continue;
            return false;
        }
        return false;
    }
    return true;
}

// Tests type names only, so a line accepted here may still be refused by encodeProgram. An empty
// text is valid.
bool InstructionEncoder::validateProgramCode(const QString& programCode) const
{
    const QStringList lines = splitProgramLines(cleanProgramCode(programCode), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QString type = parseInstructionType(line);
        if (type.isEmpty() || !instructionTypeCodes().contains(type))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// records and tables

QByteArray InstructionEncoder::encodeCSVLineToBinary(const QString& numericLine, QString* error) const
{
    RecordResult record = writeRecord(numericLine);
    // Written on success as well, so an old message in the caller's variable does not remain.
    if (error)
        *error = record.error;
    return record.bytes;
}

// For callers that take no reason: a failure is logged here, and the bytes are returned as
// writeRecord left them.
QByteArray InstructionEncoder::encodeCSVLineToBinary(const QString& numericLine) const
{
    RecordResult record = writeRecord(numericLine);
    if (!record.ok())
        spdlog::warn("[InstructionEncoder::encodeCSVLineToBinary] {}", utf8(record.error));
    return record.bytes;
}

QMap<int, std::pair<int, int>> InstructionEncoder::generateThreadTable(const QString& programCode)
{
    // Encodes the whole text, which also replaces the stored list of refused lines. A caller that
    // already has a ProgramEncoding avoids both with the other overload.
    return buildThreadTable(encodeProgram(programCode));
}

QMap<int, std::pair<int, int>> InstructionEncoder::generateThreadTable(const ProgramEncoding& program) const
{
    return buildThreadTable(program);
}

QString InstructionEncoder::formatThreadTable(const QMap<int, std::pair<int, int>>& table) const
{
    return encoding::formatThreadTable(table);
}

QList<int> InstructionEncoder::generateInstructionPointerTable(const QString& programCode, const QString& headerLine,
                                                               QHash<QString, QByteArray>* recordCache, int headerSize,
                                                               QHash<QString, QString>* encodingCache)
{
    return generateInstructionPointerTable(encodeProgram(programCode, encodingCache), headerLine, recordCache,
                                           headerSize);
}

QList<int> InstructionEncoder::generateInstructionPointerTable(const ProgramEncoding& program,
                                                               const QString& headerLine,
                                                               QHash<QString, QByteArray>* recordCache,
                                                               int headerSize) const
{
    // Starts at the size of the header record, since the header comes before the instructions:
    // with a header of 12 bytes buildPointerTable is given 12, and without a header 0.
    int position = 0;
    const QString header = headerLine.trimmed();
    if (!header.isEmpty()) {
        // A size of 0 counts as given; a negative one means unknown and leads to the record cache,
        // then to writing the record.
        if (headerSize >= 0) {
            position = headerSize;
        } else if (recordCache && recordCache->contains(header)) {
            position = int(recordCache->value(header).size());
        } else {
            RecordResult record = writeTriggerHeaderRecord(header);
            if (!record.ok()) {
                spdlog::error("[InstructionEncoder::generateInstructionPointerTable] 节点触发头无法写成记录: {}",
                              utf8(record.error));
                // An empty table is the caller's only sign of this failure, as the reason goes to
                // the log.
                return {};
            }
            position = int(record.bytes.size());
            if (recordCache)
                recordCache->insert(header, record.bytes);
        }
    }
    // Filled even when there is no header. Header and instructions share one cache keyed by their
    // numeric text, so repeated codes take a single entry.
    if (recordCache) {
        for (const EncodedLine& line : program.encoded)
            recordCache->insert(line.code, line.record);
    }
    return buildPointerTable(program, position);
}

QString InstructionEncoder::formatInstructionPointerTable(const QList<int>& table) const
{
    return formatPointerTable(table);
}

QString InstructionEncoder::encodeNodeTriggerHeader(int nodeId, const QMap<QString, bool>& stateTriggered,
                                                    const QMap<QString, bool>& actionTriggered) const
{
    // Without a live source both lists stay empty and the header is still built, with no names in
    // its groups.
    QList<QString> states;
    QList<QString> actions;
    if (const EncoderNodeSource* content = source()) {
        // The names come from the keys of states(), not from statesInOrder(), so their order need
        // not match the numbers of getStateIndex.
        states = content->states().keys();
        actions = content->actions().keys();
    }
    return encodeTriggerHeader(nodeId, states, actions, stateTriggered, actionTriggered);
}

QString InstructionEncoder::encodeTriggerFlags(const QList<QString>& names, const QMap<QString, bool>& flags) const
{
    return encodeFlagGroup(names, flags);
}

QMap<QString, bool> InstructionEncoder::decodeTriggerFlags(const QList<QString>& parts,
                                                           const QList<QString>& names) const
{
    return decodeFlagGroup(parts, names);
}

// The name lists come from the caller here, not from the node source, so a header can be read
// without a node being set.
int InstructionEncoder::decodeNodeTriggerHeader(const QList<QString>& parts, const QList<QString>& stateNames,
                                                const QList<QString>& actionNames, int& nodeId,
                                                QMap<QString, bool>& stateTriggered,
                                                QMap<QString, bool>& actionTriggered) const
{
    return decodeTriggerHeader(parts, stateNames, actionNames, nodeId, stateTriggered, actionTriggered);
}
