// The delay, count and combinational count pages with real widgets: every
// mode composed, written, read back into a fresh editor and written again;
// the defaults of a switch; the register time spin boxes writing through
// the store; the register field checks with their exact messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "instruction_editor/timing_pages.h"
#include "page_test_support.h"

namespace {

using namespace pagetest;

// Fills the variable table with a few registers and drives the delay and count pages of an
// InstructionEditor against it, comparing widget states, generated lines, stored values and
// recorded dialogs. The seeds matter to the tests: G10 to G13 hold 1 to 4, which is where the
// 1:2:3:4 of register blocks comes from, G5 carries an alias, and C2 belongs to the node. Answers
// to dialogs are queued before the edit that raises them. Some reactions arrive through the event
// loop, so several tests process events before they check.
class TimingPagesTest : public EditorPagesTest {
protected:
    void SetUp() override
    {
        EditorPagesTest::SetUp();
        add("G", 3, true);
        add("G", 5, true, "速度");
        for (int i = 10; i < 14; ++i)
            setValue("G", add("G", i, true), i - 9);  // 1, 2, 3, 4
        add("C", 2, false);
    }
    int addGlobal(const char* type, int index) { return add(type, index, true); }
    int addLocal(const char* type, int index) { return add(type, index, false); }
    // Takes the position in the table that add() returned, not the register's number: G20 can
    // exist twice, once local and once global, and only the position tells the two apart.
    void setValue(const char* type, int position, int value) { table(type)->setValue(position, value); }
    int valueOf(const char* type, int position) const { return table(type)->getVariable(position)->value.toInt(); }
};

// Gives null for a page of another class, and the callers use the result unchecked, so pass only
// the page that belongs to the Delay type.
DelayPage* delay(RecordPage* p)
{
    return qobject_cast<DelayPage*>(p);
}
CountPage* count(RecordPage* p)
{
    return qobject_cast<CountPage*>(p);
}

// Each row gives a name, the instruction type, whether the combinational editor is used, the edit
// to make and the text expected from it. The values differ from the page defaults, for example 25
// against a default delay of 100 and 7 against a default count of 10, so a value lost on the way
// shows up.
const RoundTripCase kCases[] = {
    {"delay by a value", Delay, false, [](RecordPage* p) { delay(p)->valueSpin->setValue(25); }, "[延时_数值模式_25]-->"},
    {"delay by a time", Delay, false,
     [](RecordPage* p) {
         // The mode is chosen before its fields are filled. The four parts get the different
         // values 1 to 4, so two parts exchanged in writing or reading would change the text.
         delay(p)->modeCombo->setCurrentIndex(1);
         for (int k = 0; k < 4; ++k)
             delay(p)->timeSpins.at(k)->setValue(k + 1);
     },
     "[延时_数值时分模式_1:2:3:4]-->"},
    {"delay by one register", Delay, false,
     [](RecordPage* p) {
         delay(p)->modeCombo->setCurrentIndex(2);
         finishEdit(delay(p)->regDisplayEdit, S("g5"));
     },
     "[延时_单寄存器模式_G5]-->"},
    {"delay by an hour-minute block", Delay, false,
     [](RecordPage* p) {
         // Only the first register is typed; the 1:2:3:4 in the expected text is read from G10 to
         // G13 as SetUp filled them.
         delay(p)->modeCombo->setCurrentIndex(3);
         finishEdit(delay(p)->regTimeDisplayEdit, S("G10"));
     },
     "[延时_寄存器时分模式_G10_1:2:3:4]-->"},
    {"count to a value, jumping to another frame", Count, false,
     [](RecordPage* p) {
         count(p)->valueSpin->setValue(7);
         count(p)->otherFrameSpin->setValue(3);
     },
     "[计数_数值模式_7]-->|F3|"},
    {"count to a register, jumping to an action", Count, false,
     [](RecordPage* p) {
         count(p)->modeCombo->setCurrentIndex(1);
         finishEdit(count(p)->regDisplayEdit, S("g3"));
         // With the frame box ticked the target is a frame number, as in the row above with F3. It
         // is unticked here before an action name is entered as plain text.
         count(p)->otherFrameCheck->setChecked(false);
         count(p)->jumpTargetEdit->setText(S("A2"));
     },
     "[计数_寄存器模式_G_3]-->|A2|"},
    {"combinational count", CombCount, true,
     [](RecordPage* p) { finishEdit(qobject_cast<CombCountPage*>(p)->regDisplayEdit, S("c2")); },
     "[计数_寄存器模式_C_2]-->"},
};

TEST_F(TimingPagesTest, EveryModeRoundTripsThroughWriterAndReader)
{
    for (const RoundTripCase& c : kCases)
        expectRoundTrip(c);
    // None of the cases may raise a dialog: the registers they name all exist, and reading a line
    // back must not ask about them either.
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

// Lines at the edges of what the checker and the encoder take keep every
// value through their page: thread and frame 0 and above the base row's
// old limits, times beyond a clock's hours and minutes, sub-second steps
// above 99, with either delay unit.
TEST_F(TimingPagesTest, LinesAtTheEdgesOfTheirFieldsComeBackUnchanged)
{
    struct Case {
        const char* line;
        int unit;
    };
    // The unit decides what the last time part shows, not what the line says. A line counts steps
    // of 10 ms, so 200 steps appear as 2000 under unit 1 and must be written as 200 again.
    const Case cases[] = {
        {"L1_7[延时_数值时分模式_1:30:5:200]-->", 10},
        {"L1_7[延时_数值时分模式_1:30:5:200]-->", 1},
        {"L1_2[延时_数值时分模式_0:75:0:0]-->", 10},
        {"L1_1[延时_数值时分模式_99:99:99:999]-->", 1},
        {"L1_1[延时_数值时分模式_65535:65535:65535:65535]-->", 10},
        {"L0_0[延时_数值模式_10]-->", 10},
        {"L100_1000[延时_数值模式_65535]-->", 1},
        {"L65535_65535[延时_单寄存器模式_G5]-->", 10},
    };
    // The null third argument means the line itself is the expected result; a different expected
    // text is passed only where the line is meant to change, as in the last check of this test.
    for (const Case& c : cases)
        expectKept(c.line, false, nullptr, c.unit);
    // Targets the frame box cannot hold stay the text they were.
    for (const char* line : {"L0_0[计数_数值模式_65535]-->|F1000|", "L1_2[计数_寄存器模式_G_3]-->|F0|",
                             "L1_2[计数_数值模式_1]-->|F999|", "L1_2[计数_数值模式_1]-->|Fault|"})
        expectKept(line, false);
    expectKept("C0_65535[计数_寄存器模式_C_2]-->", true);
    // The register times are what the registers hold now.
    expectKept("L0_1[延时_寄存器时分模式_G10_0:0:0:0]-->", false, "L0_1[延时_寄存器时分模式_G10_1:2:3:4]-->");
}

TEST_F(TimingPagesTest, ReadLinesShowTheirRegisters)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    ASSERT_TRUE(editor->parseInstructionString(S("L1_1[延时_单寄存器模式_G5]-->")));
    DelayPage* d = delay(editor->page(Delay));
    EXPECT_EQ(d->regDisplayEdit->text(), S("速度"));
    EXPECT_TRUE(d->regDisplayEdit->toolTip().contains(S("G5")));
    // Visibility is asked relative to the page because the editor is never shown in this test:
    // isVisible() would be false for every row, whichever mode is chosen.
    EXPECT_TRUE(d->regRow->isVisibleTo(d));
    EXPECT_FALSE(d->valueRow->isVisibleTo(d));

    // A register the store does not hold is not shown as if it were a variable.
    const struct {
        const char* line;
        QLineEdit* display;
    } unknown[] = {{"L1_1[延时_单寄存器模式_G7]-->", d->regDisplayEdit},
                   {"L1_2[计数_寄存器模式_G_7]-->|F3|", count(editor->page(Count))->regDisplayEdit}};
    // Both lines name G7, which is not in the table. The first follows a line with G5 in the same
    // field, so an alias or tooltip left over from the earlier read would be caught.
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(editor->parseInstructionString(S(c.line)));
        EXPECT_EQ(c.display->text(), QString());
        EXPECT_EQ(c.display->toolTip(), QString());
        EXPECT_EQ(c.display->placeholderText(), S("变量未定义，请配置变量"));
    }
    ASSERT_TRUE(editor->parseInstructionString(S("L1_1[延时_单寄存器模式_G5]-->")));
    EXPECT_EQ(d->regDisplayEdit->text(), S("速度"));

