/*
 * Turns the project's typed variables and program text into one JSON document of signal entries.
 * generate() calls parseComparisons() first, because buildDomain() and the later passes read the
 * `lines` and `comparisons` it stores. It then appends typed variables, named bits, register
 * tables, run modes and axis signals in that order, and ids already listed by an earlier pass are
 * skipped. SwitchingLines indexes the wait and trigger lines once, and both the class of a typed
 * variable and the momentary flag of a variable or bit come from that index. The anonymous
 * namespace holds the line readers, which keep no state between calls.
 */
#include "contracts/signal_contract_generator.h"

#include "contracts/signal_names.h"
#include "language/family_motion.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/instruction_line_fields.h"
#include "language/instruction_line_frame.h"
#include "variables/variable_entry.h"
#include "language/program_text_lines.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

namespace {

QJsonObject domainValue(const QString& name, int value)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
}

QJsonArray onOffValues()
{
    return QJsonArray{domainValue(QStringLiteral("0"), 0), domainValue(QStringLiteral("1"), 1)};
}

QJsonObject signalEntry(const QString& id, const QString& name, const QString& role, const QString& signalClass,
                        const QString& dataType, const QJsonObject& domain, bool momentary)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("address"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("contract_role"), role},
                       {QStringLiteral("signal_class"), signalClass},
                       {QStringLiteral("data_type"), dataType},
                       {QStringLiteral("domain"), domain},
                       {QStringLiteral("operation_mode"),
                        momentary ? QStringLiteral("momentary") : QStringLiteral("maintained")}};
}

// The variable's value when it has one, else its default.
QVariant chosenValue(const VariableEntry& v)
{
    // An empty text counts as no value, so a variable with value "" and default 5 yields 5, while
    // an explicit "0" is kept.
    if (v.value.isValid() && !v.value.toString().isEmpty())
        return v.value;
    return v.defaultValue;
}

// Goes through the text form, so "12" gives 12 while "1.5" and "abc" fail. `*out` is written only
// on success, which lets a caller preset its fallback.
bool intOf(const QVariant& value, int* out)
{
    if (!value.isValid())
        return false;
    bool ok = false;
    const int n = value.toString().toInt(&ok);
    if (ok)
        *out = n;
    return ok;
}

// Joins code and index, so type code "G" with index 12 gives "G12". This must match the way the
// program text writes registers, since table bases and limits are looked up under these ids.
QString variableId(const VariableEntry& v) { return v.typeCode + QString::number(v.index); }

// One register table walked by a cursor register.
struct CursorBlock {
    QString cursor;
    QString base;
    QString limit;
    // fieldCount and step serve only as evidence that the lines really walk a table: complete()
    // wants both positive, but generate() lists every register from base to limit whatever their
    // size.
    int fieldCount = 0;
    int step = 0;

    bool complete() const
    {
        return !cursor.isEmpty() && !base.isEmpty() && !limit.isEmpty() && fieldCount > 0 && step > 0;
    }
};

// Accepts only 0 to 9, so signs, decimal points and empty text fail. Length is not limited: a text
// that passes can still be too large for an int, and callers that convert it have to allow for
// that.
bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A G or W register named by its number alone (G5, W12).
bool isTableRegister(const QString& name)
{
    return name.size() > 1 && (name[0] == u'G' || name[0] == u'W') && allDigits(name.mid(1));
}

// The fields "<target>_=_<first>_<operator>_<second>" of an assignment, as
// the logic and combinational lines write them after their mode words.
struct Assignment {
    QStringList modeWords;   // the fields before the target
    QString target;
    QString first;
    QString op;
    QString second;
};

bool readAssignment(const InstructionLineParts& line, Assignment& a)
{
    if (line.kind != InstructionLineParts::Instruction)
        return false;
    const QStringList fields = line.fields();
    const int equals = int(fields.indexOf(QStringLiteral("=")));
    // A target must stand before the "=" and three fields after it. Failing here leaves `a`
    // untouched, so callers may read it only after a true result.
    if (equals < 1 || equals + 3 >= fields.size())
        return false;
    // For the fields 逻辑, 赋值运算, 运算, G5, =, G10, +, 0 the "=" is at index 4: the mode words are the
    // first three, the target is G5 and the rest reads G10 + 0. Fields beyond the second operand
    // are ignored.
    a = Assignment{fields.mid(0, equals - 1), fields[equals - 1], fields[equals + 1], fields[equals + 2], fields[equals + 3]};
    return true;
}

