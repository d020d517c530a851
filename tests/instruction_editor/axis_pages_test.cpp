// The interpolation, encode and FPGA pages with real widgets: lines composed
// on the page, written and read back, valid lines kept as they say;
// coordinates of the chosen K variable; the checks of the ratio and encoder
// fields; the W registers of FPGA lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <limits>
#include <memory>

#include "edit_marks.h"
#include "language/family_fpga.h"
#include "language/grammar_support.h"
#include "instruction_editor/axis_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "support/scripted_user_dialogs.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Ends an edit as a user would. setText alone reports a changed text but does not finish the edit;
// the Return key does, and the pages check and tidy the text at that point: k2 becomes K2, and a
// refused text leaves the field empty. Where a test needs just the typed value, it calls setText
// directly.
void finishEdit(QLineEdit* field, const QString& text)
{
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The variable store is one instance for the whole process and the coordinate table is static, so
// both are filled in SetUp and emptied in TearDown. Otherwise one test's registers would reach the
// next. Warnings shown as dialogs are recorded in dialogs->asked.
class AxisPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        // The arguments are register type, name, description, whether the variable is global, the
        // owning node and the register number. The FPGA cases below use the same call for a local
        // variable of node 9.
        store->addVariable(S("K"), S("K2"), QString(), true, QString(), 2);
        store->addVariable(S("K"), S("K30"), QString(), true, QString(), 30);
        store->addVariable(S("G"), S("G4"), QString(), true, QString(), 4);
        store->addVariable(S("V"), S("V6"), QString(), true, QString(), 6);
        CoordinateTable::setCoordinate(2, 1.5, 2, 3, 4);
        // K31 gets a conspicuous coordinate beside K30, so that reading one place too far shows 9
        // instead of K30's own 7.25, -1, 0 and 0.5.
        CoordinateTable::setCoordinate(31, 9, 9, 9, 9);
        CoordinateTable::setCoordinate(30, 7.25, -1, 0, 0.5);
        dialogs = std::make_shared<ScriptedUserDialogs>();
    }
    void TearDown() override
    {
        store->clearAll();
        CoordinateTable::clearAllCoordinates();
    }
    // Gives a fresh editor, so no field carries over from an earlier line. Its warning presenter
    // fails the test, so a test that expects such a warning has to set its own. The dialogs object
    // is shared by the editors of one test, and its list goes on growing from editor to editor.
    std::unique_ptr<InstructionEditor> makeEditor() const
    {
        auto editor = std::make_unique<InstructionEditor>();
        editor->setUserDialogs(dialogs);
        editor->setInstructionTypeFilter(sequentialInstructionTypes());
        editor->setSectionHeaderFormat(S("L1([时序逻辑])-->"));
        editor->setWarningPresenter([](const QString& title, const QString& text) {
            ADD_FAILURE() << (title + "|" + text).toStdString();
        });
        editor->show();
        return editor;
    }
    template <typename Page>
    static Page* open(InstructionEditor& editor, int type)
    {
        // Finds the entry by its type value and not by its place in the combo. The cast gives null
        // if the page is of another class; asking for the base RecordPage suits both the
        // interpolation and the encode page.
        editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(type));
        return qobject_cast<Page*>(editor.page(type));
    }

    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
};

// fill sets fields on a page of the given type, and line is the text they must give. fill receives
// the base class and casts it without a check, so type and the cast inside fill have to agree.
struct AxisCase {
    const char* name;
    int type;
    std::function<void(RecordPage*)> fill;
    const char* line;
};

