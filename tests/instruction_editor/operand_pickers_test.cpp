// The operand pickers of the logic, operation and encode pages: a variable
// or a constant lands in the field the picker was opened for, constants
// pass the field's own rule, the store stays as it was.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <memory>

#include "language/grammar_support.h"
#include "instruction_editor/axis_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/operand_pickers.h"
#include "picker_support.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"

namespace {

using namespace pickers;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(OperandConstants, TheFieldsOwnRule)
{
    const QString whole = S("只能输入整数常数，例如：100、-5、0（不支持小数）\n寄存器请在「选择变量」页中选择。");
    const QString number = S("只能输入数字常数，例如：100、-50、3.14\n寄存器请在「选择变量」页中选择。");
    const QString positive = S("只能输入正整数（0-9组成，不含负号和小数点）");
    const QString range = S("速度比只能是 1 到 65535 之间的正整数");
    const struct {
        RegisterFieldStyle style;
        const char* constant;
        QString problem;
    } cases[] = {
        {RegisterFieldStyle::Logic, "12", {}},       {RegisterFieldStyle::Logic, "-3", {}},
        {RegisterFieldStyle::Logic, "+5", {}},       {RegisterFieldStyle::Logic, "007", {}},
        {RegisterFieldStyle::Logic, "1.5", whole},   {RegisterFieldStyle::Logic, "abc", whole},
        {RegisterFieldStyle::Logic, "G5", whole},    {RegisterFieldStyle::Logic, "１２", whole},
        {RegisterFieldStyle::Operation, "1.5", {}},  {RegisterFieldStyle::Operation, "-50", {}},
        {RegisterFieldStyle::Operation, "+5", {}},   {RegisterFieldStyle::Operation, "abc", number},
        {RegisterFieldStyle::Operation, "1.", number},
        {RegisterFieldStyle::Encode, "007", {}},     {RegisterFieldStyle::Encode, "65535", {}},
        {RegisterFieldStyle::Encode, "0", range},    {RegisterFieldStyle::Encode, "65536", range},
        {RegisterFieldStyle::Encode, "-5", positive}, {RegisterFieldStyle::Encode, "3.5", positive},
        {RegisterFieldStyle::Encode, "3 4", positive}, {RegisterFieldStyle::Encode, "+5", positive},
    };
    for (const auto& c : cases)
        EXPECT_EQ(operandConstantProblem(c.style, S(c.constant)), c.problem) << c.constant;
}

class OperandPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        store->addVariable(S("G"), S("G5"), S("速度"), true, QString(), 5);
        store->addVariable(S("G"), S("G2"), QString(), false, S("4"), 2);
        store->addVariable(S("Se"), S("Se1"), QString(), true, QString(), 1);
        store->addVariable(S("Ax"), S("Ax3"), QString(), true, QString(), 3);
        store->addVariable(S("V"), S("V1"), QString(), true, QString(), 1);
        dialogs = std::make_shared<ScriptedUserDialogs>();
        hooks.nodeId = [] { return S("4"); };
        hooks.nodeTitle = [] { return S("搬运"); };
        before = storeText();
    }
    void TearDown() override { store->clearAll(); }

    std::unique_ptr<InstructionEditor> makeEditor(bool combinational, int type)
    {
        auto editor = std::make_unique<InstructionEditor>();
        editor->setUserDialogs(dialogs);
        editor->setNodeHooks(hooks);
        editor->setInstructionTypeFilter(combinational ? combinationalInstructionTypes() : sequentialInstructionTypes());
        editor->setSectionHeaderFormat(combinational ? S("C1((组合逻辑))-->") : S("L1([时序逻辑])-->"));
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(type));
        return editor;
    }
    QByteArray storeText() const { return QJsonDocument(store->serialize()).toJson(); }

    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    NodeHooks hooks;
    QByteArray before;
};

