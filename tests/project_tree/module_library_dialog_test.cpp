// The module library window: the list and form, Apply with its checks,
// the parameter rows, binding rows to registers and the register picker.
#include "project_tree/module_draft.h"
#include "project_tree/module_library_dialog.h"

#include "project/parameter_library.h"
#include "support/scripted_user_dialogs.h"
#include "variables/store_fixture.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Runs the module library window against the real library and variable store, with every message,
// question and file choice answered from a script. The window edits a draft of the module shown;
// tests compare that draft with the library's copy and with the registers, which change only on
// Apply. Apply first checks names and register values, then asks about aliases held by other
// variables, and only then writes. The last test calls the draft's helper functions directly,
// without a window.
ParameterLibrary* library()
{
    return ParameterLibrary::getInstance();
}

// A module with the target rows, a register row and a conditional row,
// besides the built-in one.
const char* kMotionModule = R"({"modules":[{"id":"m.motion","name":"定位","category":"EtherCAT","params":[
  {"name":"位置寄存器选择","type":"enum","default":"常数值","range":"常数值,寄存器"},
  {"name":"目标位置","type":"string","default":"W3"},
  {"name":"速度寄存器选择","type":"enum","default":"寄存器","range":"常数值,寄存器"},
  {"name":"目标速度","type":"string","default":"G3"},
  {"name":"常数说明","type":"string","default":"","visibleWhen":"位置寄存器选择=常数值"},
  {"name":"A","type":"register","default":"W7"},
  {"name":"空选项","type":"enum","default":"x","range":""},
  {"name":"方向","type":"enum","default":"上","range":"正向, 负向"}
]}]})";

// Gives each test a fresh variable store, a library holding the built-in module and the motion
// module, and a window on top of them. The built-in module comes first in the list, so it is the
// one shown when a test starts.
class ModuleDialogTest : public VariableStoreTest {
protected:
    void SetUp() override
    {
        VariableStoreTest::SetUp();
        // The library must be filled before the window is built, because the tests expect the list
        // to be complete right after construction.
        library()->deserialize(QJsonDocument::fromJson(kMotionModule).object());
        dialog = std::make_unique<ModuleLibraryDialog>(nullptr, answers);
        // The unique_ptr owns the window. With delete-on-close left on, closing it would free it a
        // second time.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The window goes first, so that it no longer exists when the library's modules are
        // replaced under it.
        dialog.reset();
        // JSON without modules leaves just the built-in module in its original form, so names
        // changed by one test do not reach the next.
        library()->deserialize(QJsonObject());
    }

    void select(const QString& name)
    {
        const QList<QListWidgetItem*> found = dialog->moduleList()->findItems(name, Qt::MatchExactly);
        // A failed ASSERT only leaves this helper; the calling test goes on with the module that
        // was current before.
        ASSERT_FALSE(found.isEmpty());
        dialog->moduleList()->setCurrentItem(found.first());
    }
    // The object name tells the editors of a row apart: defaultEdit holds the row's own text,
    // boundValueEdit the value of the register bound to the row, and defaultCombo the options of
    // an enum row.
    QLineEdit* valueEdit(int row) const { return dialog->rowEditor<QLineEdit>(row, "defaultEdit"); }
    QLineEdit* boundEdit(int row) const { return dialog->rowEditor<QLineEdit>(row, "boundValueEdit"); }
    QComboBox* combo(int row) const { return dialog->rowEditor<QComboBox>(row, "defaultCombo"); }
    // Reads the library's copy, not the window's draft. The id must exist, as the lookup result is
    // dereferenced unchecked.
    const ParameterModule& stored(const char* id) const { return *library()->findById(id); }
    VariableEntry* variable(const QString& name) { return store()->findVariable(name); }
    void addGlobal(const QString& code, int index, const QString& alias = QString())
    {
        // The index goes into the name and into the index argument, so code W with index 5 gives
        // W5. A negative result means the variable was not added.
        ASSERT_GE(store()->addVariable(code, code + QString::number(index), alias, true, QString(), index), 0);
    }

