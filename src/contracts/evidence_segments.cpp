/*
 * Turns each thread's instruction strings into segment records and a table of the segments that
 * set, clear or wait on a signal. buildSegments cuts a thread at its waits and delays, and a fresh
 * SegmentWriter reads each slice and renders it as one JSON record. The writers all add to one
 * shared Links, so the signal table can be written out only after the last thread has been read.
 * isProtectiveThread stands apart and classifies a thread from its raw instruction text.
 */
#include "contracts/evidence_segments.h"

#include "language/instruction_line_fields.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace EvidenceSegments {
namespace {

// Fields count from 0, and one past the end comes back empty, which callers use to detect an
// absent part. In "等待_对象_A_B", field 2 is A and field 3 is B.
QString field(const QString& body, int n) { return body.section(QLatin1Char('_'), n, n); }
// Underscores in the remainder survive, so a value that holds one is not cut: from field 2 on,
// "延时_数值模式_D_1" gives "D_1".
QString fieldsFrom(const QString& body, int n) { return body.section(QLatin1Char('_'), n); }

// Whatever lacks 断 counts as on, the empty string included, so an absent state reads as 1.
QString onOff(const QString& state) { return state.contains(QStringLiteral("断")) ? QStringLiteral("0") : QStringLiteral("1"); }

// "B4_==_1" reads "B4 == 1".
QString pretty(QString text) { return text.replace(QLatin1Char('_'), QLatin1Char(' ')).simplified(); }

// ok is false when the tail names no target; callers then record no branch.
struct Tail {
    bool ok = false;
    QString state;
    QString target;
};

// "-->|通|N4L1_5" or "-->N4L1_2" (trailing arrows dropped); a frame
// reference "-->F7" names frame 7 of the line's own thread.
Tail parseTail(const QString& tail, const QString& thread)
{
    const LineTail t = readLineTail(tail);
    return Tail{!t.target.isEmpty(), t.branch, resolveFrameTarget(t.target, thread)};
}

// Signal -> segment ids in order of first use.
class LinkMap {
public:
    void add(const QString& signal, const QString& seg)
    {
        QStringList& ids = m_ids[signal];
        if (!ids.contains(seg))
            ids.append(seg);
    }
    // A signal never added gives an empty list and is not inserted, so any name can be looked up
    // in all three maps.
    QStringList value(const QString& signal) const { return m_ids.value(signal); }
    QStringList signalNames() const { return m_ids.keys(); }

private:
    QMap<QString, QStringList> m_ids;
};

// One instance serves all threads of a buildSegments call. The same segment can stand under set
// and clr for one signal if it writes both values.
struct Links {
    LinkMap set;
    LinkMap clr;
    LinkMap wait;
};

// Reads the instructions of one segment into its record.
class SegmentWriter {
public:
    // links is held by reference and must outlive the writer. Nothing resets the other fields, so
    // a writer is good for one segment.
    SegmentWriter(const QString& threadId, const QString& segId, Links& links)
        : m_thread(threadId), m_seg(segId), m_links(links)
    {
    }

