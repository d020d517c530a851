// The pickers of the delay, count, combinational count, hold and pipe
// register fields with real widgets: what each lists and preselects, what
// a choice writes into the page, and that picking changes no variable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "instruction_editor/data_pages.h"
#include "instruction_editor/flow_pages.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/timing_pages.h"
#include "instruction_editor/variable_picker_dialog.h"
#include "page_test_support.h"
#include "picker_support.h"

namespace {

using namespace pagetest;

// What one picker showed, and the row it chose (none: OK without a row).
struct PickerSeen {
    QString prompt;
    QStringList rows;
    // Empty when the picker had no current row; several tests check for this to prove that nothing
    // was preselected.
    QString current;
};

// Records what the picker shows before it is answered.
std::function<void(VariablePickerDialog&)> into(PickerSeen* seen)
{
    // The callback keeps the raw pointer and fills the record while the picker is up, so the
    // record must outlive the queued answer. Because it runs before the answer touches the list,
    // `current` is the picker's own preselection and not the row chosen afterwards.
    return [seen](VariablePickerDialog& picker) {
        seen->prompt = picker.promptLabel()->text();
        seen->rows = pickers::rowTexts(picker);
        seen->current = picker.list()->currentItem() ? picker.list()->currentItem()->text() : QString();
    };
}

// Builds an answer to queue before the button is clicked. A text that matches no row leaves the
// current row alone and still presses OK, so choose(QString()) means "confirm whatever was
// preselected".
std::function<int(QDialog&)> choose(const QString& rowText, PickerSeen* seen = nullptr)
{
    // Without a record an empty function is passed on, which chooseRow tests before calling.
    return pickers::chooseRow(rowText, seen ? into(seen) : std::function<void(VariablePickerDialog&)>());
}

// Fixture with a small set of variables whose indexes and scopes overlap on purpose, so that a
// picker which filters, orders or looks up wrongly shows a different row.
class RegisterPickersTest : public EditorPagesTest {
protected:
    // Also called directly by a test that needs the starting variables back for each of its cases,
    // so it must be able to run several times in one test.
    void SetUp() override
    {
        // Must come first: it fetches the store and empties it, so variables added earlier would
        // be lost, and add() would have no store to work on.
        EditorPagesTest::SetUp();
        // Two variables share type G and index 5, one global and one local to the node. Their
        // aliases differ, so a test can tell from the shown alias which of them was taken.
        add("G", 5, true, "速度");
        add("G", 5, false, "本地速度");
        // G10 holds 10 and G11 holds 11, so a value seen in a page field names its register. G12
        // and G13 are left out here; tests that need them add them.
        for (int i = 10; i < 12; ++i)
            table("G")->setValue(add("G", i, true), i);
        // One global and one local counter, to show which scope a picker lists.
        add("C", 1, true);
        add("C", 2, false);
        add("T", 3, true);
        add("Pa", 2, true, "泵");
        add("W", 5, true);
        // Set before a test calls makeEditor, which passes the hooks to the editor. The title
        // turns up in picker prompts and in the titles of the variable managers.
        hooks.nodeTitle = [] { return S("上料机"); };
    }
};

TEST_F(RegisterPickersTest, DelayRegisterShowsTheChosenRowsOwnAlias)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    // Item 2 is the single register mode, as the line generated below shows.
    d->modeCombo->setCurrentIndex(2);
    PickerSeen seen;
    // The answer has to be queued before the click, because the click itself runs the picker and
    // uses it up.
    dialogs->dialogAnswers.push_back(choose(S("[G]5 - 本地速度 (局部)"), &seen));
    d->regSelectButton->click();
    EXPECT_EQ(dialogs->asked, QStringList{S("window|选择延时寄存器变量")});
    EXPECT_EQ(seen.prompt, S("当前节点: 上料机\n选择用于延时的寄存器变量（仅支持 G 类型）\n（包括全局和当前节点的局部变量）"));
    // Global rows come first and local ones last with a suffix: the local G5 was added second but
    // is listed fourth. T, C, Pa and W variables are filtered out.
    EXPECT_EQ(seen.rows, (QStringList{S("[G]5 - 速度"), S("[G]10 - G10"), S("[G]11 - G11"), S("[G]5 - 本地速度 (局部)")}));
    EXPECT_EQ(d->regDisplayEdit->text(), S("本地速度"));
    EXPECT_EQ(d->regIndexSpin->value(), 5);
    // The line carries type and index but no scope, so choosing the local G5 writes the same G5 as
    // choosing the global one would.
    EXPECT_TRUE(editor->generateCurrentInstruction().endsWith(S("[延时_单寄存器模式_G5]-->")));

