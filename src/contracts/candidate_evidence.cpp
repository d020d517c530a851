/*
 * Gathers exported instruction lines into one evidence object, and maps segment ids back to their
 * threads. buildCandidateEvidence() passes over the lines once: a header opens a thread,
 * instruction lines fill it, and the next header, a footer or the end of the input closes it. The
 * closed threads go to EvidenceSegments::buildSegments(), and the named targets are read from the
 * segments it returns. Equality tests are collected during the same pass and become the mutex
 * groups afterwards. Line order matters, because an instruction counts only while its own thread
 * is open.
 */
#include "contracts/evidence_segments.h"
#include "contracts/machine_contract_generator.h"
#include "contracts/signal_names.h"

#include "language/instruction_line_fields.h"
#include "language/instruction_line_frame.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// The thread being read: its id and one entry per instruction line.
struct OpenThread {
    // Tells "no thread" apart from a thread without instructions, which is still recorded when it
    // closes.
    bool open = false;
    QString id;
    // instructions, frames and tails grow together: the same index in all three means the same
    // line.
    QStringList instructions;
    QJsonArray frames;
    QStringList tails;
};

// Empty text is no number, and only ASCII digits count, whereas QChar::isDigit() would also accept
// digits of other scripts.
bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The register a logic comparison tests for equality with a constant, and
// the constant; false for any other line.
bool equalityTest(const InstructionLineParts& line, QString& signal, QString& value)
{
    const ReadResult r = readLineRecord(line);
    const InstructionRecord& rec = r.record;
    if (r.outcome != ReadResult::Matched || rec.type != Logic || rec.value(QStringLiteral("mode")) != QStringLiteral("逻辑比较")
        || rec.value(QStringLiteral("cmpOperator")) != QStringLiteral("=="))
        return false;
    const QString compare = rec.value(QStringLiteral("compare"));
    // The sign is set aside for the digit check only: "-1" passes and is returned as "-1", while
    // "1.5" or a name is refused.
    const QString digits = compare.startsWith(QLatin1Char('-')) ? compare.mid(1) : compare;
    if (!allDigits(digits) || !SignalNames::isRegisterName(rec.value(QStringLiteral("base"))))
        return false;
    // The outputs are written only on success, so a caller must not read them after false.
    signal = rec.value(QStringLiteral("base"));
    value = compare;
    return true;
}

// signal -> constant -> the threads that test the signal for it.
using EqualityTests = QMap<QString, QMap<QString, QStringList>>;

// Signals tested against two or more constants, each constant by other
// threads: the threads are mutually exclusive on that signal.
QJsonArray mutexGroups(const EqualityTests& tested)
{
    QJsonArray groups;
    for (auto sig = tested.cbegin(); sig != tested.cend(); ++sig) {
        if (sig->size() < 2)
            continue;
        // Counts the constants each thread tests. With 1 -> L1 and 2 -> L2 every count is 1 and
        // the signal forms a group; if L1 also tested 2, its count would reach 2 and the whole
        // signal would be dropped. This relies on a thread being listed once per constant.
        QMap<QString, int> uses;
        bool shared = false;
        for (const QStringList& list : *sig)
            for (const QString& id : list)
                shared |= ++uses[id] >= 2;
        if (shared)
            continue;
        QJsonArray values;
        // The keys are strings, so the values come out in text order: "10" before "2".
        for (auto c = sig->cbegin(); c != sig->cend(); ++c)
            values.append(QJsonObject{{QStringLiteral("value"), parseIntOrZero(c.key())},
                                      {QStringLiteral("threads"), QJsonArray::fromStringList(*c)}});
        groups.append(QJsonObject{{QStringLiteral("signal_id"), sig.key()}, {QStringLiteral("values"), values}});
    }
    return groups;
}

// Branches that leave for a named node instead of a thread frame.
QJsonObject namedTargets(const QJsonArray& segments)
{
    QJsonObject targets;
    for (const QJsonValue& sv : segments) {
        const QJsonObject seg = sv.toObject();
        for (const QJsonValue& bv : seg.value(QStringLiteral("br")).toArray()) {
            const QJsonObject br = bv.toObject();
            const QString to = br.value(QStringLiteral("to")).toString();
            // The part after the last "_" decides: "L1_20" ends in a frame number and is skipped,
            // "L1_卸料" is kept as a named target.
            if (to.isEmpty() || allDigits(to.split(QLatin1Char('_')).last()))
                continue;
            // QJsonObject hands out copies, so the entry is taken out, extended and inserted again
            // below; without that last insert the additions would be lost.
            QJsonObject target = targets.value(to).toObject();
            QJsonArray from = target.value(QStringLiteral("from")).toArray();
            const QJsonValue segId = seg.value(QStringLiteral("seg"));
            if (!from.contains(segId))
                from.append(segId);
            target.insert(QStringLiteral("from"), from);
            const QString cond = br.value(QStringLiteral("if")).toString();
            // A target reached only by branches without a condition gets no "cond" key at all.
            if (!cond.isEmpty()) {
                QJsonArray conds = target.value(QStringLiteral("cond")).toArray();
                if (!conds.contains(cond))
                    conds.append(cond);
                target.insert(QStringLiteral("cond"), conds);
            }
            targets.insert(to, target);
        }
    }
    return targets;
}

}  // namespace

