#include "language/family_logic.h"

#include "language/instruction_line_frame.h"
#include "language/parsed_line.h"
#include "language/record_io.h"

const CalculationWords& calculationWords()
{
    static const CalculationWords words;
    return words;
}

QStringList withoutSensors(const QStringList& letters)
{
    const RegisterChoice& sensors = calculationWords().sensors;
    QStringList out;
    for (const QString& letter : letters)
        if (!sensors.accepts(letter))
            out.append(letter);
    return out;
}

QStringList withSensorsLast(const RegisterChoice& taken)
{
    return withoutSensors(taken.letters()) + calculationWords().sensors.letters();
}

LogicFamily::LogicFamily() : InstructionFamily("逻辑", 11)
{
    for (const InstructionForm* form :
         {&assignFunction, &assignOperation, &assignOther, &compare, &compareWithTail, &compareOther, &custom})
        addForm(*form);
}

const LogicFamily& logicFamily()
{
    static const LogicFamily family;
    return family;
}

OperationFamily::OperationFamily() : InstructionFamily("运算", 17)
{
    for (const InstructionForm* form : {&assignFunction, &assignOperation, &assignOther, &compare,
                                        &compareWithoutRelation, &compareOther, &custom})
        addForm(*form);
}

const OperationFamily& operationFamily()
{
    static const OperationFamily family;
    return family;
}

bool functionPlacesFit(const ParsedLine& line)
{
    const QStringView factor = line.field(QStringLiteral("factor"));
    const QStringView function = line.field(QStringLiteral("function"));
    const QStringView argument = line.field(QStringLiteral("argument"));
    return !line.field(QStringLiteral("assign")).isEmpty() && !factor.isEmpty() && !factor.contains(u'*') &&
           !function.isEmpty() && !function.contains(u'(') && !argument.isEmpty() && !argument.contains(u')');
}

bool allPresent(const ParsedLine& line, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (line.field(QString::fromLatin1(name)).isEmpty())
            return false;
    return true;
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSign(QStringView text, qsizetype at)
{
    return calculationWords().customOperators.contains(text.mid(at, 1));
}

}  // namespace

QList<ExpressionToken> expressionTokens(QStringView text)
{
    QList<ExpressionToken> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        ExpressionToken token;
        if (isAsciiLetter(c)) {
            while (j < text.size() && isAsciiLetter(text[j]))
                ++j;
            const qsizetype digits = j;
            while (j < text.size() && isDigit(text[j]))
                ++j;
            token.kind = ExpressionToken::Register;
            if (j == digits) {
                // A name without digits runs to the next blank, digit or sign.
                while (j < text.size() && !text[j].isSpace() && !isDigit(text[j]) && !isSign(text, j))
                    ++j;
                token.kind = ExpressionToken::Unknown;
            }
        } else if (isDigit(c)) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            token.kind = ExpressionToken::Constant;
        } else if (isSign(text, i)) {
            j = i + 1;
            token.kind = ExpressionToken::Operator;
        } else {
            while (j < text.size() && !text[j].isSpace() && !isAsciiLetter(text[j]) && !isDigit(text[j]) &&
                   !isSign(text, j))
                ++j;
            token.kind = ExpressionToken::Unknown;
        }
        token.text = text.mid(i, j - i);
        tokens.append(token);
        i = j;
    }
    return tokens;
}

bool isCustomExpression(QStringView expression)
{
    static const QString operators = QStringLiteral("+-*/%&#");
    const bool hasAssign = expression.contains(u'=');
    bool hasOperator = hasAssign;
    bool someOperatorOnce = false;
    for (QChar op : operators) {
        const qsizetype n = expression.count(op);
        hasOperator = hasOperator || n > 0;
        someOperatorOnce = someOperatorOnce || n == 1;
    }
    return hasOperator && (hasAssign || !someOperatorOnce);
}

// ---- page fields ------------------------------------------------------------

namespace {

QStringList numbered(const QString& prefix, int count, int first)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << prefix + QString::number(first + i);
    return items;
}

}  // namespace