    // Confirming the shown alias keeps the choice.
    d->regDisplayEdit->setFocus();
    // Return makes the page check the text as if it had been typed. The alias has to lead back to
    // index 5, or confirming an untouched field would lose the choice.
    QTest::keyClick(d->regDisplayEdit, Qt::Key_Return);
    EXPECT_EQ(d->regDisplayEdit->text(), S("本地速度"));
    EXPECT_EQ(d->regIndexSpin->value(), 5);

    // Reopened, the picker preselects the selection; cancelled, nothing changes.
    dialogs->dialogAnswers.push_back(pickers::look(into(&seen)));
    d->regSelectButton->click();
    // The local G5 was chosen, yet the current row is the global one: both have index 5, and the
    // global row stands first in the list.
    EXPECT_EQ(seen.current, S("[G]5 - 速度"));
    EXPECT_EQ(d->regDisplayEdit->text(), S("本地速度"));
}

TEST_F(RegisterPickersTest, CountAndCombinationalCountPickers)
{
    std::unique_ptr<InstructionEditor> seq = makeEditor(false);
    CountPage* c = open<CountPage>(*seq, Count);
    // Item 1 is the mode that counts by register.
    c->modeCombo->setCurrentIndex(1);
    dialogs->dialogAnswers.push_back(choose(S("[G]11 - G11")));
    c->regSelectButton->click();
    EXPECT_EQ(c->regDisplayEdit->text(), S("G11"));
    EXPECT_EQ(c->regIndexSpin->value(), 11);
    EXPECT_TRUE(c->regDisplayEdit->toolTip().contains(S("G11")));

    // The combinational count lists the node's own counters only, and a
    // choice is an edit of the line.
    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    auto* cc = open<CombCountPage>(*comb, CombCount);
    // Attached before the click, so that the signal sent by the choice is caught.
    QSignalSpy edited(cc, &RecordPage::fieldEdited);
    PickerSeen seen;
    dialogs->dialogAnswers.push_back(choose(S("[C]2 - C2 (局部)"), &seen));
    cc->regSelectButton->click();
    // The global C1 from SetUp is absent; the local C2 is the one row.
    EXPECT_EQ(seen.rows, QStringList{S("[C]2 - C2 (局部)")});
    EXPECT_EQ(seen.prompt, S("当前节点: 上料机\n选择用于计数的寄存器变量（支持 C 类型）"));
    EXPECT_EQ(cc->regIndexSpin->value(), 2);
    EXPECT_EQ(cc->regDisplayEdit->text(), S("C2"));
    // At least one signal is asked for, not an exact number, since one choice may set several
    // fields.
    EXPECT_GE(edited.count(), 1);
    EXPECT_TRUE(comb->generateCurrentInstruction().endsWith(S("[计数_寄存器模式_C_2]-->")));
}

// The hidden index holder goes to 9999; a picked register beyond it would
// be clamped into another one, so it is refused and the selection stays.
TEST_F(RegisterPickersTest, AnIndexBeyondTheHolderIsRefused)
{
    // Bypasses the store's own addVariable, so the picker really has a row with an index too large
    // for the field.
    addBeyondTheBlock("G", 12000, true);
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    CountPage* c = open<CountPage>(*editor, Count);
    c->modeCombo->setCurrentIndex(1);
    // A valid pick first, so that there is a selection the refused pick could damage. The record
    // of questions is then cleared to leave just those of the second pick.
    dialogs->dialogAnswers.push_back(choose(S("[G]11 - G11")));
    c->regSelectButton->click();
    dialogs->asked.clear();
    dialogs->dialogAnswers.push_back(choose(S("[G]12000 - G12000")));
    c->regSelectButton->click();
    EXPECT_EQ(dialogs->askedOf(S("warning")),
              QStringList{S("warning|输入错误|G12000 的序号超出本字段的范围（0-9999），未写入。")});
    // Still 11 from the first pick; a spin box with a maximum of 9999 would have turned 12000 into
    // 9999.
    EXPECT_EQ(c->regIndexSpin->value(), 11);
    EXPECT_EQ(c->regDisplayEdit->text(), S("G11"));
}

