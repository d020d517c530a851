/*
 * Fills text templates with a name, a thread and a frame, explains why a name would break such a
 * line, and lists the program lines that share W registers with a new FPGA line. The functions
 * work on their arguments alone, so they can be called in any order.
 */
#include "language/insert_lines.h"

#include "language/composed_line.h"
#include "language/motion_rules.h"

namespace {

QString markedLine(const QString& name, int thread, int frame, const QString& word)
{
    // All four values go in with one arg() call, which does not scan inserted text again: a name
    // that contains "%2" stays as typed.
    return QStringLiteral("%1[%2_%3_%4]-->").arg(name, QString::number(thread), QString::number(frame), word);
}

}  // namespace

QString actionLine(const QString& name, int thread, int frame)
{
    return markedLine(name, thread, frame, QStringLiteral("动作"));
}

QString stateLine(const QString& name, int thread, int frame)
{
    return markedLine(name, thread, frame, QStringLiteral("状态"));
}

QString compositeBlock(const QString& transition, int thread, int frame)
{
    // Thread 2 and frame 5 give "L2_5"; the template below uses it twice, as the target of the
    // entry arrow and the source of the exit arrow.
    const QString state = QStringLiteral("L%1_%2").arg(thread).arg(frame);
    return QStringLiteral("state %1 {\n    [*] --> %2\n\n    %2 --> [*]\n}\n").arg(transition, state);
}

QString nameRefusal(const QString& name, const QString& term)
{
    // Built on the first call and kept, since the pieces do not depend on the name or the term.
    static const QStringList pieces = structuralPieces() + QStringList{QStringLiteral("("), QStringLiteral(")"),
                                                                       QStringLiteral("{"), QStringLiteral("}"),
                                                                       QStringLiteral("|"), QStringLiteral(","),
                                                                       QStringLiteral(":"), QStringLiteral(" "),
                                                                       QStringLiteral("\t")};
    return structuralTextRefusal(term + QStringLiteral("名称"), name, pieces);
}

QStringList fpgaRegisterConflicts(const QStringList& programLines, const QString& newLine)
{
    // A new line without W registers cannot clash, so the program is then not read at all.
    const QList<int> wanted = fpgaOccupiedW(newLine);
    QStringList conflicts;
    if (wanted.isEmpty())
        return conflicts;
    for (int i = 0; i < programLines.size(); ++i) {
        const QString line = programLines.at(i).trimmed();
        if (line.startsWith(QLatin1String("//")) || line.startsWith(u'%'))
            continue;
        QStringList shared;
        // With W3 and W4 wanted, a seventh line that occupies W4 and W5 yields "第7行：W4". A
        // register the line occupies twice is named once.
        for (int index : fpgaOccupiedW(line)) {
            const QString name = QStringLiteral("W%1").arg(index);
            if (wanted.contains(index) && !shared.contains(name))
                shared << name;
        }
        if (!shared.isEmpty())
            conflicts << QStringLiteral("第%1行：%2").arg(i + 1).arg(shared.join(QStringLiteral("、")));
    }
    return conflicts;
}
