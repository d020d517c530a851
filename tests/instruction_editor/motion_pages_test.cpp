// The motion page and its multi-axis dialog with real widgets: lines composed
// on the page, written and read back; the axis rules; the register fields
// with their check and the creation of missing variables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "edit_marks.h"
#include "language/grammar_support.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/multi_axis_dialog.h"
#include "instruction_editor/register_field_check.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// Decodes the literal as UTF-8 whatever the local 8-bit encoding is, so the Chinese words in the
// expected lines compare exactly.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Types a register text into a field and finishes the edit as Return does.
void typeRegister(QLineEdit* field, const QString& text)
{
    // Setting the text alone does not emit editingFinished. The Return key does, and that signal
    // is what starts the register check, so a plain setText leaves a register unchecked.
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Each test gets a shown editor already switched to the motion page, a store holding four known
// variables, and scripted dialogs in place of real message boxes. Tests change nodeId and
// axisLimit directly. The editor sees such a change the next time it calls the hook or the
// provider.
class MotionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is a single instance shared by all tests in the process. It is emptied here
        // and again in TearDown, so that a variable created by one test cannot answer the lookup
        // of another.
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        // G5 and W5 carry an alias and V3 has none. A test that reads W5 therefore meets the alias
        // in the field, where a register without one shows its plain name.
        store->addVariable(S("G"), S("G5"), S("速度"), true, QString(), 5);
        store->addVariable(S("V"), S("V3"), QString(), true, QString(), 3);
        store->addVariable(S("W"), S("W5"), S("目标"), true, QString(), 5);
        // The name is all digits and differs from the index: "100" sits at index 9. This lets a
        // test tell a lookup by name from a number taken as an index.
        store->addVariable(S("G"), S("100"), QString(), true, QString(), 9);
        dialogs = std::make_shared<ScriptedUserDialogs>();
        // The lambda reads the member at each call, so a test can assign nodeId after the editor
        // is built and the next creation uses the new value.
        hooks.nodeId = [this] { return nodeId; };
        editor = std::make_unique<InstructionEditor>();
        editor->setUserDialogs(dialogs);
        editor->setNodeHooks(hooks);
        // The limit is also read through the fixture at call time, but changing axisLimit moves
        // nothing by itself. The fields follow once the range is refreshed or the page is switched
        // to again.
        editor->setMotionAxisCountProvider([this] { return axisLimit; });
        editor->setWarningPresenter([this](const QString& title, const QString& text) { warnings << title + "|" + text; });
        editor->setInstructionTypeFilter(sequentialInstructionTypes());
        editor->setSectionHeaderFormat(S("L1([时序逻辑])-->"));
        editor->setTextEditor(&program);
        // The editor has to be on screen for the refusal warnings of the register fields to
        // appear. A hidden editor swallows them.
        editor->show();
        // The entry is found by its type value and not by position, because the filter set above
        // decides which types the combo lists.
        editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(int(Motion)));
        // The cast gives null if the page has another class. The tests use the pointer without
        // checking it, and it dies with the editor.
        page = qobject_cast<MotionPage*>(editor->page(Motion));
    }
    void TearDown() override
    {
        // Destroys the editor while the text edit and the store it was given still exist. A test
        // may have reset it already, in which case this does nothing.
        editor.reset();
        store->clearAll();
    }
    // A second editor of the same node, to read lines into a page that was never filled.
    std::unique_ptr<InstructionEditor> reader() const
    {
        // The new editor shares dialogs, hooks and axis limit with the fixture's, but it has no
        // program text and is not shown. A test that wants it on screen calls show itself.
        auto other = std::make_unique<InstructionEditor>();
        other->setUserDialogs(dialogs);
        other->setNodeHooks(hooks);
        other->setMotionAxisCountProvider([this] { return axisLimit; });
        other->setInstructionTypeFilter(sequentialInstructionTypes());
        other->setSectionHeaderFormat(S("L1([时序逻辑])-->"));
        return other;
    }
    // Needed for editors other than the fixture's, whose own page is cached in the page member.
    MotionPage* motionPageOf(InstructionEditor& e) const { return qobject_cast<MotionPage*>(e.page(Motion)); }

    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    NodeHooks hooks;
    QString nodeId = S("12");
    // Axes 1 to 4 are in range unless a test changes this. Many expected results depend on the 4,
    // such as which lines raise the axis note.
    int axisLimit = 4;
    // Declared before the editor, so it is also destroyed after it. The editor is given only its
    // address.
    QTextEdit program;
    std::unique_ptr<InstructionEditor> editor;
    MotionPage* page = nullptr;
    QStringList warnings;
};

// A case sets just the fields that matter to it. Everything else in the expected line comes from
// the defaults of a fresh page, for example axis 1 and the forward direction.
struct MotionCase {
    const char* name;
    std::function<void(MotionPage*)> fill;
    const char* line;
};

