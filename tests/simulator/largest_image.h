#pragma once

// The largest project whose image the simulated controller takes: 32 nodes
// (the most node headers it reads), 68 threads (the whole thread table) and
// 8,192 instruction records (the whole program table), the lines chosen
// among the widest records of their families.
#include "sim_fixture.h"

namespace simtest {

constexpr int kLargestNodes = 32;
constexpr int kLargestThreads = 68;
constexpr int kLargestInstructions = 8192;

// `lines` lines of thread `thread`, in turn from a handful of wide records
// of its kind.
inline QStringList wideLines(int thread, int lines, bool combinational)
{
    const QString n = QString::number(thread);
    const QString steps[] = {
        QStringLiteral("逻辑_自定义运算_G101=(G102+G103-G104)*(G105+G106)/(G107+G108+G109+G110)"),
        QStringLiteral("运动_多轴运动_1 2 3 4_普通增量_正向_常数值_1:30000_2:40000_3:50000_4:60000"),
        QStringLiteral("逻辑_赋值运算_运算_W301_=_W302_*_65000"),
        QStringLiteral("触发_DO0.0~DO2.7_取反"),
    };
    const QString rungs[] = {
        QStringLiteral("如果_输入_DI0.1_通_与"),
        QStringLiteral("运算_逻辑比较__G201_>=_1000_与"),
        QStringLiteral("运算_自定义运算_G401=(G402+G403-G404)*(G405+G406)/(G407+G408+G409+G410)"),
        QStringLiteral("触发_标志_B100~B199_线网"),
    };
    QStringList out;
    for (int k = 1; k <= lines; ++k) {
        const QString& body = combinational ? rungs[(k - 1) % std::size(rungs)] : steps[(k - 1) % std::size(steps)];
        out << QStringLiteral("%1%2_%3[%4]-->").arg(combinational ? QStringLiteral("C") : QStringLiteral("L"), n).arg(k).arg(body);
    }
    return out;
}

// Every node has a combinational thread and a sequential one, the first
// four nodes a second sequential one: 68 threads with a head and a foot
// each, and their lines share out the rest of the program table.
inline Project& largestProject(Project& project)
{
    struct Thread {
        int node, number;
    };
    QList<Thread> threads;
    for (int id = 1; id <= kLargestNodes; ++id)
        for (int t = 1; t <= (id <= kLargestThreads - 2 * kLargestNodes ? 3 : 2); ++t)
            threads.append({id, t});
    int lines = kLargestInstructions - 2 * int(threads.size());
    QStringList parts;
    for (qsizetype i = 0; i < threads.size(); ++i) {
        const Thread& t = threads[i];
        const int count = lines / int(threads.size() - i);
        lines -= count;
        parts << (t.number == 1 ? rungs(wideLines(1, count, true)) : program(wideLines(t.number, count, false), t.number));
        if (i + 1 == threads.size() || threads[i + 1].node != t.node) {
            project.addNode(t.node, QStringLiteral("节点%1").arg(t.node), joined(parts));
            parts.clear();
        }
    }
    return project;
}

} // namespace simtest