    // Dispatches on the start of the body and the first match wins, so longer prefixes have to
    // stand before shorter ones: 等待_动作 and 等待_对象_ before 等待_, 触发_对象_ before 触发_. The tail matters
    // only to the kinds that branch.
    void read(const QString& body, const QString& tail)
    {
        const auto starts = [&body](const char* prefix) { return body.startsWith(QString::fromUtf8(prefix)); };
        if (starts("等待_动作")) {
            m_on = QStringLiteral("被调用");
        } else if (starts("等待_对象_")) {
            const QString obj = field(body, 2);
            const QString st = field(body, 3);
            m_on = st.isEmpty() || st == obj ? QStringLiteral("等对象: %1").arg(obj)
                                             : QStringLiteral("等对象: %1 %2").arg(obj, st);
        } else if (starts("等待_")) {
            readWait(body);
        } else if (starts("触发_对象_")) {
            const QString obj = field(body, 2);
            const QString arg = fieldsFrom(body, 3);
            doAction(arg.isEmpty() || arg == obj ? QStringLiteral("调用 %1").arg(obj)
                                                 : QStringLiteral("调用 %1(%2)").arg(obj, arg));
            // The published entry carries neither the argument nor a 如果_ guard; both appear only
            // in the action text.
            m_out.append(QStringLiteral("调用 %1").arg(obj));
        } else if (starts("触发_") && !starts("触发_到")) {
            // Bodies starting with 触发_到 are kept out of here and reach the last branch, which
            // copies them as they stand.
            readWrite(body);
        } else if (starts("延时_")) {
            const QString mode = field(body, 1);
            const QString value = fieldsFrom(body, 2);
            // 延时_数值模式_500 becomes "延时 500ms". A mode not listed here stays in the text next to its
            // value.
            if (mode == QStringLiteral("数值模式"))
                doAction(QStringLiteral("延时 %1ms").arg(value));
            else if (mode == QStringLiteral("数值时分模式"))
                doAction(QStringLiteral("延时 %1").arg(value));
            else if (mode == QStringLiteral("单寄存器模式"))
                doAction(QStringLiteral("延时 %1(毫秒)").arg(value));
            else
                doAction(QStringLiteral("延时 %1 %2").arg(mode, value));
        } else if (starts("运动_速度控制_")) {
            doAction(QStringLiteral("轴%1 速度 %2 %3").arg(field(body, 2), field(body, 3), fieldsFrom(body, 4)));
        } else if (starts("运动_单轴运动_")) {
            doAction(QStringLiteral("轴%1 %2 %3 %4").arg(field(body, 2), field(body, 3), field(body, 4), fieldsFrom(body, 5)));
        } else if (starts("运动_单轴等待_")) {
            doAction(QStringLiteral("等轴%1 %2").arg(field(body, 2), fieldsFrom(body, 3)));
        } else if (starts("运动_单轴操作_")) {
            doAction(QStringLiteral("轴%1 操作 %2 %3").arg(field(body, 2), field(body, 3), fieldsFrom(body, 4)).simplified());
        } else if (starts("逻辑_逻辑比较__") || starts("运算_逻辑比较__")) {
            readComparison(body);
        } else if (starts("逻辑_赋值运算_") || starts("运算_赋值运算_")) {
            doAction(QStringLiteral("算 %1 = %2 %3 %4")
                         .arg(field(body, 3), field(body, 5), field(body, 6), fieldsFrom(body, 7))
                         .simplified());
        } else if (starts("条件_")) {
            // The signal comes from the body but its state from the tail: 条件_M5 with
            // "-->|通|N4L1_5" gives a branch to N4L1_5 under M5==1.
            const Tail t = parseTail(tail, m_thread);
            if (t.ok)
                addBranch(QStringLiteral("%1==%2").arg(field(body, 1), onOff(t.state)), t.target, QStringLiteral("跳转"));
        } else if (starts("如果_")) {
            // The guard holds for the rest of the segment unless another 如果_ replaces it. After
            // 如果_标志_M3_断, a write to M5 reads "若 M3==0 写 M5=1".
            m_guard = QStringLiteral("%1==%2").arg(field(body, 2), onOff(field(body, 3)));
        } else if (body == QStringLiteral("跳转")) {
            const Tail t = parseTail(tail, m_thread);
            if (t.ok)
                addBranch(QString(), t.target, QStringLiteral("跳转"));
        } else if (starts("帧环_跳转")) {
            // The underscore in the prefix test below matters: without it, a jump from thread N4L1
            // into N4L10 would pass as a loop within the thread.
            const Tail t = parseTail(tail, m_thread);
            if (t.ok)
                addBranch(QString(), t.target,
                          t.target.startsWith(m_thread + QLatin1Char('_')) ? QStringLiteral("本线程循环")
                                                                             : QStringLiteral("跨线程转移"));
        } else if (starts("帧环_控制_")) {
            // With 多线程操作, fields 3 and 4 are the two ends of a thread range and field 5 the
            // operation; otherwise field 3 is a single thread.
            if (field(body, 2) == QStringLiteral("多线程操作"))
                doAction(QStringLiteral("控 线程%1~%2 %3").arg(field(body, 3), field(body, 4), field(body, 5)));
            else
                doAction(QStringLiteral("控 线程%1 %2").arg(field(body, 3), fieldsFrom(body, 4)));
        } else if (starts("控制_")) {
            const QString x = QStringLiteral("控 %1 %2").arg(field(body, 1), fieldsFrom(body, 2));
            doAction(x);
            m_out.append(x);
        } else if (starts("慢压指令_")) {
            doAction(QStringLiteral("慢压 轴%1 %2 %3").arg(field(body, 1), field(body, 2), fieldsFrom(body, 3)));
        } else {
            doAction(body);   // 停止_ and every kind without a rendering of its own
        }
    }

