#include "edit_dialog_fixture.h"
#include "node_editor/node_edit_dialog.h"

#include "graph/FlowChartScene.h"
#include "graph/item_retirement.h"
#include "graph/node_edge.h"
#include "graph/node_editor_title_bar.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/record_page.h"
#include "node_content/node_content_widget.h"
#include "support/event_wait.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The literals are UTF-8, so they are decoded explicitly to compare equal with the Chinese texts
// of the widgets.
QString S(const char* s) { return QString::fromUtf8(s); }

// Texts of one column in row order, top-level items only. An empty table gives an empty list,
// which is how the tests check that an undo took every row away.
QStringList rowTexts(QTreeWidget* table, int column)
{
    QStringList out;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        out << table->topLevelItem(i)->text(column);
    return out;
}

// Adds to the fixture the steps the tests share: pressing a page's row buttons, scripting message
// boxes and reading a node back from a saved project.
class NodeEditDialogTest : public EditDialogFixture {
protected:
    // The compile command and the panes are static in NodeEditDialog and so outlive a test, while
    // the callbacks the tests install refer to that test's local variables. They are replaced by
    // empty ones here so that no later dialog can call into a finished test.
    void TearDown() override
    {
        NodeEditDialog::setCompileLocator({});
        for (int i = 0; i < 4; ++i)
            NodeEditDialog::setPane(NodeEditDialog::RightPane(i), {});
        EditDialogFixture::TearDown();
    }

    // Presses the page's 添加 button and returns the last row, so it relies on new rows being
    // appended. The table keeps ownership of the item.
    static QTreeWidgetItem* addRow(NodeEditDialog* dialog, QTreeWidget* table, QPushButton* add)
    {
        (void)dialog;
        add->click();
        return table->topLevelItem(table->topLevelItemCount() - 1);
    }