namespace {

// The fields both pages share, in page order, with the sequential page's
// own ones (a function assignment's own target, the use of a comparison's
// outcome) or the combinational page's relation where they stand.
QList<FieldDef> calculationPageFields(bool sequential)
{
    using namespace pagefield;
    const CalculationWords& w = calculationWords();
    // The page offers the two modes; a read custom operation shows as the third.
    QList<FieldDef> fields{choice("mode", "逻辑模式:", w.modes.texts()),
                           choice("subMode", "模式选择:", w.subModes.texts()),
                           text("assign", "赋值寄存器:"),
                           text("param1", "参数1寄存器:"),
                           choice("operator", "逻辑操作:", w.operators.texts()),
                           text("param2", "参数2寄存器:")};
    if (sequential)
        fields << text("funcAssign", "赋值寄存器(函数):");
    // The factor the controller applies when none is given.
    fields << text("factor", sequential ? "倍率*/通道:" : "倍率通道:", "1")
           << choice("function", "函数名:", w.functions.texts()) << text("funcParam2", "参数2寄存器(函数):")
           << text("base", "基础寄存器:") << choice("cmpOperator", "比较操作:", w.comparators.texts())
           << text("compare", "比较寄存器:");
    if (sequential)
        fields << choice("enableMode", "启用模式:", w.enableModes.texts())
               << choice("flagMap", "标志映射:", numbered(w.flagLetter, w.listedFlags, 0), FieldKind::Editable)
               << choice("frameJump", "当前线程帧号:", numbered(QString(), w.listedFrames, 1), FieldKind::Editable);
    else
        fields << choice("relation", "逻辑关系:", w.relations.texts());
    fields << text("expression", "自定义运算:");
    return fields;
}

}  // namespace

QList<FieldDef> logicPageFields()
{
    return calculationPageFields(true);
}

QList<FieldDef> operationPageFields()
{
    return calculationPageFields(false);
}

// ---- reading ----------------------------------------------------------------

namespace {

// The forms the two families share, by name.
struct CalculationForms {
    const InstructionForm& assignFunction;
    const InstructionForm& assignOperation;
    const InstructionForm& custom;
};


// What both pages read alike: an assignment and a custom operation. False
// for a line of another form, or with an empty place (which no page holds).
bool readAssignmentOrCustom(const ParsedLine& line, const CalculationForms& forms, RecordFiller& f, bool oneAssignField)
{
    const CalculationWords& w = calculationWords();
    auto field = [&line](const char* name) { return line.fieldText(QString::fromLatin1(name)); };
    auto trimmed = [&line](const char* name) { return line.trimmedField(QString::fromLatin1(name)); };
    if (line.is(forms.assignFunction) && functionPlacesFit(line)) {
        f.item(QStringLiteral("mode"), w.modes.textOf(0));
        f.item(QStringLiteral("subMode"), QStringLiteral("函数"));
        f.text(oneAssignField ? QStringLiteral("assign") : QStringLiteral("funcAssign"), trimmed("assign"));
        f.text(QStringLiteral("factor"), trimmed("factor"));
        f.item(QStringLiteral("function"), trimmed("function"));
        f.text(QStringLiteral("funcParam2"), trimmed("argument"));
        return true;
    }
    if (line.is(forms.assignOperation) && allPresent(line, {"subMode", "assign", "param1", "operator", "param2"})) {
        // The sequential page keeps its operands as written, the
        // combinational one trims them.
        auto operand = [&](const char* name) { return oneAssignField ? trimmed(name) : field(name); };
        f.item(QStringLiteral("mode"), w.modes.textOf(0));
        f.item(QStringLiteral("subMode"), trimmed("subMode"));
        f.text(QStringLiteral("assign"), operand("assign"));
        f.text(QStringLiteral("param1"), operand("param1"));
        f.item(QStringLiteral("operator"), operand("operator"));
        f.text(QStringLiteral("param2"), operand("param2"));
        return true;
    }
    if (line.is(forms.custom) && !line.field(QStringLiteral("expression")).isEmpty()) {
        f.item(QStringLiteral("mode"), w.modes.textOf(3));
        f.text(QStringLiteral("expression"), field("expression"));
        return true;
    }
    return false;
}

}  // namespace

ReadResult::Outcome readLogicRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const LogicFamily& l = logicFamily();
    RecordFiller f(r, Logic);
    if (readAssignmentOrCustom(line, {l.assignFunction, l.assignOperation, l.custom}, f, false)) {
        f.basics(line, true);
        return f.done();
    }
    const bool tail = line.is(l.compareWithTail);
    if (!(line.is(l.compare) || tail) || !allPresent(line, {"base", "comparator", "compare"}) ||
        (tail && !allPresent(line, {"enableMode", "mapping"})))
        return ReadResult::NoMatch;
    f.basics(line, true);
    f.item(QStringLiteral("mode"), calculationWords().modes.textOf(1));
    f.text(QStringLiteral("assign"), QString());
    f.text(QStringLiteral("base"), line.fieldText(QStringLiteral("base")));
    f.item(QStringLiteral("cmpOperator"), line.fieldText(QStringLiteral("comparator")));
    f.text(QStringLiteral("compare"), line.fieldText(QStringLiteral("compare")));
    if (!tail) {
        f.item(QStringLiteral("enableMode"), calculationWords().enableModes.textOf(0));
        return f.done();
    }
    const QString enable = line.fieldText(QStringLiteral("enableMode"));
    f.item(QStringLiteral("enableMode"), enable);
    if (enable == QStringLiteral("标志映射"))
        f.text(QStringLiteral("flagMap"), line.fieldText(QStringLiteral("mapping")));
    else if (enable == QStringLiteral("帧号跳转"))
        f.text(QStringLiteral("frameJump"), line.fieldText(QStringLiteral("mapping")));
    return f.done();
}

