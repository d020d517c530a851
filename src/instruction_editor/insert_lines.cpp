/*
 * Composes declaration lines and composite blocks, and words the refusals for names and lines that
 * may not go into the program. A refusal is a message for the user, and an empty string means
 * there is no objection. The builders put a name in as it comes, so a caller runs nameRefusal
 * before inserting their text.
 */
#include "instruction_editor/insert_lines.h"

#include "instruction_editor/motion_rules.h"

namespace {

// The name "A" with thread 2, frame 5 and the word 动作 gives A[2_5_动作]-->.
QString markedLine(const QString& name, int thread, int frame, const QString& word)
{
    return QStringLiteral("%1[%2_%3_%4]-->").arg(name).arg(thread).arg(frame).arg(word);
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
    const QString state = QStringLiteral("L%1_%2").arg(thread).arg(frame);
    return QStringLiteral("state %1 {\n    [*] --> %2\n\n    %2 --> [*]\n}\n").arg(transition, state);
}

QString nameRefusal(const QString& name, const QString& term)
{
    // Longer tokens first, so that "-----" is named rather than a part of it.
    // "_" separates thread, frame and word; "," separates the exclusion list.
    static const char* const kTokens[] = {"-----", "-->", "[", "]", "(", ")", "{", "}", "_", "|", ",", ":"};
    for (const char* token : kTokens)
        if (name.contains(QLatin1String(token)))
            return QStringLiteral("%1名称不能包含“%2”：它会改变指令行的结构。").arg(term, QLatin1String(token));
    for (const QChar c : name)
        if (c.isSpace())
            return QStringLiteral("%1名称不能包含空白字符：指令行中的名称必须连续书写。").arg(term);
    return QString();
}

QStringList fpgaRegisterConflicts(const QStringList& programLines, const QString& newLine)
{
    // A new line that occupies no W register conflicts with nothing. Otherwise a new line on W3
    // and W4 against a seventh line on W4 reports 第7行：W4; lines are numbered from 1 and commented
    // lines are skipped.
    const QList<int> wanted = fpgaOccupiedW(newLine);
    QStringList conflicts;
    if (wanted.isEmpty())
        return conflicts;
    for (int i = 0; i < programLines.size(); ++i) {
        const QString line = programLines.at(i).trimmed();
        if (line.startsWith(QLatin1String("//")) || line.startsWith(u'%'))
            continue;
        QStringList shared;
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

QString sectionKindRefusal(int cursorCategory, int lineCategory)
{
    // Category 0 stands for no definite kind and passes on either side; 1 is sequential.
    if (cursorCategory == 0 || lineCategory == 0 || cursorCategory == lineCategory)
        return QString();
    return QStringLiteral("当前位于%1内，不允许插入%2。\n请切换到对应段后再插入，或更换正确的指令类型。")
        .arg(cursorCategory == 1 ? QStringLiteral("时序逻辑段") : QStringLiteral("组合逻辑段"),
             lineCategory == 1 ? QStringLiteral("时序逻辑指令") : QStringLiteral("组合逻辑指令"));
}