    // Renders the fields as they stand, so it has to follow the last read() of the segment.
    QJsonObject record(const QJsonArray& frameSpan) const
    {
        const QStringList actions = mergedWrites(m_do);
        QJsonObject r{{QStringLiteral("seg"), m_seg},
                      {QStringLiteral("th"), m_thread},
                      {QStringLiteral("f"), frameSpan},
                      {QStringLiteral("do"), QJsonArray::fromStringList(actions)}};
        // A "when" condition does not stop a segment from being a pure wait. A delay is never one,
        // because it is itself an action.
        if (actions.isEmpty() && m_out.isEmpty() && m_br.isEmpty() && !m_on.isEmpty())
            r.insert(QStringLiteral("kind"), QStringLiteral("仅等待"));
        if (!m_on.isEmpty())
            r.insert(QStringLiteral("on"), m_on);
        if (!m_onLogic.isEmpty())
            r.insert(QStringLiteral("on_logic"), m_onLogic);
        if (!m_when.isEmpty())
            r.insert(QStringLiteral("when"), m_when);
        if (!m_out.isEmpty())
            r.insert(QStringLiteral("out"), QJsonArray::fromStringList(m_out));
        if (!m_br.isEmpty())
            r.insert(QStringLiteral("br"), m_br);
        return r;
    }

private:
    // A guarded action starts with 若 instead of 写, which keeps mergedWrites from folding it into a
    // run of unguarded writes.
    void doAction(const QString& x) { m_do.append(m_guard.isEmpty() ? x : QStringLiteral("若 %1 %2").arg(m_guard, x)); }

    // Two layouts meet here. After the signal in field 2, a 状态 wait has its timeout in 3 and
    // relation in 4; the others have state, timeout, warning and relation in 3 to 6.
    // 等待_输入_DI3_通_500_M20_或 gives "DI3==1，超时500→M20=1" with on_logic "or".
    void readWait(const QString& body)
    {
        const bool status = body.startsWith(QStringLiteral("等待_状态_"));
        const QString signal = field(body, 2);
        const QString state = status ? QStringLiteral("状态") : field(body, 3);
        const QString timeout = field(body, status ? 3 : 4);
        const QString warning = status ? QString() : field(body, 5);
        const QString relation = field(body, status ? 4 : 6);
        QString cond = state == QStringLiteral("状态") ? signal : QStringLiteral("%1==%2").arg(signal, onOff(state));
        if (!timeout.isEmpty() && timeout != QLatin1String("0"))
            cond += QStringLiteral("，超时%1→%2=1").arg(timeout, warning);
        m_on = cond;
        if (relation.contains(QStringLiteral("或")))
            m_onLogic = QStringLiteral("or");
        // Only the awaited signal is linked; the warning signal appears in the text but enters no
        // map.
        m_links.wait.add(signal, m_seg);
    }