// "赋值运算_运算_<target>_=_...": the arithmetic assignment of a logic line.
bool isArithmeticAssignment(const Assignment& a)
{
    return a.modeWords.size() >= 2 && a.modeWords.last() == QStringLiteral("运算")
           && a.modeWords[a.modeWords.size() - 2] == QStringLiteral("赋值运算");
}

// The register compared with ">=" that sends the line to another frame.
QString frameJumpLimit(const InstructionLineParts& line, const QString& cursor)
{
    // The limit has to be a register because generate() looks its value up by id; a comparison
    // with a plain number gives the null string, as does a line of another kind.
    const ReadResult r = readLineRecord(line);
    const InstructionRecord& rec = r.record;
    if (r.outcome != ReadResult::Matched || rec.type != Logic || rec.value(QStringLiteral("mode")) != QStringLiteral("逻辑比较")
        || rec.value(QStringLiteral("enableMode")) != QStringLiteral("帧号跳转")
        || rec.value(QStringLiteral("cmpOperator")) != QStringLiteral(">=") || rec.value(QStringLiteral("base")) != cursor
        || !isTableRegister(rec.value(QStringLiteral("compare"))))
        return QString();
    return rec.value(QStringLiteral("compare"));
}

// Makes one pass with a single open block. For example G5 = G10 + 0 opens it, a read of G5 # G2
// sets fieldCount to 3, G5 = G5 + 3 sets step to 3, and a frame jump on G5 >= G11 sets the limit.
// After the opening line these may come in any order.
QList<CursorBlock> cursorBlocks(const QStringList& lines)
{
    QList<CursorBlock> blocks;
    CursorBlock block;
    for (const QString& text : lines) {
        const InstructionLineParts line = splitInstructionLine(text);
        if (line.kind != InstructionLineParts::Instruction)
            continue;
        Assignment a;
        // The order of the tests matters: `a` is filled only when readAssignment() succeeds.
        // `assigns` also demands that target and first operand are registers, and everything below
        // that reads `a` depends on it.
        const bool assigns = readAssignment(line, a) && isTableRegister(a.target) && isTableRegister(a.first);
        // cursor = base + 0 starts a table.
        if (assigns && isArithmeticAssignment(a) && a.op == QStringLiteral("+") && a.second == QStringLiteral("0")) {
            // A new start closes the block before it, so the finished one must be stored before
            // the reset. A block still lacking a part is dropped here.
            if (block.complete())
                blocks.append(block);
            block = CursorBlock{};
            block.cursor = a.target;
            block.base = a.first;
            continue;
        }
        if (block.cursor.isEmpty())
            continue;
        // Tested before the `assigns` check because a comparison line is not an assignment and
        // would otherwise be passed over. A later jump on the same cursor replaces the limit.
        const QString limit = frameJumpLimit(line, block.cursor);
        if (!limit.isEmpty()) {
            block.limit = limit;
            continue;
        }
        if (!assigns)
            continue;
        // register = cursor # G<n>: field n of the table row.
        const QString field = a.second;
        // value() gives an empty string when there are no mode words, where last() would need a
        // non-empty list. Unlike the start and step lines, this one needs just the final mode word
        // to match.
        if (a.modeWords.value(a.modeWords.size() - 1) == QStringLiteral("运算") && a.op == QStringLiteral("#")
            && a.first == block.cursor && isTableRegister(field)) {
            bool ok = false;
            const int index = field.mid(1).toInt(&ok);
            // Field numbers start at 0, so G2 means at least three fields. A number that does not
            // fit an int, or whose successor would not, counts as 1 instead of overflowing. The
            // maximum is kept, so reads of G0, G4 and G2 give 5.
            const int n = ok && index < std::numeric_limits<int>::max() ? index + 1 : 1;
            block.fieldCount = std::max(block.fieldCount, n);
            continue;
        }
        // cursor = cursor + step.
        if (isArithmeticAssignment(a) && a.target == block.cursor && a.first == block.cursor && a.op == QStringLiteral("+")
            && allDigits(a.second))
            block.step = parseIntOrZero(a.second);
    }
    // The last table has no following start line to store it, so it is stored here.
    if (block.complete())
        blocks.append(block);
    return blocks;
}

// The limit to codes below 128 matters because isLetterOrNumber() also accepts Chinese characters.
// With it, "B4通" ends its name after B4.
bool continuesName(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'.'); }

// The name a field begins with: its leading ASCII letters, digits and dots.
QString leadingName(const QString& field)
{
    int n = 0;
    while (n < field.size() && continuesName(field[n]))
        ++n;
    return field.left(n);
}

// A wait or a trigger instruction (the only lines that decide how a signal
// is switched) with the fields after its instruction word.
struct SwitchingLine {
    // False means a trigger, since the SwitchingLines constructor admits no third family.
    bool wait = false;
    QStringList fields;

