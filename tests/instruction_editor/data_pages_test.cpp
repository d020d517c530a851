// The frame loop, pipe and clock pages with real widgets: every mode
// composed, written, read back into a fresh editor and written again; the
// rows each mode shows; the pipe id clean-up, port lists and register
// checks; the clock's presets, templates and summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "language/clock_schedule.h"
#include "instruction_editor/data_pages.h"
#include "page_test_support.h"

namespace {

using namespace pagetest;

// Drives the frame loop, pipe and clock pages through their real widgets and compares the line
// text, the row visibility and the warnings that come out. The cases in kCases set widgets on a
// page and name the text expected, and the round-trip test hands them to expectRoundTrip one by
// one; the other page tests open a page from makeEditor and check it directly. Register entries
// are checked against the variables added in SetUp, so a changed number or alias there changes
// expected text further down. The last two tests call the clock schedule code without an editor.
class DataPagesTest : public EditorPagesTest {
protected:
    void SetUp() override
    {
        // An override hides the base version and gtest does not chain the two, so the base set-up
        // has to be called by name.
        EditorPagesTest::SetUp();
        // These registers are typed in by the cases below: "pa3" must come out as Pa3, the alias
        // 料位 as V1, and W5 serves as the node-local one. Pa9 is not added, and the case of a
        // device register that is not configured depends on that.
        add("Pa", 3, true);
        add("V", 1, true, "料位");
        add("W", 5, false);
    }
};

// The cast gives null for a page of another class, and the callers dereference the result at once.
// A case therefore has to use the helper that fits the instruction type it names.
FrameLoopPage* loop(RecordPage* p)
{
    return qobject_cast<FrameLoopPage*>(p);
}
PipePage* pipe(RecordPage* p)
{
    return qobject_cast<PipePage*>(p);
}

// The bool picks the section kind, true for combinational, and changes the text itself: the first
// frame loop mode writes 等待 with false, and 检测 plus a relation with true. The expected text starts
// at the bracket, without the head. Widgets that a case leaves alone keep their defaults, and
// these are part of the expectation, such as the action 暂停 in the thread range case.
const RoundTripCase kCases[] = {
    {"frame loop wait", FrameLoop, false,
     [](RecordPage* p) {
         loop(p)->targetThreadSpin->setValue(2);
         loop(p)->targetFrameSpin->setValue(5);
     },
     "[帧环_等待_2_5]-->"},
    {"frame loop detection with its relation", FrameLoop, true,
     [](RecordPage* p) {
         loop(p)->targetThreadSpin->setValue(2);
         loop(p)->targetFrameSpin->setValue(5);
         loop(p)->relationCombo->setCurrentIndex(1);
     },
     "[帧环_检测_2_5_或]-->"},
    {"frame loop jump", FrameLoop, false,
     [](RecordPage* p) {
         // The mode is set by index: 0 waits or detects depending on the section, 1 jumps, 2
         // controls.
         loop(p)->modeCombo->setCurrentIndex(1);
         loop(p)->targetThreadSpin->setValue(3);
         loop(p)->targetFrameSpin->setValue(4);
     },
     "[帧环_跳转_3_4]-->"},
    {"frame loop control of one thread", FrameLoop, false,
     [](RecordPage* p) {
         loop(p)->modeCombo->setCurrentIndex(2);
         loop(p)->singleThreadSpin->setValue(2);
         loop(p)->controlModeCombo->setCurrentIndex(2);
     },
     "[帧环_控制_单线程操作_2_停止]-->"},
    {"frame loop control of a thread range", FrameLoop, false,
     [](RecordPage* p) {
         loop(p)->modeCombo->setCurrentIndex(2);
         loop(p)->operationCombo->setCurrentIndex(1);
         // The start 10 lies above the end 3, and the line keeps both as entered: the range is
         // neither swapped nor clamped.
         loop(p)->startThreadSpin->setValue(10);
         loop(p)->endThreadSpin->setValue(3);
     },
     "[帧环_控制_多线程操作_10_3_暂停]-->"},
    {"pipe state shift", Pipe, false,
     [](RecordPage* p) {
         pipe(p)->auxStartBitCombo->setCurrentText(S("B2"));
         pipe(p)->shiftDirectionCombo->setCurrentIndex(1);
         pipe(p)->endStartBitCombo->setCurrentText(S("B5"));
     },
     "[管道_状态移位_B2_右移_B5]-->"},
    {"pipe data to flags", Pipe, false,
     [](RecordPage* p) {
         pipe(p)->modeCombo->setCurrentText(S("数据转位"));
         pipe(p)->dataRegisterEdit->setText(S("G4"));
         // The state type has to come before the ports. It refills both port boxes, and B1 and B3
         // are entries of the flag list, not of the output list that a fresh page starts with.
         pipe(p)->stateTypeCombo->setCurrentText(S("标志"));
         pipe(p)->portStartCombo->setCurrentText(S("B1"));
         pipe(p)->portEndCombo->setCurrentText(S("B3"));
     },
     "[管道_数据转位_G4_=>_B1->B3]-->"},
    {"pipe data to outputs", Pipe, false,
     [](RecordPage* p) {
         pipe(p)->modeCombo->setCurrentText(S("数据转位"));
         pipe(p)->dataRegisterEdit->setText(S("V1"));
         // The lookup goes by the item data, which is the bare address as the line writes it, so
         // the case does not depend on how the entry's label reads.
         pipe(p)->portStartCombo->setCurrentIndex(pipe(p)->portStartCombo->findData(S("DO0.1")));
         pipe(p)->portEndCombo->setCurrentIndex(pipe(p)->portEndCombo->findData(S("DO1.4")));
     },
     "[管道_数据转位_V1_=>_DO0.1->DO1.4]-->"},
    {"pipe in", Pipe, false,
     [](RecordPage* p) {
         pipe(p)->modeCombo->setCurrentText(S("数据入管"));
         // The register is typed in lower case and appears as Pa3 in the line. The id is typed as
         // a bare 2, and its P prefix is put on when the line is written.
         finishEdit(pipe(p)->inRegisterEdit, S("pa3"));
         pipe(p)->inIdEdit->setText(S("2"));
     },
     "[管道_数据入管_Pa3=>P2]-->"},
    {"pipe out in a combinational section", Pipe, true,
     [](RecordPage* p) {
         pipe(p)->modeCombo->setCurrentText(S("数据出管"));
         pipe(p)->outIdEdit->setText(S("3"));
         finishEdit(pipe(p)->outRegisterEdit, S("w5"));
     },
     "[管道_数据出管_P3=>W5]-->"},
    {"clock by a template", Clock, true,
     [](RecordPage* p) {
         // The template is found by its label. If no button bears that text, nothing is clicked
         // and the case fails on the expected line instead of here. The fields run from second to
         // weekday, so 8:30 on working days gives 0, 30, 8, two stars and 1-5.
         for (QPushButton* b : p->findChildren<QPushButton*>())
             if (b->text() == S("工作日 8:30"))
                 b->click();
     },
     "[时钟_0_30_8_*_*_1-5]-->"},
    {"clock with an emptied field", Clock, true,
     [](RecordPage* p) { qobject_cast<ClockPage*>(p)->fieldEdits.at(1)->clear(); }, "[时钟_0_*_*_*_*_*]-->"},
};

TEST_F(DataPagesTest, EveryModeRoundTripsThroughWriterAndReader)
{
    for (const RoundTripCase& c : kCases)
        expectRoundTrip(c);
    // None of the cases may raise a dialog on the way. The log is joined into the failure message
    // to show which one did.
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

// Takes the page through a sequential and then a combinational editor. The rows are asked with
// isVisibleTo(page), which tells whether a row would show if the page did, so neither editor has
// to be shown.
TEST_F(DataPagesTest, FrameLoopRowsFollowModeAndHead)
{
    std::unique_ptr<InstructionEditor> seq = makeEditor(false);
    FrameLoopPage* p = open<FrameLoopPage>(*seq, FrameLoop);
    EXPECT_EQ(p->modeCombo->itemText(0), S("帧环等待"));
    EXPECT_TRUE(p->targetRow->isVisibleTo(p));
    EXPECT_FALSE(p->relationRow->isVisibleTo(p));
    // The relation row follows the typed head, not just the editor's section. A lower-case c
    // brings it up even in this sequential editor, and L hides it again.
    p->headEdit()->setText(S("c"));
    EXPECT_TRUE(p->relationRow->isVisibleTo(p));
    p->headEdit()->setText(S("L"));
    EXPECT_FALSE(p->relationRow->isVisibleTo(p));

    // The operation only shows once control is chosen.
    p->operationCombo->setCurrentIndex(1);
    EXPECT_FALSE(p->controlPart->isVisibleTo(p));
    p->modeCombo->setCurrentIndex(2);
    EXPECT_FALSE(p->targetRow->isVisibleTo(p));
    // The operation picked while the control part was hidden has been kept: index 1, several
    // threads, is in force as soon as control is chosen.
    EXPECT_TRUE(p->multiThreadPart->isVisibleTo(p));
    EXPECT_FALSE(p->singleThreadRow->isVisibleTo(p));
    EXPECT_TRUE(p->controlModeRow->isVisibleTo(p));

    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    FrameLoopPage* c = open<FrameLoopPage>(*comb, FrameLoop);
    EXPECT_EQ(c->modeCombo->itemText(0), S("帧环检测"));
    EXPECT_EQ(c->headEdit()->text(), S("C"));
    EXPECT_TRUE(c->relationRow->isVisibleTo(c));
    EXPECT_EQ(c->relationCombo->currentText(), S("与"));
    // Leaving the first mode hides the row although the head is still C, and coming back shows it
    // again.
    c->modeCombo->setCurrentIndex(1);
    EXPECT_FALSE(c->relationRow->isVisibleTo(c));
    c->modeCombo->setCurrentIndex(0);
    EXPECT_TRUE(c->relationRow->isVisibleTo(c));

    // Every field is part of the line: each change is an edit.
    QSignalSpy edited(c, &RecordPage::fieldEdited);
    c->relationCombo->setCurrentIndex(1);
    c->controlModeCombo->setCurrentIndex(1);
    c->operationCombo->setCurrentIndex(1);
    c->endThreadSpin->setValue(4);
    // One signal for each change. Three of the four touch fields of the control mode while the
    // page stands on its first mode, and they count all the same.
    EXPECT_EQ(edited.count(), 4);
}

// A frame-loop line keeps its kind in either section: a detection read by
// the sequential editor detects again, a wait read by the combinational one
// waits again; every thread, frame and action comes back.
TEST_F(DataPagesTest, FrameLoopAndClockLinesComeBackUnchanged)
{
    struct Case {
        const char* line;
        bool combinational;
        const char* written;  // null: the line itself
    };
    // The bool is the kind of the reading editor, which need not match the kind of frame-loop
    // instruction in the line. Just the first case is written differently: a detection without a
    // relation comes back with the default 与. Numbers such as 100_1000, 65535_65535 and 0_0 in the
    // head must survive without being clamped.
    const Case cases[] = {
        {"L1_3[帧环_检测_3_1]-->", false, "L1_3[帧环_检测_3_1_与]-->"},
        {"L1_3[帧环_检测_3_1_或]-->", false, nullptr},
        {"L2_3[帧环_等待_99_999]-->", false, nullptr},
        {"C1_2[帧环_等待_2_5]-->", true, nullptr},
        {"C1_2[帧环_检测_2_5_或]-->", true, nullptr},
        {"C0_0[帧环_控制_单线程操作_4_停止]-->", true, nullptr},
        {"L100_1000[帧环_跳转_1_1]-->", false, nullptr},
        {"L1_6[帧环_控制_多线程操作_1_3_暂停]-->", false, nullptr},
        {"C65535_65535[时钟_*/5_0,30_8-17_1_1_7]-->", true, nullptr},
        {"C1_1[时钟_59_59_23_31_12_7]-->", true, nullptr},
        {"C0_0[时钟_0_0_8_*_*_1-5]-->", true, nullptr},
        {"L0_0[帧环_等待_1_1]-->", false, nullptr},
    };
    for (const Case& c : cases)
        expectKept(c.line, c.combinational, c.written);

    // The first mode is named after the kind it writes, until the page is
    // switched to again.
    std::unique_ptr<InstructionEditor> seq = makeEditor(false);
    ASSERT_TRUE(seq->parseInstructionString(S("L1_3[帧环_检测_3_1]-->")));
    FrameLoopPage* p = loop(seq->page(FrameLoop));
    EXPECT_EQ(p->modeCombo->currentText(), S("帧环检测"));
    EXPECT_TRUE(p->relationRow->isVisibleTo(p));
    // Going to another page and back gives the first mode the name that fits the section again.
    // The count of 3 at the end shows that the entry was renamed and no fourth one added.
    open<RecordPage>(*seq, Wait);
    open<FrameLoopPage>(*seq, FrameLoop);
    EXPECT_EQ(p->modeCombo->itemText(0), S("帧环等待"));
    EXPECT_FALSE(p->relationRow->isVisibleTo(p));
    EXPECT_EQ(p->modeCombo->count(), 3);
}

TEST_F(DataPagesTest, PipeModesAndDefaults)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    PipePage* p = open<PipePage>(*editor, Pipe);
    EXPECT_EQ(p->modeCombo->count(), 4);
    EXPECT_TRUE(p->shiftGroup->isVisibleTo(p));
    p->modeCombo->setCurrentText(S("数据出管"));
    EXPECT_TRUE(p->outGroup->isVisibleTo(p));
    EXPECT_FALSE(p->shiftGroup->isVisibleTo(p));
    p->outRegisterEdit->setText(S("G1"));
    p->outIdEdit->setText(S("7"));
    // Choosing the type again resets the inputs, the register to empty and the id to 1, but keeps
    // the chosen mode.
    editor->onInstructionTypeChanged(Pipe);
    EXPECT_TRUE(p->outRegisterEdit->text().isEmpty());
    EXPECT_EQ(p->outIdEdit->text(), S("1"));
    EXPECT_EQ(p->modeCombo->currentText(), S("数据出管"));

    // A combinational editor has no 数据转位; a page on it falls back.
    p->modeCombo->setCurrentText(S("数据转位"));
    editor->setSectionHeaderFormat(S("C1((组合逻辑))-->"));
    editor->onInstructionTypeChanged(Pipe);
    EXPECT_EQ(p->modeCombo->count(), 3);
    EXPECT_EQ(p->modeCombo->findText(S("数据转位")), -1);
    EXPECT_EQ(p->modeCombo->currentText(), S("状态移位"));
}

TEST_F(DataPagesTest, PipeIdsAndPorts)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(false);
    PipePage* p = open<PipePage>(*editor, Pipe);
    // Letters are dropped, and an empty or zero id becomes 1: a12b gives 12 and 00 gives 1. The
    // text is read right after setText, so the clean-up must react to the text change and cannot
    // wait for the edit to be finished.
    const std::pair<const char*, const char*> ids[] = {{"a12b", "12"}, {"", "1"}, {"0", "1"}, {"00", "1"}, {"7", "7"}};
    for (const auto& [typed, kept] : ids) {
        p->inIdEdit->setText(S(typed));
        EXPECT_EQ(p->inIdEdit->text(), S(kept)) << typed;
    }
    EXPECT_EQ(p->fieldText(S("startPort")), S("DO0.0"));
    p->stateTypeCombo->setCurrentText(S("标志"));
    // A new state type refills both boxes and selects the first entry, here B0 out of B0 to B9.
    // Switching back to outputs must give DO0.0 again and leave no flag behind.
    for (QComboBox* ports : {p->portStartCombo, p->portEndCombo}) {
        EXPECT_EQ(ports->count(), 10);
        EXPECT_EQ(ports->itemText(9), S("B9"));
        EXPECT_EQ(ports->currentText(), S("B0"));
    }
    p->stateTypeCombo->setCurrentText(S("输出"));
    EXPECT_EQ(p->fieldText(S("endPort")), S("DO0.0"));
    EXPECT_GT(p->portEndCombo->count(), 10);
}

