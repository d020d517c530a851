// The action, state and composite block commands with their dialogs, on a
// real program editor and a node model: the lists, the in-place edits that
// go to the node, and the lines written at the cursor as one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "language/grammar_support.h"
#include "instruction_editor/action_dialog.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/item_list_support.h"
#include "instruction_editor/node_items.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/signal_pages.h"
#include "instruction_editor/state_dialog.h"
#include "node_model/node_content.h"
#include "dialog_answers.h"
#include "support/drawn_list_rows.h"
#include "support/event_wait.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

namespace {

// The node's items over a plain node model, announcing every change.
class ModelNodeItems : public NodeItems {
public:
    // A change made straight on the model emits nothing, so a dialog that is already open does not
    // hear of it. The tests use it to fill the node beforehand and to read what an edit left
    // there.
    NodeContent model;
    int editDialogsShown = 0;

    QMap<QString, QString> actions() const override { return model.getActions(); }
    void addAction(const QString& n, const QString& d) override { model.addAction(n, d); emit actionsChanged(); }
    void removeAction(const QString& n) override { model.removeAction(n); emit actionsChanged(); }
    // The signal goes out even when the model refuses the rename, so a listener gets a chance to
    // read the unchanged names again. The caller learns the outcome from the result alone.
    bool renameAction(const QString& f, const QString& t, const QString& d) override
    {
        const bool done = model.renameAction(f, t, d);
        emit actionsChanged();
        return done;
    }
    QList<QPair<QString, QString>> statesInOrder() const override { return model.getStatesInOrder(); }
    QMap<QString, QStringList> stateMutex() const override { return model.getStateMutex(); }
    void addState(const QString& n, const QString& d) override { model.addState(n, d); emit statesChanged(); }
    void removeState(const QString& n) override { model.removeState(n); emit statesChanged(); }
    // Unlike the renames, this announces only what the model reports as done. Setting exclusions
    // that the model turns down causes no signal.
    void setStateMutex(const QString& n, const QStringList& m) override
    {
        if (model.setStateMutex(n, m))
            emit statesChanged();
    }
    bool renameState(const QString& f, const QString& t, const QString& d) override
    {
        const bool done = model.renameState(f, t, d);
        emit statesChanged();
        return done;
    }
    void showEditDialog() override { ++editDialogsShown; }
};

// Reads the shown texts of one column from top to bottom. In these lists column 0 is the row
// number, 1 the name, 2 the description and, for states, 3 the exclusions.
QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Looks for the text shown in the name column, not for the name kept under Qt::UserRole. After a
// rename the row is therefore found under its new name only, and the old one gives null.
QTreeWidgetItem* rowOf(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == name)
            return list->topLevelItem(i);
    return nullptr;
}

class ItemDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.setUserDialogs(dialogs);
        editor.setInstructionTypeFilter(sequentialInstructionTypes());
        editor.setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
        setNodeType(QStringLiteral("FLOWCHART"));
    }
    // Starts from empty hooks and replaces the editor's whole set, so nothing of an earlier set
    // remains. The items hook hands out the fixture's own node, which the test body can then
    // inspect.
    void setNodeType(const QString& type)
    {
        NodeHooks hooks;
        hooks.nodeType = [type] { return type; };
        hooks.items = [this]() -> NodeItems* { return &items; };
        editor.setNodeHooks(hooks);
    }
    // Blocks count from 0. setPlainText also clears the undo history, so a later single undo can
    // take back only what a command wrote after this call. The cursor ends up behind the last
    // character of the block, without a selection.
    void setProgram(const QString& text, int block)
    {
        program.setPlainText(text);
        editor.setTextEditor(&program);
        QTextCursor cursor(program.document()->findBlockByNumber(block));
        cursor.movePosition(QTextCursor::EndOfBlock);
        program.setTextCursor(cursor);
    }
    void chooseRow(QTreeWidget* list, const QString& name) { list->setCurrentItem(rowOf(list, name)); }

    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
    // Declared before the editor and so destroyed after it, because the editor's hooks hold a
    // pointer to these items.
    ModelNodeItems items;
    InstructionEditor editor;
    QTextEdit program;
};

// ---- actions -------------------------------------------------------------------

TEST_F(ItemDialogTest, ActionCommandNeedsEditorAndNode)
{
    // No program has been set yet, so the missing text editor is reported first. Once there is
    // one, the empty hooks below bring the second refusal, and neither attempt gets as far as
    // opening a dialog.
    editor.onInsertAction();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|警告|未设置目标文本编辑器"));
    setProgram(QString(), 0);
    editor.setNodeHooks(NodeHooks());
    editor.onInsertAction();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|警告|未设置节点内容组件"));
    EXPECT_TRUE(dialogs->askedOf("dialog").isEmpty());
}

