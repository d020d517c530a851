// States and actions that the instruction editor's 插入状态 and 插入动作
// dialogs add, remove, rename or describe while the node edit dialog is open
// stay as they were left there: the dialog's own tables show them at once,
// and every write-back (the auto-save, 确定, undo) keeps them, so the node,
// the saved file and the dialog opened again all agree.
#include "edit_dialog_fixture.h"

#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/item_list_dialog.h"
#include "instruction_editor/state_dialog.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QStringList column(const QTreeWidget* table, int c)
{
    QStringList texts;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        texts << table->topLevelItem(i)->text(c);
    return texts;
}

QTreeWidgetItem* rowNamed(QTreeWidget* list, const char* name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == S(name))
            return list->topLevelItem(i);
    ADD_FAILURE() << "no row " << name;
    return nullptr;
}

// "name=description" per entry: the states in their order, the actions by name.
QStringList statesOf(const NodeContent& model)
{
    QStringList out;
    for (const auto& [name, description] : model.getStatesInOrder())
        out << name + u'=' + description;
    return out;
}

QStringList actionsOf(const NodeContent& model)
{
    QStringList out;
    const auto actions = model.getActions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        out << it.key() + u'=' + it.value();
    return out;
}

// The same of a dialog table (name column 1, description column 2); the
// action rows sorted by name as the model holds them.
QStringList tableEntries(const QTreeWidget* table, bool sorted)
{
    QStringList out;
    const QStringList names = column(table, 1);
    const QStringList descriptions = column(table, 2);
    for (int i = 0; i < names.size(); ++i)
        out << names[i] + u'=' + descriptions[i];
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}

struct ItemCase {
    const char* what;
    bool states;                           // 插入状态, else 插入动作
    void (*act)(ItemListDialog&);          // what the user does in that dialog
    bool accepted;                         // 确定 (the current row is inserted), else 取消
    const char* entries;                   // what the node holds afterwards, "|"-joined
    const char* line;                      // the line inserted, "" for none
};

