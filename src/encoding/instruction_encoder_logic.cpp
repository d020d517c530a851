// Logic (sequential) and operation (combinational) lines: assignments,
// function assignments, comparisons and custom expressions over registers.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"
#include "language/family_logic.h"
#include "language/parsed_line.h"

using namespace encoding;
using namespace encoding::family;

namespace {

// Third field of a record. Both encoding methods here choose it by the prefix of the frame head, C
// for operation and anything else for logic, not by the family the line was parsed as.
constexpr int kLogicType = 11;
constexpr int kOperationType = 17;

// The tables hold a member that is also named words: words().words.clamped(n) limits a plain
// number, while words().constants does the same for constant operands.
const CalculationWords& words() { return calculationWords(); }

// A register or a constant as its two fields (constants are clamped to a
// 16-bit word, which is how the controller stores them).
bool appendOperand(QStringList& fields, QStringView raw, QString* error)
{
    const QString text = raw.trimmed().toString();
    // Constants are tried before registers, and type field 0 marks them: the text 25 appends 0,25.
    if (const auto constant = readDecimalInt(text)) {
        fields << QStringLiteral("0") << number(int(words().constants.clamped(*constant)));
        return true;
    }
    if (text.isEmpty()) {
        *error = QStringLiteral("缺少操作数");
        return false;
    }
    const auto reg = splitRegister(text);
    if (!reg) {
        *error = QStringLiteral("「%1」不是寄存器").arg(text);
        return false;
    }
    const auto type = words().recordRegisters.codeOf(reg->letters);
    if (!type) {
        *error = QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(text, reg->letters);
        return false;
    }
    // The letters were readable but the digits gave no index. The operand is refused here rather
    // than cut to a largest index, so the record can't point at another register.
    if (!reg->index) {
        *error = QStringLiteral("寄存器「%1」的编号超出范围").arg(text);
        return false;
    }
    fields << number(*type) << number(*reg->index);
    return true;
}

} // namespace