const AxisCase kAxisCases[] = {
    {"linear interpolation", Interpolation,
     [](RecordPage* p) {
         // Fields left alone keep their starting values, here the mode 线性插补 and the axis count 2.
         // The form is switched, the variable typed as k2 is written as K2, and the end value 500
         // closes the line.
         auto* i = static_cast<InterpolationPage*>(p);
         i->formCombo->setCurrentText(S("相对坐标"));
         finishEdit(i->coordVarEdit, S("k2"));
         i->endValueEdit->setText(S("500"));
     },
     "L1_1[插补_线性插补_相对坐标_2_K2_500]-->"},
    {"circular interpolation", Interpolation,
     [](RecordPage* p) {
         auto* i = static_cast<InterpolationPage*>(p);
         i->modeCombo->setCurrentText(S("逆圆插补"));
         finishEdit(i->coordVarEdit, S("K30"));
         i->arcMethodCombo->setCurrentText(S("Ra 半径+角度"));
     },
     "L1_1[插补_逆圆插补_相对坐标_2_K30_Ra 半径+角度]-->"},
    {"coordinate switch", Interpolation,
     [](RecordPage* p) {
         auto* i = static_cast<InterpolationPage*>(p);
         i->modeCombo->setCurrentText(S("坐标切换"));
         finishEdit(i->coordVarEdit, S("K2"));
     },
     "L1_1[插补_坐标切换_K2]-->"},
    {"encode with constant ratios", Encode,
     [](RecordPage* p) {
         auto* e = static_cast<EncodePage*>(p);
         e->modeCombo->setCurrentText(S("位置跟随"));
         e->axisSpin->setValue(3);
         finishEdit(e->encoderEdit, S("e2"));
         finishEdit(e->axisRatioEdit, S("10"));
         finishEdit(e->encoderRatioEdit, S("4"));
     },
     "L1_1[编码_位置跟随_3_E2_10_4]-->"},
    {"encode with ratios at the ends of a word", Encode,
     [](RecordPage* p) {
         auto* e = static_cast<EncodePage*>(p);
         finishEdit(e->axisRatioEdit, S("0"));
         finishEdit(e->encoderRatioEdit, S("65535"));
     },
     "L1_1[编码_速度跟随_1_E1_0_65535]-->"},
    {"encode with register ratios", Encode,
     [](RecordPage* p) {
         auto* e = static_cast<EncodePage*>(p);
         finishEdit(e->axisRatioEdit, S("g4"));
         finishEdit(e->encoderRatioEdit, S("G4"));
     },
     "L1_1[编码_速度跟随_1_E1_G4_G4]-->"},
};

TEST_F(AxisPagesTest, LinesComposedOnThePagesRoundTrip)
{
    for (const AxisCase& c : kAxisCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> writer = makeEditor();
        c.fill(open<RecordPage>(*writer, c.type));
        const QString line = writer->generateCurrentInstruction();
        EXPECT_EQ(line, S(c.line));
        // A second editor reads the line, so an equal result cannot come from fields still set in
        // the writer.
        std::unique_ptr<InstructionEditor> reader = makeEditor();
        ASSERT_TRUE(reader->parseInstructionString(line));
        EXPECT_EQ(reader->currentInstructionType(), c.type);
        EXPECT_EQ(reader->generateCurrentInstruction(), line);
        QApplication::processEvents();
    }
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

TEST_F(AxisPagesTest, InterpolationModesAndTheChosenCoordinate)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* p = open<InterpolationPage>(*editor, Interpolation);
    p->formCombo->setCurrentText(S("相对坐标"));
    // A circular mode leaves the form combo one entry and locks it. Going back to mode 0 unlocks
    // it with 绝对坐标 chosen, not the 相对坐标 that was set before.
    p->modeCombo->setCurrentIndex(1);
    EXPECT_EQ(p->formCombo->count(), 1);
    EXPECT_FALSE(p->formCombo->isEnabled());
    EXPECT_EQ(p->endValueLabel->text(), S("圆插补方式:"));
    EXPECT_TRUE(p->arcMethodCombo->isVisibleTo(p));
    EXPECT_FALSE(p->endValueEdit->isVisibleTo(p));
    p->modeCombo->setCurrentIndex(0);
    EXPECT_EQ(p->formCombo->currentText(), S("绝对坐标"));
    EXPECT_TRUE(p->formCombo->isEnabled());
    p->modeCombo->setCurrentIndex(3);
    EXPECT_TRUE(p->coordinateRows->isVisibleTo(p));
    EXPECT_FALSE(p->formWidget->isVisibleTo(p));

    // K30 shows its own coordinate, not that of K31.
    finishEdit(p->coordVarEdit, S("K30"));
    EXPECT_EQ(p->xEdit->text(), S("7.2500"));
    EXPECT_EQ(p->yEdit->text(), S("-1.0000"));
    EXPECT_EQ(p->uEdit->text(), S("0.5000"));
    // A refused text clears the coordinate.
    finishEdit(p->coordVarEdit, S("G4"));
    // Lets a queued warning arrive before asked is read. G4 does exist in the store; it is refused
    // here because this field takes K variables.
    QApplication::processEvents();
    EXPECT_EQ(p->coordVarEdit->text(), QString());
    EXPECT_EQ(p->xEdit->text(), QString());
    EXPECT_EQ(dialogs->asked,
              QStringList{S("warning|坐标变量 输入不合法|格式不正确！\n只能输入以下格式：\n  寄存器类型+序号，例如：K5\n")});
}