    std::shared_ptr<ScriptedUserDialogs> answers = std::make_shared<ScriptedUserDialogs>();
    std::unique_ptr<ModuleLibraryDialog> dialog;
};

TEST_F(ModuleDialogTest, OpensOnTheFirstModule)
{
    EXPECT_EQ(dialog->windowTitle(), "指令库");
    EXPECT_EQ(dialog->moduleList()->count(), 2);
    EXPECT_EQ(dialog->currentModuleId(), ParameterLibrary::kBuiltinSlowPressId);
    EXPECT_EQ(dialog->countLabel()->text(), "参数列表 (共 10 项)");
    EXPECT_EQ(combo(1)->currentText(), "正向");
    // Row 3 follows the index row, which names no register yet. There is no register value to
    // edit, so the field is disabled and its tooltip says what to do first.
    QLineEdit* bound = boundEdit(3);
    ASSERT_NE(bound, nullptr);
    EXPECT_FALSE(bound->isEnabled());
    EXPECT_EQ(bound->toolTip(), "未绑定寄存器（请先选择索引寄存器）");
    ASSERT_NE(valueEdit(2), nullptr);
    EXPECT_EQ(dialog->moduleList()->item(1)->toolTip(), "分类: EtherCAT");
}

TEST_F(ModuleDialogTest, SearchFiltersByNameAndCategory)
{
    // The blanks around the search text are ignored. The word occurs only in the category of the
    // built-in module, not in its name.
    dialog->searchField()->setText("  伺服 ");
    EXPECT_EQ(dialog->moduleList()->count(), 1);
    // Upper and lower case do not matter: this finds the category EtherCAT.
    dialog->searchField()->setText("ethercat");
    ASSERT_EQ(dialog->moduleList()->count(), 1);
    // The module shown is not listed: the form keeps it and nothing is current.
    EXPECT_EQ(dialog->moduleList()->currentRow(), -1);
    EXPECT_EQ(dialog->currentModuleId(), ParameterLibrary::kBuiltinSlowPressId);
    select("定位");
    dialog->searchField()->setText("无此模块");
    EXPECT_EQ(dialog->moduleList()->count(), 0);
    EXPECT_EQ(dialog->currentModuleId(), "m.motion");
    EXPECT_EQ(dialog->nameField()->text(), "定位");
}

TEST_F(ModuleDialogTest, ApplyChecksNamesBeforeTheLibrarySeesThem)
{
    QSignalSpy modified(dialog.get(), &ModuleLibraryDialog::libraryModified);
    struct Case {
        const char* name;
        const char* warning;
    };
    // Row 1 first takes the name of row 0, then a name of blanks only, which counts as empty.
    for (const Case& c : {Case{"轴号", "warning|校验失败|参数名 \"轴号\" 重复。"}, Case{"  ", "warning|校验失败|存在空参数名。"}}) {
        dialog->parameterTable()->item(1, 0)->setText(c.name);
        dialog->onApply();
        EXPECT_EQ(answers->asked.last(), c.warning);
        // The library still has the old name, so a refused Apply stops before anything is stored.
        EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(1).name, "方向") << c.name;
        EXPECT_TRUE(dialog->savedHint()->isHidden());
    }
    // Neither refused Apply may announce a change. The successful one below brings the count to
    // exactly 1.
    EXPECT_EQ(modified.count(), 0);

    dialog->parameterTable()->item(1, 0)->setText("运动方向");
    // Column 2 of the table is the description, column 0 the name.
    dialog->parameterTable()->item(0, 2)->setText("新的说明");
    dialog->onApply();
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(1).name, "运动方向");
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(0).desc, "新的说明");
    EXPECT_EQ(modified.count(), 1);
    EXPECT_FALSE(dialog->savedHint()->isHidden());
}

