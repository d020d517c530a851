// Operation lines of combinational sections: assignments, comparisons and
// custom expressions.
#include "language/instruction_line_checker_context.h"

#include "language/family_logic.h"
#include "language/parsed_line.h"

#include <QSet>

namespace linecheck {

namespace {

// The operand check of this family: a constant where allowed, else a
// register whose type is one of `allowed`.
void operationOperandCheck(const Context& ctx, const QString& value, const QString& label,
                           const RegisterChoice& allowed, bool constantAllowed, RegisterFindings& f)
{
    // The type codes the family's messages name, two-letter ones first.
    static const QStringList multiChar{"Pa", "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};
    // None of these letters starts a two-letter code above, so a value can match one list at most.
    static const QStringList singleChar{"G", "F", "V", "W", "T", "B"};
    // An empty operand gets this one finding and stops, so no format message is added on top of
    // it.
    if (value.isEmpty()) {
        f.addError(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    // The wide number test comes first so that "1.5" is told it must be an integer instead of
    // being called a badly formed register. "G5" does not read as a number and goes on to the
    // register part.
    if (constantAllowed) {
        bool isNumber = false;
        value.toDouble(&isNumber);
        if (isNumber) {
            // The controller keeps a constant in one 16-bit word.
            const NumberRange& constants = calculationWords().constants;
            int n = 0;
            if (!readInt(value, &n))
                f.addError(fill(QStringLiteral("%1\"%2\"不是整数，常量只能为整数"), {label, value}));
            else if (!constants.contains(n))
                f.addError(fill(QStringLiteral("%1\"%2\"超出范围（常量应为 %3~%4 的整数）"),
                                {label, value, num(constants.minimum), num(constants.maximum)}));
            // A number ends here whether or not it passed; it is not tried as a register.
            return;
        }
    }
    QString type;
    for (const QString& prefix : multiChar) {
        if (value.startsWith(prefix)) {
            type = prefix;
            break;
        }
    }
    // For "G12" no two-letter prefix fits, so the type becomes "G" and the text after it, "12", is
    // read as the index. For "Pa12" the loop has already set the type and this step is skipped.
    if (type.isEmpty() && singleChar.contains(value.left(1)))
        type = value.left(1);
    int index = 0;
    // An unknown type code and an unreadable index share one message, which mentions constants
    // only where the place takes them.
    if (type.isEmpty() || !readInt(value.mid(type.size()), &index)) {
        f.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 %3 + 序号%4）"),
                        {label, value, allowed.listed(),
                         constantAllowed ? QStringLiteral("，或常量数值") : QString()}));
        return;
    }
    // A type that is recognised but not offered at this place gets its own message, naming the
    // type, so it is not mistaken for a spelling error.
    if (!allowed.offers(type)) {
        f.addError(fill(QStringLiteral("%1\"%2\"的类型\"%3\"不被允许（应为 %4）"), {label, value, type, allowed.listed()}));
        return;
    }
    // Only a well-formed operand of an offered type reaches the lookup, which works on the same
    // findings under the same label.
    ctx.lookupRegister(type, index, label, f);
}

// A custom expression assigns; each register it names is checked once.
QString customExpressionResult(const Context& ctx, const ParsedLine& line, const QString& family)
{
    RegisterFindings f;
    const QString expression = line.trimmedField(QStringLiteral("expression"));
    if (expression.isEmpty()) {
        f.addError(QStringLiteral("表达式为空"));
    } else if (!expression.contains(QLatin1Char('='))) {
        // Without '=' this is the only finding; the registers in the expression are not looked at.
        f.addError(fill(QStringLiteral("表达式\"%1\"缺少赋值符号 '='"), {expression}));
    } else {
        // The set holds views, not copies, so the text behind them has to outlive the loop. Views
        // compare by their characters: in "G1=G1+G2" the second G1 is skipped, and a bad G1 is
        // reported once.
        QSet<QStringView> seen;
        for (const ExpressionToken& token : expressionTokens(expression)) {
            if (token.kind != ExpressionToken::Register || seen.contains(token.text))
                continue;
            seen.insert(token.text);
            // Constants are refused because only tokens already classed as registers get this far;
            // numbers in the expression were skipped above.
            operationOperandCheck(ctx, token.text.toString(), QStringLiteral("表达式中寄存器"), operationFamily().operands,
                                  false, f);
        }
    }
    return collectedReport(f, family + QStringLiteral("_自定义运算"));
}

} // namespace

// Tries the strict forms one after another and falls back to format messages for lines that carry
// the family's marker but fit none. The result has three meanings: nullopt leaves the line to
// other checkers, an empty string accepts it, and any other text is the problem found.
FamilyResult checkOperationLine(const Context& ctx)
{
    const OperationFamily& o = operationFamily();
    const CalculationWords& w = calculationWords();
    const QStringView head = u"C";
    // One object serves all the attempts below, so its fields are read only after strictForm has
    // returned true for the form in question.
    ParsedLine line;
    RegisterFindings f;

    // A line that fails either test is not reported here; it falls through to the function form
    // and then to the assignment format message.
    if (strictForm(ctx.parsed, o, head, o.assignOperation, &line) &&
        allPresent(line, {"subMode", "assign", "param1", "operator", "param2"})) {
        const QString subMode = line.trimmedField(QStringLiteral("subMode"));
        // A wrong sub-mode returns at once, while problems in the remaining fields are collected
        // and reported together.
        if (!w.subModes.offers(subMode))
            return logged(fill(QStringLiteral("运算_赋值运算格式错误：子模式\"%1\"无效（应为 运算 或 函数）"), {subMode}));
        // The target must be a register. The two parameters below draw on the same register types
        // but may also be constants.
        operationOperandCheck(ctx, line.trimmedField(QStringLiteral("assign")), QStringLiteral("赋值寄存器"),
                              o.assignOperands, false, f);
        operationOperandCheck(ctx, line.trimmedField(QStringLiteral("param1")), QStringLiteral("参数1"), o.assignOperands,
                              true, f);
        const QString op = line.trimmedField(QStringLiteral("operator"));
        if (op.isEmpty())
            f.addError(QStringLiteral("操作符为空"));
        else if (!w.operators.offers(op))
            f.addError(fill(QStringLiteral("操作符\"%1\"无效（应为 %2）"), {op, w.operators.listed(QChar(u'、'))}));
        operationOperandCheck(ctx, line.trimmedField(QStringLiteral("param2")), QStringLiteral("参数2"), o.assignOperands,
                              true, f);
        return collectedReport(f, QStringLiteral("运算_赋值运算"));
    }

    // This form has to be tried before the marker test below, which would otherwise reject valid
    // function assignments too.
    if (strictForm(ctx.parsed, o, head, o.assignFunction, &line) && functionPlacesFit(line)) {
        const QString problem = functionAssignmentProblem(line, QStringLiteral("运算"));
        return problem.isEmpty() ? QString() : logged(problem);
    }

    // Both assignment forms have failed by now, so the marker alone proves a malformed assignment.
    // The second pattern catches a line that closes right after the mode name, with no fields.
    // Testing this before the general message at the end gives the more specific hint.
    if (ctx.line.contains(QStringLiteral("[运算_赋值运算_")) || ctx.line.contains(QStringLiteral("[运算_赋值运算]")))
        return logged(QStringLiteral(
            "运算_赋值运算格式错误：应为 C<x>_<y>[运算_赋值运算_<子模式>_<赋值寄存器>_=_<参数1>_<操作符>_<参数2>]-->"
            "（子模式 ∈ 运算/函数，各字段不可为空）"));

    // Unlike the assignment form, this one has no allPresent test, so an empty field is reported
    // by its own message below.
    if (strictForm(ctx.parsed, o, head, o.compare, &line)) {
        operationOperandCheck(ctx, line.trimmedField(QStringLiteral("base")), QStringLiteral("基础参数"), o.operands, true,
                              f);
        const QString op = line.trimmedField(QStringLiteral("comparator"));
        if (op.isEmpty())
            f.addError(QStringLiteral("比较符为空"));
        else if (!w.comparators.offers(op))
            f.addError(fill(QStringLiteral("比较符\"%1\"无效（应为 %2）"), {op, w.comparators.listed(QChar(u'、'))}));
        operationOperandCheck(ctx, line.trimmedField(QStringLiteral("compare")), QStringLiteral("比较参数"), o.operands,
                              true, f);
        const QString relation = line.trimmedField(QStringLiteral("relation"));
        if (relation.isEmpty())
            f.addError(QStringLiteral("逻辑关系为空"));
        else if (!w.relations.offers(relation))
            f.addError(fill(QStringLiteral("逻辑关系\"%1\"无效（应为 %2）"), {relation, w.relations.listed()}));
        return collectedReport(f, QStringLiteral("运算_逻辑比较"));
    }

    // A custom expression is offered by the sequential logic page as well as
    // the operation page; the encoder writes both, so both are checked here.
    if (strictForm(ctx.parsed, o, head, o.custom, &line))
        return customExpressionResult(ctx, line, QStringLiteral("运算"));
    // The logic page's expression goes through the same check, with the operation family's
    // register types; only the form, the head and the name in the report differ.
    if (strictForm(ctx.parsed, logicFamily(), u"L", logicFamily().custom, &line))
        return customExpressionResult(ctx, line, QStringLiteral("逻辑"));

    // Last resort for the whole family: the marker is present but no form matched. It must stay
    // after every strict form, since valid operation lines contain the marker as well.
    if (ctx.line.contains(QStringLiteral("[运算_")))
        return logged(QStringLiteral(
            "运算指令格式错误，应为以下模式之一：C<x>_<y>[运算_赋值运算_<子模式>_<赋值寄存器>_=_<参数1>_<操作>_<参数2>]-->"
            "（子模式 ∈ 运算/函数，操作 ∈ +、-、*、/、%、&、#）；"
            "C<x>_<y>[运算_赋值运算_函数_<赋值寄存器>_=_<倍率>*<函数名>(<参数2寄存器>)]-->；"
            "C<x>_<y>[运算_逻辑比较__<基础寄存器>_<比较符>_<比较寄存器>_<逻辑关系>]-->"
            "（比较符 ∈ ==、!=、>、<、>=、<=，逻辑关系 ∈ 与/或）；"
            "C<x>_<y>[运算_自定义运算_<表达式>]-->"));
    return std::nullopt;
}

} // namespace linecheck
