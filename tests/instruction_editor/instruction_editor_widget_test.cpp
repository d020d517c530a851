// The editor widget: its rows, the writer and reader behind its pages, and
// the section queries on an attached program text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <array>
#include <optional>
#include <vector>

#include "language/family_fpga.h"
#include "language/grammar_support.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/record_page.h"
#include "support/case_name.h"
#include "support/layout_row.h"

namespace {

struct Warning {
    QString title;
    QString text;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.setWarningPresenter([this](const QString& title, const QString& text) { warnings.push_back({title, text}); });
    }

    void makeSequential()
    {
        editor.setInstructionTypeFilter(sequentialInstructionTypes());
        editor.setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
    }
    void makeCombinational()
    {
        editor.setInstructionTypeFilter(combinationalInstructionTypes());
        editor.setSectionHeaderFormat(QStringLiteral("C1((组合逻辑))-->"));
    }
    void selectType(int type) { editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(type)); }
    void setProgram(const QString& text, int cursorBlock)
    {
        program.setPlainText(text);
        editor.setTextEditor(&program);
        QTextCursor cursor(program.document()->findBlockByNumber(cursorBlock));
        program.setTextCursor(cursor);
    }

    InstructionEditor editor;
    QTextEdit program;
    std::vector<Warning> warnings;
};

TEST_F(EditorTest, FreshEditorHoldsItsRows)
{
    EXPECT_EQ(editor.pageStack->count(), kInstructionTypeCount);
    EXPECT_EQ(editor.pageStack->currentIndex(), 0);
    EXPECT_EQ(editor.typeCombo->count(), 18);
    EXPECT_EQ(editor.typeCombo->findData(5), -1);
    EXPECT_EQ(editor.typeCombo->findData(16), -1);
    EXPECT_EQ(editor.typeCombo->itemText(10), QStringLiteral("控制"));
    EXPECT_EQ(editor.instructionCountLabel->text(), QStringLiteral("当前指令数: 0"));
    EXPECT_EQ(editor.byteCountLabel->text(), QStringLiteral("当前字节数: 0"));
    EXPECT_FALSE(editor.updateButton->isEnabled());
    EXPECT_TRUE(editor.insertCompositeBlockButton->isHidden());
    EXPECT_FALSE(editor.insertActionButton->isHidden());
    EXPECT_EQ(editor.generateButton->text(), QStringLiteral("生成指令"));
    EXPECT_EQ(editor.renumberButton->text(), QStringLiteral("整理\n序号"));
    EXPECT_EQ(editor.userCommentEdit->placeholderText(), QStringLiteral("输入用户注解（可选）"));
    EXPECT_EQ(editor.getInstructionEditorWidget(), &editor);
    EXPECT_EQ(editor.getNodeType(), QStringLiteral("FLOWCHART"));
    // Every page starts with the basic row; the control page has no sequence.
    for (int t = 0; t < kInstructionTypeCount; ++t) {
        ASSERT_NE(editor.page(t)->headEdit(), nullptr);
        EXPECT_EQ(editor.page(t)->sequenceSpin() == nullptr, t == Control) << t;
    }
}

// "⚙️ 管理变量" stands in the counter row after the two counts, whatever
// page is shown, and no page has one of its own for the delay registers.
TEST_F(EditorTest, ManageVariablesStandsBesideTheCountsUnderEveryPage)
{
    makeSequential();
    editor.show();
    QPushButton* manage = editor.manageVariablesButton;
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(testsupport::layoutRowOf(manage), (QStringList{QStringLiteral("当前指令数: 0"), QStringLiteral("当前字节数: 0"),
                                                             QStringLiteral("⚙️ 管理变量"), QStringLiteral("<stretch>")}));
    EXPECT_EQ(manage->toolTip(), QStringLiteral("打开节点变量管理器，配置和管理变量"));
    EXPECT_EQ(manage->styleSheet(), QStringLiteral("QPushButton { font-size: 12px; padding: 4px 8px; border-radius: 3px; }"));
    for (int i = 0; i < editor.typeCombo->count(); ++i) {
        editor.typeCombo->setCurrentIndex(i);
        EXPECT_TRUE(manage->isVisible()) << editor.typeCombo->itemText(i).toStdString();
    }
    EXPECT_EQ(testsupport::widgetShowing(editor.page(Delay), QStringLiteral("⚙️ 管理变量")), nullptr);
}

