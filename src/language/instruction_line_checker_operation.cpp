// Operation lines of combinational sections: assignments, comparisons and
// custom expressions.
#include "language/instruction_line_checker_context.h"

#include <QSet>

namespace linecheck {

namespace {

const QStringList kCalcRegTypes{"G", "F", "V", "W", "Pa", "Ai", "Ao", "Pe"};
const QStringList kCalcAssignRegTypes{"G", "F", "V", "W", "Pa", "Ai", "Ao", "Pe", "Ax", "Ay", "Az", "Au"};

void operationOperandCheck(const Context& ctx, const QString& value, const QString& label,
                           const QStringList& allowed, bool constantAllowed, RegisterFindings& f)
{
    static const QStringList multiChar{"Pa", "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};
    static const QStringList singleChar{"G", "F", "V", "W", "T", "B"};
    if (value.isEmpty()) {
        f.addError(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    if (constantAllowed) {
        bool isNumber = false;
        value.toDouble(&isNumber);
        if (isNumber) {
            // The controller keeps a constant in one 16-bit word.
            if (!readInt(value))
                f.addError(fill(QStringLiteral("%1\"%2\"不是整数，常量只能为整数"), {label, value}));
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
    if (type.isEmpty() && singleChar.contains(value.left(1)))
        type = value.left(1);
    int index = 0;
    if (type.isEmpty() || !readInt(value.mid(type.size()), &index)) {
        f.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 %3 + 序号%4）"),
                        {label, value, allowed.join(QLatin1Char('/')),
                         constantAllowed ? QStringLiteral("，或常量数值") : QString()}));
        return;
    }
    if (!allowed.contains(type)) {
        f.addError(fill(QStringLiteral("%1\"%2\"的类型\"%3\"不被允许（应为 %4）"),
                        {label, value, type, allowed.join(QLatin1Char('/'))}));
        return;
    }
    ctx.lookupRegister(type, index, label, f);
}

QString operationResult(const RegisterFindings& f, const QString& mode)
{
    return collectedReport(f, QStringLiteral("运算_") + mode);
}

QString logged(const QString& message)
{
    logError(message);
    return message;
}

} // namespace

FamilyResult checkOperationLine(const Context& ctx)
{
    static const QRegularExpression assignRegex(QStringLiteral(
        "^C(\\d+)_(\\d+)\\[运算_赋值运算_([^_\\]]+)_([^_\\]]+)_=_([^_\\]]+)_([^_\\]]+)_([^_\\]]+)\\]-->\\s*$"));
    static const QRegularExpression assignFuncRegex(QStringLiteral(
        "^C(\\d+)_(\\d+)\\[运算_赋值运算_函数_([^_\\]]+)_=_([^*]+)\\*([^\\(]+)\\(([^\\)]+)\\)\\]-->\\s*$"));
    static const QRegularExpression cmpRegex(QStringLiteral(
        "^C(\\d+)_(\\d+)\\[运算_逻辑比较__([^_\\]]*)_([^_\\]]*)_([^_\\]]*)_([^_\\]]*)\\]-->\\s*$"));
    static const QRegularExpression customRegex(QStringLiteral("^C(\\d+)_(\\d+)\\[运算_自定义运算_([^\\]]*)\\]-->\\s*$"));
    static const QRegularExpression tokenRegex(QStringLiteral("[A-Za-z]+\\d+"));
    static const QStringList kValidSubModes{QStringLiteral("运算"), QStringLiteral("函数")};
    static const QStringList kAssignOps{"+", "-", "*", "/", "%", "&", "#"};
    static const QStringList kValidFuncNames{"sinJ", "cosJ", "sin",  "cos",  "tan",  "asin", "acos",
                                             "atan", "sqrt", "pow",  "Spid", "Rpid", "MAr1", "MAr2",
                                             "MAr3", "MAr4", "MAr5", "MAr6", "MAr7", "MAr8", "Rcir"};
    static const QStringList kCmpOps{"==", "!=", ">", "<", ">=", "<="};
    static const QStringList kLogicRels{QStringLiteral("与"), QStringLiteral("或")};

    RegisterFindings f;
    QRegularExpressionMatch m = assignRegex.match(ctx.line);
    if (m.hasMatch()) {
        const QString subMode = m.captured(3).trimmed();
        if (!kValidSubModes.contains(subMode))
            return logged(fill(QStringLiteral("运算_赋值运算格式错误：子模式\"%1\"无效（应为 运算 或 函数）"), {subMode}));
        operationOperandCheck(ctx, m.captured(4).trimmed(), QStringLiteral("赋值寄存器"), kCalcAssignRegTypes, false, f);
        operationOperandCheck(ctx, m.captured(5).trimmed(), QStringLiteral("参数1"), kCalcAssignRegTypes, true, f);
        const QString op = m.captured(6).trimmed();
        if (op.isEmpty())
            f.addError(QStringLiteral("操作符为空"));
        else if (!kAssignOps.contains(op))
            f.addError(fill(QStringLiteral("操作符\"%1\"无效（应为 +、-、*、/、%、&、#）"), {op}));
        operationOperandCheck(ctx, m.captured(7).trimmed(), QStringLiteral("参数2"), kCalcAssignRegTypes, true, f);
        return operationResult(f, QStringLiteral("赋值运算"));
    }

    m = assignFuncRegex.match(ctx.line);
    if (m.hasMatch()) {
        const QString factor = m.captured(4).trimmed();
        const QString function = m.captured(5).trimmed();
        if (!kValidFuncNames.contains(function))
            return logged(fill(QStringLiteral("运算_赋值运算(函数)格式错误：函数名\"%1\"无效"), {function}));
        if (!readInt(factor))
            return logged(fill(QStringLiteral("运算_赋值运算(函数)格式错误：倍率\"%1\"应为整数"), {factor}));
        return QString();
    }

    if (ctx.line.contains(QStringLiteral("[运算_赋值运算_")) || ctx.line.contains(QStringLiteral("[运算_赋值运算]")))
        return logged(QStringLiteral(
            "运算_赋值运算格式错误：应为 C<x>_<y>[运算_赋值运算_<子模式>_<赋值寄存器>_=_<参数1>_<操作符>_<参数2>]-->"
            "（子模式 ∈ 运算/函数，各字段不可为空）"));

    m = cmpRegex.match(ctx.line);
    if (m.hasMatch()) {
        operationOperandCheck(ctx, m.captured(3).trimmed(), QStringLiteral("基础参数"), kCalcRegTypes, true, f);
        const QString op = m.captured(4).trimmed();
        if (op.isEmpty())
            f.addError(QStringLiteral("比较符为空"));
        else if (!kCmpOps.contains(op))
            f.addError(fill(QStringLiteral("比较符\"%1\"无效（应为 ==、!=、>、<、>=、<=）"), {op}));
        operationOperandCheck(ctx, m.captured(5).trimmed(), QStringLiteral("比较参数"), kCalcRegTypes, true, f);
        const QString relation = m.captured(6).trimmed();
        if (relation.isEmpty())
            f.addError(QStringLiteral("逻辑关系为空"));
        else if (!kLogicRels.contains(relation))
            f.addError(fill(QStringLiteral("逻辑关系\"%1\"无效（应为 与/或）"), {relation}));
        return operationResult(f, QStringLiteral("逻辑比较"));
    }

    // A custom expression is offered by the sequential logic page as well as
    // the operation page; the encoder writes both, so both are checked here.
    static const QRegularExpression logicCustomRegex(
        QStringLiteral("^L(\\d+)_(\\d+)\\[逻辑_自定义运算_([^\\]]*)\\]-->\\s*$"));
    const struct {
        const QRegularExpression& pattern;
        QString family;
    } customForms[] = {{customRegex, QStringLiteral("运算_")}, {logicCustomRegex, QStringLiteral("逻辑_")}};
    for (const auto& form : customForms) {
        m = form.pattern.match(ctx.line);
        if (!m.hasMatch())
            continue;
        const QString expression = m.captured(3).trimmed();
        if (expression.isEmpty()) {
            f.addError(QStringLiteral("表达式为空"));
        } else if (!expression.contains(QLatin1Char('='))) {
            f.addError(fill(QStringLiteral("表达式\"%1\"缺少赋值符号 '='"), {expression}));
        } else {
            QSet<QString> seen;
            QRegularExpressionMatchIterator it = tokenRegex.globalMatch(expression);
            while (it.hasNext()) {
                const QString token = it.next().captured(0);
                if (seen.contains(token))
                    continue;
                seen.insert(token);
                operationOperandCheck(ctx, token, QStringLiteral("表达式中寄存器"), kCalcRegTypes, false, f);
            }
        }
        return collectedReport(f, form.family + QStringLiteral("自定义运算"));
    }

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