    // Finds a button by its visible caption below the given page. Several data pages have an 添加
    // and a 删除 button, so the search has to start from one page and not from the dialog. Null if
    // no caption matches.
    static QPushButton* button(QWidget* page, const QString& text)
    {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // The pages as these tests use them: 1 objects, 2 properties, 3 states, 4 actions (转移 for a
    // state diagram).
    static QWidget* dataPage(NodeEditDialog* dialog, int index) { return dialog->dataTabs()->widget(index); }

    // Answers the next message boxes with these buttons, each checked to
    // come in the dialog's theme; the texts they showed, as they come.
    const QStringList& answerBoxes(const QList<QMessageBox::StandardButton>& buttons, NodeEditDialog* dialog)
    {
        // Nothing is shown here: one answer per button is queued, and each runs when the dialog
        // under test opens its next box. The dialog must therefore still exist at that time.
        for (QMessageBox::StandardButton answer : buttons)
            dialogs->dialogAnswers.push_back([this, answer, dialog](QDialog& shown) {
                // A blank widget given the dialog's current theme supplies the expected style
                // sheet, so the check holds whichever theme is chosen.
                QWidget themed;
                dialog->applyCurrentTheme(&themed);
                EXPECT_EQ(shown.styleSheet(), themed.styleSheet());
                auto* box = qobject_cast<QMessageBox*>(&shown);
                // A dialog that is no message box leaves an empty text, so the positions in the
                // list still match the order of the dialogs.
                boxTexts << (box ? box->text() : QString());
                return int(answer);
            });
        // Returned by reference because the texts arrive later: a caller can bind the result
        // before the click and read it afterwards.
        return boxTexts;
    }
    // A member and not a local of answerBoxes, as the queued answers write to it after that call
    // has returned.
    QStringList boxTexts;

    // Three states 停止, 运行, 报警 as the user enters them.
    static void enterStates(NodeEditDialog* dialog, const QStringList& names)
    {
        // The names go into the cells exactly as given, surrounding blanks included, so a test can
        // also check how the dialog trims them. Adding the row is an undo step; typing its name is
        // not a further one.
        QPushButton* add = button(dataPage(dialog, 3), S("添加"));
        for (const QString& name : names)
            addRow(dialog, dialog->statesTable(), add)->setText(1, name);
    }

    // Saves the whole scene to a temporary project and returns the Content object of the entry
    // with this node's id. The save also has an effect of its own: it brings the rows of an open
    // dialog into the node, which some callers want without looking at the result.
    QJsonObject savedContent(const std::shared_ptr<Node>& node)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(S("p.json"));
        EXPECT_TRUE(scene->saveToFile(path.toStdString()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray nodes = QJsonDocument::fromJson(file.readAll()).object().value(S("nodes")).toArray();
        for (const QJsonValue& n : nodes)
            if (n.toObject().value(S("id")).toInt() == int(node->id))
                return n.toObject().value(S("Content")).toObject();
        // Reached when no saved entry has the node's id. The test is marked failed and goes on
        // with an empty object, whose values all read as empty.
        ADD_FAILURE() << "node not saved";
        return {};
    }
};

TEST_F(NodeEditDialogTest, DoubleClickOpensTheDialogFilledFromTheNode)
{
    // The blanks around the title show the difference between the two places: the window title
    // uses the trimmed text, the title field keeps it as stored.
    auto node = makeNode(S("  主阀 "));
    node->content().addProperty(S("压力"), S("5"), S("Int"));
    QDMNodeContentWidget::of(*node)->addState(S("停止"), S("停"));
    node->content().setProgramCode(S("运行[1_9_状态]-->"));
    NodeEditDialog* dialog = open(node);
    EXPECT_EQ(dialog->windowTitle(), S("主阀节点内容编辑器【独立窗口】"));
    EXPECT_EQ(dialog->titleEdit()->text(), S("  主阀 "));
    EXPECT_EQ(dialog->nodeTypeCombo()->currentText(), S("普通类型"));
    EXPECT_EQ(dialog->inputCountBox()->value(), 1);
    EXPECT_EQ(dialog->outputCountBox()->value(), 1);
    // The frame number 9 is shown as stored: filling the dialog leaves the program text as it is.
    EXPECT_EQ(dialog->programEdit()->toPlainText(), S("运行[1_9_状态]-->"));
    EXPECT_EQ(rowTexts(dialog->propertiesTable(), 0), QStringList{S("压力")});
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList{S("停止")});
    EXPECT_EQ(rowTexts(dialog->statesTable(), 0), QStringList{S("1")});
    EXPECT_FALSE(dialog->rightTabs()->isVisible());
    EXPECT_EQ(dialog->leftTabs()->currentIndex(), 1);
    EXPECT_FALSE(dialog->redoAction()->isEnabled());
    // Opening again shows the same dialog.
    dialog->hide();
    EXPECT_EQ(open(node), dialog);
}

TEST_F(NodeEditDialogTest, WindowTitleFollowsTheTitleFieldAndTheKind)
{
    // The title is trimmed before it is judged: " 阀 " gives 阀 as the prefix, while "  " counts as
    // no title and the kind, chosen by the second argument, takes its place.
    EXPECT_EQ(NodeEditDialog::windowTitleFor(S(" 阀 "), false), S("阀节点内容编辑器【独立窗口】"));
    EXPECT_EQ(NodeEditDialog::windowTitleFor(S("  "), true), S("状态图节点内容编辑器【独立窗口】"));
    EXPECT_EQ(NodeEditDialog::windowTitleFor(QString(), false), S("流程图节点内容编辑器【独立窗口】"));

    // An untitled state diagram node, so the window title falls back to the kind and the data tabs
    // and table headers use the state diagram's words.
    auto node = makeNode(QString(), S("STATE_DIAGRAM"));
    NodeEditDialog* dialog = open(node);
    EXPECT_EQ(dialog->windowTitle(), S("状态图节点内容编辑器【独立窗口】"));
    EXPECT_EQ(dialog->dataTabs()->tabText(0), S("指令编码"));
    EXPECT_EQ(dialog->dataTabs()->tabText(4), S("转移"));
    EXPECT_EQ(dialog->actionsTable()->headerItem()->text(1), S("转移名"));
    // A state diagram has a single instruction tab, where a flowchart node also has the
    // combinational editor's tab at index 1.
    EXPECT_EQ(dialog->instructionTabs()->count(), 1);
    dialog->titleEdit()->setText(S("泵"));
    EXPECT_EQ(dialog->windowTitle(), S("泵节点内容编辑器【独立窗口】"));
    EXPECT_EQ(dialog->titleBar()->titleLabel()->text(), S("泵节点内容编辑器【独立窗口】"));
    dialog->titleEdit()->setText(S("   "));
    EXPECT_EQ(dialog->windowTitle(), S("状态图节点内容编辑器【独立窗口】"));
    // The silent write-back keeps the node's kind although the box shows 普通类型.
    dialog->onEditDialogRejected();
    EXPECT_EQ(node->nodeType, S("STATE_DIAGRAM"));
}

TEST_F(NodeEditDialogTest, OkWritesEverythingBackAndTheSavedProjectHoldsIt)
{
    auto node = makeNode(S("阀"));
    auto other = makeNode(S("泵"));
    NodeEditDialog* dialog = open(node);
    dialog->titleEdit()->setText(S("主阀"));
    dialog->nodeTypeCombo()->setCurrentText(S("暂停类型"));
    dialog->descriptionEdit()->setPlainText(S("进水阀"));
    dialog->inputCountBox()->setValue(2);
    dialog->outputCountBox()->setValue(3);
    QTreeWidgetItem* property = addRow(dialog, dialog->propertiesTable(), button(dataPage(dialog, 2), S("添加")));
    // The blanks are dropped on the way to the node: the model is expected to hold the key 压力.
    property->setText(0, S(" 压力 "));
    property->setText(1, S("5"));
    // A second property whose name is only a blank. It must make no entry, so the model ends with
    // one property although the table has two rows.
    addRow(dialog, dialog->propertiesTable(), button(dataPage(dialog, 2), S("添加")))->setText(0, S(" "));
    enterStates(dialog, {S(" 停止 "), S("运行")});
    // The exclusion column holds row numbers counted from 1. This is the second row, 运行, and its
    // "1" names the first row, so the node must end with 运行 excluding 停止.
    dialog->statesTable()->topLevelItem(1)->setText(3, S("1"));
    QTreeWidgetItem* action = addRow(dialog, dialog->actionsTable(), button(dataPage(dialog, 4), S("添加")));
    action->setText(1, S("启动"));
    addRow(dialog, dialog->objectsTable(), button(dataPage(dialog, 1), S("添加")))->setText(0, S("料仓"));
    dialog->programEdit()->setPlainText(S("运行[1_9_状态]-->\nL1_2[跳转]-->运行"));
    // Capturing starts just before OK, so the message about the changed node type has to come from
    // the write-back itself.
    testsupport::LogCapture log;
    dialog->okButton()->click();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(log.contains(S("节点类型已更改为: 暂停类型 (PAUSE)")));
    EXPECT_EQ(node->getTitle(), S("主阀"));
    EXPECT_EQ(node->nodeType, S("PAUSE"));
    EXPECT_EQ(node->getConfigurableInputSocketCount(), 2);
    EXPECT_EQ(node->getOutputs().size(), 3);
    // OK empties the list of undo steps, yet undo stays available because the content it applied
    // is kept as a snapshot of its own.
    EXPECT_EQ(dialog->history().undoSize(), 0);
    EXPECT_TRUE(dialog->undoAction()->isEnabled());   // through the applied snapshot
    EXPECT_TRUE(scene->getNodes().contains(other));

    // Title, description and program are read from the saved file, the tables' entries below from
    // the node's model, so both ends of the write-back are covered.
    const QJsonObject content = savedContent(node);
    EXPECT_EQ(content.value(S("object_title")).toString(), S("主阀"));
    EXPECT_EQ(content.value(S("description")).toString(), S("进水阀"));
    EXPECT_EQ(content.value(S("program_code")).toString(), S("运行[1_9_状态]-->\nL1_2[跳转]-->运行"));
    const NodeContent& model = node->content();
    EXPECT_EQ(model.getProperties().keys(), QStringList{S("压力")});
    EXPECT_EQ(model.getProperties().value(S("压力")).first, S("5"));
    EXPECT_EQ(model.getStates().keys(), (QStringList{S("停止"), S("运行")}));
    EXPECT_EQ(model.getStateMutex().value(S("运行")), QStringList{S("停止")});
    EXPECT_EQ(model.getActions().keys(), QStringList{S("启动")});
    EXPECT_EQ(model.getObjects().keys(), QStringList{S("料仓")});
    EXPECT_EQ(model.getInputSocketCount(), 2);

    // 普通类型 turns a pause node back into a flowchart node.
    dialog = open(node);
    dialog->nodeTypeCombo()->setCurrentText(S("普通类型"));
    dialog->okButton()->click();
    EXPECT_EQ(node->nodeType, S("FLOWCHART"));
}

TEST_F(NodeEditDialogTest, UnchangedSocketCountsKeepTheSockets)
{
    auto node = makeNode(S("阀"));
    // Taken before the dialog opens. OK with the counts untouched must leave this list equal and
    // not build the sockets again, as edges hang on them.
    const auto inputs = node->getInputs();
    NodeEditDialog* dialog = open(node);
    dialog->okButton()->click();
    EXPECT_EQ(node->getInputs(), inputs);
}

// The targets are looked for in the node as OK is about to store it: a
// condition on the node's own state names it by the title typed with it.
TEST_F(NodeEditDialogTest, TargetsAreCheckedAgainstTheTitleTypedWithThem)
{
    auto node = makeNode(S("阀"));
    // The state that the condition in the program below asks for belongs to the very node being
    // edited.
    node->content().addState(S("运行"), QString());
    NodeEditDialog* dialog = open(node);
    // Frame 2 is a condition on 主阀 being in 运行 and leads to F1, which exists. The node is still
    // titled 阀 until OK stores the new title, so a lookup under the stored title would find no 主阀
    // and raise a warning.
    const QString program = S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nL1_2[条件_主阀]-->|运行|F1-->\n"
                              "E1_T1([时序逻辑_段尾])");
    dialog->titleEdit()->setText(S("主阀"));
    dialog->programEdit()->setPlainText(program);
    dialog->okButton()->click();
    // No box of any kind came up, so the target was found under the new title. The dialogs that
    // did come are printed on failure.
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join(u'\n').toStdString();
    EXPECT_EQ(node->getTitle(), S("主阀"));
    EXPECT_EQ(node->content().programCode(), program);
}