TEST_F(RegisterPickersTest, HourMinutePickerShowsValuesWithoutChangingThem)
{
    // add() returns the position in the table, which setValue and getVariable take; it is not the
    // register index 12.
    const int g12 = add("G", 12, true);
    table("G")->setValue(g12, -5);
    // Created after the values are set up, so anything it counts comes from the picker or the
    // page.
    QSignalSpy changed(table("G"), &TypedVariableTable::valueChanged);
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);
    // Choosing G10 makes the page read four registers in a row, G10 to G13. Here G12 is out of
    // range and G13 does not exist, so one pick covers both warnings.
    dialogs->dialogAnswers.push_back(choose(S("[G]10 - G10")));
    d->regTimeSelectButton->click();

    // The order matters: first the picker, then the variables that are not configured, then the
    // values out of range.
    EXPECT_EQ(dialogs->asked,
              (QStringList{S("window|选择延时寄存器变量"),
                           S("warning|变量配置警告|检测到以下延时时间变量未配置：\n\n[G]13 (毫秒)\n\n建议先在变量管理中配置这些变量。"),
                           S("warning|变量值超出范围|以下延时时间变量的值超出输入范围，页面按范围边界显示，变量本身的值未修改：\n\n"
                             "[G]12 (秒) = -5，显示为 0")}));
    // G10 and G11 show their values 10 and 11, G12 is raised from -5 to the lower bound 0, and the
    // absent G13 shows 0.
    const int shown[] = {10, 11, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d->regTimeSpins.at(k)->value(), shown[k]);
        EXPECT_TRUE(d->regTimeSpins.at(k)->isEnabled());
    }
    // The bound is applied to the display alone: the table reports no change and G12 still holds
    // -5.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(table("G")->getVariable(g12)->value.toInt(), -5);
    EXPECT_EQ(d->regTimeDisplayEdit->text(), S("G10"));
    EXPECT_EQ(d->regTimeIndexSpin->value(), 10);
}

TEST_F(RegisterPickersTest, HoldPickerWritesTheRegisterText)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(true);
    auto* h = open<HoldPage>(*editor, Hold);
    // Blanks around the text do not stop the preselection: the T3 row is current even so.
    h->registerEdit->setText(S(" T3 "));
    PickerSeen seen;
    dialogs->dialogAnswers.push_back(choose(QString(), &seen));
    h->selectButton->click();
    EXPECT_EQ(seen.current, S("[T]3 - T3"));

    // A different spelling of the same register; choosing the row replaces it with the plain form
    // T3.
    h->registerEdit->setText(S("t03"));
    dialogs->dialogAnswers.push_back(choose(S("[T]3 - T3")));
    h->selectButton->click();
    EXPECT_EQ(h->registerEdit->text(), S("T3"));
    EXPECT_TRUE(h->registerEdit->toolTip().contains(S("T3")));
    // Confirming the picked register passes the field's check unchanged.
    dialogs->asked.clear();
    finishEdit(h->registerEdit, h->registerEdit->text());
    EXPECT_EQ(h->registerEdit->text(), S("T3"));
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join('\n').toStdString();

    // A number without type letters names no register, so no row is preselected.
    h->registerEdit->setText(S("3"));
    seen = PickerSeen();
    dialogs->dialogAnswers.push_back(choose(QString(), &seen));
    h->selectButton->click();
    EXPECT_TRUE(seen.current.isEmpty());
}