TEST_F(OperandPickerTest, LogicParametersOfferTheTypesOfTheirField)
{
    auto editor = makeEditor(false, Logic);
    auto* page = qobject_cast<LogicPage*>(editor->page(Logic));
    QStringList rows;
    QString prompt;
    dialogs->dialogAnswers.push_back(chooseRow(S("[Ax]3 - Ax3"), [&](VariablePickerDialog& p) {
        rows = rowTexts(p);
        prompt = p.promptLabel()->text();
    }));
    page->pickButtons.value(S("param1"))->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|选择参数1寄存器变量")});
    EXPECT_EQ(rows, (QStringList{S("[G]5 - 速度"), S("[G]2 - G2 (局部)"), S("[V]1 - V1"), S("[Se]1 - Se1"), S("[Ax]3 - Ax3")}));
    EXPECT_EQ(prompt, S("当前节点: 搬运\n选择用于逻辑指令的寄存器变量（支持 G、F、V、W、Pa、Ai、Ao、Pe、Se、Ax、Ay、Az、Au 类型）\n"
                        "（包括全局和当前节点的局部变量）"));
    EXPECT_EQ(page->param1Edit->text(), S("Ax3"));

    // The comparison's base register forbids the axis registers.
    page->modeCombo->setCurrentText(S("逻辑比较"));
    dialogs->dialogAnswers.push_back(chooseRow(S("[Se]1 - Se1"), [&](VariablePickerDialog& p) {
        rows = rowTexts(p);
        prompt = p.promptLabel()->text();
    }));
    page->pickButtons.value(S("base"))->click();
    EXPECT_EQ(rows, (QStringList{S("[G]5 - 速度"), S("[G]2 - G2 (局部)"), S("[V]1 - V1"), S("[Se]1 - Se1")}));
    EXPECT_TRUE(prompt.contains(S("（支持 G、F、V、W、Pa、Ai、Ao、Pe、Se 类型）")));
    EXPECT_EQ(page->baseEdit->text(), S("Se1"));
    EXPECT_EQ(page->param1Edit->text(), S("Ax3"));
    EXPECT_EQ(storeText(), before);
}

TEST_F(OperandPickerTest, TargetIsBoundAtOpening)
{
    auto editor = makeEditor(false, Logic);
    auto* page = qobject_cast<LogicPage*>(editor->page(Logic));
    // The mode changes while the picker is open: the choice still goes to
    // the field the picker was opened for.
    dialogs->dialogAnswers.push_back([page](QDialog& d) {
        page->modeCombo->setCurrentText(S("逻辑比较"));
        return chooseRow(S("[Ax]3 - Ax3"))(d);
    });
    page->pickButtons.value(S("param1"))->click();
    EXPECT_EQ(page->param1Edit->text(), S("Ax3"));
    EXPECT_EQ(page->baseEdit->text(), QString());
}

TEST_F(OperandPickerTest, ConstantsAreTrimmedAndCheckedBeforeTheyLand)
{
    auto editor = makeEditor(false, Logic);
    auto* page = qobject_cast<LogicPage*>(editor->page(Logic));
    QPushButton* assign = page->pickButtons.value(S("assign"));
    dialogs->dialogAnswers.push_back(typeConstant(S(" 12 ")));
    assign->click();
    EXPECT_EQ(page->assignEdit->text(), S("12"));
    // A constant the field cannot take: the "输入错误" box once the picker
    // has closed, and the field keeps its text.
    for (const char* refused : {"abc", "1.5"}) {
        dialogs->asked.clear();
        dialogs->dialogAnswers.push_back(typeConstant(S(refused)));
        assign->click();
        EXPECT_EQ(dialogs->asked, (QStringList{S("dialog|选择赋值寄存器变量"),
                                               S("warning|输入错误|只能输入整数常数，例如：100、-5、0（不支持小数）\n"
                                                 "寄存器请在「选择变量」页中选择。")}))
            << refused;
        EXPECT_EQ(page->assignEdit->text(), S("12")) << refused;
    }
    // An empty constant or no row closes without a write.
    dialogs->dialogAnswers.push_back(typeConstant(S("  ")));
    assign->click();
    dialogs->dialogAnswers.push_back(chooseRow(S("no such row")));
    assign->click();
    EXPECT_EQ(page->assignEdit->text(), S("12"));

    // The field's register is preselected; a constant preselects nothing.
    page->assignEdit->setText(S("G5"));
    QString current = S("none");
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) {
        current = p.list()->currentItem() ? p.list()->currentItem()->text() : QString();
        EXPECT_EQ(p.constantEdit()->text(), QString());
    }));
    assign->click();
    EXPECT_EQ(current, S("[G]5 - 速度"));
    page->assignEdit->setText(S("100"));
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) {
        current = p.list()->currentItem() ? p.list()->currentItem()->text() : QString();
    }));
    assign->click();
    EXPECT_EQ(current, QString());
    EXPECT_EQ(storeText(), before);
}