    // The text after `id` where a field begins with it and does not
    // continue it (B4 in "B4" and "B4~B6", not in "B40" or "B4.1"), up to
    // the end of the body; null when no field names it.
    QString after(const QString& id) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            const QString& f = fields[i];
            if (!f.startsWith(id) || (f.size() > id.size() && continuesName(f[id.size()])))
                continue;
            // With the fields B4~B6 and 通, asking for B4 gives "~B6_通". The first field that names
            // the id decides, and words standing before it are not part of the result.
            QStringList rest{f.mid(id.size())};
            rest += fields.mid(i + 1);
            return rest.join(QLatin1Char('_'));
        }
        return QString();
    }
    bool names(const QString& id) const { return !after(id).isNull(); }
    bool namesWith(const QString& id, const QString& word) const
    {
        const QString rest = after(id);
        return !rest.isNull() && rest.contains(word);
    }
};

// The waits and triggers of a program, indexed by the names their fields
// begin with, so that each of many bits finds its few lines at once.
class SwitchingLines {
public:
    explicit SwitchingLines(const QStringList& lines)
    {
        for (const QString& text : lines) {
            const InstructionLineParts line = splitInstructionLine(text);
            if (line.kind != InstructionLineParts::Instruction)
                continue;
            const QStringList fields = line.fields();
            const InstructionFamily* family = familyOfWord(fields.value(0));
            // Families are compared by address, so this relies on familyOfWord() returning the
            // same objects as waitFamily() and triggerFamily().
            if (family != &waitFamily() && family != &triggerFamily())
                continue;
            const int at = int(m_lines.size());
            m_lines.append(SwitchingLine{family == &waitFamily(), fields.mid(1)});
            for (const QString& field : m_lines.last().fields) {
                QList<int>& list = m_byName[leadingName(field)];
                // Two fields of one line may begin with the same name, and the line must be listed
                // once. Since `at` only grows, looking at the last entry is enough, and each list
                // stays in program order, which momentary() depends on.
                if (list.isEmpty() || list.last() != at)
                    list.append(at);
            }
        }
    }

    // The lines that can name `id`, in program order.
    QList<SwitchingLine> naming(const QString& id) const
    {
        // The index is keyed by leadingName(), so it can answer only for ids made wholly of name
        // characters. For those it loses nothing, because after() uses the same continuesName()
        // rule to decide where a name ends. The fallback returns unrelated lines too, so callers
        // still test each line with names() or namesWith().
        if (id.isEmpty() || leadingName(id) != id)
            return m_lines;   // an unusual id: let every line be looked at
        QList<SwitchingLine> lines;
        for (int i : m_byName.value(id))
            lines.append(m_lines[i]);
        return lines;
    }

    // Waited for but not triggered gives input_passive, triggered but not waited for gives output,
    // both give internal_writable, and neither gives internal_automatic. The order of the lines
    // does not matter here.
    QString signalClass(const QString& id) const
    {
        bool waited = false;
        bool triggered = false;
        for (const SwitchingLine& line : naming(id)) {
            if (!line.names(id))
                continue;
            (line.wait ? waited : triggered) = true;
        }
        if (waited)
            return triggered ? QStringLiteral("internal_writable") : QStringLiteral("input_passive");
        return triggered ? QStringLiteral("output") : QStringLiteral("internal_automatic");
    }

    bool momentary(const QString& id) const
    {
        const QList<SwitchingLine> lines = naming(id);
        // `on` is tested before `off` in the input loop below, so a wait line carrying both words
        // after the id counts as a wait for on.
        const auto on = [&id](const SwitchingLine& l) { return l.wait && l.namesWith(id, QStringLiteral("通")); };
        const auto off = [&id](const SwitchingLine& l) { return l.wait && l.namesWith(id, QStringLiteral("断")); };
        bool seenOn = false;
        if (id.startsWith(QLatin1String("DI"))) {
            // An input is a pulse when the program only ever waits for it to come on.
            for (const SwitchingLine& line : lines) {
                // One wait for off settles the answer as false wherever it stands, even before the
                // waits for on. An input with no wait for on is not momentary either.
                if (on(line))
                    seenOn = true;
                else if (off(line))
                    return false;
            }
            return seenOn;
        }
        // Any other signal is a pulse when, after waiting for it, the program
        // switches it off again.
        for (const SwitchingLine& line : lines) {
            // Order decides here: a wait for B4 通 followed later by a trigger of B4 断 gives true,
            // while the same two lines the other way round give false.
            if (on(line))
                seenOn = true;
            else if (seenOn && !line.wait && line.namesWith(id, QStringLiteral("断")))
                return true;
        }
        return false;
    }

private:
    QList<SwitchingLine> m_lines;
    QHash<QString, QList<int>> m_byName;
};