TEST_F(ItemDialogTest, ActionLineTakesTheNextFrameOfTheTriggerThreadAndIsOneUndoStep)
{
    items.model.addAction("Open", "o");
    items.model.addAction("Close", "c");
    const QString text = QStringLiteral("L2_5[停止_时序停止]-->\nOpen[2_7_动作]-->\n// 尾");
    setProgram(text, 1);
    // The program uses frames 5 and 7 of thread 2, so the next line of that thread must be 2_8.
    editor.page(Trigger)->threadSpin()->setValue(2);
    answerDialog<ActionDialog>(*dialogs, 
        [this](ActionDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("选择要插入的动作"));
            // Actions come from a map sorted by name, so Close stands above Open although Open was
            // added first.
            EXPECT_EQ(column(d.list, 1), (QStringList{"Close", "Open"}));
            EXPECT_EQ(column(d.list, 0), (QStringList{"1", "2"}));
            chooseRow(d.list, "Open");
        },
        QDialog::Accepted);
    editor.onInsertAction();
    // The new line goes below the cursor's line and leaves a blank line after it, where the cursor
    // then stands (block 3). A further command would find that blank line and fill it.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L2_5[停止_时序停止]-->\nOpen[2_7_动作]-->\nOpen[2_8_动作]-->\n\n// 尾"));
    EXPECT_EQ(program.textCursor().blockNumber(), 3);
    // One undo must bring back the whole old text, so the line and the blank one after it have to
    // be written as a single edit.
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), text);

    // On a blank line the line takes its place; a thread nowhere used gets frame 1.
    setProgram(QStringLiteral("// a\n\n// b"), 1);
    editor.page(Trigger)->threadSpin()->setValue(4);
    answerDialog<ActionDialog>(*dialogs, [this](ActionDialog& d) { chooseRow(d.list, "Close"); }, QDialog::Accepted);
    editor.onInsertAction();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("// a\nClose[4_1_动作]-->\n\n// b"));
    EXPECT_EQ(program.textCursor().blockNumber(), 2);
}

TEST_F(ItemDialogTest, EmptyActionTableOpensAnEmptyListAndInsertsNothing)
{
    setProgram(QStringLiteral("// a"), 0);
    answerDialog<ActionDialog>(*dialogs,
        [](ActionDialog& d) {
            EXPECT_EQ(d.list->topLevelItemCount(), 0);
            EXPECT_FALSE(d.hasCurrentRow());
        },
        QDialog::Accepted);
    // The signal announces an insertion before it happens. Accepting a dialog without a current
    // row must stop ahead of that point, not merely leave the text alone.
    QSignalSpy about(&editor, &InstructionEditor::instructionAboutToInsert);
    editor.onInsertAction();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("dialog|选择要插入的动作")});
    EXPECT_EQ(program.toPlainText(), QStringLiteral("// a"));
    EXPECT_EQ(about.count(), 0);
}

TEST_F(ItemDialogTest, StateDiagramSaysTransitionAndCancelKeepsTheEdits)
{
    setNodeType(QStringLiteral("STATE_DIAGRAM"));
    // The number in a proposed name is the program's line count: twelve lines give A12, although
    // the cursor is on the first line. A12 is already taken here, so the two clicks add A12-1 and
    // then A12-2.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("// %1").arg(i);
    setProgram(twelve.join('\n'), 0);
    items.model.addAction("A12", "x");
    answerDialog<ActionDialog>(*dialogs, 
        [](ActionDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("选择要插入的转移"));
            EXPECT_EQ(d.list->headerItem()->text(1), QStringLiteral("转移"));
            EXPECT_EQ(d.manageButton->text(), QStringLiteral("管理转移..."));
            d.addButton->click();
            d.addButton->click();
            EXPECT_EQ(d.currentName(), QStringLiteral("A12-2"));
        },
        QDialog::Rejected);
    editor.onInsertAction();
    // Adding writes to the node at the click, so rejecting the dialog only gives up the insertion.
    // Both new entries stay.
    EXPECT_EQ(items.model.getActions().value("A12-1"), QStringLiteral("转移描述"));
    EXPECT_TRUE(items.model.getActions().contains("A12-2"));
    EXPECT_EQ(program.toPlainText(), twelve.join('\n'));
}

