#include "contracts/evidence_segments.h"
#include "contracts/machine_contract_generator.h"

#include "instruction_editor/instruction_line_frame.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// The thread being read: its id and one entry per instruction line.
struct OpenThread {
    bool open = false;
    QString id;
    QStringList instructions;
    QJsonArray frames;
    QStringList tails;
};

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Signals tested against two or more constants, each constant by other
// threads: the threads are mutually exclusive on that signal.
QJsonArray mutexGroups(const QJsonArray& threads)
{
    static const QRegularExpression eqRe(QStringLiteral("逻辑_逻辑比较__([A-Za-z]+\\d+(?:\\.\\d+)?)_==_(-?\\d+)"));
    QMap<QString, QMap<QString, QStringList>> tested;
    for (const QJsonValue& tv : threads) {
        const QJsonObject thread = tv.toObject();
        const QString id = thread.value(QStringLiteral("thread_id")).toString();
        for (const QJsonValue& body : thread.value(QStringLiteral("instructions")).toArray()) {
            const QRegularExpressionMatch m = eqRe.match(body.toString());
            if (!m.hasMatch())
                continue;
            QStringList& list = tested[m.captured(1)][m.captured(2)];
            if (!list.contains(id))
                list.append(id);
        }
    }
    QJsonArray groups;
    for (auto sig = tested.cbegin(); sig != tested.cend(); ++sig) {
        if (sig->size() < 2)
            continue;
        QMap<QString, int> uses;
        bool shared = false;
        for (const QStringList& list : *sig)
            for (const QString& id : list)
                shared |= ++uses[id] >= 2;
        if (shared)
            continue;
        QJsonArray values;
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
            if (to.isEmpty() || allDigits(to.split(QLatin1Char('_')).last()))
                continue;
            QJsonObject target = targets.value(to).toObject();
            QJsonArray from = target.value(QStringLiteral("from")).toArray();
            const QJsonValue segId = seg.value(QStringLiteral("seg"));
            if (!from.contains(segId))
                from.append(segId);
            target.insert(QStringLiteral("from"), from);
            const QString cond = br.value(QStringLiteral("if")).toString();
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
    static const QRegularExpression tailRe(QStringLiteral("^.+_T\\d+\\((?:\\[时序逻辑_段尾\\]|\\(组合逻辑_段尾\\))\\)"));
    static const QRegularExpression headRe(QStringLiteral("^(.+)_T\\d+\\((?:\\[([^\\]]*)\\]|\\(([^()]*)\\))\\)"));
    static const QRegularExpression instrRe(QStringLiteral("\\[([^\\]]*)\\]"));
    static const QRegularExpression tidRe(QStringLiteral("^(N\\d+(?:L\\d+|C\\d+))"));
    static const QRegularExpression stripRe(QStringLiteral("(?:L\\d+|C\\d+)$"));
    static const QRegularExpression frameRe(QStringLiteral("_(\\d+)\\["));

    QJsonArray threads;
    QJsonArray labels;
    QMap<QString, QStringList> objectThreads;
    OpenThread cur;

    const auto close = [&]() {
        if (!cur.open)
            return;
        const QJsonArray instructions = QJsonArray::fromStringList(cur.instructions);
        threads.append(QJsonObject{{QStringLiteral("thread_id"), cur.id},
                                   {QStringLiteral("instructions"), instructions},
                                   {QStringLiteral("frames"), cur.frames},
                                   {QStringLiteral("tails"), QJsonArray::fromStringList(cur.tails)},
                                   {QStringLiteral("protective"), EvidenceSegments::isProtectiveThread(instructions)}});
        cur = OpenThread{};
    };

    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (tailRe.match(line).hasMatch()) {
            close();
            continue;
        }
        QRegularExpressionMatch m = headRe.match(line);
        if (m.hasMatch()) {
            close();
            cur.open = true;
            cur.id = m.captured(1);
            QString object = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
            object.remove(stripRe);
            if (!object.isEmpty())
                objectThreads[object].append(cur.id);
            continue;
        }
        if (!(m = instrRe.match(line)).hasMatch())
            continue;
        const QString body = m.captured(1);
        const QString threadId = tidRe.match(line).captured(1);
        if (threadId.isEmpty()) {
            // 1_2_动作：上料: kind 动作, name 上料, frame 2.
            if (!body.contains(QStringLiteral("动作：")) && !body.contains(QStringLiteral("状态：")))
                continue;
            const int colon = int(body.indexOf(QStringLiteral("：")));
            labels.append(QJsonObject{
                {QStringLiteral("node"), line.left(line.indexOf(QLatin1Char('['))).trimmed()},
                {QStringLiteral("kind"), body.left(colon).section(QLatin1Char('_'), 2, 2).trimmed()},
                {QStringLiteral("text"), body.mid(colon + 1).trimmed()},
                {QStringLiteral("frame"), parseIntOrZero(body.section(QLatin1Char('_'), 1, 1))}});
            continue;
        }
        if (!cur.open || threadId != cur.id)
            continue;
        cur.instructions.append(body);
        cur.frames.append(parseIntOrZero(frameRe.match(line).captured(1)));
        const int bracket = int(line.indexOf(QLatin1Char(']')));
        cur.tails.append(bracket < 0 ? QString() : line.mid(bracket + 1).trimmed());
    }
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
                         {QStringLiteral("mutex_groups"), mutexGroups(threads)}};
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
