// The sequential logic and combinational operation pages with real widgets:
// lines composed on the page, written and read back; the register checks of
// both pages with their own titles and texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "language/grammar_support.h"
#include "language/instruction_line_checker.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/page_helpers.h"
#include "page_test_support.h"
#include "support/case_name.h"

namespace {

using namespace pagetest;

// The fixture shared by the tests below, directly or through the parameterised subclasses. It
// starts every test with a small set of registers, so a case that types one of them expects no
// dialog, and a case that needs another existing register adds it itself.
class LogicPagesTest : public EditorPagesTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the registers are added to what it prepares.
        EditorPagesTest::SetUp();
        for (int i : {2, 3, 5})
            add("G", i, true);
        add("V", 1, true);
        add("Ax", 3, true);
        add("Ax", 5, true);
    }
    // Declaring this name hides the base template inside the fixture, so a page of another class
    // has to be opened through the qualified EditorPagesTest::open, as ModesShowTheirRows does for
    // a RecordPage.
    static LogicPage* open(InstructionEditor& editor, int type) { return EditorPagesTest::open<LogicPage>(editor, type); }
};

// One line to compose. The type also decides the section: CombLogic gets an editor made for a
// combinational section, Logic one for a sequential section. The expected line is compared as a
// whole, so a default the page fills in counts as much as a typed value.
struct LogicCase {
    const char* name;
    int type;
    std::function<void(LogicPage*)> fill;
    const char* line;
};

// No fill sets a thread or a frame, so the 1_9 in each expected line is what the opened page
// already holds. Where a fill leaves a combo or the multiplier alone, the expected line pins its
// default: == for the comparison, sinJ for the combinational function, 1 for the factor.
const LogicCase kLogicCases[] = {
    {"assignment by an operation", Logic,
     [](LogicPage* p) {
         // Finishing the edit brings the register name into its normal form: g2 typed here stands
         // as G2 in the line, as ax3 becomes Ax3 and v1 becomes V1 in later cases.
         finishEdit(p->assignEdit, S("g2"));
         finishEdit(p->param1Edit, S("G3"));
         p->operatorCombo->setCurrentText(S("*"));
         finishEdit(p->param2Edit, S("100"));
     },
     "L1_9[逻辑_赋值运算_运算_G2_=_G3_*_100]-->"},
    {"assignment by a function with the default multiplier", Logic,
     [](LogicPage* p) {
         p->subModeCombo->setCurrentText(S("函数"));
         // The sequential page has a target field of its own for the function form; the
         // combinational page uses assignEdit for both forms.
         finishEdit(p->funcAssignEdit, S("V1"));
         p->functionCombo->setCurrentText(S("sqrt"));
         finishEdit(p->funcParam2Edit, S("ax3"));
     },
     "L1_9[逻辑_赋值运算_函数_V1_=_1*sqrt(Ax3)]-->"},
    {"comparison mapped to a flag", Logic,
     [](LogicPage* p) {
         p->modeCombo->setCurrentText(S("逻辑比较"));
         finishEdit(p->baseEdit, S("G5"));
         p->cmpOperatorCombo->setCurrentText(S(">="));
         finishEdit(p->compareEdit, S("20"));
         p->enableCombo->setCurrentText(S("标志映射"));
         p->flagCombo->setCurrentText(S("B6"));
     },
     "L1_9[逻辑_逻辑比较__G5_>=_20_标志映射_B6]-->"},
    {"comparison mapped to a flag the list does not show", Logic,
     [](LogicPage* p) {
         p->modeCombo->setCurrentText(S("逻辑比较"));
         finishEdit(p->baseEdit, S("G5"));
         finishEdit(p->compareEdit, S("65535"));
         p->enableCombo->setCurrentText(S("标志映射"));
         // B999 is not an entry of the list. QComboBox::setCurrentText takes such a text only when
         // the combo is editable, so this case also holds the flag combo to accepting free input.
         p->flagCombo->setCurrentText(S("B999"));
     },
     "L1_9[逻辑_逻辑比较__G5_==_65535_标志映射_B999]-->"},
    {"comparison jumping to a frame", Logic,
     [](LogicPage* p) {
         p->modeCombo->setCurrentText(S("逻辑比较"));
         finishEdit(p->baseEdit, S("G5"));
         // The comparison value may be a register as well as a constant; compare the 65535 of the
         // case before.
         finishEdit(p->compareEdit, S("G2"));
         p->enableCombo->setCurrentText(S("帧号跳转"));
         p->frameJumpCombo->setCurrentText(S("7"));
     },
     "L1_9[逻辑_逻辑比较__G5_==_G2_帧号跳转_7]-->"},
    {"combinational operation", CombLogic,
     [](LogicPage* p) {
         finishEdit(p->assignEdit, S("G2"));
         finishEdit(p->param1Edit, S("ax5"));
         p->operatorCombo->setCurrentText(S("-"));
         finishEdit(p->param2Edit, S("G3"));
     },
     "C1_9[运算_赋值运算_运算_G2_=_Ax5_-_G3]-->"},
    {"combinational function keeps an edited multiplier", CombLogic,
     [](LogicPage* p) {
         p->subModeCombo->setCurrentText(S("函数"));
         finishEdit(p->assignEdit, S("G2"));
         // The multiplier is set before the function is chosen, so the expected 3*cosJ(G5) also
         // shows that choosing a function does not put the factor back to 1.
         p->factorEdit->setText(S("3"));
         p->functionCombo->setCurrentText(S("cosJ"));
         finishEdit(p->funcParam2Edit, S("G5"));
     },
     "C1_9[运算_赋值运算_函数_G2_=_3*cosJ(G5)]-->"},
    {"combinational function with the default multiplier", CombLogic,
     [](LogicPage* p) {
         p->subModeCombo->setCurrentText(S("函数"));
         finishEdit(p->assignEdit, S("G2"));
         finishEdit(p->funcParam2Edit, S("G5"));
     },
     "C1_9[运算_赋值运算_函数_G2_=_1*sinJ(G5)]-->"},
    {"combinational function of the shared list", CombLogic,
     [](LogicPage* p) {
         p->subModeCombo->setCurrentText(S("函数"));
         finishEdit(p->assignEdit, S("G2"));
         p->functionCombo->setCurrentText(S("cos"));
         finishEdit(p->funcParam2Edit, S("G5"));
     },
     "C1_9[运算_赋值运算_函数_G2_=_1*cos(G5)]-->"},
    {"combinational comparison", CombLogic,
     [](LogicPage* p) {
         p->modeCombo->setCurrentText(S("逻辑比较"));
         finishEdit(p->baseEdit, S("v1"));
         p->cmpOperatorCombo->setCurrentText(S("!="));
         finishEdit(p->compareEdit, S("0"));
         // A combinational comparison ends with its relation to what follows, where a sequential
         // one ends with a flag map or a frame jump.
         p->relationCombo->setCurrentText(S("或"));
     },
     "C1_9[运算_逻辑比较__V1_!=_0_或]-->"},
};