ReadResult::Outcome readOperationRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    const OperationFamily& o = operationFamily();
    RecordFiller f(r, CombLogic);
    if (readAssignmentOrCustom(line, {o.assignFunction, o.assignOperation, o.custom}, f, true)) {
        f.basics(line, true);
        return f.done();
    }
    const bool withRelation = line.is(o.compare);
    if (!(withRelation || line.is(o.compareWithoutRelation)) || !allPresent(line, {"base", "comparator", "compare"}))
        return ReadResult::NoMatch;
    const QString relation = withRelation ? line.fieldText(QStringLiteral("relation")) : QString();
    // Only the two relations the page lists are read; any other word is a
    // line the page cannot hold.
    if (withRelation && !calculationWords().relations.offers(relation))
        return ReadResult::NoMatch;
    f.basics(line, true);
    f.item(QStringLiteral("mode"), calculationWords().modes.textOf(1));
    f.text(QStringLiteral("base"), line.trimmedField(QStringLiteral("base")));
    f.item(QStringLiteral("cmpOperator"), line.trimmedField(QStringLiteral("comparator")));
    f.text(QStringLiteral("compare"), line.trimmedField(QStringLiteral("compare")));
    f.item(QStringLiteral("relation"), withRelation ? relation : calculationWords().relations.textOf(1));
    return f.done();
}

// ---- writing ----------------------------------------------------------------

