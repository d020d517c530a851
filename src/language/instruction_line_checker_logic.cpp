// Logic lines of sequential sections: assignments and comparisons.
#include "language/instruction_line_checker_context.h"

namespace linecheck {

namespace {

// An operand is a constant or a register "<type><index>"; two-letter type
// codes are recognised before one-letter ones.
void logicOperandCheck(const Context& ctx, const QString& label, const QString& value, const QStringList& allowed,
                       const QStringList& multiCharTypes, RegisterFindings& findings)
{
    if (value.isEmpty()) {
        findings.addError(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (isNumber) {
        // The controller keeps a constant in one 16-bit word.
        if (!readInt(value))
            findings.addError(fill(QStringLiteral("%1\"%2\"不是整数，常量只能为整数"), {label, value}));
        return;
    }

    const auto [type, indexText] = splitRegisterOperand(value, multiCharTypes);
    int index = -1;
    if (type.isEmpty() || !readInt(indexText, &index) || index < 0 || index > 9999) {
        findings.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 <类型><序号> 或常量数值）"), {label, value}));
        return;
    }
    if (!allowed.contains(type)) {
        findings.addError(fill(QStringLiteral("%1\"%2\"的类型\"%3\"不被允许"), {label, value, type}));
        return;
    }
    ctx.lookupRegister(type, index, label, findings);
}

} // namespace

FamilyResult checkLogicAssignLine(const Context& ctx)
{
    static const QRegularExpression operatorRegex(QStringLiteral(
        "^L(\\d+)_(\\d+)\\[逻辑_赋值运算_([^_\\]]+)_([^_\\]]+)_=_([^_\\]]+)_([^_\\]]+)_([^_\\]]+)\\]-->\\s*$"));
    static const QRegularExpression functionRegex(QStringLiteral(
        "^L(\\d+)_(\\d+)\\[逻辑_赋值运算_函数_([^_\\]]+)_=_([^*]+)\\*([^\\(]+)\\(([^\\)]+)\\)\\]-->\\s*$"));
    static const QStringList kValidSubModes{QStringLiteral("运算"), QStringLiteral("函数")};
    static const QStringList kValidOps{"+", "-", "*", "/", "%", "&", "#"};
    static const QStringList kDstTypes{"G", "F", "V", "W", "Pa", "Ai", "Ao", "Ax", "Ay", "Az", "Au"};
    static const QStringList kSrcTypes{"G", "F", "V", "W", "Pa", "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};
    static const QStringList kValidFuncNames{"sinJ", "cosJ", "sin",  "cos",  "tan",  "asin", "acos",
                                             "atan", "sqrt", "pow",  "Spid", "Rpid", "MAr1", "MAr2",
                                             "MAr3", "MAr4", "MAr5", "MAr6", "MAr7", "MAr8", "Rcir"};
    static const QStringList multiCharTypes{"Pa", "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};

    QRegularExpressionMatch m = operatorRegex.match(ctx.line);
    if (m.hasMatch()) {
        const QString subMode = m.captured(3).trimmed();
        const QString target = m.captured(4).trimmed();
        const QString left = m.captured(5).trimmed();
        const QString op = m.captured(6).trimmed();
        const QString right = m.captured(7).trimmed();
        if (!kValidSubModes.contains(subMode))
            return fill(QStringLiteral("逻辑_赋值运算格式错误：子模式\"%1\"无效（应为 运算 或 函数）"), {subMode});
        if (!kValidOps.contains(op))
            return fill(QStringLiteral("逻辑_赋值运算格式错误：操作符\"%1\"无效"), {op});
        RegisterFindings findings;
        logicOperandCheck(ctx, QStringLiteral("赋值寄存器"), target, kDstTypes, multiCharTypes, findings);
        logicOperandCheck(ctx, QStringLiteral("参数1"), left, kSrcTypes, multiCharTypes, findings);
        logicOperandCheck(ctx, QStringLiteral("参数2"), right, kSrcTypes, multiCharTypes, findings);
        return collectedReport(findings, QStringLiteral("逻辑_赋值运算"));
    }

    m = functionRegex.match(ctx.line);
    if (m.hasMatch()) {
        const QString factor = m.captured(4).trimmed();
        const QString function = m.captured(5).trimmed();
        QString message;
        if (!kValidFuncNames.contains(function))
            message = fill(QStringLiteral("逻辑_赋值运算(函数)格式错误：函数名\"%1\"无效"), {function});
        else if (!readInt(factor))
            message = fill(QStringLiteral("逻辑_赋值运算(函数)格式错误：倍率\"%1\"应为整数"), {factor});
        if (!message.isEmpty())
            logError(message);
        return message;
    }

    if (ctx.line.contains(QStringLiteral("[逻辑_赋值运算_")) || ctx.line.contains(QStringLiteral("[逻辑_赋值运算]"))) {
        const QString message = QStringLiteral(
            "逻辑_赋值运算格式错误：应为 L<x>_<y>[逻辑_赋值运算_<子模式>_<赋值寄存器>_=_<参数1>_<操作符>_<参数2>]-->"
            "（各字段不可为空）");
        logError(message);
        return message;
    }
    return std::nullopt;
}

FamilyResult checkLogicCompareLine(const Context& ctx)
{
    static const QRegularExpression compareRegex(QStringLiteral(
        "^L(\\d+)_(\\d+)\\[逻辑_逻辑比较__([^_\\]]*)_([^_\\]]*)_([^_\\]]*)(?:_(标志映射|帧号跳转)_([^_\\]]*))?\\]-->\\s*$"));
    static const QStringList kCmpOps{"==", "!=", ">", "<", ">=", "<="};
    static const QStringList kSrcTypes{"G", "F", "V", "W", "Pa", "Ai", "Ao", "Pe", "Se"};
    static const QStringList multiCharTypes{"Pa", "Ai", "Ao", "Pe", "Se"};
    static const QRegularExpression flagRegex(QStringLiteral("^B\\d+$"));

    const QRegularExpressionMatch m = compareRegex.match(ctx.line);
    if (!m.hasMatch()) {
        if (!ctx.line.contains(QStringLiteral("[逻辑_逻辑比较_")))
            return std::nullopt;
        const QString message = QStringLiteral(
            "逻辑_逻辑比较格式错误：应为 L<x>_<y>[逻辑_逻辑比较__<参数1>_<比较符>_<参数2>]-->"
            "（可选追加 _标志映射_B<n> 或 _帧号跳转_<帧号>；各字段不可为空）");
        logError(message);
        return message;
    }

    const QString thread = m.captured(1);
    const QString left = m.captured(3).trimmed();
    const QString op = m.captured(4).trimmed();
    const QString right = m.captured(5).trimmed();
    RegisterFindings findings;
    if (op.isEmpty())
        findings.addError(QStringLiteral("比较操作符为空"));
    else if (!kCmpOps.contains(op))
        findings.addError(fill(QStringLiteral("比较操作符\"%1\"无效（应为 %2）"), {op, kCmpOps.join(QLatin1Char('/'))}));
    logicOperandCheck(ctx, QStringLiteral("参数1"), left, kSrcTypes, multiCharTypes, findings);
    logicOperandCheck(ctx, QStringLiteral("参数2"), right, kSrcTypes, multiCharTypes, findings);

    if (m.hasCaptured(6)) {
        const QString mode = m.captured(6);
        const QString value = m.captured(7).trimmed();
        if (value.isEmpty()) {
            findings.addError(fill(QStringLiteral("启用模式\"%1\"缺少值"), {mode}));
        } else if (mode == QStringLiteral("标志映射")) {
            if (!flagRegex.match(value).hasMatch())
                findings.addError(fill(QStringLiteral("标志映射\"%1\"格式无效（应为 B<n>）"), {value}));
        } else {
            int frame = 0;
            if (!readInt(value, &frame) || frame < 1) {
                findings.addError(fill(QStringLiteral("帧号跳转\"%1\"应为正整数"), {value}));
            } else if (ctx.node) {
                const QStringList& lines = ctx.programIndex().lines;
                if (!programHasFrame(lines, QStringLiteral("L"), thread, num(frame)))
                    findings.addError(fill(QStringLiteral("帧号跳转目标\"F%1\"在节点\"%2\"的程序代码中不存在"),
                                           {num(frame), ctx.nodeTitle()}));
            }
        }
    }
    return collectedReport(findings, QStringLiteral("逻辑_逻辑比较"));
}

} // namespace linecheck
