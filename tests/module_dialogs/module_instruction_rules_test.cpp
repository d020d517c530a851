// The module instruction line, row visibility and the register rows of the
// parameter form, as plain rules.
#include <gtest/gtest.h>

#include "language/family_slow_press.h"
#include "language/parsed_line.h"
#include "module_dialogs/module_instruction_rules.h"
#include "support/case_name.h"
#include "variables/variable_entry.h"

using namespace moduleinstruction;

namespace {

// Sets no default value, because the rules under test get the rows' current values as a separate
// argument.
ParameterDef param(const QString& name, ParameterType type = ParameterType::Int, const QString& visibleWhen = {})
{
    ParameterDef def;
    def.name = name;
    def.type = type;
    def.visibleWhen = visibleWhen;
    return def;
}

// The name serves as the id too, so tests pick the built-in module or a user module by the name
// alone.
ParameterModule moduleOf(const QString& name, const QList<ParameterDef>& params)
{
    ParameterModule module;
    module.id = name;
    module.name = name;
    module.params = params;
    return module;
}

// Eight entries are more than any module passed with it has rows; the surplus flags have no
// effect.
const QList<bool> kAll(8, true);

TEST(ModuleLine, BuiltInModuleWritesValuesAloneUnderHeadL)
{
    const ParameterModule slowPress = moduleOf(QStringLiteral("慢压指令"),
                                               {param("轴号"), param("方向", ParameterType::Enum),
                                                param("索引寄存器选择", ParameterType::String),
                                                param("调整压力", ParameterType::String)});
    // Values and shown flags go by row index. The fourth row is hidden, so its W100 stays out
    // while the third row's remains, and head number 0 is written as 1.
    const ComposedLine line = composeModuleLine(slowPress, {"1", "正向", "W100", "W100"}, {true, true, true, false}, 0);
    EXPECT_EQ(line.line, QStringLiteral("L1_1[慢压指令_1_正向_W100]-->"));
    EXPECT_EQ(composeModuleLine(slowPress, {"1", "正向", "W100", ""}, {true, true, true, false}, 3).line,
              QStringLiteral("L3_1[慢压指令_1_正向_W100]-->"));
}

TEST(ModuleLine, BuiltInModuleLineIsTheSlowPressFamilysOwnForm)
{
    // The rows are taken by name, whatever their order, and the line reads
    // back as the family's positional form with the values in their slots.
    const ParameterModule slowPress = moduleOf(QStringLiteral("慢压指令"),
                                               {param("方向", ParameterType::Enum), param("索引寄存器选择", ParameterType::String),
                                                param("轴号")});
    // The rows arrive as direction, register, axis; the line puts them as axis 3, direction 负向,
    // register G12.
    const ComposedLine line = composeModuleLine(slowPress, {"负向", "G12", "3"}, kAll, 2);
    ASSERT_TRUE(line.ok()) << line.error.toStdString();
    EXPECT_EQ(line.line, QStringLiteral("L2_1[慢压指令_3_负向_G12]-->"));
    const ParsedLine parsed(line.line);
    // Reading the line back ties the composer to the language's own definition, so a change to
    // either side alone shows up here.
    EXPECT_TRUE(parsed.is(slowPressFamily().positional));
    EXPECT_EQ(parsed.fieldText(QStringLiteral("register")), QStringLiteral("G12"));
    // A register row that names no register stays as typed, for the checker to name.
    EXPECT_EQ(composeModuleLine(slowPress, {"正向", "甲", "1"}, kAll, 1).line, QStringLiteral("L1_1[慢压指令_1_正向_甲]-->"));
}

TEST(ModuleLine, OtherModulesWriteNameValuePiecesUnderHeadModule)
{
    const ParameterModule feed = moduleOf(QStringLiteral("送料"), {param("速度"), param("位置")});
    // A head number of -1 becomes 1, as 0 does for the built-in module; 2 is kept.
    EXPECT_EQ(composeModuleLine(feed, {"100", "W3"}, kAll, -1).line, QStringLiteral("模块1_1[送料_速度=100_位置=W3]-->"));
    EXPECT_EQ(composeModuleLine(feed, {"100", "W3"}, kAll, 2).line, QStringLiteral("模块2_1[送料_速度=100_位置=W3]-->"));
    // A hidden row loses its name as well as its value, and no empty piece is left between the
    // underscores.
    EXPECT_EQ(composeModuleLine(feed, {"100", "W3"}, {false, true}, 1).line, QStringLiteral("模块1_1[送料_位置=W3]-->"));
    // Not the built-in one: a trailing blank makes another name.
    const ParameterModule lookalike = moduleOf(QStringLiteral("慢压指令 "), {param("轴号")});
    // The blank is kept in the written line, and the line takes the name=value form because the
    // name has to match exactly.
    EXPECT_EQ(composeModuleLine(lookalike, {"1"}, kAll, 1).line, QStringLiteral("模块1_1[慢压指令 _轴号=1]-->"));
    // Without rows the underscore after the module name still stands.
    EXPECT_EQ(composeModuleLine(moduleOf(QStringLiteral("空模块"), {}), {}, {}, 1).line,
              QStringLiteral("模块1_1[空模块_]-->"));
}

// A module with one row and one value, and the exact message expected when a piece of it would
// break the line's syntax.
struct RefusalCase {
    const char* moduleName;
    const char* paramName;
    const char* value;
    const char* error;
};

// GoogleTest finds this by the argument's type and uses it to print the parameter.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.moduleName, c.paramName, c.value);
}