TEST_F(ItemDialogTest, ActionRenamesAreCheckedAndKeepTheFlags)
{
    items.model.addAction("A1", "a");
    items.model.addAction("A2", "b");
    items.model.setActionTriggered("A1", true);
    setProgram(QStringLiteral("A1[1_1_动作]-->"), 0);
    // The dialog is used without being run, so its edits can be made from outside. It gets the
    // program as a function returning lines (character 10 is the line break) and names the lines
    // that still use an old name, counted from 1.
    ActionDialog d(items, *dialogs, ActionDialog::Purpose::InsertAction, QStringLiteral("动作"),
                   [this] { return program.toPlainText().split(QLatin1Char(10)); });
    struct Case {
        const char* typed;
        const char* warning;  // "" for none
    };
    // Each of these leaves the node as it was. A name of blanks only is dropped without a box, the
    // other three with a warning that gives the reason.
    const Case refused[] = {
        {"A2", "warning|提示|已存在同名动作"},
        {"a]b", "warning|提示|“动作名称”中不能含有“]”：a]b"},
        {"x_y", "warning|提示|“动作名称”中不能含有“_”：x_y"},
        {"   ", ""},
    };
    for (const Case& c : refused) {
        dialogs->asked.clear();
        rowOf(d.list, "A1")->setText(1, QString::fromUtf8(c.typed));
        // An edit may leave work queued, such as putting the old name back, so the event loop gets
        // a pass before the row is looked up again.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs->asked.join(';'), QString::fromUtf8(c.warning));
        EXPECT_NE(rowOf(d.list, "A1"), nullptr) << c.typed;
        EXPECT_EQ(items.model.getActions().keys(), (QStringList{"A1", "A2"}));
    }
    // Its own name with blanks around it is the same name, written again.
    dialogs->asked.clear();
    rowOf(d.list, "A1")->setText(1, QStringLiteral("  A1 "));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(items.model.getActions().keys(), (QStringList{"A1", "A2"}));
    // The user role keeps the name under which the node knows the row, apart from the text being
    // edited. It has to hold the trimmed name, or the next rename would start from one the node
    // does not have.
    EXPECT_EQ(rowOf(d.list, "A1")->data(1, Qt::UserRole).toString(), QStringLiteral("A1"));
    EXPECT_TRUE(items.model.isActionTriggered("A1"));

    rowOf(d.list, "A1")->setText(1, QStringLiteral(" Grip "));
    QCoreApplication::processEvents();
    EXPECT_EQ(items.model.getActions().keys(), (QStringList{"A2", "Grip"}));
    EXPECT_TRUE(items.model.isActionTriggered("Grip"));
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral(
                                  "warning|提示|程序中仍有指令使用旧的动作名称 'A1'（第1行），请一并修改这些指令。")});
    // A new description is stored under the row's name, without brackets.
    rowOf(d.list, "A2")->setText(2, QStringLiteral("[夹紧] "));
    // No event pass is needed here: a description reaches the node during setText itself, while
    // the effects of a name edit are looked at only after one.
    EXPECT_EQ(items.model.getActions().value("A2"), QStringLiteral("夹紧"));

    // The answers are used up in order: the first deletion is declined and keeps A2, the second is
    // confirmed and leaves Grip as the only row.
    dialogs->questionAnswers = {QMessageBox::No, QMessageBox::Yes};
    chooseRow(d.list, "A2");
    d.deleteCurrent();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("ask|确认|确定删除动作 'A2' 吗？"));
    EXPECT_TRUE(items.model.getActions().contains("A2"));
    d.deleteCurrent();
    EXPECT_EQ(column(d.list, 1), QStringList{"Grip"});
    d.manageButton->click();
    EXPECT_EQ(items.editDialogsShown, 1);
}

TEST_F(ItemDialogTest, ComposedLinesAreCheckedBeforeTheyAreWritten)
{
    items.model.addAction("Open", "o");
    setProgram(QStringLiteral("// a"), 0);
    // The check is shared by the whole program, not held by this editor. It returns the reason for
    // refusing a line, and an empty text lets the line through.
    setComposedLineCheck([](const QString& line, QWidget*) {
        return line.startsWith(QStringLiteral("Open[")) ? QStringLiteral("动作指令错误") : QString();
    });
    // The script chooses nothing, yet Open is what gets composed: the dialog comes up with a row
    // already current.
    answerDialog<ActionDialog>(*dialogs, [](ActionDialog&) {}, QDialog::Accepted);
    editor.onInsertAction();
    // Taken away again before the next insertion, and so that later tests do not inherit it. The
    // refusal of the name with a blank below therefore comes from the check of the name alone.
    setComposedLineCheck(nullptr);
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|插入失败|指令未通过检查，未插入：\nOpen[1_1_动作]-->\n动作指令错误"));
    EXPECT_EQ(program.toPlainText(), QStringLiteral("// a"));

    // A name from a file with a blank in it never reaches the program.
    items.model.addAction("Open it", "o");
    answerDialog<ActionDialog>(*dialogs, [this](ActionDialog& d) { chooseRow(d.list, "Open it"); }, QDialog::Accepted);
    editor.onInsertAction();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|插入失败|“动作名称”中不能含有“ ”：Open it"));
    EXPECT_EQ(program.toPlainText(), QStringLiteral("// a"));
}