TEST_F(RegisterPickersTest, PipePickersWriteRegisterTexts)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    PipePage* p = open<PipePage>(*editor, Pipe);
    struct Case {
        QPushButton* button;
        QLineEdit* field;
        const char* title;
        const char* row;
        const char* written;
        // Whether the picker lists Pa variables: the data register's does not, the input's and
        // output's do.
        bool offersPa;
    };
    const Case cases[] = {
        {p->dataRegisterButton, p->dataRegisterEdit, "选择数据寄存器变量", "[W]5 - W5", "W5", false},
        {p->inSelectButton, p->inRegisterEdit, "选择管道数据变量", "[Pa]2 - 泵", "Pa2", true},
        {p->outSelectButton, p->outRegisterEdit, "选择管道数据变量", "[G]5 - 速度", "G5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs->asked.clear();
        PickerSeen seen;
        dialogs->dialogAnswers.push_back(choose(S(c.row), &seen));
        c.button->click();
        EXPECT_EQ(dialogs->asked, QStringList{S("window|") + S(c.title)});
        // These fields take type and index, not the alias: choosing the row of 泵 writes Pa2.
        EXPECT_EQ(c.field->text(), S(c.written));
        EXPECT_EQ(seen.rows.contains(S("[Pa]2 - 泵")), c.offersPa);

        // The field's register is preselected next time; another case is not.
        seen = PickerSeen();
        // The empty row text changes nothing in the list, so the picker keeps its own preselection
        // and OK confirms it.
        dialogs->dialogAnswers.push_back(choose(QString(), &seen));
        c.button->click();
        EXPECT_EQ(seen.current, S(c.row));
        // Matching is case-sensitive: with w5, pa2 or g5 in the field no row is current, so OK has
        // nothing to write and the lower-case text stays.
        c.field->setText(S(c.written).toLower());
        seen = PickerSeen();
        dialogs->dialogAnswers.push_back(choose(QString(), &seen));
        c.button->click();
        EXPECT_TRUE(seen.current.isEmpty());
        EXPECT_EQ(c.field->text(), S(c.written).toLower()) << "OK without a row writes nothing";
    }
}

// Every choice of these pickers is an edit of the line, also of the
// register the field already shows; OK without a row is none.
TEST_F(RegisterPickersTest, ChoosingTheShownRegisterAgainIsAnEdit)
{
    // Together with G10 and G11 from SetUp these complete the four registers G10 to G13 that the
    // hour-minute pick reads.
    add("G", 12, true);
    add("G", 13, true);
    struct Case {
        const char* name;
        bool combinational;
        int type;
        int mode;  // the page's mode item, -1 for none
        const char* row;
        // A function and not a pointer, because each case builds its own editor and the button
        // exists only once that editor's page does.
        std::function<QPushButton*(RecordPage*)> button;
    };
    const Case cases[] = {
        {"delay register", false, Delay, 2, "[G]5 - 速度", [](RecordPage* p) { return static_cast<DelayPage*>(p)->regSelectButton; }},
        {"delay hour-minute", false, Delay, 3, "[G]10 - G10",
         [](RecordPage* p) { return static_cast<DelayPage*>(p)->regTimeSelectButton; }},
        {"count register", false, Count, 1, "[G]11 - G11", [](RecordPage* p) { return static_cast<CountPage*>(p)->regSelectButton; }},
        {"hold", true, Hold, -1, "[T]3 - T3", [](RecordPage* p) { return static_cast<HoldPage*>(p)->selectButton; }},
        {"pipe data", false, Pipe, -1, "[W]5 - W5", [](RecordPage* p) { return static_cast<PipePage*>(p)->dataRegisterButton; }},
        {"pipe in", false, Pipe, -1, "[Pa]2 - 泵", [](RecordPage* p) { return static_cast<PipePage*>(p)->inSelectButton; }},
        {"pipe out", false, Pipe, -1, "[G]5 - 速度", [](RecordPage* p) { return static_cast<PipePage*>(p)->outSelectButton; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.combinational);
        RecordPage* page = editor->page(c.type);
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(c.type));
        if (c.mode >= 0)
            page->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentIndex(c.mode);
        QPushButton* button = c.button(page);
        // The first pick puts the register into the field, and the spy starts after it. What it
        // counts therefore comes from picking the same register again.
        dialogs->dialogAnswers.push_back(choose(S(c.row)));
        button->click();

        QSignalSpy edited(page, &RecordPage::fieldEdited);
        dialogs->dialogAnswers.push_back(choose(S(c.row)));
        button->click();
        EXPECT_GE(edited.count(), 1);

        edited.clear();
        // The picker would preselect the register already shown, and OK would choose it. The
        // current row has to be cleared explicitly to get a true OK without a row.
        dialogs->dialogAnswers.push_back([](QDialog& dialog) {
            VariablePickerDialog& p = pickers::picker(dialog);
            p.list()->setCurrentItem(nullptr);
            p.okButton()->click();
            return p.result();
        });
        button->click();
        EXPECT_EQ(edited.count(), 0);
    }
}

