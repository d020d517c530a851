/*
 * Puts custom operation lines together from free text and words the refusals of the insertion
 * commands. composeCustomOperationLine() trims the expression, has structuralTextRefusal() search
 * it for the structural pieces, and writes a line only when none is found. A refusal is a text,
 * and an empty text means that nothing stands against the line; sectionRuleRefusal() keeps to the
 * same rule.
 */
#include "language/composed_line.h"

#include "language/family_logic.h"
#include "language/instruction_line_frame.h"

const QStringList& lineBreakPieces()
{
    // A pasted text may carry any of them; the text editor starts a new
    // line (block) at each, and the saved program text then has one more line.
    static const QStringList pieces{QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar::LineSeparator),
                                    QString(QChar::ParagraphSeparator)};
    return pieces;
}

const QStringList& structuralPieces()
{
    // "-->" and "-----" before their single characters so that the refusal
    // names what the user typed.
    static const QStringList pieces = QStringList{QStringLiteral("-->"), QStringLiteral("-----"), QStringLiteral("["),
                                                  QStringLiteral("]"), QStringLiteral("_")} +
                                      lineBreakPieces();
    return pieces;
}

QString structuralPieceName(const QString& piece)
{
    return lineBreakPieces().contains(piece) ? QStringLiteral("换行") : piece;
}

QString structuralTextRefusal(const QString& label, const QString& text, const QStringList& pieces)
{
    // The order of the list decides, not the place in the text: "a_b]" is refused for "]", which
    // the list holds before "_".
    for (const QString& piece : pieces) {
        if (!text.contains(piece))
            continue;
        return fillTemplate(QStringLiteral("“%1”中不能含有“%2”：%3"), {label, structuralPieceName(piece), text});
    }
    return QString();
}

ComposedLine composeCustomOperationLine(CustomOperationFamily family, const QString& head, int thread, int frame,
                                        const QString& expression)
{
    ComposedLine result;
    // Trimming comes before the check, so a line break at either end is dropped, while one inside
    // the expression is refused.
    const QString body = expression.trimmed();
    if (body.isEmpty()) {
        result.error = QStringLiteral("自定义运算表达式不能为空");
        return result;
    }
    result.error = structuralTextRefusal(QStringLiteral("自定义运算"), body, structuralPieces());
    if (!result.error.isEmpty())
        return result;
    const InstructionForm& form = family == CustomOperationFamily::Logic ? logicFamily().custom : operationFamily().custom;
    // With head "L", thread 1 and frame 5 the line starts "L1_5[". The callback ignores the slot's
    // name and gives the body for whatever slot the pattern asks for.
    result.line = head + QString::number(thread) + QLatin1Char('_') + QString::number(frame) + QLatin1Char('[') +
                  form.pattern.write([&body](const QString&) { return body; });
    return result;
}

QString sectionRuleRefusal(int cursorCategory, int lineCategory)
{
    // A 0 on either side lets the line pass, as do equal categories; 1 against 2 is refused in
    // both directions.
    if (cursorCategory == 0 || lineCategory == 0 || cursorCategory == lineCategory)
        return QString();
    return fillTemplate(QStringLiteral("当前位于%1内，不允许插入%2。\n请切换到对应段后再插入，或更换正确的指令类型。"),
                        {cursorCategory == 1 ? QStringLiteral("时序逻辑段") : QStringLiteral("组合逻辑段"),
                         lineCategory == 1 ? QStringLiteral("时序逻辑指令") : QStringLiteral("组合逻辑指令")});
}
