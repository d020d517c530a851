// Logic lines of sequential sections: assignments and comparisons.
#include "language/instruction_line_checker_context.h"

#include "language/family_logic.h"
#include "language/parsed_line.h"

namespace linecheck {

namespace {

// The two-letter type codes of a field's letters, recognised before a
// one-letter code when an operand is split.
QStringList twoLetterTypes(const RegisterChoice& registers)
{
    // Only codes of exactly two letters are kept, in the order the field lists them; a field
    // without such codes yields an empty list.
    QStringList out;
    for (const QString& letters : registers.letters())
        if (letters.size() == 2)
            out << letters;
    return out;
}

// A constant is one 16-bit word of the record; every other whole number
// would reach the controller as another value.
bool constantCheck(const QString& label, const QString& value, RegisterFindings& findings)
{
    // The result tells whether the text is a number at all, not whether it fits: a refused number
    // has its finding added here and still returns true, so logicOperandCheck does not go on to
    // judge it as a register. Parsing as a double is what brings a text such as 1.5 into this
    // branch.
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (!isNumber)
        return false;
    int n = 0;
    const NumberRange& constants = calculationWords().constants;
    if (!readInt(value, &n))
        findings.addError(fill(QStringLiteral("%1\"%2\"不是整数，常量只能为整数"), {label, value}));
    else if (!constants.contains(n))
        findings.addError(fill(QStringLiteral("%1\"%2\"超出范围（常量应为 %3~%4 的整数）"),
                               {label, value, num(constants.minimum), num(constants.maximum)}));
    return true;
}

// An operand is a constant or a register "<type><index>"; the two-letter
// type codes of `split` are recognised before one-letter ones.
void logicOperandCheck(const Context& ctx, const QString& label, const QString& value, const RegisterChoice& allowed,
                       const QStringList& split, RegisterFindings& findings)
{
    if (value.isEmpty()) {
        findings.addError(fill(QStringLiteral("%1为空"), {label}));
        return;
    }
    if (constantCheck(label, value, findings))
        return;

    // The shape is judged before the type, so an index of 10000 ends as a format finding even with
    // an allowed type. The lookup is reached only with an offered type and an index from 0 to
    // 9999.
    const auto [type, indexText] = splitRegisterOperand(value, split);
    int index = -1;
    if (type.isEmpty() || !readInt(indexText, &index) || index < 0 || index > 9999) {
        findings.addError(fill(QStringLiteral("%1\"%2\"格式无效（应为 <类型><序号> 或常量数值）"), {label, value}));
        return;
    }
    if (!allowed.offers(type)) {
        findings.addError(fill(QStringLiteral("%1\"%2\"的类型\"%3\"不被允许"), {label, value, type}));
        return;
    }
    ctx.lookupRegister(type, index, label, findings);
}

// The line as one strict form: head "L", nothing but blanks after the
// form's arrow.
bool strictForm(const ParsedLine& parsed, const InstructionForm& form, ParsedLine* line)
{
    // The namespace is spelled out because an unqualified call would find this function's own name
    // in the unnamed namespace and look no further for the five-parameter overload.
    return linecheck::strictForm(parsed, logicFamily(), u"L", form, line);
}

} // namespace

QString logged(const QString& message)
{
    logError(message);
    return message;
}

bool strictForm(const ParsedLine& parsed, const InstructionFamily& family, QStringView head, const InstructionForm& form,
                ParsedLine* line)
{
    // Families are compared by address, so the caller must pass the same object that
    // parsed.family() points to. When this test fails, *line is left untouched.
    if (parsed.family() != &family || parsed.prefix() != head)
        return false;
    *line = parsed;
    // By now *line is overwritten even if the answer turns out false, so its fields count only
    // after true. Matching is tried only when the copy is not in the form already.
    return (line->is(form) || line->matchForm(form)) && line->rest().trimmed().isEmpty();
}

QString functionAssignmentProblem(const ParsedLine& line, const QString& word)
{
    // An empty result means the assignment fits. Name, whole number and range are tested in that
    // order and the first failure is returned, so a line with a wrong name and a wrong factor
    // reports the name only.
    const CalculationWords& w = calculationWords();
    const QString factor = line.trimmedField(QStringLiteral("factor"));
    const QString function = line.trimmedField(QStringLiteral("function"));
    const QString prefix = word + QStringLiteral("_赋值运算(函数)格式错误：");
    int multiplier = 0;
    if (!w.functions.offers(function))
        return prefix + fill(QStringLiteral("函数名\"%1\"无效"), {function});
    if (!readInt(factor, &multiplier))
        return prefix + fill(QStringLiteral("倍率\"%1\"应为整数"), {factor});
    if (!w.words.contains(multiplier))
        return prefix + fill(QStringLiteral("倍率\"%1\"超出范围（应为 %2~%3 的整数）"),
                             {factor, num(w.words.minimum), num(w.words.maximum)});
    return QString();
}

FamilyResult checkLogicAssignLine(const Context& ctx)
{
    // std::nullopt says the line is not a logic assignment, an empty text accepts it, and a
    // message refuses it.
    const LogicFamily& l = logicFamily();
    const CalculationWords& w = calculationWords();
    ParsedLine line;

    // The operator form is tried first: a 函数 line with its five places
    // is judged as one.
    if (strictForm(ctx.parsed, l.assignOperation, &line) &&
        allPresent(line, {"subMode", "assign", "param1", "operator", "param2"})) {
        // A wrong sub-mode or operator ends the check with its own message, while the three
        // operands share one findings object so that a single report can name faults in all of
        // them.
        const QString subMode = line.trimmedField(QStringLiteral("subMode"));
        const QString op = line.trimmedField(QStringLiteral("operator"));
        if (!w.subModes.offers(subMode))
            return fill(QStringLiteral("逻辑_赋值运算格式错误：子模式\"%1\"无效（应为 运算 或 函数）"), {subMode});
        if (!w.operators.offers(op))
            return fill(QStringLiteral("逻辑_赋值运算格式错误：操作符\"%1\"无效"), {op});
        // The list comes from the operand letters and serves the target as well: a two-letter code
        // that only operands may use is still taken whole there, then refused by its type.
        const QStringList split = twoLetterTypes(l.assignOperands);
        RegisterFindings findings;
        logicOperandCheck(ctx, QStringLiteral("赋值寄存器"), line.trimmedField(QStringLiteral("assign")), l.assignTargets,
                          split, findings);
        logicOperandCheck(ctx, QStringLiteral("参数1"), line.trimmedField(QStringLiteral("param1")), l.assignOperands,
                          split, findings);
        logicOperandCheck(ctx, QStringLiteral("参数2"), line.trimmedField(QStringLiteral("param2")), l.assignOperands,
                          split, findings);
        return collectedReport(findings, QStringLiteral("逻辑_赋值运算"));
    }

    if (strictForm(ctx.parsed, l.assignFunction, &line) && functionPlacesFit(line)) {
        const QString problem = functionAssignmentProblem(line, QStringLiteral("逻辑"));
        return problem.isEmpty() ? QString() : logged(problem);
    }

    // No form fitted. The opening words, with or without fields behind them, still mark an
    // attempted assignment and bring the format message; without them the line is not claimed
    // here.
    if (ctx.line.contains(QStringLiteral("[逻辑_赋值运算_")) || ctx.line.contains(QStringLiteral("[逻辑_赋值运算]")))
        return logged(QStringLiteral(
            "逻辑_赋值运算格式错误：应为 L<x>_<y>[逻辑_赋值运算_<子模式>_<赋值寄存器>_=_<参数1>_<操作符>_<参数2>]-->"
            "（各字段不可为空）"));
    return std::nullopt;
}

FamilyResult checkLogicCompareLine(const Context& ctx)
{
    const LogicFamily& l = logicFamily();
    const CalculationWords& w = calculationWords();
    // A tail names one of the two uses of the outcome, with one value.
    auto tailFits = [&w](const ParsedLine& line) {
        // Both fields are read untrimmed, so a blank beside the mode word makes the tail unfit. A
        // mapping such as B1_2 is refused because it holds more than one value.
        const QStringView mode = line.field(QStringLiteral("enableMode"));
        return (mode == w.enableModes.textOf(1) || mode == w.enableModes.textOf(2)) &&
               !line.field(QStringLiteral("mapping")).contains(u'_');
    };
    ParsedLine line;
    // The plain form is tried first. If it fails, strictForm fills `line` again from ctx.parsed
    // for the form with a tail, so past this block `tail` tells exactly whether enableMode and
    // mapping may be read.
    const bool tail = !strictForm(ctx.parsed, l.compare, &line);
    if (tail && !(strictForm(ctx.parsed, l.compareWithTail, &line) && tailFits(line))) {
        if (!ctx.line.contains(QStringLiteral("[逻辑_逻辑比较_")))
            return std::nullopt;
        return logged(QStringLiteral(
            "逻辑_逻辑比较格式错误：应为 L<x>_<y>[逻辑_逻辑比较__<参数1>_<比较符>_<参数2>]-->"
            "（可选追加 _标志映射_B<n> 或 _帧号跳转_<帧号>；各字段不可为空）"));
    }

    const QString thread = line.threadText().toString();
    const QString op = line.trimmedField(QStringLiteral("comparator"));
    RegisterFindings findings;
    if (op.isEmpty())
        findings.addError(QStringLiteral("比较操作符为空"));
    else if (!w.comparators.offers(op))
        findings.addError(fill(QStringLiteral("比较操作符\"%1\"无效（应为 %2）"), {op, w.comparators.listed()}));
    const QStringList split = twoLetterTypes(l.compareOperands);
    logicOperandCheck(ctx, QStringLiteral("参数1"), line.trimmedField(QStringLiteral("base")), l.compareOperands, split,
                      findings);
    logicOperandCheck(ctx, QStringLiteral("参数2"), line.trimmedField(QStringLiteral("compare")), l.compareOperands,
                      split, findings);

    if (tail) {
        const QString mode = line.fieldText(QStringLiteral("enableMode"));
        const QString value = line.trimmedField(QStringLiteral("mapping"));
        if (value.isEmpty()) {
            findings.addError(fill(QStringLiteral("启用模式\"%1\"缺少值"), {mode}));
        } else if (mode == w.enableModes.textOf(1)) {
            const auto flag = readRegisterText(value);
            if (!flag || flag->letters != w.flagLetter)
                findings.addError(fill(QStringLiteral("标志映射\"%1\"格式无效（应为 B<n>）"), {value}));
        } else {
            int frame = 0;
            if (!readInt(value, &frame) || frame < 1) {
                findings.addError(fill(QStringLiteral("帧号跳转\"%1\"应为正整数"), {value}));
            } else if (ctx.node) {
                // The target must exist under head L in the same thread as this line: a jump to 30
                // in thread 2 looks for frame 30 of thread 2. Without a node there is no program
                // to search, and only the number itself is judged.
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