TEST_F(EditorTest, StateDiagramNodesShowTheCompositeCommand)
{
    NodeHooks hooks;
    QString type = QStringLiteral("STATE_DIAGRAM");
    hooks.nodeType = [&type] { return type; };
    editor.setNodeHooks(hooks);
    EXPECT_TRUE(editor.insertActionButton->isHidden());
    EXPECT_FALSE(editor.insertCompositeBlockButton->isHidden());
    type = QStringLiteral("state_diagram");
    editor.setNodeHooks(hooks);
    EXPECT_FALSE(editor.insertActionButton->isHidden());
    EXPECT_TRUE(editor.insertCompositeBlockButton->isHidden());
    editor.setNodeContentWidget(nullptr);
    EXPECT_EQ(editor.getNodeType(), QStringLiteral("FLOWCHART"));
}

TEST_F(EditorTest, GeneratesFromTheCurrentPage)
{
    makeSequential();
    RecordPage* wait = editor.page(Wait);
    wait->headEdit()->setText(QStringLiteral("C"));
    wait->threadSpin()->setValue(3);
    wait->frameSpin()->setValue(12);
    wait->setFieldText(QStringLiteral("objectType"), QStringLiteral("动作"));
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("L3_12[等待_动作]-->"));

    selectType(Jump);
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Jump));
    editor.page(Jump)->threadSpin()->setValue(2);
    editor.page(Jump)->frameSpin()->setValue(5);
    editor.page(Jump)->setFieldText(QStringLiteral("otherFrame"), QStringLiteral("0"));
    editor.page(Jump)->setFieldText(QStringLiteral("target"), QStringLiteral("S1"));
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("L2_5[跳转]-->S1"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(EditorTest, RefusalsAreShownAndGiveNoLine)
{
    makeSequential();
    setProgram(QStringLiteral("C2_T1((组合逻辑_段头))-->\nF2_T1((组合逻辑_段尾))\n"), 2);
    selectType(Jump);
    editor.page(Jump)->threadSpin()->setValue(2);
    EXPECT_EQ(editor.generateCurrentInstruction(), QString());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, QStringLiteral("生成失败"));

    selectType(Pipe);
    editor.page(Pipe)->setFieldText(QStringLiteral("mode"), QStringLiteral("状态移位"));
    editor.page(Pipe)->setFieldText(QStringLiteral("endBit"), QString());
    EXPECT_EQ(editor.generateCurrentInstruction(), QString());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].text, QStringLiteral("请填写结束起始位"));

    // A millisecond delay is no refusal: its rest below 10 ms is rounded down.
    editor.setDelayUnit(1);
    selectType(Delay);
    editor.page(Delay)->setFieldText(QStringLiteral("value"), QStringLiteral("15"));
    EXPECT_TRUE(editor.generateCurrentInstruction().endsWith(QStringLiteral("[延时_数值模式_1]-->")));
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(EditorTest, ReadsALineIntoItsPage)
{
    makeSequential();
    ASSERT_TRUE(editor.parseInstructionString(QStringLiteral("L2_5[计数_寄存器模式_G_3]-->|F7|")));
    EXPECT_EQ(editor.typeCombo->currentData().toInt(), int(Count));
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Count));
    RecordPage* count = editor.page(Count);
    EXPECT_EQ(count->threadSpin()->value(), 2);
    EXPECT_EQ(count->frameSpin()->value(), 5);
    EXPECT_EQ(count->fieldText(QStringLiteral("mode")), QStringLiteral("寄存器模式"));
    EXPECT_EQ(count->fieldText(QStringLiteral("otherFrame")), QStringLiteral("1"));
    EXPECT_EQ(count->fieldText(QStringLiteral("otherFrameNumber")), QStringLiteral("7"));
    // Written again from the page it gives the same line.
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("L2_5[计数_寄存器模式_G_3]-->|F7|"));

    // A line no form reads changes nothing.
    EXPECT_FALSE(editor.parseInstructionString(QStringLiteral("L1_2[逻辑_自定义运算_]-->")));
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Count));

    // An FPGA axis is held as the line names it, below the first FPGA axis too.
    const QString fpga = QStringLiteral("L1_5[FPGA_回零参数设置_3_统一设置_方向正_有效侧正_否_无效_100_5000_10_3]-->");
    ASSERT_TRUE(editor.parseInstructionString(fpga));
    EXPECT_EQ(editor.page(Fpga)->fieldText(QStringLiteral("p1")), QStringLiteral("3"));
    EXPECT_EQ(editor.generateCurrentInstruction(), fpga);
}

