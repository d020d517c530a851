// The line dispatcher and the line kinds it encodes itself: section headers
// and footers, state lines, action lines and stop lines.
#include "encoding/instruction_encoder.h"

#include "encoding/numeric_text.h"
#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_interpolation.h"
#include "language/family_jump.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_slow_press.h"
#include "language/family_stop.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/line_pattern.h"
#include "language/parsed_line.h"

#include <QHash>

#include <algorithm>
#include <optional>

using namespace encoding;

namespace {

// A node's state mask is one 32-bit word on the controller.
constexpr int kMaxMaskStates = 32;

QString joinFields(std::initializer_list<QString> fields)
{
    QString out;
    for (const QString& f : fields) {
        // The comma depends on text already written, not on position, so the first field must not
        // be empty: {"", "5"} would give "5" and shift every later column. The callers below all
        // start with a number. Empty fields after that keep their place.
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += f;
    }
    return out;
}

// The name, thread and frame of a state or action line; when it is none,
// `unknownForm` says why.
struct NamedHead {
    QString name;
    int thread = 0;
    int frame = 0;
};

// Shared by the state and action encoders. Each first resets `d` when the declaration is not of
// its own kind, so a line that did not parse and one of the wrong kind both end in `unknownForm`.
// On failure `error` is set and nothing is returned; on success `error` is left untouched.
std::optional<NamedHead> readNamedHead(const std::optional<Declaration>& d, const QString& unknownForm, QString* error)
{
    if (!d) {
        *error = unknownForm;
        return std::nullopt;
    }
    const auto thread = readDecimalInt(d->thread);
    const auto frame = readDecimalInt(d->frame);
    // This tests whether the read succeeded, not whether the number is zero: thread 0 and frame 0
    // pass.
    if (!thread || !frame) {
        *error = QStringLiteral("线程号或帧号超出范围");
        return std::nullopt;
    }
    // The name is trimmed and copied here because the encoders compare it exactly with the node's
    // state and action names.
    return NamedHead{d->name.trimmed().toString(), *thread, *frame};
}

} // namespace

// Takes raw text, parses it once and lets that same parse supply the type name. Callers that
// already hold a parse, or need another type name, go to encodeLine directly.
QString InstructionEncoder::encodeInstructionToNumeric(const QString& line)
{
    const ParsedLine parsed(line);
    return encodeLine(parsed, instructionTypeName(parsed));
}

// Picks the encoder for one line and returns its comma-separated code. An empty result means the
// line was refused, with the reason in m_lastError, so the members reset here describe the latest
// line only and must be read before the next call.
QString InstructionEncoder::encodeLine(const ParsedLine& parsed, const QString& typeName)
{
    const QString& trimmed = parsed.text();
    m_lastError.clear();
    m_lastRefusalWasTarget = false;
    m_lastCodeContextFree = false;
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("空行"));

    QString code;
    if (parsed.kind() == ParsedLine::Kind::Section) {
        code = encodeSectionLine(parsed);
        m_lastCodeContextFree = !code.isEmpty();
        return code;
    }

    // The families described once are encoded from the one parse of the line:
    // the family the type names (the parse's own under an editor's or a
    // module's head), or the node's state and action lines.
    using FamilyBranch = QString (InstructionEncoder::*)(const ParsedLine&);
    // The keys are addresses, so a lookup succeeds only if each accessor returns the same object
    // on every call. A new family needs an entry here, otherwise its lines fall through to the
    // refusal at the end. Logic and operation lines share one encoder.
    static const QHash<const InstructionFamily*, FamilyBranch> familyBranches{
        {&motionFamily(), &InstructionEncoder::encodeMotionLine},
        {&delayFamily(), &InstructionEncoder::encodeDelayLine},
        {&countFamily(), &InstructionEncoder::encodeCountLine},
        {&jumpFamily(), &InstructionEncoder::encodeJumpLine},
        {&stopFamily(), &InstructionEncoder::encodeStopLine},
        {&holdFamily(), &InstructionEncoder::encodeHoldLine},
        {&controlFamily(), &InstructionEncoder::encodeControlLine},
        {&clockFamily(), &InstructionEncoder::encodeClockLine},
        {&frameLoopFamily(), &InstructionEncoder::encodeFrameLoopLine},
        {&slowPressFamily(), &InstructionEncoder::encodeSlowPressLine},
        {&interpolationFamily(), &InstructionEncoder::encodeInterpolationLine},
        {&encodeFamily(), &InstructionEncoder::encodeEncodeLine},
        {&fpgaFamily(), &InstructionEncoder::encodeFpgaLine},
        {&pipeFamily(), &InstructionEncoder::encodePipeLine},
        {&logicFamily(), &InstructionEncoder::encodeLogicLine},
        {&operationFamily(), &InstructionEncoder::encodeLogicLine},
        {&conditionFamily(), &InstructionEncoder::encodeConditionLine},
        {&ifFamily(), &InstructionEncoder::encodeIfLine},
        {&waitFamily(), &InstructionEncoder::encodeWaitLine},
        {&triggerFamily(), &InstructionEncoder::encodeTriggerLine},
    };
    // State and action lines are looked up by their word instead of by a family object.
    static const QHash<QString, FamilyBranch> declarationBranches{
        {declarationLines().stateWord, &InstructionEncoder::encodeStateLine},
        {declarationLines().actionWord, &InstructionEncoder::encodeActionLine},
    };
    const InstructionFamily* family = familyOfWord(typeName);
    // The declaration words are tried only when the type name belongs to no family. A missing key
    // yields a null member pointer in either table, which fails this test and leads to the refusal
    // below.
    if (const FamilyBranch branch = family ? familyBranches.value(family) : declarationBranches.value(typeName)) {
        code = (this->*branch)(parsed);
        // Keeps a reason the branch gave itself and adds a general one only where it returned
        // nothing without explaining why.
        if (code.isEmpty() && m_lastError.isEmpty())
            m_lastError = QStringLiteral("「%1」指令格式无法识别").arg(typeName);
        // Only stop lines (besides section lines) follow from their text alone;
        // every other family reads the node, its neighbours, the variable store
        // or the encoder's state, so its code must not be cached.
        m_lastCodeContextFree = !code.isEmpty() && family == &stopFamily();
        return code;
    }

    return refuse(QStringLiteral("不支持的指令"));
}