TEST_F(RegisterPickersTest, PickerRefusedWithoutANode)
{
    // Empty hooks give the editor no node id. They must be replaced before makeEditor hands them
    // over.
    hooks = NodeHooks();
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    PipePage* p = open<PipePage>(*editor, Pipe);
    p->inRegisterEdit->setText(S("G1"));
    p->inSelectButton->click();
    // The warning is the one thing recorded, so the picker was turned down before any window
    // opened, and the field keeps its text.
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|警告|未关联节点，无法获取变量列表")});
    EXPECT_EQ(p->inRegisterEdit->text(), S("G1"));
}

}  // namespace

namespace {

// Each field's select slot opens that field's picker, building its page
// when it is not built yet: the picker's title and form say which one.
TEST_F(RegisterPickersTest, SelectSlotsOpenTheirFieldsPicker)
{
    struct Case {
        const char* slot;
        bool combinational;
        // How the picker was run, then its title. Pickers recorded as "window" can stay open
        // beside the editor, as a later test shows.
        const char* opened;
    };
    const Case cases[] = {
        {"onSelectDelayRegisterVariable", false, "window|选择延时寄存器变量"},
        {"onSelectDelayRegTimeVariable", false, "window|选择延时寄存器变量"},
        {"onSelectCountRegisterVariable", false, "window|选择计数寄存器变量"},
        {"onSelectCombCountRegisterVariable", true, "dialog|选择计数寄存器变量"},
        {"onSelectHoldVariable", true, "dialog|选择保持寄存器变量"},
        {"onSelectPipeConvertVariable", false, "window|选择数据寄存器变量"},
        {"onSelectPipeInputVariable", false, "window|选择管道数据变量"},
        {"onSelectPipeOutputVariable", false, "window|选择管道数据变量"},
        {"onSelectLogicAssignVariable", false, "window|选择赋值寄存器变量"},
        {"onSelectLogicParam1Variable", false, "window|选择参数1寄存器变量"},
        {"onSelectLogicParam2Variable", false, "window|选择参数2寄存器变量"},
        {"onSelectCombLogicAssignVariable", true, "window|选择赋值寄存器变量"},
        {"onSelectCombLogicParam1Variable", true, "window|选择参数1寄存器变量"},
        {"onSelectCombLogicParam2Variable", true, "window|选择参数2寄存器变量"},
        {"onSelectCombLogicCompareBasicVariable", true, "window|选择基础寄存器变量"},
        {"onSelectCombLogicCompareVariable", true, "window|选择比较寄存器变量"},
        {"onSelectMotionRegisterVariable", false, "window|选择运动指令寄存器变量"},
        {"onSelectMotionDisplacementRegisterVariable", false, "window|选择运动指令位移寄存器变量"},
        {"onSelectEthercatSpeedRegisterVariable", false, "window|选择EtherCAT速度寄存器变量"},
        {"onSelectEthercatPositionRegisterVariable", false, "window|选择EtherCAT位置寄存器变量"},
        {"onSelectVarButtonClicked", false, "dialog|选择坐标变量"},
        {"onSelectEncodeVarButtonClicked", false, "dialog|选择速度比变量"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        dialogs->asked.clear();
        // A new editor for each slot, so no earlier case has built the page the slot needs.
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.combinational);
        dialogs->dialogAnswers.push_back([](QDialog& d) {
            d.reject();
            return int(QDialog::Rejected);
        });
        // The slot is found by its name at run time, and invokeMethod returns false when there is
        // none. A renamed slot would therefore compile and fail here.
        ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), c.slot));
        EXPECT_EQ(dialogs->asked, QStringList{S(c.opened)});
        // Drops an answer that was not used, so that it cannot answer the next case's picker.
        dialogs->dialogAnswers.clear();
    }

    // The logic page's parameter pickers fill the comparison fields while
    // the page compares.
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    auto* logic = open<LogicPage>(*editor, Logic);
    // Comparison mode has to be set before the slots run, since it decides which fields they fill:
    // base and compare here, while both parameter fields stay empty.
    logic->modeCombo->setCurrentIndex(logic->modeCombo->findText(S("逻辑比较")));
    dialogs->dialogAnswers.push_back(choose(S("[G]5 - 速度")));
    QMetaObject::invokeMethod(editor.get(), "onSelectLogicParam1Variable");
    dialogs->dialogAnswers.push_back(choose(S("[G]5 - 速度")));
    QMetaObject::invokeMethod(editor.get(), "onSelectLogicParam2Variable");
    EXPECT_EQ(logic->baseEdit->text(), S("G5"));
    EXPECT_EQ(logic->compareEdit->text(), S("G5"));
    EXPECT_EQ(logic->param1Edit->text(), QString());
    EXPECT_EQ(logic->param2Edit->text(), QString());
}

