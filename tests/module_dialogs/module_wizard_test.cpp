// The module instruction wizard with real widgets: choosing a module, the
// parameter form and its register rows, the inserted line, and forms that
// close when their editor or module goes away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <ostream>

#include "../support/scripted_user_dialogs.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/instruction_editor.h"
#include "language/instruction_line_checker.h"
#include "module_dialogs/module_chooser_dialog.h"
#include "module_dialogs/module_instruction_wizard.h"
#include "module_dialogs/module_parameter_dialog.h"
#include "project/parameter_library.h"
#include "support/case_name.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

ParameterDef param(const char* name, ParameterType type, const char* value = "", const char* range = "",
                   const char* visibleWhen = "")
{
    ParameterDef def;
    def.name = QString::fromUtf8(name);
    def.type = type;
    def.defaultValue = QString::fromUtf8(value);
    def.range = QString::fromUtf8(range);
    def.visibleWhen = QString::fromUtf8(visibleWhen);
    return def;
}

ParameterModule module(const char* id, const char* name, const char* category, const QList<ParameterDef>& params)
{
    ParameterModule m;
    m.id = QString::fromUtf8(id);
    m.name = QString::fromUtf8(name);
    m.category = QString::fromUtf8(category);
    m.params = params;
    return m;
}

void loadModules(const QList<ParameterModule>& modules)
{
    QJsonArray list;
    for (const ParameterModule& m : modules)
        list.append(m.toJson());
    ParameterLibrary::getInstance()->deserialize(QJsonObject{{QStringLiteral("modules"), list}});
}

const QList<ParameterModule> kModules = {
    module("feed", "送料", "Feeder",
           {param("速度", ParameterType::Int, "100"), param("模式", ParameterType::Enum, "标准", "标准, 高级,"),
            param("高级参数", ParameterType::Int, "5", "", "模式=高级"), param("位置", ParameterType::Register, "W3")}),
    module("bind", "绑定", "寄存器",
           {param("索引寄存器选择", ParameterType::String), param("A", ParameterType::String),
            param("B", ParameterType::String), param("C", ParameterType::String)}),
    // A row of another type after the index row is bound as well, but stays
    // a value of the line.
    module("mixed", "混合", "示例",
           {param("索引寄存器选择", ParameterType::String), param("A", ParameterType::String),
            param("圈数", ParameterType::Int, "5"), param("方式", ParameterType::Enum, "快", "快,慢")}),
    module("place", "定位", "寄存器",
           {param("位置寄存器选择", ParameterType::Enum, "常数值", "常数值,寄存器"),
            param("目标位置", ParameterType::String, "W5")}),
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadModules(kModules);
        store = TypedVariableManager::getInstance();
        if (!store->getTable(QStringLiteral("W")))
            store->initialize(0x10000);
        store->clearAll();
        editor = std::make_unique<InstructionEditor>();
        editor->setWarningPresenter([this](const QString& title, const QString& text) {
            dialogs->asked << QStringLiteral("warning|") + title + QLatin1Char('|') + text;
        });
        editor->setInstructionTypeFilter(sequentialInstructionTypes());
        editor->setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
    }
    void TearDown() override
    {
        setComposedLineCheck({});
        editor.reset();
        ParameterLibrary::getInstance()->deserialize(QJsonObject());
        store->clearAll();
        flushDeletes();
    }

    void attach(const QString& text, int block, int column)
    {
        program.setPlainText(text);
        editor->setTextEditor(&program);
        QTextCursor cursor(program.document()->findBlockByNumber(block));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        program.setTextCursor(cursor);
    }
    // Runs the wizard, choosing the module of this id in step 1.
    ModuleParameterDialog* openForm(const QString& id)
    {
        dialogs->dialogAnswers.push_back([id](QDialog& dialog) {
            auto& chooser = dynamic_cast<ModuleChooserDialog&>(dialog);
            for (int i = 0; i < chooser.moduleList->topLevelItemCount(); ++i)
                if (chooser.moduleList->topLevelItem(i)->data(0, Qt::UserRole).toString() == id)
                    chooser.moduleList->setCurrentItem(chooser.moduleList->topLevelItem(i));
            return int(QDialog::Accepted);
        });
        return runModuleInstructionWizard(editor.get(), dialogs);
    }
    // The form of this module shown and active as the user sees it, over an
    // empty program, with W100 = 7 and W101 = 8 in the store (no W102).
    QPointer<ModuleParameterDialog> showForm(const char* id)
    {
        addW(100, 7);
        addW(101, 8);
        attach(QString(), 0, 0);
        QPointer<ModuleParameterDialog> form = openForm(QString::fromLatin1(id));
        if (form) {
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        dialogs->asked.clear();
        return form;
    }
    // The keypad's Enter comes with its modifier.
    static Qt::KeyboardModifiers modifiersOf(Qt::Key key)
    {
        return key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    }
    QLineEdit* edit(ModuleParameterDialog* form, int row) { return form->rows().at(row).edit; }
    QComboBox* combo(ModuleParameterDialog* form, int row) { return form->rows().at(row).combo; }
    void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }
    VariableEntry* addW(int index, QVariant value)
    {
        store->addVariable(QStringLiteral("W"), QStringLiteral("W%1").arg(index), QString(), true, QString(), index);
        VariableEntry* entry = store->findVariable(QStringLiteral("W%1").arg(index));
        if (entry && value.isValid())
            store->getTable(QStringLiteral("W"))->setValueByName(entry->name, value);
        return entry;
    }

    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<InstructionEditor> editor;
    QTextEdit program;
};