namespace {

// A page's operand as the line carries it: "[" and "]" never reach the line.
QString operandText(const InstructionRecord& r, const QString& key)
{
    QString v = r.value(key);
    v.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return v;
}

QString pageLabel(int type, const QString& key)
{
    const FieldDef* f = pageSchema(type).field(key);
    QString label = f ? f->label : key;
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

// The operands a line needs: each must be filled, and a constant must be a
// whole number the record's word holds. Empty when all are, else the refusal.
QString operandsProblem(const InstructionRecord& r, std::initializer_list<const char*> keys)
{
    const NumberRange& constants = calculationWords().constants;
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        const QString text = operandText(r, key).trimmed();
        const QString label = pageLabel(r.type, key);
        if (text.isEmpty())
            return fillTemplate(QStringLiteral("请填写%1"), {label});
        bool isNumber = false;
        text.toDouble(&isNumber);
        if (!isNumber)
            continue;
        bool isInteger = false;
        const int value = text.toInt(&isInteger);
        if (!isInteger || !constants.contains(value))
            return fillTemplate(QStringLiteral("“%1”只能是寄存器或 %2~%3 的整数常量：%4"),
                                {label, QString::number(constants.minimum), QString::number(constants.maximum), text});
    }
    return QString();
}

// The factor of a function assignment: "1" when empty, else a whole number
// of the record's word.
QString factorProblem(const InstructionRecord& r, QString* factor)
{
    *factor = r.value(QStringLiteral("factor")).trimmed();
    if (factor->isEmpty())
        *factor = QStringLiteral("1");
    bool ok = false;
    const int value = factor->toInt(&ok);
    const NumberRange& words = calculationWords().words;
    if (ok && words.contains(value))
        return QString();
    return fillTemplate(QStringLiteral("“%1”只能是 %2~%3 的整数：%4"),
                        {pageLabel(r.type, QStringLiteral("factor")), QString::number(words.minimum),
                         QString::number(words.maximum), *factor});
}

// An assignment of either page; oneAssignField: the combinational page's
// single assignment field serves both sub-modes.
WriteResult writeAssignment(const InstructionRecord& r, LineValues& v, const CalculationForms& forms, bool oneAssignField)
{
    QString error;
    if (r.value(QStringLiteral("subMode")) == QStringLiteral("函数")) {
        const char* target = oneAssignField ? "assign" : "funcAssign";
        QString factor;
        if (!(error = operandsProblem(r, {target, "funcParam2"})).isEmpty() || !(error = factorProblem(r, &factor)).isEmpty())
            return refuse(kInputError, error);
        const WordChoice& functions = calculationWords().functions;
        const QString function = r.value(QStringLiteral("function"));
        if (!functions.offers(function))
            return refuse(kInputError, fillTemplate(QStringLiteral("“%1”%2无法编译，可用的函数为：%3"),
                                                    {pageLabel(r.type, QStringLiteral("function")), function,
                                                     functions.listed(QChar(u'、'))}));
        v.put(QStringLiteral("assign"), operandText(r, QString::fromLatin1(target)), pageLabel(r.type, QString::fromLatin1(target)));
        v.put(QStringLiteral("factor"), factor, pageLabel(r.type, QStringLiteral("factor")));
        v.put(QStringLiteral("function"), function, pageLabel(r.type, QStringLiteral("function")));
        v.put(QStringLiteral("argument"), operandText(r, QStringLiteral("funcParam2")),
              pageLabel(r.type, QStringLiteral("funcParam2")));
        return lineOfForm(v, forms.assignFunction, true);
    }
    if (!(error = operandsProblem(r, {"assign", "param1", "param2"})).isEmpty())
        return refuse(kInputError, error);
    v.field(QStringLiteral("subMode"));
    v.field(QStringLiteral("operator"));
    for (const char* key : {"assign", "param1", "param2"})
        v.put(QString::fromLatin1(key), operandText(r, QString::fromLatin1(key)));
    return lineOfForm(v, forms.assignOperation, true);
}

// A custom operation: the expression as typed, under the one head the
// program check accepts for the family.
WriteResult writeCustom(const InstructionRecord& r, LineValues& v, const InstructionForm& form, const QString& head)
{
    const QString expression = r.value(QStringLiteral("expression")).trimmed();
    if (expression.isEmpty())
        return refuse(kInputError, QStringLiteral("自定义运算表达式不能为空"));
    if (r.head != head)
        return refuse(kInputError, fillTemplate(QStringLiteral("自定义运算指令的节点头必须为%1"), {head}));
    v.put(QStringLiteral("expression"), expression, QStringLiteral("自定义运算"));
    return lineOfForm(v, form);
}

// The places of a comparison: its two operands and the comparator.
bool comparePlaces(const InstructionRecord& r, LineValues& v, QString* error)
{
    *error = operandsProblem(r, {"base", "compare"});
    if (!error->isEmpty())
        return false;
    v.put(QStringLiteral("base"), operandText(r, QStringLiteral("base")));
    v.put(QStringLiteral("comparator"), r.value(QStringLiteral("cmpOperator")));
    v.put(QStringLiteral("compare"), operandText(r, QStringLiteral("compare")));
    return true;
}

}  // namespace

WriteResult writeLogicLine(const InstructionRecord& r, LineValues& v)
{
    const LogicFamily& l = logicFamily();
    const CalculationWords& w = calculationWords();
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == w.modes.textOf(0))
        return writeAssignment(r, v, {l.assignFunction, l.assignOperation, l.custom}, false);
    if (mode == w.modes.textOf(3))
        return writeCustom(r, v, l.custom, QStringLiteral("L"));
    if (mode != w.modes.textOf(1))
        return WriteResult();
    QString error;
    if (!comparePlaces(r, v, &error))
        return refuse(kInputError, error);
    const QString enable = r.value(QStringLiteral("enableMode"));
    if (enable == w.enableModes.textOf(0))
        return lineOfForm(v, l.compare);
    const QString key = enable == w.enableModes.textOf(1) ? QStringLiteral("flagMap") : QStringLiteral("frameJump");
    const QString mapping = r.value(key).trimmed();
    if (mapping.isEmpty())
        return refuse(kInputError, fillTemplate(QStringLiteral("请填写%1"), {pageLabel(Logic, key)}));
    v.put(QStringLiteral("enableMode"), enable);
    v.put(QStringLiteral("mapping"), mapping, pageLabel(Logic, key));
    return lineOfForm(v, l.compareWithTail, true);
}

WriteResult writeOperationLine(const InstructionRecord& r, LineValues& v)
{
    const OperationFamily& o = operationFamily();
    const CalculationWords& w = calculationWords();
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == w.modes.textOf(0))
        return writeAssignment(r, v, {o.assignFunction, o.assignOperation, o.custom}, true);
    if (mode == w.modes.textOf(3))
        return writeCustom(r, v, o.custom, QStringLiteral("C"));
    if (mode != w.modes.textOf(1))
        return WriteResult();
    QString error;
    if (!comparePlaces(r, v, &error))
        return refuse(kInputError, error);
    v.field(QStringLiteral("relation"));
    return lineOfForm(v, o.compare);
}