// 确定 checks a program that was stored leading nowhere also when nothing
// was edited, and still writes nothing: the project stays unmodified. The
// quiet write-backs say nothing of it.
TEST_F(NodeEditDialogTest, OkChecksTheTargetsAlsoWhenNothingChanged)
{
    // In the first two cases the jump or condition leads to F0, a frame the program does not have.
    // In the third, F9 is the frame number of the state line above the jump, so the check has
    // nothing to tell.
    struct Case {
        const char* stored;
        const char* told;   // empty: nothing asked
    } cases[] = {
        {"L1_7[跳转]-->F0",
         "跳转指令验证失败：\n\n线程 1 中的跳转指令（帧号 7）没有对应的跳转目标\n\n请确保所有跳转指令都有对应的目标状态或动作。"},
        {"L1_5[条件_DI0.3]-->|通|F0-->",
         "条件指令验证失败：\n\n线程 1 内的条件指令（帧号 5）没有对应的跳转目标\n\n请确保所有条件指令都有对应的目标状态或动作。"},
        {"运行[1_9_状态]-->\nL1_2[跳转]-->F9", ""},
    };
    for (const Case& c : cases) {
        auto node = makeNode(S("阀"));
        node->content().setProgramCode(S(c.stored));
        // Created after the program is stored, so the set-up does not count as an edit and the spy
        // can be expected to stay empty to the end of the case.
        QSignalSpy edits(scene.get(), &Scene::documentChanged);
        NodeEditDialog* dialog = open(node);
        // The log of questions is shared by all rounds of the loop, so the warning of the round
        // before has to go first.
        dialogs->asked.clear();

        // The two quiet write-backs, auto-save and cancel, run on the same faulty program before
        // OK does and must ask nothing.
        dialog->onAutoSaveTriggered();
        dialog->cancelButton()->click();
        EXPECT_TRUE(dialogs->asked.isEmpty()) << c.stored;

        dialog = open(node);
        dialog->okButton()->click();
        // The log entry is made of the kind, the box title and the text joined by "|", so this
        // compares the whole warning and also shows that it came exactly once.
        EXPECT_EQ(dialogs->asked, *c.told ? QStringList{S("warning|验证失败|") + S(c.told)} : QStringList()) << c.stored;
        // Refused, the program stays in view to be mended; it holds back
        // nothing, so 取消 closes without a question.
        EXPECT_EQ(dialog->isVisible(), bool(*c.told)) << c.stored;
        dialog->cancelButton()->click();
        EXPECT_FALSE(dialog->isVisible());
        // Still the one warning from OK, or none: the cancel after the refusal has added no
        // question.
        EXPECT_EQ(dialogs->asked.size(), *c.told ? 1 : 0) << c.stored;
        EXPECT_EQ(node->content().programCode(), S(c.stored));
        EXPECT_TRUE(edits.isEmpty()) << c.stored;
    }
}

TEST_F(NodeEditDialogTest, CancelWritesBackSilentlyAndKeepsTheUndoSteps)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    enterStates(dialog, {S("运行")});
    dialog->descriptionEdit()->setPlainText(S("说明"));
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(node->content().getStates().keys(), QStringList{S("运行")});
    EXPECT_EQ(node->content().description(), S("说明"));
    // The single step is the added row. The typed name and the description made none, and cancel,
    // unlike OK, leaves the steps in place.
    EXPECT_EQ(dialog->history().undoSize(), 1);
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

TEST_F(NodeEditDialogTest, AutoSaveWritesBack800msAfterTheLastEditWhileShown)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    EXPECT_EQ(dialog->autoSaveTimer()->interval(), 800);
    EXPECT_TRUE(dialog->autoSaveTimer()->isSingleShot());
    // Numbered as the editor numbers it, so the renumbering leaves it alone.
    dialog->programEdit()->setPlainText(S("运行[1_1_状态]-->"));
    // The edit has started the timer but nothing is written yet, as the next check shows. Each
    // further edit would start the 800 ms again.
    EXPECT_TRUE(dialog->autoSaveTimer()->isActive());
    EXPECT_TRUE(node->content().programCode().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return node->content().programCode() == S("运行[1_1_状态]-->"); }, testsupport::kEventWaitMs));
    // The auto-save leaves an applied snapshot just as OK does, so undo can return to what was
    // written.
    EXPECT_TRUE(dialog->history().hasApplied());

    // Hidden, the auto-save does nothing.
    dialog->hide();
    // The slot is called directly and not through the timer, so it is the slot's own check for a
    // visible dialog that keeps this text out of the node.
    dialog->programEdit()->setPlainText(S("其它"));
    dialog->onAutoSaveTriggered();
    EXPECT_EQ(node->content().programCode(), S("运行[1_1_状态]-->"));
}