// Axis numbers in numeric order (then as text), so the axis groups of the
// document never change places between runs.
bool axisBefore(const QString& a, const QString& b)
{
    // Numeric order puts 2 before 10, which text order would not. Numbers that compare equal, such
    // as "02" and "2", fall back to text, as do digits too long for 64 bits, which both read as 0.
    // The ordering therefore stays strict, as std::sort requires.
    const qint64 na = a.toLongLong();
    const qint64 nb = b.toLongLong();
    return na != nb ? na < nb : a < b;
}

}  // namespace

QString signal_contract_generator::typeCodeToDataType(const QString& typeCode)
{
    if (typeCode == QLatin1String("B"))
        return QStringLiteral("bool");
    // The match is exact and case-sensitive, and a code that is neither B nor in this list becomes
    // int32.
    static const QStringList floats{QStringLiteral("F"), QStringLiteral("Pa"), QStringLiteral("Ai"),
                                    QStringLiteral("Ao"), QStringLiteral("Se")};
    return floats.contains(typeCode) ? QStringLiteral("float32") : QStringLiteral("int32");
}

// Splits the text and builds a whole index for a single question. generate() keeps one
// SwitchingLines for all its signals instead, and anything asking about many ids should do the
// same.
QString signal_contract_generator::inferSignalClass(const QString& text, const QString& id)
{
    return SwitchingLines(splitProgramLines(text)).signalClass(id);
}

bool signal_contract_generator::isMomentary(const QString& text, const QString& id)
{
    return SwitchingLines(splitProgramLines(text)).momentary(id);
}

// Finds the given frame of the given thread, then reads on until a line proves an alarm or the
// block ends. Reaching the end of the program without proof, or never meeting the frame, gives
// false.
bool signal_contract_generator::isAlarmBlock(const QStringList& lines, const QString& thread, int frame)
{
    // Matches a line with "_停止" unless it speaks of the stopped state (停止状态) or switches DO1.2
    // off. One such line proves nothing by itself; the test further down wants two.
    const auto isStopLine = [](const QString& s) {
        return s.contains(QStringLiteral("_停止")) && !s.contains(QStringLiteral("停止状态"))
               && !s.contains(QStringLiteral("DO1.2_断"));
    };

    QStringList collected;
    bool inBlock = false;
    for (const QString& raw : lines) {
        const InstructionLineParts parts = splitInstructionLine(raw);
        // Blank lines, comments and the user's notes after a line say nothing.
        if (parts.kind == InstructionLineParts::Other)
            continue;
        const QString& line = parts.code;
        QString head;
        int n = -1;
        if (parts.kind == InstructionLineParts::Instruction) {
            head = parts.threadKey();
            n = parts.frame;
        } else if (parts.kind == InstructionLineParts::Declaration) {
            // A state or action line named like a frame (M1_6[1_6_动作]) is
            // placed as that frame of that thread, as an instruction would be.
            static const QRegularExpression frameRe(QStringLiteral("^([A-Za-z]+\\d+\\w*)_(\\d+)$"));
            // Cuts the text at "[", and left() returns the whole line when there is none.
            // M1_6[1_6_动作] becomes M1_6, giving thread M1 and frame 6. The last underscore is the
            // one that splits.
            const QRegularExpressionMatch m = frameRe.match(line.left(line.indexOf(QLatin1Char('['))));
            if (m.hasMatch()) {
                head = m.captured(1);
                n = parseIntOrZero(m.captured(2));
            }
        }
        // A line whose head stays null skips the thread and frame tests and counts towards the
        // block if one is open. Lines of other threads are passed over without closing it.
        if (!head.isNull()) {
            if (head != thread)
                continue;
            // Higher frames stay part of the block. For frame 7, the thread's frames 8 and 9 are
            // read as well, but a later return to frame 6 ends the search with false.
            if (n == frame)
                inBlock = true;
            else if (n < frame && inBlock)
                return false;
        }
        if (!inBlock)
            continue;

        collected.append(line);
        if (line.contains(QStringLiteral("触发_输出_DO1.2_通")) || line.contains(QStringLiteral("紧急停止")))
            return true;
        if (line.contains(QStringLiteral("帧环_控制")) && line.contains(QStringLiteral("_停止")))
            return true;
        // The current line is already in `collected`, so a count above 1 means an earlier stop
        // line exists in the same block. Appending after this test would shift the threshold.
        if (isStopLine(line) && std::count_if(collected.cbegin(), collected.cend(), isStopLine) > 1)
            return true;
        // A line starting with E (the sequential footer E1_T1) ends the
        // block, and one starting with F (the combinational footer F1_T1)
        // unless it names a frame loop.
        if (line.startsWith(QLatin1Char('E')) || (line.startsWith(QLatin1Char('F')) && !line.contains(QStringLiteral("帧环"))))
            return false;
    }
    return false;
}