TEST_F(EditorTest, CombinationalEditorReadsIntoItsPages)
{
    makeCombinational();
    EXPECT_EQ(editor.typeCombo->itemData(0).toInt(), int(If));
    ASSERT_TRUE(editor.parseInstructionString(QStringLiteral("L1_2[计数_寄存器模式_G_1]-->|A1|")));
    EXPECT_EQ(editor.pageStack->currentIndex(), int(CombCount));
    EXPECT_EQ(editor.page(CombCount)->headEdit()->text(), QStringLiteral("L"));

    ASSERT_TRUE(editor.parseInstructionString(QStringLiteral("C1_3[帧环_检测_2_5_或]-->")));
    EXPECT_EQ(editor.page(FrameLoop)->fieldText(QStringLiteral("mode")), QStringLiteral("帧环检测"));
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("C1_3[帧环_检测_2_5_或]-->"));

    ASSERT_TRUE(editor.parseInstructionString(QStringLiteral("C3_1[运算_自定义运算_G1=G2+G3]-->")));
    EXPECT_EQ(editor.page(CombLogic)->fieldText(QStringLiteral("expression")), QStringLiteral("G1=G2+G3"));
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("C3_1[运算_自定义运算_G1=G2+G3]-->"));
}

// A line of a type the editor does not offer is read into that type's page
// and written back as it was: the selector shows the type on an item the
// user cannot choose, which goes once another type is shown.
TEST_F(EditorTest, LinesOfTypesTheEditorDoesNotOfferAreReadIntoTheirPages)
{
    const struct {
        bool combinational;
        const char* line;
        int type;
    } cases[] = {
        {false, "L1_1[时钟_0_0_8_*_*_*]-->", Clock},
        {true, "C2_1[等待_标志_B1_断_0]-->", Wait},
        {true, "C2_1[条件_DI0.1]-->|通|F3-->", Condition},
        {true, "C3_12[等待_动作]-->", Wait},
        {false, "L1_9[保持_保持时间_T4]-->", Hold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InstructionEditor e;
        e.setInstructionTypeFilter(c.combinational ? combinationalInstructionTypes() : sequentialInstructionTypes());
        e.setSectionHeaderFormat(c.combinational ? QStringLiteral("C1((组合逻辑))-->") : QStringLiteral("L1([时序逻辑])-->"));
        const int offered = e.typeCombo->count();
        ASSERT_TRUE(e.parseInstructionString(QString::fromUtf8(c.line)));
        EXPECT_EQ(e.typeCombo->currentData().toInt(), c.type);
        EXPECT_EQ(e.pageStack->currentIndex(), c.type);
        EXPECT_EQ(e.generateCurrentInstruction(), QString::fromUtf8(c.line));
        EXPECT_EQ(e.typeCombo->count(), offered + 1);
        EXPECT_FALSE(isItemOffered(e.typeCombo, e.typeCombo->currentIndex()));

        // Reading it again keeps one such item; choosing an offered type drops it.
        ASSERT_TRUE(e.parseInstructionString(QString::fromUtf8(c.line)));
        EXPECT_EQ(e.typeCombo->count(), offered + 1);
        e.typeCombo->setCurrentIndex(1);
        EXPECT_EQ(e.typeCombo->count(), offered);
        EXPECT_EQ(e.pageStack->currentIndex(), int(Trigger));
        EXPECT_EQ(e.typeCombo->findData(c.type), -1);
    }
}

// The selector reports positions and code names types: a type is looked up
// among the offered items, else taken as a position; anything else changes
// nothing.
TEST_F(EditorTest, TypeSwitchResolvesAPositionOrAnOfferedType)
{
    makeCombinational();
    editor.onInstructionTypeChanged(Hold);
    EXPECT_EQ(editor.typeCombo->currentData().toInt(), int(Hold));
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Hold));
    // 等待 is not offered here: 0 is the position of 如果.
    editor.onInstructionTypeChanged(Wait);
    EXPECT_EQ(editor.typeCombo->currentIndex(), 0);
    EXPECT_EQ(editor.pageStack->currentIndex(), int(If));
    // 运动 is neither offered nor a position of the eight items.
    editor.onInstructionTypeChanged(Motion);
    EXPECT_EQ(editor.typeCombo->currentIndex(), 0);
    EXPECT_EQ(editor.pageStack->currentIndex(), int(If));
    // A position: the fifth item is 运算.
    editor.onInstructionTypeChanged(4);
    EXPECT_EQ(editor.pageStack->currentIndex(), int(CombLogic));

    makeSequential();
    selectType(Control);   // position 14
    ASSERT_EQ(editor.typeCombo->currentIndex(), 14);
    editor.onInstructionTypeChanged(14);
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Control)) << "the current position stays";
    editor.onInstructionTypeChanged(Motion + 6);   // 20: no type, no position
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Control));
}