// A real box is modal: the event loop runs while it is open, so whatever an
// edit left queued happens under it, deletions included.
class ModalBoxes : public ScriptedUserDialogs {
public:
    // The call is recorded first, then the queue is emptied as an open box would do it. Deletions
    // need a call of their own, because a plain sendPostedEvents passes over deferred deletes
    // posted at the same loop level.
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        ScriptedUserDialogs::warning(parent, title, text);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The list's cell editor while one is open.
QLineEdit* openCellEditor(QTreeWidget* list)
{
    for (QLineEdit* edit : list->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// What the user types into a name cell and ends with Enter, as through the
// list's own cell editor; the event loop then runs until the edit is over.
void typeIntoNameCell(ItemListDialog& d, const QString& name, const QString& typed)
{
    d.list->setCurrentItem(rowOf(d.list, name));
    d.renameButton->click();
    QLineEdit* cell = openCellEditor(d.list);
    // A failed ASSERT leaves only this helper. The calling test goes on and meets its own checks.
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    // insert replaces the selected old name in one go, and also takes text such as 运行 for which
    // there is no single key to press.
    cell->insert(typed);
    QTest::keyClick(cell, Qt::Key_Return);
    // Order matters: the first pass runs what the edit queued, then the closed editor is really
    // deleted, and the last pass runs what that deletion left behind. Only then is the list in the
    // state the user would see.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Renaming a state or an action the program still uses, in the cell editor:
// the box about the program's line comes once the edit is over, the list
// shows the new name, and the dialog goes on working.
TEST_F(ItemDialogTest, RenameInTheCellEditorTellsTheProgramLineAndKeepsTheDialog)
{
    struct Case {
        const char* what;
        bool state;
        const char* term;
        const char* line;
    };
    const Case cases[] = {
        {"state", true, "状态", "就绪[1_1_状态]-->"},
        {"action", false, "动作", "就绪[1_1_动作]-->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelNodeItems nodeItems;
        ModalBoxes boxes;
        // Hides the fixture's program. This dialog works on one fixed line that never changes, so
        // the old name stays in use after the rename.
        const QStringList program{QString::fromUtf8(c.line)};
        // Declared after the items and the boxes it is built on, so it is destroyed before them at
        // the end of each round.
        std::unique_ptr<ItemListDialog> d;
        if (c.state) {
            nodeItems.addState(QStringLiteral("就绪"), QStringLiteral("d"));
            nodeItems.addState(QStringLiteral("运行"), QStringLiteral("r"));
            d = std::make_unique<StateDialog>(nodeItems, boxes, [program] { return program; });
        } else {
            nodeItems.addAction(QStringLiteral("就绪"), QStringLiteral("d"));
            nodeItems.addAction(QStringLiteral("运行"), QStringLiteral("r"));
            d = std::make_unique<ActionDialog>(nodeItems, boxes, ActionDialog::Purpose::InsertAction,
                                               QString::fromUtf8(c.term), [program] { return program; });
        }
        // The dialog has to be on screen, since an editor in a hidden window is not visible and
        // openCellEditor would not find it.
        d->show();
        // The view says so when a rebuild took the editor away while its
        // commit was still running.
        testsupport::LogCapture log;
        typeIntoNameCell(*d, QStringLiteral("就绪"), QStringLiteral("S7"));
        EXPECT_FALSE(log.containsPart(QStringLiteral("does not belong to this view")));
        EXPECT_EQ(boxes.asked,
                  QStringList{QStringLiteral("warning|提示|程序中仍有指令使用旧的%1名称 '就绪'（第1行），请一并修改这些指令。")
                                  .arg(QString::fromUtf8(c.term))});
        const QStringList names = c.state ? QStringList{nodeItems.model.getStates().keys()}
                                          : QStringList{nodeItems.model.getActions().keys()};
        EXPECT_EQ(names, (QStringList{QStringLiteral("S7"), QStringLiteral("运行")}));
        ASSERT_NE(rowOf(d->list, QStringLiteral("S7")), nullptr);
        // The second rename below starts from this stored name, so it must have followed the first
        // one.
        EXPECT_EQ(rowOf(d->list, QStringLiteral("S7"))->data(1, Qt::UserRole).toString(), QStringLiteral("S7"));
        EXPECT_EQ(openCellEditor(d->list), nullptr);

        // A name already taken is refused with its box, and the row goes on
        // showing the name it had.
        boxes.asked.clear();
        typeIntoNameCell(*d, QStringLiteral("S7"), QStringLiteral("运行"));
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("warning|提示|已存在同名%1").arg(QString::fromUtf8(c.term))});
        EXPECT_NE(rowOf(d->list, QStringLiteral("S7")), nullptr);
        EXPECT_EQ(openCellEditor(d->list), nullptr);
    }
}

// Runs a dialog for real, modally, with `script` acting in it as the user
// does once it is up; the boxes are answered as ModalBoxes answers them.
// The script runs from a timer of the event loop, as the window system's
// input comes, outside the loop's posted events: what a mouse press posts
// waits for the loop's next pass, as it does when the release of the same
// click comes along with it and ends the dialog first.
class RunningDialogs : public ModalBoxes {
public:
    std::function<void(QDialog&)> script;

    // Replaces the scripted answer with a real modal run, so it has to record the dialog itself
    // for askedOf to find it. The timer is started before exec but can fire only once the dialog's
    // loop is running, and it lives until exec has returned.
    int exec(QDialog& dialog) override
    {
        asked << "dialog|" + dialog.windowTitle();
        QTimer start;
        start.setSingleShot(true);
        start.setInterval(0);
        // The dialog is the context of the connection, so the script cannot run on a dialog that
        // is already gone.
        QObject::connect(&start, &QTimer::timeout, &dialog, [this, &dialog] {
            if (script)
                script(dialog);
            // A script that failed leaves the dialog open: end it, not the test run.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog.reject();
            }
        });
        start.start();
        return dialog.exec();
    }
};

// Finds a button by its exact text, as the user would, and gives null when there is none.
QPushButton* buttonReading(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A rename the program still uses is told however its cell edit ends: with
// Enter (the dialog stays), or by a click on 确定 or 取消 that takes the
// focus from the cell editor, so that the click commits the edit and ends
// the dialog at once. The rename stays in the node either way; only 确定
// inserts, and it inserts the row the user chose, under its new name.
TEST_F(ItemDialogTest, RenameIsToldHoweverTheCellEditEnds)
{
    enum class End { Enter, ClickOk, ClickCancel };
    struct Case {
        const char* what;
        bool state;
        End end;
        const char* inserted;  // the line 确定 adds under the program's, or nothing
    };
    const Case cases[] = {
        {"state, Enter", true, End::Enter, nullptr},
        {"state, 确定 clicked", true, End::ClickOk, "XSTOP[1_7_状态]-->"},
        {"state, 取消 clicked", true, End::ClickCancel, nullptr},
        {"action, Enter", false, End::Enter, nullptr},
        {"action, 确定 clicked", false, End::ClickOk, "XSTOP[1_7_动作]-->"},
        {"action, 取消 clicked", false, End::ClickCancel, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString term = c.state ? QStringLiteral("状态") : QStringLiteral("动作");
        ModelNodeItems nodeItems;
        NodeHooks hooks;
        hooks.nodeType = [] { return QStringLiteral("FLOWCHART"); };
        // The hook points to items that live for one round only, which is why the fixture's own
        // hooks and dialogs are put back after the loop.
        hooks.items = [&nodeItems]() -> NodeItems* { return &nodeItems; };
        editor.setNodeHooks(hooks);
        auto running = std::make_shared<RunningDialogs>();
        editor.setUserDialogs(running);
        const QString line = QStringLiteral("停止[1_6_%1]-->").arg(term);
        setProgram(line, 0);
        // States keep the order in which they are added, so 停止 is the second state row. Inserting
        // the first row instead of the chosen one would show up as 运行.
        for (const char* name : {"运行", "停止"}) {
            if (c.state)
                nodeItems.model.addState(name, QStringLiteral("d"));
            else
                nodeItems.model.addAction(name, QStringLiteral("d"));
        }
        const QString told =
            QStringLiteral("warning|提示|程序中仍有指令使用旧的%1名称 '停止'（第1行），请一并修改这些指令。").arg(term);

        running->script = [&](QDialog& dialog) {
            auto& d = dynamic_cast<ItemListDialog&>(dialog);
            // The window must be active for the cell editor to get the keyboard focus. Without the
            // focus, a click on a button would take nothing from the editor and so would not
            // commit the edit.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            d.list->setCurrentItem(rowOf(d.list, QStringLiteral("停止")));
            QTest::mouseClick(d.renameButton, Qt::LeftButton);
            QLineEdit* cell = openCellEditor(d.list);
            ASSERT_NE(cell, nullptr);
            ASSERT_TRUE(cell->hasFocus());
            // Opening the editor selects the old name, so the typed keys replace it instead of
            // adding to it.
            QTest::keyClicks(cell, QStringLiteral("XSTOP"));
            if (c.end == End::Enter) {
                QTest::keyClick(cell, Qt::Key_Return);
                // With Enter the dialog stays open and the box comes from a later pass of its
                // loop, hence the wait. The round then ends by 取消, like the cancel case, so
                // nothing is inserted.
                QTRY_COMPARE_WITH_TIMEOUT(running->askedOf("warning"), QStringList{told}, testsupport::kEventWaitMs);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(openCellEditor(d.list), nullptr);
            }
            QTest::mouseClick(buttonReading(&d, c.end == End::ClickOk ? QStringLiteral("确定") : QStringLiteral("取消")),
                              Qt::LeftButton);
        };
        if (c.state)
            editor.onInsertState();
        else
            editor.onInsertAction();
        // The click may have ended the dialog before everything it posted was handled. The rest
        // runs here, so a warning that comes late, or twice, is counted too.
        QCoreApplication::processEvents();

        EXPECT_EQ(running->askedOf("warning"), QStringList{told});
        const QStringList names = c.state ? QStringList{nodeItems.model.getStates().keys()}
                                          : QStringList{nodeItems.model.getActions().keys()};
        EXPECT_EQ(names, (QStringList{QStringLiteral("XSTOP"), QStringLiteral("运行")}));
        // The program holds 1_6, so the accepted line becomes 1_7 and ends with a line break.
        // Without 确定 the text keeps the old name, which is what the warning is about.
        EXPECT_EQ(program.toPlainText(), c.inserted ? line + u'\n' + QString::fromUtf8(c.inserted) + u'\n' : line);
    }
    editor.setUserDialogs(dialogs);
    setNodeType(QStringLiteral("FLOWCHART"));
}

// ---- states --------------------------------------------------------------------

class StateDialogTest : public ItemDialogTest {
protected:
    // Run, Idle, Alarm is not alphabetical, so a list that sorted its states would differ from the
    // order expected here. The names go straight into the model, before a dialog exists.
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        for (const char* name : {"Run", "Idle", "Alarm"})
            items.model.addState(name, QString("d ") + name);
    }
    // Asks the node, not the list, so that a list showing the right order cannot hide a wrong one
    // stored behind it.
    QStringList order() const
    {
        QStringList names;
        for (const auto& s : items.model.getStatesInOrder())
            names << s.first;
        return names;
    }
};

TEST_F(StateDialogTest, InPlaceEditsKeepTheOrder)
{
    items.model.setStateMutex("Idle", {"Run"});
    items.model.setStateMutex("Run", {"Idle"});
    items.model.setStateTriggered("Idle", true);
    StateDialog d(items, *dialogs, [] { return QStringList{"Idle[1_1_状态]-->"}; });
    EXPECT_EQ(column(d.list, 1), (QStringList{"Run", "Idle", "Alarm"}));
    EXPECT_EQ(column(d.list, 3), (QStringList{"Idle", "Run", ""}));

    rowOf(d.list, "Idle")->setText(2, QStringLiteral(" 空闲 "));
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{"Run", "Idle", "Alarm"}));
    EXPECT_EQ(items.model.getStates().value("Idle"), QStringLiteral("空闲"));

    rowOf(d.list, "Idle")->setText(1, QStringLiteral("Wait"));
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (QStringList{"Run", "Wait", "Alarm"}));
    EXPECT_EQ(column(d.list, 1), (QStringList{"Run", "Wait", "Alarm"}));
    // The rename also reaches the exclusions of the other states: Run excluded Idle and now
    // excludes Wait. A reference left at Idle would point to a state that no longer exists.
    EXPECT_EQ(column(d.list, 3), (QStringList{"Wait", "Run", ""}));
    EXPECT_TRUE(items.model.isStateTriggered("Wait"));
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral(
                                  "warning|提示|程序中仍有指令使用旧的状态名称 'Idle'（第1行），请一并修改这些指令。")});

    rowOf(d.list, "Run")->setText(1, QStringLiteral("Alarm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->asked.last(), QStringLiteral("warning|提示|已存在同名状态"));
    EXPECT_EQ(order(), (QStringList{"Run", "Wait", "Alarm"}));

    // Row numbers and names typed into the exclusion cell; 9 is no row.
    rowOf(d.list, "Run")->setText(3, QStringLiteral("2, Alarm, 9"));
    QCoreApplication::processEvents();
    // With the rows Run, Wait, Alarm, the 2 stands for Wait, Alarm is taken by its name, and 9 is
    // dropped.
    EXPECT_EQ(items.model.getStateMutex().value("Run"), (QStringList{"Wait", "Alarm"}));
    // Typing into the cell sets this one row only, so Alarm does not get Run in return. The
    // relation editor in the next test does write both sides.
    EXPECT_TRUE(items.model.getStateMutex().value("Alarm").isEmpty());
}

TEST_F(StateDialogTest, RelationEditorKeepsBothSidesInStep)
{
    StateDialog d(items, *dialogs, {});
    chooseRow(d.list, "Run");
    answerDialog<StateRelationDialog>(*dialogs, 
        [](StateRelationDialog& r) {
            // There is one box for each other state, sorted by name: Alarm at 0 and Idle at 1. Run
            // itself is left out, as a state cannot exclude itself here.
            ASSERT_EQ(r.boxes.size(), 2);
            EXPECT_EQ(r.boxes.at(0)->text(), QStringLiteral("Alarm"));
            for (QCheckBox* box : r.boxes)
                box->setChecked(true);
        },
        QDialog::Accepted);
    d.editRelations();
    EXPECT_EQ(items.model.getStateMutex().value("Run"), (QStringList{"Alarm", "Idle"}));
    EXPECT_EQ(items.model.getStateMutex().value("Idle"), QStringList{"Run"});
    EXPECT_EQ(items.model.getStateMutex().value("Alarm"), QStringList{"Run"});
    EXPECT_EQ(rowOf(d.list, "Run")->text(3), QStringLiteral("Alarm,Idle"));

    chooseRow(d.list, "Run");
    // Box 1 is Idle. Clearing it must also remove Run from Idle's own list, or the exclusion would
    // hold in one direction only.
    answerDialog<StateRelationDialog>(*dialogs, [](StateRelationDialog& r) { r.boxes.at(1)->setChecked(false); },
                                      QDialog::Accepted);
    d.editRelations();
    EXPECT_EQ(items.model.getStateMutex().value("Run"), QStringList{"Alarm"});
    EXPECT_TRUE(items.model.getStateMutex().value("Idle").isEmpty());

    chooseRow(d.list, "Run");
    // The boxes are only read when the editor is accepted, so a cancelled change leaves Alarm
    // excluded. That differs from adding a row in the item lists, which takes effect at once.
    answerDialog<StateRelationDialog>(*dialogs, [](StateRelationDialog& r) { r.boxes.at(0)->setChecked(false); },
                                      QDialog::Rejected);
    d.editRelations();
    EXPECT_EQ(items.model.getStateMutex().value("Run"), QStringList{"Alarm"});
}

TEST_F(StateDialogTest, StateLineUsesTheWaitThread)
{
    setProgram(QStringLiteral("L3_4[停止_时序停止]-->"), 0);
    editor.page(Wait)->threadSpin()->setValue(3);
    editor.page(Trigger)->threadSpin()->setValue(7);
    answerDialog<StateDialog>(*dialogs, [this](StateDialog& d) { chooseRow(d.list, "Run"); }, QDialog::Accepted);
    editor.onInsertState();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L3_4[停止_时序停止]-->\nRun[3_5_状态]-->\n"));
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("L3_4[停止_时序停止]-->"));
}