// Where a value holds several marks, the longer one is named: "5]-->" is reported for "-->"
// although it also contains "]". Module and parameter names are checked as well as values, and the
// built-in module refuses an underscore too, since its values are told apart only by their
// position between underscores.
const RefusalCase kRefusals[] = {
    {"送料", "速度", "1_2", "“速度”中不能含有“_”：1_2"},
    {"送料", "速度", "a=b", "“速度”中不能含有“=”：a=b"},
    {"送料", "速度", "5]-->", "“速度”中不能含有“-->”：5]-->"},
    {"送料", "速度", "5-----x", "“速度”中不能含有“-----”：5-----x"},
    {"送料", "速度", "]", "“速度”中不能含有“]”：]"},
    {"送_料", "速度", "1", "“模块名称”中不能含有“_”：送_料"},
    {"送料", "速=度", "1", "“参数名”中不能含有“=”：速=度"},
    {"慢压指令", "轴号", "1_2", "“轴号”中不能含有“_”：1_2"},
};

class ModuleLineRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ModuleLineRefusal, RefusesPiecesThatWouldSplitTheLine)
{
    const RefusalCase& c = GetParam();
    const ParameterModule module = moduleOf(QString::fromUtf8(c.moduleName), {param(QString::fromUtf8(c.paramName))});
    const ComposedLine line = composeModuleLine(module, {QString::fromUtf8(c.value)}, kAll, 1);
    EXPECT_FALSE(line.ok());
    // A refused line comes back empty, so no partly composed text can be inserted by mistake.
    EXPECT_TRUE(line.line.isEmpty());
    EXPECT_EQ(line.error, QString::fromUtf8(c.error));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleLineRefusal, ::testing::ValuesIn(kRefusals));

TEST(RowVisibility, FollowsTheNamedRowsCurrentValue)
{
    // Row 1 depends on row 0 in the plain form "name=value", and row 5 has the same condition with
    // blanks around both parts. Rows 2 to 4 have conditions that cannot be applied: an unknown
    // row, no name before the equals sign, and no equals sign.
    const ParameterModule module = moduleOf(
        QStringLiteral("m"), {param("模式", ParameterType::Enum), param("高级参数", ParameterType::Int, "模式=高级"),
                              param("孤儿", ParameterType::Int, "不存在=1"), param("等号开头", ParameterType::Int, "=x"),
                              param("无等号", ParameterType::Int, "模式"), param("空白", ParameterType::Int, " 模式 = 高级 ")});
    QString mode = QStringLiteral("标准");
    // Captures mode by reference, so assigning to it below changes what row 0 reports without a
    // new function.
    auto value = [&](int row) { return row == 0 ? mode : QString(); };
    EXPECT_TRUE(isRowShown(module, 0, value));
    EXPECT_FALSE(isRowShown(module, 1, value));
    // A condition that names no existing row or is malformed leaves the row shown, so a mistake in
    // a module cannot hide a parameter.
    EXPECT_TRUE(isRowShown(module, 2, value));
    EXPECT_TRUE(isRowShown(module, 3, value));
    EXPECT_TRUE(isRowShown(module, 4, value));
    // Hidden, which shows that the blanks are trimmed; taken literally, the name would match no
    // row and row 5 would be shown like row 2.
    EXPECT_FALSE(isRowShown(module, 5, value));
    mode = QStringLiteral("高级");
    EXPECT_TRUE(isRowShown(module, 1, value));
    EXPECT_TRUE(isRowShown(module, 5, value));
}