// Typing the coordinate variable refreshes the line at the cursor; the mode,
// the form, the arc method and the end value wait for the update command.
TEST_F(AxisPagesTest, OnlyTheCoordinateVariableMarksAnInterpolationEdit)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* p = open<InterpolationPage>(*editor, Interpolation);
    // Each entry names a change, carries it out and says whether it must mark an edit. They share
    // one page, so their order counts: the form is changed while the linear mode still offers a
    // choice, and the arc method once an arc mode is on.
    editmarks::expectEditMarks(p, {
                           {"end value", [p] { p->endValueEdit->setText(S("25")); }, false},
                           {"form", [p] { p->formCombo->setCurrentText(S("相对坐标")); }, false},
                           {"arc mode", [p] { p->modeCombo->setCurrentIndex(2); }, false},
                           {"arc method", [p] { p->arcMethodCombo->setCurrentIndex(1); }, false},
                           {"coordinate switch", [p] { p->modeCombo->setCurrentIndex(3); }, false},
                           {"coordinate variable", [p] { p->coordVarEdit->setText(S("K2")); }, true},
                       });
}

// On the encode page only the two ratio fields refresh the line by themselves.
TEST_F(AxisPagesTest, OnlyTheRatioFieldsMarkAnEncodeEdit)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* p = open<EncodePage>(*editor, Encode);
    // The values differ from the starting ones, as axis 2 does from 1 and E2 from E1. Setting an
    // equal value would send no change and prove nothing.
    editmarks::expectEditMarks(p, {
                           {"mode", [p] { p->modeCombo->setCurrentIndex(1); }, false},
                           {"axis", [p] { p->axisSpin->setValue(2); }, false},
                           {"encoder", [p] { p->encoderEdit->setText(S("E2")); }, false},
                           {"axis ratio", [p] { p->axisRatioEdit->setText(S("3")); }, true},
                           {"encoder ratio", [p] { p->encoderRatioEdit->setText(S("3")); }, true},
                       });
}