TEST_F(WizardTest, StepOneEndsWithAMessageOrNothing)
{
    EXPECT_EQ(runModuleInstructionWizard(editor.get(), dialogs), nullptr);
    EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("warning|警告|未设置目标文本编辑器")}));

    attach(QString(), 0, 0);
    dialogs->asked.clear();
    EXPECT_EQ(runModuleInstructionWizard(editor.get(), dialogs), nullptr);   // chooser cancelled
    EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("dialog|选择要插入的模块指令")}));

    dialogs->asked.clear();
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(runModuleInstructionWizard(editor.get(), dialogs), nullptr);
    EXPECT_EQ(dialogs->askedOf(QStringLiteral("information")), QStringList({QStringLiteral("information|提示|未选择任何模块。")}));
}

TEST_F(WizardTest, ChooserSearchesNameAndCategoryInAnyCase)
{
    ModuleChooserDialog chooser;
    EXPECT_EQ(chooser.moduleList->topLevelItemCount(), 5);   // the built-in module first
    EXPECT_EQ(chooser.moduleList->topLevelItem(0)->text(0), QStringLiteral("慢压指令"));
    EXPECT_EQ(chooser.moduleList->topLevelItem(1)->text(2), QStringLiteral("4"));
    chooser.searchEdit->setText(QStringLiteral("压"));
    ASSERT_EQ(chooser.moduleList->topLevelItemCount(), 1);
    EXPECT_EQ(chooser.moduleList->topLevelItem(0)->text(0), QStringLiteral("慢压指令"));
    chooser.searchEdit->setText(QStringLiteral(" FEEDER "));
    ASSERT_EQ(chooser.moduleList->topLevelItemCount(), 1);
    EXPECT_EQ(chooser.moduleList->topLevelItem(0)->text(0), QStringLiteral("送料"));
    chooser.searchEdit->setText(QStringLiteral("寄存器"));
    EXPECT_EQ(chooser.moduleList->topLevelItemCount(), 2);
}

TEST_F(WizardTest, InsertPutsTheModuleLineOnALineOfItsOwnAsOneStep)
{
    attach(QStringLiteral("L1_1[延时_100]-->"), 0, 0);   // cursor at the start of a non-empty line
    QPointer<ModuleParameterDialog> form = openForm(QStringLiteral("feed"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("填入参数 - 送料"));
    EXPECT_EQ(combo(form, 1)->count(), 2);
    EXPECT_EQ(combo(form, 1)->currentText(), QStringLiteral("标准"));
    QSignalSpy before(editor.get(), &InstructionEditor::instructionAboutToInsert);
    QSignalSpy after(editor.get(), &InstructionEditor::instructionInserted);

    ASSERT_TRUE(form->insertLine());
    const QStringList lines = program.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("L1_1[延时_100]-->"));
    EXPECT_EQ(lines.at(1), QStringLiteral("模块1_2[送料_速度=100_模式=标准_位置=W3]-->"));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    flushDeletes();
    EXPECT_FALSE(form);
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[延时_100]-->"));
}

TEST_F(WizardTest, HiddenRowsStayOutUntilTheirConditionHolds)
{
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("feed"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->table()->isRowHidden(2));
    combo(form, 1)->setCurrentText(QStringLiteral("高级"));
    EXPECT_FALSE(form->table()->isRowHidden(2));
    EXPECT_EQ(form->composeLine().line, QStringLiteral("模块1_1[送料_速度=100_模式=高级_高级参数=5_位置=W3]-->"));
}