void PrintTo(const ItemCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// Every node starts with two states and two actions (as 通用节点 does) and an
// empty program.
const ItemCase kItemCases[] = {
    {"state added", true, [](ItemListDialog& d) { d.addButton->click(); }, true,
     "运行=运行中|停止=已停止|S1=状态描述", "S1[1_1_状态]-->"},
    {"state removed", true,
     [](ItemListDialog& d) {
         d.list->setCurrentItem(rowNamed(d.list, "运行"));
         d.deleteButton->click();
     },
     false, "停止=已停止", ""},
    {"state renamed", true, [](ItemListDialog& d) { rowNamed(d.list, "运行")->setText(1, S(" 待机 ")); }, false,
     "待机=运行中|停止=已停止", ""},
    {"state described", true, [](ItemListDialog& d) { rowNamed(d.list, "运行")->setText(2, S("正在运行")); }, false,
     "运行=正在运行|停止=已停止", ""},
    {"action added", false, [](ItemListDialog& d) { d.addButton->click(); }, true,
     "A1=动作描述|启动=启动节点|复位=复位节点", "A1[1_1_动作]-->"},
    {"action removed", false,
     [](ItemListDialog& d) {
         d.list->setCurrentItem(rowNamed(d.list, "启动"));
         d.deleteButton->click();
     },
     false, "复位=复位节点", ""},
    {"action renamed", false, [](ItemListDialog& d) { rowNamed(d.list, "启动")->setText(1, S("夹紧")); }, false,
     "复位=复位节点|夹紧=启动节点", ""},
    {"action described", false, [](ItemListDialog& d) { rowNamed(d.list, "复位")->setText(2, S("回到原点")); },
     false, "启动=启动节点|复位=回到原点", ""},
};

class ItemsChangedWhileOpenTest : public EditDialogFixture, public ::testing::WithParamInterface<ItemCase> {
protected:
    std::shared_ptr<Node> makeGenericNode()
    {
        auto node = makeNode(S("通用节点"));
        NodeContent& model = node->content();
        model.addState(S("运行"), S("运行中"));
        model.addState(S("停止"), S("已停止"));
        model.addAction(S("启动"), S("启动节点"));
        model.addAction(S("复位"), S("复位节点"));
        return node;
    }

    // 指令编辑 → 插入状态 or 插入动作 in the open dialog, answered by `act`.
    void runInsertionDialog(NodeEditDialog* dialog, bool states, void (*act)(ItemListDialog&), bool accepted)
    {
        InstructionEditor* editor = dialog->content()->getSequentialEditor();
        ASSERT_EQ(editor->getTextEditor(), dialog->programEdit());
        editor->setUserDialogs(dialogs);
        dialogs->questionAnswers = {QMessageBox::Yes};   // a deletion is confirmed
        dialogs->dialogAnswers.push_back([act, accepted](QDialog& d) {
            auto* list = dynamic_cast<ItemListDialog*>(&d);
            EXPECT_NE(list, nullptr) << d.windowTitle().toStdString();
            if (list)
                act(*list);
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        (states ? editor->insertStateButton : editor->insertActionButton)->click();
        EXPECT_TRUE(dialogs->dialogAnswers.empty());
    }

    // What the node holds of the case's kind.
    static QStringList entriesOf(const ItemCase& c, const NodeContent& model)
    {
        QStringList held = c.states ? statesOf(model) : actionsOf(model);
        if (!c.states)
            held.sort();
        return held;
    }
    static QStringList expected(const ItemCase& c)
    {
        QStringList entries = S(c.entries).split(u'|');
        if (!c.states)
            entries.sort();
        return entries;
    }
    static QStringList shownIn(const ItemCase& c, NodeEditDialog* dialog)
    {
        return c.states ? tableEntries(dialog->statesTable(), false) : tableEntries(dialog->actionsTable(), true);
    }
};

TEST_P(ItemsChangedWhileOpenTest, TheDialogShowsThemAndEveryWriteBackKeepsThem)
{
    const ItemCase& c = GetParam();
    auto node = makeGenericNode();
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    runInsertionDialog(dialog, c.states, c.act, c.accepted);

    // The node has it at once, and the dialog's table shows it.
    EXPECT_EQ(entriesOf(c, node->content()), expected(c));
    EXPECT_EQ(shownIn(c, dialog), expected(c));
    const QString program = dialog->programEdit()->toPlainText();
    if (*c.line)
        EXPECT_TRUE(program.contains(S(c.line))) << program.toStdString();
    else
        EXPECT_TRUE(program.isEmpty()) << program.toStdString();

    // The auto-save's write-back, taken without waiting for its 800 ms.
    dialog->onAutoSaveTriggered();
    EXPECT_EQ(entriesOf(c, node->content()), expected(c));
    EXPECT_EQ(node->content().programCode(), program);

    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(entriesOf(c, node->content()), expected(c));
    EXPECT_EQ(node->content().programCode(), program);
    EXPECT_TRUE(dialogs->askedOf("warning").isEmpty()) << dialogs->asked.join(u'\n').toStdString();

    // Saved and read back, and opened again.
    QTemporaryDir dir;
    const QString path = dir.filePath(S("p.json"));
    ASSERT_TRUE(scene->saveToFile(path.toStdString()));
    auto reread = std::make_shared<Scene>();
    reread->initUI(&canvasOwner);
    ASSERT_TRUE(reread->loadFromFile(path.toStdString()));
    ASSERT_EQ(reread->getNodes().size(), 1u);
    EXPECT_EQ(entriesOf(c, reread->getNodes().front()->content()), expected(c));
    EXPECT_EQ(reread->getNodes().front()->content().programCode(), program);
    dialog = open(node);
    EXPECT_EQ(shownIn(c, dialog), expected(c));
    dialog->okButton()->click();
    EXPECT_EQ(entriesOf(c, node->content()), expected(c));
}

INSTANTIATE_TEST_SUITE_P(InsertionDialogs, ItemsChangedWhileOpenTest, ::testing::ValuesIn(kItemCases));

// The rows an insertion dialog adds carry the trigger check boxes, which
// set the flags of their own entry.
TEST_F(ItemsChangedWhileOpenTest, AddedRowsCarryTheirTriggerBoxes)
{
    auto node = makeGenericNode();
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    runInsertionDialog(dialog, true, [](ItemListDialog& d) { d.addButton->click(); }, false);
    runInsertionDialog(dialog, false, [](ItemListDialog& d) { rowNamed(d.list, "启动")->setText(1, S("夹紧")); },
                       false);
    runInsertionDialog(dialog, false, [](ItemListDialog& d) { d.addButton->click(); }, false);

    const struct {
        QTreeWidget* table;
        const char* name;
        int column;
        bool (NodeContent::*flag)(const QString&) const;
    } boxes[] = {
        {dialog->statesTable(), "S1", 4, &NodeContent::isStateTriggered},
        {dialog->actionsTable(), "A1", 3, &NodeContent::isActionTriggered},
        {dialog->actionsTable(), "夹紧", 3, &NodeContent::isActionTriggered},
        {dialog->actionsTable(), "夹紧", 4, &NodeContent::isActionPriorityTriggered},
    };
    for (const auto& b : boxes) {
        auto* box = qobject_cast<QCheckBox*>(b.table->itemWidget(rowNamed(b.table, b.name), b.column));
        ASSERT_NE(box, nullptr) << b.name << " " << b.column;
        box->setChecked(true);
        EXPECT_TRUE((node->content().*b.flag)(S(b.name))) << b.name << " " << b.column;
    }
    EXPECT_FALSE(node->content().isActionTriggered(S("启动")));
    EXPECT_EQ(column(dialog->actionsTable(), 0), (QStringList{S("1"), S("2"), S("3")}));
}

// Undo and redo of the insertion put back the program around the state the
// insertion dialog added: the state was there before the line came, and the
// write-back after each step keeps it, the one that took the applied
// snapshot before the undo included.
TEST_F(ItemsChangedWhileOpenTest, UndoOfTheInsertionKeepsTheAddedState)
{
    auto node = makeGenericNode();
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    runInsertionDialog(dialog, true, [](ItemListDialog& d) { d.addButton->click(); }, true);
    const QString inserted = dialog->programEdit()->toPlainText();
    ASSERT_TRUE(inserted.contains(S("S1[1_1_状态]-->")));
    const QStringList withS1{S("运行=运行中"), S("停止=已停止"), S("S1=状态描述")};
    dialog->onAutoSaveTriggered();
    EXPECT_EQ(statesOf(node->content()), withS1);

    dialog->onUndoAction();
    EXPECT_TRUE(dialog->programEdit()->toPlainText().isEmpty());
    EXPECT_EQ(tableEntries(dialog->statesTable(), false), withS1);
    dialog->onAutoSaveTriggered();
    EXPECT_EQ(statesOf(node->content()), withS1);
    EXPECT_TRUE(node->content().programCode().isEmpty());

    dialog->onRedoAction();
    EXPECT_EQ(dialog->programEdit()->toPlainText(), inserted);
    dialog->okButton()->click();
    EXPECT_EQ(statesOf(node->content()), withS1);
    EXPECT_EQ(node->content().programCode(), inserted);
}

// Exclusions set in 插入状态's dialog are what the node dialog's 互斥 column
// shows, so a later edit of its state table, which reads the exclusions
// back from that column, keeps them.
TEST_F(ItemsChangedWhileOpenTest, ExclusionsSetThereSurviveAnEditOfTheStateTable)
{
    auto node = makeGenericNode();
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    runInsertionDialog(dialog, true, [](ItemListDialog& d) { rowNamed(d.list, "运行")->setText(3, S("2")); }, false);
    EXPECT_EQ(node->content().getStateMutex().value(S("运行")), QStringList{S("停止")});
    EXPECT_EQ(column(dialog->statesTable(), 3), (QStringList{S("2"), QString()}));

    dialog->statesTable()->topLevelItem(1)->setText(2, S("停机"));
    dialog->okButton()->click();
    EXPECT_EQ(node->content().getStateMutex().value(S("运行")), QStringList{S("停止")});
    EXPECT_EQ(node->content().getStates().value(S("停止")), S("停机"));
}

} // namespace