    // 触发_标志_M5_断 is cut down to M5_断, recorded under clr and rendered as "写 M5=0"; with 通 it goes
    // to set and reads "写 M5=1". Without 标志 or 输出, just the three characters of 触发_ are dropped.
    void readWrite(const QString& body)
    {
        QString t = body;
        t.remove(QStringLiteral("触发_标志_"));
        t.remove(QStringLiteral("触发_输出_"));
        if (t.startsWith(QStringLiteral("触发_")))
            t = t.mid(3);
        const QString signal = t.section(QLatin1Char('_'), 0, 0);
        const bool off = field(t, 1).contains(QStringLiteral("断"));
        // A range such as M1~M4 is no single signal, so it becomes an action text but gets no
        // link.
        if (!signal.contains(QLatin1Char('~')))
            (off ? m_links.clr : m_links.set).add(signal, m_seg);
        doAction(QStringLiteral("写 %1=%2").arg(signal, off ? QStringLiteral("0") : QStringLiteral("1")));
    }

    // In thread N4L1, B4_==_1_帧号跳转_7 becomes a branch to N4L1_7 under "B4 == 1". Without the jump
    // part the comparison becomes the segment's "when", replacing an earlier one.
    void readComparison(const QString& body)
    {
        QString t = body;
        t.remove(QStringLiteral("逻辑_逻辑比较__"));
        t.remove(QStringLiteral("运算_逻辑比较__"));
        const QString jump = QStringLiteral("_帧号跳转_");
        const int at = int(t.indexOf(jump));
        if (!t.contains(QStringLiteral("帧号跳转_"))) {
            m_when = pretty(t);
            return;
        }
        if (at < 0)
            return;   // "帧号跳转_" without the "_" before it names no frame
        const QString cmp = t.left(at);
        const QString frame = t.mid(at + jump.size()).section(QLatin1Char('_'), 0, 0);
        addBranch(pretty(cmp), m_thread + QLatin1Char('_') + frame, QStringLiteral("同线程跳转"));
    }

    // A repeated target, kind and condition is recorded once. An unconditional branch has no "if"
    // key, and the absent key reads as an empty string, so it still matches an empty cond.
    void addBranch(const QString& cond, const QString& to, const QString& kind)
    {
        for (const QJsonValue& v : std::as_const(m_br)) {
            const QJsonObject b = v.toObject();
            if (b.value(QStringLiteral("to")).toString() == to && b.value(QStringLiteral("kind")).toString() == kind
                && b.value(QStringLiteral("if")).toString() == cond)
                return;
        }
        QJsonObject b{{QStringLiteral("to"), to}, {QStringLiteral("kind"), kind}};
        if (!cond.isEmpty())
            b.insert(QStringLiteral("if"), cond);
        m_br.append(b);
    }

    // Runs of up to six writes to distinct single signals become one entry.
    static QStringList mergedWrites(const QStringList& actions)
    {
        // 写 M1=1, 写 M2=0, 写 M1=0 give "写 M1=1, M2=0" and then "写 M1=0": a repeated signal ends the
        // run, so both of its values survive in order. A seventh write starts a new run.
        const QString write = QStringLiteral("写 ");
        QStringList merged;
        int i = 0;
        while (i < actions.size()) {
            if (!actions[i].startsWith(write)) {
                merged.append(actions[i++]);
                continue;
            }
            QStringList bodies;
            QStringList seen;
            int j = i;
            for (; j < actions.size() && actions[j].startsWith(write) && bodies.size() < 6; ++j) {
                // Drops 写 and its space, so the 2 has to stay equal to the length of write.
                const QString body = actions[j].mid(2);
                const QString sig = body.section(QLatin1Char('='), 0, 0).trimmed();
                if ((!sig.isEmpty() && sig.contains(QLatin1Char('~'))) || seen.contains(sig))
                    break;
                seen.append(sig);
                bodies.append(body);
            }
            if (bodies.size() >= 2) {
                merged.append(write + bodies.join(QStringLiteral(", ")));
                i = j;
            } else {
                // Runs of one or none land here. A range write leaves bodies empty, and advancing
                // i regardless is what keeps the loop moving.
                merged.append(actions[i++]);
            }
        }
        return merged;
    }

    QString m_thread;
    QString m_seg;
    Links& m_links;
    QString m_on;
    QString m_onLogic;
    QString m_when;
    QString m_guard;
    QStringList m_do;
    QStringList m_out;
    QJsonArray m_br;
};

// A missing or non-array value gives an empty array, so a thread without instructions yields no
// segments.
QJsonArray arrayOf(const QJsonValue& v) { return v.toArray(); }

}  // namespace