// Reads `comparisons` and `lines`, so parseComparisons() has to run first; before that, or for an
// id that is not the left side of a comparison, the result is just default_value 0.
QJsonObject signal_contract_generator::buildDomain(const QString& id) const
{
    QJsonObject domain{{QStringLiteral("default_value"), 0}};
    QList<int> values;
    QString minimum;
    QString maximum;
    bool equality = false;

    for (const SignalCompare& c : comparisons.value(id)) {
        bool ok = false;
        const int n = c.right.toInt(&ok);
        // The right side may be a register, in which case toInt() fails. An equality with a
        // register therefore adds no value, and it matches neither bound test below.
        if (c.op == QLatin1String("==") && ok) {
            if (!values.contains(n))
                values.append(n);
            equality = true;
            continue;
        }
        // The flag is checked first because isAlarmBlock() scans the program from its start for
        // every call.
        if (!c.hasFrameJump || !isAlarmBlock(lines, c.thread, c.jumpFrame))
            continue;
        // Jumping to an alarm when the signal rises past a value bounds it
        // from above; jumping when it falls below bounds it from below.
        if (c.op == QLatin1String(">") || c.op == QLatin1String(">="))
            maximum = c.right;
        else if (c.op == QLatin1String("<") || c.op == QLatin1String("<="))
            minimum = c.right;
    }

    // Equality wins: once a number was compared with ==, bounds found on other lines are left out.
    // The domain thus carries values or a range, not both.
    if (equality) {
        // A signal compared only with 1 is taken as on/off and gets 0 as well. The values {2} stay
        // as they are, and {3, 1} merely becomes 1, 3.
        if (values == QList<int>{1})
            values.prepend(0);
        std::sort(values.begin(), values.end());
        QJsonArray list;
        for (int v : values)
            list.append(domainValue(QString::number(v), v));
        domain.insert(QStringLiteral("values"), list);
        return domain;
    }
    // Bounds are stored as text, since a bound can be a register name such as G11 as well as a
    // number. When several alarm jumps bound the same side, the last one in the program stands.
    QJsonObject range;
    if (!minimum.isEmpty())
        range.insert(QStringLiteral("min"), minimum);
    if (!maximum.isEmpty())
        range.insert(QStringLiteral("max"), maximum);
    if (!range.isEmpty())
        domain.insert(QStringLiteral("range"), range);
    return domain;
}