TEST_F(ModuleDialogTest, BindingTheIndexRegisterWaitsForApply)
{
    // Rows 3 to 9 will need W5 to W11; W12 lies one past the last of them.
    for (int i = 5; i <= 12; ++i)
        addGlobal("W", i);
    variable("W6")->value = 40;
    // Typing alone rebinds the draft. Row r gets register 5 + r - 3, so row 3 has W5, row 4 has W6
    // and row 9 has W11.
    valueEdit(2)->setText("w5");
    const ParameterModule& draft = dialog->draft();
    EXPECT_EQ(draft.params.at(3).defaultValue, "W5");
    EXPECT_EQ(draft.params.at(9).defaultValue, "W11");
    // The bound field shows the register's current value, here the 40 set on W6, and not the
    // register's name.
    EXPECT_EQ(boundEdit(4)->text(), "40");
    EXPECT_EQ(boundEdit(4)->toolTip(), "绑定寄存器: W6（应用后写回该寄存器）");
    // Nothing reached the library or the registers yet.
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "");
    EXPECT_EQ(variable("W5")->alias, "");

    // Rows 4, 5 and 6 stand for W6, W7 and W8. The first value is valid and the other two are not,
    // so the warning below shows that the first bad row is the one reported.
    boundEdit(4)->setText("12");
    boundEdit(5)->setText("1.5");
    boundEdit(6)->setText("abc");
    EXPECT_EQ(variable("W6")->value, QVariant(40));
    // A value its register cannot hold refuses the whole apply: nothing is
    // written, the library keeps the old module, the typed values stay.
    dialog->onApply();
    EXPECT_EQ(answers->asked.last(), "warning|校验失败|寄存器W7只能写入 0 到 4294967295 的整数，“1.5”未写入。");
    // W6 had a valid new value but keeps 40: all rows are checked before the first one is written.
    EXPECT_EQ(variable("W6")->value, QVariant(40));
    EXPECT_EQ(variable("W5")->alias, "");
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "");
    EXPECT_EQ(boundEdit(5)->text(), "1.5");

    boundEdit(5)->setText("7");
    boundEdit(6)->setText("8");
    dialog->onApply();
    // The index row keeps the text as it was typed, while the rows bound from it get the
    // upper-case name.
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(2).defaultValue, "w5");
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "W5");
    EXPECT_EQ(variable("W5")->alias, "调整压力");
    EXPECT_EQ(variable("W11")->alias, "目标值");
    EXPECT_EQ(variable("W6")->value, QVariant(12));
    EXPECT_EQ(variable("W7")->value, QVariant(7));
    EXPECT_EQ(variable("W8")->value, QVariant(8));
    // No other variable held one of these aliases, so there was nothing to ask.
    EXPECT_TRUE(answers->askedOf("ask").isEmpty());
}

TEST_F(ModuleDialogTest, ClosingWithoutApplyLeavesEverythingAsItWas)
{
    addGlobal("W", 5);
    valueEdit(2)->setText("W5");
    // Destroying the window drops the draft with it. The binding typed above was held nowhere
    // else.
    dialog.reset();
    EXPECT_EQ(variable("W5")->alias, "");
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "");
}

TEST_F(ModuleDialogTest, TakingAnAliasFromAnotherVariableIsAskedFirst)
{
    for (int i = 5; i <= 11; ++i)
        addGlobal("W", i);
    // The alias that row 3 will want for W5 already belongs to G1.
    addGlobal("G", 1, "调整压力");
    valueEdit(2)->setText("W5");
    // One answer is used up by each Apply below, in this order.
    answers->questionAnswers = {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes};
    dialog->onApply();   // cancelled: nothing applied
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "");
    ASSERT_EQ(answers->askedOf("ask").size(), 1);
    EXPECT_EQ(answers->askedOf("ask").first(),
              "ask|别名已被占用|以下别名已被其他变量使用：\n调整压力（G1 → W5）\n是否改为指向新的寄存器？");

    dialog->onApply();   // No: the others keep their aliases
    EXPECT_EQ(variable("G1")->alias, "调整压力");
    // No skips just the contested alias: W5 goes without one, while the free alias for W6 is still
    // set.
    EXPECT_EQ(variable("W5")->alias, "");
    EXPECT_EQ(variable("W6")->alias, "提前减速值");

    valueEdit(2)->setText("W5");
    // G1 still holds the alias after the No, so the question comes up once more and takes the last
    // answer.
    dialog->onApply();   // Yes
    EXPECT_EQ(variable("G1")->alias, "");
    EXPECT_EQ(variable("W5")->alias, "调整压力");
}