    ASSERT_TRUE(editor->parseInstructionString(S("L1_1[延时_寄存器时分模式_G10_9:9:9:9]-->")));
    EXPECT_EQ(d->regTimeDisplayEdit->text(), S("G10"));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d->regTimeSpins.at(k)->value(), k + 1) << "the registers' values, not the line's";
        EXPECT_TRUE(d->regTimeSpins.at(k)->isEnabled());
    }

    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    ASSERT_TRUE(comb->parseInstructionString(S("C1_1[计数_寄存器模式_C_2]-->")));
    auto* c = qobject_cast<CombCountPage*>(comb->page(CombCount));
    // C2 was added without an alias, so the field shows its name, whereas G5 above appears under
    // its alias.
    EXPECT_EQ(c->regDisplayEdit->text(), S("C2"));
    EXPECT_EQ(c->regIndexSpin->value(), 2);
}

TEST_F(TimingPagesTest, SwitchingToAPageGivesItsDefaults)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    // Leaves the page in a state far from its defaults, so that the checks after coming back prove
    // a reset: mode 3 must become 0 and the value 7 must become 100. The count page is treated the
    // same way with mode 1.
    d->modeCombo->setCurrentIndex(3);
    d->valueSpin->setValue(7);
    CountPage* c = open<CountPage>(*editor, Count);
    EXPECT_EQ(c->jumpTargetEdit->text(), S("F1"));
    EXPECT_TRUE(c->otherFrameCheck->isChecked());
    EXPECT_TRUE(c->otherFrameSpin->isEnabled());
    EXPECT_EQ(c->valueSpin->value(), 10);
    c->modeCombo->setCurrentIndex(1);
    EXPECT_TRUE(c->regRow->isVisibleTo(c));

    open<DelayPage>(*editor, Delay);
    EXPECT_EQ(d->modeCombo->currentIndex(), 0);
    EXPECT_EQ(d->valueSpin->value(), 100);
    EXPECT_TRUE(d->valueRow->isVisibleTo(d));
    for (QWidget* hidden : {d->timeRow, d->regRow, d->regTimeRow})
        EXPECT_FALSE(hidden->isVisibleTo(d));
    EXPECT_FALSE(d->regTypeCombo->isVisibleTo(d));
    EXPECT_FALSE(d->regTypeCombo->isEnabled());

    open<CountPage>(*editor, Count);
    EXPECT_EQ(c->modeCombo->currentIndex(), 0);
    EXPECT_TRUE(c->valueRow->isVisibleTo(c));
    EXPECT_FALSE(c->regRow->isVisibleTo(c));

    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    auto* cc = open<CombCountPage>(*comb, CombCount);
    EXPECT_EQ(cc->headEdit()->text(), S("C"));
    // The combinational count knows only the register mode, so its mode box has a single entry and
    // is locked.
    EXPECT_FALSE(cc->modeCombo->isEnabled());
    EXPECT_EQ(cc->modeCombo->count(), 1);
}