TEST_F(DataPagesTest, PipeRegisterChecks)
{
    // The hints name the same four types in a different order, V first for the way in and G first
    // for the way out, so each field needs its own text.
    const QString inHint = S("格式不正确！\n支持寄存器类型：V、G、W、Pa\n请输入 寄存器类型+序号，例如：V5、G5、W5、Pa5\n"
                             "（如：V5、G5、W5、Pa5 可直接输入；或输入已定义变量名/别名）");
    const QString outHint = S("格式不正确！\n支持寄存器类型：G、W、V、Pa\n请输入 寄存器类型+序号，例如：G5、W5、V5、Pa5\n"
                              "（如：G5、W5、V5、Pa5 可直接输入；或输入已定义变量名/别名）");
    struct Case {
        const char* name;
        bool out;
        const char* typed;
        // What the field holds once the edit is finished; a refused entry leaves it empty.
        const char* shown;
        // The log entry as kind, title and text joined by bars, or empty when no dialog may open.
        QString warning;
    };
    const Case cases[] = {
        {"letters in normal form", false, "pa3", "Pa3", ""},
        {"an alias becomes its register", false, "料位", "V1", ""},
        {"a node-local register", true, "W5", "W5", ""},
        {"a name that is no variable", false, "speed", "", "warning|管道入管寄存器 输入不合法|" + inHint},
        {"a device register not configured", true, "Pa9", "",
         S("warning|管道出管寄存器 输入不合法|Pa9 未在变量表中找到！\n\nPa 类型变量不能手动创建，\n"
           "请先到「全局资源管理 → 执行器」界面配置对应设备，\n配置完成后该变量才会出现在变量表中。")},
        // A type the field does not take is refused by its type, before it
        // is looked for (no creation offer, no device message).
        {"a flag register out of a pipe", true, "F3", "", "warning|管道出管寄存器 输入不合法|" + outHint},
        {"a sensor register out of a pipe", true, "Ai3", "", "warning|管道出管寄存器 输入不合法|" + outHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> editor = makeEditor(false);
        editor->show();
        PipePage* p = open<PipePage>(*editor, Pipe);
        // The dialog log outlives the editor of a single case, so it is emptied before the entry
        // under test is typed.
        dialogs->asked.clear();
        QLineEdit* field = c.out ? p->outRegisterEdit : p->inRegisterEdit;
        finishEdit(field, S(c.typed));
        // Lets queued work run before the checks, so that a warning raised from the event loop is
        // in the log as well.
        QApplication::processEvents();
        EXPECT_EQ(field->text(), S(c.shown));
        // The whole log is compared, so a second dialog for the same entry fails just as a missing
        // one does.
        EXPECT_EQ(dialogs->asked, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning});
    }
}

