// Decoders of the timing and thread-flow records: delay, count, jump, hold,
// frame loop and pipe.
#include "encoding/instruction_encoder.h"

#include "encoding/instruction_decoder_support.h"
#include "encoding/signal_operands.h"
#include "language/family_frame_loop.h"
#include "language/family_pipe.h"

#include "variables/typed_variable_manager.h"

#include <algorithm>

using namespace encoding;
using namespace encoding::decoding;

namespace {

// These type codes also appear as keys of the dispatch table in decodeNumericToInstruction(), so
// both places must agree. They select the leading C in place of L.
constexpr int kCombinationalFrameLoop = 23;
constexpr int kCombinationalPipe = 20;

QString n(int v) { return QString::number(v); }

} // namespace

// Field 4 selects the mode and with it how many fields are needed. The size is checked per mode
// because number() gives 0 for a missing field, and a cut record would otherwise read as a delay
// with zeros. "1,5,5,1,200" gives N1_5[延时_数值模式_200]-->.
QString InstructionEncoder::decodeDelayInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 5)
        return QString();
    const QString head = QStringLiteral("N%1_%2").arg(n(f.number(1)), n(f.number(2)));
    switch (f.number(4)) {
    case 1:
        return QStringLiteral("%1[延时_数值模式_%2]-->").arg(head, n(f.number(5)));
    case 2:
        if (f.size() < 8)
            return QString();
        return QStringLiteral("%1[延时_数值时分模式_%2:%3:%4:%5]-->")
            .arg(head, n(f.number(5)), n(f.number(6)), n(f.number(7)), n(f.number(8)));
    case 3:
        if (f.size() < 6)
            return QString();
        return QStringLiteral("%1[延时_单寄存器模式_%2]-->").arg(head, registerText(kDelayLetters, f.number(5), f.number(6)));
    case 4: {
        if (f.size() < 6)
            return QString();
        const QString letters = lettersOf(kDelayLetters, f.number(5));
        const int index = f.number(6);
        // The record names the first of four registers; the time shown is
        // what they hold now.
        QStringList values;
        // A missing store, table or entry counts as 0, so the text has four parts in every case.
        // Because the values are read at decoding time, the same record can give different text
        // later. Type 3 with index 10 reads W10 to W13; if they hold 1, 30, 0 and 0, the line ends
        // in W10_1:30:0:0.
        TypedVariableManager* store = TypedVariableManager::getInstance();
        TypedVariableTable* table = store ? store->getTable(letters) : nullptr;
        for (int i = 0; i < 4; ++i) {
            const VariableEntry* entry = table ? table->getVariableByIndex(index + i) : nullptr;
            values << n(entry ? entry->value.toInt() : 0);
        }
        return QStringLiteral("%1[延时_寄存器时分模式_%2%3_%4]-->").arg(head, letters, n(index), values.join(QLatin1Char(':')));
    }
    default:
        return QString();
    }
}

QString InstructionEncoder::decodeCountInstruction(const QString& line)
{
    // thread, frame, type, counter, mode, then the preset (mode 1) or the
    // register type and index (mode 2), then the target frame when the line
    // had a target.
    const RecordFields f(line);
    if (f.size() < 5)
        return QString();
    const int thread = f.number(1);
    const int frame = f.number(2);
    const QString named = findNodeHeadByFrameNumber(thread, frame);
    // Only mode 2 is tested; any other value is read as a preset.
    if (f.number(5) == 2) {
        if (f.size() < 7)
            return QString();
        // The target is field 8 here and field 7 in the preset form, since the register takes two
        // fields where the preset takes one. Without the field the line ends after the arrow.
        const QString target = f.size() >= 8 ? QStringLiteral("|%1|").arg(decodedFrameTarget(thread, f.number(8))) : QString();
        return QStringLiteral("%1%2_%3[计数_寄存器模式_%4_%5]-->%6")
            .arg(named.isEmpty() ? QStringLiteral("N") : named, n(thread), n(frame), lettersOf(kDelayLetters, f.number(6)),
                 n(f.number(7)), target);
    }
    if (f.size() < 6)
        return QString();
    const QString target = f.size() >= 7 ? QStringLiteral("|%1|").arg(decodedFrameTarget(thread, f.number(7))) : QString();
    // Here the frame number follows N directly when the head has no name, while the register form
    // writes thread and frame after it. With no names known, "1,5,7,3,1,10,20" gives
    // N5[1_5_计数_数值模式_10]-->|F20|.
    return QStringLiteral("%1[%2_%3_计数_数值模式_%4]-->%5")
        .arg(named.isEmpty() ? QStringLiteral("N%1").arg(frame) : named, n(thread), n(frame), n(f.number(6)), target);
}