TEST_F(EditorTest, ConditionTargetIsShownInTheNodeDialog)
{
    makeSequential();
    QStringList navigated;
    NodeHooks hooks;
    hooks.nodeId = [] { return QStringLiteral("3"); };
    hooks.navigateToJumpTarget = [&navigated](const QString& t) { navigated << t; };
    editor.setNodeHooks(hooks);
    ASSERT_TRUE(editor.parseInstructionString(QStringLiteral("L1_2[条件_B3]-->|通|S2-->")));
    EXPECT_EQ(navigated, QStringList{QStringLiteral("S2")});

    // The node's own action line is not read.
    hooks.stateNames = [] { return QStringList{}; };
    editor.setNodeHooks(hooks);
    EXPECT_FALSE(editor.parseInstructionString(QStringLiteral("启动[1_2_动作]-->")));
}

TEST_F(EditorTest, SectionQueriesOnTheProgramText)
{
    makeSequential();
    EXPECT_EQ(editor.findSectionHeaderAtCursor(), QString());
    EXPECT_EQ(editor.suggestNextThreadNumber(), 1);
    EXPECT_TRUE(editor.checkDocumentSegmentConsistency(nullptr, nullptr));

    setProgram(QStringLiteral("L4_T1([时序逻辑_段头])-->\nL4_1[停止_时序停止]-->\nE4_T1([时序逻辑_段尾])\nC1_T1((组合逻辑_段头))-->"), 1);
    EXPECT_EQ(editor.findSectionHeaderAtCursor(), QStringLiteral("L4_T1([时序逻辑_段头])-->"));
    EXPECT_EQ(editor.getSectionThreadNumber(), 4);
    EXPECT_TRUE(editor.isInSegmentHeaderFooter(program.textCursor()));
    EXPECT_EQ(editor.detectCurrentSegmentCategory(program.textCursor()), 1);
    EXPECT_EQ(editor.sectionIndexForBlock(program.document()->findBlockByNumber(3)), 1);
    EXPECT_EQ(editor.getUsedThreadNumbers(), (QList<int>{1, 4}));
    EXPECT_EQ(editor.suggestNextThreadNumber(), 2);
    EXPECT_TRUE(editor.isThreadOwnedByCombinational(1));
    EXPECT_EQ(editor.getMaxSectionNumber(QStringLiteral("L")), 1);
    EXPECT_TRUE(editor.isSectionNumberExists(QStringLiteral("C"), 1));

    selectType(Delay);
    editor.autoFillSectionThreadNumber();
    EXPECT_EQ(editor.page(Delay)->threadSpin()->value(), 4);
    selectType(Motion);
    editor.autoFillSectionThreadNumber();
    EXPECT_EQ(editor.page(Motion)->threadSpin()->value(), 1);

    // A numeric node head counts the instruction lines above the cursor
    // (none: the header does not count), so it becomes L1.
    selectType(Stop);
    editor.page(Stop)->headEdit()->setText(QStringLiteral("9"));
    editor.page(Stop)->threadSpin()->setValue(4);
    EXPECT_EQ(editor.generateCurrentInstruction(), QStringLiteral("L14_1[停止_时序停止]-->"));

    editor.updateInstructionCount();
    EXPECT_EQ(editor.instructionCountLabel->text(), QStringLiteral("当前指令数: 4"));
}

