/*
 * Turns a parsed program into the lines of a text report. phaseOne counts in three rounds, first
 * instructions and links, then signals and object references, then segments, and adds the lines of
 * each block before it counts the next. The program is only read, and one without data gives the
 * same headings with zeros.
 */
#include "contracts/machine_graph_summary.h"

#include "language/family_condition.h"

#include <QMap>

namespace MachineGraphSummary {

QStringList phaseOne(const MgProgram& p)
{
    // Numbers become text first so that arg can take several at once and fill them in a single
    // pass.
    const auto n = [](qsizetype v) { return QString::number(v); };
    QStringList out;

    int combinational = 0;
    int instructions = 0;
    int conditions = 0;
    int branches = 0;
    for (const MgThread& t : p.threads) {
        combinational += t.combinational ? 1 : 0;
        instructions += int(t.instrs.size());
        for (const MgInstr& i : t.instrs)
            if (i.family == &conditionFamily()) {
                // Each condition instruction adds all its branches, so one with three branches
                // adds 1 here and 3 below.
                ++conditions;
                branches += int(i.branches.size());
            }
    }
    // Links without a flag are printed as the remainder: 10 links with 4 by flag give 4 / 6.
    const int flagLinks = int(std::count_if(p.links.cbegin(), p.links.cend(), [](const MgLink& l) { return l.viaFlag; }));
    out << QStringLiteral("── 指令表（阶段一①）──")
        << QStringLiteral("线程          : %1（其中组合逻辑 %2）").arg(n(p.threads.size()), n(combinational))
        << QStringLiteral("指令          : %1（含条件 %2，分支去向 %3）").arg(n(instructions), n(conditions), n(branches))
        << QStringLiteral("状态/动作声明 : %1").arg(n(p.decls.size()))
        << QStringLiteral("连线          : %1（标志 %2 / 节点间 %3）").arg(n(p.links.size()), n(flagLinks), n(p.links.size() - flagLinks));
    if (p.errors.isEmpty()) {
        out << QStringLiteral("解析异常      : 无");
    } else {
        out << QStringLiteral("解析异常      : %1 条").arg(n(p.errors.size()));
        for (const QString& e : p.errors)
            out << QStringLiteral("　　") + e;
    }

    // The count of read signals is the total minus the write-only ones: 10 signals, 7 written and
    // 2 of these write-only, give 8 read and 3 unwritten. This relies on each signal having at
    // least one access.
    int written = 0, writeOnly = 0, unwritten = 0, fromOutside = 0, writes = 0, reads = 0;
    for (auto it = p.signalsByName.cbegin(); it != p.signalsByName.cend(); ++it) {
        writes += int(it->writers.size());
        reads += int(it->readers.size());
        if (!it->writers.isEmpty()) {
            ++written;
            writeOnly += it->readers.isEmpty() ? 1 : 0;
        } else {
            ++unwritten;
            // A DI signal that the program itself writes is not counted as an outside input.
            fromOutside += it.key().startsWith(QLatin1String("DI")) ? 1 : 0;
        }
    }
    int triggers = 0, waits = 0;
    for (const MgObjRef& o : p.objRefs) {
        triggers += int(o.triggers.size());
        waits += int(o.waits.size());
    }
    out << QStringLiteral("── 关系表（阶段一②）──")
        << QStringLiteral("信号          : %1（有写 %2 / 有读 %3）")
               .arg(n(p.signalsByName.size()), n(written), n(p.signalsByName.size() - writeOnly))
        << QStringLiteral("读写点        : 写 %1 / 读 %2").arg(n(writes), n(reads))
        << QStringLiteral("只写不读/只读不写: %1 / %2（其中 DI 外部输入 %3）").arg(n(writeOnly), n(unwritten), n(fromOutside))
        << QStringLiteral("对象引用      : %1 组（触发 %2 / 等待 %3）").arg(n(p.objRefs.size()), n(triggers), n(waits))
        << QStringLiteral("累计解析异常  : %1").arg(n(p.errors.size()));

    int blocking = 0, exits = 0, longest = 0;
    QMap<QString, int> kinds;
    for (const MgSeg& s : p.segs) {
        exits += int(s.outs.size());
        longest = std::max(longest, int(s.frames.size()));
        // An empty dwell text marks a segment without a blocking point; its exits and length are
        // already counted above.
        if (s.dwellText.isEmpty())
            continue;
        ++blocking;
        // All kinds beginning with 延时 share one entry. Each blocking segment adds one, so the
        // tally adds up to blocking.
        ++kinds[s.dwellKind.startsWith(QStringLiteral("延时")) ? QStringLiteral("延时") : s.dwellKind];
    }
    QStringList tally;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        tally << QStringLiteral("%1 %2").arg(it.key(), n(it.value()));
    out << QStringLiteral("── 驻留段（阶段一③）──")
        << QStringLiteral("段            : %1（有阻塞点 %2 / 纯动作 %3）").arg(n(p.segs.size()), n(blocking), n(p.segs.size() - blocking))
        << QStringLiteral("停驻类型      : ") + tally.join(QStringLiteral(" / "))
        << QStringLiteral("段间去向      : %1 处").arg(n(exits))
        << QStringLiteral("最长段        : %1 帧").arg(n(longest));
    return out;
}

}  // namespace MachineGraphSummary