TEST_F(NodeEditDialogTest, TitleBarCloseKeepsTheEditsOfTheLastMoments)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    // Stopped first, so that the timer found running two lines below was started by the edit and
    // not by opening the dialog.
    dialog->autoSaveTimer()->stop();
    dialog->programEdit()->setPlainText(S("运行[1_9_状态]-->"));
    ASSERT_TRUE(dialog->autoSaveTimer()->isActive());
    // Closing while the timer runs writes the pending edit at once and stops the timer, so an edit
    // made less than 800 ms before is not lost.
    dialog->titleBar()->closeButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->autoSaveTimer()->isActive());
    EXPECT_EQ(node->content().programCode(), S("运行[1_9_状态]-->"));

    // Nothing pending: the close writes nothing.
    dialog = open(node);
    dialog->autoSaveTimer()->stop();
    {
        // With the editor's signals blocked the dialog does not hear of the change, so the timer
        // stays idle. The close then sees nothing pending, and the node must keep the earlier
        // program although the editor shows another text.
        const QSignalBlocker blocker(dialog->programEdit());
        dialog->programEdit()->setPlainText(S("未保存"));
    }
    dialog->titleBar()->closeButton()->click();
    EXPECT_EQ(node->content().programCode(), S("运行[1_9_状态]-->"));
}

TEST_F(NodeEditDialogTest, UndoAndRedoPutWholeSnapshotsBack)
{
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S("运行[1_9_状态]-->"));
    NodeEditDialog* dialog = open(node);
    EXPECT_TRUE(dialog->undoAction()->isEnabled());   // the initial snapshot has a program
    enterStates(dialog, {S("停止")});
    QPushButton* addAction = button(dataPage(dialog, 4), S("添加"));
    addRow(dialog, dialog->actionsTable(), addAction)->setText(1, S("启动"));
    // Two added rows, two steps: one for the state and one for the action.
    EXPECT_EQ(dialog->history().undoSize(), 2);

    dialog->onUndoAction();   // before the action row
    EXPECT_EQ(rowTexts(dialog->actionsTable(), 1), QStringList());
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList{S("停止")});
    // An undo reaches the node together with the tables, without waiting for the auto-save or OK.
    EXPECT_TRUE(node->content().getActions().isEmpty());
    EXPECT_TRUE(dialog->redoAction()->isEnabled());
    // Ctrl+Z inside the program editor is the dialog's undo, not the text's.
    dialog->programEdit()->setFocus();
    // The key goes to the editor widget itself. Had the text's own undo taken it, the state row
    // would still be there; an empty state table proves that the dialog's undo ran.
    QTest::keyClick(dialog->programEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList());
    EXPECT_EQ(dialog->programEdit()->toPlainText(), S("运行[1_9_状态]-->"));
    QTest::keyClick(dialog->programEdit(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList{S("停止")});
    // Control with Shift held too is still the dialog's undo and redo.
    QTest::keyClick(dialog->programEdit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList());
    QTest::keyClick(dialog->programEdit(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList{S("停止")});
    dialog->onRedoAction();
    EXPECT_EQ(rowTexts(dialog->actionsTable(), 1), QStringList{S("启动")});
    EXPECT_EQ(node->content().getActions().keys(), QStringList{S("启动")});
    // Both steps have been put back, so nothing is left to redo.
    EXPECT_FALSE(dialog->redoAction()->isEnabled());

    // After OK the first undo returns to the applied content.
    dialog->okButton()->click();
    dialog = open(node);
    dialog->history();
    dialog->okButton()->click();
    // OK has hidden the dialog, so it is shown again directly before the undo, without passing
    // through open().
    dialog->show();
    dialog->onUndoAction();
    // The undo has used up the applied snapshot; the content it replaced is now available to redo.
    EXPECT_FALSE(dialog->history().hasApplied());
    EXPECT_TRUE(dialog->redoAction()->isEnabled());
    EXPECT_EQ(rowTexts(dialog->statesTable(), 1), QStringList{S("停止")});
}

TEST_F(NodeEditDialogTest, UndoNeverChangesTheTypeOrTriggerFlags)
{
    auto node = makeNode(S("阀"));
    QDMNodeContentWidget::of(*node)->addState(S("运行"), QString());
    NodeEditDialog* dialog = open(node);
    // Column 4 of the state table holds the trigger check box as an item widget, so it is fetched
    // from the table and not from the item's text.
    auto* trigger = qobject_cast<QCheckBox*>(
        dialog->statesTable()->itemWidget(dialog->statesTable()->topLevelItem(0), 4));
    ASSERT_NE(trigger, nullptr);
    trigger->setChecked(true);
    EXPECT_TRUE(node->content().isStateTriggered(S("运行")));   // at once, no write-back needed
    // Puts a snapshot on record while the flag is already set, before the type is changed and
    // applied.
    dialog->saveCurrentState();
    dialog->nodeTypeCombo()->setCurrentText(S("急停类型"));
    dialog->okButton()->click();
    dialog = open(node);
    dialog->onUndoAction();
    // The undo restores the tables and the program, but the type chosen before OK and the flag set
    // through the check box stay as they are.
    EXPECT_EQ(node->nodeType, S("EMERGENCY_STOP"));
    EXPECT_TRUE(node->content().isStateTriggered(S("运行")));
    // The undo has filled the table anew with rows of plain cells, so column 4 has no box here
    // although the node's flag is still set.
    EXPECT_EQ(dialog->statesTable()->itemWidget(dialog->statesTable()->topLevelItem(0), 4), nullptr);
}

TEST_F(NodeEditDialogTest, EachNodeKeepsItsOwnUndoSteps)
{
    auto a = makeNode(S("甲"));
    auto b = makeNode(S("乙"));
    NodeEditDialog* first = open(a);
    enterStates(first, {S("运行")});
    first->hide();
    NodeEditDialog* second = open(b);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->history().undoSize(), 0);
    // With no step of its own to take, the undo in the second dialog must change nothing. In
    // particular it must not bring in the state entered for the other node.
    second->onUndoAction();
    EXPECT_TRUE(b->content().getStates().isEmpty());
    EXPECT_EQ(second->titleEdit()->text(), S("乙"));
    EXPECT_EQ(first->history().undoSize(), 1);
}

