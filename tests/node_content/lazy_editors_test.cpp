// A node's content is cheap until its program is edited: the instruction
// editors appear on first request with the settings the content gives them,
// and everything that reads the node (JSON, program, tables) needs none.
// Also the compile's error lines, kept in the model and marked in an open
// program editor.

#include "node_content/node_content_widget.h"

#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "support/content_scene_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Reads the type stored with each entry, in list order, so comparing with a filter checks the
// order as well as the choice.
QList<int> offeredTypes(InstructionEditor* editor)
{
    QList<int> types;
    for (int i = 0; i < editor->typeCombo->count(); ++i)
        types << editor->typeCombo->itemData(i).toInt();
    return types;
}

class LazyEditorsTest : public ContentSceneTest {};

// Runs the reading paths one after another, then checks at the end that none of them made an
// editor.
TEST_F(LazyEditorsTest, ReadingAndSavingANodeMakesNoEditor)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
    ASSERT_NE(c, nullptr);
    c->setProgramCode(S("L1([时序逻辑])-->\nL1_1[等待_动作]-->\nE1([时序逻辑])"));
    c->addState(S("S1"), S("就绪"));
    c->addAction(S("A1"), S("打开"));
    c->setActionTriggered(S("A1"), true);

    // The document is written out as text to show that the program is in it, and is then loaded
    // into a second node below.
    rapidjson::Document json = c->serialize();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    EXPECT_NE(std::string(buffer.GetString()).find("program_code"), std::string::npos);
    EXPECT_EQ(c->getProgramCode(), c->model().programCode());
    EXPECT_EQ(c->getStates().value(S("S1")), S("就绪"));
    EXPECT_TRUE(c->getActionTriggered().value(S("A1")));
    c->updateConnectedObjects();
    // Nothing looked at a program editor, so no old names can be found.
    EXPECT_FALSE(c->checkOldNodeNamesInInstructions(S("主阀"), S("副阀")));

    auto copy = makeNode(S("副本"));
    QDMNodeContentWidget::of(*copy)->deserialize(json);
    EXPECT_EQ(QDMNodeContentWidget::of(*copy)->getProgramCode(), c->getProgramCode());

    for (QDMNodeContentWidget* content : {c, QDMNodeContentWidget::of(*copy)}) {
        // Editors have no parent widget, as the next test shows, so a search among the children
        // does not find them; the flag covers those, and the search covers any made inside the
        // card.
        EXPECT_FALSE(content->hasInstructionEditors());
        EXPECT_TRUE(content->findChildren<InstructionEditor*>().isEmpty());
    }
}

TEST_F(LazyEditorsTest, EditorsAreMadeOnFirstRequestWithTheirSettings)
{
    auto node = makeNode(S("流程"), QStringLiteral("STATE_DIAGRAM"));
    auto target = makeNode(S("电机A"));
    // The edge makes 电机A the node behind an output of 流程, which the object list of the Control
    // page must offer.
    auto edge = std::make_shared<Edge>(scene, node->getOutputs().at(0), target->getInputs().at(0),
                                       EDGEPATHTYPE::DIRECT);
    edge->initUi();
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);

    struct Case {
        // A pointer to the const getter lets one loop run the same checks on both editors; the
        // fields below it hold the settings in which the two differ.
        InstructionEditor* (QDMNodeContentWidget::*getter)() const;
        QList<int> filter;
        const char* format;
        const char* frameLoopFirstMode;
    } cases[] = {
        {&QDMNodeContentWidget::getSequentialEditor,
         {Wait, Trigger, Delay, Condition, Count, Jump, Stop, Logic, FrameLoop, Motion, Interpolation, Fpga, Encode,
          Pipe, Control},
         "L1([时序逻辑])-->", "帧环等待"},
        {&QDMNodeContentWidget::getCombinationalEditor,
         {If, Trigger, Hold, CombCount, CombLogic, FrameLoop, Pipe, Clock}, "C1((组合逻辑))-->", "帧环检测"},
    };
    for (const Case& k : cases) {
        InstructionEditor* editor = (c->*k.getter)();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ((c->*k.getter)(), editor) << "made once";
        // Made outside the card, whose graphics proxy would embed every
        // list it opens (the lists as shown are checked with the dialog).
        EXPECT_EQ(editor->parentWidget(), nullptr);
        EXPECT_TRUE(editor->isHidden());
        EXPECT_EQ(editor->getNodeContentWidget(), c);
        EXPECT_EQ(offeredTypes(editor), k.filter);
        EXPECT_EQ(editor->getSectionHeaderFormat(), S(k.format));
        // The node hooks: its type, and the nodes behind its outputs.
        EXPECT_EQ(editor->getNodeType(), QStringLiteral("STATE_DIAGRAM"));
        // isVisibleTo asks whether the button would show if the editor did; isVisible would be
        // false for any button of a hidden editor and prove nothing.
        EXPECT_FALSE(editor->insertActionButton->isVisibleTo(editor));
        auto* objects = qobject_cast<QComboBox*>(editor->page(Control)->fieldWidget(QStringLiteral("object")));
        ASSERT_NE(objects, nullptr);
        EXPECT_EQ(objects->itemText(0), S("电机A"));
        auto* mode = qobject_cast<QComboBox*>(editor->page(FrameLoop)->fieldWidget(QStringLiteral("mode")));
        ASSERT_NE(mode, nullptr);
        // The first mode follows the section kind: 帧环等待 in the sequential editor, 帧环检测 in the
        // combinational one.
        EXPECT_EQ(mode->itemText(0), S(k.frameLoopFirstMode));
    }
    EXPECT_TRUE(c->hasInstructionEditors());
}