TEST_F(TimingPagesTest, DelayUnitOfOneMillisecond)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->setDelayUnit(1);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    EXPECT_EQ(d->valueLabel->text(), S("延时值(1ms):"));
    // A line holds at most 65535 steps of 10 ms, and with a unit of 1 ms the box counts
    // milliseconds, hence 65535 * 10 = 655350. With a unit of 10 ms the box counts the steps
    // themselves and ends at 65535.
    EXPECT_EQ(d->valueSpin->maximum(), 655350);
    // The last time part holds as many milliseconds as a line's steps.
    EXPECT_EQ(d->timeSpins.at(3)->maximum(), 655350);
    EXPECT_EQ(d->timeFormatLabel->text(), S("格式：时：分：秒：毫秒（1ms，不足 10ms 的尾数向下取整）"));
    // 1230 ms divided by 10 gives exactly 123 steps; the 1234 ms further down leave a rest of 4 ms
    // and give the same 123.
    d->valueSpin->setValue(1230);
    EXPECT_TRUE(editor->generateCurrentInstruction().endsWith(S("[延时_数值模式_123]-->")));
    // The rest below a step is rounded down, as the hint says.
    d->valueSpin->setValue(1234);
    EXPECT_TRUE(editor->generateCurrentInstruction().endsWith(S("[延时_数值模式_123]-->")));

    editor->setDelayUnit(10);
    EXPECT_EQ(d->valueLabel->text(), S("延时值(10ms):"));
    EXPECT_EQ(d->valueSpin->maximum(), 65535);
    EXPECT_EQ(d->timeSpins.at(3)->maximum(), 65535);
    EXPECT_EQ(d->timeFormatLabel->text(), S("格式：时：分：秒：10毫秒"));
}