TEST_F(NodeEditDialogTest, StateTableRebuildsStatesAndExclusions)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    enterStates(dialog, {S("停止"), S("运行"), S("报警")});
    QTreeWidget* table = dialog->statesTable();
    // Blanks and empty entries are skipped: "  1,,3 " yields the numbers 1 and 3, which are the
    // rows 停止 and 报警.
    table->topLevelItem(1)->setText(3, S("  1,,3 "));
    EXPECT_EQ(node->content().getStateMutex().value(S("运行")), (QStringList{S("停止"), S("报警")}));
    // There is no row 9, so the number names nobody and the exclusion list becomes empty.
    table->topLevelItem(1)->setText(3, S("9"));
    EXPECT_TRUE(node->content().getStateMutex().value(S("运行")).isEmpty());
    // Renaming drops the old name at once; the numbers now name the new one.
    table->topLevelItem(1)->setText(3, S("1"));
    // The cell of 运行 still reads "1". As numbers are looked up again after every edit of the
    // table, it now stands for 空闲.
    table->topLevelItem(0)->setText(1, S("空闲"));
    // The keys come sorted by name and not in row order, which is why 报警, the third row, is first.
    EXPECT_EQ(node->content().getStates().keys(), (QStringList{S("报警"), S("空闲"), S("运行")}));
    EXPECT_EQ(node->content().getStateMutex().value(S("运行")), QStringList{S("空闲")});
    // The exclusions are the table's cells, nothing else: no entry for the
    // old name, none for a row whose cell is empty.
    EXPECT_EQ(node->content().getStateMutex().keys(), QStringList{S("运行")});
    // A row without a name makes no state but keeps its number.
    table->topLevelItem(2)->setText(1, S("  "));
    EXPECT_EQ(node->content().getStates().size(), 2);
    EXPECT_EQ(rowTexts(table, 0), (QStringList{S("1"), S("2"), S("3")}));
}

TEST_F(NodeEditDialogTest, RelationDialogKeepsTheRelationSymmetric)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    enterStates(dialog, {S("停止"), S("运行"), S("报警")});
    QTreeWidget* table = dialog->statesTable();
    table->setCurrentItem(table->topLevelItem(0));
    // The answer holds positions in the offered list, not row numbers. That list leaves out the
    // current row, so positions 0 and 1 are rows 2 and 3.
    dialogs->checkAnswers.push_back({0, 1});   // 运行 and 报警
    dialog->relationButton()->click();
    ASSERT_EQ(dialogs->askedOf(S("check")), QStringList{S("check|编辑状态关系|设置与状态 '停止' 互斥的其他状态：")});
    EXPECT_EQ(dialogs->checkItemsOffered.at(0), (QStringList{S("2: 运行"), S("3: 报警")}));
    EXPECT_EQ(dialogs->checkStatesOffered.at(0), (QList<bool>{false, false}));
    // Both directions are filled: 停止 lists rows 3 and 2, and each of these lists row 1 in return.
    EXPECT_EQ(rowTexts(table, 3), (QStringList{S("3,2"), S("1"), S("1")}));
    const auto mutex = node->content().getStateMutex();
    EXPECT_EQ(mutex.value(S("停止")), (QStringList{S("报警"), S("运行")}));
    EXPECT_EQ(mutex.value(S("运行")), QStringList{S("停止")});
    EXPECT_EQ(mutex.value(S("报警")), QStringList{S("停止")});

    // Unticking 运行 takes 停止 out of 运行's list.
    dialogs->checkAnswers.push_back({1});
    dialog->relationButton()->click();
    EXPECT_EQ(dialogs->checkStatesOffered.at(1), (QList<bool>{true, true}));
    EXPECT_EQ(rowTexts(table, 3), (QStringList{S("3"), S(""), S("1")}));
    EXPECT_TRUE(node->content().getStateMutex().value(S("运行")).isEmpty());

    // Cancel changes nothing; no current row asks nothing.
    dialog->relationButton()->click();
    EXPECT_EQ(rowTexts(table, 3), (QStringList{S("3"), S(""), S("1")}));
    table->setCurrentItem(nullptr);
    dialog->relationButton()->click();
    // Ticking, unticking and the cancelled question make three. The click without a current row
    // has added none.
    EXPECT_EQ(dialogs->askedOf(S("check")).size(), 3);
}

TEST_F(NodeEditDialogTest, RowCommandsAddRemoveAndRenumber)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    enterStates(dialog, {S("停止"), S("运行"), S("报警")});
    QTreeWidget* table = dialog->statesTable();
    table->setCurrentItem(table->topLevelItem(0));
    // With the first row gone the others move up, so they are numbered 1 and 2 again and the node
    // loses the state at once.
    button(dataPage(dialog, 3), S("删除"))->click();
    EXPECT_EQ(rowTexts(table, 0), (QStringList{S("1"), S("2")}));
    EXPECT_EQ(node->content().getStates().keys(), (QStringList{S("报警"), S("运行")}));
    QTreeWidgetItem* added = addRow(dialog, dialog->actionsTable(), button(dataPage(dialog, 4), S("添加")));
    EXPECT_EQ(added->text(1), S("新动作"));
    EXPECT_EQ(node->content().getActions().value(S("新动作")), S("动作描述"));
    QTreeWidgetItem* property = addRow(dialog, dialog->propertiesTable(), button(dataPage(dialog, 2), S("添加")));
    EXPECT_EQ((QStringList{property->text(0), property->text(1), property->text(2)}),
              (QStringList{S("新属性"), S("默认值"), S("String")}));
    // Three added states, one deletion, one action and one property make six. Typing the three
    // names in enterStates has added no step.
    EXPECT_EQ(dialog->history().undoSize(), 6);
}