// links is replaced as a whole, whatever it held before the call.
QJsonArray buildSegments(const QJsonArray& threads, QJsonObject& links)
{
    Links maps;
    QJsonArray segments;
    for (const QJsonValue& tv : threads) {
        const QJsonObject thread = tv.toObject();
        const QString threadId = thread.value(QStringLiteral("thread_id")).toString();
        const QJsonArray instructions = arrayOf(thread.value(QStringLiteral("instructions")));
        const QJsonArray frames = arrayOf(thread.value(QStringLiteral("frames")));
        const QJsonArray tails = arrayOf(thread.value(QStringLiteral("tails")));
        // frames and tails run parallel to instructions by index; where they are shorter, the
        // frame is 0 and the tail empty.
        const auto frameAt = [&frames](int i) { return i < frames.size() ? frames[i].toInt() : 0; };

        int counter = 0;
        int start = 0;
        // Emits the half-open range from start to end, then moves start. With a wait at 0 and a
        // delay at 2 of four instructions, emitRange(0) emits nothing and uses up no number,
        // emitRange(2) makes s1 and emitRange(4) makes s2.
        const auto emitRange = [&](int end) {
            if (start >= end)
                return;
            const QString seg = QStringLiteral("%1#s%2").arg(threadId).arg(++counter);
            SegmentWriter writer(threadId, seg, maps);
            for (int i = start; i < end; ++i)
                writer.read(instructions[i].toString(), i < tails.size() ? tails[i].toString() : QString());
            segments.append(writer.record(QJsonArray{frameAt(start), frameAt(end - 1)}));
            start = end;
        };
        for (int i = 0; i < instructions.size(); ++i) {
            const QString body = instructions[i].toString();
            // The cut falls before the wait or delay, which therefore opens its segment. A segment
            // thus holds at most one wait, and m_on is never overwritten.
            if (body.startsWith(QStringLiteral("等待_")) || body.startsWith(QStringLiteral("延时_")))
                emitRange(i);
        }
        // No further wait closes the last slice, so it is emitted here.
        emitRange(int(instructions.size()));
    }

    QStringList names = maps.set.signalNames() + maps.clr.signalNames() + maps.wait.signalNames();
    names.removeDuplicates();
    QJsonObject result;
    for (const QString& name : std::as_const(names)) {
        QJsonObject entry;
        for (const auto& [key, map] : {std::pair{"set", &maps.set}, std::pair{"clr", &maps.clr}, std::pair{"wait", &maps.wait}}) {
            const QStringList ids = map->value(name);
            if (!ids.isEmpty())
                entry.insert(QLatin1String(key), QJsonArray::fromStringList(ids));
        }
        result.insert(name, entry);
    }
    links = result;
    return segments;
}

bool isProtectiveThread(const QJsonArray& instructions)
{
    bool waitsOnInput = false;
    bool emergencyStop = false;
    int stopCommands = 0;
    bool movesAxis = false;
    for (const QJsonValue& v : instructions) {
        const QString text = v.toString();
        waitsOnInput |= text.contains(QStringLiteral("等待_输入_DI"));
        emergencyStop |= text.contains(QStringLiteral("运动_单轴操作_1_紧急停止"));
        // Both parts may stand anywhere in the body, so a 帧环_控制_ line with _停止 counts as well as a
        // 控制_ one. An instruction adds at most one to the count.
        if (text.contains(QStringLiteral("控制_")) && text.contains(QStringLiteral("_停止")))
            ++stopCommands;
        movesAxis |= text.contains(QStringLiteral("运动_单轴运动")) || text.contains(QStringLiteral("运动_单轴操作_1_回零"));
    }
    // A single axis move or homing outweighs the other three signs, wherever it stands in the
    // thread.
    return waitsOnInput && emergencyStop && stopCommands >= 3 && !movesAxis;
}

}  // namespace EvidenceSegments