// The cases cover the conversions between field and line. An axis list typed with the full-width
// comma is written with a space, "1，2" becoming "1 2", and a register typed in lower case is
// written in upper case, "g5" becoming "G5".
const MotionCase kMotionCases[] = {
    {"speed control with a constant ratio",
     [](MotionPage* p) {
         // The full-width comma is the separator inside the field. The line uses a space instead,
         // so the expected text reads "1 2".
         p->speedAxisEdit->setText(S("1，2"));
         p->ratioValueSpin->setValue(80);
     },
     "L1_1[运动_速度控制_1 2_插补速度_80]-->"},
    {"speed control with a typed ratio register",
     [](MotionPage* p) {
         p->speedTypeCombo->setCurrentText(S("DMA速度"));
         p->ratioSourceCombo->setCurrentText(S("寄存器模式"));
         // The register goes through the full check as if typed. G5 is in the store, so no
         // creation question interrupts the case.
         typeRegister(p->ratioRegister.field, S("g5"));
     },
     "L1_1[运动_速度控制_1_DMA速度_G5]-->"},
    {"single-axis move to a register",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("单轴运动"));
         p->singleAxisEdit->setText(S("3"));
         p->directionCombo->setCurrentText(S("反向"));
         p->dispSourceCombo->setCurrentText(S("寄存器"));
         typeRegister(p->dispRegister.field, S("v3"));
     },
     "L1_1[运动_单轴运动_3_DMA增量_反向_寄存器_V3]-->"},
    {"single-axis move by a constant",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("单轴运动"));
         p->mannerCombo->setCurrentText(S("DMA绝对"));
         p->dispValueSpin->setValue(2500);
     },
     "L1_1[运动_单轴运动_1_DMA绝对_正向_常数值_2500]-->"},
    {"wait for two axes",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("单轴等待"));
         p->waitAxisEdit->setText(S("2，4"));
         p->axisStateCombo->setCurrentText(S("反转状态"));
     },
     "L1_1[运动_单轴等待_2 4_反转状态]-->"},
    {"mechanical homing in reverse",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("单轴操作"));
         p->operationCombo->setCurrentText(S("回零"));
         // The direction belongs to mechanical homing and ends the line there. The next case,
         // homing at the current position, has no direction part.
         p->homingDirectionCombo->setCurrentText(S("反向"));
     },
     "L1_1[运动_单轴操作_1_回零_机械回零_反向]-->"},
    {"homing at the current position",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("单轴操作"));
         p->operationCombo->setCurrentText(S("回零"));
         p->homingModeCombo->setCurrentText(S("以当前位置为原点"));
     },
     "L1_1[运动_单轴操作_1_回零_以当前位置为原点]-->"},
    {"EtherCAT speed from a register",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("EtherCAT运动"));
         p->ecAxisSpin->setValue(3);
         p->ecSpeedSourceCombo->setCurrentText(S("寄存器"));
         // The lower-case text has to match the stored W5. The line carries the register name W5,
         // although that variable also has an alias.
         typeRegister(p->ecSpeedRegister.field, S("w5"));
     },
     "L1_1[运动_EtherCAT运动_PP模式_3_速度控制_寄存器_W5]-->"},
    {"EtherCAT position constant",
     [](MotionPage* p) {
         p->modeCombo->setCurrentText(S("EtherCAT运动"));
         p->ecControlCombo->setCurrentText(S("位置控制"));
         p->ecUpdateCombo->setCurrentText(S("立即"));
         p->ecPosCommandCombo->setCurrentText(S("相对位置"));
         p->ecPositionSpin->setValue(4000);
     },
     "L1_1[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_正向_常数值_4000]-->"},
};

