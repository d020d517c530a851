#include "instruction_editor/insert_lines.h"

namespace {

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
