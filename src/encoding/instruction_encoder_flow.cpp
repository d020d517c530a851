// Thread coordination and timing lines: frame loops, pipes, delays, counts,
// jumps, holds, control of other nodes and clock (cron) triggers.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "encoding/signal_operands.h"
#include "language/family_clock.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_declarations.h"
#include "language/family_delay.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_jump.h"
#include "language/family_pipe.h"
#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QRegularExpression>

#include <algorithm>

using namespace encoding;
using namespace encoding::family;

namespace {

// These are the record types in the third field of a pipe record. encodePipeLine takes the second
// one when the line's prefix starts with C in either case.
constexpr int kPipeType = 19;
constexpr int kCombinationalPipeType = 20;


QString join(const QStringList& fields) { return fields.join(QLatin1Char(',')); }

// A B<n> bit number clamped to a 16-bit word.
std::optional<int> bitNumber(const QString& text, Qt::CaseSensitivity cs)
{
    // Both patterns are anchored, so text around the number makes the match fail. Shift lines need
    // a capital B, while data-to-bits ranges accept either case.
    static const QRegularExpression exact(QStringLiteral("^B(\\d+)$"));
    static const QRegularExpression anyCase(QStringLiteral("^B(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = (cs == Qt::CaseSensitive ? exact : anyCase).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // "B12" gives 12 and "B70000" gives 65535. Digits too long for an int also end at 65535
    // instead of failing.
    return std::clamp(readDecimalInt(m.capturedView(1)).value_or(65535), 0, 65535);
}

} // namespace

// ---------------------------------------------------------------------------
// 帧环

QString InstructionEncoder::encodeFrameLoopLine(const ParsedLine& line)
{
    // The record starts with thread, frame, record type and kind code. A 控制 line adds operation,
    // one or two threads and an action; the other kinds add a thread and a frame, and 检测 a
    // relation after them.
    const FrameLoopFamily& l = frameLoopFamily();
    // Matching a form changes the parsed line, so it is done on a copy. The kind is read only
    // after the match has succeeded, which the order of the && operands guarantees.
    ParsedLine whole = line;
    const auto kind = line.family() == &l && whole.matchForm(l.anyParameters)
                          ? l.kinds.codeOf(whole.field(QStringLiteral("kind")))
                          : std::nullopt;
    if (!kind)
        return refuse(QStringLiteral("帧环指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // The parameters run to the line's last "]-->".
    QString parameters = whole.fieldText(QStringLiteral("parameters"));
    // If the field holds "a" and the rest is "b]-->", the parameters become "a]-->b". Without
    // this, a parameter containing the arrow text would be cut at its first occurrence.
    if (const qsizetype last = whole.rest().lastIndexOf(u"]-->"); last >= 0)
        parameters += QStringLiteral("]-->") + whole.rest().left(last).toString();
    const QString kindWord = whole.fieldText(QStringLiteral("kind"));
    const QStringList parts = parameters.trimmed().split(QLatin1Char('_'));
    const bool combinational = head->prefix.startsWith(QLatin1Char('C'));
    QStringList fields{number(head->thread), number(head->frame),
                       number(combinational ? FrameLoopFamily::kCombinationalRecordType : l.recordType()),
                       number(*kind)};
    // Reads one parameter as a number and leaves the refusal text in error, so callers can return
    // at once. A missing parameter is reported with an empty name rather than read past the end of
    // the list.
    auto numberAt = [&](int i) -> std::optional<int> {
        const auto v = i < parts.size() ? readTrimmedDecimalInt(parts[i]) : std::nullopt;
        if (!v)
            error = QStringLiteral("帧环参数「%1」不是线程号或帧号").arg(i < parts.size() ? parts[i] : QString());
        return v;
    };

    if (kindWord != QStringLiteral("控制")) {
        const auto thread = numberAt(0);
        // The frame is read only after a good thread, so error still names the first bad
        // parameter.
        const auto frame = thread ? numberAt(1) : std::nullopt;
        if (!thread || !frame)
            return refuse(error);
        fields << number(*thread) << number(*frame);
        if (kindWord == QStringLiteral("检测")) {
            // A detection without a relation joins with 与.
            int relation = *l.relations.codeOf(QStringLiteral("与"));
            if (parts.size() >= 3) {
                const auto code = l.relations.codeOf(parts[2]);
                if (!code)
                    return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(parts[2]));
                relation = *code;
            }
            fields << number(relation);
        }
        return join(fields);
    }

    // split returns at least one part even for empty text, so parts[0] exists and empty parameters
    // are refused as an unknown operation.
    const auto operation = l.operations.codeOf(parts[0]);
    if (!operation)
        return refuse(QStringLiteral("未知的线程操作「%1」").arg(parts[0]));
    // Operation code 0 works on one thread and every other code on two. The line therefore needs
    // three parts (operation, thread, action) or four, and the action is at index 2 or 3.
    const int threadCount = *operation == 0 ? 1 : 2;
    if (parts.size() < 2 + threadCount)
        return refuse(QStringLiteral("帧环控制缺少线程号或动作"));
    fields << number(*operation);
    for (int i = 1; i <= threadCount; ++i) {
        const auto thread = numberAt(i);
        if (!thread)
            return refuse(error);
        fields << number(*thread);
    }
    const auto action = l.actions.codeOf(parts[1 + threadCount]);
    if (!action)
        return refuse(QStringLiteral("未知的线程动作「%1」").arg(parts[1 + threadCount]));
    fields << number(*action);
    return join(fields);
}

// ---------------------------------------------------------------------------
// 管道

QString InstructionEncoder::encodePipeLine(const ParsedLine& line)
{
    const PipeFamily& p = pipeFamily();
    // The enumerator values are written to the record as the mode code, so changing their numbers
    // changes the output.
    enum class Form { Shift = 0, ToBits = 1, In = 2, Out = 3 };
    // Whether each form's places hold what its record needs; the mode word
    // of the form is its record's mode code.
    auto fits = [&](Form form) {
        auto present = [&line](std::initializer_list<const char*> names) {
            for (const char* name : names)
                if (line.field(QString::fromLatin1(name)).isEmpty())
                    return false;
            return true;
        };
        // Only the characters 0 to 9 pass, and an empty field does not. QChar::isDigit would also
        // let digits of other scripts through.
        auto digits = [](QStringView text) {
            return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        switch (form) {
        case Form::Shift:
            return line.is(p.shift) && present({"startBit", "direction", "endBit"});
        case Form::ToBits:
            return line.is(p.toBits) && present({"register", "range"});
        case Form::In:
            return line.is(p.into) && present({"register"}) && !line.field(QStringLiteral("register")).contains(u'=') &&
                   digits(line.field(QStringLiteral("pipe")));
        case Form::Out:
            return line.is(p.outOf) && digits(line.field(QStringLiteral("pipe"))) && present({"register"});
        }
        return false;
    };
    // A combinational line has no data-to-bits record.
    const bool combinational = line.isInstruction() && line.prefix().trimmed().startsWith(u'C', Qt::CaseInsensitive);
    const int type = combinational ? kCombinationalPipeType : kPipeType;
    const bool pipeLine = line.isInstruction() && line.family() == &p;
    const Form forms[] = {Form::Shift, Form::ToBits, Form::In, Form::Out};
    // The forms are tried in the order listed and the first that fits wins. A line of another
    // family fits none of them and is refused just below.
    const auto form = std::find_if(std::begin(forms), std::end(forms), [&](Form f) { return pipeLine && fits(f); });
    if (form == std::end(forms))
        return refuse(QStringLiteral("管道指令格式无法识别"));
    if (combinational && *form == Form::ToBits)
        return refuse(QStringLiteral("数据转位不能用在组合段中"));

    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    QStringList fields{number(head->thread), number(head->frame), number(type), number(int(*form))};
    auto registerFields = [](const RegisterChoice& letters, QStringView text, QString* why) {
        return registerCode(letters, text.trimmed().toString(), why);
    };
    switch (*form) {
    case Form::Shift: {
        // The record stores the direction first and then the two bits. Start and end are not
        // compared, since the direction is a value of its own.
        const auto start = bitNumber(line.trimmedField(QStringLiteral("startBit")), Qt::CaseSensitive);
        const auto end = bitNumber(line.trimmedField(QStringLiteral("endBit")), Qt::CaseSensitive);
        if (!start || !end)
            return refuse(QStringLiteral("状态移位的起止位必须写成 B<编号>"));
        const QString directionText = line.trimmedField(QStringLiteral("direction"));
        const auto direction = p.directions.codeOf(directionText);
        if (!direction)
            return refuse(QStringLiteral("未知的移位方向「%1」").arg(directionText));
        fields << number(*direction) << number(*start) << number(*end);
        break;
    }
    case Form::ToBits: {
        const auto reg = registerFields(p.dataRegisters, line.field(QStringLiteral("register")), &error);
        if (!reg)
            return refuse(error);
        const QString rangeText = line.trimmedField(QStringLiteral("range"));
        const QStringList range = rangeText.split(QStringLiteral("->"));
        const QString first = range[0].trimmed();
        // A range without an arrow is a single bit: "DO3" runs from 3 to 3, "DO1->DO4" from 1 to
        // 4.
        const QString last = range.size() > 1 ? range[1].trimmed() : first;
        int stateType = 0;
        int from = 0;
        int to = 0;
        // The first end decides between outputs and flags, and the last end is read by the same
        // rule. If neither prefix fits, stateType stays 0 and the check below refuses the range.
        if (first.startsWith(QLatin1String("DO"), Qt::CaseInsensitive)) {
            stateType = *p.stateTypes.codeOf(u"输出");
            from = parseDoIndex(first);
            to = parseDoIndex(last);
        } else if (first.startsWith(p.flagLetter, Qt::CaseInsensitive)) {
            stateType = *p.stateTypes.codeOf(u"标志");
            // An unreadable bit becomes 0, which the check below refuses because ranges start at
            // 1. So B0 is refused here, although a shift accepts it, and "B5->B2" is refused for
            // running backwards.
            from = bitNumber(first, Qt::CaseInsensitive).value_or(0);
            to = bitNumber(last, Qt::CaseInsensitive).value_or(0);
        }
        if (stateType == 0 || from < 1 || to < 1 || from > to)
            return refuse(QStringLiteral("数据转位的目标范围「%1」无效").arg(rangeText));
        fields << number(reg->type) << number(reg->index) << number(stateType) << number(from) << number(to);
        break;
    }
    case Form::In: {
        const auto reg = registerFields(p.inRegisters, line.field(QStringLiteral("register")), &error);
        // The form check has already made sure that this field is all digits, so a failed read
        // means a number too large for an int.
        const auto pipe = readDecimalInt(line.field(QStringLiteral("pipe")));
        if (!reg)
            return refuse(error);
        if (!pipe)
            return refuse(QStringLiteral("管道号「P%1」超出范围").arg(line.fieldText(QStringLiteral("pipe"))));
        fields << number(reg->type) << number(reg->index) << number(*pipe);
        break;
    }
    case Form::Out: {
        const auto pipe = readDecimalInt(line.field(QStringLiteral("pipe")));
        const auto reg = registerFields(p.dataRegisters, line.field(QStringLiteral("register")), &error);
        if (!pipe)
            return refuse(QStringLiteral("管道号「P%1」超出范围").arg(line.fieldText(QStringLiteral("pipe"))));
        if (!reg)
            return refuse(error);
        // The order follows the flow of data: here the pipe comes before the register, while the
        // In form writes the register first.
        fields << number(*pipe) << number(reg->type) << number(reg->index);
        break;
    }
    }
    return join(fields);
}

// ---------------------------------------------------------------------------
// 延时

QString InstructionEncoder::encodeDelayInstruction(const QString& line)
{
    return encodeDelayLine(ParsedLine(line));
}

QString InstructionEncoder::encodeDelayLine(const ParsedLine& line)
{
    const DelayFamily& d = delayFamily();
    if (line.family() != &d || !line.form())
        return refuse(QStringLiteral("延时指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // The mode code is looked up by the name of the matched form, so each delay form needs an
    // entry in the modes table. Without one this dereference has no value to read.
    QStringList fields{number(head->thread), number(head->frame), number(d.recordType()),
                       number(*d.modes.codeOf(line.form()->name))};
    if (line.is(d.value)) {
        const QStringView text = line.field(QStringLiteral("value"));
        const auto count = readDecimalInt(text);
        // Two sizes of excess are treated differently: a number that cannot be read as an int is
        // refused, while one that can but lies above the maximum is shortened to it.
        if (!count)
            return refuse(QStringLiteral("延时计数「%1」超出范围").arg(text));
        // A longer delay is written as the longest one.
        fields << number(int(std::min<qint64>(*count, d.steps.maximum)));
    } else if (line.is(d.time)) {
        // The order of the keys is the order of the fields in the record.
        for (const char* key : {"hours", "minutes", "seconds", "subsecond"}) {
            const QStringView text = line.field(QString::fromLatin1(key));
            const auto v = readDecimalInt(text);
            if (!v)
                return refuse(QStringLiteral("延时时间「%1」超出范围").arg(text));
            fields << number(*v);
        }
    } else {
        // The register-time mode's times are not part of the record.
        const QString text = line.fieldText(QStringLiteral("register"));
        // The shape of the text is checked before its register type, so a malformed name gets the
        // general format message and a well-formed one of the wrong type gets the reason from
        // registerCode.
        if (!readRegisterText(text))
            return refuse(QStringLiteral("延时指令格式无法识别"));
        const auto reg = registerCode(d.registers, text, &error);
        if (!reg)
            return refuse(error);
        fields << number(reg->type) << number(reg->index);
    }
    return join(fields);
}

// ---------------------------------------------------------------------------
// 计数

int InstructionEncoder::countExistingCountInstructions(int thread) const
{
    // The cache holds the texts of the count lines encoded so far, by thread and frame. The result
    // serves as the next free counter number: two cached lines give 2, since counters start at 0.
    const auto it = m_countInstructionCache.constFind(thread);
    if (it == m_countInstructionCache.cend())
        return 0;
    return int(std::count_if(it->cbegin(), it->cend(),
                             [](const QString& text) { return text.contains(QStringLiteral("计数")); }));
}

// The same answer as findTargetFrameNumber, from one pass over the program
// for all threads.
int InstructionEncoder::targetFrame(int thread, const QString& name)
{
    const EncoderNodeSource* content = source();
    if (!content)
        return 0;
    const QString program = content->programCode();
    // The pointer comparison is a quick test that avoids comparing whole programs. It is reliable
    // because m_targetFramesProgram shares ownership of the text: the buffer cannot be freed and
    // reused while it is held, and a QString that is changed detaches first. Equal text in another
    // buffer is found by the second comparison and also keeps the table.
    if (!m_targetFramesLearned
        || (program.constData() != m_targetFramesProgram.constData() && program != m_targetFramesProgram)) {
        m_targetFrames.clear();
        m_targetFramesProgram = program;
        m_targetFramesLearned = true;
        // The views point into program, so that string has to live until the loop ends.
        for (QStringView raw : splitProgramLineViews(program)) {
            const QStringView line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(u"//"))
                continue;
            // Only state and action lines name frames (one character is
            // looked for before each word).
            if (!(line.contains(u'态') && line.contains(u"状态")) && !(line.contains(u'作') && line.contains(u"动作")))
                continue;
            const ParsedLine parsed(line.toString());
            // Inserting replaces an earlier entry, so the last declaration of a name within a
            // thread wins. Names are stored trimmed, and an unreadable thread number files the
            // name under thread 0.
            if (const auto target = declarationLines().target(parsed))
                m_targetFrames[readDecimalInt(target->thread).value_or(0)].insert(
                    target->name.trimmed().toString(), readDecimalInt(target->frame).value_or(0));
        }
    }
    // An unknown thread and an unknown name both give 0, which resolveFrameTarget treats as not
    // found.
    return m_targetFrames.value(thread).value(name, 0);
}

// Turns a target into a frame number: "F12" gives 12 directly, and other text is looked up among
// the names of the thread. On failure the reason is written through error, which must not be null.
std::optional<int> InstructionEncoder::resolveFrameTarget(int thread, const QString& target, QString* error)
{
    // A capital F always announces a number, so a name that begins with it is refused and not
    // looked up. The number is not compared with the program's frames, and F0 is accepted, whereas
    // a name must lead to a frame above 0.
    if (target.startsWith(QLatin1Char('F'))) {
        const auto frame = readTrimmedDecimalInt(QStringView(target).mid(1));
        if (!frame || *frame < 0) {
            *error = QStringLiteral("目标帧「%1」不是帧号").arg(target);
            return std::nullopt;
        }
        return *frame;
    }
    const int frame = targetFrame(thread, target);
    if (frame <= 0) {
        *error = QStringLiteral("线程 %1 中找不到目标「%2」").arg(thread).arg(target);
        return std::nullopt;
    }
    return frame;
}

QString InstructionEncoder::encodeCountInstruction(const QString& line)
{
    return encodeCountLine(ParsedLine(line));
}

QString InstructionEncoder::encodeCountLine(const ParsedLine& line)
{
    // The record holds thread, frame, record type, counter, mode, then a register type and index
    // or a preset, and last the target frame if the line has a target. Its length therefore varies
    // with the form.
    const CountFamily& c = countFamily();
    const auto unknown = [this] { return refuse(QStringLiteral("计数指令格式无法识别")); };
    if (line.family() != &c || !line.form())
        return unknown();
    const bool registerMode = line.is(c.registerWithTarget) || line.is(c.registerOnly);
    const QString regType = line.fieldText(QStringLiteral("regType"));
    const QStringView amount = line.field(registerMode ? QStringLiteral("regIndex") : QStringLiteral("value"));
    if (!onlyDigits(amount) || (registerMode && regType.isEmpty()))
        return unknown();
    // A target part that is no "|<target without blanks>|" right after the
    // arrow is a broken target, not a count without one.
    bool withTarget = c.hasTarget(line.form());
    if (withTarget && hasGrammarBlank(line.field(QStringLiteral("target"))))
        withTarget = false;
    if (!withTarget) {
        // The line is matched again as a form without target to see what follows the arrow. Text
        // starting with "|" is a target that could not be read and is refused; other text does not
        // stop the line from being encoded as a plain count.
        ParsedLine without = line;
        without.matchForm(registerMode ? c.registerOnly : c.valueOnly);
        const QString after = without.rest().trimmed().toString();
        if (after.startsWith(QLatin1Char('|')))
            return refuse(QStringLiteral("计数目标「%1」格式无法识别").arg(after));
    }
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // The sequential type needs both a target and a prefix that does not start with C. A count
    // without a target gets the combinational type even on a sequential line, and that type then
    // limits the registers allowed below.
    const int type = withTarget && !head->prefix.startsWith(QLatin1Char('C')) ? c.recordType()
                                                                                : CountFamily::kCombinationalRecordType;
    // A frame encoded again keeps the counter it was given.
    const bool known = m_countInstructionCache.value(head->thread).contains(head->frame);
    const int counter = known ? m_countNumbers.value(head->thread).value(head->frame)
                              : countExistingCountInstructions(head->thread);
    // Counters are numbered from 0, so the highest one a thread can use is kCounters - 1.
    if (counter >= CountFamily::kCounters)
        return refuse(QStringLiteral("线程 %1 的计数指令超过 %2 个计数器").arg(head->thread).arg(CountFamily::kCounters));

    // The thread is padded to two digits here, so thread 1 is written as "01"; the other encoders
    // write it through number.
    QStringList fields{QString::asprintf("%02d", head->thread), number(head->frame), number(type), number(counter),
                       number(*c.modes.codeOf(c.modeOf(line.form())))};
    if (registerMode) {
        const QString text = regType + amount.toString();
        // The controller compares a combinational count with C[n].
        if (type == CountFamily::kCombinationalRecordType && !c.combinationalRegisters.accepts(regType))
            return refuse(QStringLiteral("组合计数的寄存器「%1」必须是 C 寄存器").arg(text));
        const auto reg = registerCode(c.sequentialRegisters, text, &error);
        if (!reg)
            return refuse(error);
        fields << number(reg->type) << number(reg->index);
    } else {
        const auto preset = readDecimalInt(amount);
        if (!preset)
            return refuse(QStringLiteral("计数预设值「%1」超出范围").arg(amount));
        fields << number(*preset);
    }
    if (withTarget) {
        const QString target = line.fieldText(QStringLiteral("target"));
        int frame = 0;
        // An empty target is not looked up: it writes frame 0, so the field is still present.
        if (!target.isEmpty()) {
            const auto resolved = resolveFrameTarget(head->thread, target, &error);
            if (!resolved)
                return refuseTarget(error);
            frame = *resolved;
        }
        fields << number(frame);
    }
    // Both tables are filled only after every check has passed, so a refused line uses up no
    // counter. They must change together, because the first tells whether a frame is known and the
    // second supplies its number.
    m_countInstructionCache[head->thread].insert(head->frame, line.text());
    m_countNumbers[head->thread].insert(head->frame, counter);
    return join(fields);
}

// ---------------------------------------------------------------------------
// 跳转, 保持

QString InstructionEncoder::encodeJumpInstruction(const QString& line)
{
    return encodeJumpLine(ParsedLine(line));
}

QString InstructionEncoder::encodeJumpLine(const ParsedLine& line)
{
    // The target runs to the end of the line: a note behind it ("-----" and
    // free text, as the pages write a 用户注解) is no part of it, and the
    // line is encoded as it would be without the note.
    if (const std::optional<QString> code = codeBeforeNote(line.text()))
        return encodeJumpLine(ParsedLine(*code));
    const JumpFamily& j = jumpFamily();
    // The target is everything after the arrow, blanks included.
    ParsedLine bare = line;
    // The match runs on the copy and leaves the target in its rest, and an empty rest means that
    // the jump has no target.
    if (line.family() != &j || !bare.matchForm(j.bare) || bare.rest().isEmpty())
        return refuse(QStringLiteral("跳转指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const auto frame = resolveFrameTarget(head->thread, bare.rest().toString(), &error);
    if (!frame)
        return refuseTarget(error);
    // The line's own frame appears twice, before and after the record type: a jump in thread 1
    // from frame 4 to F9 gives 1, 4, the type, 4, 9.
    return join({number(head->thread), number(head->frame), number(j.recordType()), number(head->frame), number(*frame)});
}

QString InstructionEncoder::encodeHoldInstruction(const QString& line)
{
    return encodeHoldLine(ParsedLine(line));
}

QString InstructionEncoder::encodeHoldLine(const ParsedLine& line)
{
    const HoldFamily& h = holdFamily();
    if (line.family() != &h || !line.is(h.holdTime) || line.field(QStringLiteral("register")).isEmpty())
        return refuse(QStringLiteral("保持指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // One letter and its index, as written (not trimmed).
    const QString text = line.fieldText(QStringLiteral("register"));
    const auto written = readRegisterText(text);
    // Checked ahead of registerCode so that a name with several letters gets a message about its
    // form and not about its type.
    if (!written || written->letters.size() != 1)
        return refuse(QStringLiteral("保持时间寄存器「%1」必须是一个字母加编号").arg(text));
    const auto reg = registerCode(h.registers, text, &error);
    if (!reg)
        return refuse(error);
    return join({number(head->thread), number(head->frame), number(h.recordType()), number(reg->type), number(reg->index)});
}

// ---------------------------------------------------------------------------
// 控制, 时钟

QString InstructionEncoder::encodeControlLine(const ParsedLine& line)
{
    const ControlFamily& c = controlFamily();
    if (line.family() != &c || !line.is(c.objectControl) || line.field(QStringLiteral("object")).isEmpty() ||
        line.field(QStringLiteral("control")).isEmpty())
        return refuse(QStringLiteral("控制指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    const QString name = line.trimmedField(QStringLiteral("object"));
    const int objectId = getObjectId(name);
    // Object numbers start at 1, and anything lower means that the name was not found.
    if (objectId < 1)
        return refuse(QStringLiteral("找不到对象「%1」").arg(name));
    const QString word = line.trimmedField(QStringLiteral("control"));
    const auto action = c.controls.codeOf(word);
    if (!action)
        return refuse(QStringLiteral("未知的控制动作「%1」").arg(word));
    return join({number(head->thread), number(head->frame), number(c.recordType()), number(objectId), number(*action)});
}

std::optional<QStringList> InstructionEncoder::readCronField(const QString& field)
{
    const QString text = field.trimmed();
    if (text.isEmpty() || text == QStringLiteral("*"))
        return QStringList{QStringLiteral("0")};
    if (text.startsWith(QLatin1String("*/"))) {
        const auto step = readDecimalInt(QStringView(text).mid(2));
        if (!step || *step <= 0)
            return std::nullopt;
        return QStringList{QStringLiteral("4"), number(*step)};
    }
    // Commas are tested before dashes, so "1-3,5" is read as a list and refused because "1-3" is
    // not a number.
    if (text.contains(QLatin1Char(','))) {
        QStringList values;
        // Empty parts are skipped: "1,,3" is a list of two values, and a lone comma leaves none
        // and is refused.
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto v = readTrimmedDecimalInt(part);
            if (!v)
                return std::nullopt;
            values << number(*v);
        }
        if (values.isEmpty())
            return std::nullopt;
        return QStringList{QStringLiteral("3"), number(int(values.size()))} + values;
    }
    if (text.contains(QLatin1Char('-'))) {
        const QStringList parts = text.split(QLatin1Char('-'));
        // Exactly two parts are needed, so "1-2-3" is refused. "-5" is refused as well, because
        // its first part is empty.
        const auto a = parts.size() == 2 ? readTrimmedDecimalInt(parts[0]) : std::nullopt;
        const auto b = parts.size() == 2 ? readTrimmedDecimalInt(parts[1]) : std::nullopt;
        if (!a || !b)
            return std::nullopt;
        return QStringList{QStringLiteral("2"), number(*a), number(*b)};
    }
    const auto v = readDecimalInt(text);
    if (!v)
        return std::nullopt;
    return QStringList{QStringLiteral("1"), number(*v)};
}

QStringList InstructionEncoder::encodeCronField(const QString& field) const
{
    // Unreadable text gives the same "0" as "*". A caller that has to tell the two apart must use
    // readCronField, as encodeClockLine does.
    return readCronField(field).value_or(QStringList{QStringLiteral("0")});
}

QString InstructionEncoder::encodeClockLine(const ParsedLine& line)
{
    const ClockFamily& c = clockFamily();
    bool readable = line.family() == &c && line.is(c.schedule);
    // The loop stops at the first bad field, and it does not start unless the family and form are
    // right, so field is asked only for keys of the schedule form.
    for (int i = 0; readable && i < ClockFamily::kFieldCount; ++i)
        readable = ClockFamily::isFieldText(line.field(QString::fromLatin1(c.fields[i].key)));
    if (!readable)
        return refuse(QStringLiteral("时钟指令格式无法识别"));
    QString error;
    const auto head = readHead(line, &error);
    if (!head)
        return refuse(error);
    // Used only in the refusal text. The order must follow c.fields, and there must be at least
    // kFieldCount names, because both are read with the same index.
    static const char16_t* const names[] = {u"秒", u"分", u"时", u"日", u"月", u"星期"};
    QStringList fields{number(head->thread), number(head->frame), number(c.recordType())};
    for (int i = 0; i < ClockFamily::kFieldCount; ++i) {
        // An unreadable field would otherwise mean "any value" and fire the clock every time.
        const QString text = line.fieldText(QString::fromLatin1(c.fields[i].key));
        const auto group = readCronField(text);
        if (!group)
            return refuse(QStringLiteral("时钟的%1字段「%2」无法识别").arg(QString::fromUtf16(names[i]), text));
        fields << *group;
    }
    return join(fields);
}