// The node's project decides the unit, read again at every switch to the page.
TEST_F(TimingPagesTest, DelayUnitComesFromTheProjectAtEachSwitch)
{
    // Captured by reference, so assigning to it later changes what the hook reports. It is
    // declared before the editor and therefore outlives it.
    int projectUnit = 1;
    hooks.delayUnitMs = [&projectUnit] { return projectUnit; };
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    EXPECT_EQ(d->valueLabel->text(), S("延时值(1ms):"));
    EXPECT_EQ(d->timeSpins.at(3)->maximum(), 655350);
    // Reading multiplies the steps by ten for display, 123 to 1230, and writing divides again, so
    // the line keeps its number.
    ASSERT_TRUE(editor->parseInstructionString(S("L1_1[延时_数值模式_123]-->")));
    EXPECT_EQ(d->valueSpin->value(), 1230);
    EXPECT_TRUE(editor->generateCurrentInstruction().endsWith(S("[延时_数值模式_123]-->")));

    projectUnit = 10;
    // The unit is read when the page is switched to, so another page is opened in between to make
    // the return to Delay a real switch.
    open<RecordPage>(*editor, Wait);
    open<DelayPage>(*editor, Delay);
    EXPECT_EQ(d->valueLabel->text(), S("延时值(10ms):"));
    EXPECT_EQ(d->valueSpin->maximum(), 65535);
    EXPECT_EQ(d->timeFormatLabel->text(), S("格式：时：分：秒：10毫秒"));

    // A caller that changed the project asks for the unit without a switch.
    projectUnit = 1;
    editor->refreshDelayUnitDisplay();
    EXPECT_EQ(editor->getDelayUnit(), 1);
    EXPECT_EQ(d->valueLabel->text(), S("延时值(1ms):"));
    EXPECT_EQ(d->valueSpin->maximum(), 655350);
}

// The register time spin boxes of the hour-minute mode edit the registers
// the page means: the node's own first, then the global one.
TEST_F(TimingPagesTest, RegisterTimesWriteThroughTheStore)
{
    // G20 and G21 exist both globally and for the node, with different values: the local block G20
    // to G23 holds 10 to 13, while global G20 stays 0 and global G21 gets 5. Whichever set the
    // page picks can be seen from the numbers.
    const int global20 = addGlobal("G", 20);
    int local[4];
    for (int k = 0; k < 4; ++k) {
        local[k] = addLocal("G", 20 + k);
        setValue("G", local[k], 10 + k);
    }
    const int global21 = addGlobal("G", 21);
    setValue("G", global21, 5);
    // G22 becomes read-only only after it has received its 12, which is the value the refused edit
    // at the end must leave in place.
    table("G")->getVariable(local[2])->readOnly = true;

    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->show();
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);
    finishEdit(d->regTimeDisplayEdit, S("G20"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d->regTimeSpins.at(k)->value(), 10 + k);

    // Created after the block has been loaded, so it counts just the writes caused by the edits
    // below.
    QSignalSpy changed(table("G"), &TypedVariableTable::valueChanged);
    d->regTimeSpins.at(1)->setValue(15);
    ASSERT_EQ(changed.count(), 1);
    // The signal's first argument is the table position, which shows that the local G21 was
    // written and not the global one of the same name.
    EXPECT_EQ(changed.at(0).at(0).toInt(), local[1]);
    EXPECT_EQ(valueOf("G", local[1]), 15);
    EXPECT_EQ(valueOf("G", global21), 5);
    EXPECT_EQ(table("G")->getVariable(global20)->value.toInt(), 0);

    // A read-only register keeps its value and the spin box shows it.
    d->regTimeSpins.at(2)->setValue(40);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(valueOf("G", local[2]), 12);
    EXPECT_EQ(d->regTimeSpins.at(2)->value(), 12);
}