// A row removed with the table's buttons reaches the node through a save
// while the dialog stays open, as a typed edit does, not only through 确定.
TEST_F(NodeEditDialogTest, RowsRemovedWhileOpenAreWhatASaveWrites)
{
    // Describes how to reach one kind of table: the page with its buttons, the column of the name,
    // the dialog's accessor and the matching names in the model. The loop can then run the same
    // steps for each kind.
    struct Case {
        const char* what;
        int page;    // 1 objects, 2 properties, 4 actions
        int column;  // of the name
        QTreeWidget* (NodeEditDialog::*table)() const;
        QStringList (*names)(const NodeContent&);
    };
    const Case cases[] = {
        {"property", 2, 0, &NodeEditDialog::propertiesTable,
         [](const NodeContent& c) { return QStringList(c.getProperties().keys()); }},
        {"action", 4, 1, &NodeEditDialog::actionsTable,
         [](const NodeContent& c) { return QStringList(c.getActions().keys()); }},
        {"object", 1, 0, &NodeEditDialog::objectsTable,
         [](const NodeContent& c) { return QStringList(c.getObjects().keys()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = makeNode(S("阀"));
        NodeEditDialog* dialog = open(node);
        QTreeWidget* table = (dialog->*c.table)();
        QPushButton* add = button(dataPage(dialog, c.page), S("添加"));
        addRow(dialog, table, add)->setText(c.column, S("第一"));
        addRow(dialog, table, add)->setText(c.column, S("第二"));
        // Called for the save alone: the dialog stays open and OK is not pressed, so the save is
        // what has to carry the rows into the node.
        savedContent(node);
        ASSERT_EQ(c.names(node->content()), (QStringList{S("第一"), S("第二")}));

        // 删除 works on the current row, so the second one is chosen explicitly. The next save has
        // to take its entry out of the node again and not just add what is new.
        table->setCurrentItem(table->topLevelItem(1));
        button(dataPage(dialog, c.page), S("删除"))->click();
        savedContent(node);
        EXPECT_EQ(c.names(node->content()), QStringList{S("第一")});
        dialog->hide();
    }
}

TEST_F(NodeEditDialogTest, CompileGoesToTheInstalledCommand)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    // No command is installed at this point, so the action has to answer with a message box in
    // place of compiling.
    const QStringList& told = answerBoxes({QMessageBox::Ok}, dialog);
    dialog->compileAction()->trigger();
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|编译")});
    EXPECT_EQ(told, QStringList{S("未找到主窗口，无法执行编译")});

    QWidget* parent = nullptr;
    std::shared_ptr<Node> compiled;
    // The locator is asked when the action is triggered and returns the command to run, so a
    // command installed after the dialog was opened is found as well. Both lambdas hold references
    // to the locals above, which must therefore outlive the trigger.
    NodeEditDialog::setCompileLocator([&]() -> NodeEditDialog::CompileCommand {
        return [&](QWidget* p, const std::shared_ptr<Node>& n) {
            parent = p;
            compiled = n;
        };
    });
    dialog->compileAction()->trigger();
    // The command receives the dialog as the parent for its own windows, together with the node
    // being edited.
    EXPECT_EQ(parent, dialog);
    EXPECT_EQ(compiled, node);
}

TEST_F(NodeEditDialogTest, ClearProgramAsksFirst)
{
    auto node = makeNode(S("阀"));
    node->content().setProgramCode(S("运行[1_9_状态]-->"));
    NodeEditDialog* dialog = open(node);
    // One answer per box in order: the first question is refused, the second accepted, and the
    // notice after clearing is dismissed with OK.
    const QStringList& told = answerBoxes({QMessageBox::No, QMessageBox::Yes, QMessageBox::Ok}, dialog);
    dialog->clearProgramAction()->trigger();
    EXPECT_EQ(dialog->programEdit()->toPlainText(), S("运行[1_9_状态]-->"));
    dialog->clearProgramAction()->trigger();
    EXPECT_TRUE(dialog->programEdit()->toPlainText().isEmpty());
    // Clearing is written to the node at once, not left to the auto-save.
    EXPECT_TRUE(node->content().programCode().isEmpty());
    EXPECT_EQ(dialogs->asked, (QStringList{S("dialog|确认"), S("dialog|确认"), S("dialog|提示")}));
    EXPECT_EQ(told, (QStringList{S("确认清空所有指令？"), S("确认清空所有指令？"), S("已成功清空所有指令")}));
}

TEST_F(NodeEditDialogTest, ThemesAndCustomColour)
{
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    // The style sheet of entry 0, which sets no background of its own. It is kept to show that
    // going back to that entry restores exactly this look.
    const QString followed = dialog->body()->styleSheet();
    QComboBox* themes = dialog->themeBox();
    ASSERT_EQ(themes->count(), 7);
    EXPECT_EQ(themes->itemText(2), S("深蓝"));
    themes->setCurrentIndex(2);
    // Qt reads eight hex digits as #AARRGGBB, so this is the colour 1E3A5F with an alpha of E3,
    // 227 of 255: slightly translucent.
    EXPECT_EQ(dialog->customBackground(), QColor::fromString(S("#E31E3A5F")));
    EXPECT_NE(dialog->body()->styleSheet(), followed);
    // A window opened over the dialog takes the same theme from the node's content.
    QWidget over;
    dialog->content()->applyCurrentTheme(&over);
    EXPECT_EQ(over.styleSheet(), dialog->body()->styleSheet());
    themes->setCurrentIndex(0);
    // An invalid colour stands for no custom background.
    EXPECT_FALSE(dialog->customBackground().isValid());
    EXPECT_EQ(dialog->body()->styleSheet(), followed);

    dialogs->colorAnswers.push_back(QColor(10, 20, 30));
    dialog->customColorAction()->trigger();
    EXPECT_EQ(dialogs->askedOf(S("color")), QStringList{S("color|选择对话框背景色")});
    EXPECT_EQ(dialog->customBackground(), QColor(10, 20, 30));
    // A colour picked by hand belongs to no entry of the theme box, so the selection stays at 0
    // although a custom background is set.
    EXPECT_EQ(themes->currentIndex(), 0);
    // The one queued colour is used up, so the picker now counts as cancelled and the earlier
    // colour must stay.
    dialog->customColorAction()->trigger();   // cancelled
    EXPECT_EQ(dialog->customBackground(), QColor(10, 20, 30));
}

TEST_F(NodeEditDialogTest, RightPanelShowsThePanesTheApplicationInstalled)
{
    QStringList shown;
    // Installed before the dialog is opened, so that the pane can be found in it straight away.
    // The two empty callbacks at the end show that a pane need not supply them.
    NodeEditDialog::setPane(NodeEditDialog::AssistantPane,
                            {[](QWidget* parent, QDMNodeContentWidget*) {
                                 auto* pane = new QLabel(S("助手"), parent);
                                 pane->setObjectName(S("assistant"));
                                 return pane;
                             },
                             [&](QWidget* pane, QDMNodeContentWidget* content) {
                                 // Records the pane together with the title of the content it is
                                 // shown for, so both the fact and the number of calls can be
                                 // checked.
                                 shown << pane->objectName() + S("|") + content->getObjectTitle();
                             },
                             {},
                             {}});
    auto node = makeNode(S("阀"));
    NodeEditDialog* dialog = open(node);
    EXPECT_EQ(dialog->rightPane(NodeEditDialog::AssistantPane)->objectName(), S("assistant"));
    EXPECT_NE(dialog->rightPane(NodeEditDialog::DiagramPane), nullptr);   // placeholder
    dialog->rightPanelAction()->trigger();
    EXPECT_TRUE(dialog->rightTabs()->isVisible());
    EXPECT_EQ(dialog->rightPanelAction()->text(), S("◀▶ 右侧面板"));
    dialog->rightTabs()->setCurrentIndex(2);
    // One entry: opening the panel on another tab has not called back, choosing the assistant's
    // tab has done so once.
    EXPECT_EQ(shown, QStringList{S("assistant|阀")});
    dialog->rightPanelAction()->trigger();
    EXPECT_FALSE(dialog->rightTabs()->isVisible());
    EXPECT_EQ(dialog->rightPanelAction()->text(), S("▶▶ 右侧面板"));
}

// An insertion command of the node's editor is one step of the dialog's undo.
TEST_F(NodeEditDialogTest, AnInsertedSectionIsOneUndoStep)
{
    auto node = makeNode(S("阀门"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->programEdit()->setPlainText(S("// 开始"));
    InstructionEditor* editor = QDMNodeContentWidget::existingOf(*node)->getSequentialEditor();
    ASSERT_EQ(editor->getTextEditor(), dialog->programEdit());
    // The editor gets its own set of scripted dialogs with a single answer, an accepted section
    // dialog, kept apart from those of the fixture.
    auto answers = std::make_shared<ScriptedUserDialogs>();
    answers->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    editor->setUserDialogs(answers);
    // Setting the text leaves the cursor at its start. It is moved to the end so that the section
    // comes after the comment line and not before it.
    QTextCursor end = dialog->programEdit()->textCursor();
    end.movePosition(QTextCursor::End);
    dialog->programEdit()->setTextCursor(end);
    // Taken after the comment has been set, so the difference below counts the insertion alone.
    const int before = dialog->history().undoSize();

    editor->onInsertSectionHeader();
    EXPECT_EQ(dialog->programEdit()->toPlainText(),
              S("// 开始\nL1_T1([时序逻辑_段头])-->\n\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(dialog->history().undoSize(), before + 1);
    dialog->undoAction()->trigger();
    EXPECT_EQ(dialog->programEdit()->toPlainText(), S("// 开始"));
}

// The types whose page an editor has built.
QList<int> builtPages(const InstructionEditor* editor)
{
    // The stack has an entry for every type, numbered by the type. One that has not been built is
    // no RecordPage, so the cast tells the two apart without asking the editor for a page, which
    // could build it.
    QList<int> built;
    for (int t = 0; t < editor->pageStack->count(); ++t)
        if (qobject_cast<RecordPage*>(editor->pageStack->widget(t)))
            built << t;
    return built;
}

void showType(InstructionEditor* editor, int type)
{
    // Looks the type up by the data of the combo box entry, so it does not depend on the order in
    // which the entries are listed.
    editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(type));
}

// Switching between the two instruction editors builds no page: each
// editor's pages appear as the user shows them.
TEST_F(NodeEditDialogTest, SwitchingEditorsBuildsNoPage)
{
    auto node = makeNode(S("阀门"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    // The pages present right after opening are the baseline. The test asks for no change from it
    // and not for a particular set.
    const QList<int> sequential = builtPages(content->getSequentialEditor());
    const QList<int> combinational = builtPages(content->getCombinationalEditor());
    // Goes to the combinational tab, back, and there again, so both directions and a repeated
    // visit are covered.
    for (int tab : {1, 0, 1}) {
        dialog->instructionTabs()->setCurrentIndex(tab);
        EXPECT_EQ(builtPages(content->getSequentialEditor()), sequential);
        EXPECT_EQ(builtPages(content->getCombinationalEditor()), combinational);
    }
    // A page shown later has the head its editor gives it.
    showType(content->getCombinationalEditor(), Clock);
    EXPECT_EQ(content->getCombinationalEditor()->page(Clock)->headEdit()->text(), S("C"));
}

// A closed dialog keeps no page of its editors; each comes back with its
// fields, the one shown as the dialog is opened again, the others when
// shown after that.
TEST_F(NodeEditDialogTest, ClosingGivesBackThePages)
{
    auto node = makeNode(S("阀门"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    InstructionEditor* editor = QDMNodeContentWidget::existingOf(*node)->getSequentialEditor();
    InstructionEditor* other = QDMNodeContentWidget::existingOf(*node)->getCombinationalEditor();
    showType(editor, Count);
    // Two pages get different thread numbers, 4 for Count and 6 for Delay, so values mixed up
    // between pages would show.
    editor->page(Count)->threadSpin()->setValue(4);
    showType(editor, Delay);
    editor->page(Delay)->threadSpin()->setValue(6);
    // The generated line depends on the fields of the page shown, so comparing it after reopening
    // also covers fields that are not read one by one.
    const QString line = editor->generateCurrentInstruction();

    dialog->cancelButton()->click();
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(builtPages(editor), QList<int>());
    EXPECT_EQ(builtPages(other), QList<int>());

    ASSERT_EQ(open(node), dialog);
    // Just the page that was in view is built again. Count also has remembered values, but its
    // page waits until the user shows it.
    EXPECT_EQ(builtPages(editor), QList<int>{Delay});
    EXPECT_EQ(editor->pageStack->currentIndex(), int(Delay));
    EXPECT_EQ(editor->pageStack->currentWidget(), editor->page(Delay));
    EXPECT_TRUE(editor->page(Delay)->isVisible());
    EXPECT_EQ(editor->page(Delay)->threadSpin()->value(), 6);
    EXPECT_EQ(editor->generateCurrentInstruction(), line);
    // The editor of the other tab builds its page once that tab is shown.
    EXPECT_EQ(builtPages(other), QList<int>());
    dialog->instructionTabs()->setCurrentIndex(1);
    EXPECT_EQ(builtPages(other), QList<int>{If});
    EXPECT_TRUE(other->page(If)->isVisible());
    dialog->instructionTabs()->setCurrentIndex(0);

    showType(editor, Count);
    // The value entered before closing has survived although its page was not built when the
    // dialog came back.
    EXPECT_EQ(editor->page(Count)->threadSpin()->value(), 4);
    EXPECT_EQ(editor->pageStack->currentIndex(), int(Count));
}

// The input that had the keyboard focus on the page shown when the dialog
// was closed has it again once the dialog is opened again: the head field,
// a number of the basic row and a field of the page's own, each on the page
// built anew.
TEST_F(NodeEditDialogTest, ReopenedTheFocusedInputHasTheFocusAgain)
{
    struct Case {
        const char* what;
        // A function and not a widget pointer, because the page is replaced between closing and
        // reopening and the input has to be looked up on the new one.
        std::function<QWidget*(RecordPage*)> input;
    };
    const Case cases[] = {
        {"head", [](RecordPage* p) { return static_cast<QWidget*>(p->headEdit()); }},
        {"thread", [](RecordPage* p) { return static_cast<QWidget*>(p->threadSpin()); }},
        {"delay value", [](RecordPage* p) { return p->fieldWidget(QStringLiteral("value")); }},
    };
    auto node = makeNode(S("阀门"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeEditDialog* dialog = open(node);
        ASSERT_NE(dialog, nullptr);
        // The keyboard focus needs an active window, and activation comes from the window system
        // some time after the dialog is shown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        InstructionEditor* editor = QDMNodeContentWidget::existingOf(*node)->getSequentialEditor();
        showType(editor, Delay);
        QWidget* input = c.input(editor->page(Delay));
        ASSERT_NE(input, nullptr);
        input->setFocus();
        ASSERT_EQ(dialog->focusWidget(), input);

        dialog->cancelButton()->click();
        ASSERT_FALSE(dialog->isVisible());
        ASSERT_EQ(open(node), dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The lookup is repeated here: the input fetched before belonged to a page that was given
        // back on closing and must not be used any more.
        EXPECT_EQ(dialog->focusWidget(), c.input(editor->page(Delay)));
        dialog->cancelButton()->click();
    }
}

// What the window system shows of the dialog, as its image of itself holds it.
QImage shownOnScreen(NodeEditDialog* dialog)
{
    // Several rounds of event handling, since one round of layout or painting may post further
    // events. The image is grabbed after them.
    const auto painted = [dialog] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return dialog->screen()->grabWindow(dialog->winId()).toImage();
    };
    // Until the window is exposed nothing of it needs to be on the screen, and the grab could miss
    // its content.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return painted();
}

// A closed dialog gives back its image of itself; opened again it shows
// all that it showed, drawn anew at its size.
TEST_F(NodeEditDialogTest, AClosedDialogGivesBackItsImage)
{
    // A text cursor that blinks would make the two images differ.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The flash time belongs to the whole application. The guard puts it back even when a failed
    // ASSERT leaves the test early.
    const auto restoreFlashTime = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    auto node = makeNode(S("阀门"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    const QImage first = shownOnScreen(dialog);
    ASSERT_FALSE(first.isNull());
    // The precondition for the check after closing: while shown, the dialog holds an image of its
    // full size.
    ASSERT_EQ(dialog->backingStore()->size(), dialog->size());

    dialog->cancelButton()->click();
    ASSERT_FALSE(dialog->isVisible());
    // isEmpty holds for a zero or negative width or height, so this shows that the image is gone;
    // the next test is stricter about the size that remains.
    EXPECT_TRUE(dialog->backingStore()->size().isEmpty());

    ASSERT_EQ(open(node), dialog);
    const QImage again = shownOnScreen(dialog);
    EXPECT_EQ(dialog->backingStore()->size(), dialog->size());
    EXPECT_EQ(again, first);
}

// Whether the window system can give a window of this size an image on the
// screen: X11 carries a width and a height as unsigned 16-bit numbers, so a
// negative one (QSize()'s -1) is read as 65535 and asks for an image of
// 65535 x 65535 pixels, 17 GB.
bool fitsScreen(const QSize& size, const QScreen* screen)
{
    // Measured against the available area, which leaves out panels and the like, so it is no
    // larger than the screen itself.
    const QSize available = screen->availableGeometry().size();
    // Both ends are checked: QSize(0, 0) passes, while QSize() with -1 x -1 fails on the first
    // comparison although it is smaller than any screen.
    return size.width() >= 0 && size.height() >= 0 && size.width() <= available.width()
           && size.height() <= available.height();
}

// However the dialog is closed, the image it gave back leaves it one of no
// pixels, not one the window system takes for larger than its screen.
TEST_F(NodeEditDialogTest, AClosedDialogKeepsNoImageLargerThanItsScreen)
{
    // Cancel, OK and the title bar's close run through different handlers, and all of them have to
    // end with the image given back.
    const struct {
        const char* route;
        std::function<void(NodeEditDialog*)> close;
    } routes[] = {
        {"取消", [](NodeEditDialog* dialog) { dialog->cancelButton()->click(); }},
        {"确定", [](NodeEditDialog* dialog) { dialog->okButton()->click(); }},
        {"标题栏关闭", [](NodeEditDialog* dialog) { dialog->titleBar()->closeButton()->click(); }},
    };
    auto node = makeNode(S("阀门"));
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        NodeEditDialog* dialog = open(node);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QScreen* screen = dialog->screen();
        // The open dialog has to pass as well, so that a failure after closing can be put down to
        // the closing.
        EXPECT_TRUE(fitsScreen(dialog->size(), screen)) << dialog->width() << "x" << dialog->height();

        route.close(dialog);
        ASSERT_FALSE(dialog->isVisible());
        const QSize kept = dialog->backingStore()->size();
        // The product alone would let 0 x -1 through, while QSize() gives -1 * -1 = 1 and fails
        // here. The check below rules out every negative side.
        EXPECT_EQ(kept.width() * kept.height(), 0);
        EXPECT_TRUE(fitsScreen(kept, screen)) << kept.width() << "x" << kept.height();
    }
}

TEST_F(NodeEditDialogTest, DialogGoesWithItsNode)
{
    auto node = makeNode(S("阀"));
    // A QPointer becomes null when the dialog is destroyed, so the test can ask about it
    // afterwards without touching freed memory.
    QPointer<NodeEditDialog> dialog = open(node);
    // The order matters: the node leaves the scene, the test drops its own reference, then the
    // scene goes. Removed items are set aside and not deleted on the spot, so they are freed
    // explicitly before the dialog is expected to be gone.
    node->remove();
    node.reset();
    scene.reset();
    itemretirement::freeRetired();
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