TEST_F(LazyEditorsTest, JumpTargetFromALateEditorSwitchesThePanelTab)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
    c->addState(S("S2"), S("就绪"));
    InstructionEditor* editor = c->getSequentialEditor();
    // Starting from another tab makes the switch visible: the parsed jump target S2 must bring up
    // the states tab.
    c->panelTabs()->setCurrentIndex(QDMNodeContentWidget::BasicInfoTab);
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[条件_B3]-->|通|S2-->")));
    EXPECT_EQ(c->panelTabs()->currentIndex(), int(QDMNodeContentWidget::StatesTab));
}

TEST_F(LazyEditorsTest, DelayPageTakesTheDelayUnitOfTheNodesProject)
{
    scene->delayUnitMs = 1;
    auto node = makeNode(S("主阀"));
    InstructionEditor* editor = QDMNodeContentWidget::of(*node)->getSequentialEditor();
    editor->onInstructionTypeChanged(Delay);
    EXPECT_EQ(editor->getDelayUnit(), 1);
    auto* value = qobject_cast<QSpinBox*>(editor->page(Delay)->fieldWidget(S("value")));
    ASSERT_NE(value, nullptr);
    // Both limits in this test stand for the same span: 655350 units of 1 ms and 65535 units of 10
    // ms are 655350 ms.
    EXPECT_EQ(value->maximum(), 655350);

    scene->delayUnitMs = 10;
    // The unit is taken over when the Delay type is chosen, so the test leaves it for Wait and
    // returns; value is still the same spin box, as the page is kept.
    editor->onInstructionTypeChanged(Wait);
    editor->onInstructionTypeChanged(Delay);
    EXPECT_EQ(editor->getDelayUnit(), 10);
    EXPECT_EQ(value->maximum(), 65535);
}

// No state or action is added here, so the tab can follow from nothing but the target's text: A1
// leads to actions, T3 to states, and F4 leaves both the tab and the log alone.
TEST_F(LazyEditorsTest, JumpTargetsFindTheirTabByText)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
    InstructionEditor* editor = c->getSequentialEditor();
    struct Case {
        const char* target;
        int tab;
        const char* log;
    } cases[] = {
        {"A1", QDMNodeContentWidget::ActionsTab, "反追踪：跳转到动作选项卡，目标: A1"},
        {"T3", QDMNodeContentWidget::StatesTab, "反追踪：跳转到状态选项卡，目标: T3"},
        {"F4", QDMNodeContentWidget::BasicInfoTab, nullptr},
    };
    for (const Case& k : cases) {
        c->panelTabs()->setCurrentIndex(QDMNodeContentWidget::BasicInfoTab);
        // A fresh capture for each target, so a message from the one before cannot pass for this
        // one.
        testsupport::LogCapture log;
        editor->parseInstructionString(S("L1_2[条件_B3]-->|通|") + S(k.target) + S("-->"));
        EXPECT_EQ(c->panelTabs()->currentIndex(), k.tab) << k.target;
        if (k.log)
            EXPECT_TRUE(log.contains(S(k.log))) << k.target;
        else
            EXPECT_FALSE(log.containsPart(S("反追踪"))) << k.target;
    }
}

TEST_F(LazyEditorsTest, PanelTablesAndStyleComeWhenFirstNeeded)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
    QTabWidget* tabs = c->panelTabs();
    EXPECT_TRUE(c->findChildren<QTreeWidget*>().isEmpty());
    EXPECT_TRUE(tabs->styleSheet().isEmpty());

    // Rows added before a table exists show as they would have been added to it.
    c->addProperty(S("速度"), S("10"), S("int"));
    // The second 速度 becomes a row of its own, while the second A2 below updates the row it finds,
    // so properties and actions both end with two rows.
    c->addProperty(S("速度"), S("20"), S("int"));
    c->addAction(S("A2"), S("关"));
    // Set before the action exists; the flag is kept and shows as a ticked box once A1 has its
    // row.
    c->setActionTriggered(S("A1"), true);
    c->addAction(S("A1"), S("开"));
    c->addAction(S("A2"), S("关闭"));
    c->addState(S("S1"), S("就绪"));
    c->removeProperty(S("无"));

    QTreeWidget* properties = c->panelPropertiesTree();
    ASSERT_NE(properties, nullptr);
    ASSERT_EQ(properties->topLevelItemCount(), 2);
    EXPECT_EQ(properties->topLevelItem(1)->text(1), S("20"));
    QTreeWidget* actions = c->panelActionsTree();
    ASSERT_EQ(actions->topLevelItemCount(), 2);
    EXPECT_EQ(actions->topLevelItem(0)->text(0), S("1"));
    EXPECT_EQ(actions->topLevelItem(0)->text(1), S("A2"));
    EXPECT_EQ(actions->topLevelItem(0)->text(2), S("关闭"));
    auto* triggered = qobject_cast<QCheckBox*>(actions->itemWidget(actions->topLevelItem(1), 3));
    ASSERT_NE(triggered, nullptr);
    EXPECT_TRUE(triggered->isChecked());
    EXPECT_EQ(c->findChildren<QTreeWidget*>().size(), 2) << "only the tables asked for";

    // Showing a tab builds its table.
    tabs->setCurrentIndex(QDMNodeContentWidget::StatesTab);
    EXPECT_EQ(c->findChildren<QTreeWidget*>().size(), 3);
    EXPECT_EQ(c->panelStatesTree()->topLevelItem(0)->text(1), S("S1"));

    // grab() renders the widget without showing a window, which is enough to set off the first
    // paint.
    c->grab();
    EXPECT_FALSE(tabs->styleSheet().isEmpty()) << "styled once painted";
}