// Expands ranges first, then collects single names over the same text. The result is keyed by name
// in text order, so B10 comes before B2, and generate() emits the bits in that order.
QMap<QString, BitSignalInfo> signal_contract_generator::scanBitSignals(const QString& text, QStringList* skipped)
{
    static const QRegularExpression bRange(QStringLiteral("B(\\d+)~B(\\d+)"));
    // The back reference \1 makes both ends the same kind, so DI to DO is not read as a range.
    static const QRegularExpression ioRange(QStringLiteral("(DI|DO)(\\d+)\\.(\\d+)~\\1(\\d+)\\.(\\d+)"));
    // The lookbehind keeps a B inside a longer word from matching: "AB4" does not name B4. The DI
    // and DO patterns below do the same.
    static const QRegularExpression bRe(QStringLiteral("(?<![A-Za-z0-9])B(\\d+)(?![0-9])"));
    static const QRegularExpression diRe(QStringLiteral("(?<![A-Za-z0-9])DI(\\d+)\\.(\\d+)(?![0-9])"));
    static const QRegularExpression doRe(QStringLiteral("(?<![A-Za-z0-9])DO(\\d+)\\.(\\d+)(?![0-9])"));

    QMap<QString, BitSignalInfo> bits;
    // Repeats are normal, because the single-name patterns meet the written ends of each range
    // again. For the same reason the two ends of a skipped range are still listed.
    const auto addBitSignal = [&bits](const QString& name) {
        if (bits.contains(name))
            return;
        QString kind;
        if (name.startsWith(QLatin1String("DI")))
            kind = QStringLiteral("DI");
        else if (name.startsWith(QLatin1String("DO")))
            kind = QStringLiteral("DO");
        else if (name.startsWith(QLatin1Char('B')))
            kind = QStringLiteral("B");
        bits.insert(name, BitSignalInfo{kind, name});
    };
    // Both ends included, in ascending order; a range longer than the pool
    // is reported and left out.
    const auto expand = [&](const QString& written, int a, int b, const auto& nameOf) {
        const int lo = std::min(a, b);
        const int hi = std::max(a, b);
        // Widening before the subtraction prevents int overflow, and the +1 counts both ends.
        // B0~B65535 makes 65536 names and is accepted; B0~B65536 makes one more and is skipped.
        if (qint64(hi) - qint64(lo) + 1 > kMaxSignalExpansion) {
            const QString message = QStringLiteral("位范围 %1 超出变量池（%2 字节），已跳过")
                                        .arg(written)
                                        .arg(kMaxSignalExpansion);
            if (skipped)
                skipped->append(message);
            return;
        }
        // A 64-bit counter lets the loop end even when `hi` is the largest int, where an int
        // counter would overflow.
        for (qint64 k = lo; k <= hi; ++k)
            addBitSignal(nameOf(int(k)));
    };

    auto it = bRange.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        expand(m.captured(0), parseIntOrZero(m.captured(1)), parseIntOrZero(m.captured(2)),
               [](int k) { return QStringLiteral("B%1").arg(k); });
    }
    it = ioRange.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // DI1.0~DI1.7 gives the prefix "DI1." and the numbers 0 to 7. The lambda holds the prefix
        // by reference, which works because expand() calls it before returning.
        const QString prefix = m.captured(1) + QString::number(parseIntOrZero(m.captured(2))) + QLatin1Char('.');
        expand(m.captured(0), parseIntOrZero(m.captured(3)), parseIntOrZero(m.captured(5)),
               [&prefix](int k) { return prefix + QString::number(k); });
    }
    it = bRe.globalMatch(text);
    while (it.hasNext())
        addBitSignal(QStringLiteral("B") + it.next().captured(1));
    for (const auto& [re, prefix] : {std::pair{&diRe, QStringLiteral("DI")}, std::pair{&doRe, QStringLiteral("DO")}}) {
        it = re->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            addBitSignal(prefix + m.captured(1) + QLatin1Char('.') + m.captured(2));
        }
    }
    return bits;
}

void signal_contract_generator::parseComparisons(const QString& text)
{
    // Lines and comparisons are replaced together so that they describe the same text: the jump
    // frames recorded below are later searched for in these lines.
    lines = splitProgramLines(text);
    comparisons.clear();
    for (const QString& text : std::as_const(lines)) {
        const InstructionLineParts line = splitInstructionLine(text);
        const ReadResult r = readLineRecord(line);
        const InstructionRecord& rec = r.record;
        if (r.outcome != ReadResult::Matched || rec.type != Logic || rec.value(QStringLiteral("mode")) != QStringLiteral("逻辑比较"))
            continue;
        SignalCompare c;
        c.left = rec.value(QStringLiteral("base"));
        c.op = rec.value(QStringLiteral("cmpOperator"));
        c.right = rec.value(QStringLiteral("compare"));
        // The left side must be a register and the right a register or plain digits; other
        // comparisons are dropped. An entry is filed under its left side alone, so G5 > G11 says
        // nothing about G11.
        if (!SignalNames::isRegisterName(c.left) || c.op.isEmpty()
            || !(SignalNames::isRegisterName(c.right) || allDigits(c.right)))
            continue;
        const QString jump = rec.value(QStringLiteral("frameJump"));
        // A comparison without a numeric frame jump is still recorded, because buildDomain() takes
        // values from equalities whether or not they jump.
        if (rec.value(QStringLiteral("enableMode")) == QStringLiteral("帧号跳转") && allDigits(jump)) {
            c.hasFrameJump = true;
            c.jumpFrame = parseIntOrZero(jump);
        }
        c.thread = line.threadKey();
        comparisons[c.left].append(c);
    }
}

void signal_contract_generator::warn(const QString& message)
{
    m_warnings.append(message);
    spdlog::warn("{}", message.toStdString());
}