TEST_F(TimingPagesTest, OpeningALineChangesNoVariable)
{
    int positions[4];
    // 30 is above the hour limit of 23 and -5 is below zero. If showing the limited values wrote
    // them back, opening a line would silently change these registers.
    const int stored[4] = {30, -5, 7, 250};  // two beyond their spin boxes
    for (int k = 0; k < 4; ++k) {
        positions[k] = addGlobal("G", 40 + k);
        setValue("G", positions[k], stored[k]);
    }
    // Taken after the initial writes. Comparing the time at the end also catches a write that
    // stores an equal value and so leaves the value check content.
    const QDateTime before = table("G")->getVariable(positions[0])->modifiedTime;
    QSignalSpy changed(table("G"), &TypedVariableTable::valueChanged);

    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    ASSERT_TRUE(editor->parseInstructionString(S("L1_1[延时_寄存器时分模式_G40_1:2:3:4]-->")));
    DelayPage* d = delay(editor->page(Delay));
    EXPECT_EQ(d->regTimeSpins.at(0)->value(), 23);
    // Choosing another block only shows its values.
    d->regTimeIndexSpin->setEnabled(true);
    // Going to block 10 and back reloads all four time boxes twice. Those changes come from the
    // program and not from a user's edit, so they must not pass into the registers of either
    // block.
    d->regTimeIndexSpin->setValue(10);
    d->regTimeIndexSpin->setValue(40);
    QApplication::processEvents();

    EXPECT_EQ(changed.count(), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(valueOf("G", positions[k]), stored[k]);
    EXPECT_EQ(table("G")->getVariable(positions[0])->modifiedTime, before);
}

TEST_F(TimingPagesTest, RegisterFieldChecks)
{
    const QString fixedHint = S("格式不正确！\n只能输入以下格式：\n  寄存器类型+序号，例如：G5\n");
    // One row types a text into a register field and states what the field, the hidden index and
    // the dialogs hold afterwards. After a refusal the field is empty and the index is 0, never
    // the earlier selection.
    struct Case {
        const char* name;
        int type;
        const char* typed;
        const char* shown;
        int selectedIndex;  // the hidden selection's index afterwards
        QString warning;    // "" when none
    };
    const Case cases[] = {
        {"letters in normal form", Count, "g5", "G5", 5, ""},
        {"digits stay as typed", Count, "g010", "G010", 10, ""},
        {"an alias names its variable", Count, "速度", "速度", 5, ""},
        {"a name names its variable", Delay, "G3", "G3", 3, ""},
        {"a name that is no variable", Count, "speed", "", 0, "warning|计数寄存器变量 输入不合法|" + fixedHint},
        {"a constant that names no variable", Delay, "7", "", 0, "warning|单寄存器变量 输入不合法|" + fixedHint},
        {"another register type", Count, "V5", "", 0, "warning|计数寄存器变量 输入不合法|" + fixedHint},
        {"non-ASCII text", Count, "寄存器", "", 0, "warning|计数寄存器变量 输入不合法|" + fixedHint},
        // The hidden index holder goes to 9999: a larger register would be
        // written as another one.
        {"an index beyond the holder", Count, "G12000", "", 0,
         S("warning|计数寄存器变量 输入不合法|G12000 的序号超出本字段的范围（0-9999），未写入。")},
        {"a missing register beyond the holder is not offered", Delay, "g10001", "", 0,
         S("warning|单寄存器变量 输入不合法|G10001 的序号超出本字段的范围（0-9999），未写入。")},
        {"an alias of a register beyond the holder", Count, "远端", "", 0,
         S("warning|计数寄存器变量 输入不合法|G12000 的序号超出本字段的范围（0-9999），未写入。")},
        {"a counter beyond the holder", CombCount, "C10000", "", 0,
         S("warning|组合逻辑计数寄存器 输入不合法|C10000 的序号超出本字段的范围（0-9999），未写入。")},
        {"a counter on the combinational page", CombCount, "G5", "", 0,
         S("warning|组合逻辑计数寄存器 输入不合法|格式不正确！\n支持类型：C\n请输入 寄存器类型+序号，例如：C5\n"
           "（如：C5 可直接输入；或输入已定义变量名/别名）")},
    };
    // These two registers do exist, so their refusal can only come from the 0-9999 range. G10001
    // in the table above is missing, and its row shows that the range is checked before creation
    // is offered.
    addBeyondTheBlock("G", 12000, true, "远端");
    addBeyondTheBlock("C", 10000, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> editor = makeEditor(c.type == CombCount);
        // The editor has to be visible, because a warning still waiting in the event loop is
        // dropped when the editor is hidden.
        editor->show();
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(c.type));
        RecordPage* p = editor->page(c.type);
        QLineEdit* field = qobject_cast<QLineEdit*>(p->fieldWidget(S("regDisplay")));
        QSpinBox* index = qobject_cast<QSpinBox*>(p->fieldWidget(S("regIndex")));
        if (c.type == CombCount)
            field = qobject_cast<CombCountPage*>(p)->regDisplayEdit;
        if (auto* d = qobject_cast<DelayPage*>(p))
            d->modeCombo->setCurrentIndex(2);
        else if (auto* n = qobject_cast<CountPage*>(p))
            n->modeCombo->setCurrentIndex(1);
        index->setValue(9);  // a previous selection
        dialogs->asked.clear();
        field->setText(S(c.typed));
        // Typing was the edit; the check itself marks only a refusal.
        QSignalSpy edited(p, &RecordPage::fieldEdited);
        // Return makes the line edit report the end of editing, which starts the check; the
        // warning itself appears only once the events are processed on the next line.
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(edited.count() > 0, !c.warning.isEmpty());
        EXPECT_EQ(field->text(), S(c.shown));
        EXPECT_EQ(index->value(), c.selectedIndex);
        EXPECT_EQ(dialogs->asked, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning});
    }
}