TEST_F(EditorTest, NodeHeadsFollowTheEditorKind)
{
    makeCombinational();
    const char* before[] = {"L", "L12", "5", "", "X", "C3"};
    const char* after[] = {"C", "C12", "C5", "C", "CX", "C3"};
    for (int i = 0; i < 6; ++i)
        editor.page(i)->headEdit()->setText(QString::fromUtf8(before[i]));
    editor.page(Fpga)->headEdit()->setText(QStringLiteral("L"));
    editor.resetNodeHeadsToDefault();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(editor.page(i)->headEdit()->text(), QString::fromUtf8(after[i])) << i;
    EXPECT_EQ(editor.page(Fpga)->headEdit()->text(), QStringLiteral("L"));
    EXPECT_EQ(editor.getHeadPrefix(), QStringLiteral("C"));
}

TEST_F(EditorTest, UnlockingGoesByTheSelectedType)
{
    makeCombinational();
    editor.page(If)->headEdit()->setReadOnly(true);
    editor.page(Wait)->headEdit()->setReadOnly(true);
    editor.typeCombo->setCurrentIndex(0);  // 如果, data 8
    editor.ensureCurrentPanelFieldsEditable();
    EXPECT_FALSE(editor.page(If)->headEdit()->isReadOnly());
    EXPECT_TRUE(editor.page(Wait)->headEdit()->isReadOnly());
    selectType(CombLogic);
    editor.page(CombLogic)->headEdit()->setReadOnly(true);
    editor.ensureCurrentPanelFieldsEditable();
    EXPECT_TRUE(editor.page(CombLogic)->headEdit()->isReadOnly());
}

TEST_F(EditorTest, OldNodeNamesAreRecordedWhileLinesNameThem)
{
    EXPECT_FALSE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机B")));  // no text editor yet
    setProgram(QStringLiteral("L1_1[控制_电机A_暂停]-->"), 0);
    EXPECT_TRUE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机B")));
    EXPECT_TRUE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机B")));
    EXPECT_EQ(editor.getOldNodeNames(), QStringList{QStringLiteral("电机A")});
    program.setPlainText(QStringLiteral("L1_1[控制_电机B_暂停]-->"));
    EXPECT_FALSE(editor.checkOldNodeNames(QStringLiteral("电机A"), QStringLiteral("电机B")));
    EXPECT_TRUE(editor.getOldNodeNames().isEmpty());
}

TEST_F(EditorTest, ByteCountComesFromTheInstalledEncoder)
{
    int calls = 0;
    InstructionEditor::setByteCounter([&calls](const QString& text, QWidget*) {
        ++calls;
        return int(text.size());
    });
    setProgram(QStringLiteral("L1_1[停止_时序停止]-->"), 0);
    EXPECT_EQ(editor.byteCountLabel->text(), QStringLiteral("当前字节数: 16"));
    editor.updateInstructionCount();  // same text within a second: cached
    EXPECT_EQ(calls, 1);
    program.setPlainText(QStringLiteral(" \n  \n"));
    editor.updateInstructionCount();
    EXPECT_EQ(editor.byteCountLabel->text(), QStringLiteral("当前字节数: 0"));
    EXPECT_EQ(editor.instructionCountLabel->text(), QStringLiteral("当前指令数: 0"));
    InstructionEditor::setByteCounter(nullptr);
}

}  // namespace

namespace {

TEST(EditorControlPage, ObjectsAreTheConnectedNodes)
{
    InstructionEditor editor;
    auto* objects = qobject_cast<QComboBox*>(editor.page(Control)->fieldWidget(QStringLiteral("object")));
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->itemText(0), QStringLiteral("没有检测到对象"));
    NodeHooks hooks;
    hooks.connectedObjectTitles = [] { return QStringList{QStringLiteral("电机A"), QStringLiteral("气缸")}; };
    editor.setNodeHooks(hooks);
    EXPECT_EQ(objects->count(), 2);
    EXPECT_EQ(objects->itemText(1), QStringLiteral("气缸"));
}

}  // namespace

namespace {

TEST(EditorCountLines, OlderBracketNotationOnly)
{
    InstructionEditor editor;
    EXPECT_EQ(editor.countExistingCountInstructions(1), 0);
    QTextEdit program;
    // The word after 计数 is matched by \w, ASCII only: 数值模式 is not counted.
    program.setPlainText(QStringLiteral("X[1_2_计数_G_5]-->|A1|\nX[2_2_计数_G_5]-->\nX[1_3_计数_数值模式_5]-->\nL1_3[计数_数值模式_10]-->|A1|"));
    editor.setTextEditor(&program);
    EXPECT_EQ(editor.countExistingCountInstructions(1), 1);
    EXPECT_EQ(editor.countExistingCountInstructions(3), 0);
}

}  // namespace