QJsonObject signal_contract_generator::generate(const QList<VariableEntry*>& variables, const QString& text)
{
    m_warnings.clear();
    // Has to come before the SwitchingLines index and the first buildDomain() call, which would
    // otherwise work on the lines of an earlier call or on none.
    parseComparisons(text);   // also sets lines

    QJsonArray signalList;
    QSet<QString> seenIds;
    const SwitchingLines switching(lines);

    // Typed variables, in the store's order; equal ids are all kept.
    for (const VariableEntry* v : variables) {
        if (!v)
            continue;
        const QString id = variableId(*v);
        QJsonObject domain = buildDomain(id);
        int initial = 0;
        // buildDomain() has already put in default_value 0, and insert() replaces it only when the
        // variable's chosen value reads as an integer.
        if (intOf(chosenValue(*v), &initial))
            domain.insert(QStringLiteral("default_value"), initial);
        signalList.append(signalEntry(id, v->alias.isEmpty() ? v->name : v->alias,
                                      v->isGlobal ? QStringLiteral("user_requirement")
                                                  : QStringLiteral("implementation_generated"),
                                      switching.signalClass(id), typeCodeToDataType(v->typeCode), domain,
                                      switching.momentary(id)));
        seenIds.insert(id);
    }

    // Bits the program names, by name.
    QStringList skipped;
    const QMap<QString, BitSignalInfo> bits = scanBitSignals(text, &skipped);
    for (const QString& message : std::as_const(skipped))
        warn(message);
    for (auto it = bits.cbegin(); it != bits.cend(); ++it) {
        const QString& name = it.key();
        // A typed variable takes precedence over a bit of the same name, so its alias, role and
        // domain are the ones kept.
        if (seenIds.contains(name))
            continue;
        const QString& kind = it->kind;
        // The class follows from the kind of bit alone, unlike that of typed variables, which
        // comes from the switching lines. Only the momentary flag below is still read from the
        // program.
        const QString signalClass = kind == QLatin1String("DI")   ? QStringLiteral("input_passive")
                                    : kind == QLatin1String("DO") ? QStringLiteral("output")
                                                                  : QStringLiteral("internal_writable");
        signalList.append(signalEntry(
            name, name, kind == QLatin1String("B") ? QStringLiteral("implementation_generated")
                                                   : QStringLiteral("user_requirement"),
            signalClass, QStringLiteral("bool"),
            QJsonObject{{QStringLiteral("default_value"), 0}, {QStringLiteral("values"), onOffValues()}},
            switching.momentary(name)));
        // Bit names never meet the register and fixed ids below.
    }

    // Register tables walked by a cursor: base .. limit-1 as integers.
    QMap<QString, int> valueById;
    // Variables without an integer value are left out, so a table that refers to one is skipped
    // below. With repeated ids the last integer value wins.
    for (const VariableEntry* v : variables) {
        int n = 0;
        if (v && intOf(chosenValue(*v), &n))
            valueById.insert(variableId(*v), n);
    }
    for (const CursorBlock& block : cursorBlocks(lines)) {
        // These are the contents of the registers, not their numbers. A missing one reads as -1: a
        // missing base fails b < 0, and a missing limit is never above a valid base, so both cases
        // are skipped along with empty tables.
        const qint64 b = valueById.value(block.base, -1);
        const qint64 l = valueById.value(block.limit, -1);
        if (l <= b || b < 0)
            continue;
        // The limit is exclusive, so the count is l - b without the +1 that a bit range needs.
        if (l - b > kMaxSignalExpansion) {
            warn(QStringLiteral("寄存器表 %1（%2=%3 至 %4=%5）超出变量池（%6 字节），已跳过")
                     .arg(block.cursor, block.base, QString::number(b), block.limit, QString::number(l),
                          QString::number(kMaxSignalExpansion)));
            continue;
        }
        // The ids take the cursor's letter. With cursor G5, base value 100 and limit value 104,
        // the entries are G100 to G103.
        const QString prefix = block.cursor.left(1);
        for (qint64 k = b; k < l; ++k) {
            const QString id = prefix + QString::number(k);
            // Tables may overlap each other or cover a typed variable; the first entry for an id
            // stays.
            if (seenIds.contains(id))
                continue;
            signalList.append(signalEntry(id, id, QStringLiteral("user_requirement"),
                                          prefix == QLatin1String("G") ? QStringLiteral("input_passive")
                                                                       : QStringLiteral("internal_automatic"),
                                          QStringLiteral("int32"), QJsonObject{{QStringLiteral("default_value"), 0}},
                                          false));
            seenIds.insert(id);
        }
    }

    const auto addFixedSignal = [&](const QString& id, const QString& name, const QJsonArray& values) {
        if (seenIds.contains(id))
            return;
        signalList.append(signalEntry(id, name, QStringLiteral("implementation_generated"),
                                      QStringLiteral("internal_automatic"), QStringLiteral("int32"),
                                      QJsonObject{{QStringLiteral("default_value"), 0}, {QStringLiteral("values"), values}},
                                      false));
        seenIds.insert(id);
    };

    // Run modes of the objects and frame loops the program controls.
    static const QStringList runModes{QStringLiteral("停止"), QStringLiteral("运行"), QStringLiteral("暂停")};
    static const QStringList axisModes{QStringLiteral("速度控制"), QStringLiteral("单轴运动"), QStringLiteral("单轴操作"),
                                       QStringLiteral("单轴等待")};
    // The map keeps its keys sorted, so the mode signals come out in the same order on each run.
    // The sets are only asked whether they contain an action, so their own order has no effect.
    QMap<QString, QSet<QString>> controlActions;
    QStringList axes;
    for (const QString& text : std::as_const(lines)) {
        const InstructionLineParts line = splitInstructionLine(text);
        if (line.kind != InstructionLineParts::Instruction)
            continue;
        const ReadResult r = readLineRecord(line);
        const InstructionRecord& rec = r.record;
        const QString control = rec.value(QStringLiteral("control"));
        if (r.outcome == ReadResult::Matched && rec.type == FrameLoop && rec.value(QStringLiteral("mode")) == QStringLiteral("帧环控制")
            && runModes.contains(control)) {
            const QString op = rec.value(QStringLiteral("opMode"));
            // A single thread and a span of threads get separate keys: a span from 1 to 3 is filed
            // under 帧环1_3 and becomes SYS_帧环1_3_MODE.
            if (op == QStringLiteral("单线程操作"))
                controlActions[QStringLiteral("帧环") + rec.value(QStringLiteral("opThread"))].insert(control);
            else if (op == QStringLiteral("多线程操作"))
                controlActions[QStringLiteral("帧环%1_%2").arg(rec.value(QStringLiteral("startThread")),
                                                                rec.value(QStringLiteral("endThread")))]
                    .insert(control);
            continue;
        }
        if (r.outcome == ReadResult::Matched && rec.type == Control && runModes.contains(control)) {
            controlActions[rec.value(QStringLiteral("object"))].insert(control);
            continue;
        }
        // 运动_<mode>_<axis>_...: the axis a motion line drives.
        const QStringList fields = line.fields();
        // value() gives an empty string on a short line, and allDigits() then rejects it. This
        // test works on the raw fields, so a motion line counts even if readLineRecord() did not
        // match it.
        const QString axis = fields.value(2);
        if (fields.size() > 3 && familyOfWord(fields[0]) == &motionFamily() && axisModes.contains(fields[1]) && allDigits(axis)
            && !axes.contains(axis))
            axes.append(axis);
    }
    for (auto it = controlActions.cbegin(); it != controlActions.cend(); ++it) {
        // Stop and run are listed for every controlled object, even if the program uses just one
        // of them; pause appears only when some line pauses that object.
        const bool pause = it->contains(QStringLiteral("暂停"));
        QJsonArray values{domainValue(QStringLiteral("停止"), 0), domainValue(QStringLiteral("运行"), 1)};
        if (pause)
            values.append(domainValue(QStringLiteral("暂停"), 2));
        addFixedSignal(QStringLiteral("SYS_%1_MODE").arg(it.key()),
                       QStringLiteral("%1 的运行状态（0停止/1运行%2）").arg(it.key(), pause ? QStringLiteral("/2暂停") : QString()),
                       values);
    }

    // Axes were gathered in the order met, so sorting makes the output independent of where the
    // motion lines stand.
    std::sort(axes.begin(), axes.end(), axisBefore);
    for (const QString& n : std::as_const(axes)) {
        addFixedSignal(QStringLiteral("SYS_AXIS%1_CMD").arg(n), QStringLiteral("轴%1 动作命令（0空闲/1绝对/2增量/3回零/4急停）").arg(n),
                       {domainValue(QStringLiteral("空闲"), 0), domainValue(QStringLiteral("绝对运动"), 1),
                        domainValue(QStringLiteral("增量运动"), 2), domainValue(QStringLiteral("回零"), 3),
                        domainValue(QStringLiteral("紧急停止"), 4)});
        addFixedSignal(QStringLiteral("SYS_AXIS%1_DIR").arg(n), QStringLiteral("轴%1 运动方向（0反向/1正向）").arg(n),
                       {domainValue(QStringLiteral("反向"), 0), domainValue(QStringLiteral("正向"), 1)});
        addFixedSignal(QStringLiteral("SYS_AXIS%1_STATE").arg(n), QStringLiteral("轴%1 运动状态（0停止/1运动中）").arg(n),
                       {domainValue(QStringLiteral("停止"), 0), domainValue(QStringLiteral("运动中"), 1)});
    }

    return QJsonObject{{QStringLiteral("schema_version"), QStringLiteral("2.0")},
                       {QStringLiteral("signals"), signalList}};
}