QString InstructionEncoder::encodeSectionLine(const ParsedLine& line)
{
    // Sequential header and footer, combinational header and footer.
    const bool sequential = line.sectionSequential();
    const int marker = sequential ? (line.sectionHeader() ? kSequentialHeaderMarker : kSequentialFooterMarker)
                                  : (line.sectionHeader() ? kCombinationalHeaderMarker : kCombinationalFooterMarker);
    const auto a = readDecimalInt(line.sectionFirst());
    if (!a)
        return refuse(QStringLiteral("段号「%1」超出范围").arg(line.sectionFirst()));
    // With "_T" the line carries its thread first; without, the section alone.
    if (!line.sectionSecond().isEmpty()) {
        const auto b = readDecimalInt(line.sectionSecond());
        if (!b)
            return refuse(QStringLiteral("段号「%1」超出范围").arg(line.sectionSecond()));
        return joinFields({QString::number(*a), QString::number(*b), QStringLiteral("0"), QString::number(marker)});
    }
    // The zero stands in the thread column so that the section number is the second field in both
    // forms. A first number 3 alone gives 0,3,0 and the marker; 1 followed by 3 gives 1,3,0 and
    // the marker.
    return joinFields({QStringLiteral("0"), QString::number(*a), QStringLiteral("0"), QString::number(marker)});
}

