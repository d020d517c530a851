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
#include <QTextEdit>
#include <QTreeWidget>

#include "../support/scripted_user_dialogs.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/instruction_editor.h"
#include "module_dialogs/module_chooser_dialog.h"
#include "module_dialogs/module_instruction_wizard.h"
#include "module_dialogs/module_parameter_dialog.h"
#include "project/parameter_library.h"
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
        setComposedLineCheck([this](const QString& line, QWidget*) {
            composed << line;
            return QString();
        });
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
    // Runs the wizard, choosing the module of this id in step 1 (and going
    // on when it says the controller cannot run a user module).
    ModuleParameterDialog* openForm(const QString& id)
    {
        if (id != QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId))
            dialogs->questionAnswers.push_back(QMessageBox::Yes);
        dialogs->dialogAnswers.push_back([id](QDialog& dialog) {
            auto& chooser = dynamic_cast<ModuleChooserDialog&>(dialog);
            for (int i = 0; i < chooser.moduleList->topLevelItemCount(); ++i)
                if (chooser.moduleList->topLevelItem(i)->data(0, Qt::UserRole).toString() == id)
                    chooser.moduleList->setCurrentItem(chooser.moduleList->topLevelItem(i));
            return int(QDialog::Accepted);
        });
        return runModuleInstructionWizard(editor.get(), dialogs);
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
    QStringList composed;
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
    EXPECT_EQ(chooser.moduleList->topLevelItemCount(), 4);   // the built-in module first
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
    EXPECT_EQ(composed, QStringList({QStringLiteral("模块1_1[送料_速度=100_模式=标准_位置=W3]-->")}));
    const QStringList lines = program.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("L1_1[延时_100]-->"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("模块1_"))) << lines.at(1).toStdString();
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

    for (const char* ignored : {"100", "W", "W-1"})
        type(edit(form, 0), QString::fromUtf8(ignored));
    EXPECT_EQ(form->draft().params.at(1).defaultValue, QString());

    type(edit(form, 0), QStringLiteral("w100"));
    EXPECT_EQ(form->draft().params.at(0).defaultValue, QStringLiteral("w100"));
    EXPECT_EQ(form->draft().params.at(1).defaultValue, QStringLiteral("W100"));
    EXPECT_EQ(form->draft().params.at(3).defaultValue, QStringLiteral("W102"));
    // The library and the aliases wait for 插入.
    const ParameterModule* bound = ParameterLibrary::getInstance()->findById(QStringLiteral("bind"));
    EXPECT_EQ(bound->params.at(1).defaultValue, QString());
    EXPECT_EQ(store->findVariable(QStringLiteral("W100"))->alias, QString());
    EXPECT_EQ(other->alias, QStringLiteral("A"));
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(edit(form, 2)->text(), QStringLiteral("8"));
    EXPECT_EQ(edit(form, 3)->text(), QString());
    EXPECT_TRUE(edit(form, 3)->isEnabled());
    EXPECT_EQ(edit(form, 2)->toolTip(), QStringLiteral("绑定寄存器: W101（编辑后写回该寄存器；指令文本使用寄存器名）"));
    // Bound rows are not part of the line.
    EXPECT_EQ(form->composeLine().line, QStringLiteral("模块1_1[绑定_索引寄存器选择=w100]-->"));

    ASSERT_TRUE(form->insertLine());
    EXPECT_EQ(bound->params.at(0).defaultValue, QStringLiteral("w100"));
    EXPECT_EQ(bound->params.at(3).defaultValue, QStringLiteral("W102"));
    EXPECT_EQ(store->findVariable(QStringLiteral("W100"))->alias, QStringLiteral("A"));
    EXPECT_EQ(other->alias, QString());
}

TEST_F(WizardTest, WriteBackConvertsByTheRegistersTypeOrRefuses)
{
    addW(100, 7);
    attach(QString(), 0, 0);
    ModuleParameterDialog* form = openForm(QStringLiteral("bind"));
    ASSERT_NE(form, nullptr);
    type(edit(form, 0), QStringLiteral("W100"));

    const VariableEntry* w100 = store->findVariable(QStringLiteral("W100"));
    type(edit(form, 1), QStringLiteral("abc"));
    EXPECT_EQ(dialogs->askedOf(QStringLiteral("warning")),
              QStringList({QStringLiteral("warning|写回失败|寄存器W100只能写入 0 到 4294967295 的整数，“abc”未写入。")}));
    EXPECT_EQ(w100->value.toInt(), 7);
    EXPECT_EQ(edit(form, 1)->text(), QStringLiteral("7"));

    // A value the register holds waits for 插入.
    type(edit(form, 1), QStringLiteral(" 12 "));
    EXPECT_EQ(w100->value.toInt(), 7);
    ASSERT_TRUE(form->insertLine());
    EXPECT_EQ(w100->value.typeId(), QMetaType::Int);
    EXPECT_EQ(w100->value.toInt(), 12);
}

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
    EXPECT_EQ(composed, QStringList({QStringLiteral("L3_1[慢压指令_1_正向_W100]-->")}));
    EXPECT_EQ(program.toPlainText().split(QLatin1Char('\n')).size(), 3);

    attach(QStringLiteral("L1_1[延时_100]-->"), 0, 3);
    form = openForm(QStringLiteral("feed"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->composeLine().line.startsWith(QStringLiteral("模块1_1[")));
}

} // namespace