QJsonObject machine_contract_generator::buildCandidateEvidence(const QList<QString>& lines) const
{
    QJsonArray threads;
    QJsonArray labels;
    QMap<QString, QStringList> objectThreads;
    EqualityTests equalityTests;
    OpenThread cur;

    // Does nothing when no thread is open, so a footer followed by a header or by the end of the
    // input does not record a thread twice.
    const auto close = [&]() {
        if (!cur.open)
            return;
        // The protective test takes the complete instruction list, which is why it waits until the
        // thread closes.
        const QJsonArray instructions = QJsonArray::fromStringList(cur.instructions);
        threads.append(QJsonObject{{QStringLiteral("thread_id"), cur.id},
                                   {QStringLiteral("instructions"), instructions},
                                   {QStringLiteral("frames"), cur.frames},
                                   {QStringLiteral("tails"), QJsonArray::fromStringList(cur.tails)},
                                   {QStringLiteral("protective"), EvidenceSegments::isProtectiveThread(instructions)}});
        cur = OpenThread{};
    };

    for (const QString& raw : lines) {
        const InstructionLineParts line = splitExportedLine(raw);
        if (line.kind == InstructionLineParts::Footer) {
            close();
            continue;
        }
        if (line.kind == InstructionLineParts::Header) {
            // Such a header is passed over without closing anything: the thread opened before it
            // stays open.
            if (line.section < 0)
                continue;
            close();
            cur.open = true;
            cur.id = line.threadKey();
            // The export names a header after its node: 上料机构L1. Whatever
            // thread prefix ends the text goes, so a head written by hand
            // (上料机构L2 on L1, 卸料L01) still names its node.
            static const QRegularExpression stripRe(QStringLiteral("(?:L\\d+|C\\d+)$"));
            QString object = line.body;
            object.remove(stripRe);
            // A head that is nothing but a thread prefix, such as "L1", is empty by now and names
            // no node.
            if (!object.isEmpty())
                objectThreads[object].append(cur.id);
            continue;
        }
        if (line.kind == InstructionLineParts::Declaration) {
            // 1_2_动作：上料: kind 动作, name 上料, frame 2.
            if (!line.field(2).startsWith(line.declKind + QStringLiteral("：")))
                continue;
            // An exportId of "1_2" with the name 上料 gives the node "1_2_上料"; without an exportId
            // the name stands alone.
            labels.append(QJsonObject{
                {QStringLiteral("node"), line.exportId.isEmpty() ? line.name : line.exportId + QLatin1Char('_') + line.name},
                {QStringLiteral("kind"), line.declKind},
                {QStringLiteral("text"), line.declText},
                {QStringLiteral("frame"), line.frame}});
            continue;
        }
        if (line.kind != InstructionLineParts::Instruction || line.exportId.isEmpty())
            continue;
        // Keeps lines that follow a footer, or that carry another thread's key, out of the open
        // thread's lists.
        if (!cur.open || line.threadKey() != cur.id)
            continue;
        cur.instructions.append(line.body);
        cur.frames.append(line.frame);
        QString signal;
        QString value;
        if (equalityTest(line, signal, value)) {
            // Each thread is entered once per constant. mutexGroups() counts these entries, so a
            // thread testing the same constant on two lines would otherwise look like one testing
            // two constants and cost the signal its group.
            QStringList& testing = equalityTests[signal][value];
            if (!testing.contains(cur.id))
                testing.append(cur.id);
        }
        cur.tails.append(line.tail);
    }
    // The last thread may have no footer after it and would be missing without this call.
    close();

    QJsonObject links;
    const QJsonArray segments = EvidenceSegments::buildSegments(threads, links);

    QJsonArray protective;
    for (const QJsonValue& tv : std::as_const(threads)) {
        const QJsonObject thread = tv.toObject();
        if (thread.value(QStringLiteral("protective")).toBool())
            protective.append(thread.value(QStringLiteral("thread_id")));
    }

    QJsonObject document{{QStringLiteral("segments"), segments},
                         {QStringLiteral("links"), links},
                         {QStringLiteral("labels"), labels},
                         {QStringLiteral("named_targets"), namedTargets(segments)},
                         {QStringLiteral("mutex_groups"), mutexGroups(equalityTests)}};
    // protective_threads and object_threads appear only when they have content, while the five
    // keys above are present even when empty.
    if (!protective.isEmpty())
        document.insert(QStringLiteral("protective_threads"), protective);
    if (!objectThreads.isEmpty()) {
        QJsonObject objects;
        for (auto it = objectThreads.cbegin(); it != objectThreads.cend(); ++it)
            objects.insert(it.key(), QJsonArray::fromStringList(*it));
        document.insert(QStringLiteral("object_threads"), objects);
    }
    return document;
}

// Lists each thread once, in the order the ids first lead to it, and skips ids the evidence does
// not know. If s1 and s3 lie in L1 and s2 in L2, then s2, s1, s3 gives L2, L1.
QJsonArray machine_contract_generator::threadsOfSegments(const QJsonArray& segmentIds, const QJsonObject& evidence)
{
    QMap<QString, QString> threadOf;
    for (const QJsonValue& sv : evidence.value(QStringLiteral("segments")).toArray()) {
        const QJsonObject seg = sv.toObject();
        threadOf.insert(seg.value(QStringLiteral("seg")).toString(), seg.value(QStringLiteral("th")).toString());
    }
    QStringList threads;
    for (const QJsonValue& id : segmentIds) {
        const QString th = threadOf.value(id.toString());
        if (!th.isEmpty() && !threads.contains(th))
            threads.append(th);
    }
    return QJsonArray::fromStringList(threads);
}
