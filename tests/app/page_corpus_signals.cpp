/*
 * Builds the lines that test, wait for or switch signals: 如果, 条件, 等待 and 触发. Four functions, one
 * for each of these words, draw on the same signal lists, objects and labels and take state,
 * relation and operation words from their family objects; signalLines() joins their results. Names
 * of objects, states and flags are written out here and have to agree with the context described
 * below, since the round-trip test passes over lines the checker refuses and a wrong name could go
 * unnoticed.
 */
#include "page_corpus.h"

#include "language/family_condition.h"
#include "language/family_if.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"

// The context the lines are judged in (line_context_fixture.h): the node
// 工位 with the states and actions the corpus declares (夹紧, 运行, 启动 …),
// linked to 传送带 (运行, 停止; actions 启动, 停机) and 气缸 (伸出, 缩回),
// the flag B900 with the alias 启动标志, sensors S0..S9 named 传感器0..9
// with the states 有料 and 无料.

namespace pagecorpus {

namespace {

// Inputs, outputs and flags at the ends of their ranges and between.
const QStringList kInputs{QStringLiteral("DI0.0"), QStringLiteral("DI5.3"), QStringLiteral("DI31.7")};
// These lists are set up at program start, so signalLines() must not be called from another file's
// static initialiser, where they may not be built yet.
const QStringList kOutputs{QStringLiteral("DO0.0"), QStringLiteral("DO2.6"), QStringLiteral("DO31.7")};
// The alias stands beside the numbers, so each loop over kFlags also tries a flag by name. B999
// and B1000 lie on either side of the step from three digits to four.
const QStringList kFlags{QStringLiteral("B0"), QStringLiteral("B12"), QStringLiteral("B999"), QStringLiteral("B1000"),
                         QStringLiteral("启动标志")};

// A node that lines can name, with the state words to be tried on it.
struct Object {
    QString name;
    QStringList states;
};

const QList<Object>& objects()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<Object> list{
        {QStringLiteral("传送带"), {QStringLiteral("运行"), QStringLiteral("停止")}},
        {QStringLiteral("气缸"), {QStringLiteral("伸出"), QStringLiteral("缩回")}},
        {QStringLiteral("工位"), {QStringLiteral("夹紧"), QStringLiteral("运行")}},
    };
    return list;
}

// Labels of both section kinds at the ends of the page's ranges.
QStringList labels(QChar head)
{
    // The head letter goes before each number pair: u'C' gives C1_2, C99_999 and C3_1.
    QStringList out;
    for (const char* numbers : {"1_2", "99_999", "3_1"})
        out << head + QString::fromLatin1(numbers);
    return out;
}

QStringList ifLines()
{
    const IfFamily& f = ifFamily();
    QStringList lines;
    // The type word is kept with its signals because a 如果 line names both, as in 如果_输入_DI0.0. Only
    // C labels are used for this family.
    QList<QPair<QString, QStringList>> tested;   // object type, its signals
    tested << qMakePair(QStringLiteral("输入"), kInputs) << qMakePair(QStringLiteral("输出"), kOutputs)
            << qMakePair(QStringLiteral("标志"), kFlags)
            << qMakePair(QStringLiteral("传感器"), QStringList{QStringLiteral("传感器0"), QStringLiteral("S3")});
    for (const QString& label : labels(u'C')) {
        for (const auto& [type, names] : tested) {
            // Sensors have state words of their own; inputs, outputs and flags share one set.
            const QStringList states = type == QStringLiteral("传感器") ? f.sensorStates.allTexts() : f.states.allTexts();
            for (const QString& signal : names)
                for (const QString& state : states)
                    for (const QString& relation : f.relations.allTexts())
                        lines << QStringLiteral("%1[如果_%2_%3_%4_%5]-->").arg(label, type, signal, state, relation);
        }
        for (const Object& o : objects())
            for (const QString& state : o.states)
                for (const QString& relation : f.relations.allTexts())
                    lines << QStringLiteral("%1[如果_对象_%2_%3_%4]-->").arg(label, o.name, state, relation);
        // Older and shorter forms.
        lines << label + QStringLiteral("[如果_状态_运行_通_与]-->") << label + QStringLiteral("[如果_输入_DI0.1_通]-->")
              << label + QStringLiteral("[如果_输入_DI0.1_通_]-->");
    }
    return lines;
}

QStringList conditionLines()
{
    const ConditionFamily& f = conditionFamily();
    QStringList lines;
    // Targets are written both as numbers and as names: 夹紧 is a declared state and 启动 a declared
    // action.
    const QStringList targets{QStringLiteral("F1"), QStringLiteral("F999"), QStringLiteral("夹紧"), QStringLiteral("启动"),
                              QStringLiteral("A1")};
    // A 条件 line names its signal without a type word, so the three lists can be joined. That makes
    // 11 signals, and with 6 labels and 5 targets 330 lines for each state word.
    const QStringList tested = kInputs + kOutputs + kFlags;
    for (const QString& label : labels(u'L') + labels(u'C')) {
        for (const QString& signal : tested)
            for (const QString& state : f.states.allTexts())
                for (const QString& target : targets)
                    lines << QStringLiteral("%1[条件_%2]-->|%3|%4-->").arg(label, signal, state, target);
        for (const QString& state : {QStringLiteral("有料"), QStringLiteral("无料")})
            lines << QStringLiteral("%1[条件_传感器3]-->|%2|F5-->").arg(label, state);
        // The target stays fixed here, as only the object and its state are being varied.
        for (const Object& o : objects())
            for (const QString& state : o.states)
                lines << QStringLiteral("%1[条件_%2]-->|%3|F4-->").arg(label, o.name, state);
        // A target that holds an arrow, a state with blanks around it.
        lines << label + QStringLiteral("[条件_B3]-->|通|F2-->-->") << label + QStringLiteral("[条件_B3]-->| 通 |F2-->");
    }
    return lines;
}

QStringList waitLines()
{
    const WaitFamily& f = waitFamily();
    QStringList lines;
    const QStringList timeouts{QString::number(f.timeouts.minimum), QStringLiteral("9999"),
                               QString::number(f.timeouts.maximum)};
    // What may follow the timeout: nothing, a flag, a relation, both.
    QStringList tails{QString()};
    // Each tail brings its own leading underscore, so it can be put straight after the timeout:
    // 100 and _B0 give 100_B0, and the empty tail leaves 100 alone. With two relation words there
    // would be 1 + 3 × (1 + 2) + 2 = 12 tails.
    for (const QString& flag : {QStringLiteral("B0"), QStringLiteral("B999"), QStringLiteral("启动标志")}) {
        tails << QLatin1Char('_') + flag;
        for (const QString& relation : f.relations.allTexts())
            tails << QStringLiteral("_%1_%2").arg(flag, relation);
    }
    for (const QString& relation : f.relations.allTexts())
        tails << QLatin1Char('_') + relation;
    QList<QPair<QString, QStringList>> waited;   // object type, its signals
    waited << qMakePair(QStringLiteral("输入"), kInputs) << qMakePair(QStringLiteral("输出"), kOutputs)
           << qMakePair(QStringLiteral("标志"), kFlags);
    // Fields are varied in turn rather than all crossed, which keeps the list short: signals and
    // states with timeout 100, then timeouts on fixed signals, then tails on one line of each
    // kind.
    for (const QString& label : labels(u'L') + labels(u'C')) {
        for (const auto& [type, names] : waited)
            for (const QString& signal : names)
                for (const QString& state : f.states.allTexts())
                    lines << QStringLiteral("%1[等待_%2_%3_%4_100]-->").arg(label, type, signal, state);
        for (const QString& timeout : timeouts)
            lines << QStringLiteral("%1[等待_标志_B12_断_%2]-->").arg(label, timeout)
                  << QStringLiteral("%1[等待_状态_运行_%2_B0_或]-->").arg(label, timeout);
        // Sensors are missing from the signal loop above, so this is where they are covered, along
        // with the node's own state and an object.
        for (const QString& tail : tails)
            lines << QStringLiteral("%1[等待_输入_DI0.1_通_100%2]-->").arg(label, tail)
                  << QStringLiteral("%1[等待_状态_运行_100%2]-->").arg(label, tail)
                  << QStringLiteral("%1[等待_传感器_S3_有料_50%2]-->").arg(label, tail)
                  << QStringLiteral("%1[等待_对象_传送带_停止_0%2]-->").arg(label, tail);
        // 传送带 with 停止 repeats the line the empty tail has already made; the round-trip test
        // removes such duplicates.
        for (const Object& o : objects())
            for (const QString& state : o.states)
                lines << QStringLiteral("%1[等待_对象_%2_%3_0]-->").arg(label, o.name, state);
        // 动作 stands without a state or timeout. The text after the dashes is a note, which the
        // round-trip test strips before the page reads the line.
        lines << label + QStringLiteral("[等待_动作]-->") << label + QStringLiteral("[等待_状态_夹紧_0]-->")
              << label + QStringLiteral("[等待_输入_DI0.1_通_100]-->-----注释");
    }
    return lines;
}

QStringList triggerLines()
{
    const TriggerFamily& f = triggerFamily();
    QStringList lines;
    for (const QString& label : labels(u'L') + labels(u'C')) {
        // The form with the type word gets 通 and the short form gets 断, so both forms and both
        // states occur, though not in every pairing. Flags follow the same pattern.
        for (const QString& output : kOutputs)
            lines << QStringLiteral("%1[触发_输出_%2_通]-->").arg(label, output) << QStringLiteral("%1[触发_%2_断]-->").arg(label, output);
        for (const QString& flag : kFlags)
            lines << QStringLiteral("%1[触发_标志_%2_通]-->").arg(label, flag) << QStringLiteral("%1[触发_%2_断]-->").arg(label, flag);
        // Every operation is tried on a single output and a single flag, with and without the type
        // word; the alias appears in the short form only.
        for (const QString& operation : f.operations.allTexts()) {
            lines << QStringLiteral("%1[触发_输出_DO2.6_%2]-->").arg(label, operation)
                  << QStringLiteral("%1[触发_DO2.6_%2]-->").arg(label, operation)
                  << QStringLiteral("%1[触发_标志_B12_%2]-->").arg(label, operation)
                  << QStringLiteral("%1[触发_B12_%2]-->").arg(label, operation)
                  << QStringLiteral("%1[触发_启动标志_%2]-->").arg(label, operation);
            // A range joins its two ends with ~. The first stays within DO0, the second runs from
            // DO2 to DO31.
            for (const QString& range : {QStringLiteral("DO0.0~DO0.7"), QStringLiteral("DO2.6~DO31.7")})
                lines << QStringLiteral("%1[触发_输出_%2_%3]-->").arg(label, range, operation)
                      << QStringLiteral("%1[触发_%2_%3]-->").arg(label, range, operation);
            for (const QString& range : {QStringLiteral("B0~B12"), QStringLiteral("B12~B999")})
                lines << QStringLiteral("%1[触发_标志_%2_%3]-->").arg(label, range, operation)
                      << QStringLiteral("%1[触发_%2_%3]-->").arg(label, range, operation);
        }
        // Objects are triggered by an action, not a state, so these words differ from those in
        // objects().
        for (const QString& action : {QStringLiteral("启动"), QStringLiteral("停机")})
            lines << QStringLiteral("%1[触发_对象_传送带_%2]-->").arg(label, action)
                  << QStringLiteral("%1[触发_传送带_%2]-->").arg(label, action);
        lines << label + QStringLiteral("[触发_DO0.1_通]-->-----气缸伸出");
    }
    return lines;
}

}  // namespace

QStringList signalLines()
{
    // The one function here that other files can call; the four builders stay local to this file.
    return ifLines() + conditionLines() + waitLines() + triggerLines();
}

}  // namespace pagecorpus