// A ratio field takes a G or V register or a whole number as typed (compile
// judges its range: 0..65535); a decimal or another register is refused.
TEST_F(AxisPagesTest, EncodeFieldsTakeWholeNumbersAndTheirRegisters)
{
    const QString ratioHint = S("格式不正确！\n只能输入以下格式：\n  1) 正整数常数（如 100、50、1）\n  2) 寄存器类型+序号，例如：G5、V5\n");
    const QString encoderWarning = S("warning|编码器号 输入不合法|格式不正确！\n只能输入以下格式：\n  E+编码器序号，例如：E1、E2\n");
    struct Case {
        const char* field;  // "axis", "encoder" or "encoderNo"
        const char* typed;
        const char* shown;
        QString warning;
    };
    // shown is the text left after Return, and warning the one message expected, empty for none.
    // Registers are raised to capitals and a bare encoder number gets its E, so v6 becomes V6 and
    // 5 becomes E5, while 007 and -5 stay as typed. Full-width digits do not pass as a number.
    // E1_2 and E1] contain the signs that separate the fields and close the bracket of a line, so
    // taking them would spoil the line.
    const Case cases[] = {
        {"axis", "100", "100", QString()},
        {"axis", "v6", "V6", QString()},
        {"axis", "0", "0", QString()},
        {"axis", "007", "007", QString()},
        {"axis", "-5", "-5", QString()},
        {"encoder", "65536", "65536", QString()},
        {"encoder", "１２", "", S("warning|编码器速度比 输入不合法|") + ratioHint},
        {"encoder", "3.14", "", S("warning|编码器速度比 输入不合法|") + ratioHint},
        {"encoder", "W2", "", S("warning|编码器速度比 输入不合法|") + ratioHint},
        {"encoderNo", "E3", "E3", QString()},
        {"encoderNo", "5", "E5", QString()},
        {"encoderNo", "E1_2", "", encoderWarning},
        {"encoderNo", "E1]", "", encoderWarning},
        {"encoderNo", "E0", "", encoderWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<InstructionEditor> editor = makeEditor();
        auto* p = open<EncodePage>(*editor, Encode);
        QLineEdit* field = S(c.field) == S("axis")      ? p->axisRatioEdit
                           : S(c.field) == S("encoder") ? p->encoderRatioEdit
                                                        : p->encoderEdit;
        // The list is shared by the rows; without this, a row that expects no warning would see
        // those of the rows before it.
        dialogs->asked.clear();
        finishEdit(field, S(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(field->text(), S(c.shown));
        EXPECT_EQ(dialogs->asked, c.warning.isEmpty() ? QStringList{} : QStringList{c.warning});
    }
}

// ---- FPGA -------------------------------------------------------------------

void setParameter(FpgaPage* p, int index, const QString& value)
{
    // Works on the mode shown now, so the mode has to be chosen first. A number box takes the
    // value as an integer, and a combo selects the entry with that text. Other widgets, or an
    // index that has none, are passed over silently.
    QWidget* w = p->parameterWidget(p->modeCombo->currentIndex(), index);
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        spin->setValue(value.toInt());
    else if (auto* selector = qobject_cast<QComboBox*>(w))
        selector->setCurrentText(value);
}

TEST_F(AxisPagesTest, FpgaLinesOfEveryModeRoundTrip)
{
    struct Case {
        int mode;
        QList<std::pair<int, const char*>> values;
        const char* line;
    };
    // values pairs a parameter's index, counted from 0 after the mode word, with the value to set.
    // In the first row 9 replaces the starting axis 7, index 2 becomes 方向负, 6 and 7 become 12 and
    // 5000, and the rest keep their starting values. The units shown in the boxes are not part of
    // the written numbers.
    const Case cases[] = {
        {0, {{0, "9"}, {2, "方向负"}, {6, "12"}, {7, "5000"}},
         "L1_1[FPGA_回零参数设置_9_参数单个设置_方向负_有效侧正_否_无效_12_5000_0_0]-->"},
        {1, {{2, "相对坐标"}, {5, "20"}, {6, "-300"}, {8, "4"}},
         "L1_1[FPGA_运动控制参数设置_7_参数单个设置_相对坐标_否_无效_20_-300_0_4]-->"},
        {2, {{0, "14"}, {5, "30"}, {8, "40"}, {11, "-7"}},
         "L1_1[FPGA_直线插补参数设置_14_参数设置_否_绝对坐标_无效_30_0_0_40_0_0_-7]-->"},
        {3, {{5, "正圆"}, {6, "50"}, {9, "60"}, {10, "2500"}, {12, "90"}},
         "L1_1[FPGA_圆弧插补参数设置_7_参数设置_否_无效_绝对坐标_正圆_50_0_0_60_2500_0_90]-->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<InstructionEditor> writer = makeEditor();
        auto* p = open<FpgaPage>(*writer, Fpga);
        p->modeCombo->setCurrentIndex(c.mode);
        EXPECT_EQ(p->modeStack->currentIndex(), c.mode);
        for (const auto& [index, value] : c.values)
            setParameter(p, index, S(value));
        const QString line = writer->generateCurrentInstruction();
        EXPECT_EQ(line, S(c.line));
        std::unique_ptr<InstructionEditor> reader = makeEditor();
        ASSERT_TRUE(reader->parseInstructionString(line));
        EXPECT_EQ(reader->generateCurrentInstruction(), line);
    }
}

// The FPGA page only holds values: no widget of it marks an edit (the line
// at the cursor is never refreshed from it), and its mode only turns the
// stack of parameter forms.
TEST_F(AxisPagesTest, NoFieldMarksAnFpgaEdit)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* p = open<FpgaPage>(*editor, Fpga);
    std::vector<editmarks::Change> changes = {
        {"node head", [p] { p->headEdit()->setText(S("L2")); }, false},
        {"sequence", [p] { p->sequenceSpin()->setValue(3); }, false},
        {"thread", [p] { p->threadSpin()->setValue(3); }, false},
        {"frame", [p] { p->frameSpin()->setValue(3); }, false},
        {"mode", [p] { p->modeCombo->setCurrentIndex(2); }, false},
    };
    static const char* const kModes[] = {"homing", "motion", "linear", "circular"};
    for (int mode = 0; mode < p->modeStack->count(); ++mode) {
        // Runs until parameterWidget gives null for an index past the last parameter, so a
        // parameter added later is covered too. Forms that are not on top are changed as well.
        // kModes needs a name for each form in the stack.
        for (int index = 0; QWidget* w = p->parameterWidget(mode, index); ++index) {
            // Has to make a real change: a number box goes up by one, or from its maximum back to
            // its minimum, and a combo goes to its next entry, from the last back to the first.
            const auto change = [w] {
                if (auto* spin = qobject_cast<QSpinBox*>(w))
                    spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1);
                else if (auto* selector = qobject_cast<QComboBox*>(w))
                    selector->setCurrentIndex((selector->currentIndex() + 1) % selector->count());
            };
            changes.push_back({std::string(kModes[mode]) + " parameter " + std::to_string(index), change, false});
        }
    }
    editmarks::expectEditMarks(p, changes);
    EXPECT_EQ(p->modeStack->currentIndex(), 2);
}

// The boxes of the FPGA page and the encode page's axis take the ranges the
// families describe, for a new line as for a read one: the encode axis runs
// from 0, and the FPGA axis takes any number the line may carry.
TEST_F(AxisPagesTest, FpgaAndEncodeBoxesTakeTheFamiliesRanges)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* fpga = open<FpgaPage>(*editor, Fpga);
    const QStringList modes = fpgaFamily().modeWords();
    int checked = 0;
    for (int mode = 0; mode < modes.size(); ++mode) {
        // The family's mode words and the page's forms are in the same order, so one index serves
        // both, and a parameter's place in this list is also its widget's index.
        const QList<FpgaParameter>& parameters = fpgaParameters(modes.at(mode));
        for (int index = 0; index < parameters.size(); ++index) {
            const FpgaParameter& p = parameters.at(index);
            if (p.kind != FieldKind::Number)
                continue;
            SCOPED_TRACE((modes.at(mode) + QLatin1Char(' ') + p.name).toStdString());
            auto* spin = qobject_cast<QSpinBox*>(fpga->parameterWidget(mode, index));
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->minimum(), int(p.minimum));
            EXPECT_EQ(spin->maximum(), int(p.maximum));
            ++checked;
        }
    }
    // Without this the test would also pass if no number parameter were found.
    EXPECT_GT(checked, 0);
    auto* fpgaAxis = qobject_cast<QSpinBox*>(fpga->parameterWidget(0, 0));
    ASSERT_NE(fpgaAxis, nullptr);
    EXPECT_LE(fpgaAxis->minimum(), 1);
    EXPECT_GE(fpgaAxis->maximum(), 17);

    auto* encode = open<EncodePage>(*editor, Encode);
    EXPECT_EQ(encode->axisSpin->minimum(), 0);
    EXPECT_EQ(encode->axisSpin->maximum(), std::numeric_limits<int>::max());
}

