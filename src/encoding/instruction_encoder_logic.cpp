// Logic (sequential) and operation (combinational) lines: assignments,
// function assignments, comparisons and custom expressions over registers.
#include "encoding/instruction_encoder.h"

#include "encoding/family_support.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>

using namespace encoding;
using namespace encoding::family;

namespace {

constexpr int kLogicType = 11;
constexpr int kOperationType = 17;

// Registers of the standard forms and of custom expressions.
const std::initializer_list<Word> kLogicRegisters{
    {u"D", 1}, {u"G", 2}, {u"W", 3}, {u"V", 4}, {u"F", 5}, {u"Pa", 9}, {u"Ai", 10}, {u"Ao", 11},
    {u"Pe", 12}, {u"Se", 13}, {u"Ax", 14}, {u"Ay", 15}, {u"Az", 16}, {u"Au", 17},
};
const std::initializer_list<Word> kOperators{
    {u"+", 0}, {u"-", 1}, {u"*", 2}, {u"/", 3}, {u"%", 4}, {u"&", 5}, {u"#", 6},
};
const std::initializer_list<Word> kComparators{
    {u"==", 0}, {u"!=", 1}, {u">", 2}, {u"<", 3}, {u">=", 4}, {u"<=", 5},
};
const std::initializer_list<Word> kFunctions{
    {u"sinJ", 0}, {u"cosJ", 1}, {u"sin", 2},  {u"cos", 3},   {u"tan", 4},   {u"asin", 5},  {u"acos", 6},
    {u"atan", 7}, {u"sqrt", 8}, {u"pow", 9},  {u"Spid", 10}, {u"Rpid", 11}, {u"MAr1", 12}, {u"MAr2", 13},
    {u"MAr3", 14}, {u"MAr4", 15}, {u"MAr5", 16}, {u"MAr6", 17}, {u"MAr7", 18}, {u"MAr8", 19}, {u"Rcir", 20},
};
const std::initializer_list<Word> kTails{{u"标志映射", 1}, {u"帧号跳转", 2}};
const std::initializer_list<Word> kCustomOperators{
    {u"+", 0}, {u"-", 1}, {u"*", 2}, {u"/", 3}, {u"%", 4}, {u"&", 5}, {u"#", 6}, {u"=", 7}, {u"(", 8}, {u")", 9},
};

int clampWord(int v) { return std::clamp(v, 0, 65535); }

// A register or a constant as its two fields (constants are clamped to a
// 16-bit word, which is how the controller stores them).
bool appendOperand(QStringList& fields, const QString& raw, QString* error)
{
    const QString text = raw.trimmed();
    if (const auto constant = readDecimalInt(text)) {
        fields << QStringLiteral("0") << number(clampWord(*constant));
        return true;
    }
    if (text.isEmpty()) {
        *error = QStringLiteral("缺少操作数");
        return false;
    }
    const auto code = registerCode(kLogicRegisters, text, error);
    if (!code)
        return false;
    fields << number(code->type) << number(code->index);
    return true;
}

// An expression qualifies as custom when it assigns, or when every operator
// it uses occurs at least twice (a single operator is a standard form).
bool isCustomExpression(const QString& expression)
{
    static const QString operators = QStringLiteral("+-*/%&#");
    const bool hasAssign = expression.contains(QLatin1Char('='));
    bool hasOperator = hasAssign;
    bool someOperatorOnce = false;
    for (QChar op : operators) {
        const qsizetype n = expression.count(op);
        hasOperator = hasOperator || n > 0;
        someOperatorOnce = someOperatorOnce || n == 1;
    }
    return hasOperator && (hasAssign || !someOperatorOnce);
}

} // namespace