TEST(LazyEditorPages, PagesAreBuiltWhenFirstNeededWithTheEditorsSettings)
{
    InstructionEditor editor;
    // The stack has a place for every type from the start, so that a type can serve as its page's
    // index though a single page is built.
    EXPECT_EQ(editor.pageStack->count(), kInstructionTypeCount);
    EXPECT_EQ(editor.findChildren<RecordPage*>().size(), 1) << "only the shown type's page";

    // No Delay or FrameLoop page exists yet; the settings are remembered and given to the pages
    // when page() builds them below.
    editor.setDelayUnit(1);
    editor.setSectionHeaderFormat(QStringLiteral("C1((组合逻辑))-->"));
    EXPECT_EQ(editor.findChildren<RecordPage*>().size(), 1);

    auto* value = qobject_cast<QSpinBox*>(editor.page(Delay)->fieldWidget(QStringLiteral("value")));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->maximum(), 655350);
    auto* mode = qobject_cast<QComboBox*>(editor.page(FrameLoop)->fieldWidget(QStringLiteral("mode")));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->itemText(0), S("帧环检测"));

    // A page made while another type is shown leaves the shown one current.
    EXPECT_EQ(editor.pageStack->currentIndex(), int(Wait));
    EXPECT_EQ(editor.pageStack->currentWidget(), editor.page(Wait));
    EXPECT_EQ(editor.pageStack->widget(Delay), editor.page(Delay));
    editor.onInstructionTypeChanged(Motion);
    EXPECT_EQ(editor.pageStack->currentWidget(), editor.page(Motion));
    // Wait was there first; Delay, FrameLoop and Motion have been added since.
    EXPECT_EQ(editor.findChildren<RecordPage*>().size(), 4);
}

TEST_F(LazyEditorsTest, ErrorLinesAreKeptAndMarkedInTheOpenProgramEditor)
{
    auto node = makeNode(S("主阀"));
    QDMNodeContentWidget* c = QDMNodeContentWidget::of(*node);
    // Lines count from 0 like block numbers: in the five-line program below, 1 and 3 mark "b" and
    // "d", while 99 has no block and gets no mark, though it stays in the stored list.
    c->setErrorLines({1, 3, 99});
    EXPECT_EQ(c->getErrorLines(), (QList<int>{1, 3, 99}));
    EXPECT_EQ(c->model().errorLines(), (QList<int>{1, 3, 99}));

    QWidget dialog;
    QLineEdit title;
    QTextEdit description;
    QTextEdit program;
    program.setPlainText(S("a\nb\nc\nd\ne"));
    // A highlight that is there beforehand, on block 0, so that its absence after opening shows it
    // was replaced.
    QTextEdit::ExtraSelection currentLine;
    currentLine.cursor = QTextCursor(program.document()->findBlockByNumber(0));
    program.setExtraSelections({currentLine});

    const auto markedLines = [&program] {
        QList<int> lines;
        for (const auto& s : program.extraSelections())
            lines << s.cursor.blockNumber();
        return lines;
    };
    // Opening the dialog shows the stored marks (a line past the end has
    // none); the red bands replace every other highlight.
    c->setEditDialogFields(&dialog, &title, &description, &program);
    EXPECT_EQ(markedLines(), (QList<int>{1, 3}));
    EXPECT_EQ(program.extraSelections().first().format.background().color(), QColor(255, 70, 70, 110));
    // With the dialog still open a new list takes effect at once, and clearing removes the last
    // mark.
    c->setErrorLines({2});
    EXPECT_EQ(markedLines(), (QList<int>{2}));
    c->clearErrorLines();
    EXPECT_TRUE(c->getErrorLines().isEmpty());
    EXPECT_EQ(markedLines(), QList<int>());
    // The dialog and its fields live on the stack, so the content is told to let go of them before
    // they are destroyed.
    c->setEditDialogFields(nullptr, nullptr, nullptr, nullptr);
}

} // namespace