TEST_F(DataPagesTest, ClockPresetsAndSummary)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor(true);
    ClockPage* p = open<ClockPage>(*editor, Clock);
    EXPECT_EQ(p->sequenceSpin()->value(), 3);
    EXPECT_EQ(p->frameSpin()->value(), 3);
    EXPECT_EQ(p->expressionLabel->text(), S("0 0 * * * *"));
    EXPECT_EQ(p->meaningLabel->text(), S("每时 0分 0秒，每天"));

    QComboBox* minutes = p->presetCombos.at(1);
    // Picking a preset writes its expression into the field and puts the box back on 预设…, so the
    // box does not go on showing a choice that the field may no longer hold. Going to index 0
    // leaves the field as it is.
    minutes->setCurrentIndex(minutes->findText(S("每15分钟")));
    EXPECT_EQ(p->fieldEdits.at(1)->text(), S("*/15"));
    EXPECT_EQ(minutes->currentText(), S("预设…"));
    minutes->setCurrentIndex(0);
    EXPECT_EQ(p->fieldEdits.at(1)->text(), S("*/15"));

    // Index 5 is the weekday, the last of the six fields that start with the seconds. Day 7 reads
    // as Sunday, so 6,7 becomes 周六、周日.
    p->fieldEdits.at(5)->setText(S("6,7"));
    EXPECT_EQ(p->expressionLabel->text(), S("0 */15 * * * 6,7"));
    EXPECT_EQ(p->meaningLabel->text(), S("每时 每15分 0秒，星期：周六、周日"));
}