TEST_F(ItemDialogTest, NodeWithoutStatesIsToldFirstAndMayAddOne)
{
    setProgram(QStringLiteral("// 1\n// 2"), 1);
    answerDialog<StateDialog>(*dialogs, 
        [](StateDialog& d) {
            EXPECT_EQ(d.list->topLevelItemCount(), 0);
            d.addButton->click();
            // The program has two lines, hence S2.
            EXPECT_EQ(d.currentName(), QStringLiteral("S2"));
        },
        QDialog::Rejected);
    editor.onInsertState();
    // The hint comes before the dialog in the record, so the user reads it first. An empty node
    // does not end the command: the list still opens, and a state added there is kept even though
    // the dialog is cancelled.
    EXPECT_EQ(dialogs->asked.first(), QStringLiteral("information|提示|当前节点还没有状态，您可以在本对话框直接新增。"));
    EXPECT_EQ(items.model.getStates().value("S2"), QStringLiteral("状态描述"));
}

// ---- composite blocks -----------------------------------------------------------

TEST_F(ItemDialogTest, CompositeBlockOnlyInStateDiagrams)
{
    // The fixture's node is a FLOWCHART. The command stops at the hint, without opening a list.
    setProgram(QString(), 0);
    editor.onInsertCompositeBlock();
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("information|提示|复合块仅适用于状态图节点")});
}