TEST_F(TimingPagesTest, EmptiedCombinationalCountResetsToC0)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(true);
    auto* c = open<CombCountPage>(*editor, CombCount);
    finishEdit(c->regDisplayEdit, S("C2"));
    EXPECT_EQ(c->regIndexSpin->value(), 2);
    // An empty field is a valid entry here, unlike a wrong name: the selection goes back to C0
    // without a warning.
    finishEdit(c->regDisplayEdit, QString());
    EXPECT_EQ(c->regIndexSpin->value(), 0);
    EXPECT_EQ(c->regTypeCombo->currentText(), S("C"));
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(TimingPagesTest, MissingRegisterIsOfferedForCreation)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    CountPage* c = open<CountPage>(*editor, Count);
    c->modeCombo->setCurrentIndex(1);
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    // Creation needs two answers, Yes to the question and acceptance of the dialog. The new
    // variable's plain name replaces the typed text, so g014 becomes G14, while an existing
    // register keeps its typed zeros, as G010 does in the field checks.
    finishEdit(c->regDisplayEdit, S("g014"));
    EXPECT_EQ(c->regDisplayEdit->text(), S("G14"));
    EXPECT_EQ(c->regIndexSpin->value(), 14);
    const VariableEntry* created = table("G")->getVariableByName(S("G14"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->nodeId, kNode);
}

// The creation dialog takes the focus from the field, which ends its edit
// once more: that second check must not ask again or create twice.
TEST_F(TimingPagesTest, AnEditEndingDuringItsOwnCheckIsIgnored)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    CountPage* c = open<CountPage>(*editor, Count);
    c->modeCombo->setCurrentIndex(1);
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    // A spare answer: were the nested check to run, it would get a Yes as well and go on to a
    // second dialog, which the counts below would show.
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    dialogs->dialogAnswers.push_back([c](QDialog&) {
        emit c->regDisplayEdit->editingFinished();
        return int(QDialog::Accepted);
    });
    QSignalSpy edited(c, &RecordPage::fieldEdited);
    finishEdit(c->regDisplayEdit, S("G20"));
    EXPECT_EQ(dialogs->askedOf(S("ask")).size(), 1);
    EXPECT_EQ(dialogs->askedOf(S("dialog")).size(), 1);
    EXPECT_EQ(c->regIndexSpin->value(), 20);
    // The G variables from SetUp are all global, so the single local one is the G20 created here.
    EXPECT_EQ(table("G")->getLocalVariables(kNode).size(), 1);
    EXPECT_GE(edited.count(), 1) << "a created register is an edit of the line";
}