// The count and combinational count managers block the editor and show
// the register's new alias only when accepted.
TEST_F(RegisterPickersTest, FieldManagersRefreshOnlyWhenAccepted)
{
    struct Case {
        const char* slot;
        bool combinational;
        int type;
        const char* letters;
    };
    const Case cases[] = {
        {"onManageCountRegisterVariables", false, Count, "G"},
        {"onManageCombCountRegisterVariables", true, CombCount, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.combinational);
        RecordPage* page = open<RecordPage>(*editor, c.type);
        QComboBox* typeCombo = c.type == Count ? qobject_cast<CountPage*>(page)->regTypeCombo
                                               : qobject_cast<CombCountPage*>(page)->regTypeCombo;
        QSpinBox* indexSpin = c.type == Count ? qobject_cast<CountPage*>(page)->regIndexSpin
                                              : qobject_cast<CombCountPage*>(page)->regIndexSpin;
        QLineEdit* display = c.type == Count ? qobject_cast<CountPage*>(page)->regDisplayEdit
                                             : qobject_cast<CombCountPage*>(page)->regDisplayEdit;
        typeCombo->setCurrentIndex(typeCombo->findText(S(c.letters)));
        // G5 and C2 exist since SetUp, so the manager below has an entry to rename.
        indexSpin->setValue(c.type == Count ? 5 : 2);
        // A text that is no variable's alias, so any refresh of the field shows.
        display->setText(S("旧名"));
        // Captured by reference, so changing it between the two calls changes how the same opener
        // closes the manager.
        int answer = QDialog::Rejected;
        QStringList opened;
        setNodeVariableManagerOpener([&](const NodeVariableManagerRequest& request) {
            opened << request.title + (request.modal ? "|modal" : "");
            TypedVariableTable* t = table(c.letters);
            // Renames every entry with this index. For G5 that is both the global and the local
            // one, so the page finds the new alias whichever it looks up.
            for (int i = 0; i < t->variables.size(); ++i)
                if (t->variables.at(i).index == indexSpin->value())
                    t->setAlias(i, S("新别名"));
            request.finished(answer);
        });
        QMetaObject::invokeMethod(editor.get(), c.slot);
        // The alias is already changed in the table, but the manager was rejected, so the field
        // keeps its old text.
        EXPECT_EQ(display->text(), S("旧名"));
        answer = QDialog::Accepted;
        QMetaObject::invokeMethod(editor.get(), c.slot);
        EXPECT_EQ(display->text(), S("新别名"));
        EXPECT_EQ(opened, (QStringList{S("节点变量管理 - 上料机|modal"), S("节点变量管理 - 上料机|modal")}));
        // The opener is set outside the fixture and refers to locals of this pass, so it must be
        // removed before they go out of scope.
        setNodeVariableManagerOpener({});
    }
}