TEST_F(ItemDialogTest, CompositeBlockForTheChosenTransition)
{
    setNodeType(QStringLiteral("STATE_DIAGRAM"));
    setProgram(QStringLiteral("abcdef"), 0);
    // "bc" selected with the cursor after it: the block goes in there, the text stays.
    QTextCursor middle = program.textCursor();
    middle.setPosition(1);
    middle.setPosition(3, QTextCursor::KeepAnchor);
    program.setTextCursor(middle);
    // The block takes thread and frame from the wait page just as they are set, giving L2_5, and
    // does not look for the next free frame as the action and state lines do.
    editor.page(Wait)->threadSpin()->setValue(2);
    editor.page(Wait)->frameSpin()->setValue(5);
    answerDialog<ActionDialog>(*dialogs, 
        [](ActionDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("选择转移"));
            d.addButton->click();  // the node had no transitions
            EXPECT_EQ(d.currentName(), QStringLiteral("A1"));
            // The dialog is accepted right after this edit, with no event pass in between, and the
            // block must still carry the new name T1 and not A1.
            d.list->currentItem()->setText(1, QStringLiteral("T1"));
        },
        QDialog::Accepted);
    editor.onInsertCompositeBlock();
    EXPECT_EQ(dialogs->asked.first(), QStringLiteral("information|提示|当前节点还没有转移，您可以在本对话框直接新增。"));
    // The block starts right at the cursor, even in the middle of a line, and ends with a line
    // break that moves def to a line of its own. The cursor waits on the blank line between the
    // two arrows, block 2.
    EXPECT_EQ(program.toPlainText(), QStringLiteral("abcstate T1 {\n    [*] --> L2_5\n\n    L2_5 --> [*]\n}\ndef"));
    EXPECT_EQ(program.textCursor().blockNumber(), 2);
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), QStringLiteral("abcdef"));
    // Undo belongs to the text alone: the transition added in the dialog stays in the node.
    EXPECT_EQ(items.model.getActions().keys(), QStringList{"T1"});

    dialogs->questionAnswers = {QMessageBox::No};
    // T1 is now the node's only transition and already current when the list opens, so it can be
    // deleted without choosing it. The question for this list is worded differently from the one
    // in the action list.
    answerDialog<ActionDialog>(*dialogs, [](ActionDialog& d) { d.deleteCurrent(); }, QDialog::Rejected);
    editor.onInsertCompositeBlock();
    EXPECT_EQ(dialogs->askedOf("ask"), QStringList{QStringLiteral("ask|确认删除|确定要删除转移 'T1' 吗？")});
}

