#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

#include "language/instruction_line_reader.h"

#include <QList>

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// What logic lines (sequential sections, word 逻辑) and operation lines
// (combinational sections, word 运算) share: assignments by an operator or a
// function, comparisons and custom expressions over registers and constants,
// with the numbers the record carries for each word.
struct CalculationWords {
    const WordChoice modes{{"赋值运算", 0}, {"逻辑比较", 1}, {"自定义运算", 3}};
    const WordChoice subModes{{"运算", 0}, {"函数", 1}};
    const WordChoice operators{{"+", 0}, {"-", 1}, {"*", 2}, {"/", 3}, {"%", 4}, {"&", 5}, {"#", 6}};
    const WordChoice comparators{{"==", 0}, {"!=", 1}, {">", 2}, {"<", 3}, {">=", 4}, {"<=", 5}};
    // The functions the controller computes; both pages offer them.
    const WordChoice functions{{"sinJ", 0}, {"cosJ", 1}, {"sin", 2},   {"cos", 3},   {"tan", 4},   {"asin", 5},
                               {"acos", 6}, {"atan", 7}, {"sqrt", 8},  {"pow", 9},   {"Spid", 10}, {"Rpid", 11},
                               {"MAr1", 12}, {"MAr2", 13}, {"MAr3", 14}, {"MAr4", 15}, {"MAr5", 16}, {"MAr6", 17},
                               {"MAr7", 18}, {"MAr8", 19}, {"Rcir", 20}};
    // What a sequential comparison does with its outcome.
    const WordChoice enableModes{{"不启用", 0}, {"标志映射", 1}, {"帧号跳转", 2}};
    // How a combinational comparison joins the section's result; 非 is read
    // and encoded as older programs carry it.
    const WordChoice relations = WordChoice{{"与", 1}, {"或", 2}}.withOlder({{"非", 3}});
    // The signs of a custom expression, with the codes its token sequence
    // carries above the operand ordinals.
    const WordChoice customOperators{{"+", 0}, {"-", 1}, {"*", 2}, {"/", 3}, {"%", 4},
                                     {"&", 5}, {"#", 6}, {"=", 7}, {"(", 8}, {")", 9}};
    // A constant, a function's multiplier and a mapped flag or frame are
    // one 16-bit word of the record.
    const NumberRange constants{0, 65535};
    const NumberRange words{0, 65535};
    // Every register a record may name, with its type code; the checker
    // lets through only the letters of each field below.
    const RegisterChoice recordRegisters{{"D", 1},   {"G", 2},   {"W", 3},   {"V", 4},   {"F", 5},
                                         {"Pa", 9},  {"Ai", 10}, {"Ao", 11}, {"Pe", 12}, {"Se", 13},
                                         {"Ax", 14}, {"Ay", 15}, {"Az", 16}, {"Au", 17}};
    // The flag a sequential comparison maps its outcome to: "B<n>"; the page
    // lists the first eight, any other flag may be typed.
    const QString flagLetter = QStringLiteral("B");
    const int listedFlags = 8;
    // The frames the jump selector lists; any positive frame may be typed.
    const int listedFrames = 10;
    // The sensor registers. A function assignment's places are not checked,
    // so a read one may name a sensor where the operator form takes none; the
    // page fields that offer sensors for that reason list them last, and no
    // field's hint gives one as an example.
    const RegisterChoice sensors{{"Pe", 12}, {"Se", 13}};
};

const CalculationWords& calculationWords();

// The letters other than the sensors, in their order.
QStringList withoutSensors(const QStringList& letters);
// What a page's assignment field offers: the letters the field's operator
// form takes, the sensors among them moved to the end, or added there.
QStringList withSensorsLast(const RegisterChoice& taken);

// The logic family: sequential assignments, comparisons (with a flag map or
// a frame jump) and custom expressions.
class LogicFamily : public InstructionFamily {
public:
    LogicFamily();

    // The forms, in the order a line is tried against them. The operator
    // form takes any sub-mode word (the checker names a wrong one).
    const InstructionForm assignFunction{
        "赋值运算（函数）", "逻辑_赋值运算_函数_{assign}_=_{factor*}*{function*}({argument*})]-->", Logic,
        SequentialSection};
    const InstructionForm assignOperation{
        "赋值运算", "逻辑_赋值运算_{subMode}_{assign}_=_{param1}_{operator}_{param2}]-->", Logic, SequentialSection};
    // Any other right-hand side (the encoder reads its first three parts).
    const InstructionForm assignOther{"赋值运算（其他）", "逻辑_赋值运算_{subMode}_{assign}_=_{operands*}]-->", Logic,
                                      SequentialSection};
    const InstructionForm compare{"逻辑比较", "逻辑_逻辑比较__{base}_{comparator}_{compare}]-->", Logic,
                                  SequentialSection};
    const InstructionForm compareWithTail{
        "逻辑比较（启用）", "逻辑_逻辑比较__{base}_{comparator}_{compare}_{enableMode}_{mapping*}]-->", Logic,
        SequentialSection};
    const InstructionForm compareOther{"逻辑比较（其他）", "逻辑_逻辑比较__{base}_{comparator}_{operands*}]-->", Logic,
                                       SequentialSection};
    const InstructionForm custom{"自定义运算", "逻辑_自定义运算_{expression*}]-->", Logic, SequentialSection};