// The editor's own manager slot leaves the manager the title it gives the
// node; the page managers name the node by its title.
TEST_F(RegisterPickersTest, TheEditorsManagerKeepsTheManagersOwnTitle)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    QStringList opened;
    setNodeVariableManagerOpener([&](const NodeVariableManagerRequest& request) {
        opened << request.nodeId + "|" + request.title + (request.modal ? "|modal" : "");
        request.finished(QDialog::Rejected);
    });
    QMetaObject::invokeMethod(editor.get(), "onManageVariables");
    QMetaObject::invokeMethod(editor.get(), "onManageLogicVariables");
    setNodeVariableManagerOpener({});
    // The first request has an empty title between the bars, the second the title built from the
    // node's name. Both carry node id 4 and are modal.
    EXPECT_EQ(opened, (QStringList{S("4||modal"), S("4|节点变量管理 - 上料机|modal")}));
}

TEST_F(RegisterPickersTest, ManagedVariablesShowTheirNewAlias)
{
    struct Case {
        const char* name;
        const char* typed;
        // How the manager is closed. Unlike the modal managers above, a rejected one refreshes the
        // alias too, since this window applies changes while it is open.
        int closedWith;
        std::function<void(TypedVariableTable*)> manage;
        const char* shown;
    };
    // setAlias takes a position in the table, so the register is first looked up by name.
    auto renameG10 = [](TypedVariableTable* g) { g->setAlias(g->findIndexByName(S("G10")), S("保压时间")); };
    const Case cases[] = {
        {"accepted", "G10", QDialog::Accepted, renameG10, "保压时间"},
        {"closed from the title bar", "G10", QDialog::Rejected, renameG10, "保压时间"},
        {"the shown variable deleted", "保压", QDialog::Accepted,
         [](TypedVariableTable* g) { g->removeVariable(g->findIndexByName(S("G20"))); }, "保压"},
        {"index 0 is never refreshed", "", QDialog::Accepted,
         [](TypedVariableTable* g) { g->addVariable(S("G0"), S("零号"), true, QString(), 0); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the renaming, deleting and adding of the previous case, which would otherwise
        // carry over within this one test.
        SetUp();
        add("G", 20, true, "保压");
        std::unique_ptr<InstructionEditor> editor = makeEditor(false);
        DelayPage* d = open<DelayPage>(*editor, Delay);
        d->modeCombo->setCurrentIndex(2);
        // The last case types nothing and leaves the index at 0. The new G0 must then not put its
        // alias into the empty field.
        if (*c.typed)
            finishEdit(d->regDisplayEdit, S(c.typed));
        QString openedFor;
        // Kept instead of being called in the opener, which lets the test change variables between
        // opening and closing, as with a window that does not block.
        std::function<void(int)> finished;
        setNodeVariableManagerOpener([&openedFor, &finished](const NodeVariableManagerRequest& request) {
            openedFor = request.nodeId + "|" + request.title + (request.modal ? "|modal" : "");
            finished = request.finished;
        });
        // Starts after the typing above, which may itself count as an edit.
        QSignalSpy edited(d, &RecordPage::fieldEdited);
        // The button beside the counts opens the manager without blocking;
        // the page follows once it is closed.
        editor->manageVariablesButton->click();
        // The opener can go at once, because the callback has been copied out of the request.
        setNodeVariableManagerOpener({});
        EXPECT_EQ(openedFor, S("4|节点变量管理 - 上料机"));
        c.manage(table("G"));
        ASSERT_TRUE(finished);
        finished(c.closedWith);
        EXPECT_EQ(d->regDisplayEdit->text(), S(c.shown));
        EXPECT_EQ(edited.count(), 0) << "showing a new alias is no edit of the line";
    }
}

}  // namespace

namespace {

// The picker windows open now, newest last.
QList<VariablePickerDialog*> openPickers()
{
    QList<VariablePickerDialog*> open;
    // The application's list also holds hidden windows; the visibility check leaves out pickers
    // that are closed but not yet deleted.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* picker = qobject_cast<VariablePickerDialog*>(window); picker && picker->isVisible())
            open << picker;
    return open;
}

void flushDeletions()
{
    // Objects released with deleteLater wait for an event loop, and none runs here. Sending the
    // deferred deletions by hand destroys them at a known point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void acceptRow(VariablePickerDialog* picker, const QString& rowText)
{
    // value(0) gives null when no row matches, which clears the current row, so OK is then pressed
    // without a choice.
    picker->list()->setCurrentItem(picker->list()->findItems(rowText, Qt::MatchExactly).value(0));
    picker->okButton()->click();
}

TEST_F(RegisterPickersTest, PickersAreWindowsOfTheirOwnAndTheEditorStaysUsable)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->show();
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(2);
    // No answer is queued, so the picker stays open, and a second click opens another one instead
    // of reusing the first.
    d->regSelectButton->click();
    d->regSelectButton->click();
    const QList<VariablePickerDialog*> pickers = openPickers();
    ASSERT_EQ(pickers.size(), 2);
    for (VariablePickerDialog* picker : pickers) {
        EXPECT_FALSE(picker->isModal());
        EXPECT_EQ(picker->parentWidget(), nullptr);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The page takes input while both are open.
    d->valueSpin->setFocus();
    QTest::keyClicks(d->regDisplayEdit, S("G1"));
    EXPECT_EQ(d->regDisplayEdit->text(), S("G1"));

    // Each writes the page when it is accepted; the last one accepted wins.
    acceptRow(pickers.at(1), S("[G]10 - G10"));
    EXPECT_EQ(d->regIndexSpin->value(), 10);
    acceptRow(pickers.at(0), S("[G]5 - 速度"));
    EXPECT_EQ(d->regIndexSpin->value(), 5);
    EXPECT_EQ(d->regDisplayEdit->text(), S("速度"));
    flushDeletions();
    EXPECT_TRUE(openPickers().isEmpty());
    EXPECT_EQ(dialogs->asked, (QStringList{S("window|选择延时寄存器变量"), S("window|选择延时寄存器变量")}));
}

TEST_F(RegisterPickersTest, APickerWhosePageGoesClosesAndWritesNothing)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(2);
    PipePage* p = open<PipePage>(*editor, Pipe);
    p->dataRegisterButton->click();
    // Going to another page leaves the pipe picker open, so two windows now belong to two
    // different pages.
    d = open<DelayPage>(*editor, Delay);
    d->regSelectButton->click();
    // These pointers turn null when a window is destroyed, so they can still be tested after the
    // deletion, where plain pointers would dangle.
    QList<QPointer<VariablePickerDialog>> pickers;
    for (VariablePickerDialog* picker : openPickers())
        pickers << picker;
    ASSERT_EQ(pickers.size(), 2);
    const int chosenIndex = d->regIndexSpin->value();

    // The editor gives its pages back (the node dialog was closed): both
    // windows close with the pages they would fill.
    editor->releasePages();
    flushDeletions();
    EXPECT_TRUE(openPickers().isEmpty());
    for (const QPointer<VariablePickerDialog>& picker : pickers)
        EXPECT_TRUE(picker.isNull());
    // Built again, the pages show what they held.
    EXPECT_EQ(open<DelayPage>(*editor, Delay)->regIndexSpin->value(), chosenIndex);
    EXPECT_TRUE(open<PipePage>(*editor, Pipe)->dataRegisterEdit->text().isEmpty());

    // A window left open goes with the editor, too.
    open<DelayPage>(*editor, Delay)->regSelectButton->click();
    QPointer<VariablePickerDialog> last = openPickers().value(0);
    ASSERT_FALSE(last.isNull());
    // The picker has no parent widget, so Qt's parent ownership would not remove it. This checks
    // that it still goes when the editor is destroyed.
    editor.reset();
    flushDeletions();
    EXPECT_TRUE(last.isNull());
}

} // namespace