TEST_F(WizardTest, StructuralTextIsRefusedAndNothingIsInserted)
{
    attach(QStringLiteral("A"), 0, 1);
    ModuleParameterDialog* form = openForm(QStringLiteral("feed"));
    ASSERT_NE(form, nullptr);
    edit(form, 0)->setText(QStringLiteral("1]-->"));
    EXPECT_FALSE(form->insertLine());
    EXPECT_EQ(dialogs->askedOf(QStringLiteral("warning")),
              QStringList({QStringLiteral("warning|输入错误|“速度”中不能含有“-->”：1]-->")}));
    EXPECT_EQ(program.toPlainText(), QStringLiteral("A"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WizardTest, IndexRegisterBindsTheFollowingRowsAndShowsTheirValues)
{
    addW(100, 7);
    addW(101, 8);
    VariableEntry* other = addW(5, QVariant());
    other->alias = QStringLiteral("A");
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("bind"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(edit(form, 1)->isEnabled());
    EXPECT_EQ(edit(form, 1)->toolTip(), QStringLiteral("未绑定寄存器（请先选择索引寄存器）"));

    const ParameterModule* bound = ParameterLibrary::getInstance()->findById(QStringLiteral("bind"));
    for (const char* ignored : {"100", "W", "W-1"})
        type(edit(form, 0), QString::fromUtf8(ignored));
    EXPECT_EQ(bound->params.at(0).defaultValue, QString());
    EXPECT_EQ(bound->params.at(1).defaultValue, QString());

    // The library's module and the aliases change at once.
    type(edit(form, 0), QStringLiteral("w100"));
    EXPECT_EQ(bound->params.at(0).defaultValue, QStringLiteral("w100"));
    EXPECT_EQ(bound->params.at(1).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(bound->params.at(3).defaultValue, QStringLiteral("W102"));
    EXPECT_EQ(store->findVariable(QStringLiteral("W100"))->alias, QStringLiteral("A"));
    EXPECT_EQ(store->findVariable(QStringLiteral("W101"))->alias, QStringLiteral("B"));
    EXPECT_EQ(other->alias, QString());
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(edit(form, 2)->text(), QStringLiteral("8"));
    EXPECT_EQ(edit(form, 3)->text(), QString());
    EXPECT_TRUE(edit(form, 3)->isEnabled());
    EXPECT_EQ(edit(form, 2)->toolTip(), QStringLiteral("绑定寄存器: W101（编辑后写回该寄存器；指令文本使用寄存器名）"));
    // Bound rows are not part of the line.
    EXPECT_EQ(form->composeLine().line, QStringLiteral("模块1_1[绑定_索引寄存器选择=w100]-->"));
}

// Binding the index register shows each later row's register value in its
// text field, whatever the row's type; a drop-down keeps its choice.
TEST_F(WizardTest, IndexRegisterShowsTheValueOfEveryLaterTextRow)
{
    addW(100, 7);
    addW(101, 8);
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("mixed"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(edit(form, 2)->text(), QStringLiteral("5"));

    type(edit(form, 0), QStringLiteral("W100"));
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(edit(form, 2)->text(), QStringLiteral("8"));
    EXPECT_TRUE(edit(form, 2)->isEnabled());
    EXPECT_EQ(edit(form, 2)->toolTip(), QStringLiteral("绑定寄存器: W101（编辑后写回该寄存器；指令文本使用寄存器名）"));
    EXPECT_EQ(combo(form, 3)->currentText(), QStringLiteral("快"));
    EXPECT_EQ(form->composeLine().line, QStringLiteral("模块1_1[混合_索引寄存器选择=W100_圈数=8_方式=快]-->"));
}

struct WriteBackCase {
    const char* indexRegister;   // the bound row is bound to this register
    QVariant initial;            // the register's value when the form opens
    const char* typed;
    QVariant written;            // the register's value afterwards
    const char* refusal;         // the warning, or empty
    const char* shownAfter;      // the field's text afterwards
};

void PrintTo(const WriteBackCase& c, std::ostream* out) { testsupport::printCaseName(out, c.indexRegister, c.typed); }

class WizardWriteBackTest : public WizardTest, public ::testing::WithParamInterface<WriteBackCase> {};

// A bound row writes its register as soon as its edit is finished, converted
// by the register's type; a text the register cannot hold is refused, the
// register keeps its value and the field shows it again. Leaving a field
// that still shows the register's value writes nothing (a rounded float
// stays as it was).
TEST_P(WizardWriteBackTest, WritesTheRegisterWhenTheEditIsFinished)
{
    const WriteBackCase& c = GetParam();
    const QString registerName = QString::fromUtf8(c.indexRegister);
    const QString letter = registerName.left(1);
    store->addVariable(letter, registerName, QString(), true, QString(), registerName.mid(1).toInt());
    store->getTable(letter)->setValueByName(registerName, c.initial);
    const QVariant before = store->findVariable(registerName)->value;
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("bind"));
    ASSERT_NE(form, nullptr);
    type(edit(form, 0), registerName);

    type(edit(form, 1), QString::fromUtf8(c.typed));
    const VariableEntry* entry = store->findVariable(registerName);
    if (*c.refusal) {
        EXPECT_EQ(dialogs->askedOf(QStringLiteral("warning")),
                  QStringList({QStringLiteral("warning|写回失败|") + QString::fromUtf8(c.refusal)}));
        EXPECT_EQ(entry->value, before);
    } else {
        EXPECT_TRUE(dialogs->askedOf(QStringLiteral("warning")).isEmpty());
        EXPECT_EQ(entry->value.typeId(), c.written.typeId());
        EXPECT_EQ(entry->value, c.written);
    }
    EXPECT_EQ(edit(form, 1)->text(), QString::fromUtf8(c.shownAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WizardWriteBackTest,
    ::testing::Values(
        WriteBackCase{"W100", 7, " 12 ", QVariant(12), "", " 12 "},
        WriteBackCase{"W100", 7, "abc", QVariant(), "寄存器W100只能写入 0 到 4294967295 的整数，“abc”未写入。", "7"},
        WriteBackCase{"W100", 7, "-3", QVariant(), "寄存器W100只能写入 0 到 4294967295 的整数，“-3”未写入。", "7"},
        WriteBackCase{"W100", 7, "1.5", QVariant(), "寄存器W100只能写入 0 到 4294967295 的整数，“1.5”未写入。", "7"},
        WriteBackCase{"G3", 7, "70000", QVariant(), "寄存器G3只能写入 0 到 65535 的整数，“70000”未写入。", "7"},
        WriteBackCase{"F10", 2.5, "1.5", QVariant(1.5), "", "1.5"},
        WriteBackCase{"F10", 2.5, "abc", QVariant(), "寄存器F10只能写入数值，“abc”未写入。", "2.5"},
        WriteBackCase{"F10", 1.2345678, "1.23457", QVariant(1.2345678), "", "1.23457"}));

TEST_F(WizardTest, PositionSelectionSwitchesTheTarget)
{
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("place"));
    ASSERT_NE(form, nullptr);
    QLineEdit* target = edit(form, 1);
    QPushButton* pick = form->rows().at(1).pickButton;
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(target->text(), QStringLiteral("0"));
    EXPECT_TRUE(pick->isHidden());
    EXPECT_NE(target->validator(), nullptr);
    EXPECT_EQ(form->table()->item(1, 2)->text(), QStringLiteral("位置寄存器选择=常数值时输入数值(0-2147483647)"));

    combo(form, 0)->setCurrentText(QStringLiteral("寄存器"));
    EXPECT_EQ(target->text(), QString());
    EXPECT_FALSE(pick->isHidden());
    EXPECT_EQ(target->validator(), nullptr);
    EXPECT_EQ(target->toolTip(), QStringLiteral("位置寄存器选择=寄存器时仅可选W类型全局变量"));
}

TEST_F(WizardTest, PickerListsTheRowsTypesAndFillsTheField)
{
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("place"));
    ASSERT_NE(form, nullptr);
    form->pickRegisterFor(1);
    EXPECT_EQ(dialogs->askedOf(QStringLiteral("information")),
              QStringList({QStringLiteral("information|提示|全局寄存器表为空。请先在变量管理中添加寄存器。")}));

    addW(7, 1);
    store->addVariable(QStringLiteral("G"), QStringLiteral("G2"), QString(), true, QString(), 2);
    QStringList offered;
    dialogs->dialogAnswers.push_back([&](QDialog& picker) {
        auto* list = picker.findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        list->setCurrentRow(0);
        for (QPushButton* button : picker.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("确定"))
                button->click();
        return picker.result();
    });
    form->pickRegisterFor(1);
    EXPECT_EQ(offered, QStringList({QStringLiteral("[W]7 - W7")}));
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("W7"));
}

TEST_F(WizardTest, FormsCloseWhenTheirEditorOrModuleGoesAway)
{
    attach(QString(), 0, 0);
    QPointer<ModuleParameterDialog> first = openForm(QStringLiteral("feed"));
    QPointer<ModuleParameterDialog> second = openForm(QStringLiteral("bind"));
    ASSERT_TRUE(first && second);

    loadModules({kModules.at(1)});   // "feed" left the library
    flushDeletes();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);

    editor.reset();
    flushDeletes();
    EXPECT_FALSE(second);
}

} // namespace

namespace {

TEST_F(WizardTest, ManagingVariablesShowsTheBoundValuesAfterwards)
{
    addW(100, 7);
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("bind"));
    ASSERT_NE(form, nullptr);
    type(edit(form, 0), QStringLiteral("W100"));
    ASSERT_EQ(edit(form, 1)->text(), QStringLiteral("7"));

    dialogs->dialogAnswers.push_back([this](QDialog&) {
        store->getTable(QStringLiteral("W"))->setValueByName(QStringLiteral("W100"), 42);
        return int(QDialog::Rejected);
    });
    form->manageVariables();
    EXPECT_TRUE(dialogs->asked.contains(QStringLiteral("dialog|全局变量管理")));
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("42"));
}

} // namespace

