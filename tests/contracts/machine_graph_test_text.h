/*
 * Turns each kind of record in a parsed MgProgram into lines of text, so that a test can hold a
 * whole parse against a QStringList and a mismatch prints readably. The functions only read the
 * program and keep its order, so the order of threads, links or segments is part of what a test
 * checks. Instructions appear by key, thread id and frame joined by an underscore as in N1L1_4,
 * and jump, branch and exit targets are shown in the same form. An empty optional part adds
 * nothing to its line.
 */
#pragma once

#include "contracts/machine_program.h"
#include "contract_test_text.h"

// Short readable forms of the machine program's records, so a test can
// compare a whole parse at once.
inline QString describe(const MgInstr& i)
{
    // Category and subcategory go in through one arg call, so a percent sign in the first cannot
    // be taken for the place of the second. A jump without a subcategory reads "N1L1_1 跳转/
    // ->N1L1_7".
    QString s = QStringLiteral("%1_%2 %3/%4").arg(i.threadId).arg(i.frame).arg(i.category, i.subCategory);
    if (!i.jumpTarget.isEmpty())
        s += QStringLiteral(" ->") + i.jumpTarget;
    for (auto b = i.branches.cbegin(); b != i.branches.cend(); ++b)
        s += QStringLiteral(" |%1|%2").arg(b.key(), b.value());
    return s;
}

inline QStringList describeThreads(const MgProgram& p)
{
    QStringList out;
    for (const MgThread& t : p.threads) {
        // The thread's own line has no indent and its instructions have two spaces, so a thread
        // without instructions still shows. " C" marks a combinational thread.
        out << QStringLiteral("%1 %2%3").arg(t.id, t.nodeTitle, t.combinational ? QStringLiteral(" C") : QString());
        for (const MgInstr& i : t.instrs)
            out << QStringLiteral("  ") + describe(i);
    }
    return out;
}

inline QStringList describeDecls(const MgProgram& p)
{
    QStringList out;
    for (const MgDecl& d : p.decls)
        out << QStringLiteral("%1 %2 %3_%4").arg(d.key, d.kind).arg(d.thread).arg(d.frame);
    return out;
}

inline QStringList describeLinks(const MgProgram& p)
{
    QStringList out;
    for (const MgLink& l : p.links)
        out << QStringLiteral("%1 -%2-> %3%4").arg(l.from, l.label, l.to, l.viaFlag ? QStringLiteral(" flag") : QString());
    return out;
}

inline QStringList describeSignals(const MgProgram& p)
{
    QStringList out;
    // Accesses keep their recorded order within the brackets, and a side without any prints as W[]
    // or R[].
    for (auto it = p.signalsByName.cbegin(); it != p.signalsByName.cend(); ++it) {
        QStringList w;
        for (const MgAccess& a : it->writers)
            w << QStringLiteral("%1_%2 %3").arg(a.threadId).arg(a.frame).arg(a.op);
        QStringList r;
        for (const MgAccess& a : it->readers)
            r << QStringLiteral("%1_%2 %3").arg(a.threadId).arg(a.frame).arg(a.op);
        out << QStringLiteral("%1 W[%2] R[%3]").arg(it.key(), w.join(QStringLiteral(", ")), r.join(QStringLiteral(", ")));
    }
    return out;
}

inline QStringList describeObjRefs(const MgProgram& p)
{
    QStringList out;
    for (const MgObjRef& o : p.objRefs)
        out << QStringLiteral("%1|%2 %3 triggers %4 waits %5").arg(o.nodeId, o.name, o.kind).arg(o.triggers.size()).arg(o.waits.size());
    return out;
}

inline QStringList describeSegments(const MgProgram& p)
{
    QStringList out;
    for (const MgSeg& s : p.segs) {
        QStringList frames;
        for (int f : s.frames)
            frames << QString::number(f);
        QString line = QStringLiteral("%1 [%2] dwell:%3 actions:%4").arg(s.id, frames.join(QLatin1Char(',')), s.dwellKind)
                           .arg(s.actions.size());
        // An exit reads frame|label|target(segment), then ?signal if it depends on one. Empty
        // parentheses mean that no segment holds the target, as in 2|断|N1L1_9() ?B4.
        for (const MgSegOut& o : s.outs)
            line += QStringLiteral(" %1|%2|%3(%4)%5").arg(QString::number(o.frame), o.label, o.target, o.targetSeg,
                                                          o.condSignal.isEmpty() ? QString() : QStringLiteral(" ?") + o.condSignal);
        out << line;
    }
    return out;
}
