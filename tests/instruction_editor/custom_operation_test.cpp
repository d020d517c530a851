// The "自定义运算" windows of the logic and operation pages: one window per
// page, the variable list, the inserted line as one undo step, refusals that
// keep the window open, and windows that go with their editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>

#include "instruction_editor/custom_operation_dialog.h"
#include "instruction_editor/insertion_hooks.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/logic_pages.h"
#include "variables/typed_variable_manager.h"

namespace {

// Drives the custom operation windows through an InstructionEditor attached to a plain QTextEdit.
// A click on a page's button opens the window, and its insertRequested signal makes the page
// compose the line, pass it to the installed line check and write it into the text. The fixture
// collects warnings in a vector instead of showing boxes, so tests can read their title and text.
// Windows are deleted through posted events, which is why tests flush these before they count
// windows. The last two tests build the dialog directly, without an editor.
struct Warning {
    QString title;
    QString text;
};

// Returns the first visible window in no particular order, so the result identifies a window only
// while a single one is open.
CustomOperationDialog* openWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CustomOperationDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Hidden windows count too, so an empty list means they were deleted and not just closed.
QList<CustomOperationDialog*> allWindows()
{
    QList<CustomOperationDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CustomOperationDialog*>(widget))
            found << dialog;
    return found;
}

void flushDeletes()
{
    // processEvents does not deliver DeferredDelete events, so they are sent explicitly; otherwise
    // objects given to deleteLater would live on in a test that runs no event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class CustomOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = std::make_unique<InstructionEditor>();
        // The lambda holds the fixture's pointer, which stays valid because TearDown destroys the
        // editor before the fixture goes.
        editor->setWarningPresenter([this](const QString& title, const QString& text) { warnings.push_back({title, text}); });
    }
    void TearDown() override
    {
        // The check is installed globally and outlives a test, while the installed lambdas refer
        // to locals of the test body. Clearing it keeps a later test from calling into them.
        setComposedLineCheck({});
        // The editor goes while the program text it is attached to still exists; the flush then
        // removes what was left for deferred deletion.
        editor.reset();
        flushDeletes();
    }

    void makeSequential(const QString& text, int cursorBlock)
    {
        editor->setInstructionTypeFilter(sequentialInstructionTypes());
        editor->setSectionHeaderFormat(QStringLiteral("L1([时序逻辑])-->"));
        attach(text, cursorBlock);
    }
    void makeCombinational(const QString& text, int cursorBlock)
    {
        editor->setInstructionTypeFilter(combinationalInstructionTypes());
        editor->setSectionHeaderFormat(QStringLiteral("C1((组合逻辑))-->"));
        attach(text, cursorBlock);
    }
    // The text is in place before the editor is attached, and the cursor is set last, at the end
    // of the chosen block, so that it decides where the insertion happens.
    void attach(const QString& text, int cursorBlock)
    {
        program.setPlainText(text);
        editor->setTextEditor(&program);
        QTextCursor cursor(program.document()->findBlockByNumber(cursorBlock));
        cursor.movePosition(QTextCursor::EndOfBlock);
        program.setTextCursor(cursor);
    }
    LogicPage* logicPage(int type) { return qobject_cast<LogicPage*>(editor->page(type)); }
    CustomOperationDialog* open(int type)
    {
        LogicPage* page = logicPage(type);
        EXPECT_NE(page, nullptr);
        page->customOperationButton->click();
        return openWindow();
    }
    void setFields(int type, int thread, int frame)
    {
        logicPage(type)->threadSpin()->setValue(thread);
        logicPage(type)->frameSpin()->setValue(frame);
    }
    // Stands in for the OK button by emitting the window's signal with the trimmed text: "  "
    // arrives as an empty string. The field keeps the untrimmed text, so a test can check what is
    // left after a refusal.
    void pressOk(CustomOperationDialog* dialog, const QString& expression)
    {
        dialog->expressionEdit->setText(expression);
        emit dialog->insertRequested(expression.trimmed());
    }

    std::unique_ptr<InstructionEditor> editor;
    QTextEdit program;
    std::vector<Warning> warnings;
};

TEST_F(CustomOperationTest, EachPageHasOneWindowBroughtForwardOnASecondClick)
{
    makeSequential(QString(), 0);
    CustomOperationDialog* logic = open(Logic);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->windowTitle(), QStringLiteral("自定义运算"));
    EXPECT_FALSE(logic->isModal());
    logicPage(Logic)->customOperationButton->click();
    // Hidden windows are included, so a second click that built another window would be noticed
    // even if it were not visible.
    EXPECT_EQ(allWindows().size(), 1);

    logicPage(CombLogic)->customOperationButton->click();
    EXPECT_EQ(allWindows().size(), 2);
}