TEST_F(TimingPagesTest, HourMinuteBlockCreation)
{
    // %1 and %2 are the first and last register of the block, for example 30 and 33, and %3 names
    // the missing ones. If the whole block is missing, one phrase replaces the list.
    const QString question =
        S("ask|寄存器时分 - 连续变量缺失|寄存器时分模式需要占用 G%1 ~ G%2（时/分/秒/10毫秒）。\n\n目前 %3 未在变量表中找到！\n\n"
          "是否立即批量自动创建这些缺失变量？\n  · 优先创建到「当前节点」的局部变量\n  · 序号固定（不可修改）\n"
          "  · 别名与初始值将使用默认值（空别名、初始值0），创建后可到变量管理器中修改");
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->show();
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);

    // Half a block, declined: the field shows the selection again.
    addGlobal("G", 31);
    addGlobal("G", 33);
    // G31 and G33 exist, so only G30 and G32 are reported. No answer is queued, which counts as
    // declining.
    finishEdit(d->regTimeDisplayEdit, S("g30"));
    EXPECT_EQ(dialogs->asked, QStringList{question.arg(30).arg(33).arg(S("G30、G32 共 2 个"))});
    EXPECT_EQ(d->regTimeDisplayEdit->text(), S("G0"));
    EXPECT_EQ(d->regTimeIndexSpin->value(), 0);
    EXPECT_FALSE(d->regTimeSpins.at(0)->isEnabled());

    // A whole block, accepted: four local variables with the value 0.
    dialogs->asked.clear();
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    finishEdit(d->regTimeDisplayEdit, S("G50"));
    EXPECT_EQ(dialogs->asked, QStringList{question.arg(50).arg(53).arg(S("这 4 个变量全部"))});
    for (int k = 0; k < 4; ++k) {
        const VariableEntry* e = table("G")->getVariableByName(S("G%1").arg(50 + k));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isGlobal);
        EXPECT_EQ(e->value.toInt(), 0);
        EXPECT_TRUE(d->regTimeSpins.at(k)->isEnabled());
    }
    EXPECT_EQ(d->regTimeDisplayEdit->text(), S("G50"));
    EXPECT_EQ(d->regTimeIndexSpin->value(), 50);

    // A constant that names no variable is refused; the spin boxes go off.
    dialogs->asked.clear();
    finishEdit(d->regTimeDisplayEdit, S("7"));
    QApplication::processEvents();
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|寄存器时分变量 输入不合法|格式不正确！\n只能输入以下格式：\n  寄存器类型+序号，例如：G5\n")});
    // A refused text empties the field, in contrast to a declined creation, which puts back the
    // name of the current selection.
    EXPECT_EQ(d->regTimeDisplayEdit->text(), QString());
    EXPECT_FALSE(d->regTimeSpins.at(0)->isEnabled());
}