QString InstructionEncoder::encodeLogicBranch(const QString& line)
{
    static const QRegularExpression newCustomRegex(
        QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[(逻辑|运算)_自定义运算_([^\\]]+)\\]-->"));
    enum class Form { Function, Assign, Compare };
    struct StandardForm {
        QRegularExpression pattern;
        Form form;
        bool operationWord;
        const char16_t* literal;   // text the pattern needs; tested before the pattern runs
    };
    static const StandardForm forms[] = {
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[逻辑_赋值运算_函数_([^_]+)_=_([^*]+)\\*([^\\(]+)\\(([^\\)]+)\\)\\]-->")),
         Form::Function, false, u"[逻辑_赋值运算_函数_"},
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[逻辑_赋值运算_([^_]+)_([^_]+)_=_(.+)\\]-->")),
         Form::Assign, false, u"[逻辑_赋值运算_"},
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[逻辑_逻辑比较__([^_]+)_([^_]+)_([^\\]]+)\\]-->")),
         Form::Compare, false, u"[逻辑_逻辑比较__"},
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[运算_赋值运算_函数_([^_]+)_=_([^*]+)\\*([^\\(]+)\\(([^\\)]+)\\)\\]-->")),
         Form::Function, true, u"[运算_赋值运算_函数_"},
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[运算_赋值运算_([^_]+)_([^_]+)_=_(.+)\\]-->")),
         Form::Assign, true, u"[运算_赋值运算_"},
        {QRegularExpression(QStringLiteral("^([^\\[\\d]+)(\\d+)_(\\d+)\\[运算_逻辑比较__([^_]+)_([^_]+)_([^\\]]+)\\]-->")),
         Form::Compare, true, u"[运算_逻辑比较__"},
    };

    QString error;
    const QRegularExpressionMatch custom = line.contains(u"_自定义运算_") ? newCustomRegex.match(line)
                                                                        : QRegularExpressionMatch();
    if (custom.hasMatch() && isCustomExpression(custom.captured(5).trimmed())) {
        const auto head = readHead(custom, &error);
        if (!head)
            return refuse(error);
        return encodeCustomOperation(*head, custom.captured(5).trimmed());
    }
    if (custom.hasMatch())
        return refuse(QStringLiteral("自定义运算「%1」不是自定义表达式（单个运算符请用赋值运算）")
                          .arg(custom.captured(5).trimmed()));

    for (const StandardForm& form : forms) {
        if (!line.contains(QStringView(form.literal)))
            continue;
        const QRegularExpressionMatch m = form.pattern.match(line);
        if (!m.hasMatch())
            continue;
        const auto head = readHead(m, &error);
        if (!head)
            return refuse(error);
        const bool combinational = head->prefix.startsWith(QLatin1Char('C'));
        QStringList fields{QString::asprintf("%02d", head->thread), number(head->frame),
                           number(combinational ? kOperationType : kLogicType)};

        QString subMode = form.form == Form::Function ? QStringLiteral("函数") : m.captured(4).trimmed();
        if (form.form == Form::Assign && subMode != QStringLiteral("运算"))
            return refuse(QStringLiteral("未知的赋值方式「%1」").arg(subMode));

        if (form.form == Form::Function) {
            fields << QStringLiteral("0") << QStringLiteral("1");
            if (!appendOperand(fields, m.captured(4), &error))
                return refuse(error);
            const auto multiplier = readTrimmedDecimalInt(m.captured(5));
            if (!multiplier)
                return refuse(QStringLiteral("倍数「%1」不是整数").arg(m.captured(5).trimmed()));
            const auto function = lookupWord(kFunctions, m.captured(6).trimmed());
            if (!function)
                return refuse(QStringLiteral("未知的函数「%1」").arg(m.captured(6).trimmed()));
            fields << number(clampWord(*multiplier)) << number(*function);
            if (!appendOperand(fields, m.captured(7), &error))
                return refuse(error);
            return fields.join(QLatin1Char(','));
        }

        if (form.form == Form::Assign) {
            const QStringList parts = m.captured(6).split(QLatin1Char('_'));
            if (parts.size() < 3)
                return refuse(QStringLiteral("赋值运算「%1」缺少操作数或运算符").arg(m.captured(6)));
            fields << QStringLiteral("0") << QStringLiteral("0");
            if (!appendOperand(fields, m.captured(5), &error) || !appendOperand(fields, parts[0], &error))
                return refuse(error);
            const auto op = lookupWord(kOperators, parts[1]);
            if (!op)
                return refuse(QStringLiteral("未知的运算符「%1」").arg(parts[1]));
            fields << number(*op);
            if (!appendOperand(fields, parts[2], &error))
                return refuse(error);
            return fields.join(QLatin1Char(','));
        }

        // Comparison.
        const QStringList parts = m.captured(6).split(QLatin1Char('_'));
        QString operand2 = m.captured(6);
        QString tailKind;
        QString tailValue;
        QString relation;
        if (!form.operationWord && parts.size() >= 3) {
            operand2 = parts[0];
            tailKind = parts[1];
            tailValue = parts[2];
        } else if (form.operationWord && parts.size() >= 2) {
            operand2 = parts[0];
            relation = parts[1];
        }
        fields << QStringLiteral("1");
        if (!appendOperand(fields, m.captured(4), &error))
            return refuse(error);
        const auto comparator = lookupWord(kComparators, m.captured(5));
        if (!comparator)
            return refuse(QStringLiteral("未知的比较符「%1」").arg(m.captured(5)));
        fields << number(*comparator);
        if (!appendOperand(fields, operand2, &error))
            return refuse(error);

        if (head->prefix.startsWith(QLatin1Char('C'))) {
            int code = 0;
            if (!relation.isEmpty()) {
                const auto it = m_tables.logicRelations.codes.constFind(relation);
                if (it == m_tables.logicRelations.codes.cend())
                    return refuse(QStringLiteral("未知的逻辑关系「%1」").arg(relation));
                code = it.value();
            }
            fields << number(code);
        } else if (head->prefix.startsWith(QLatin1Char('L'))) {
            int code = 0;
            if (!tailKind.isEmpty()) {
                const auto tail = lookupWord(kTails, tailKind);
                if (!tail)
                    return refuse(QStringLiteral("未知的比较结果用法「%1」").arg(tailKind));
                code = *tail;
            }
            fields << number(code);
            if (code != 0) {
                int value = 0;
                if (!tailValue.isEmpty()) {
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
                fields << number(clampWord(value));
            }
        }
        return fields.join(QLatin1Char(','));
    }
    return refuse(QStringLiteral("逻辑/运算指令格式无法识别"));
}