TEST_F(CustomOperationTest, LogicWindowInsertsItsLineAsOneUndoStep)
{
    // The cursor sits on the blank line inside the section. The new line takes its place, so the
    // text still has three lines afterwards.
    makeSequential(QStringLiteral("L1([时序逻辑])-->\n\nE1([时序逻辑])"), 1);
    CustomOperationDialog* dialog = open(Logic);
    ASSERT_NE(dialog, nullptr);
    setFields(Logic, 2, 5);
    QSignalSpy before(editor.get(), &InstructionEditor::instructionAboutToInsert);
    QSignalSpy after(editor.get(), &InstructionEditor::instructionInserted);
    QString composed;
    // An empty answer accepts the line. The hook sees it before renumbering, which makes it the
    // place to check that thread 2 and frame 5 became L2_5.
    setComposedLineCheck([&](const QString& line, QWidget*) {
        composed = line;
        return QString();
    });
    const QString original = program.toPlainText();

    pressOk(dialog, QStringLiteral(" G1=G2+G3 "));
    EXPECT_EQ(composed, QStringLiteral("L2_5[逻辑_自定义运算_G1=G2+G3]-->"));
    const QStringList lines = program.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    // The renumbering that follows the insertion owns the line's numbers.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("[逻辑_自定义运算_G1=G2+G3]-->"))) << lines.at(1).toStdString();
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_TRUE(warnings.empty());
    // A single undo has to take back the insertion together with the renumbering that followed it.
    program.document()->undo();
    EXPECT_EQ(program.toPlainText(), original);
    // After a successful insertion the window is deleted, not merely hidden.
    flushDeletes();
    EXPECT_TRUE(allWindows().isEmpty());
}

TEST_F(CustomOperationTest, OperationWindowWritesTheOperationFamily)
{
    makeCombinational(QStringLiteral("A"), 0);
    program.clear();
    CustomOperationDialog* dialog = open(CombLogic);
    ASSERT_NE(dialog, nullptr);
    setFields(CombLogic, 3, 1);
    QString composed;
    setComposedLineCheck([&](const QString& line, QWidget*) {
        composed = line;
        return QString();
    });
    pressOk(dialog, QStringLiteral("V1=V2#V3"));
    EXPECT_EQ(composed, QStringLiteral("C3_1[运算_自定义运算_V1=V2#V3]-->"));
    // Only the tail is compared, because the numbers in front may change once the line is in the
    // program; the hook above has already checked the C3_1 prefix.
    EXPECT_TRUE(program.toPlainText().endsWith(QStringLiteral("[运算_自定义运算_V1=V2#V3]-->")));
}