TEST_F(ModuleDialogTest, RenamingARegisterRowMovesItsAliasOnApply)
{
    addGlobal("W", 7, "A");
    addGlobal("G", 2, "B");
    select("定位");
    // Row 5 is a register row on W7 whose name serves as the alias. The new name B is held by G2,
    // so Apply has to ask before it moves.
    dialog->parameterTable()->item(5, 0)->setText("B");
    // Editing the name does not touch the variable before Apply.
    EXPECT_EQ(variable("W7")->alias, "A");
    answers->questionAnswers = {QMessageBox::Yes};
    dialog->onApply();
    EXPECT_EQ(variable("W7")->alias, "B");
    EXPECT_EQ(variable("G2")->alias, "");
    EXPECT_EQ(stored("m.motion").params.at(5).name, "B");
}

TEST_F(ModuleDialogTest, TargetRowsFollowTheirMode)
{
    select("定位");
    // Constant position mode: a register text becomes 0 and only numbers go in.
    EXPECT_EQ(valueEdit(1)->text(), "0");
    // The validator comes with constant mode and must go again in register mode, where it would
    // refuse names such as W1.
    ASSERT_NE(valueEdit(1)->validator(), nullptr);
    // There is no register to pick in constant mode, so the button is hidden.
    EXPECT_TRUE(dialog->rowEditor<QPushButton>(1, "targetPosPickBtn")->isHidden());
    EXPECT_EQ(dialog->parameterTable()->item(1, 2)->text(), "位置寄存器选择=常数值时输入数值(0-2147483647)");
    // Register speed mode: G3 stays.
    EXPECT_EQ(valueEdit(3)->text(), "G3");
    EXPECT_EQ(dialog->draft().params.at(3).desc, "速度寄存器选择=寄存器时仅可选G/W类型全局变量");
    // Row 4 is visible while the position mode is the constant one, which is its visibleWhen
    // condition.
    EXPECT_FALSE(dialog->parameterTable()->isRowHidden(4));

    valueEdit(1)->setText("123");
    // Leaving constant mode clears the 123, since a plain number names no register, and hides row
    // 4, whose condition no longer holds.
    combo(0)->setCurrentText("寄存器");
    EXPECT_EQ(valueEdit(1)->text(), "");
    EXPECT_EQ(valueEdit(1)->validator(), nullptr);
    EXPECT_TRUE(dialog->parameterTable()->isRowHidden(4));
    EXPECT_EQ(dialog->draft().params.at(0).defaultValue, "寄存器");
    // The mode switch stays in the draft; the library keeps the constant mode.
    EXPECT_EQ(stored("m.motion").params.at(0).defaultValue, "常数值");
}

TEST_F(ModuleDialogTest, EnumRowsShowTheirOptions)
{
    select("定位");
    // An empty range gives no options at all, not a single blank one.
    EXPECT_EQ(combo(6)->count(), 0);
    EXPECT_EQ(combo(7)->count(), 2);
    // The range "正向, 负向" is split at the comma and the blank after it is dropped.
    EXPECT_EQ(combo(7)->itemText(1), "负向");
    // The stored default is not among the options, so the box shows the first one. Opening the
    // module leaves the library's value alone; Apply then stores what the box shows.
    EXPECT_EQ(combo(7)->currentText(), "正向");
    EXPECT_EQ(stored("m.motion").params.at(7).defaultValue, "上");
    dialog->onApply();
    EXPECT_EQ(stored("m.motion").params.at(6).defaultValue, "");
    EXPECT_EQ(stored("m.motion").params.at(7).defaultValue, "正向");
}