TEST_F(MotionPageTest, LinesComposedOnThePageRoundTrip)
{
    for (const MotionCase& c : kMotionCases) {
        SCOPED_TRACE(c.name);
        // Every case starts on a new editor, so that values filled in by one case cannot leak into
        // the defaults that the next one relies on.
        std::unique_ptr<InstructionEditor> writer = reader();
        MotionPage* filled = motionPageOf(*writer);
        writer->typeCombo->setCurrentIndex(writer->typeCombo->findData(int(Motion)));
        c.fill(filled);
        const QString line = writer->generateCurrentInstruction();
        EXPECT_EQ(line, S(c.line));
        // Taken from the writing page for comparison with the record of the page that only read
        // the line. Equal text alone would not show that the register type and index were restored
        // too.
        const InstructionRecord written = filled->record();

        std::unique_ptr<InstructionEditor> other = reader();
        // A line that cannot be read ends the test here, since the comparisons below would only
        // describe a page that was never filled.
        ASSERT_TRUE(other->parseInstructionString(line));
        EXPECT_EQ(other->currentInstructionType(), int(Motion));
        EXPECT_EQ(other->generateCurrentInstruction(), S(c.line));
        const InstructionRecord read = motionPageOf(*other)->record();
        // These values are held beside the visible text, so a reader could display the right line
        // and still hold the wrong register. Keys that a case does not use must agree as well.
        for (const char* key : {"mode", "ratioRegType", "ratioRegIndex", "dispRegType", "dispRegIndex", "ecSpeedReg", "side"})
            EXPECT_EQ(read.value(S(key)), written.value(S(key))) << key;
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(MotionPageTest, ReadRegistersShowInTheirFieldsAndOlderSidesAsDirections)
{
    // V7 is not among the seeded variables, yet reading the line still puts it in the field by
    // name.
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[运动_速度控制_1 2_DMA速度_V7]-->")));
    EXPECT_EQ(page->ratioRegister.field->text(), S("V7"));
    EXPECT_TRUE(page->ratioRegister.container->isVisibleTo(page));
    EXPECT_EQ(page->speedAxisEdit->text(), S("1，2"));
    // The label repeats the axis list with the field's comma, not with the space used in the line.
    EXPECT_EQ(page->ratioLabel->text(), S("轴1，2常数值:"));
    // The older word for the negative side is accepted on reading and shown as the reverse
    // direction. Writing the line again uses the newer word, so such a line changes its text on
    // the round trip.
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[运动_单轴操作_2_回零_机械回零_负侧]-->")));
    EXPECT_EQ(page->homingDirectionCombo->currentText(), S("反向"));
    EXPECT_TRUE(page->modeWidgets[3]->isVisibleTo(page));
    EXPECT_FALSE(page->modeWidgets[0]->isVisibleTo(page));
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_2[运动_单轴操作_2_回零_机械回零_反向]-->"));
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[运动_EtherCAT运动_PP模式_1_位置控制_非立即_绝对位置_正向_寄存器_W5]-->")));
    // The field shows the alias of W5 because the store has one, while the index holder keeps the
    // register number. Comparing the visible text with "W5" would therefore fail here.
    EXPECT_EQ(page->ecPosRegister.field->text(), S("目标"));
    EXPECT_EQ(page->ecPosRegister.indexHolder->value(), 5);
}

// Lines the program check and the encoder take, read into a fresh page and
// written back without touching a field: every one says what it said. The
// axis limit of the fixture is 4; axes beyond it stay, with the page's note.
TEST_F(MotionPageTest, ValidLinesAreWrittenBackAsTheySay)
{
    struct Case {
        const char* line;
        const char* written;  // null: the line itself
        // True where the line names an axis above the fixture's limit of 4, as in "1 2 6" or axis
        // 64. The line must survive unchanged and the page must show its note.
        bool beyondLimit;
    };
    // The values sit at the edges on purpose: the smallest 32-bit integer as a speed, 2100000000
    // as a displacement, G4999 and D0 as registers. Only the line with the longer speed word is
    // rewritten; the others return unchanged, including the module line with an extra speed entry
    // at its end.
    const Case cases[] = {
        {"L1_2[运动_速度控制_1 2 6_轴速度_100]-->", nullptr, true},
        {"L1_2[运动_速度控制_1_单轴速度_10000]-->", "L1_2[运动_速度控制_1_轴速度_10000]-->", false},
        {"L1_2[运动_速度控制_2_插补速度_D7]-->", nullptr, false},
        {"L1_2[运动_速度控制_3_DMA速度_F9999]-->", nullptr, false},
        {"L1_2[运动_单轴运动_5_普通绝对_反向_寄存器_G4999]-->", nullptr, true},
        {"L1_2[运动_单轴运动_1_普通增量_正向_常数值_2100000000]-->", nullptr, false},
        {"L1_2[运动_单轴运动_4_DMA绝对_正向_寄存器_D0]-->", nullptr, false},
        {"L1_2[运动_单轴等待_6_反转状态]-->", nullptr, true},
        {"L1_2[运动_单轴操作_1 5_回零_以当前位置为原点_反向]-->", nullptr, true},
        {"L1_2[运动_单轴操作_2_回零_以当前位置为原点]-->", nullptr, false},
        {"L1_2[运动_单轴操作_3_回零_机械回零_反向]-->", nullptr, false},
        {"L1_2[运动_EtherCAT运动_PP模式_8_位置控制_立即_相对位置_反向_寄存器_G7]-->", nullptr, true},
        {"L1_2[运动_EtherCAT运动_PP模式_1_速度控制_常数值_-2147483648]-->", nullptr, false},
        {"L1_2[运动_EtherCAT运动_PP模式_64_位置控制_非立即_绝对位置_正向_常数值_-1000]-->", nullptr, true},
        {"L3_1[慢压指令_1_正向_W100]-->", nullptr, false},
        {"L1_1[慢压指令_0_负向_D2147483647]-->", nullptr, false},
        {"模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10]-->", nullptr, false},
        {"模块1_5[慢压指令_轴号=2_方向=负向_索引寄存器选择=W10_速度=3]-->", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new page for each line means that anything missing from the output was lost in
        // reading, and nothing can be left over from the line before.
        std::unique_ptr<InstructionEditor> other = reader();
        other->show();
        ASSERT_TRUE(other->parseInstructionString(S(c.line)));
        EXPECT_EQ(other->generateCurrentInstruction(), S(c.written ? c.written : c.line));
        // Visibility is asked relative to the page, so the answer concerns the note itself and not
        // whether its window happens to be shown.
        EXPECT_EQ(motionPageOf(*other)->axisNote->isVisibleTo(motionPageOf(*other)), c.beyondLimit);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(MotionPageTest, SlowPressIsComposedAsTheModuleWizardWritesIt)
{
    page->modeCombo->setCurrentText(S("慢压指令"));
    // The slow press widget has index 6, after the six modes that run from speed control to
    // EtherCAT.
    EXPECT_TRUE(page->modeWidgets[6]->isVisibleTo(page));
    page->slowPressAxisSpin->setValue(2);
    page->slowPressDirectionCombo->setCurrentText(S("负向"));
    page->slowPressRegTypeCombo->setCurrentText(S("W"));
    page->slowPressRegIndexSpin->setValue(100);
    // Under the ordinary head the values stand by position only: axis 2, direction, then register
    // type and index joined as W100.
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_1[慢压指令_2_负向_W100]-->"));
    // Under the module head the values are labelled.
    page->headEdit()->setText(S("模块"));
    EXPECT_EQ(editor->generateCurrentInstruction(), S("模块1_1[慢压指令_轴号=2_方向=负向_索引寄存器选择=W100]-->"));
}

TEST_F(MotionPageTest, AHomingModeChosenAnewStartsFromTheForwardSide)
{
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[运动_单轴操作_1_回零_机械回零_反向]-->")));
    // Setting the index from code does not emit activated, which Qt sends only for a choice by the
    // user. The next line emits it by hand to imitate that choice.
    page->homingModeCombo->setCurrentIndex(page->homingModeCombo->findText(S("以当前位置为原点")));
    emit page->homingModeCombo->activated(page->homingModeCombo->currentIndex());
    // The reverse side read from the line must not survive out of sight once its row is hidden, or
    // it would be written at the end of the line. Merely reading a line that has a side with this
    // mode keeps it.
    EXPECT_FALSE(page->homingDirectionRow->isVisibleTo(page));
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_2[运动_单轴操作_1_回零_以当前位置为原点]-->"));
}

// The motion page refreshes the line by itself only for typing in a register
// field and for the EtherCAT control and source selectors; every other field
// waits for the update command.
TEST_F(MotionPageTest, OnlyRegisterFieldsAndEthercatSelectorsMarkAnEdit)
{
    // The last value of each entry says whether a mark is expected. The ratio register gets its
    // text without a Return key, so the change of text is enough and no finished edit is needed.
    editmarks::expectEditMarks(page, {
                              {"mode", [this] { page->modeCombo->setCurrentIndex(1); }, false},
                              {"single axis", [this] { page->singleAxisEdit->setText(S("1")); }, false},
                              {"direction", [this] { page->directionCombo->setCurrentIndex(1); }, false},
                              {"displacement value", [this] { page->dispValueSpin->setValue(25); }, false},
                              {"speed axes", [this] { page->speedAxisEdit->setText(S("1")); }, false},
                              {"EtherCAT axis", [this] { page->ecAxisSpin->setValue(2); }, false},
                              {"ratio register", [this] { page->ratioRegister.field->setText(S("G3")); }, true},
                              {"EtherCAT control", [this] { page->ecControlCombo->setCurrentIndex(1); }, true},
                              {"EtherCAT speed source", [this] { page->ecSpeedSourceCombo->setCurrentIndex(1); }, true},
                          });
}

TEST_F(MotionPageTest, AxisFieldsFollowTheAxisLimit)
{
    // An ASCII comma becomes the full-width one without a range test.
    page->speedAxisEdit->clear();
    // Axis 7 is above the limit of 4 and still stays, because this path only replaces the comma.
    // The same list typed with the full-width comma would be tested against the range.
    page->speedAxisEdit->insert(S("1,7"));
    EXPECT_EQ(page->speedAxisEdit->text(), S("1，7"));
    EXPECT_EQ(page->ratioLabel->text(), S("轴1，7常数值:"));
    // Out of range on typing: the whole list becomes 1.
    page->waitAxisEdit->setText(S("1，9"));
    EXPECT_EQ(page->waitAxisEdit->text(), S("1"));
    page->singleAxisEdit->setText(S("5"));
    EXPECT_EQ(page->singleAxisEdit->text(), S("1"));
    // An empty field is left empty and not turned into 1, so a user can clear it before typing
    // another axis.
    page->singleAxisEdit->setText(QString());
    EXPECT_EQ(page->singleAxisEdit->text(), QString());
    page->speedAxisEdit->setText(QString());
    EXPECT_EQ(page->ratioLabel->text(), S("常数值:"));

    // The range refresh clamps instead.
    page->operationAxisEdit->blockSignals(true);
    // With signals on, the typing rule would turn "1，9" into "1" at once. Blocking them leaves the
    // out-of-range 9 in place for the refresh to deal with.
    page->operationAxisEdit->setText(S("1，9"));
    page->operationAxisEdit->blockSignals(false);
    page->ecAxisSpin->setValue(4);
    axisLimit = 3;
    // With the limit now 3, each axis is clamped by itself: 9 becomes 3 and the valid 1 stays,
    // where typing would have discarded the whole list.
    page->refreshAxisRange();
    EXPECT_EQ(page->operationAxisEdit->text(), S("1，3"));
    EXPECT_EQ(page->ecAxisSpin->value(), 3);
    EXPECT_EQ(page->ecAxisSpin->maximum(), 3);
}

TEST_F(MotionPageTest, ModesShowTheirWidgetsAndTheMultiAxisModeInsertsThroughItsDialog)
{
    // The order must match the entries of the mode combo, because the loops below use one number
    // both as the combo index and as the position here.
    const char* names[] = {"motionSpeedControlWidget",       "motionSingleAxisMotionWidget", "motionSingleAxisWaitWidget",
                           "motionSingleAxisOperationWidget", "motionMultiAxisMotionWidget",  "motionEthercatMotionWidget"};
    for (int mode = 0; mode < 6; ++mode) {
        page->modeCombo->setCurrentIndex(mode);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(page->findChild<QWidget*>(S(names[other]))->isVisibleTo(page), other == mode) << mode << other;
        // Mode 4 is the multi-axis motion. Its lines are inserted by the dialog's own button, so
        // the editor's insert button is disabled for that mode alone.
        EXPECT_EQ(editor->insertButton->isEnabled(), mode != 4) << mode;
    }
    EXPECT_FALSE(page->homingContainer->isVisibleTo(page));
    // The homing widgets belong to the single-axis operation and appear only once homing is the
    // chosen operation. The homing mode then decides about the direction row.
    page->modeCombo->setCurrentIndex(3);
    page->operationCombo->setCurrentText(S("回零"));
    EXPECT_TRUE(page->homingContainer->isVisibleTo(page));
    page->homingModeCombo->setCurrentText(S("以当前位置为原点"));
    EXPECT_FALSE(page->homingDirectionRow->isVisibleTo(page));
}

TEST_F(MotionPageTest, TheEditorsAxisRangeRefreshReachesTheMotionPage)
{
    // A page built late takes the axes known when it is built, before it is ever shown.
    axisLimit = 3;
    // The limit has to be lowered before this call, since the test is about the value the page
    // picks up while it is being built.
    auto other = reader();
    MotionPage* late = motionPageOf(*other);
    EXPECT_EQ(late->ecAxisSpin->maximum(), 3);

    late->ecAxisSpin->setValue(3);
    // Keeps the typing rule from acting on the list, so that the result below comes from the range
    // refresh alone.
    late->operationAxisEdit->blockSignals(true);
    late->operationAxisEdit->setText(S("3，1"));
    late->operationAxisEdit->blockSignals(false);
    axisLimit = 2;
    other->refreshMotionAxisRangeLimit();
    EXPECT_EQ(late->ecAxisSpin->maximum(), 2);
    EXPECT_EQ(late->ecAxisSpin->value(), 2);
    // Only the axis above the limit changes, 3 becoming 2, and the order of the list is kept.
    EXPECT_EQ(late->operationAxisEdit->text(), S("2，1"));
}

TEST_F(MotionPageTest, SwitchingToThePageReadsTheAxisLimitAgain)
{
    page->ecAxisSpin->setValue(4);
    page->speedAxisEdit->setText(S("1，4"));
    page->headEdit()->clear();
    axisLimit = 2;
    // The selection has to leave the motion type and come back. Choosing the current entry again
    // would not count as a change, and the page would not read the limit.
    editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(int(Stop)));
    editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(int(Motion)));
    EXPECT_EQ(page->ecAxisSpin->value(), 2);
    // The list is clamped to the new limit, 4 becoming 2, and the label below must follow the
    // corrected list.
    EXPECT_EQ(page->speedAxisEdit->text(), S("1，2"));
    EXPECT_EQ(page->ratioLabel->text(), S("轴1，2常数值:"));
    // The head was cleared above, and switching to the page fills in the default "L" again.
    // Clearing the instruction fields, tested next, leaves it empty instead.
    EXPECT_EQ(page->headEdit()->text(), S("L"));

    page->modeCombo->setCurrentText(S("单轴等待"));
    editor->clearInstructionFields();
    EXPECT_EQ(page->headEdit()->text(), QString());
    EXPECT_EQ(page->modeCombo->currentText(), S("速度控制"));
}

// ---- register fields ----------------------------------------------------------

TEST_F(MotionPageTest, MissingRegisterIsCreatedWhereTheQuestionSays)
{
    struct Case {
        const char* node;
        const char* scope;
        bool global;
    };
    const Case cases[] = {{"12", "优先创建到「当前节点」的局部变量", false}, {"", "当前节点 ID 为空，将创建为全局变量", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The first round creates G7, so it must be gone before the second round or no question
        // would be asked. In the first round there is nothing to remove.
        store->getTable(S("G"))->removeVariableByName(S("G7"));
        // The empty node id of the second case turns the new variable into a global one, with no
        // node recorded on it.
        nodeId = S(c.node);
        dialogs->asked.clear();
        // Answers are queued before the register is typed, because both the question and the
        // dialog run inside typeRegister.
        dialogs->questionAnswers.push_back(QMessageBox::Yes);
        QString shownLabel;
        // The script runs in place of a user while the creation dialog is open. It may capture
        // shownLabel by reference because it is consumed within the same round.
        dialogs->dialogAnswers.push_back([&shownLabel](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>())
                shownLabel += l->text();
            d.findChild<QLineEdit*>(S("initialValueEdit"))->setText(S("-5"));
            // The spaces around the alias are deliberate. The stored alias is expected without
            // them.
            d.findChild<QLineEdit*>(S("aliasEdit"))->setText(S(" 目标速度 "));
            return int(QDialog::Accepted);
        });
        page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
        typeRegister(page->ratioRegister.field, S("G7"));
        ASSERT_EQ(dialogs->askedOf(S("ask")).size(), 1);
        EXPECT_EQ(dialogs->askedOf(S("ask")).first(),
                  S("ask|变量未找到 - 自动创建|G7 未在变量表中找到！\n\n是否立即自动创建该变量？\n  · ") + S(c.scope) +
                      S("\n  · 序号固定为 7\n  · 别名与初始值均为非必填"));
        // The dialog tells the same scope as the question.
        EXPECT_EQ(shownLabel.contains(S("全局变量")), c.global);
        const VariableEntry* created = store->getTable(S("G"))->getVariableByName(S("G7"));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->isGlobal, c.global);
        EXPECT_EQ(created->nodeId, c.global ? QString() : S("12"));
        EXPECT_EQ(created->index, 7);
        EXPECT_EQ(created->alias, S("目标速度"));
        EXPECT_EQ(created->value.toInt(), -5);
        // The field keeps the typed register name and does not switch to the alias just given to
        // the variable.
        EXPECT_EQ(page->ratioRegister.field->text(), S("G7"));
        EXPECT_EQ(page->ratioRegister.typeHolder->currentText(), S("G"));
        EXPECT_EQ(page->ratioRegister.indexHolder->value(), 7);
    }
}

// A register the controller does not hold is not offered for creation: the
// field's box says why, and the store stays as it was.
TEST_F(MotionPageTest, ARegisterTheControllerLacksIsRefusedUnasked)
{
    page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
    dialogs->asked.clear();
    // G registers run from 0 to 4999, so 5000 is the first index out of range.
    typeRegister(page->ratioRegister.field, S("G5000"));
    // The refusal box is posted to the event loop and not opened during the key press, so it
    // appears only after events are processed.
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->askedOf(S("ask")).isEmpty());
    const QStringList warned = dialogs->askedOf(S("warning"));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().endsWith(
        S("|G5000 超出控制器所含的寄存器范围（G 类型的序号应在 0 到 4999 之间），无法创建该变量。")))
        << warned.first().toStdString();
    EXPECT_EQ(page->ratioRegister.field->text(), QString());
    EXPECT_EQ(store->getTable(S("G"))->getVariableByIndex(5000), nullptr);
}

