#pragma once

// The project context program lines are judged in by the corpus tests: a
// node whose states and actions are every name the lines declare (each
// declared in threads 1 to 3 of its program), two nodes wired to it, every
// register the lines name as a global variable, a flag alias and sensors S0
// to S9.

#include "instruction_line_checker_fixture.h"

#include <QRegularExpression>
#include <QSet>

// Register operands the corpus names ("G12", "Pa3", "B7"), so that the
// context holds them as global variables.
inline QSet<QPair<QString, int>> registersNamed(const QStringList& lines)
{
    static const QRegularExpression operand(QStringLiteral("(?<![A-Za-z])([A-Z][a-z]?)(\\d{1,4})(?![\\d.])"));
    QSet<QPair<QString, int>> found;
    for (const QString& line : lines) {
        const int open = int(line.indexOf(QLatin1Char('[')));
        if (open < 0)
            continue;
        auto it = operand.globalMatch(line, open);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            found.insert({m.captured(1), m.captured(2).toInt()});
        }
    }
    return found;
}

// Names the corpus declares as states or actions, or names as targets.
inline QStringList declaredNames(const QStringList& lines, const QString& kind)
{
    static const QRegularExpression declaration(QStringLiteral("^([^\\[\\s]+)\\[\\d+_\\d+_(状态|动作)\\]"));
    QStringList names;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = declaration.match(line);
        if (m.hasMatch() && m.captured(2) == kind && !names.contains(m.captured(1)))
            names.append(m.captured(1));
    }
    return names;
}


class LineContextTest : public LineCheckerTest {
protected:
    // Builds the context for these lines.
    void makeContext(const QStringList& lines)
    {
        const QStringList states = declaredNames(lines, QStringLiteral("状态"));
        const QStringList actions = declaredNames(lines, QStringLiteral("动作"));
        QStringList program;
        for (int thread = 1; thread <= 3; ++thread) {
            program << QStringLiteral("L%1_T%1([时序逻辑_段头])-->").arg(thread);
            int frame = 500;
            for (const QString& s : states)
                program << QStringLiteral("%1[%2_%3_状态]-->").arg(s).arg(thread).arg(frame++);
            for (const QString& a : actions)
                program << QStringLiteral("%1[%2_%3_动作]-->").arg(a).arg(thread).arg(frame++);
            program << QStringLiteral("L%1_1[跳转]-->F1").arg(thread) << QStringLiteral("L%1_2[跳转]-->F2").arg(thread)
                    << QStringLiteral("E%1_T%1([时序逻辑_段尾])").arg(thread);
        }
        node = makeNode(QStringLiteral("工位"), states, actions, program.join(QLatin1Char('\n')));
        auto belt = makeNode(QStringLiteral("传送带"), {QStringLiteral("运行"), QStringLiteral("停止")},
                             {QStringLiteral("启动"), QStringLiteral("停机")});
        auto cylinder = makeNode(QStringLiteral("气缸"), {QStringLiteral("伸出"), QStringLiteral("缩回")},
                                 {QStringLiteral("伸出")});
        wire(node, belt);
        wire(cylinder, node);
        for (const auto& [type, index] : registersNamed(lines)) {
            TypedVariableTable* table = store->getTable(type);
            if (table && index < 1000 && !table->getVariableByIndex(index))
                table->addVariable(type + QString::number(index), QString(), true, QString(), index);
        }
        if (TypedVariableTable* flags = store->getTable(QStringLiteral("B")); flags && !flags->getVariableByIndex(900))
            flags->addVariable(QStringLiteral("B900"), QStringLiteral("启动标志"), true, QString(), 900);
        for (int i = 0; i < 10; ++i)
            addSensor(QStringLiteral("S%1").arg(i), QStringLiteral("传感器%1").arg(i),
                      {QStringLiteral("有料"), QStringLiteral("无料")});
    }

    std::shared_ptr<Node> node;
};