// The pages offer only what the writer writes: a combinational editor has no
// 数据转位, and each FPGA mode starts from its own values, whose W blocks do
// not overlap.
TEST_F(EditorTest, PagesOfferOnlyWhatTheWriterWrites)
{
    const auto modesOf = [](QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    };
    makeCombinational();
    auto* pipeModes = qobject_cast<QComboBox*>(editor.page(Pipe)->fieldWidget(QStringLiteral("mode")));
    ASSERT_TRUE(pipeModes);
    EXPECT_EQ(modesOf(pipeModes), (QStringList{QStringLiteral("状态移位"), QStringLiteral("数据入管"),
                                               QStringLiteral("数据出管")}));
    makeSequential();
    EXPECT_TRUE(modesOf(pipeModes).contains(QStringLiteral("数据转位")));

    selectType(Fpga);
    auto* fpgaModes = qobject_cast<QComboBox*>(editor.page(Fpga)->fieldWidget(QStringLiteral("mode")));
    ASSERT_TRUE(fpgaModes);
    for (int i = fpgaModes->count() - 1; i >= 0; --i) {
        fpgaModes->setCurrentIndex(i);
        Q_EMIT fpgaModes->activated(i);
        InstructionRecord expected = editor.page(Fpga)->record();
        applyFpgaModeDefaults(expected);
        EXPECT_EQ(editor.page(Fpga)->record().fields, expected.fields) << fpgaModes->itemText(i).toStdString();
        EXPECT_FALSE(editor.generateCurrentInstruction().isEmpty()) << fpgaModes->itemText(i).toStdString();
    }
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::string() : warnings.front().text.toStdString());
}

namespace {

// The types whose page the editor has built.
QList<int> builtPages(const InstructionEditor& editor)
{
    QList<int> built;
    for (int t = 0; t < editor.pageStack->count(); ++t)
        if (qobject_cast<RecordPage*>(editor.pageStack->widget(t)))
            built << t;
    return built;
}

}  // namespace

// Resetting the node heads builds no page: a page built afterwards takes the
// head the reset would have given it.
TEST_F(EditorTest, HeadResetBuildsNoPageAndReachesLatePages)
{
    makeCombinational();
    const QList<int> before = builtPages(editor);
    editor.resetNodeHeadsToDefault();
    EXPECT_EQ(builtPages(editor), before);
    // The pages start with "L" (sequential kinds) or "C"; in a combinational
    // editor each becomes "C", as when the reset had found it built.
    for (int t : {Wait, Delay, Count, Motion, Interpolation, Hold, CombLogic})
        EXPECT_EQ(editor.page(t)->headEdit()->text(), QStringLiteral("C")) << t;
    EXPECT_EQ(editor.page(Fpga)->headEdit()->text(), QStringLiteral("L"));
}