TEST_F(MotionPageTest, RefusedRegisterEmptiesTheFieldAndResetsTheRegister)
{
    struct Case {
        const char* name;
        const char* text;
        // Tells whether the creation question is expected. Texts that fail the format, type or
        // index check must be refused before anyone is asked.
        bool offered;
        std::function<void(ScriptedUserDialogs&)> answer;
        const char* warning = "格式不正确！\n只能输入以下格式：\n  寄存器类型+序号，例如：W5\n";
    };
    // Declining and cancelling bring the same format warning as a bad text. G5 exists in the
    // store, so its refusal can only come from its type. W12000 fits 32 bits but not the holder,
    // hence its own message.
    const Case cases[] = {
        {"declined creation", "W9", true, [](ScriptedUserDialogs& d) { d.questionAnswers.push_back(QMessageBox::No); }},
        {"cancelled creation", "W9", true,
         [](ScriptedUserDialogs& d) {
             d.questionAnswers.push_back(QMessageBox::Yes);
             d.dialogAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
         }},
        {"type the field does not take", "G5", false, [](ScriptedUserDialogs&) {}},
        {"a decimal", "1.5", false, [](ScriptedUserDialogs&) {}},
        {"an index past 32 bits", "W99999999999", false, [](ScriptedUserDialogs&) {}},
        // The index holder goes to 9999: no creation of a register it cannot name.
        {"an index beyond the holder", "W12000", false, [](ScriptedUserDialogs&) {},
         "W12000 的序号超出本字段的范围（0-9999），未写入。"},
    };
    page->modeCombo->setCurrentText(S("EtherCAT运动"));
    page->ecControlCombo->setCurrentText(S("位置控制"));
    page->ecPosSourceCombo->setCurrentText(S("寄存器"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an accepted register, so that the reset to W0 below is a real
        // change and not a leftover of the round before.
        typeRegister(page->ecPosRegister.field, S("W5"));
        ASSERT_EQ(page->ecPosRegEdit->text(), S("W5"));
        dialogs->asked.clear();
        c.answer(*dialogs);
        typeRegister(page->ecPosRegister.field, S(c.text));
        QApplication::processEvents();
        EXPECT_EQ(page->ecPosRegister.field->text(), QString());
        // The visible field ends up empty while the register behind it falls back to index 0 and
        // keeps the type W.
        EXPECT_EQ(page->ecPosRegEdit->text(), S("W0"));
        EXPECT_EQ(page->ecPosRegister.indexHolder->value(), 0);
        EXPECT_EQ(dialogs->askedOf(S("ask")).size(), c.offered ? 1 : 0);
        EXPECT_EQ(dialogs->askedOf(S("warning")), QStringList{S("warning|EtherCAT位置寄存器变量 输入不合法|") + S(c.warning)});
    }
}

TEST_F(MotionPageTest, AcceptedRegisterTextsAndNamedConstants)
{
    page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
    // Digits stay as typed; the holders get the index.
    typeRegister(page->ratioRegister.field, S("G05"));
    EXPECT_EQ(page->ratioRegister.field->text(), S("G05"));
    EXPECT_EQ(page->ratioRegister.indexHolder->value(), 5);
    // A constant that is a variable's name points at that variable.
    typeRegister(page->ratioRegister.field, S("100"));
    EXPECT_EQ(page->ratioRegister.field->text(), S("100"));
    // The text "100" matches the name of a stored variable, so the holder gets that variable's
    // index 9 and not 100.
    EXPECT_EQ(page->ratioRegister.indexHolder->value(), 9);
    typeRegister(page->ratioRegister.field, S("200"));
    // No variable is called "200", so the constant is accepted and the holder keeps the 9 from the
    // step before.
    EXPECT_EQ(page->ratioRegister.indexHolder->value(), 9);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(MotionPageTest, RefusalWarningNeedsTheEditorOnScreen)
{
    page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
    typeRegister(page->ratioRegister.field, S("x"));
    // The editor is hidden after the refusal but before the posted warning is delivered. The
    // warning is dropped, though the field has already been emptied.
    editor->hide();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->askedOf(S("warning")).isEmpty());
    EXPECT_EQ(page->ratioRegister.field->text(), QString());
}

TEST_F(MotionPageTest, OneCheckAtATimeAndNoWarningAfterTheEditorWent)
{
    page->ratioSourceCombo->setCurrentText(S("寄存器模式"));
    QLineEdit* field = page->ratioRegister.field;
    // The field reports the end of its edit again while the creation dialog
    // is open (the focus moved into it): no second question.
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    // The script captures the field by value as a pointer, which is valid here because the editor
    // lives until the reset further down.
    dialogs->dialogAnswers.push_back([field](QDialog&) {
        emit field->editingFinished();
        return int(QDialog::Rejected);
    });
    typeRegister(field, S("V8"));
    // A nested check would ask again with no scripted answer left. One question shows that the
    // second signal was ignored while the first check was still running.
    EXPECT_EQ(dialogs->askedOf(S("ask")).size(), 1);
    EXPECT_EQ(field->text(), QString());

    // The refusal warning is posted; an editor closed before it shows none.
    dialogs->asked.clear();
    typeRegister(field, S("x"));
    // The page and the field are destroyed with the editor, so neither pointer may be used from
    // here on. The warning already posted must find its editor gone and do nothing.
    editor.reset();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

// ---- multi-axis dialog ---------------------------------------------------------

MultiAxisMotionDialog* openDialog(MotionPage* page)
{
    page->modeCombo->setCurrentText(S("多轴运动"));
    // The click returns while the dialog stays open, so the dialog has to be looked up among the
    // top-level windows afterwards.
    page->multiAxisButton->click();
    // The visibility test skips dialogs closed earlier that may still exist. Callers must check
    // for null, which is returned when no dialog opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MultiAxisMotionDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(MotionPageTest, MultiAxisLineIsWrittenWithThePagesHeadAndReadBack)
{
    program.setPlainText(S("L3_T1([时序逻辑_段头])-->\nL3_1[停止_时序停止]-->\nE3_T1([时序逻辑_段尾])"));
    // Blocks count from 0, so block 1 is the stop line between the section's head and end. The new
    // line goes below it.
    QTextCursor cursor(program.document()->findBlockByNumber(1));
    program.setTextCursor(cursor);
    // The page's thread is set to the 3 used by the program text, yet the inserted line comes out
    // in thread 1.
    page->threadSpin()->setValue(3);
    MultiAxisMotionDialog* dialog = openDialog(page);

    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->axisEdit->text(), S("1，2"));
    dialog->axisEdit->setText(S("1，3"));
    // The value fields follow the axis list, one for each axis. Index 1 below is thus the field of
    // axis 3, and axis 1 keeps its default of 1000.
    ASSERT_EQ(dialog->valueEdits.size(), 2);
    dialog->valueEdits[1]->setText(S("500"));
    dialog->okButton->click();
    const QStringList lines = program.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    // Written below the cursor line and renumbered into the section's thread 1.
    EXPECT_EQ(lines.at(2), S("L1_2[运动_多轴运动_1，3_普通增量_正向_常数值_1:1000_3:500]-->"));
    EXPECT_FALSE(dialog->isVisible());

    std::unique_ptr<InstructionEditor> other = reader();
    ASSERT_TRUE(other->parseInstructionString(lines.at(2)));
    // The multi-axis field takes everything after the mode word as one text, which is why writing
    // it again gives the same line.
    EXPECT_EQ(motionPageOf(*other)->multiAxisEdit->text(), S("1，3_普通增量_正向_常数值_1:1000_3:500"));
    EXPECT_EQ(other->generateCurrentInstruction(), lines.at(2));
}

TEST_F(MotionPageTest, MultiAxisDialogRefusesWhatTheControllerCannotRun)
{
    struct Case {
        const char* axes;
        const char* mode;
        // Null leaves the value field as the dialog filled it, while an empty text clears it. The
        // register case needs the empty text to get its warning.
        const char* value;
        const char* warning;
    };
    const Case cases[] = {
        {"", "常数值", nullptr, "warning|输入错误|轴号不能为空，请输入轴号，如 1，2，3"},
        {"2，2", "常数值", nullptr, "warning|输入错误|轴号 2 重复，每个轴只能设置一次"},
        {"1，5", "常数值", nullptr, "warning|输入错误|轴号必须在1-4之间，请检查后重试"},
        {"1", "常数值", "abc", "warning|输入错误|轴1的常数值无效：abc\n请输入0-2100000000的整数"},
        {"1", "寄存器值", "", "warning|输入错误|轴1的变量无效：\n请选择V或W寄存器"},
    };
    program.setPlainText(QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axes);
        MultiAxisMotionDialog* dialog = openDialog(page);
        ASSERT_NE(dialog, nullptr);
        dialog->dispModeCombo->setCurrentText(S(c.mode));
        dialog->axisEdit->setText(S(c.axes));
        if (c.value)
            dialog->valueEdits.first()->setText(S(c.value));
        // Drops whatever was recorded while the fields were being filled, so that the comparison
        // sees only what the OK button reports.
        dialogs->asked.clear();
        dialog->okButton->click();
        EXPECT_EQ(dialogs->asked, QStringList{S(c.warning)});
        // A refusal must leave the dialog open for correction and write nothing into the program.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(program.toPlainText().isEmpty());
        // Closes the dialog so that the next round's search finds only the one it opens itself.
        dialog->cancelButton->click();
    }
    // An ASCII comma is named while typing, over the editor that opened the dialog.
    MultiAxisMotionDialog* dialog = openDialog(page);
    dialogs->asked.clear();
    dialogs->warningParents.clear();
    dialog->axisEdit->setText(S("1,2"));
    EXPECT_EQ(dialogs->asked, QStringList{S("warning|格式错误|请使用中文逗号分隔轴号！")});
    // The parent of the warning is the editor and not the dialog in which the text is typed.
    EXPECT_EQ(dialogs->warningParents, QList<QWidget*>{editor.get()});
    dialog->cancelButton->click();
}

}  // namespace