TEST_F(CustomOperationTest, RefusalsKeepTheWindowAndTheText)
{
    // The filter is sequential but the cursor stands between a combinational head and tail, so a
    // well-formed line is still refused by the section it would land in.
    makeSequential(QStringLiteral("C1_T1((组合逻辑_段头))-->\n\nF1_T1((组合逻辑_段尾))"), 1);
    const QString before = program.toPlainText();
    CustomOperationDialog* dialog = open(Logic);
    ASSERT_NE(dialog, nullptr);

    // The bracket is refused while the line is composed, hence the input error title; the section
    // rule gives a different title below.
    pressOk(dialog, QStringLiteral("G1=G2]"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.back().title, QStringLiteral("输入错误"));
    EXPECT_EQ(warnings.back().text, QStringLiteral("“自定义运算”中不能含有“]”：G1=G2]"));

    // A sequential line inside a combinational section.
    pressOk(dialog, QStringLiteral("G1=G2"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings.back().title, QStringLiteral("插入失败"));
    EXPECT_TRUE(warnings.back().text.startsWith(QStringLiteral("当前位于组合逻辑段内，不允许插入时序逻辑指令。")));

    // Flushing first brings out a deletion that is merely pending; the window must still be the
    // same object and hold the last expression typed.
    flushDeletes();
    EXPECT_EQ(openWindow(), dialog);
    EXPECT_EQ(dialog->expressionEdit->text(), QStringLiteral("G1=G2"));
    EXPECT_EQ(program.toPlainText(), before);
}

TEST_F(CustomOperationTest, TheInstalledLineCheckCanRefuseTheLine)
{
    makeSequential(QString(), 0);
    QString checked;
    setComposedLineCheck([&](const QString& line, QWidget*) {
        checked = line;
        // A non-empty answer from the check refuses the line, and its text appears in the warning.
        // Nothing may reach the program.
        return QStringLiteral("表达式\"G1\"缺少赋值符号 '='");
    });
    CustomOperationDialog* dialog = open(Logic);
    ASSERT_NE(dialog, nullptr);
    pressOk(dialog, QStringLiteral("G1"));
    EXPECT_TRUE(checked.endsWith(QStringLiteral("[逻辑_自定义运算_G1]-->")));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.back().title, QStringLiteral("插入失败"));
    EXPECT_TRUE(warnings.back().text.contains(QStringLiteral("缺少赋值符号")));
    EXPECT_EQ(program.toPlainText(), QString());
}

// composeCustomOperationLine answers a blank expression with an error, but here no warning may
// appear: OK on an empty field just dismisses and deletes the window.
TEST_F(CustomOperationTest, EmptyExpressionOnlyClosesTheWindow)
{
    makeSequential(QStringLiteral("A"), 0);
    CustomOperationDialog* dialog = open(Logic);
    ASSERT_NE(dialog, nullptr);
    pressOk(dialog, QStringLiteral("  "));
    flushDeletes();
    EXPECT_TRUE(allWindows().isEmpty());
    EXPECT_EQ(program.toPlainText(), QStringLiteral("A"));
    EXPECT_TRUE(warnings.empty());
}

// Closing differs from a finished insertion: the flush deletes nothing, and the next click shows
// the same object with its expression intact.
TEST_F(CustomOperationTest, ClosingTheOperationWindowKeepsItsExpression)
{
    makeCombinational(QString(), 0);
    CustomOperationDialog* dialog = open(CombLogic);
    ASSERT_NE(dialog, nullptr);
    dialog->expressionEdit->setText(QStringLiteral("V1=V2"));
    dialog->close();
    flushDeletes();
    CustomOperationDialog* again = open(CombLogic);
    EXPECT_EQ(again, dialog);
    EXPECT_EQ(again->expressionEdit->text(), QStringLiteral("V1=V2"));
}

TEST_F(CustomOperationTest, WindowsGoWithTheirEditor)
{
    makeSequential(QString(), 0);
    ASSERT_NE(open(Logic), nullptr);
    ASSERT_NE(open(CombLogic), nullptr);
    // Both windows are top-level, so they would stay on screen if the editor did not take them
    // along. TearDown may reset the pointer again without effect.
    editor.reset();
    flushDeletes();
    EXPECT_TRUE(allWindows().isEmpty());
}

TEST(CustomOperationDialogList, ListsGlobalsThenTheNodesLocalsAndInsertsTheRegister)
{
    // The store is a singleton shared by the whole test program, so it is initialized only if its
    // tables are absent, and it is emptied before and after use.
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store->getTable(QStringLiteral("G")))
        store->initialize(0x10000);
    store->clearAll();
    // The flag marks a global, the string after it is the node that owns a local, and the last
    // number is the register index: G with 12 is listed as [G12].
    store->addVariable("G", QStringLiteral("速度"), QString(), true, QString(), 12);
    store->addVariable("V", QStringLiteral("位置"), QString(), false, QStringLiteral("7"), 3);
    store->addVariable("V", QStringLiteral("别的"), QString(), false, QStringLiteral("8"), 4);

    CustomOperationDialog withNode(CustomOperationFamily::Operation, QStringLiteral("7"));
    QStringList texts;
    for (int i = 0; i < withNode.variableList->count(); ++i)
        texts << withNode.variableList->item(i)->text();
    // The local of node 8 must not appear in the window made for node 7.
    EXPECT_EQ(texts, QStringList({QStringLiteral("[G12] 速度"), QStringLiteral("[V3] 位置 (局部)")}));

    withNode.expressionEdit->setText(QStringLiteral("G1=+"));
    // Position 3 lies between = and +, so the double click must insert at the cursor and not
    // append. Only the register V3 goes in, without the name or the local mark.
    withNode.expressionEdit->setCursorPosition(3);
    emit withNode.variableList->itemDoubleClicked(withNode.variableList->item(1));
    EXPECT_EQ(withNode.expressionEdit->text(), QStringLiteral("G1=V3+"));

    // With no node given, both locals drop out and the single global remains.
    CustomOperationDialog withoutNode(CustomOperationFamily::Logic, QString());
    EXPECT_EQ(withoutNode.variableList->count(), 1);
    store->clearAll();
}

TEST(CustomOperationDialogKeys, EachFamilyHasItsOperators)
{
    auto labels = [](const CustomOperationDialog& dialog) {
        QStringList found;
        // findChildren searches all levels; the parent test keeps the buttons placed directly on
        // the dialog and skips those nested in other child widgets.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->parent() == &dialog)
                found << button->text();
        return found;
    };
    CustomOperationDialog logic(CustomOperationFamily::Logic, QString());
    CustomOperationDialog operation(CustomOperationFamily::Operation, QString());
    EXPECT_FALSE(labels(logic).contains(QStringLiteral("#")));
    EXPECT_TRUE(labels(operation).contains(QStringLiteral("#")));
    EXPECT_TRUE(labels(operation).contains(QStringLiteral("&")));

    // setText leaves the cursor at the end, so the = key turns G1 into G1=.
    logic.expressionEdit->setText(QStringLiteral("G1"));
    for (QPushButton* button : logic.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("="))
            button->click();
    EXPECT_EQ(logic.expressionEdit->text(), QStringLiteral("G1="));
    for (QPushButton* button : logic.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("清空"))
            button->click();
    EXPECT_TRUE(logic.expressionEdit->text().isEmpty());
}

} // namespace