// Lines the program check and the encoder take, read into a fresh page and
// written back without touching a field, say what they said.
TEST_F(AxisPagesTest, ValidLinesAreWrittenBackAsTheySay)
{
    const char* lines[] = {
        // A switch that names its coordinate values keeps them, its form and count.
        "L1_3[插补_坐标切换_绝对坐标_2_K7_1,2,3]-->",
        "L1_3[插补_坐标切换_相对坐标_4_K2_15,,-128]-->",
        "L1_3[插补_坐标切换_K7]-->",
        // Any axis count, and the forms the page does not offer for the mode.
        "L1_10[插补_线性插补_绝对坐标_3_K1_100]-->",
        "L1_10[插补_线性插补_相对坐标_-3_K1_-128]-->",
        "L1_1[插补_顺圆插补_绝对坐标_2_K5_Ra 半径+角度]-->",
        "L1_1[插补_逆圆插补_相对坐标_2147483647_K40_3P 3点作圆]-->",
        // Any axis from 0.
        "L1_1[编码_位置跟随_1000_E2_10_4]-->",
        "L1_1[编码_速度跟随_0_1_G1_G2]-->",
        "L1_4[编码_速度跟随_1_12_V1_V3]-->",
        // FPGA axes below the page's first FPGA axis, values of the whole 32-bit range.
        "L1_1[FPGA_回零参数设置_0_统一设置_方向负_有效侧正_是_启动_10_1000_200_3]-->",
        "L1_1[FPGA_运动控制参数设置_6_单个自动_相对坐标_是_启动_237_-2147483648_300000_15]-->",
        "L1_1[FPGA_直线插补参数设置_-7_参数自动设置_是_相对坐标_启用_0_2147483647_-1_2_1_2_3]-->",
        "L1_1[FPGA_圆弧插补参数设置_256_参数设置_否_无效_绝对坐标_正圆_50_0_0_60_2500_-90_720]-->",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Nothing is set between reading and writing, so the page itself has to hold on to details
        // such as the empty place in 15,,-128 or an axis count of -3.
        std::unique_ptr<InstructionEditor> reader = makeEditor();
        ASSERT_TRUE(reader->parseInstructionString(S(line)));
        EXPECT_EQ(reader->generateCurrentInstruction(), S(line));
    }
}