// The record holds thread, frame, record type, the state's number, the mask size in bytes and the
// mask. Number and mask bits both follow the order of statesInOrder, so reordering, adding or
// removing states can change the code of lines whose text stayed the same.
QString InstructionEncoder::encodeStateLine(const ParsedLine& line)
{
    const DeclarationLines& lines = declarationLines();
    std::optional<Declaration> d = lines.read(line);
    // The test is for null, not for empty, so trailing text that is present but empty also rejects
    // the line.
    if (d && (d->word != lines.stateWord || !d->more.isNull()))
        d.reset();
    QString error;
    const auto head = readNamedHead(d, QStringLiteral("状态行格式无法识别"), &error);
    if (!head)
        return refuse(error);
    const QString& name = head->name;

    const EncoderNodeSource* content = source();
    if (!content)
        return refuse(QStringLiteral("没有节点内容，无法解析状态「%1」").arg(name));
    const auto states = content->statesInOrder();
    const int n = int(states.size());
    // Must come before the shifts below: the highest number let through is 32, which shifts by 31,
    // while a shift by 32 would be undefined for a 32-bit value.
    if (n > kMaxMaskStates)
        return refuse(QStringLiteral("节点有 %1 个状态，状态掩码最多容纳 %2 个").arg(n).arg(kMaxMaskStates));
    // Numbers start at 1, which leaves 0 free to mean "not found". With duplicate names the first
    // one wins.
    auto indexOf = [&states](const QString& stateName) {
        for (int i = 0; i < states.size(); ++i)
            if (states[i].first == stateName)
                return i + 1;
        return 0;
    };
    const int index = indexOf(name);
    if (index == 0)
        return refuse(QStringLiteral("节点没有状态「%1」").arg(name));

    // Rounds up to whole bytes: 1 to 8 states need 1, 9 need 2, 32 need 4.
    const int maskBytes = n == 0 ? 1 : (n + 7) / 8;
    quint32 mask = 0;
    const QStringList excluded = content->stateMutex().value(name);
    if (!excluded.isEmpty()) {
        // The state's own bit is set only when it excludes something; otherwise the mask stays 0.
        // State 2 excluding state 4 gives binary 1010, which is 10.
        mask = quint32(1) << (index - 1);
        for (const QString& other : excluded) {
            const int otherIndex = indexOf(other);
            // Excluded names the node does not have are skipped; without this test they would
            // shift by -1.
            if (otherIndex > 0)
                mask |= quint32(1) << (otherIndex - 1);
        }
    }
    // The mask is printed as a signed number, so bit 31 makes it negative: states 1 and 32
    // together give -2147483647.
    return joinFields({QString::number(head->thread), QString::number(head->frame),
                       QString::number(DeclarationLines::kStateRecordType),
                       QString::number(index), QString::asprintf("%02d", maskBytes), QString::number(qint32(mask))});
}

// An action's number is its place among the sorted action names, counted from 1. Adding a name
// that sorts earlier therefore moves up the number of each action after it, and lines encoded
// before that no longer match.
QString InstructionEncoder::encodeActionLine(const ParsedLine& line)
{
    // What follows the word of an action line is not encoded.
    const DeclarationLines& lines = declarationLines();
    std::optional<Declaration> d = lines.read(line);
    if (d && (d->word != lines.actionWord || hasGrammarBlank(d->name)))
        d.reset();
    QString error;
    const auto head = readNamedHead(d, QStringLiteral("动作行格式无法识别"), &error);
    if (!head)
        return refuse(error);
    const QString& name = head->name;

    const EncoderNodeSource* content = source();
    if (!content)
        return refuse(QStringLiteral("没有节点内容，无法解析动作「%1」").arg(name));
    const QStringList names = content->actions().keys();   // already ascending
    const int position = int(names.indexOf(name));
    if (position < 0)
        return refuse(QStringLiteral("节点没有动作「%1」").arg(name));
    return joinFields({QString::number(head->thread), QString::number(head->frame),
                       QString::number(DeclarationLines::kActionRecordType),
                       QString::number(position + 1)});
}

// Both accepted forms give the same record: thread, frame, record type and a fixed operand. The
// result must depend on the line alone, because encodeLine marks stop codes as context free;
// reading node or encoder state here would break that.
QString InstructionEncoder::encodeStopLine(const ParsedLine& line)
{
    const StopFamily& stop = stopFamily();
    const QString type = QString::number(stop.recordType());
    if (stop.encodesAsStop(line)) {
        const auto thread = readDecimalInt(line.threadText());
        const auto frame = readDecimalInt(line.frameText());
        if (!thread || !frame)
            return refuse(QStringLiteral("线程号或帧号超出范围"));
        return joinFields({QString::number(*thread), QString::number(*frame), type, QString::number(StopFamily::kOperand)});
    }
    // The bracket form of state and action lines: <name>[<thread>_<frame>_停止...].
    if (!line.text().contains(QLatin1Char('[')) || !line.text().contains(QLatin1Char(']')))
        return refuse(QStringLiteral("停止行格式无法识别"));
    // Only the first two parts are read, and the third merely has to exist: a body of 1_2_停止 gives
    // thread 1 and frame 2, while 1_2 is refused.
    const QList<QStringView> parts = line.body().split(u'_');
    if (parts.size() < 3)
        return refuse(QStringLiteral("停止行格式无法识别"));
    const auto thread = readTrimmedDecimalInt(parts[0]);
    const auto frame = readTrimmedDecimalInt(parts[1]);
    if (!thread || !frame)
        return refuse(QStringLiteral("停止行格式无法识别"));
    return joinFields({QString::number(*thread), QString::number(*frame), type, QString::number(StopFamily::kOperand)});
}