TEST(RegisterPicker, OffersTheTypesOfTheRow)
{
    // For String rows the parameter's name decides the types: a position takes W alone, a speed G
    // or W, an index register all three. A Register row gets all three whatever its name, and an
    // Int row offers none.
    EXPECT_EQ(pickerTypesFor(param("目标位置", ParameterType::String)), QStringList({"W"}));
    EXPECT_EQ(pickerTypesFor(param("目标速度", ParameterType::String)), QStringList({"G", "W"}));
    EXPECT_EQ(pickerTypesFor(param("索引寄存器选择", ParameterType::String)), QStringList({"G", "W", "V"}));
    EXPECT_EQ(pickerTypesFor(param("地址", ParameterType::Register)), QStringList({"G", "W", "V"}));
    EXPECT_TRUE(pickerTypesFor(param("速度", ParameterType::Int)).isEmpty());
    EXPECT_EQ(pickerLabel({"G", "W"}), QStringLiteral("请选择寄存器名称：(只可以选择G类型、W类型)"));

    VariableEntry entry;
    entry.typeCode = QStringLiteral("W");
    entry.index = 3;
    entry.name = QStringLiteral("W3");
    // Without an alias the variable's own name follows the dash; an alias replaces it, while type
    // and index stay.
    EXPECT_EQ(pickerRowText(entry), QStringLiteral("[W]3 - W3"));
    entry.alias = QStringLiteral("速度");
    EXPECT_EQ(pickerRowText(entry), QStringLiteral("[W]3 - 速度"));
}

TEST(IndexRegister, AcceptsLettersThenDigitsOnly)
{
    // Surrounding blanks, lower case and more than one letter are accepted.
    for (const char* text : {"W100", "w100", " G3 ", "Pa1"})
        EXPECT_TRUE(isIndexRegisterText(QString::fromUtf8(text))) << text;
    // In turn: no letter, no digits, a sign between them, a letter after the digits, and nothing
    // at all.
    for (const char* text : {"100", "W", "W-1", "W1a", ""})
        EXPECT_FALSE(isIndexRegisterText(QString::fromUtf8(text))) << text;
}

// The mode chosen for a position or speed target and the text it held before, then the mode, text
// and description expected after the switch.
struct SelectionCase {
    TargetSelection which;
    const char* mode;
    const char* target;
    bool constant;
    const char* after;
    const char* description;
};

void PrintTo(const SelectionCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.which == TargetSelection::Position ? "position" : "speed", c.mode, c.target);
}

// Switching keeps a text that fits the new mode and replaces one that does not: with "0" for a
// constant, with nothing for a register. W5 is no number and 3000000000 is above 2147483647, so
// both become 0. A position keeps W7 but drops G7; a speed keeps G3 and W3 but drops V3. The
// letter must be upper case here, so g3 is dropped, unlike in isIndexRegisterText. Blanks around
// the mode are ignored.
const SelectionCase kSelections[] = {
    {TargetSelection::Position, "常数值", "W5", true, "0", "位置寄存器选择=常数值时输入数值(0-2147483647)"},
    {TargetSelection::Position, " 常数值 ", "-5", true, "-5", "位置寄存器选择=常数值时输入数值(0-2147483647)"},
    {TargetSelection::Position, "寄存器", "0", false, "", "位置寄存器选择=寄存器时仅可选W类型全局变量"},
    {TargetSelection::Position, "寄存器", "W7", false, "W7", "位置寄存器选择=寄存器时仅可选W类型全局变量"},
    {TargetSelection::Position, "寄存器", "G7", false, "", "位置寄存器选择=寄存器时仅可选W类型全局变量"},
    {TargetSelection::Speed, "寄存器", "G3", false, "G3", "速度寄存器选择=寄存器时仅可选G/W类型全局变量"},
    {TargetSelection::Speed, "寄存器", "W3", false, "W3", "速度寄存器选择=寄存器时仅可选G/W类型全局变量"},
    {TargetSelection::Speed, "寄存器", "V3", false, "", "速度寄存器选择=寄存器时仅可选G/W类型全局变量"},
    {TargetSelection::Speed, "寄存器", "g3", false, "", "速度寄存器选择=寄存器时仅可选G/W类型全局变量"},
    {TargetSelection::Speed, "常数值", "3000000000", true, "0", "速度寄存器选择=常数值时输入数值(0-2147483647)"},
    {TargetSelection::Speed, "常数值", "120", true, "120", "速度寄存器选择=常数值时输入数值(0-2147483647)"},
};

class SelectionModeTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionModeTest, SwitchesTheTargetBetweenConstantAndRegister)
{
    const SelectionCase& c = GetParam();
    const SelectionState state = applySelection(c.which, QString::fromUtf8(c.mode), QString::fromUtf8(c.target));
    EXPECT_EQ(state.constantMode, c.constant);
    EXPECT_EQ(state.targetText, QString::fromUtf8(c.after));
    EXPECT_EQ(state.description, QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionModeTest, ::testing::ValuesIn(kSelections));

TEST(BoundValue, TooltipNamesTheRegister)
{
    // An empty name means that the row is not bound yet.
    EXPECT_EQ(boundValueTooltip(QString()), QStringLiteral("未绑定寄存器（请先选择索引寄存器）"));
    EXPECT_EQ(boundValueTooltip(QStringLiteral("W101")),
              QStringLiteral("绑定寄存器: W101（编辑后写回该寄存器；指令文本使用寄存器名）"));
    // An invalid variant, a register without a value, shows as empty text and not as 0.
    EXPECT_EQ(boundValueText(QVariant()), QString());
    EXPECT_EQ(boundValueText(QVariant(12)), QStringLiteral("12"));
    EXPECT_EQ(boundValueText(QVariant(1.5f)), QStringLiteral("1.5"));
}

// A text typed for a register, and either the converted value or the refusal expected for it.
struct WriteBackCase {
    const char* name;
    const char* text;
    QVariant value;       // invalid when refused
    const char* error;
};

void PrintTo(const WriteBackCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name, c.text); }

class WriteBackTest : public ::testing::TestWithParam<WriteBackCase> {};

TEST_P(WriteBackTest, ConvertsByTheRegistersTypeOrRefuses)
{
    const WriteBackCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    // The type letter is the first character of the name, so W101 is converted as type W and B1 as
    // type B.
    const RegisterValue converted = convertForRegister(name, name.left(1), QString::fromUtf8(c.text));
    EXPECT_EQ(converted.error, QString::fromUtf8(c.error));
    // Refused cases carry an invalid value; for them only the message is compared.
    if (c.value.isValid()) {
        // Compared separately because QVariant equality converts between numeric types: an int 12
        // would equal the double 12.0 expected for F2.
        EXPECT_EQ(converted.value.typeId(), c.value.typeId());
        EXPECT_EQ(converted.value, c.value);
    }
}

// The type follows the register and the size of the number: 12 for W101 is an int, but 4294967295
// does not fit one and comes back as a qlonglong. G stops at 65535, so 70000 is refused. F gives a
// double even for "12", yet refuses 1e39, which a double could hold but a float, with its limit of
// about 3.4e38, could not. B takes 0 or 1 and gives a bool.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteBackTest,
    ::testing::Values(WriteBackCase{"W101", " 12 ", QVariant(12), ""},
                      WriteBackCase{"G3", "65535", QVariant(65535), ""},
                      WriteBackCase{"G3", "-7", QVariant(), "寄存器G3只能写入 0 到 65535 的整数，“-7”未写入。"},
                      WriteBackCase{"G3", "70000", QVariant(), "寄存器G3只能写入 0 到 65535 的整数，“70000”未写入。"},
                      WriteBackCase{"W101", "4294967295", QVariant(qlonglong(4294967295)), ""},
                      WriteBackCase{"F2", "1e39", QVariant(), "寄存器F2只能写入数值，“1e39”未写入。"},
                      WriteBackCase{"F2", "1.5", QVariant(1.5), ""},
                      WriteBackCase{"F2", "12", QVariant(12.0), ""},
                      WriteBackCase{"B1", "1", QVariant(true), ""},
                      WriteBackCase{"W101", "abc", QVariant(), "寄存器W101只能写入 0 到 4294967295 的整数，“abc”未写入。"},
                      WriteBackCase{"W101", "1.5", QVariant(), "寄存器W101只能写入 0 到 4294967295 的整数，“1.5”未写入。"},
                      WriteBackCase{"F2", "abc", QVariant(), "寄存器F2只能写入数值，“abc”未写入。"},
                      WriteBackCase{"B1", "2", QVariant(), "寄存器B1只能写入0或1，“2”未写入。"}));

} // namespace
