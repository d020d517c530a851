/*
 * Tests the code extraction used for assistant replies, then the main window's node editor page.
 * The page tests build nodes in the window's own scene, open one in the editor, and drive the live
 * widgets by setting text and clicking buttons. They then compare three places that change at
 * different moments: the edit widgets, the node itself and the window's stack and status label.
 * Edits live in the widgets until they are applied, so several tests check that the node has not
 * changed yet. Questions to the user go through the fixture's dialogs object, which records them
 * and supplies queued answers.
 */
#include "window_fixture.h"

#include "app/node_editor_code.h"
#include "assistant/node_ai_assistant.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "support/case_name.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

struct CodeCase {
    const char* message;
    const char* candidate;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as CodeCase; failures then show the message instead of raw bytes.
void PrintTo(const CodeCase& c, std::ostream* out) { testsupport::printCaseName(out, c.message); }

class AssistantCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(AssistantCode, TheFirstFencedBlockIsOffered)
{
    EXPECT_EQ(codeCandidateFromMessage(S(GetParam().message)), S(GetParam().candidate));
}

// A c++ or cpp tag is dropped and the code trimmed, so "  L1_1[停止]  " gives "L1_1[停止]". Any other
// tag counts as text: python stays as the first line. With no closing fence, or no fence, the
// whole message comes back, and of two blocks only A is taken.
INSTANTIATE_TEST_SUITE_P(
    Messages, AssistantCode,
    ::testing::Values(CodeCase{"看这里\n```c++\n  L1_1[停止]  \n```\n完", "L1_1[停止]"},
                      CodeCase{"```cpp\nA\n```", "A"},
                      CodeCase{"```python\nA\n```", "python\nA"},
                      CodeCase{"开头 ```\nA", "开头 ```\nA"},
                      CodeCase{"```\nA\n```\n```\nB\n```", "A"},
                      CodeCase{"没有代码", "没有代码"}));

// The helpers look widgets up afresh on every call, because opening or closing a node swaps the
// scroll area's widget; a pointer kept across such a step could dangle.
class NodeEditorPageTest : public WindowTest {
protected:
    QScrollArea* area() const { return window->getNodeEditorPage()->findChild<QScrollArea*>("editorScrollArea"); }
    QPushButton* button(const QString& text) const
    {
        // Matches the full label including its mnemonic, such as "应用(&A)", and skips hidden
        // buttons. isVisibleTo is relative to the page, so the window need not be on screen. Tests
        // click the result directly, so a changed label must be changed here too.
        for (QPushButton* b : window->getNodeEditorPage()->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisibleTo(window->getNodeEditorPage()))
                return b;
        return nullptr;
    }
    // Takes the first line edit found in the editor, so a new QLineEdit placed ahead of the title
    // field would redirect these tests.
    QLineEdit* titleEdit() const { return area()->widget()->findChild<QLineEdit*>(); }
    QTextEdit* programEdit() const { return area()->widget()->findChild<QTextEdit*>("nodeProgramEdit"); }