// Room for only two more G variables: half the block is created, the rest
// refused; the field goes back to the register the line still names.
TEST_F(TimingPagesTest, PartlyFailedBlockCreationKeepsFieldAndSelectionTogether)
{
    TypedVariableTable* g = table("G");
    QList<int> fillers;
    // Adds variables until the table reports no room with a negative position; the upper bound
    // only ends the loop. Their names begin with F and their numbers start at 1000, so none
    // collides with the G50 block.
    for (int i = 0; i < 100000; ++i) {
        const int position = g->addVariable(S("F%1").arg(i), QString(), false, S("99"), 1000 + i);
        if (position < 0)
            break;
        fillers << position;
    }
    ASSERT_GE(fillers.size(), 2);
    // Removing two entries leaves exactly two places: G50 and G51 take them, and G52 and G53 fail.
    g->removeVariable(fillers.takeLast());
    g->removeVariable(fillers.takeLast());
    store->initialize(0x10000);  // the share-out again, around the entries that remain

    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    finishEdit(d->regTimeDisplayEdit, S("G50"));
    EXPECT_EQ(dialogs->askedOf(S("warning")),
              QStringList{S("warning|部分变量创建失败|以下变量因序号冲突创建失败：\nG52、G53\n\n可到变量管理器中检查冲突项后重试。")});
    EXPECT_NE(g->getVariableByName(S("G50")), nullptr);
    EXPECT_NE(g->getVariableByName(S("G51")), nullptr);
    EXPECT_EQ(g->getVariableByName(S("G52")), nullptr);
    // Half a block cannot be selected, so text and index both return to G0 even though G50 now
    // exists, and the time boxes stay disabled.
    EXPECT_EQ(d->regTimeDisplayEdit->text(), S("G0"));
    EXPECT_EQ(d->regTimeIndexSpin->value(), 0);
    EXPECT_FALSE(d->regTimeSpins.at(0)->isEnabled());
}

// A typed block shows its registers as the picker does: a value the spin
// box cannot hold at the limit, with a warning, and the register untouched.
TEST_F(TimingPagesTest, TypedBlockShowsAValueBeyondTheSpinAtItsLimit)
{
    const int g10 = table("G")->findIndexByName(S("G10"));
    setValue("G", g10, 30);
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);
    finishEdit(d->regTimeDisplayEdit, S("G10"));
    // Only the hour is listed, since the 2, 3 and 4 of the other registers fit their boxes. 30 is
    // shown as 23 while the register keeps 30.
    EXPECT_EQ(dialogs->asked,
              QStringList{S("warning|变量值超出范围|以下延时时间变量的值超出输入范围，页面按范围边界显示，变量本身的值未修改：\n\n"
                            "[G]10 (时) = 30，显示为 23")});
    EXPECT_EQ(d->regTimeSpins.at(0)->value(), 23);
    EXPECT_EQ(d->regTimeSpins.at(1)->value(), 2);
    EXPECT_EQ(valueOf("G", g10), 30);
}

TEST_F(TimingPagesTest, WarningIsDroppedWhenTheEditorIsHidden)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->show();
    CountPage* c = open<CountPage>(*editor, Count);
    c->modeCombo->setCurrentIndex(1);
    finishEdit(c->regDisplayEdit, S("speed"));
    // Hidden before any events are processed, so the warning is still pending at this moment and
    // must not appear over a closed editor.
    editor->hide();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

}  // namespace

namespace {

TEST_F(TimingPagesTest, ClearingTheFieldsWritesNoRegister)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    editor->show();
    DelayPage* d = open<DelayPage>(*editor, Delay);
    d->modeCombo->setCurrentIndex(3);
    finishEdit(d->regTimeDisplayEdit, S("G10"));
    d->headEdit()->setText(S("L3"));
    // Watches from after the block was loaded. Clearing sets the time boxes to 0, and if that went
    // through as an edit, G10 to G13 would lose their 1 to 4.
    QSignalSpy changed(table("G"), &TypedVariableTable::valueChanged);
    CountPage* c = open<CountPage>(*editor, Count);
    c->jumpTargetEdit->setText(S("A2"));

    editor->clearInstructionFields();
    EXPECT_EQ(changed.count(), 0);
    // Clearing differs from switching to a page: mode and numbers return to their defaults, but
    // the head and the jump target end up empty instead of being filled in again, as with F1 on a
    // switch.
    EXPECT_TRUE(d->headEdit()->text().isEmpty());
    EXPECT_EQ(d->modeCombo->currentIndex(), 0);
    EXPECT_EQ(d->valueSpin->value(), 100);
    EXPECT_TRUE(d->regTimeDisplayEdit->text().isEmpty());
    EXPECT_EQ(d->regTimeIndexSpin->value(), 0);
    for (QSpinBox* spin : d->regTimeSpins)
        EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(valueOf("G", table("G")->findIndexByName(S("G11"))), 2);
    EXPECT_TRUE(c->jumpTargetEdit->text().isEmpty());
    EXPECT_EQ(c->valueSpin->value(), 10);
}

}  // namespace