QString InstructionEncoder::decodeJumpInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 5)
        return QString();
    const int thread = f.number(1);
    // Field 4 is the frame the jump leaves from and field 5 the one it goes to; both are looked up
    // in the record's own thread. An unnamed start reads "N?", an unnamed target "F" and its
    // number, so "1,0,8,5,20" gives N?[1_0_跳转]-->F20 when neither has a name.
    const QString leading = findNodeHeadByFrameNumber(thread, f.number(4));
    return QStringLiteral("%1[%2_%3_跳转]-->%4")
        .arg(leading.isEmpty() ? QStringLiteral("N?") : leading, n(thread), n(f.number(2)),
             decodedFrameTarget(thread, f.number(5)));
}

// The frame is written twice, as the head and inside the brackets. Register letters come from the
// hold table, where 3 is D: "1,5,10,3,8" gives 5[1_5_保持_保持时间_D8]-->.
QString InstructionEncoder::decodeHoldInstruction(const QString& line)
{
    const RecordFields f(line);
    if (f.size() < 5)
        return QString();
    return QStringLiteral("%1[%2_%3_保持_保持时间_%4]-->")
        .arg(n(f.number(2)), n(f.number(1)), n(f.number(2)), registerText(kHoldLetters, f.number(4), f.number(5)));
}