// Settles which form the line has, then builds the record field by field in a fixed order and
// joins it with commas. The fourth field tells the kinds apart: 0 for an assignment, 1 for a
// comparison, 3 for a custom expression. The first place that can't be read ends the work with a
// message through refuse.
QString InstructionEncoder::encodeLogicLine(const ParsedLine& line)
{
    const LogicFamily& l = logicFamily();
    const OperationFamily& o = operationFamily();
    // Decides which family's forms are matched and how a comparison's operands are split. The
    // record type and the comparison's last fields follow the head's prefix instead, so keep the
    // two tests apart.
    const bool operationWord = line.family() == &o;
    if (!line.isInstruction() || !(operationWord || line.family() == &l))
        return refuse(QStringLiteral("逻辑/运算指令格式无法识别"));
    const InstructionForm& assignFunction = operationWord ? o.assignFunction : l.assignFunction;
    const InstructionForm& assignOther = operationWord ? o.assignOther : l.assignOther;
    const InstructionForm& compareOther = operationWord ? o.compareOther : l.compareOther;
    const InstructionForm& custom = operationWord ? o.custom : l.custom;
    QString error;

    // Custom expressions leave early because their record has a variable length and is built by
    // encodeCustomOperation. With an empty expression the line goes on to the three forms below.
    if (line.is(custom) && !line.field(QStringLiteral("expression")).isEmpty()) {
        const QString expression = line.trimmedField(QStringLiteral("expression"));
        if (!isCustomExpression(expression))
            return refuse(QStringLiteral("自定义运算「%1」不是自定义表达式（单个运算符请用赋值运算）").arg(expression));
        const auto head = readHead(line, &error);
        if (!head)
            return refuse(error);
        return encodeCustomOperation(*head, expression);
    }

    // The right-hand side of an assignment and the places after a
    // comparison's comparator are read part by part.
    enum class Form { Function, Assign, Compare };
    // A working copy: the line itself is const, while matchForm tries other forms on this one, and
    // the places are then read from it.
    ParsedLine as = line;
    Form form;
    // The order decides when a line could be read in several ways: function, then plain
    // assignment, then comparison. A form counts only if its places are filled too, otherwise the
    // next one is tried.
    if ((as.is(assignFunction) || as.matchForm(assignFunction)) && functionPlacesFit(as))
        form = Form::Function;
    else if ((as.is(assignOther) || as.matchForm(assignOther)) && allPresent(as, {"subMode", "assign", "operands"}))
        form = Form::Assign;
    else if ((as.is(compareOther) || as.matchForm(compareOther)) && allPresent(as, {"base", "comparator", "operands"}))
        form = Form::Compare;
    else
        return refuse(QStringLiteral("逻辑/运算指令格式无法识别"));

    const auto head = readHead(as, &error);
    if (!head)
        return refuse(error);
    const bool combinational = head->prefix.startsWith(QLatin1Char('C'));
    // The thread is padded to two digits and the frame is not: thread 3, frame 12 in a sequential
    // line starts the record with 03,12,11.
    QStringList fields{QString::asprintf("%02d", head->thread), number(head->frame),
                       number(combinational ? kOperationType : kLogicType)};

    if (form == Form::Function) {
        // 0 is the assignment kind and 1 its function variant; the plain assignment below writes
        // 0,0. The target, factor, function code and argument follow in that order.
        fields << QStringLiteral("0") << QStringLiteral("1");
        if (!appendOperand(fields, as.field(QStringLiteral("assign")), &error))
            return refuse(error);
        const QString factor = as.trimmedField(QStringLiteral("factor"));
        const auto multiplier = readDecimalInt(factor);
        if (!multiplier)
            return refuse(QStringLiteral("倍数「%1」不是整数").arg(factor));
        const QString name = as.trimmedField(QStringLiteral("function"));
        const auto function = words().functions.codeOf(name);
        if (!function)
            return refuse(QStringLiteral("未知的函数「%1」").arg(name));
        fields << number(int(words().words.clamped(*multiplier))) << number(*function);
        if (!appendOperand(fields, as.field(QStringLiteral("argument")), &error))
            return refuse(error);
        return fields.join(QLatin1Char(','));
    }

    const QString operands = as.fieldText(QStringLiteral("operands"));
    const QStringList parts = operands.split(QLatin1Char('_'));
    if (form == Form::Assign) {
        const QString subMode = as.trimmedField(QStringLiteral("subMode"));
        // The record has no field for the word itself, as the two zeros below are fixed, so a word
        // other than the one with code 0 has to be refused.
        if (subMode != words().subModes.textOf(0))
            return refuse(QStringLiteral("未知的赋值方式「%1」").arg(subMode));
        // The parts are first operand, operator and second operand, so parts[1] and parts[2] may
        // be read only after this check.
        if (parts.size() < 3)
            return refuse(QStringLiteral("赋值运算「%1」缺少操作数或运算符").arg(operands));
        fields << QStringLiteral("0") << QStringLiteral("0");
        if (!appendOperand(fields, as.field(QStringLiteral("assign")), &error) || !appendOperand(fields, parts[0], &error))
            return refuse(error);
        const auto op = words().operators.codeOf(parts[1]);
        if (!op)
            return refuse(QStringLiteral("未知的运算符「%1」").arg(parts[1]));
        fields << number(*op);
        if (!appendOperand(fields, parts[2], &error))
            return refuse(error);
        return fields.join(QLatin1Char(','));
    }

    // Comparison: the second operand, then a sequential comparison's use of
    // its outcome or a combinational one's relation.
    QString operand2 = operands;
    QString tailKind;
    QString tailValue;
    QString relation;
    // In a sequential comparison 10_A_5 gives operand 10, use A and value 5; in a combinational
    // one 10_A gives operand 10 and relation A. With fewer parts the whole text stays the operand
    // and the rest stays empty, which is encoded as 0 below.
    if (!operationWord && parts.size() >= 3) {
        operand2 = parts[0];
        tailKind = parts[1];
        tailValue = parts[2];
    } else if (operationWord && parts.size() >= 2) {
        operand2 = parts[0];
        relation = parts[1];
    }
    fields << QStringLiteral("1");
    if (!appendOperand(fields, as.field(QStringLiteral("base")), &error))
        return refuse(error);
    const QString comparatorText = as.fieldText(QStringLiteral("comparator"));
    const auto comparator = words().comparators.codeOf(comparatorText);
    if (!comparator)
        return refuse(QStringLiteral("未知的比较符「%1」").arg(comparatorText));
    fields << number(*comparator);
    if (!appendOperand(fields, operand2, &error))
        return refuse(error);

    if (head->prefix.startsWith(QLatin1Char('C'))) {
        int code = 0;
        if (!relation.isEmpty()) {
            const auto it = m_tables->logicRelations.codes.constFind(relation);
            if (it == m_tables->logicRelations.codes.cend())
                return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(relation));
            code = it.value();
        }
        fields << number(code);
    } else if (head->prefix.startsWith(QLatin1Char('L'))) {
        int code = 0;
        if (!tailKind.isEmpty()) {
            const auto tail = words().enableModes.codeOf(tailKind);
            // Code 0 stands for a comparison without a use of its outcome, so a word that is
            // present must map to another code.
            if (!tail || *tail == 0)
                return refuse(QStringLiteral("未知的比较结果用法「%1」").arg(tailKind));
            code = *tail;
        }
        fields << number(code);
        // The value field exists only behind a nonzero code; after code 0 the record ends one
        // field earlier.
        if (code != 0) {
            int value = 0;
            if (!tailValue.isEmpty()) {
                // Of a register target just the index is written, without a type code. A plain
                // number is taken as it is, and a missing value becomes 0.
                if (const auto reg = splitRegister(tailValue)) {
                    if (!reg->index)
                        return refuse(QStringLiteral("「%1」的编号超出范围").arg(tailValue));
                    value = *reg->index;
                } else if (const auto n = readDecimalInt(tailValue)) {
                    value = *n;
                } else {
                    return refuse(QStringLiteral("比较结果的目标「%1」无法识别").arg(tailValue));
                }
            }
            fields << number(int(words().words.clamped(value)));
        }
    }
    return fields.join(QLatin1Char(','));
}