    // The registers each field may name.
    const RegisterChoice assignTargets{{"G", 2},  {"F", 5},   {"V", 4},   {"W", 3},   {"Pa", 9},  {"Ai", 10},
                                       {"Ao", 11}, {"Ax", 14}, {"Ay", 15}, {"Az", 16}, {"Au", 17}};
    const RegisterChoice assignOperands{{"G", 2},   {"F", 5},   {"V", 4},   {"W", 3},   {"Pa", 9},
                                        {"Ai", 10}, {"Ao", 11}, {"Pe", 12}, {"Se", 13}, {"Ax", 14},
                                        {"Ay", 15}, {"Az", 16}, {"Au", 17}};
    const RegisterChoice compareOperands{{"G", 2},   {"F", 5},   {"V", 4},   {"W", 3},   {"Pa", 9},
                                         {"Ai", 10}, {"Ao", 11}, {"Pe", 12}, {"Se", 13}};
    // What the page's two assignment fields take: the targets and the
    // sensors; an operator form naming a sensor is still refused by the check
    // of its target.
    const QStringList offeredAssignTargets = withSensorsLast(assignTargets);
};

const LogicFamily& logicFamily();

// The operation family: combinational assignments, comparisons joined by a
// relation, and custom expressions.
class OperationFamily : public InstructionFamily {
public:
    OperationFamily();

    const InstructionForm assignFunction{
        "赋值运算（函数）", "运算_赋值运算_函数_{assign}_=_{factor*}*{function*}({argument*})]-->", CombLogic,
        CombinationalSection};
    const InstructionForm assignOperation{
        "赋值运算", "运算_赋值运算_{subMode}_{assign}_=_{param1}_{operator}_{param2}]-->", CombLogic,
        CombinationalSection};
    const InstructionForm assignOther{"赋值运算（其他）", "运算_赋值运算_{subMode}_{assign}_=_{operands*}]-->",
                                      CombLogic, CombinationalSection};
    const InstructionForm compare{"逻辑比较", "运算_逻辑比较__{base}_{comparator}_{compare}_{relation}]-->", CombLogic,
                                  CombinationalSection};
    // Without its relation the page reads 与.
    const InstructionForm compareWithoutRelation{"逻辑比较（无逻辑关系）",
                                                 "运算_逻辑比较__{base}_{comparator}_{compare}]-->", CombLogic,
                                                 CombinationalSection};
    const InstructionForm compareOther{"逻辑比较（其他）", "运算_逻辑比较__{base}_{comparator}_{operands*}]-->",
                                       CombLogic, CombinationalSection};
    const InstructionForm custom{"自定义运算", "运算_自定义运算_{expression*}]-->", CombLogic, CombinationalSection};

    const RegisterChoice assignOperands{{"G", 2},  {"F", 5},   {"V", 4},   {"W", 3},   {"Pa", 9},  {"Ai", 10},
                                        {"Ao", 11}, {"Pe", 12}, {"Ax", 14}, {"Ay", 15}, {"Az", 16}, {"Au", 17}};
    // Comparison operands and the registers of a custom expression.
    const RegisterChoice operands{{"G", 2}, {"F", 5}, {"V", 4}, {"W", 3}, {"Pa", 9}, {"Ai", 10}, {"Ao", 11}, {"Pe", 12}};
    // What the page's assignment fields (target, both parameters and the
    // function's argument) take: the assignment operands and both sensors;
    // an operator form naming Se is still refused by its check.
    const QStringList offeredAssignOperands = withSensorsLast(assignOperands);
    // What the page's comparison fields take: a Pe that a read line
    // compares still compiles, but the fields refuse it by its type before
    // they look for the register.
    const QStringList offeredComparisonOperands = withoutSensors(operands.letters());
};

const OperationFamily& operationFamily();

// The two forms a function assignment's places must fit: the factor holds
// no "*", the function no "(", the argument no ")", and none is empty.
bool functionPlacesFit(const ParsedLine& line);
// True when every named field of the line's form holds text.
bool allPresent(const ParsedLine& line, std::initializer_list<const char*> names);

// One token of a custom expression: a register (letters and digits), a
// constant (digits), a sign of customOperators, or text the record cannot
// carry (a function name, a decimal point); blanks are no token.
struct ExpressionToken {
    enum Kind { Register, Constant, Operator, Unknown };
    Kind kind = Unknown;
    QStringView text;
};
QList<ExpressionToken> expressionTokens(QStringView expression);
// A custom expression is one when it assigns, or when every operator it
// uses occurs at least twice (a single operator is an assignment's form).
bool isCustomExpression(QStringView expression);

// The logic and operation pages' fields, their items from the families.
QList<FieldDef> logicPageFields();
QList<FieldDef> operationPageFields();
// A logic or operation line into its page's record.
ReadResult::Outcome readLogicRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
ReadResult::Outcome readOperationRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
// The page's record as a line (values holds its label), or the refusal of
// its warning box.
WriteResult writeLogicLine(const InstructionRecord& record, LineValues& values);
WriteResult writeOperationLine(const InstructionRecord& record, LineValues& values);