TEST_F(OperandPickerTest, OperationPageTakesDecimalsAndFillsTheFunctionsOwnParameter)
{
    auto editor = makeEditor(true, CombLogic);
    auto* page = qobject_cast<LogicPage*>(editor->page(CombLogic));
    dialogs->dialogAnswers.push_back(typeConstant(S("1.5")));
    page->pickButtons.value(S("param1"))->click();
    EXPECT_EQ(page->param1Edit->text(), S("1.5"));

    page->subModeCombo->setCurrentIndex(1);
    dialogs->dialogAnswers.push_back(chooseRow(S("[G]5 - 速度")));
    page->pickButtons.value(S("funcParam2"))->click();
    EXPECT_EQ(page->funcParam2Edit->text(), S("G5"));
    EXPECT_EQ(page->param2Edit->text(), QString());
    EXPECT_EQ(dialogs->asked.last(), S("dialog|选择参数2寄存器变量"));

    QStringList rows;
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) { rows = rowTexts(p); }));
    page->pickButtons.value(S("compare"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("dialog|选择比较寄存器变量"));
    // The comparison offers no sensor-owned Pe/Se and no axis register.
    EXPECT_EQ(rows, (QStringList{S("[G]5 - 速度"), S("[G]2 - G2 (局部)"), S("[V]1 - V1")}));
}

TEST_F(OperandPickerTest, EncodeRatiosListTheNodesOwnFirstAndTakePositiveWholeNumbers)
{
    auto editor = makeEditor(false, Encode);
    auto* page = qobject_cast<EncodePage*>(editor->page(Encode));
    QStringList rows;
    bool search = true;
    QString tab;
    dialogs->dialogAnswers.push_back(chooseRow(S("[V]1 - V1"), [&](VariablePickerDialog& p) {
        rows = rowTexts(p);
        search = p.searchEdit() != nullptr;
        tab = p.tabs()->tabText(1);
    }));
    page->encoderRatioButton->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|选择速度比变量")});
    EXPECT_EQ(rows, (QStringList{S("[G]2 - G2 (局部)"), S("[G]5 - 速度"), S("[V]1 - V1")}));
    EXPECT_FALSE(search);
    EXPECT_EQ(tab, S("输入正整数"));
    EXPECT_EQ(page->encoderRatioEdit->text(), S("V1"));
    EXPECT_EQ(page->axisRatioEdit->text(), QString());

    dialogs->dialogAnswers.push_back(typeConstant(S("007")));
    page->axisRatioButton->click();
    EXPECT_EQ(page->axisRatioEdit->text(), S("007"));
    for (const char* refused : {"-5", "3.5", "3 4", "x"}) {
        dialogs->asked.clear();
        dialogs->dialogAnswers.push_back(typeConstant(S(refused)));
        page->axisRatioButton->click();
        EXPECT_EQ(dialogs->asked,
                  (QStringList{S("dialog|选择速度比变量"), S("warning|输入错误|只能输入正整数（0-9组成，不含负号和小数点）")}))
            << refused;
        EXPECT_EQ(page->axisRatioEdit->text(), S("007")) << refused;
    }
    EXPECT_EQ(storeText(), before);
}

}  // namespace