TEST_F(AxisPagesTest, ASwitchNamingItsValuesShowsThemUntilAnotherVariableIsChosen)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    // K7 is not among the variables set up for the test, so the numbers shown come from the line.
    // It names three values, and the fourth field shows 0.
    ASSERT_TRUE(editor->parseInstructionString(S("L1_3[插补_坐标切换_绝对坐标_2_K7_1,2,3]-->")));
    auto* p = qobject_cast<InterpolationPage*>(editor->page(Interpolation));
    EXPECT_EQ(QStringList({p->xEdit->text(), p->yEdit->text(), p->zEdit->text(), p->uEdit->text()}),
              QStringList({S("1"), S("2"), S("3"), S("0")}));
    // The variable's own coordinate replaces the named values.
    finishEdit(p->coordVarEdit, S("K2"));
    // The table's coordinate appears with four decimals, while the named values appeared as
    // written. Choosing K2 also drops the form, the count and the values the line had named, so
    // the switch is written in its short form with the variable alone.
    EXPECT_EQ(p->xEdit->text(), S("1.5000"));
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_3[插补_坐标切换_K2]-->"));
}

TEST_F(AxisPagesTest, FpgaPageWarnsAsTheEncoderWouldWhenItsRegistersAreTaken)
{
    struct Case {
        const char* name;
        std::function<void(TypedVariableManager*)> take;
        const char* warning;  // null: the line is written
    };
    // The starting homing line needs W registers, among them W0 for the first speed, W1 for the
    // second, and W2. A register's description tells who uses it. A foreign description or a
    // node's local variable stops the line with a warning, while a W0 already described as this
    // block's 第一速度 counts as the line's own and is accepted.
    const Case cases[] = {
        {"a user variable", [](TypedVariableManager* s) { s->addVariable(S("W"), S("W1"), S("速度"), true, QString(), 1); },
         "生成失败|W1 是用户变量「速度」，不能用作「FPGA 回零 · 第二速度」"},
        {"a node's local variable",
         [](TypedVariableManager* s) { s->addVariable(S("W"), S("W2"), QString(), false, S("9"), 2); },
         "生成失败|W2 被节点 9 的局部变量占用，无法写入"},
        {"another FPGA block",
         [](TypedVariableManager* s) {
             s->addVariable(S("W"), S("W0"), QString(), true, QString(), 0);
             s->getTable(S("W"))->getVariableByIndex(0)->description = S("FPGA 运动控制 · 目标位置");
         },
         "生成失败|W0 已被「FPGA 运动控制 · 目标位置」使用，不能再用作「FPGA 回零 · 第一速度」"},
        {"the line's own value", [](TypedVariableManager* s) {
             s->addVariable(S("W"), S("W0"), QString(), true, QString(), 0);
             s->getTable(S("W"))->getVariableByIndex(0)->description = S("FPGA 回零 · 第一速度");
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous row claimed, so that each row meets just its own W register.
        store->getTable(S("W"))->clear();
        c.take(store);
        std::unique_ptr<InstructionEditor> editor = makeEditor();
        QStringList warnings;
        // Replaces the presenter from makeEditor, which would fail the test on the warnings
        // expected here.
        editor->setWarningPresenter([&warnings](const QString& title, const QString& text) { warnings << title + "|" + text; });
        open<FpgaPage>(*editor, Fpga);
        const QString line = editor->generateCurrentInstruction();
        if (c.warning) {
            EXPECT_EQ(line, QString());
            EXPECT_EQ(warnings, QStringList{S(c.warning)});
        } else {
            EXPECT_EQ(line, S("L1_1[FPGA_回零参数设置_7_参数单个设置_方向正_有效侧正_否_无效_0_0_0_0]-->"));
            EXPECT_TRUE(warnings.isEmpty());
        }
    }
}

TEST_F(AxisPagesTest, FpgaModesKeepTheirOwnValues)
{
    std::unique_ptr<InstructionEditor> editor = makeEditor();
    auto* p = open<FpgaPage>(*editor, Fpga);
    setParameter(p, 6, S("100"));
    p->modeCombo->setCurrentIndex(2);
    // These names count from 1, while setParameter counts from 0: the 100 set at index 6 is read
    // back below as p7. Mode 2 has twelve parameters, so p13 gives an empty text.
    EXPECT_EQ(p->fieldText(S("p6")), S("0"));
    EXPECT_EQ(p->fieldText(S("p13")), QString());
    p->modeCombo->setCurrentIndex(0);
    EXPECT_EQ(p->fieldText(S("p7")), S("100"));
    EXPECT_EQ(qobject_cast<QSpinBox*>(p->parameterWidget(0, 7))->suffix(), S(" pulse/s"));
    EXPECT_EQ(qobject_cast<QSpinBox*>(p->parameterWidget(3, 11))->suffix(), S(" °"));
}

}  // namespace