// Released pages are deleted, the one shown too, and come back with their
// fields, the one shown as soon as the editor is shown again: an editor
// that released its pages shows and writes what one that kept them does.
TEST_F(EditorTest, ReleasedPagesComeBackWithTheirFields)
{
    const char* lines[] = {
        "L2_5[计数_寄存器模式_G_3]-->|F7|",
        "L1_5[FPGA_回零参数设置_3_统一设置_方向正_有效侧正_否_无效_100_5000_10_3]-->",
        "L1_1[插补_逆圆插补_相对坐标_2_K30_Ra 半径+角度]-->",
        "L1_1[编码_速度跟随_1_E1_G4_G4]-->",
        "L1_1[延时_寄存器时分模式_G10_9:9:9:9]-->",
        "L1_1[运动_EtherCAT运动_PP模式_3_速度控制_寄存器_W5]-->",
        "L1_1[触发_DO0.0_存入]-->",
    };
    InstructionEditor kept;
    InstructionEditor released;
    for (InstructionEditor* e : {&kept, &released}) {
        e->setWarningPresenter([this](const QString& title, const QString& text) { warnings.push_back({title, text}); });
        e->setInstructionTypeFilter(sequentialInstructionTypes());
        e->setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
        for (const char* line : lines)
            ASSERT_TRUE(e->parseInstructionString(QString::fromUtf8(line))) << line;
        // Fields typed on pages no line was read into, the one left shown
        // among them.
        for (int t : {FrameLoop, Pipe, Stop, Wait}) {
            e->typeCombo->setCurrentIndex(e->typeCombo->findData(t));
            e->page(t)->headEdit()->setText(QStringLiteral("L7"));
            e->page(t)->threadSpin()->setValue(3);
            e->page(t)->sequenceSpin()->setValue(12);
        }
    }
    const auto expectTheSamePage = [&](int t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(released.pageStack->currentIndex(), t);
        ASSERT_EQ(released.pageStack->currentWidget(), released.page(t));
        const InstructionRecord want = kept.page(t)->record();
        const InstructionRecord got = released.page(t)->record();
        EXPECT_EQ(got.head, want.head);
        EXPECT_EQ(got.thread, want.thread);
        EXPECT_EQ(got.frame, want.frame);
        EXPECT_EQ(got.fields, want.fields);
        EXPECT_EQ(released.page(t)->sequenceSpin()->value(), kept.page(t)->sequenceSpin()->value());
        EXPECT_EQ(released.generateCurrentInstruction(), kept.generateCurrentInstruction());
        EXPECT_EQ(released.insertButton->isEnabled(), kept.insertButton->isEnabled());
    };
    released.releasePages();
    EXPECT_EQ(builtPages(released), QList<int>());
    EXPECT_EQ(released.pageStack->currentIndex(), int(Wait));
    EXPECT_TRUE(released.insertButton->isEnabled());
    released.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&released));
    EXPECT_EQ(builtPages(released), QList<int>{Wait});
    expectTheSamePage(Wait);

    for (int t : {Count, Fpga, Interpolation, Encode, Delay, Motion, Trigger, FrameLoop, Pipe, Stop}) {
        for (InstructionEditor* e : {&kept, &released})
            e->typeCombo->setCurrentIndex(e->typeCombo->findData(t));
        expectTheSamePage(t);
    }
    EXPECT_TRUE(warnings.empty());
}

namespace {

// A field of a page by its record key and the text it shows; without a text
// it shows its first item.
struct PageField {
    const char* key;
    const char* text;
};

struct ClearCase {
    InstructionType type;
    const char* line;                // read into the page
    std::vector<PageField> typed;    // then typed over what the line gave
    std::vector<PageField> cleared;  // what the reset leaves
    bool numbersStay = false;        // sequence, thread and frame as they were
};

void PrintTo(const ClearCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, instructionTypeName(c.type), int(c.type));
}

// Every page the field reset reaches, with the fields it resets (besides
// the basic row), filled by a line and by typing before the reset.
const ClearCase kClearCases[] = {
    {Wait, "L3_12[等待_标志_B1_通_0]-->", {}, {{"objectType", nullptr}, {"signal", ""}, {"state", nullptr}}},
    {Trigger, "L3_4[触发_标志_DO2.1_取反]-->", {}, {{"objectType", nullptr}, {"object", ""}, {"signal", ""}}},
    {Delay,
     "L2_6[延时_寄存器时分模式_G10_9:9:9:9]-->",
     {{"value", "250"}, {"hours", "2"}, {"minutes", "3"}, {"seconds", "4"}, {"subsecond", "5"}, {"regIndex", "4"}},
     {{"mode", "数值模式"}, {"value", "100"}, {"hours", "0"}, {"minutes", "0"}, {"seconds", "0"}, {"subsecond", "0"},
      {"regType", nullptr}, {"regIndex", "0"}, {"regDisplay", ""}, {"hmRegType", nullptr}, {"hmRegIndex", "0"},
      {"dispHours", "0"}, {"dispMinutes", "0"}, {"dispSeconds", "0"}, {"dispHundredths", "0"}}},
    {Condition,
     "L2_10[条件_B7]-->|断|F11-->",
     {},
     {{"objectType", nullptr}, {"signal", ""}, {"state", nullptr}, {"target", ""}}},
    {Count,
     "L2_5[计数_寄存器模式_G_3]-->|F7|",
     {{"value", "99"}},
     {{"value", "10"}, {"target", ""}, {"regDisplay", ""}}},
    {Jump, "L4_5[跳转]-->复位", {}, {{"target", ""}}},
    {Logic,
     "L12_2[逻辑_赋值运算_运算_G1_=_G2_+_W3]-->",
     {{"mode", "逻辑比较"}},
     {{"mode", nullptr}, {"assign", ""}, {"param1", ""}, {"operator", nullptr}, {"param2", ""}}},
    {Motion, "L2_13[运动_单轴运动_3_普通绝对_反向_常数_1000]-->", {}, {{"mode", nullptr}}, true},
    {FrameLoop, "L2_3[帧环_等待_2_3]-->", {}, {}},
};