TEST_F(ItemDialogTest, WaitPageStateOptionsFollowTheSignalText)
{
    items.model.addState("Run", "[Motor] running");
    items.model.addState("Stop", "halted");
    NodeHooks hooks;
    hooks.statesInOrder = [this] { return items.model.getStatesInOrder(); };
    editor.setNodeHooks(hooks);
    QWidget owner;
    editor.setNodeContentWidget(&owner);
    editor.setNodeHooks(hooks);
    auto* wait = qobject_cast<WaitPage*>(editor.page(Wait));
    ASSERT_NE(wait, nullptr);
    // setEditText works only on an editable box, and the texts used here are not among its
    // entries.
    wait->signalCombo->setEditable(true);
    wait->signalCombo->setEditText(QStringLiteral("Motor running"));
    editor.updateStateNameOptions();
    // The description [Motor] running matches the signal text Motor running once the brackets are
    // left out. Stop, described as halted, does not match, so Run is the only choice.
    EXPECT_EQ(wait->stateCombo->count(), 1);
    EXPECT_EQ(wait->stateCombo->currentText(), QStringLiteral("Run"));
    wait->signalCombo->setEditText(QStringLiteral("other"));
    editor.updateStateNameOptions();
    // When no description matches, the box shows a placeholder instead of staying empty or keeping
    // the earlier name.
    EXPECT_EQ(wait->stateCombo->currentText(), QStringLiteral("无对应状态名"));
    editor.updateStateDescription();
    EXPECT_EQ(wait->stateCombo->count(), 1);
    EXPECT_EQ(wait->stateCombo->currentText(), QStringLiteral("状态描述"));
    // The owner widget is destroyed at the end of this body, before the fixture's editor, so the
    // editor has to let go of it here.
    editor.setNodeContentWidget(nullptr);
}