    std::shared_ptr<Node> node(const char* title)
    {
        auto made = std::make_shared<Node>(window->getScene(), S(title));
        made->initUi({1}, {1});
        return made;
    }
};

TEST_F(NodeEditorPageTest, OpeningAnotherNodeDropsUnappliedEdits)
{
    auto a = node("甲");
    auto b = node("乙");
    window->onRequestShowNodeInScene(a);
    EXPECT_EQ(window->getCentralStack()->currentWidget(), window->getNodeEditorPage());
    EXPECT_EQ(window->getStatusLabel()->text(), S("编辑节点: 甲"));
    titleEdit()->setText(S("改过"));
    // Switches straight from 甲 to 乙 without apply or cancel, so the pending title has to vanish
    // rather than reach either node.
    window->showNodeEditor(b);
    EXPECT_EQ(a->getTitle(), S("甲"));
    EXPECT_EQ(titleEdit()->text(), S("乙"));
}

TEST_F(NodeEditorPageTest, ApplyOkAndCancel)
{
    auto a = node("甲");
    window->showNodeEditor(a);
    titleEdit()->setText(S("乙"));
    programEdit()->setPlainText(S("L1_T1([段头])-->\nE1_T1([段尾])"));
    button(S("应用(&A)"))->click();
    EXPECT_EQ(a->getTitle(), S("乙"));
    EXPECT_EQ(a->content().programCode(), S("L1_T1([段头])-->\nE1_T1([段尾])"));
    EXPECT_EQ(window->getStatusLabel()->text(), S("节点已保存"));
    // Apply writes to the node but leaves the editor open, unlike 确定 below, which also returns to
    // stack index 0.
    EXPECT_EQ(window->getCentralStack()->currentWidget(), window->getNodeEditorPage());

    titleEdit()->setText(S("丙"));
    button(S("取消(&C)"))->click();
    // The title stays at the applied 乙, not the original 甲: cancel discards only what was typed
    // since the last apply.
    EXPECT_EQ(a->getTitle(), S("乙"));
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
    EXPECT_EQ(window->getStatusLabel()->text(), S("返回节点视图"));
    // The stack and status change during the click, but the placeholder is checked only after
    // pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(area()->widget()->objectName(), S("editorPlaceholder"));

    window->showNodeEditor(a);
    titleEdit()->setText(S("丁"));
    button(S("确定(&O)"))->click();   // deletes its own editor only later
    EXPECT_EQ(a->getTitle(), S("丁"));
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
    // Lets work queued by the click run while the node and window still exist.
    QApplication::processEvents();
}

TEST_F(NodeEditorPageTest, AssistantCodeReplacesTheProgramOnlyOnYes)
{
    auto a = node("甲");
    window->showNodeEditor(a);
    programEdit()->setPlainText(S("旧"));
    // No answer is queued for this first offer, so it stands for a refusal: the question is
    // recorded and 旧 stays.
    window->offerAssistantCode(S("```\n新\n```"));
    EXPECT_EQ(dialogs->asked.last(), S("ask|代码生成|AI生成了新代码，是否替换当前代码？"));
    EXPECT_EQ(programEdit()->toPlainText(), S("旧"));
    dialogs->questionAnswers = {QMessageBox::Yes};
    window->offerAssistantCode(S("```\n新\n```"));
    EXPECT_EQ(programEdit()->toPlainText(), S("新"));
    EXPECT_NE(a->content().programCode(), S("新")) << "the node changes only when applied";
}

// The page's assistant tab is the node assistant over the window's own
// chat service; the code it generates is offered to the program editor.
TEST_F(NodeEditorPageTest, AssistantTabOffersItsCodeToTheProgramEditor)
{
    auto a = node("甲");
    window->showNodeEditor(a);
    auto* assistant = area()->widget()->findChild<NodeAIAssistant*>("nodeAIAssistant");
    ASSERT_NE(assistant, nullptr);
    dialogs->questionAnswers = {QMessageBox::Yes};
    // Emitting the signal by hand stands in for a generated reply. The answer is queued beforehand
    // because the question is asked during the emit.
    emit assistant->codeGenerated(S("```\n新程序\n```"));
    EXPECT_EQ(dialogs->asked.last(), S("ask|代码生成|AI生成了新代码，是否替换当前代码？"));
    EXPECT_EQ(programEdit()->toPlainText(), S("新程序"));
}

TEST_F(NodeEditorPageTest, ReturnToNodeEditingShowsTheCanvas)
{
    window->showNodeEditor(node("甲"));
    entry(S("变量(&B)"), S("返回节点编辑(&N)"))->trigger();
    EXPECT_EQ(window->getCentralStack()->currentIndex(), 0);
    // Cancel also ends at index 0 but reports 返回节点视图, so the status text tells the two routes
    // apart.
    EXPECT_EQ(window->getStatusLabel()->text(), S("节点编辑模式"));
}

TEST_F(NodeEditorPageTest, InstructionTextEditorsOfANode)
{
    auto a = node("甲");
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(nullptr, 0), nullptr);
    // Declared after the node, these stack widgets are destroyed before it, which is why the test
    // detaches them at the end.
    QTextEdit sequential, combinational;
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*a);
    content->getSequentialEditor()->setTextEditor(&sequential);
    content->getCombinationalEditor()->setTextEditor(&combinational);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, 0), &sequential);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, 1), &combinational);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, 2), nullptr) << "no edit dialog yet";
    QTextEdit dialogProgram;
    // Index 2 resolves to the fourth field given here, and only while a dialog's fields are set.
    content->setEditDialogFields(nullptr, nullptr, nullptr, &dialogProgram);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, 2), &dialogProgram);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, 7), nullptr);
    EXPECT_EQ(MainWindow::getNodeInstructionEditor(a, -1), nullptr);
    // Clears the pointers to the local editors before they go out of scope, so the node's content
    // is not left holding dead addresses.
    content->setEditDialogFields(nullptr, nullptr, nullptr, nullptr);
    content->getSequentialEditor()->setTextEditor(nullptr);
    content->getCombinationalEditor()->setTextEditor(nullptr);
}

} // namespace