TEST(ClockScheduleTest, FieldsInWords)
{
    struct Case {
        const char* value;
        const char* unit;
        bool weekdays;
        const char* words;
    };
    // Numbers get their unit and lose a leading zero, so 08 with 时 gives 8时. Weekday names cover 1
    // to 7, and one value outside that range drops the names for the whole field: 1,3,9 stays as
    // it is and 0-6 becomes 0~6. Blanks after a comma are accepted. Text that is no number, step,
    // list or range comes back as typed, without the unit.
    const Case cases[] = {
        {"", "时", false, "每时"},          {"*", "分", false, "每分"},
        {"*/5", "秒", false, "每5秒"},      {"1-15", "日", false, "1~15日"},
        {"1-5", "", true, "星期：周一~周五"}, {"0-6", "", true, "0~6"},
        {"1-8", "", true, "1~8"},           {"8", "", true, "8"},
        {"1,3,9", "", true, "1,3,9"},       {"1, 3", "", true, "星期：周一、周三"},
        {"MON", "", true, "MON"},           {"abc", "秒", false, "abc"},
        {"0,30", "秒", false, "0,30秒"},    {"1-2-3", "时", false, "1-2-3"},
        {"08", "时", false, "8时"},         {"7", "", true, "星期：周日"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeCronField(S(c.value), S(c.unit), c.weekdays), S(c.words)) << c.value;
}

TEST(ClockScheduleTest, MeaningOfWholeSchedules)
{
    struct Case {
        ClockSchedule schedule;
        const char* expression;
        const char* meaning;
    };
    // The time is told from hours down to seconds, then the date, with months before days. Stars
    // in the day, month and weekday fields together read as 每天, and a given weekday takes the
    // place of that word. An empty or blank field counts as a star in both outputs, as the last
    // case shows.
    const Case cases[] = {
        {{S("0"), S("30"), S("8"), S("*"), S("*"), S("1-5")}, "0 30 8 * * 1-5", "8时 30分 0秒，星期：周一~周五"},
        {{S("0"), S("*/30"), S("*"), S("*"), S("*"), S("*")}, "0 */30 * * * *", "每时 每30分 0秒，每天"},
        {{S("0"), S("0"), S("*"), S("1-15"), S("*"), S("*")}, "0 0 * 1-15 * *", "每时 0分 0秒，1~15日"},
        {{S("0"), S("0"), S("*"), S("1"), S("1-6"), S("*")}, "0 0 * 1 1-6 *", "每时 0分 0秒，1~6月，1日"},
        {{S("0"), S("0"), S("*"), S("*"), S("*"), S("1")}, "0 0 * * * 1", "每时 0分 0秒，星期：周一"},
        {{S(" "), S(""), S("*"), S("*"), S("*"), S("*")}, "* * * * * *", "每时 每分 每秒，每天"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.schedule.expression(), S(c.expression));
        EXPECT_EQ(c.schedule.meaning(), S(c.meaning));
    }
}

}  // namespace