TEST(ItemListSupportTest, ProposedNamesAndExclusionText)
{
    EXPECT_EQ(proposedItemName("A", 12, {}), QStringLiteral("A12"));
    // S12 and S12-1 are both taken, so the suffix counts on to the first free one, 2.
    EXPECT_EQ(proposedItemName("S", 12, {"S12", "S12-1"}), QStringLiteral("S12-2"));
    const QStringList rows = {"Run", "Idle", "Alarm"};
    // Row numbers count from 1, so 2 means Idle. A number beyond the last row is dropped, not kept
    // as a name.
    EXPECT_EQ(exclusionNames("2, Alarm, 9", rows), (QStringList{"Idle", "Alarm"}));
    // Blanks around a part are cut off and empty parts skipped, and 0 is no row. The last part is
    // too large for a 32-bit int, so it is not taken as a row number and stays as a name.
    EXPECT_EQ(exclusionNames(" ,0,, Run ,99999999999", rows), (QStringList{"Run", "99999999999"}));
    EXPECT_TRUE(exclusionNames("", rows).isEmpty());
}

}  // namespace

namespace {

// The lists of the action and state dialogs draw their chosen row readable,
// also while the mouse rests on it.
TEST(ItemListLook, TheChosenRowStaysReadableUnderTheMouse)
{
    QTreeWidget list;
    // The dialogs' own style sheet is put on a bare list, so their look is tested without opening
    // one. A change to that style is what this test reacts to.
    list.setStyleSheet(itemListDialogStyle());
    list.setColumnCount(3);
    for (const char* name : {"启动", "运行", "停止"})
        new QTreeWidgetItem(&list, {QStringLiteral("1"), QString::fromUtf8(name), QStringLiteral("说明文字")});
    list.resize(400, 200);
    list.show();
    testsupport::expectSelectedRowReadable(&list, 1, QStringLiteral("动作列表"));
}

} // namespace