QString InstructionEncoder::encodeCustomOperation(const family::Head& head, const QString& expression)
{
    // Tokens: a register (letters then digits), a constant (digits) or one
    // operator sign; blanks between them. Anything else (a function name, a
    // decimal point) would vanish from the sequence and change what the
    // controller computes, so it refuses the line.
    struct Token {
        QStringView text;
        bool operand;
    };
    QVarLengthArray<Token, 32> tokens;
    QStringList operandFields;
    int operandCount = 0;
    int operatorCount = 0;
    QString error;
    const QStringView text(expression);
    auto isAsciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        if (isAsciiLetter(c)) {
            while (j < text.size() && isAsciiLetter(text[j]))
                ++j;
            const qsizetype digits = j;
            while (j < text.size() && isDigit(text[j]))
                ++j;
            if (j == digits) {
                while (j < text.size() && !text[j].isSpace() && !isDigit(text[j]) && lookupWord(kCustomOperators, text.mid(j, 1)) == std::nullopt)
                    ++j;
                return refuse(QStringLiteral("自定义运算中「%1」无法编码").arg(text.mid(i, j - i).toString()));
            }
            const QString name = text.mid(i, j - i).toString();
            const auto code = registerCode(kLogicRegisters, name, &error);
            if (!code)
                return refuse(error);
            operandFields << number(code->type) << number(code->index);
            tokens.append({text.mid(i, j - i), true});
            ++operandCount;
        } else if (isDigit(c)) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            const auto value = readDecimalInt(text.mid(i, j - i));
            operandFields << QStringLiteral("0") << number(value ? std::min(*value, 65535) : 65535);
            tokens.append({text.mid(i, j - i), true});
            ++operandCount;
        } else if (lookupWord(kCustomOperators, text.mid(i, 1))) {
            j = i + 1;
            tokens.append({text.mid(i, 1), false});
            ++operatorCount;
        } else {
            while (j < text.size() && !text[j].isSpace() && !isAsciiLetter(text[j]) && !isDigit(text[j])
                   && !lookupWord(kCustomOperators, text.mid(j, 1)))
                ++j;
            return refuse(QStringLiteral("自定义运算中「%1」无法编码").arg(text.mid(i, j - i).toString()));
        }
        i = j;
    }
    QStringList fields{QString::asprintf("%02d", head.thread), number(head.frame),
                       number(head.prefix.startsWith(QLatin1Char('C')) ? kOperationType : kLogicType),
                       QStringLiteral("3"), number(operandCount)};
    fields << operandFields << number(operatorCount);
    int ordinal = 0;
    for (const Token& token : tokens)
        fields << number(token.operand ? ordinal++ : operandCount + *lookupWord(kCustomOperators, token.text));
    return fields.join(QLatin1Char(','));
}