// Writes the operands as a numbered list and then the expression as a sequence of numbers pointing
// into it. Numbers below the operand count mean operands, the others mean operators. Two passes
// are needed because operator numbers start at the operand count, which is known only after the
// first.
QString InstructionEncoder::encodeCustomOperation(const family::Head& head, const QString& expression)
{
    // Anything the record cannot carry (a function name, a decimal point)
    // would vanish from the sequence and change what the controller
    // computes, so it refuses the line.
    QStringList operandFields;
    int operandCount = 0;
    int operatorCount = 0;
    QString error;
    const QList<ExpressionToken> tokens = expressionTokens(expression);
    for (const ExpressionToken& token : tokens) {
        switch (token.kind) {
        case ExpressionToken::Register: {
            const QString name = token.text.toString();
            const auto reg = readRegisterText(token.text);
            const auto type = words().recordRegisters.codeOf(reg->letters);
            if (!type)
                return refuse(QStringLiteral("寄存器「%1」的类型「%2」不能用在此指令中").arg(name, reg->letters));
            if (!reg->index)
                return refuse(QStringLiteral("寄存器「%1」的编号超出范围").arg(name));
            // A register that occurs twice is listed twice, since the sequence below numbers
            // operands by occurrence.
            operandFields << number(*type) << number(*reg->index);
            ++operandCount;
            break;
        }
        case ExpressionToken::Constant: {
            const auto value = readDecimalInt(token.text);
            // A constant too large for an int has no value here and is treated as 65535 before the
            // usual clamping.
            operandFields << QStringLiteral("0") << number(int(words().constants.clamped(value.value_or(65535))));
            ++operandCount;
            break;
        }
        case ExpressionToken::Operator:
            ++operatorCount;
            break;
        case ExpressionToken::Unknown:
            return refuse(QStringLiteral("自定义运算中「%1」无法编码").arg(token.text.toString()));
        }
    }
    QStringList fields{QString::asprintf("%02d", head.thread), number(head.frame),
                       number(head.prefix.startsWith(QLatin1Char('C')) ? kOperationType : kLogicType),
                       QStringLiteral("3"), number(operandCount)};
    // The operator count closes the operand list. Together with the operand count it gives the
    // length of the sequence that follows.
    fields << operandFields << number(operatorCount);
    int ordinal = 0;
    // With two operands around an operator of code 2, the sequence is 0,4,1: the operands are 0
    // and 1, the operator is 2 + 2. The code is dereferenced directly, so whatever
    // expressionTokens marks as an operator must be in customOperators.
    for (const ExpressionToken& token : tokens)
        fields << number(token.kind == ExpressionToken::Operator
                             ? operandCount + *words().customOperators.codeOf(token.text)
                             : ordinal++);
    return fields.join(QLatin1Char(','));
}