TEST_F(ModuleDialogTest, PickerOffersTheWantedTypes)
{
    // With no variable of a wanted type there is a message instead of an empty picker.
    dialog->pickRegisterForRow(2, {"G", "W", "V"});
    EXPECT_EQ(answers->asked.last(), "information|提示|全局寄存器表中没有 G/W/V 类型变量。请先在变量管理中添加。");
    addGlobal("W", 1);
    addGlobal("W", 10);
    addGlobal("G", 4);
    // F1 is of no wanted type and must be missing from the offered names.
    addGlobal("F", 1);
    QStringList offered;
    // Runs in place of the modal picker: it notes the rows on offer, filters, selects a row and
    // returns the result the window would have given.
    answers->dialogAnswers.push_back([&](QDialog& picker) {
        auto* table = picker.findChild<QTableWidget*>("registerTable");
        for (int r = 0; r < table->rowCount(); ++r)
            offered << table->item(r, 0)->text();
        // The filter ignores case and matches part of the name, so "w1" keeps W1 and W10. Row 1 is
        // then W10.
        picker.findChild<QLineEdit*>("registerFilter")->setText("w1");
        offered << QString::number(table->rowCount());
        table->setCurrentCell(1, 0);
        return int(QDialog::Accepted);
    });
    dialog->onPickRegister(2);
    EXPECT_EQ(answers->askedOf("dialog").last(), "dialog|选择寄存器（仅 G/W/V 类型）");
    EXPECT_EQ(offered, (QStringList{"G4", "W1", "W10", "2"}));
    EXPECT_EQ(valueEdit(2)->text(), "W10");
    // A picked register acts like a typed one: row 3, the first after the index row, is bound to
    // it at once, but only in the draft.
    EXPECT_EQ(dialog->draft().params.at(3).defaultValue, "W10");
    EXPECT_EQ(stored(ParameterLibrary::kBuiltinSlowPressId).params.at(3).defaultValue, "");

    select("定位");
    // The pick button of the position row is of use only in register mode.
    combo(0)->setCurrentText("寄存器");
    answers->dialogAnswers.push_back([&](QDialog& picker) {
        auto* table = picker.findChild<QTableWidget*>("registerTable");
        offered = {QString::number(table->rowCount())};
        table->setCurrentCell(0, 0);
        return int(QDialog::Accepted);
    });
    dialog->rowEditor<QPushButton>(1, "targetPosPickBtn")->click();
    // G4 is missing here: the position row is offered the W variables alone, W1 and W10, so row 0
    // is W1.
    EXPECT_EQ(offered, QStringList{"2"});
    EXPECT_EQ(dialog->draft().params.at(1).defaultValue, "W1");
    // Cancel changes nothing.
    dialog->rowEditor<QPushButton>(3, "targetSpeedPickBtn")->click();
    // No answer was queued for this second picker, which therefore counts as cancelled.
    EXPECT_EQ(dialog->draft().params.at(3).defaultValue, "G3");
}

TEST_F(ModuleDialogTest, ImportCountsOnlyWhatTheLibraryTook)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("modules.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The root is an array of modules. The third one has neither name nor id.
    file.write(R"([{"name":"一"},{"name":"二"},{"params":[]}])");
    file.close();
    QSignalSpy modified(dialog.get(), &ModuleLibraryDialog::libraryModified);
    answers->openAnswers.push_back(path);
    dialog->onImport();
    // Two modules were there before, so the rest is what the library took. The expected message is
    // built from that number instead of the three entries in the file.
    const int kept = int(library()->getModules().size()) - 2;
    EXPECT_EQ(answers->asked.last(), QStringLiteral("information|导入完成|已导入 %1 个模块。").arg(kept));
    // The window announces a change only if at least one module was taken.
    EXPECT_EQ(modified.count(), kept > 0 ? 1 : 0);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This is well-formed JSON, but its root is an object. Import wants an array and reports
    // anything else as a failed parse.
    file.write(R"({"name":"one object"})");
    file.close();
    answers->openAnswers.push_back(path);
    dialog->onImport();
    EXPECT_EQ(answers->asked.last(), "warning|错误|文件解析失败: no error occurred");
}