namespace {

// A user module the controller cannot run is said when it is chosen; the
// form opens only when the user goes on.
TEST_F(WizardTest, AModuleTheControllerCannotRunIsSaidWhenChosen)
{
    attach(QString(), 0, 0);
    const QString asked = QStringLiteral("ask|模块指令|控制器无法执行模块“送料”的指令：模块指令格式错误：未知的模块指令类型\"送料\"\n"
                                         "插入后该行无法通过编译检查。是否仍要填写参数？");
    const struct {
        QMessageBox::StandardButton answer;
        bool opens;
    } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
    for (const auto& c : cases) {
        dialogs->asked.clear();
        dialogs->questionAnswers = {c.answer};
        dialogs->dialogAnswers.push_back([](QDialog& dialog) {
            auto& chooser = dynamic_cast<ModuleChooserDialog&>(dialog);
            chooser.moduleList->setCurrentItem(chooser.moduleList->topLevelItem(1));   // 送料
            return int(QDialog::Accepted);
        });
        QPointer<ModuleParameterDialog> form = runModuleInstructionWizard(editor.get(), dialogs);
        EXPECT_EQ(dialogs->askedOf(QStringLiteral("ask")), QStringList{asked});
        EXPECT_EQ(!form.isNull(), c.opens);
        if (form)
            form->close();
    }
    // The built-in module runs: no question.
    dialogs->asked.clear();
    ASSERT_NE(openForm(QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId)), nullptr);
    EXPECT_TRUE(dialogs->askedOf(QStringLiteral("ask")).isEmpty());
}

struct LeaveCase {
    const char* what;
    void (*leave)(ModuleParameterDialog&);
    bool inserted;
};

class WizardLeaveTest : public WizardTest, public ::testing::WithParamInterface<LeaveCase> {};

// The built-in module bound to W5 before: typing w100 into its index row and
// a value into its first bound row changes the library, the aliases and the
// registers only when the line is inserted.
TEST_P(WizardLeaveTest, OnlyInsertChangesTheLibraryAndTheStore)
{
    const LeaveCase& c = GetParam();
    for (int index : {5, 6, 7, 8, 9, 10, 11, 100, 101})
        addW(index, index);
    ParameterLibrary* library = ParameterLibrary::getInstance();
    ParameterModule* builtin = library->findById(QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId));
    builtin->params[2].defaultValue = QStringLiteral("W5");
    library->syncBoundRegisterBindings(builtin, 2, QStringLiteral("W5"));
    ASSERT_EQ(store->findVariable(QStringLiteral("W5"))->alias, QStringLiteral("调整压力"));
    const QJsonObject libraryBefore = library->serialize();

    attach(QStringLiteral("L1_1[延时_100]-->"), 0, 0);
    QPointer<ModuleParameterDialog> form = openForm(QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId));
    ASSERT_TRUE(form);
    EXPECT_EQ(edit(form, 3)->text(), QStringLiteral("5"));
    type(edit(form, 2), QStringLiteral("w100"));
    EXPECT_EQ(edit(form, 3)->text(), QStringLiteral("100"));
    type(edit(form, 3), QStringLiteral("12"));
    c.leave(*form);
    flushDeletes();
    EXPECT_FALSE(form) << c.what;

    const auto alias = [this](const char* name) { return store->findVariable(QString::fromUtf8(name))->alias; };
    const auto value = [this](const char* name) { return store->findVariable(QString::fromUtf8(name))->value.toInt(); };
    if (c.inserted) {
        EXPECT_EQ(builtin->params.at(2).defaultValue, QStringLiteral("w100"));
        EXPECT_EQ(builtin->params.at(3).defaultValue, QStringLiteral("W100"));
        EXPECT_EQ(alias("W100"), QStringLiteral("调整压力"));
        EXPECT_EQ(alias("W5"), QString());
        EXPECT_EQ(value("W100"), 12);
        EXPECT_EQ(program.toPlainText().split(QLatin1Char('\n')).size(), 2);
    } else {
        EXPECT_EQ(library->serialize(), libraryBefore) << c.what;
        EXPECT_EQ(alias("W5"), QStringLiteral("调整压力")) << c.what;
        EXPECT_EQ(alias("W100"), QString()) << c.what;
        EXPECT_EQ(value("W100"), 100) << c.what;
        EXPECT_EQ(program.toPlainText(), QStringLiteral("L1_1[延时_100]-->")) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leave, WizardLeaveTest,
    ::testing::Values(LeaveCase{"the window closed", [](ModuleParameterDialog& f) { f.close(); }, false},
                      LeaveCase{"取消",
                                [](ModuleParameterDialog& f) {
                                    for (QPushButton* button : f.findChildren<QPushButton*>())
                                        if (button->text() == QStringLiteral("取消"))
                                            button->click();
                                },
                                false},
                      LeaveCase{"插入",
                                [](ModuleParameterDialog& f) {
                                    for (QPushButton* button : f.findChildren<QPushButton*>())
                                        if (button->text() == QStringLiteral("插入"))
                                            button->click();
                                },
                                true}));

} // namespace