// Each case uses two editors. The second knows nothing but the text, so a value the first page
// held without writing it into the line would be missing when the second writes the line again.
TEST_F(LogicPagesTest, LinesComposedOnThePagesRoundTrip)
{
    for (const LogicCase& c : kLogicCases) {
        SCOPED_TRACE(c.name);
        const bool comb = c.type == CombLogic;
        std::unique_ptr<InstructionEditor> writer = makeEditor(comb);
        writer->show();
        c.fill(open(*writer, c.type));
        const QString line = writer->generateCurrentInstruction();
        EXPECT_EQ(line, S(c.line));

        std::unique_ptr<InstructionEditor> reader = makeEditor(comb);
        ASSERT_TRUE(reader->parseInstructionString(line));
        EXPECT_EQ(reader->currentInstructionType(), c.type);
        EXPECT_EQ(reader->generateCurrentInstruction(), line);
        // Work still queued runs here, so that a box opened late is recorded before the check
        // after the loop.
        QApplication::processEvents();
    }
    // One check covers all cases, because nothing clears the record in between; on failure the
    // message lists the boxes that were asked.
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

// Lines the pages did not hold before come back as they are: a flag map
// beyond the listed eight, the functions outside the J names in a
// combinational section, and custom operations under either head.
TEST_F(LogicPagesTest, ReadLinesComeBackUnchanged)
{
    const struct {
        // Has to agree with the head of the line, C for true and L for false: it chooses the
        // section of the editor and the type expected after reading.
        bool combinational;
        const char* line;
    } cases[] = {
        {false, "L1_2[逻辑_逻辑比较__G1_<_G2_标志映射_B8]-->"},
        {false, "L1_2[逻辑_逻辑比较__G1_<_G2_标志映射_B65535]-->"},
        {false, "L2_5[逻辑_赋值运算_函数_G1_=_3*sin(G2)]-->"},
        {false, "L1_3[逻辑_自定义运算_G1=(G2+G3)*2]-->"},
        {true, "C1_2[运算_赋值运算_函数_G1_=_2*cos(G2)]-->"},
        {true, "C1_2[运算_赋值运算_函数_G1_=_1*sin(G2)]-->"},
        {true, "C1_2[运算_赋值运算_函数_G1_=_1*cosJ(G2)]-->"},
        {true, "C1_4[运算_自定义运算_G1=G2*G3+G5]-->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.combinational);
        // A failed ASSERT leaves the whole test function, so a line that cannot be read also stops
        // the cases after it; the EXPECT checks below let the loop go on.
        ASSERT_TRUE(editor->parseInstructionString(S(c.line)));
        EXPECT_EQ(editor->currentInstructionType(), c.combinational ? CombLogic : Logic);
        EXPECT_EQ(editor->generateCurrentInstruction(), S(c.line));
    }
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

// Walks the sequential page through its modes by index: sub-mode 1 is the function form, mode 1
// the comparison, enable entry 1 the flag map and entry 2 the frame jump. A reordered combo would
// break these steps even if the page still worked.
TEST_F(LogicPagesTest, ModesShowTheirRows)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    LogicPage* p = open(*editor, Logic);
    // The editor is not shown in this test, so isVisible would be false for every widget.
    // isVisibleTo(p) asks whether the widget would appear if the page did, which leaves just the
    // effect of the modes.
    EXPECT_TRUE(p->param1Edit->isVisibleTo(p));
    EXPECT_FALSE(p->funcAssignEdit->isVisibleTo(p));
    EXPECT_FALSE(p->baseEdit->isVisibleTo(p));
    p->subModeCombo->setCurrentIndex(1);
    EXPECT_TRUE(p->factorEdit->isVisibleTo(p));
    EXPECT_FALSE(p->factorEdit->isReadOnly());
    p->modeCombo->setCurrentIndex(1);
    EXPECT_TRUE(p->baseEdit->isVisibleTo(p));
    // Before an enable entry is chosen, the comparison shows no flag row; entry 2 below must bring
    // the frame row without the flag row.
    EXPECT_FALSE(p->flagCombo->isVisibleTo(p));
    p->enableCombo->setCurrentIndex(2);
    EXPECT_TRUE(p->frameJumpCombo->isVisibleTo(p));
    EXPECT_FALSE(p->flagCombo->isVisibleTo(p));

    // The combinational multiplier is edited too and starts at 1.
    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    LogicPage* c = open(*comb, CombLogic);
    EXPECT_FALSE(c->factorEdit->isReadOnly());
    EXPECT_EQ(c->factorEdit->text(), S("1"));
    // The third mode is present in the combo but not offered for choosing. Count and offer are
    // checked apart, since removing the entry and merely withholding it would otherwise look
    // alike.
    EXPECT_EQ(c->modeCombo->count(), 3);
    EXPECT_FALSE(isItemOffered(c->modeCombo, 2));

    // Choosing the operation type again starts its comparison at 与.
    c->relationCombo->setCurrentText(S("或"));
    // Going to another type and back is what counts as choosing the operation type again. The
    // pointer c is read after the switch, so the test relies on the editor keeping the same page
    // object.
    EditorPagesTest::open<RecordPage>(*comb, CombCount);
    open(*comb, CombLogic);
    EXPECT_EQ(c->relationCombo->currentText(), S("与"));
}

// Types one text into one field per case and checks both outcomes, the text left in the field and
// the box shown. The same input can fare differently by page: 3.14 in param2 is cleared with a
// request for an integer on the logic page, and stays as typed on the operation page.
TEST_F(LogicPagesTest, RegisterChecksOfEachPage)
{
    struct Case {
        const char* name;
        int type;
        // The name under which the page's fieldWidget finds the line edit, not the caption a user
        // sees; the caption appears in the title part of the warning.
        const char* key;
        const char* typed;
        const char* shown;
        // A box is recorded as kind, title and text joined by a bar, and the whole string is
        // compared, line breaks included.
        const char* warning;  // "" when none
    };
    const Case cases[] = {
        {"letters in normal form", Logic, "assign", "AX3", "Ax3", ""},
        {"blanks stay around an existing register", Logic, "param1", " G5 ", " G5 ", ""},
        {"axis type in a comparison", Logic, "base", "Ax5", "",
         "warning|基础寄存器 输入不合法|不支持的寄存器类型：Ax\n当前上下文只允许使用：G、F、V、W、Pa、Ai、Ao、Pe、Se\n请清空后重新输入。"},
        {"device register not configured", Logic, "assign", "Pa3", "",
         "warning|赋值寄存器 变量未配置|Pa3 未在变量表中找到！\n\nPa 类型变量不能手动创建，\n请先到「全局资源管理 → 执行器」界面配置对应设备，\n"
         "配置完成后该变量才会出现在变量表中。"},
        {"a decimal on the logic page", Logic, "param2", "3.14", "",
         "warning|参数2寄存器 输入不合法|格式不正确！\n只能输入以下两种格式：\n  1) 纯整数常数，例如：100、-5、0\n  2) 寄存器类型+序号，例如：G5、Pa10、Ai3\n"
         "（不支持小数，请清空后重新输入整数）"},
        {"a decimal on the operation page", CombLogic, "param2", "3.14", "3.14", ""},
        {"a name on the operation page", CombLogic, "base", "speed", "",
         "warning|运算指令-基础寄存器 输入不合法|格式不正确！\n支持寄存器类型：G、F、V、W、Pa、Ai、Ao\n您可以输入以下任意一种格式：\n"
         "  1) 有符号数字常数（如 100、-50、3.14）\n  2) 寄存器类型+序号，例如：G5、F5、V5、W5、Pa5、Ai5、Ao5\n  3) 已定义的变量名或别名"},
        // The assignment fields take the sensors too; one not configured is
        // sent to its device, another type gets the page's hint.
        {"a coordinate is no operation target", CombLogic, "assign", "K2", "",
         "warning|运算指令-赋值寄存器 输入不合法|格式不正确！\n支持寄存器类型：G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au、Pe、Se\n"
         "您可以输入以下任意一种格式：\n  1) 有符号数字常数（如 100、-50、3.14）\n"
         "  2) 寄存器类型+序号，例如：G5、F5、V5、W5、Pa5、Ai5、Ao5、Ax5、Ay5、Az5、Au5\n  3) 已定义的变量名或别名"},
        {"a sensor not configured on the operation page", CombLogic, "param1", "Se1", "",
         "warning|运算指令-参数1寄存器 输入不合法|Se1 未在变量表中找到！\n\nSe 类型变量不能手动创建，\n"
         "请先到「全局资源管理 → 传感器」界面配置对应设备，\n配置完成后该变量才会出现在变量表中。"},
        {"a sensor not configured on a logic target", Logic, "funcAssign", "Pe1", "",
         "warning|赋值寄存器(函数) 变量未配置|Pe1 未在变量表中找到！\n\nPe 类型变量不能手动创建，\n"
         "请先到「全局资源管理 → 传感器」界面配置对应设备，\n配置完成后该变量才会出现在变量表中。"},
        {"a coordinate is no logic target", Logic, "assign", "K2", "",
         "warning|赋值寄存器 输入不合法|不支持的寄存器类型：K\n当前上下文只允许使用：G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au、Pe、Se\n请清空后重新输入。"},
        {"device register on the operation page", CombLogic, "assign", "Ao2", "",
         "warning|运算指令-赋值寄存器 输入不合法|Ao2 未在变量表中找到！\n\nAo 类型变量不能手动创建，\n请先到「全局资源管理 → 执行器」界面配置对应设备，\n"
         "配置完成后该变量才会出现在变量表中。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.type == CombLogic);
        editor->show();
        LogicPage* p = open(*editor, c.type);
        // The fields base and funcAssign belong to the comparison mode and the function sub-mode,
        // so these are switched on before the field is used.
        if (S(c.key) == S("base"))
            p->modeCombo->setCurrentIndex(1);
        if (S(c.key) == S("funcAssign"))
            p->subModeCombo->setCurrentText(S("函数"));
        // The recorder outlives the single case. Without clearing it, the boxes of earlier cases
        // would be compared with this one's expectation.
        dialogs->asked.clear();
        auto* field = qobject_cast<QLineEdit*>(p->fieldWidget(S(c.key)));
        field->setFocus();
        finishEdit(field, S(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(field->text(), S(c.shown));
        // The first character tells whether a warning is expected: an empty string means an empty
        // list. As the full list is compared, a second box or an unexpected question fails the
        // case too.
        EXPECT_EQ(dialogs->asked, *c.warning ? QStringList{S(c.warning)} : QStringList{});
    }
}

// Every register field of both pages names the types it takes, in its
// order, when a type it does not take is typed (K, a coordinate, is taken by
// none); the operation page's hint gives its examples, never a sensor.
struct FieldTypesCase {
    int type;
    const char* key;
    const char* title;
    const char* types;
    const char* examples;  // the operation page's; "" on the logic page
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the case type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FieldTypesCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.type == CombLogic ? "operation" : "logic", c.key);
}

class FieldTypesTest : public LogicPagesTest, public ::testing::WithParamInterface<FieldTypesCase> {};

TEST_P(FieldTypesTest, ARefusedTypeGetsTheTypesOfTheField)
{
    const FieldTypesCase& c = GetParam();
    std::unique_ptr<InstructionEditor> editor = makeEditor(c.type == CombLogic);
    editor->show();
    LogicPage* p = open(*editor, c.type);
    if (S(c.key) == S("base") || S(c.key) == S("compare"))
        p->modeCombo->setCurrentText(S("逻辑比较"));
    // Catches funcAssign and funcParam2, whose rows belong to the function sub-mode; the other
    // assignment fields are reached without a switch.
    if (S(c.key).startsWith(S("func")))
        p->subModeCombo->setCurrentText(S("函数"));
    auto* field = qobject_cast<QLineEdit*>(p->fieldWidget(S(c.key)));
    ASSERT_NE(field, nullptr);
    // Guards the two switches above: if a mode no longer brought up the row, the test would stop
    // here instead of checking a field no user could reach. It needs the editor shown, as
    // isVisible looks at the whole parent chain.
    ASSERT_TRUE(field->isVisible());
    field->setFocus();
    finishEdit(field, S("K2"));
    QApplication::processEvents();
    EXPECT_EQ(field->text(), QString());
    // The logic page's text names the refused type and the list of allowed ones; the operation
    // page's text does not mention K, and takes a second list with the examples. Both lists go in
    // as written in the case, so their order is part of the check.
    const QString text =
        c.type == CombLogic
            ? S("格式不正确！\n支持寄存器类型：%1\n您可以输入以下任意一种格式：\n  1) 有符号数字常数（如 100、-50、3.14）\n"
                "  2) 寄存器类型+序号，例如：%2\n  3) 已定义的变量名或别名")
                  .arg(S(c.types), S(c.examples))
            : S("不支持的寄存器类型：K\n当前上下文只允许使用：%1\n请清空后重新输入。").arg(S(c.types));
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|") + S(c.title) + S("|") + text});
}

// Holds the same types as the operand list below but in another order: here Pe and Se close the
// list, there they stand before the axis types. The two must not be merged, because the message is
// compared literally.
const char kLogicAssignTypes[] = "G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au、Pe、Se";
const char kLogicOperandTypes[] = "G、F、V、W、Pa、Ai、Ao、Pe、Se、Ax、Ay、Az、Au";
const char kLogicCompareTypes[] = "G、F、V、W、Pa、Ai、Ao、Pe、Se";
const char kOperationAssignTypes[] = "G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au、Pe、Se";
// Leaves out Pe and Se, although the type list above it allows them.
const char kOperationAssignExamples[] = "G5、F5、V5、W5、Pa5、Ai5、Ao5、Ax5、Ay5、Az5、Au5";
// Narrower than the logic page's comparison list, which also takes Pe and Se.
const char kOperationCompareTypes[] = "G、F、V、W、Pa、Ai、Ao";
const char kOperationCompareExamples[] = "G5、F5、V5、W5、Pa5、Ai5、Ao5";

// The logic page has seven fields and the operation page six, as the latter has no funcAssign.
const FieldTypesCase kFieldTypesCases[] = {
    {Logic, "assign", "赋值寄存器 输入不合法", kLogicAssignTypes, ""},
    {Logic, "param1", "参数1寄存器 输入不合法", kLogicOperandTypes, ""},
    {Logic, "param2", "参数2寄存器 输入不合法", kLogicOperandTypes, ""},
    {Logic, "funcAssign", "赋值寄存器(函数) 输入不合法", kLogicAssignTypes, ""},
    {Logic, "funcParam2", "参数2寄存器(函数) 输入不合法", kLogicOperandTypes, ""},
    {Logic, "base", "基础寄存器 输入不合法", kLogicCompareTypes, ""},
    {Logic, "compare", "比较寄存器 输入不合法", kLogicCompareTypes, ""},
    {CombLogic, "assign", "运算指令-赋值寄存器 输入不合法", kOperationAssignTypes, kOperationAssignExamples},
    {CombLogic, "param1", "运算指令-参数1寄存器 输入不合法", kOperationAssignTypes, kOperationAssignExamples},
    {CombLogic, "param2", "运算指令-参数2寄存器 输入不合法", kOperationAssignTypes, kOperationAssignExamples},
    {CombLogic, "funcParam2", "运算指令-函数参数2寄存器 输入不合法", kOperationAssignTypes, kOperationAssignExamples},
    {CombLogic, "base", "运算指令-基础寄存器 输入不合法", kOperationCompareTypes, kOperationCompareExamples},
    {CombLogic, "compare", "运算指令-比较寄存器 输入不合法", kOperationCompareTypes, kOperationCompareExamples},
};

INSTANTIATE_TEST_SUITE_P(BothPages, FieldTypesTest, ::testing::ValuesIn(kFieldTypesCases),
                         [](const ::testing::TestParamInfo<FieldTypesCase>& info) {
                             // The prefix keeps the names apart, since both pages have keys such
                             // as assign and base: logic_assign and operation_assign. GoogleTest
                             // requires unique names made of letters, digits and underscores.
                             return std::string(info.param.type == CombLogic ? "operation_" : "logic_") + info.param.key;
                         });

// The operation page's comparison fields take G F V W Pa Ai Ao: another
// type, existing (Pe3) or not (Pe7), is refused by its type with the page's
// format hint, before any look-up could call it a register that is not
// configured; an allowed register that does not exist (G4999, the last the
// controller holds) is not created unasked, and declining gives the same
// hint; one the controller does not hold (G99999) is refused with that
// reason and never offered.
struct ComparisonFieldCase {
    const char* key;
    const char* title;
    const char* typed;
    // Rows that give three values leave this null and expect the format hint. A set value also
    // means that no question may have been asked.
    const char* refusal = nullptr;   // the box's text where it is not the format hint
};

void PrintTo(const ComparisonFieldCase& c, std::ostream* out) { testsupport::printCaseName(out, c.key, c.typed); }

class ComparisonFieldTest : public LogicPagesTest, public ::testing::WithParamInterface<ComparisonFieldCase> {};

TEST_P(ComparisonFieldTest, ATypeOutsideTheFieldGetsTheFormatHint)
{
    const ComparisonFieldCase& c = GetParam();
    // These three exist during the test, so their refusal can only come from the type; Pe7 is not
    // added here and stands for the register that does not exist.
    add("Pe", 3, true);
    add("Se", 1, true);
    add("Ax", 2, true);
    std::unique_ptr<InstructionEditor> editor = makeEditor(true);
    editor->show();
    LogicPage* p = open(*editor, CombLogic);
    p->modeCombo->setCurrentText(S("逻辑比较"));
    auto* field = qobject_cast<QLineEdit*>(p->fieldWidget(S(c.key)));
    field->setFocus();
    finishEdit(field, S(c.typed));
    QApplication::processEvents();
    EXPECT_EQ(field->text(), QString());
    const QString formatHint = S("格式不正确！\n支持寄存器类型：G、F、V、W、Pa、Ai、Ao\n您可以输入以下任意一种格式：\n"
                                 "  1) 有符号数字常数（如 100、-50、3.14）\n  2) 寄存器类型+序号，例如：G5、F5、V5、W5、Pa5、Ai5、Ao5\n"
                                 "  3) 已定义的变量名或别名");
    // Only the warnings are compared, because G4999 also brings up a question before its hint;
    // comparing the full record would fail that case.
    EXPECT_EQ(dialogs->askedOf(S("warning")),
              QStringList{S("warning|") + S(c.title) + S("|") + (c.refusal ? S(c.refusal) : formatHint)});
    if (c.refusal) {
        EXPECT_TRUE(dialogs->askedOf(S("ask")).isEmpty());
    }
    // Checked in every case, whatever was typed: neither a declined question nor a refusal may
    // leave an entry behind in the table.
    EXPECT_EQ(store->getTable(S("G"))->getVariableByName(S("G4999")), nullptr);
    EXPECT_EQ(store->getTable(S("G"))->getVariableByName(S("G99999")), nullptr);
}

// The text gives 0 to 4999 as the range for G, so G4999 above is the last number that can still be
// offered and G99999 lies outside.
const char kG99999Refusal[] = "G99999 超出控制器所含的寄存器范围（G 类型的序号应在 0 到 4999 之间），无法创建该变量。";

const ComparisonFieldCase kComparisonFieldCases[] = {
    {"base", "运算指令-基础寄存器 输入不合法", "Pe3"},    {"base", "运算指令-基础寄存器 输入不合法", "Se1"},
    {"base", "运算指令-基础寄存器 输入不合法", "Ax2"},    {"base", "运算指令-基础寄存器 输入不合法", "Pe7"},
    {"base", "运算指令-基础寄存器 输入不合法", "G4999"},
    {"compare", "运算指令-比较寄存器 输入不合法", "Pe3"}, {"compare", "运算指令-比较寄存器 输入不合法", "Se1"},
    {"compare", "运算指令-比较寄存器 输入不合法", "Ax2"}, {"compare", "运算指令-比较寄存器 输入不合法", "Pe7"},
    {"compare", "运算指令-比较寄存器 输入不合法", "G4999"},
    {"base", "运算指令-基础寄存器 输入不合法", "G99999", kG99999Refusal},
    {"compare", "运算指令-比较寄存器 输入不合法", "G99999", kG99999Refusal},
};

INSTANTIATE_TEST_SUITE_P(OperationPage, ComparisonFieldTest, ::testing::ValuesIn(kComparisonFieldCases),
                         [](const ::testing::TestParamInfo<ComparisonFieldCase>& info) {
                             // Key and typed text together are unique in the table, giving names
                             // such as base_Pe3 and compare_G99999.
                             return std::string(info.param.key) + "_" + info.param.typed;
                         });

// Sensor registers in the assignment fields: a read line's Pe1 or Se1 in
// the sequential page's two assignment fields and in the operation page's
// four is kept when the field is left, without a word, and the line is
// written back as it was; the program check judges each line as it always
// did (a function assignment's places are not examined, an operator form's
// target and operands are). The comparison fields still refuse a type they
// do not take.
struct SensorFieldCase {
    const char* line;
    const char* key;       // the field that holds the register
    const char* shown;     // the field after it was left
    const char* warning;   // "" when none
    const char* checked;   // the program check's verdict of the line, "" when valid
};

void PrintTo(const SensorFieldCase& c, std::ostream* os)
{
    *os << c.line << " " << c.key;
}

class SensorFieldTest : public LogicPagesTest, public ::testing::WithParamInterface<SensorFieldCase> {};

TEST_P(SensorFieldTest, AReadLineKeepsItsSensorRegister)
{
    const SensorFieldCase& c = GetParam();
    // Both sensors exist here, so leaving the field does not lead to the box about a device that
    // is not configured, which RegisterChecksOfEachPage expects for Pe1 and Se1.
    add("Pe", 1, true);
    add("Se", 1, true);
    InstructionLineChecker checker;
    checker.setVariableStore(store);
    // The checker works on the text and the store alone, so its verdict is taken before an editor
    // exists.
    EXPECT_EQ(checker.validateInstructionFormat(S(c.line), nullptr), S(c.checked));

    const bool comb = S(c.line).startsWith(QLatin1Char('C'));
    std::unique_ptr<InstructionEditor> editor = makeEditor(comb);
    editor->show();
    // A widget gets the keyboard focus only in the active window. Without this wait, the hasFocus
    // checks below could fail or the field could be left without ever having had the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    ASSERT_TRUE(editor->parseInstructionString(S(c.line)));
    auto* page = qobject_cast<LogicPage*>(editor->page(comb ? CombLogic : Logic));
    ASSERT_NE(page, nullptr);
    auto* field = qobject_cast<QLineEdit*>(page->fieldWidget(S(c.key)));
    ASSERT_NE(field, nullptr);
    // Reading the line has to choose the mode by itself here; the test switches no combo.
    ASSERT_TRUE(field->isVisible());
    // The user clicks into the field and moves on to the next one.
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // A QLineEdit that loses the focus reports its editing as finished, which starts the register
    // check although nothing was typed.
    editor->userCommentEdit->setFocus();
    ASSERT_FALSE(field->hasFocus());
    QApplication::processEvents();
    EXPECT_EQ(field->text(), S(c.shown));
    EXPECT_EQ(dialogs->asked, *c.warning ? QStringList{S(c.warning)} : QStringList{});
    // A refused register has been cleared from its field, so only a case without a warning can
    // give back the same line.
    if (!*c.warning) {
        EXPECT_EQ(editor->generateCurrentInstruction(), S(c.line));
    }
}

// In operator forms the checker treats the sensors differently by section: a sequential line may
// have neither Pe nor Se as its target, a combinational one takes Pe but not Se as target or
// operand. In function forms both pass, as target and as argument.
const SensorFieldCase kSensorFieldCases[] = {
    // The sequential page: the function form's and the operator form's target.
    {"L1_1[逻辑_赋值运算_函数_Pe1_=_2*sin(G1)]-->", "funcAssign", "Pe1", "", ""},
    {"L1_1[逻辑_赋值运算_函数_Pe1_=_2*sin(G2)]-->", "funcAssign", "Pe1", "", ""},
    {"L1_1[逻辑_赋值运算_函数_Se1_=_2*sin(G2)]-->", "funcAssign", "Se1", "", ""},
    {"L1_1[逻辑_赋值运算_运算_Pe1_=_G2_+_G3]-->", "assign", "Pe1", "",
     "逻辑_赋值运算格式错误：赋值寄存器\"Pe1\"的类型\"Pe\"不被允许"},
    {"L1_1[逻辑_赋值运算_运算_Se1_=_G2_+_G3]-->", "assign", "Se1", "",
     "逻辑_赋值运算格式错误：赋值寄存器\"Se1\"的类型\"Se\"不被允许"},
    // The operation page: its one assignment field, both parameters and the
    // function's argument.
    {"C1_1[运算_赋值运算_函数_Pe1_=_2*sin(G2)]-->", "assign", "Pe1", "", ""},
    {"C1_1[运算_赋值运算_函数_Se1_=_2*sin(G2)]-->", "assign", "Se1", "", ""},
    {"C1_1[运算_赋值运算_函数_G2_=_2*sin(Pe1)]-->", "funcParam2", "Pe1", "", ""},
    {"C1_1[运算_赋值运算_函数_G2_=_2*sin(Se1)]-->", "funcParam2", "Se1", "", ""},
    {"C1_1[运算_赋值运算_运算_Pe1_=_G2_+_G3]-->", "assign", "Pe1", "", ""},
    {"C1_1[运算_赋值运算_运算_Se1_=_G2_+_G3]-->", "assign", "Se1", "",
     "运算_赋值运算格式错误：赋值寄存器\"Se1\"的类型\"Se\"不被允许（应为 G/F/V/W/Pa/Ai/Ao/Pe/Ax/Ay/Az/Au）"},
    {"C1_1[运算_赋值运算_运算_G2_=_Pe1_-_G3]-->", "param1", "Pe1", "", ""},
    {"C1_1[运算_赋值运算_运算_G2_=_Se1_-_G3]-->", "param1", "Se1", "",
     "运算_赋值运算格式错误：参数1\"Se1\"的类型\"Se\"不被允许（应为 G/F/V/W/Pa/Ai/Ao/Pe/Ax/Ay/Az/Au）"},
    {"C1_1[运算_赋值运算_运算_G2_=_G3_*_Pe1]-->", "param2", "Pe1", "", ""},
    {"C1_1[运算_赋值运算_运算_G2_=_G3_*_Se1]-->", "param2", "Se1", "",
     "运算_赋值运算格式错误：参数2\"Se1\"的类型\"Se\"不被允许（应为 G/F/V/W/Pa/Ai/Ao/Pe/Ax/Ay/Az/Au）"},
    // Fields that do not take the register refuse it as before.
    {"L1_1[逻辑_逻辑比较__Ax2_>_G2]-->", "base", "",
     "warning|基础寄存器 输入不合法|不支持的寄存器类型：Ax\n当前上下文只允许使用：G、F、V、W、Pa、Ai、Ao、Pe、Se\n请清空后重新输入。",
     "逻辑_逻辑比较格式错误：参数1\"Ax2\"格式无效（应为 <类型><序号> 或常量数值）"},
    {"C1_1[运算_逻辑比较__G2_>_Se1_与]-->", "compare", "",
     "warning|运算指令-比较寄存器 输入不合法|格式不正确！\n支持寄存器类型：G、F、V、W、Pa、Ai、Ao\n您可以输入以下任意一种格式：\n"
     "  1) 有符号数字常数（如 100、-50、3.14）\n  2) 寄存器类型+序号，例如：G5、F5、V5、W5、Pa5、Ai5、Ao5\n  3) 已定义的变量名或别名",
     "运算_逻辑比较格式错误：比较参数\"Se1\"的类型\"Se\"不被允许（应为 G/F/V/W/Pa/Ai/Ao/Pe）"},
};

INSTANTIATE_TEST_SUITE_P(FunctionAndOperatorLines, SensorFieldTest, ::testing::ValuesIn(kSensorFieldCases),
                         [](const ::testing::TestParamInfo<SensorFieldCase>& info) {
                             // The index comes first because keys repeat: funcAssign alone occurs
                             // in three rows.
                             return std::to_string(info.index) + "_" + info.param.key;
                         });

// The accepting counterpart to the declined G4999 case: a missing register of an allowed type is
// created after a yes, and the typed name stays in the field in normal form, F8 for f8.
TEST_F(LogicPagesTest, MissingOperandIsOfferedForCreation)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(true);
    editor->show();
    LogicPage* p = open(*editor, CombLogic);
    // Both answers are queued before the edit is finished, because the boxes come up during that
    // call: first the question, then the creation dialog.
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    finishEdit(p->param1Edit, S("f8"));
    EXPECT_EQ(p->param1Edit->text(), S("F8"));
    const VariableEntry* created = store->getTable(S("F"))->getVariableByName(S("F8"));
    ASSERT_NE(created, nullptr);
    // The dialog was accepted without a change to its fields, so node and scope checked here are
    // the values it was opened with.
    EXPECT_EQ(created->nodeId, S("4"));
    EXPECT_FALSE(created->isGlobal);
}

// Which changes are edits that refresh the line at the cursor: the register
// fields, the operators and the modes are; the multiplier, the function, the
// flag map and the jump frame wait for the update command.
struct EditMarkCase {
    const char* name;
    int type;
    std::function<void(LogicPage*)> prepare;
    std::function<void(LogicPage*)> change;
    bool marks;
};

const EditMarkCase kEditMarkCases[] = {
    {"a register field typed", Logic, [](LogicPage*) {}, [](LogicPage* p) { p->param1Edit->setText(S("G3")); }, true},
    {"another operator", Logic, [](LogicPage*) {}, [](LogicPage* p) { p->operatorCombo->setCurrentText(S("-")); }, true},
    {"the function sub-mode", Logic, [](LogicPage*) {}, [](LogicPage* p) { p->subModeCombo->setCurrentIndex(1); }, true},
    {"the multiplier typed", Logic, [](LogicPage* p) { p->subModeCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->factorEdit->setText(S("3")); }, false},
    {"another function", Logic, [](LogicPage* p) { p->subModeCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->functionCombo->setCurrentText(S("sqrt")); }, false},
    {"the flag-map mode", Logic, [](LogicPage* p) { p->modeCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->enableCombo->setCurrentIndex(1); }, true},
    {"another flag", Logic, [](LogicPage* p) { p->modeCombo->setCurrentIndex(1); p->enableCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->flagCombo->setCurrentText(S("B5")); }, false},
    {"another jump frame", Logic,
     [](LogicPage* p) { p->modeCombo->setCurrentIndex(1); p->enableCombo->setCurrentIndex(2); },
     [](LogicPage* p) { p->frameJumpCombo->setCurrentText(S("4")); }, false},
    {"another combinational function", CombLogic, [](LogicPage* p) { p->subModeCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->functionCombo->setCurrentText(S("cos")); }, false},
    {"another combinational relation", CombLogic, [](LogicPage* p) { p->modeCombo->setCurrentIndex(1); },
     [](LogicPage* p) { p->relationCombo->setCurrentText(S("或")); }, true},
};

TEST_F(LogicPagesTest, OnlyTheFieldsThatRefreshTheLineMarkAnEdit)
{
    for (const EditMarkCase& c : kEditMarkCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.type == CombLogic);
        LogicPage* p = open(*editor, c.type);
        c.prepare(p);
        // The spy starts after prepare, since the mode changes made there are edits themselves and
        // would make every case with a preparation look marked.
        QSignalSpy edited(p, &RecordPage::fieldEdited);
        c.change(p);
        // Only whether the signal came is compared, not how often, so one change may report itself
        // more than once.
        EXPECT_EQ(edited.count() > 0, c.marks);
    }
}

// A line the insert command wrote is read into its page before the
// renumbering gives it its frame; the page then shows the line's numbers,
// and should it hold others all the same (frame 9 here, put there without
// an edit of the page), a field changed afterwards still refreshes the line
// under the thread and frame the line carries: frame 9 would leave a jump
// to F1 without its target.
struct InsertedLineRefreshCase {
    const char* name;
    int type;
    std::function<void(RecordPage*)> fill;
    std::function<void(RecordPage*)> change;
    const char* inserted;
    const char* refreshed;
};

const InsertedLineRefreshCase kInsertedLineRefreshCases[] = {
    {"logic operator", Logic,
     [](RecordPage* p) {
         auto* l = static_cast<LogicPage*>(p);
         finishEdit(l->assignEdit, S("G2"));
         finishEdit(l->param1Edit, S("G2"));
         finishEdit(l->param2Edit, S("1"));
     },
     [](RecordPage* p) { static_cast<LogicPage*>(p)->operatorCombo->setCurrentText(S("-")); },
     "L1_1[逻辑_赋值运算_运算_G2_=_G2_+_1]-->", "L1_1[逻辑_赋值运算_运算_G2_=_G2_-_1]-->"},
    {"logic comparison typed", Logic,
     [](RecordPage* p) {
         auto* l = static_cast<LogicPage*>(p);
         l->modeCombo->setCurrentText(S("逻辑比较"));
         finishEdit(l->baseEdit, S("G5"));
         finishEdit(l->compareEdit, S("3"));
     },
     [](RecordPage* p) { static_cast<LogicPage*>(p)->compareEdit->setText(S("4")); },
     "L1_1[逻辑_逻辑比较__G5_==_3]-->", "L1_1[逻辑_逻辑比较__G5_==_4]-->"},
    {"operation register", CombLogic,
     [](RecordPage* p) {
         auto* l = static_cast<LogicPage*>(p);
         finishEdit(l->assignEdit, S("G2"));
         finishEdit(l->param1Edit, S("G3"));
         finishEdit(l->param2Edit, S("G5"));
     },
     [](RecordPage* p) { static_cast<LogicPage*>(p)->param2Edit->setText(S("V1")); },
     "C1_1[运算_赋值运算_运算_G2_=_G3_+_G5]-->", "C1_1[运算_赋值运算_运算_G2_=_G3_+_V1]-->"},
    {"motion ratio register", Motion,
     [](RecordPage* p) {
         auto* m = static_cast<MotionPage*>(p);
         m->speedTypeCombo->setCurrentText(S("DMA速度"));
         m->ratioSourceCombo->setCurrentText(S("寄存器模式"));
         finishEdit(m->ratioRegister.field, S("G5"));
     },
     [](RecordPage* p) { finishEdit(static_cast<MotionPage*>(p)->ratioRegister.field, S("G3")); },
     "L1_1[运动_速度控制_1_DMA速度_G5]-->", "L1_1[运动_速度控制_1_DMA速度_G3]-->"},
    {"delay value", Delay, [](RecordPage*) {},
     [](RecordPage* p) { qobject_cast<QSpinBox*>(p->fieldWidget(QStringLiteral("value")))->setValue(200); },
     "L1_1[延时_数值模式_100]-->", "L1_1[延时_数值模式_200]-->"},
};

TEST_F(LogicPagesTest, ARefreshKeepsTheFrameTheRenumberingGaveAnInsertedLine)
{
    for (const InsertedLineRefreshCase& c : kInsertedLineRefreshCases) {
        SCOPED_TRACE(c.name);
        const bool combinational = c.type == CombLogic;
        std::unique_ptr<InstructionEditor> editor = makeEditor(combinational);
        editor->setMotionAxisCountProvider([] { return 4; });
        QTextEdit program;
        // Three blocks: the section head, an empty line and the section end. The cursor goes to
        // block 1, the empty one, and the inserted line is expected there.
        program.setPlainText(combinational ? S("C1_T1((组合逻辑_段头))-->\n\nF1_T1((组合逻辑_段尾))")
                                           : S("L1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])"));
        editor->setTextEditor(&program);
        program.setTextCursor(QTextCursor(program.document()->findBlockByNumber(1)));
        // The entry is looked up by its data, so the order of the types in the combo does not
        // matter.
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(c.type));
        RecordPage* p = editor->page(c.type);
        ASSERT_NE(p, nullptr);
        // A frame that differs from the one the renumbering will give. The line then has to come
        // out with frame 1, as the first after the head, and the page has to follow from 9 to 1.
        p->frameSpin()->setValue(9);
        c.fill(p);
        editor->onInsertInstruction();
        ASSERT_EQ(program.document()->findBlockByNumber(1).text(), S(c.inserted));
        // The refresh below is meant for a line under editing, so the test stops here if inserting
        // did not lead to that state.
        ASSERT_TRUE(editor->isEditingCurrentLine());
        ASSERT_EQ(p->frameSpin()->value(), 1);
        {
            // Keeps the spin box silent while 9 is put back, so the page takes it for no edit. The
            // block ends with this scope, and the change that follows is reported normally.
            const QSignalBlocker quiet(p->frameSpin());
            p->frameSpin()->setValue(9);
        }

        c.change(p);
        editor->refreshCurrentInstruction();
        // The page says frame 9 and the line frame 1. The result has to carry the new value under
        // frame 1, as in L1_1 with - in place of +; taking the frame from the page would give
        // L1_9.
        EXPECT_EQ(program.document()->findBlockByNumber(1).text(), S(c.refreshed));
    }
}

}  // namespace
