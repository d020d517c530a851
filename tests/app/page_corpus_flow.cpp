/*
 * Builds the timing and flow lines of the corpus. Each generator crosses a set of labels, which
 * cover the thread and frame numbers, with the bodies its family allows, and flowLines joins the
 * results. Ranges, registers and words come from the family tables, while names such as 就绪 and 工位
 * are fixed here and must match what the test's context declares, wires or programs. A new
 * generator has to be added to flowLines, or its lines never reach the corpus.
 */
#include "page_corpus.h"

#include "language/family_clock.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"

namespace pagecorpus {

namespace {

// The ends of a range and a value inside it.
QStringList endsOf(const NumberRange& range, qint64 inside)
{
    // The inside value is not checked against the range; choosing one that fits is up to the
    // caller.
    return {n(range.minimum), n(inside), n(range.maximum)};
}


// Labels at the ends of the thread and frame numbers, in the sections a
// family may stand in.
QStringList labels(int sections, const QString& sequentialHead = QStringLiteral("L"))
{
    QStringList heads;
    // Sections are flags, so a family that stands in both kinds gets a head for each.
    if (sections & SequentialSection)
        heads << sequentialHead;
    if (sections & CombinationalSection)
        heads << QStringLiteral("C");
    QStringList out;
    // Thread and frame move together, which gives five labels a head instead of 25. The pairs 99,
    // 999 and 100, 1000 stand on either side of the point where each number gains a digit.
    for (const QString& head : heads)
        for (const auto& [thread, frame] : {std::pair<qint64, qint64>{1, 3}, {kThreadNumbers.minimum, kFrameNumbers.minimum},
                                            {99, 999}, {100, 1000}, {kThreadNumbers.maximum, kFrameNumbers.maximum}})
            out << head + n(thread) + QLatin1Char('_') + n(frame);
    return out;
}

QStringList delayLines()
{
    const DelayFamily& d = delayFamily();
    QStringList bodies;
    // 70000 is added because it does not fit in 16 bits.
    for (const QString& value : endsOf(d.steps, 100) + QStringList{QStringLiteral("70000")})
        bodies << QStringLiteral("延时_数值模式_%1]-->").arg(value);
    const QStringList parts = endsOf(d.timeParts, 30);
    // One part at a time takes each of the three values while the others stay 0, which gives 3 * 4
    // = 12 bodies. A part written to the wrong place therefore shows up at once.
    for (const QString& part : parts) {
        bodies << QStringLiteral("延时_数值时分模式_%1:0:0:0]-->").arg(part) << QStringLiteral("延时_数值时分模式_0:%1:0:0]-->").arg(part)
               << QStringLiteral("延时_数值时分模式_0:0:%1:0]-->").arg(part) << QStringLiteral("延时_数值时分模式_0:0:0:%1]-->").arg(part);
    }
    bodies << QStringLiteral("延时_数值时分模式_1:30:5:200]-->") << QStringLiteral("延时_数值时分模式_23:59:59:99]-->");
    for (const QString& reg : registerTexts(d.registers)) {
        bodies << QStringLiteral("延时_单寄存器模式_%1]-->").arg(reg);
        // All zeros and 1:2:3:4 are enough here: four different numbers reveal any two parts that
        // have been swapped.
        for (const QString& times : {QStringLiteral("0:0:0:0"), QStringLiteral("1:2:3:4")})
            bodies << QStringLiteral("延时_寄存器时分模式_%1_%2]-->").arg(reg, times);
    }
    QStringList lines;
    for (const QString& label : labels(AnySection))
        for (const QString& body : bodies)
            lines << label + QLatin1Char('[') + body;
    // Text after the arrow is not part of the line.
    lines << QStringLiteral("L1_3[延时_数值模式_10]--> 等待") << QStringLiteral("L1_3[延时_数值模式_10]-->-----注释");
    return lines;
}

// The names the targets below take, declared as the node's own state and
// action (the context declares every name a line declares).
const QStringList kDeclarations{QStringLiteral("就绪[1_5_状态]-->"), QStringLiteral("夹紧[1_6_动作]-->")};
// Frame numbers with one to four digits, the frame F0, the two declared names, and Fault, which
// begins like a frame number but has no digits after the F.
const QStringList kTargets{QStringLiteral("F1"),   QStringLiteral("F12"), QStringLiteral("F999"), QStringLiteral("F1000"),
                           QStringLiteral("F0"),   QStringLiteral("就绪"), QStringLiteral("夹紧"), QStringLiteral("Fault")};

// The two kinds of section differ in form: sequential lines carry a target between bars and may
// count by value or by register, while combinational lines take a register only and end at the
// arrow.
QStringList countLines()
{
    const CountFamily& c = countFamily();
    QStringList lines;
    for (const QString& label : labels(SequentialSection)) {
        // 0 and 65536 are tried beside the ends of the range, the second being one more than 16
        // bits can hold.
        for (const QString& value : endsOf(c.presets, 10) + QStringList{QStringLiteral("0"), QStringLiteral("65536")})
            for (const QString& target : kTargets)
                lines << label + QStringLiteral("[计数_数值模式_%1]-->|%2|").arg(value, target);
        for (const QString& reg : registerTexts(c.sequentialRegisters)) {
            // The register is split because the line keeps letters and digits in separate fields:
            // G12 is written as G_12.
            const auto text = readRegisterText(reg);
            for (const QString& target : kTargets)
                lines << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->|%3|").arg(text->letters, text->digits, target);
        }
        // One line has blanks after the closing bar and the other has nothing between the bars.
        lines << label + QStringLiteral("[计数_数值模式_10]-->|F1|  ") << label + QStringLiteral("[计数_数值模式_10]-->||");
    }
    for (const QString& label : labels(CombinationalSection))
        for (const QString& reg : registerTexts(c.combinationalRegisters)) {
            const auto text = readRegisterText(reg);
            lines << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->").arg(text->letters, text->digits)
                  << label + QStringLiteral("[计数_寄存器模式_%1_%2]-->  ").arg(text->letters, text->digits);
        }
    return lines;
}

QStringList jumpAndStopLines()
{
    QStringList lines;
    for (const QString& label : labels(AnySection)) {
        // Unlike a count, a jump names its target without bars. The added "F1  " tries blanks
        // after the target.
        for (const QString& target : kTargets + QStringList{QStringLiteral("F2"), QStringLiteral("F1  ")})
            lines << label + QStringLiteral("[跳转]-->") + target;
        lines << label + QStringLiteral("[停止_时序停止]-->") << label + QStringLiteral("[停止_时序停止]-->  ");
    }
    return lines;
}

QStringList holdLines()
{
    const HoldFamily& h = holdFamily();
    QStringList lines;
    for (const QString& label : labels(AnySection, QStringLiteral("C")))
        for (const QString& reg : registerTexts(h.registers) + QStringList{h.defaultRegister})
            lines << label + QStringLiteral("[保持_保持时间_%1]-->").arg(reg);
    return lines;
}

// The context wires the node 工位 to 传送带 and 气缸 to it.
QStringList controlLines()
{
    // Each object is paired with each control word. The three names differ in their place in the
    // wiring: one on either side of it for 传送带 and 工位, and S2, which the wiring described above
    // does not mention.
    const ControlFamily& c = controlFamily();
    QStringList lines;
    for (const QString& label : labels(AnySection))
        for (const QString& object : {QStringLiteral("传送带"), QStringLiteral("工位"), QStringLiteral("S2")})
            for (const QString& control : c.controls.texts())
                lines << label + QStringLiteral("[控制_%1_%2]-->").arg(object, control);
    return lines;
}

// One field at a time runs through seven texts, four fixed forms and three from its own range,
// while the others keep a plain schedule. That makes 7 * kFieldCount lines for each label.
QStringList clockLines()
{
    const ClockFamily& c = clockFamily();
    QStringList lines;
    const QStringList forms{QStringLiteral("*"), QStringLiteral("*/5"), QStringLiteral("1,3"), QStringLiteral("1-3")};
    for (const QString& label : labels(AnySection, QStringLiteral("C"))) {
        for (int i = 0; i < ClockFamily::kFieldCount; ++i) {
            const NumberRange& values = c.fields[i].values;
            QStringList texts = forms;
            texts << n(values.minimum) << n(values.maximum) << n(values.minimum) + QLatin1Char('-') + n(values.maximum);
            for (const QString& text : texts) {
                QStringList fields{QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("8"), QStringLiteral("*"),
                                   QStringLiteral("*"), QStringLiteral("1-5")};
                fields[i] = text;
                lines << label + QStringLiteral("[时钟_%1]-->").arg(fields.join(QLatin1Char('_')));
            }
        }
    }
    return lines;
}

// The context's program has threads 1 to 3 with frames 1 and 2.
QStringList frameLoopLines()
{
    const FrameLoopFamily& l = frameLoopFamily();
    QStringList lines;
    // The first three targets lie in the program described above; the last takes the highest
    // thread and frame the family allows.
    const QStringList targets{QStringLiteral("1_1"), QStringLiteral("2_2"), QStringLiteral("3_1"),
                              n(l.threads.maximum) + QLatin1Char('_') + n(l.frames.maximum)};
    for (const QString& label : labels(AnySection)) {
        for (const QString& target : targets) {
            lines << label + QStringLiteral("[帧环_等待_%1]-->").arg(target) << label + QStringLiteral("[帧环_检测_%1]-->").arg(target)
                  << label + QStringLiteral("[帧环_跳转_%1]-->").arg(target);
            // Only the 检测 form takes a relation, and it is also valid to try it without one, as
            // above.
            for (const QString& relation : l.relations.allTexts())
                lines << label + QStringLiteral("[帧环_检测_%1_%2]-->").arg(target, relation);
        }
        for (const QString& action : l.actions.texts()) {
            for (const QString& thread : {QStringLiteral("1"), QStringLiteral("3"), n(l.threads.maximum)})
                lines << label + QStringLiteral("[帧环_控制_单线程操作_%1_%2]-->").arg(thread, action);
            // The thread range is tried with different ends, 1 to 3, and with equal ends, 2 to 2,
            // where it covers a single thread.
            lines << label + QStringLiteral("[帧环_控制_多线程操作_1_3_%1]-->").arg(action)
                  << label + QStringLiteral("[帧环_控制_多线程操作_2_2_%1]-->").arg(action);
        }
    }
    return lines;
}

}  // namespace

QStringList flowLines()
{
    QStringList lines;
    // The declarations are corpus lines in their own right: they cover the node's state and action
    // lines as well as naming the targets used by the counts and jumps.
    lines << kDeclarations << delayLines() << countLines() << jumpAndStopLines() << holdLines() << controlLines()
          << clockLines() << frameLoopLines();
    return lines;
}

}  // namespace pagecorpus