TEST_F(ModuleDialogTest, ExportWritesEveryModule)
{
    QTemporaryDir folder;
    answers->saveAnswers.push_back(folder.filePath("out.json"));
    dialog->onExport();
    EXPECT_EQ(answers->askedOf("save").last(), "save|导出指令库|parameter_modules.json");
    EXPECT_EQ(answers->asked.last(), "information|导出完成|已导出 2 个模块。");
    QFile file(folder.filePath("out.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds a bare array, the same form that import reads, with the built-in module
    // included.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array().size(), 2);
}

TEST_F(ModuleDialogTest, DeletingTheBuiltinModuleIsRefusedQuietly)
{
    // The question is answered with Yes, so it is the library's refusal and not the user that
    // keeps the module.
    answers->questionAnswers = {QMessageBox::Yes};
    dialog->onDeleteModule();
    // The question is still the last thing shown, so no warning followed the refusal.
    EXPECT_EQ(answers->asked.last(), "ask|确认|删除模块 \"慢压指令\"？此操作不可撤销。");
    EXPECT_EQ(library()->getModules().size(), 2);
    EXPECT_EQ(dialog->currentModuleId(), ParameterLibrary::kBuiltinSlowPressId);
}

TEST(ModuleDraftTest, RegisterValuesAndBindings)
{
    // What a bound row's text becomes is the register's type's rule.
    struct Case {
        const char* registerName;
        const char* text;
        QVariant value;
        const char* error;
    };
    // Blanks around the text are dropped, in the error message as well. W6 takes whole numbers up
    // to 4294967295, the largest unsigned 32-bit value, while F1 reads "3." as 3.0. The text "%2"
    // must appear in the message as typed, which would fail if it were taken for a placeholder of
    // QString::arg.
    const Case cases[] = {{"W6", " 7 ", QVariant(7), ""},
                          {"W6", " -7 ", QVariant(), "寄存器W6只能写入 0 到 4294967295 的整数，“-7”未写入。"},
                          {"W6", "99999999999", QVariant(), "寄存器W6只能写入 0 到 4294967295 的整数，“99999999999”未写入。"},
                          {"F1", "3.", QVariant(3.0), ""},
                          {"W6", "%2", QVariant(), "寄存器W6只能写入 0 到 4294967295 的整数，“%2”未写入。"}};
    for (const Case& c : cases) {
        // The type code is the first letter of the register name, so W6 is converted by the rule
        // for W.
        const moduledraft::RegisterValue v =
            moduledraft::convertForRegister(c.registerName, QString(c.registerName).left(1), c.text);
        EXPECT_EQ(v.error, QString::fromUtf8(c.error)) << c.text;
        // The refused cases carry no expected value; for them the error text alone is compared.
        if (c.value.isValid()) {
            EXPECT_EQ(v.value, c.value) << c.text;
        }
    }

    ParameterModule module;
    // The first row carries the index row's name, and the two after it are text rows, the kind
    // that gets bound.
    for (const char* name : {"索引寄存器选择", "a", "b"}) {
        ParameterDef def;
        def.name = QString::fromUtf8(name);
        def.type = ParameterType::String;
        module.params << def;
    }
    // A prefix without digits gives no register to count from, so the call is refused and the rows
    // stay as they were.
    EXPECT_FALSE(moduledraft::bindFollowingRows(module, 0, "W"));
    EXPECT_EQ(module.params.at(1).defaultValue, "");
    // The leading zero is dropped and the prefix raised to upper case: "w05" gives W5 and then W6.
    EXPECT_TRUE(moduledraft::bindFollowingRows(module, 0, "w05"));
    EXPECT_EQ(module.params.at(1).defaultValue, "W5");
    EXPECT_EQ(module.params.at(2).defaultValue, "W6");
    EXPECT_EQ(moduledraft::nameProblem(module), "");
}

} // namespace