namespace {

TEST_F(WizardTest, BuiltInModuleWritesItsValuesWithTheSectionsThread)
{
    attach(QStringLiteral("L3_T1([时序逻辑_段头])-->\n\nE3_T1([时序逻辑_段尾])"), 1, 0);
    ModuleParameterDialog* form = openForm(QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId));
    ASSERT_NE(form, nullptr);
    // Rows after the index register are bound to registers: empty and
    // disabled until one is named.
    EXPECT_FALSE(edit(form, 3)->isEnabled());
    type(edit(form, 2), QStringLiteral("W100"));
    EXPECT_EQ(form->composeLine().line, QStringLiteral("L3_1[慢压指令_1_正向_W100]-->"));
    ASSERT_TRUE(form->insertLine());
    const QStringList lines = program.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    // The renumbering after the insert owns the line's numbers.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("[慢压指令_1_正向_W100]-->"))) << lines.at(1).toStdString();

    attach(QStringLiteral("L1_1[延时_100]-->"), 0, 3);
    form = openForm(QStringLiteral("feed"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->composeLine().line.startsWith(QStringLiteral("模块1_1[")));
}

} // namespace

namespace {

// The two kinds of module: the built-in one, whose line the controller runs,
// and a user module, whose line compile judges ("未知的模块指令类型").
struct ModuleKind {
    const char* what;
    const char* id;
    int indexRow;             // the row "索引寄存器选择"
    const char* boundAlias;   // the name of the row right after it
    const char* line;         // the line 插入 writes once W100 is named
    const char* compileFinding;
};

void PrintTo(const ModuleKind& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

const ModuleKind kBuiltin{"BuiltIn", ParameterLibrary::kBuiltinSlowPressId, 2, "调整压力", "L1_1[慢压指令_1_正向_W100]-->", ""};
const ModuleKind kUserModule{"UserModule", "bind", 0, "A", "模块1_1[绑定_索引寄存器选择=W100]-->",
                             "模块指令格式错误：未知的模块指令类型\"绑定\""};

enum class Leave { Close, Cancel, Insert };
const char* const kLeaveNames[] = {"Closed", "Cancelled", "Inserted"};

void PrintTo(Leave how, std::ostream* out) { *out << kLeaveNames[int(how)]; }

void leave(ModuleParameterDialog& form, Leave how)
{
    if (how == Leave::Close) {
        form.close();
        return;
    }
    const QString label = how == Leave::Insert ? QStringLiteral("插入") : QStringLiteral("取消");
    for (QPushButton* button : form.findChildren<QPushButton*>())
        if (button->text() == label)
            button->click();
}

// Registers W5 to W12 and W100 to W110 holding their own numbers; the module
// bound to W5 before the form opens, as a project would bring it.
class WizardBindingTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        for (int index : {5, 6, 7, 8, 9, 10, 11, 12, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110})
            addW(index, index);
        // The check the application installs: it must not keep a module
        // line out.
        setComposedLineCheck([](const QString& line, QWidget*) {
            return InstructionLineChecker().validateInstructionFormat(line, nullptr);
        });
    }
    ParameterModule* bindToW5(const ModuleKind& kind)
    {
        ParameterLibrary* library = ParameterLibrary::getInstance();
        ParameterModule* m = library->findById(QString::fromLatin1(kind.id));
        m->params[kind.indexRow].defaultValue = QStringLiteral("W5");
        library->syncBoundRegisterBindings(m, kind.indexRow, QStringLiteral("W5"));
        return m;
    }
    QString alias(const char* name) const { return store->findVariable(QString::fromUtf8(name))->alias; }
    int value(const char* name) const { return store->findVariable(QString::fromUtf8(name))->value.toInt(); }
};