class ClearingTest : public ::testing::TestWithParam<ClearCase> {
protected:
    // The page of the case's type as the reset left it.
    void expectCleared(RecordPage* page, std::optional<std::array<int, 3>> numbersBefore)
    {
        const ClearCase& c = GetParam();
        EXPECT_EQ(page->headEdit()->text(), QString());
        const std::array<int, 3> numbers = {page->sequenceSpin()->value(), page->threadSpin()->value(),
                                            page->frameSpin()->value()};
        if (!c.numbersStay) {
            EXPECT_EQ(numbers, (std::array<int, 3>{1, 1, 1}));
        } else if (numbersBefore) {
            EXPECT_EQ(numbers, *numbersBefore);
        }
        for (const PageField& field : c.cleared) {
            const QString key = QString::fromLatin1(field.key);
            auto* combo = qobject_cast<QComboBox*>(page->fieldWidget(key));
            ASSERT_TRUE(field.text || combo) << field.key;
            EXPECT_EQ(page->fieldText(key), field.text ? QString::fromUtf8(field.text) : combo->itemText(0)) << field.key;
        }
    }
};

}  // namespace

// The reset reaches each page it names whether the page is built, was
// released with its fields or was never built: built again, the page shows
// the reset's values, the same as a page that stayed built, and the reset
// leaves no page built that was not.
TEST_P(ClearingTest, ReachesThePageBuiltReleasedOrNeverBuilt)
{
    const ClearCase& c = GetParam();
    InstructionEditor kept;
    InstructionEditor released;
    InstructionEditor fresh;
    std::vector<QString> warnings;
    for (InstructionEditor* e : {&kept, &released, &fresh}) {
        e->setWarningPresenter([&warnings](const QString&, const QString& text) { warnings.push_back(text); });
        e->setInstructionTypeFilter(sequentialInstructionTypes());
        e->setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
    }
    for (InstructionEditor* e : {&kept, &released}) {
        ASSERT_TRUE(e->parseInstructionString(QString::fromUtf8(c.line)));
        RecordPage* page = e->page(c.type);
        for (const PageField& field : c.typed)
            page->setFieldText(QString::fromLatin1(field.key), QString::fromUtf8(field.text));
        page->sequenceSpin()->setValue(12);
        e->typeCombo->setCurrentIndex(e->typeCombo->findData(int(Stop)));
    }
    RecordPage* filled = kept.page(c.type);
    const std::array<int, 3> numbersBefore = {filled->sequenceSpin()->value(), filled->threadSpin()->value(),
                                              filled->frameSpin()->value()};
    released.releasePages();

    for (InstructionEditor* e : {&kept, &released, &fresh})
        e->clearInstructionFields();
    EXPECT_EQ(builtPages(released), QList<int>{Wait});
    EXPECT_EQ(builtPages(fresh), QList<int>{Wait});
    {
        SCOPED_TRACE("kept");
        expectCleared(kept.page(c.type), numbersBefore);
    }
    {
        SCOPED_TRACE("released");
        expectCleared(released.page(c.type), numbersBefore);
    }
    {
        SCOPED_TRACE("never built");
        expectCleared(fresh.page(c.type), std::nullopt);
    }
    // What the reset leaves alone comes back too.
    const InstructionRecord want = kept.page(c.type)->record();
    const InstructionRecord got = released.page(c.type)->record();
    EXPECT_EQ(got.head, want.head);
    EXPECT_EQ(got.thread, want.thread);
    EXPECT_EQ(got.frame, want.frame);
    EXPECT_EQ(got.fields, want.fields);
    EXPECT_EQ(released.page(c.type)->sequenceSpin()->value(), kept.page(c.type)->sequenceSpin()->value());
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? std::string() : warnings.front().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Pages, ClearingTest, ::testing::ValuesIn(kClearCases));
