// The operand pickers of the logic, operation and encode pages: a variable
// or a constant lands in the field the picker was opened for; the logic and
// operation pickers write a constant as typed, the encode picker only one
// of digits; the store stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "support/case_name.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"

namespace {

using namespace pickers;

QString S(const char* text)
{
    return QString::fromUtf8(text);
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
    EXPECT_EQ(dialogs->asked, QStringList{S("window|选择参数1寄存器变量")});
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

TEST_F(OperandPickerTest, EmptyChoicesWriteNothingAndTheFieldPreselects)
{
    auto editor = makeEditor(false, Logic);
    auto* page = qobject_cast<LogicPage*>(editor->page(Logic));
    QPushButton* assign = page->pickButtons.value(S("assign"));
    page->assignEdit->setText(S("12"));
    // An empty constant or no row closes without a write.
    dialogs->dialogAnswers.push_back(typeConstant(S("  ")));
    assign->click();
    dialogs->dialogAnswers.push_back(chooseRow(S("no such row")));
    assign->click();
    EXPECT_EQ(page->assignEdit->text(), S("12"));

    // The field's register is preselected; a constant preselects nothing,
    // and the constant tab starts empty.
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
        EXPECT_EQ(p.constantEdit()->text(), QString());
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
    EXPECT_EQ(dialogs->asked.last(), S("window|选择参数2寄存器变量"));

    QStringList rows;
    dialogs->dialogAnswers.push_back(look([&](VariablePickerDialog& p) { rows = rowTexts(p); }));
    page->pickButtons.value(S("compare"))->click();
    EXPECT_EQ(dialogs->asked.last(), S("window|选择比较寄存器变量"));
    // The comparison offers no sensor-owned Pe/Se and no axis register.
    EXPECT_EQ(rows, (QStringList{S("[G]5 - 速度"), S("[G]2 - G2 (局部)"), S("[V]1 - V1")}));
}

// The operation page's comparison opener names a missing field before any
// other check and opens nothing; given a field it opens the comparison
// picker under the title it was given and writes that field.
TEST_F(OperandPickerTest, CompareOpenerWithoutAFieldWarnsAndOpensNothing)
{
    auto editor = makeEditor(true, CombLogic);
    editor->openCombLogicCompareVariablePicker(nullptr, S("选择基础寄存器变量"));
    EXPECT_EQ(dialogs->asked, (QStringList{S("warning|警告|目标寄存器输入框未初始化")}));

    auto* page = qobject_cast<LogicPage*>(editor->page(CombLogic));
    dialogs->dialogAnswers.push_back(chooseRow(S("[V]1 - V1")));
    editor->openCombLogicCompareVariablePicker(page->compareEdit, S("选择基础寄存器变量"));
    EXPECT_EQ(dialogs->asked.last(), S("window|选择基础寄存器变量"));
    EXPECT_EQ(page->compareEdit->text(), S("V1"));
    EXPECT_EQ(page->baseEdit->text(), QString());
}

// The assignment pickers of both pages list the sensors' registers after
// the axes' ones, and their prompts name the types before them; a chosen
// sensor register lands in the picker's field.
TEST_F(OperandPickerTest, AssignmentPickersListTheSensors)
{
    store->addVariable(S("Pe"), S("Pe2"), S("到位"), true, QString(), 2);
    const QString logicPrompt = S("当前节点: 搬运\n选择用于逻辑指令的寄存器变量（支持 G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au 类型）\n"
                                  "（包括全局和当前节点的局部变量）");
    const QString operationPrompt =
        S("当前节点: 搬运\n选择用于运算指令的寄存器变量（支持 G、F、V、W、Pa、Ai、Ao、Ax、Ay、Az、Au 类型）");
    const struct {
        int type;
        const char* key;
        const char* subMode;
        const char* title;
        const char* chosen;
        const char* written;
    } cases[] = {
        {Logic, "assign", "运算", "选择赋值寄存器变量", "[Pe]2 - 到位", "Pe2"},
        {Logic, "funcAssign", "函数", "选择赋值寄存器变量", "[Se]1 - Se1", "Se1"},
        {CombLogic, "assign", "函数", "选择赋值寄存器变量", "[Se]1 - Se1", "Se1"},
        {CombLogic, "param1", "运算", "选择参数1寄存器变量", "[Se]1 - Se1", "Se1"},
        {CombLogic, "param2", "运算", "选择参数2寄存器变量", "[Pe]2 - 到位", "Pe2"},
        {CombLogic, "funcParam2", "函数", "选择参数2寄存器变量", "[Se]1 - Se1", "Se1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.type == Logic ? " logic" : " operation"));
        auto editor = makeEditor(c.type == CombLogic, c.type);
        auto* page = qobject_cast<LogicPage*>(editor->page(c.type));
        page->subModeCombo->setCurrentText(S(c.subMode));
        QStringList rows;
        QString prompt;
        dialogs->asked.clear();
        dialogs->dialogAnswers.push_back(chooseRow(S(c.chosen), [&](VariablePickerDialog& p) {
            rows = rowTexts(p);
            prompt = p.promptLabel()->text();
        }));
        page->pickButtons.value(S(c.key))->click();
        EXPECT_EQ(dialogs->asked, QStringList{S("window|") + S(c.title)});
        EXPECT_EQ(rows, (QStringList{S("[G]5 - 速度"), S("[G]2 - G2 (局部)"), S("[V]1 - V1"), S("[Ax]3 - Ax3"),
                                     S("[Pe]2 - 到位"), S("[Se]1 - Se1")}));
        EXPECT_EQ(prompt, c.type == Logic ? logicPrompt : operationPrompt);
        EXPECT_EQ(qobject_cast<QLineEdit*>(page->fieldWidget(S(c.key)))->text(), S(c.written));
    }
}

TEST_F(OperandPickerTest, EncodeRatiosListTheNodesOwnFirst)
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

    EXPECT_EQ(storeText(), before);
}

// The editor's encode slot fills the field of the button that sent it; any
// other call fills the axis ratio.
TEST_F(OperandPickerTest, EncodeSlotFillsTheFieldOfItsSender)
{
    auto editor = makeEditor(false, Encode);
    auto* page = qobject_cast<EncodePage*>(editor->page(Encode));
    // Not a signal a click sends, so the slot runs once.
    QObject::connect(page->encoderRatioButton, SIGNAL(toggled(bool)), editor.get(), SLOT(onSelectEncodeVarButtonClicked()));
    dialogs->dialogAnswers.push_back(chooseRow(S("[V]1 - V1")));
    emit page->encoderRatioButton->toggled(true);
    EXPECT_EQ(page->encoderRatioEdit->text(), S("V1"));
    EXPECT_EQ(page->axisRatioEdit->text(), QString());

    dialogs->dialogAnswers.push_back(chooseRow(S("[G]5 - 速度")));
    QMetaObject::invokeMethod(editor.get(), "onSelectEncodeVarButtonClicked");
    EXPECT_EQ(page->axisRatioEdit->text(), S("G5"));
    EXPECT_EQ(page->encoderRatioEdit->text(), S("V1"));
}

// Every operand picker with the constants of one table, typed on its
// constant tab: the logic and operation pickers write each as typed
// (trimmed), with no check of their own; the encode picker writes a text of
// digits and refuses anything else in the "输入错误" box, the field keeping
// its text. The field's own check does not run on a picked text.
struct OperandButton {
    const char* name;
    int type;
    const char* key;   // the field and its button
    const char* mode;  // the logic mode the button is shown in
    const char* title;
};

void PrintTo(const OperandButton& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const OperandButton kOperandButtons[] = {
    {"logic_assign", Logic, "assign", "赋值运算", "选择赋值寄存器变量"},
    {"logic_param1", Logic, "param1", "赋值运算", "选择参数1寄存器变量"},
    {"logic_param2", Logic, "param2", "赋值运算", "选择参数2寄存器变量"},
    {"logic_funcAssign", Logic, "funcAssign", "赋值运算", "选择赋值寄存器变量"},
    {"logic_funcParam2", Logic, "funcParam2", "赋值运算", "选择参数2寄存器变量"},
    {"logic_base", Logic, "base", "逻辑比较", "选择参数1寄存器变量"},
    {"logic_compare", Logic, "compare", "逻辑比较", "选择参数2寄存器变量"},
    {"operation_assign", CombLogic, "assign", "赋值运算", "选择赋值寄存器变量"},
    {"operation_param1", CombLogic, "param1", "赋值运算", "选择参数1寄存器变量"},
    {"operation_param2", CombLogic, "param2", "赋值运算", "选择参数2寄存器变量"},
    {"operation_funcParam2", CombLogic, "funcParam2", "赋值运算", "选择参数2寄存器变量"},
    {"operation_base", CombLogic, "base", "逻辑比较", "选择基础寄存器变量"},
    {"operation_compare", CombLogic, "compare", "逻辑比较", "选择比较寄存器变量"},
    {"encode_axisRatio", Encode, "axisRatio", nullptr, "选择速度比变量"},
    {"encode_encoderRatio", Encode, "encoderRatio", nullptr, "选择速度比变量"},
};

class OperandConstantTest : public OperandPickerTest, public ::testing::WithParamInterface<OperandButton> {};

TEST_P(OperandConstantTest, ConstantsLandAsTypedOrAreRefusedByTheEncodePicker)
{
    const OperandButton& b = GetParam();
    const bool encode = b.type == Encode;
    const struct {
        const char* typed;
        const char* written;  // as the logic and operation pickers write it
        bool encodeTakes;     // whether the encode picker writes it too
    } constants[] = {
        {"0", "0", true},     {"007", "007", true}, {"-3", "-3", false},
        {"1.5", "1.5", false}, {"abc", "abc", false}, {" 12 ", "12", true},
        {"\u0663", "\u0663", false},  // an Arabic-Indic three is a digit, not 0-9
    };
    auto editor = makeEditor(b.type == CombLogic, b.type);
    editor->show();
    RecordPage* page = editor->page(b.type);
    QPushButton* button = nullptr;
    if (auto* logic = qobject_cast<LogicPage*>(page)) {
        logic->modeCombo->setCurrentText(S(b.mode));
        button = logic->pickButtons.value(S(b.key));
    } else if (auto* ratios = qobject_cast<EncodePage*>(page)) {
        button = S(b.key) == S("axisRatio") ? ratios->axisRatioButton : ratios->encoderRatioButton;
    }
    auto* field = qobject_cast<QLineEdit*>(page->fieldWidget(S(b.key)));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(field, nullptr);
    for (const auto& c : constants) {
        SCOPED_TRACE(c.typed);
        field->setText(S("V1"));
        dialogs->asked.clear();
        dialogs->dialogAnswers.push_back(typeConstant(S(c.typed)));
        button->click();
        QApplication::processEvents();
        if (!encode || c.encodeTakes) {
            EXPECT_EQ(field->text(), S(c.written));
            EXPECT_EQ(dialogs->asked, QStringList{S(encode ? "dialog|" : "window|") + S(b.title)});
        } else {
            EXPECT_EQ(field->text(), S("V1"));
            EXPECT_EQ(dialogs->asked, (QStringList{S(encode ? "dialog|" : "window|") + S(b.title),
                                                   S("warning|输入错误|只能输入正整数（0-9组成，不含负号和小数点）")}));
        }
    }
    EXPECT_EQ(storeText(), before);
}

INSTANTIATE_TEST_SUITE_P(Pickers, OperandConstantTest, ::testing::ValuesIn(kOperandButtons),
                         [](const ::testing::TestParamInfo<OperandButton>& info) { return std::string(info.param.name); });

}  // namespace