class WizardLeaveTest : public WizardBindingTest,
                        public ::testing::WithParamInterface<std::tuple<ModuleKind, Leave>> {};

// Every module opens its form. Naming W100 in the index row and typing a
// value into the first bound row change the library's module, the aliases
// and the register at once; a value the register cannot take is refused.
// However the form is left, those changes stay; only 插入 writes a line.
TEST_P(WizardLeaveTest, TheBindingsOutliveTheForm)
{
    const auto& [kind, how] = GetParam();
    const int bound = kind.indexRow + 1;
    ParameterModule* m = bindToW5(kind);
    ASSERT_EQ(alias("W5"), QString::fromUtf8(kind.boundAlias));

    attach(QString(), 0, 0);
    QPointer<ModuleParameterDialog> form = openForm(QString::fromLatin1(kind.id));
    ASSERT_TRUE(form);
    EXPECT_TRUE(dialogs->askedOf(QStringLiteral("ask")).isEmpty());
    EXPECT_EQ(form->module(), m);
    EXPECT_EQ(edit(form, bound)->text(), QStringLiteral("5"));

    type(edit(form, kind.indexRow), QStringLiteral("W100"));
    EXPECT_EQ(m->params.at(kind.indexRow).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(m->params.at(bound).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(m->params.last().defaultValue, QStringLiteral("W%1").arg(100 + m->params.size() - bound - 1));
    EXPECT_EQ(alias("W100"), QString::fromUtf8(kind.boundAlias));
    EXPECT_EQ(alias("W5"), QString());
    EXPECT_EQ(edit(form, bound)->text(), QStringLiteral("100"));

    type(edit(form, bound), QStringLiteral("12"));
    EXPECT_EQ(value("W100"), 12);
    type(edit(form, bound), QStringLiteral("-3"));
    EXPECT_EQ(dialogs->askedOf(QStringLiteral("warning")),
              QStringList({QStringLiteral("warning|写回失败|寄存器W100只能写入 0 到 4294967295 的整数，“-3”未写入。")}));
    EXPECT_EQ(value("W100"), 12);
    EXPECT_EQ(edit(form, bound)->text(), QStringLiteral("12"));
    const QJsonObject libraryBound = ParameterLibrary::getInstance()->serialize();

    leave(*form, how);
    flushDeletes();
    EXPECT_FALSE(form);
    EXPECT_EQ(ParameterLibrary::getInstance()->serialize(), libraryBound);
    EXPECT_EQ(m->params.at(kind.indexRow).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(m->params.at(bound).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(alias("W100"), QString::fromUtf8(kind.boundAlias));
    EXPECT_EQ(alias("W5"), QString());
    EXPECT_EQ(value("W100"), 12);
    if (how == Leave::Insert) {
        EXPECT_EQ(program.toPlainText(), QString::fromUtf8(kind.line));
        // Compile is where the line is judged.
        EXPECT_EQ(InstructionLineChecker().validateInstructionFormat(program.toPlainText(), nullptr),
                  QString::fromUtf8(kind.compileFinding));
    } else {
        EXPECT_EQ(program.toPlainText(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Leave, WizardLeaveTest,
                         ::testing::Combine(::testing::Values(kBuiltin, kUserModule),
                                            ::testing::Values(Leave::Close, Leave::Cancel, Leave::Insert)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) +
                                    kLeaveNames[int(std::get<1>(info.param))];
                         });

class WizardSharedModuleTest : public WizardBindingTest, public ::testing::WithParamInterface<ModuleKind> {};

// Two forms open for one module work on the library's one module object: the
// index register named in the first binds the second's rows too, and the
// second's bound row writes the register the first named.
TEST_P(WizardSharedModuleTest, FormsForOneModuleShareTheLibrarysModule)
{
    const ModuleKind& kind = GetParam();
    const int bound = kind.indexRow + 1;
    attach(QString(), 0, 0);
    QPointer<ModuleParameterDialog> first = openForm(QString::fromLatin1(kind.id));
    QPointer<ModuleParameterDialog> second = openForm(QString::fromLatin1(kind.id));
    ASSERT_TRUE(first && second);
    ParameterModule* m = ParameterLibrary::getInstance()->findById(QString::fromLatin1(kind.id));
    EXPECT_EQ(first->module(), m);
    EXPECT_EQ(second->module(), m);

    type(edit(first, kind.indexRow), QStringLiteral("W100"));
    type(edit(second, bound), QStringLiteral("9"));
    EXPECT_EQ(value("W100"), 9);
    leave(*first, Leave::Cancel);
    flushDeletes();
    EXPECT_EQ(second->module()->params.at(bound).defaultValue, QStringLiteral("W100"));
    second->showBoundValue(bound);
    EXPECT_EQ(edit(second, bound)->text(), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WizardSharedModuleTest, ::testing::Values(kBuiltin, kUserModule),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

namespace {

// A row of a form and the key that finishes its edit.
struct EnterCase {
    const char* name;
    const char* moduleId;
    int row;
    Qt::Key key;
};

void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

class WizardEnterTest : public WizardTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter in any field or list of the form finishes that edit and nothing
// else: no picker, no variable manager, no box (a bound row whose register
// does not exist has nothing to write), no line. Typing an index register
// and Enter binds the rows after it. The picker opens from its "…" button.
TEST_P(WizardEnterTest, EnterFinishesTheEditAndOpensNothing)
{
    const EnterCase& c = GetParam();
    QPointer<ModuleParameterDialog> form = showForm(c.moduleId);
    ASSERT_TRUE(form);
    const Qt::KeyboardModifiers modifiers = modifiersOf(c.key);

    const ParameterModule* m = form->module();
    int indexRow = -1;
    for (int row = 0; row < m->params.size(); ++row)
        if (m->params.at(row).name == QStringLiteral("索引寄存器选择"))
            indexRow = row;
    if (indexRow >= 0) {
        QLineEdit* index = edit(form, indexRow);
        index->setFocus();
        index->selectAll();
        QTest::keyClicks(index, QStringLiteral("W100"));
        QTest::keyClick(index, c.key, modifiers);
        EXPECT_EQ(m->params.at(indexRow).defaultValue, QStringLiteral("W100"));
        EXPECT_EQ(edit(form, indexRow + 1)->text(), QStringLiteral("7"));
    }
    QWidget* editor = combo(form, c.row) ? static_cast<QWidget*>(combo(form, c.row)) : edit(form, c.row);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isEnabled());
    editor->setFocus();
    QTest::keyClick(editor, c.key, modifiers);

    EXPECT_EQ(dialogs->asked, QStringList()) << dialogs->asked.join('\n').toStdString();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(program.toPlainText(), QString());

    if (QPushButton* pick = form->rows().at(c.row).pickButton; pick && pick->isVisible()) {
        QTest::mouseClick(pick, Qt::LeftButton);
        EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("dialog|选择寄存器")}));
    }
    form->close();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WizardEnterTest,
    ::testing::Values(EnterCase{"IndexRegister", "bind", 0, Qt::Key_Return},
                      EnterCase{"IndexRegisterKeypad", "bind", 0, Qt::Key_Enter},
                      EnterCase{"BoundValue", "bind", 1, Qt::Key_Return},
                      EnterCase{"BoundValueOfAMissingRegister", "bind", 3, Qt::Key_Return},
                      EnterCase{"BuiltInIndexRegister", ParameterLibrary::kBuiltinSlowPressId, 2, Qt::Key_Return},
                      EnterCase{"BuiltInList", ParameterLibrary::kBuiltinSlowPressId, 1, Qt::Key_Return},
                      EnterCase{"Number", "feed", 0, Qt::Key_Return},
                      EnterCase{"List", "feed", 1, Qt::Key_Return},
                      EnterCase{"Register", "feed", 3, Qt::Key_Return},
                      EnterCase{"RegisterKeypad", "feed", 3, Qt::Key_Enter},
                      EnterCase{"SelectionList", "place", 0, Qt::Key_Return},
                      EnterCase{"TargetPosition", "place", 1, Qt::Key_Return}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What pressing one of the form's buttons does.
enum class Pressed { Inserts, Closes, OpensTheManager, OpensThePicker };

// A button of a form, by its text ("…" by the row it stands in), and the
// key pressed on it while it has the focus.
struct ButtonEnterCase {
    const char* name;
    const char* moduleId;
    const char* button;
    int pickRow;             // the row of a "…" button
    const char* registerMode;   // the text a selection list is switched to first
    Qt::Key key;
    Pressed pressed;
};

void PrintTo(const ButtonEnterCase& c, std::ostream* out) { *out << c.name; }

class WizardButtonEnterTest : public WizardTest, public ::testing::WithParamInterface<ButtonEnterCase> {};

// Enter on a focused button presses it as a click does, while Enter in a
// field still presses nothing, also after a button had the focus.
TEST_P(WizardButtonEnterTest, EnterPressesTheFocusedButtonOnly)
{
    const ButtonEnterCase& c = GetParam();
    QPointer<ModuleParameterDialog> form = showForm(c.moduleId);
    ASSERT_TRUE(form);
    if (c.registerMode)
        combo(form, 0)->setCurrentText(QString::fromUtf8(c.registerMode));

    QPushButton* button = nullptr;
    if (c.pickRow >= 0) {
        button = form->rows().at(c.pickRow).pickButton;
    } else {
        for (QPushButton* candidate : form->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromUtf8(c.button))
                button = candidate;
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, c.key, modifiersOf(c.key));

    switch (c.pressed) {
    case Pressed::Inserts:
        EXPECT_EQ(program.toPlainText(), QStringLiteral("模块1_1[送料_速度=100_模式=标准_位置=W3]-->"));
        break;
    case Pressed::Closes:
        EXPECT_EQ(program.toPlainText(), QString());
        break;
    case Pressed::OpensTheManager:
        EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("dialog|全局变量管理")}));
        break;
    case Pressed::OpensThePicker:
        EXPECT_EQ(dialogs->asked, QStringList({QStringLiteral("dialog|选择寄存器")}));
        break;
    }
    const bool closes = c.pressed == Pressed::Inserts || c.pressed == Pressed::Closes;
    flushDeletes();
    if (closes) {
        EXPECT_FALSE(form);
        return;
    }
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(program.toPlainText(), QString());

    // The button that had the focus did not become the form's default.
    dialogs->asked.clear();
    QWidget* field = edit(form, 0) ? static_cast<QWidget*>(edit(form, 0)) : combo(form, 0);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialogs->asked, QStringList());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(program.toPlainText(), QString());
    form->close();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WizardButtonEnterTest,
    ::testing::Values(
        ButtonEnterCase{"Insert", "feed", "插入", -1, nullptr, Qt::Key_Return, Pressed::Inserts},
        ButtonEnterCase{"InsertKeypad", "feed", "插入", -1, nullptr, Qt::Key_Enter, Pressed::Inserts},
        ButtonEnterCase{"Cancel", "feed", "取消", -1, nullptr, Qt::Key_Return, Pressed::Closes},
        ButtonEnterCase{"CancelKeypad", "bind", "取消", -1, nullptr, Qt::Key_Enter, Pressed::Closes},
        ButtonEnterCase{"ManageVariables", "bind", "管理变量", -1, nullptr, Qt::Key_Return, Pressed::OpensTheManager},
        ButtonEnterCase{"RegisterPicker", "feed", "…", 3, nullptr, Qt::Key_Return, Pressed::OpensThePicker},
        ButtonEnterCase{"RegisterPickerKeypad", "feed", "…", 3, nullptr, Qt::Key_Enter, Pressed::OpensThePicker},
        ButtonEnterCase{"IndexRegisterPicker", "bind", "…", 0, nullptr, Qt::Key_Return, Pressed::OpensThePicker},
        ButtonEnterCase{"BuiltInIndexRegisterPicker", ParameterLibrary::kBuiltinSlowPressId, "…", 2, nullptr,
                        Qt::Key_Return, Pressed::OpensThePicker},
        ButtonEnterCase{"TargetPositionPicker", "place", "…", 1, "寄存器", Qt::Key_Return, Pressed::OpensThePicker}),
    [](const ::testing::TestParamInfo<ButtonEnterCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A field or "…" of a form from which the keyboard walks the form, and what
// the user entered first: the text the form's first list shows, the index
// register typed into its row (which enables the rows it binds).
struct TabCase {
    const char* name;
    const char* moduleId;
    int row;
    bool pick;   // the row's "…" rather than its field or list
    const char* selection;
    const char* indexRegister;
};

void PrintTo(const TabCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class WizardTabTest : public WizardTest, public ::testing::WithParamInterface<TabCase> {
protected:
    // What the user can reach by Tab, in the order of the form: every shown
    // row's field or list and its "…" where they take input, then the
    // buttons below.
    static QList<QWidget*> stopsOf(ModuleParameterDialog* form)
    {
        QList<QWidget*> stops;
        for (int row = 0; row < form->rows().size(); ++row) {
            if (form->table()->isRowHidden(row))
                continue;
            const ModuleParameterDialog::Row& r = form->rows().at(row);
            for (QWidget* widget : {static_cast<QWidget*>(r.combo.data()), static_cast<QWidget*>(r.edit.data()),
                                    static_cast<QWidget*>(r.pickButton.data())})
                if (widget && widget->isVisible() && widget->isEnabled())
                    stops << widget;
        }
        for (const char* text : {"管理变量", "插入", "取消"})
            for (QPushButton* button : form->findChildren<QPushButton*>())
                if (button->text() == QString::fromUtf8(text))
                    stops << button;
        return stops;
    }
    static std::string namesOf(ModuleParameterDialog* form, const QList<QWidget*>& widgets)
    {
        QStringList names;
        for (QWidget* widget : widgets) {
            QString name = widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("(none)");
            for (int row = 0; row < form->rows().size(); ++row) {
                const ModuleParameterDialog::Row& r = form->rows().at(row);
                if (widget == r.combo || widget == r.edit)
                    name = QStringLiteral("row %1").arg(row);
                else if (widget == r.pickButton)
                    name = QStringLiteral("… %1").arg(row);
            }
            if (auto* button = qobject_cast<QPushButton*>(widget); button && name.startsWith(QLatin1Char('Q')))
                name = button->text();
            names << name;
        }
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // Presses the key on the focused widget and returns the widget that
    // has the focus after it.
    static QWidget* press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        EXPECT_NE(focused, nullptr);
        if (focused)
            QTest::keyClick(focused, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    }
    // A field of the table that has the focus lies whole in the rows in view.
    static bool inView(ModuleParameterDialog* form, QWidget* widget)
    {
        QWidget* viewport = form->table()->viewport();
        if (!viewport->isAncestorOf(widget))
            return true;
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    }
};

// From every field, list and "…" of the form Tab goes on through the rows
// after it, shown rows only and each scrolled into view, to 管理变量, 插入
// and 取消, and round to the first row; Shift+Tab walks the same way back.
TEST_P(WizardTabTest, TabReachesTheButtonsAndShiftTabComesBack)
{
    const TabCase& c = GetParam();
    QPointer<ModuleParameterDialog> form = showForm(c.moduleId);
    ASSERT_TRUE(form);
    // Lower than its rows, so that Tab reaches rows out of view.
    form->resize(680, 260);
    for (int row = 0; row < form->rows().size(); ++row) {
        if (QComboBox* list = combo(form, row); list && c.selection) {
            list->setCurrentText(QString::fromUtf8(c.selection));
            ASSERT_EQ(list->currentText(), QString::fromUtf8(c.selection));
            break;
        }
    }
    for (int row = 0; row < form->rows().size() && c.indexRegister; ++row)
        if (form->module()->params.at(row).name == QStringLiteral("索引寄存器选择"))
            type(edit(form, row), QString::fromUtf8(c.indexRegister));
    QCoreApplication::processEvents();   // the table lays its rows out anew

    const ModuleParameterDialog::Row& r = form->rows().at(c.row);
    QWidget* start = c.pick ? static_cast<QWidget*>(r.pickButton.data())
                            : (r.combo ? static_cast<QWidget*>(r.combo.data()) : r.edit.data());
    const QList<QWidget*> stops = stopsOf(form);
    const int from = stops.indexOf(start);
    ASSERT_GE(from, 0) << namesOf(form, stops);
    start->setFocus();
    ASSERT_TRUE(start->hasFocus());

    QList<QWidget*> walked;
    for (int i = from + 1; i < stops.size() + 1; ++i) {
        walked << press(Qt::Key_Tab);
        EXPECT_TRUE(inView(form, walked.last())) << namesOf(form, {walked.last()});
    }
    EXPECT_EQ(namesOf(form, walked), namesOf(form, stops.mid(from + 1) << stops.first()));

    QList<QWidget*> back;
    for (int i = 0; i < stops.size() - from; ++i) {
        back << press(Qt::Key_Backtab);
        EXPECT_TRUE(inView(form, back.last())) << namesOf(form, {back.last()});
    }
    QList<QWidget*> expected{stops.last()};
    for (int i = stops.size() - 2; i >= from; --i)
        expected << stops.at(i);
    EXPECT_EQ(namesOf(form, back), namesOf(form, expected));
    EXPECT_EQ(program.toPlainText(), QString());
    EXPECT_EQ(dialogs->asked, QStringList());
    form->close();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WizardTabTest,
    ::testing::Values(TabCase{"Number", "feed", 0, false, nullptr, nullptr},
                      TabCase{"List", "feed", 1, false, nullptr, nullptr},
                      TabCase{"ShownRowOfTheList", "feed", 2, false, "高级", nullptr},
                      TabCase{"Register", "feed", 3, false, nullptr, nullptr},
                      TabCase{"RegisterPicker", "feed", 3, true, nullptr, nullptr},
                      TabCase{"IndexRegisterBeforeUnboundRows", "bind", 0, false, nullptr, nullptr},
                      TabCase{"IndexRegisterPicker", "bind", 0, true, nullptr, nullptr},
                      TabCase{"BoundValue", "bind", 2, false, nullptr, "W100"},
                      TabCase{"BuiltInNumber", ParameterLibrary::kBuiltinSlowPressId, 0, false, nullptr, nullptr},
                      TabCase{"BuiltInIndexRegister", ParameterLibrary::kBuiltinSlowPressId, 2, false, nullptr,
                              "W100"},
                      TabCase{"BuiltInBoundValueOutOfView", ParameterLibrary::kBuiltinSlowPressId, 5, false, nullptr,
                              "W100"},
                      TabCase{"BuiltInLastRow", ParameterLibrary::kBuiltinSlowPressId, 9, false, nullptr, "W100"},
                      TabCase{"SelectionList", "place", 0, false, nullptr, nullptr},
                      TabCase{"TargetPositionWithoutPicker", "place", 1, false, nullptr, nullptr},
                      TabCase{"TargetPositionPicker", "place", 1, true, "寄存器", nullptr}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

} // namespace