namespace encoding::decoding {

// Only the first four fields are required. A record too short for its parameters still gives a
// line, filled with the defaults set below.
QString decodeFrameLoopRecord(const RecordFields& f)
{
    if (f.size() < 4)
        return QString();
    const bool combinational = f.number(3) == kCombinationalFrameLoop;
    const QString head = QStringLiteral("%1%2_%3").arg(combinational ? QStringLiteral("C") : QStringLiteral("L"),
                                                       n(f.number(1)), n(f.number(2)));
    // An action code without a word reads as 运行.
    auto action = [](int code) { return wordOf(frameLoopFamily().actions, code, "运行"); };
    QString kind;
    // Stays in place for a jump or a wait with fewer than six fields.
    QString parameters = QStringLiteral("0_0");
    switch (f.number(4)) {
    case 1:
        kind = QStringLiteral("跳转");
        if (f.size() >= 6)
            parameters = QStringLiteral("%1_%2").arg(n(f.number(5)), n(f.number(6)));
        break;
    case 2:
        kind = QStringLiteral("控制");
        // Kept when field 5 is neither 0 nor 1, or when the fields its form needs are not there.
        parameters = QStringLiteral("单线程操作_1_运行");
        if (f.size() >= 7 && f.number(5) == 0)
            parameters = QStringLiteral("单线程操作_%1_%2").arg(n(f.number(6)), action(f.number(7)));
        else if (f.size() >= 8 && f.number(5) == 1)
            parameters = QStringLiteral("多线程操作_%1_%2_%3").arg(n(f.number(6)), n(f.number(7)), action(f.number(8)));
        break;
    default:
        // A wait holds thread and frame; a check adds its relation.
        kind = f.size() >= 7 ? QStringLiteral("检测") : QStringLiteral("等待");
        if (f.size() >= 6)
            parameters = QStringLiteral("%1_%2").arg(n(f.number(5)), n(f.number(6)));
        if (f.size() >= 7)
            parameters += QLatin1Char('_') + relationWord(f.number(7));
        break;
    }
    return QStringLiteral("%1[帧环_%2_%3]-->").arg(head, kind, parameters);
}

// Field 4 selects the operation, and each has its own field order and minimum size. An unknown
// operation or a short record gives an empty string.
QString decodePipeRecord(const RecordFields& f)
{
    if (f.size() < 4)
        return QString();
    const bool combinational = f.number(3) == kCombinationalPipe;
    const QString prefix = combinational ? QStringLiteral("C") : QStringLiteral("L");
    const QString thread = n(f.number(1));
    const QString frame = n(f.number(2));
    switch (f.number(4)) {
    case 0:
        if (f.size() < 7)
            return QString();
        // The record holds the direction before the two B numbers, while the text puts it between
        // them. The head carries only the thread here; the frame appears inside the brackets.
        return QStringLiteral("%1%2[%2_%3_管道_状态移位_B%4_%5_B%6]-->")
            .arg(prefix, thread, frame, n(f.number(6)), wordOf(pipeFamily().directions, f.number(5), "左移"),
                 n(f.number(7)));
    case 1: {
        // This operation is decoded for the sequential type only; a combinational record gives an
        // empty string.
        if (combinational || f.size() < 9)
            return QString();
        // Field 7 decides how both ends of the range are written: 1 passes the indexes through
        // formatDoFromIndex(), anything else writes them as B numbers. With 1, 100, 0, 3, 6 in
        // fields 5 to 9 the text is D100_=>_B3->B6.
        const bool outputs = f.number(7) == 1;
        const QString first = outputs ? formatDoFromIndex(f.number(8)) : QStringLiteral("B%1").arg(f.number(8));
        const QString last = outputs ? formatDoFromIndex(f.number(9)) : QStringLiteral("B%1").arg(f.number(9));
        return QStringLiteral("%1%2_%3[管道_数据转位_%4_=>_%5->%6]-->")
            .arg(prefix, thread, frame, registerText(kPipeLetters, f.number(5), f.number(6)), first, last);
    }
    case 2:
        if (f.size() < 7)
            return QString();
        // The register comes first and the pipe last: 1, 100, 4 in fields 5 to 7 gives D100=>P4.
        return QStringLiteral("%1%2_%3[管道_数据入管_%4=>P%5]-->")
            .arg(prefix, thread, frame, registerText(kPipeLetters, f.number(5), f.number(6)), n(f.number(7)));
    case 3:
        if (f.size() < 7)
            return QString();
        // The reverse order of the previous case: 4, 1, 100 gives P4=>D100.
        return QStringLiteral("%1%2_%3[管道_数据出管_P%4=>%5]-->")
            .arg(prefix, thread, frame, n(f.number(5)), registerText(kPipeLetters, f.number(6), f.number(7)));
    default:
        return QString();
    }
}

QString decodeClockRecord(const RecordFields& f)
{
    // Six groups: 0 any value, 1 one value, 2 a range, 3 a count and its
    // values, 4 a step.
    QStringList groups;
    int at = 4;
    for (int g = 0; g < 6; ++g) {
        // Past the end number() gives 0, which is also the kind for any value. Without this check
        // a cut record would gain "*" groups it does not hold.
        if (at > f.size())
            return QString();
        const int kind = f.number(at);
        QString text;
        switch (kind) {
        case 0: text = QStringLiteral("*"); at += 1; break;
        case 1: text = n(f.number(at + 1)); at += 2; break;
        case 2: text = QStringLiteral("%1-%2").arg(n(f.number(at + 1)), n(f.number(at + 2))); at += 3; break;
        case 3: {
            // A negative count is taken as 0, which keeps the cursor from moving back. The group
            // then has empty text and takes two fields.
            const int count = std::max(f.number(at + 1), 0);
            QStringList values;
            for (int i = 0; i < count; ++i)
                values << n(f.number(at + 2 + i));
            text = values.join(QLatin1Char(','));
            at += 2 + count;
            break;
        }
        case 4: text = QStringLiteral("*/%1").arg(n(f.number(at + 1))); at += 2; break;
        default: return QString();
        }
        groups << text;
    }
    // `at` is now one past the last field used. This catches a last group whose values run beyond
    // the record; for earlier groups the check at the top of the loop does so. Fields left over
    // after the sixth group are ignored.
    if (at - 1 > f.size())
        return QString();
    return QStringLiteral("L%1_%2[时钟_%3]-->").arg(n(f.number(1)), n(f.number(2)), groups.join(QLatin1Char('_')));
}

} // namespace encoding::decoding
