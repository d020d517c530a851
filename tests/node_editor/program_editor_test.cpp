// The node edit dialog's program editor, annotations, context menu,
// section tracking, variable index, zoom, full screen and themes, on real
// widgets offscreen.

#include "edit_dialog_fixture.h"
#include "node_editor/code_text_edit.h"
#include "node_editor/node_edit_dialog.h"
#include "node_editor/variable_index_window.h"

#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/log_capture.h"
#include "support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// Reads the literal's bytes as UTF-8, because most texts compared here hold Chinese characters.
QString S(const char* s) { return QString::fromUtf8(s); }

// Line i, counted from 0, holds the label L1_(i+1), so numberedLines(9) ends with L1_9 in block 8.
// The lines are joined without a trailing break, so the editor gets exactly count blocks and no
// empty last one.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("L1_%1[等待]-->").arg(i + 1);
    return lines.join(u'\n');
}

// Keeps the order of the list, so a comparison checks the order of the annotations as well as
// their ranges. Both numbers count from 0 and the end line belongs to the range.
QList<QPair<int, int>> rangesOf(const QList<ProgramAnnotation>& list)
{
    QList<QPair<int, int>> out;
    for (const ProgramAnnotation& note : list)
        out.append({note.startLine, note.endLine});
    return out;
}

// Answers a text question of the dialog seam with this text.
std::function<int(QDialog&)> typeText(const QString& text)
{
    // The text is captured by value, because the answer runs later, when the queued dialog comes
    // up. The cast is unchecked: queue this only for a question asked through a QInputDialog.
    return [text](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue(text);
        return int(QDialog::Accepted);
    };
}

class ProgramEditorTest : public EditDialogFixture {
protected:
    void TearDown() override
    {
        // The font size is static and outlives a dialog, so it is put back to 10 here. The font
        // test counts on that start when it expects 11 after one step.
        NodeEditDialog::setProgramFontSize(10);
        EditDialogFixture::TearDown();
    }

    // Builds a node holding the program and opens its dialog. This overload hides the fixture's
    // open(), hence the qualified call at the end. The title number comes from the nodes opened so
    // far, so the first is 节点1, and the content is set up before the program is put into it.
    NodeEditDialog* open(const QString& program, const QString& type = S("FLOWCHART"))
    {
        auto node = std::make_shared<Node>(scene, S("节点%1").arg(nodes.size() + 1));
        node->nodeType = type;
        node->initUi({0}, {0});
        node->setupNodeContent(node->getTitle(), QString(), QString(), QString());
        node->content().setProgramCodeVerbatim(program);
        nodes.append(node);
        return EditDialogFixture::open(node);
    }

    static NodeContent& model(NodeEditDialog* dialog) { return dialog->content()->model(); }

    // Line and column count from 0. The new cursor starts at the beginning of the block and steps
    // right, so a column past the end of the line runs on into the next one, or stops at the end
    // of the document. Setting the cursor on the editor is what makes the dialog react to the
    // move.
    static void placeCursor(NodeEditDialog* dialog, int line, int column = 0)
    {
        QTextCursor cursor(dialog->codeEditor()->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        dialog->codeEditor()->setTextCursor(cursor);
    }

    // Finds a button by its whole caption within the annotation pane only. The result is null when
    // no caption matches, and the callers click it without a check.
    static QPushButton* annotationButton(NodeEditDialog* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->rightPane(NodeEditDialog::AnnotationPane)->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Shares ownership of the nodes for the length of a test, in the order they were opened, so
    // nodes[0] belongs to the first dialog.
    QList<std::shared_ptr<Node>> nodes;
};

TEST_F(ProgramEditorTest, GutterWidensWithDigitsAndBarColumns)
{
    NodeEditDialog* dialog = open(numberedLines(9));
    CodeTextEdit* editor = dialog->codeEditor();
    // Measured in the editor's own font, so the expected widths hold whatever font the machine
    // offers. Nine lines need one digit, and the appended tenth makes it two.
    const int nine = editor->fontMetrics().horizontalAdvance(u'9');
    EXPECT_EQ(editor->numberWidth(), nine);
    EXPECT_EQ(editor->lineNumberAreaWidth(), nine + 10);
    editor->append(S("L1_10[等待]-->"));
    EXPECT_EQ(editor->lineNumberAreaWidth(), 2 * nine + 10);

    dialog->addAnnotation(1, 4, S("a"));
    dialog->addAnnotation(3, 7, S("b"));
    dialog->refreshAnnotationDisplays();
    EXPECT_EQ(editor->columnOfAnnotation(1), 1);
    EXPECT_EQ(editor->lineNumberAreaWidth(), 2 * nine + 10 + 12);
    // The text must start where the gutter ends, or the wider gutter would cover it.
    EXPECT_EQ(editor->viewport()->x(), editor->lineNumberAreaWidth() + editor->frameWidth());
}

TEST_F(ProgramEditorTest, ClickingABarSelectsItsAnnotationRow)
{
    NodeEditDialog* dialog = open(numberedLines(12));
    CodeTextEdit* editor = dialog->codeEditor();
    dialog->addAnnotation(1, 4, S("外层"));
    const QString inner = dialog->addAnnotation(3, 6, S("内层"));
    dialog->refreshAnnotationDisplays();
    const int numbers = editor->numberWidth();
    // Takes the middle of the line's cursor rectangle, so the point falls inside the line at any
    // font height.
    const auto yOf = [editor](int line) {
        return editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line))).center().y();
    };
    EXPECT_TRUE(editor->annotationAt({numbers + 6, yOf(3)}).isEmpty());   // the numbers' band
    EXPECT_TRUE(editor->annotationAt({numbers + 8 + 6, yOf(8)}).isEmpty());   // column 1, no range there
    EXPECT_EQ(editor->annotationAt({numbers + 8 + 6 + 1, yOf(5)}), inner);

    QTest::mouseClick(editor->lineNumberArea(), Qt::LeftButton, {}, QPoint(numbers + 8 + 6 + 1, yOf(5)));
    EXPECT_EQ(dialog->rightTabs()->currentIndex(), int(NodeEditDialog::AnnotationPane));
    ASSERT_NE(dialog->annotationTable()->currentItem(), nullptr);
    // The row carries the annotation's id in column 0 under Qt::UserRole, which ties a table row
    // to its annotation.
    EXPECT_EQ(dialog->annotationTable()->currentItem()->data(0, Qt::UserRole).toString(), inner);
}

TEST_F(ProgramEditorTest, CopiedTextNeverEndsInALineBreak)
{
    NodeEditDialog* dialog = open(S("L1_1[等待]-->\n\n\nL1_2[等待]-->"));
    CodeTextEdit* editor = dialog->codeEditor();
    QTextCursor cursor(editor->document());
    cursor.setPosition(editor->document()->findBlockByNumber(3).position(), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), S("L1_1[等待]-->"));
}

TEST_F(ProgramEditorTest, FontSizeIsSharedByAllDialogsWithinSixToThirtySix)
{
    NodeEditDialog* first = open(S("a"));
    NodeEditDialog* second = open(S("b"));
    // One step is one point, from 10 to 11. Only the first dialog is asked, yet the editor and the
    // diagram view of the second must follow.
    first->onProgramFontZoomIn();
    EXPECT_EQ(NodeEditDialog::programFontSize(), 11);
    EXPECT_EQ(second->codeEditor()->font().pointSize(), 11);
    EXPECT_TRUE(second->stateDiagramView()->styleSheet().contains(S("font-size: 11pt")));
    // Forty steps are more than the whole range of 30 points: from 11 the limit of 36 is reached
    // after 25 steps, and the rest must change nothing. The way down to 6 works alike.
    for (int i = 0; i < 40; ++i)
        second->onProgramFontZoomIn();
    EXPECT_EQ(NodeEditDialog::programFontSize(), 36);
    for (int i = 0; i < 40; ++i)
        first->onProgramFontZoomOut();
    EXPECT_EQ(NodeEditDialog::programFontSize(), 6);
    EXPECT_EQ(second->codeEditor()->document()->defaultFont().pointSize(), 6);
}

TEST_F(ProgramEditorTest, AnnotationHighlightLivesBesideTheErrorMarks)
{
    NodeEditDialog* dialog = open(numberedLines(10));
    CodeTextEdit* editor = dialog->codeEditor();
    dialog->content()->setErrorLines({0, 999});
    ASSERT_EQ(editor->extraSelections().size(), 1);
    EXPECT_EQ(editor->extraSelections()[0].cursor.blockNumber(), 0);

    dialog->addAnnotation(2, 4, S("说明"));
    dialog->refreshAnnotationDisplays();
    QTreeWidgetItem* row = dialog->annotationTable()->topLevelItem(0);
    // The click itself moves the cursor to the annotation's first line, and a cursor move normally
    // drops the band. The band must therefore still be there once that move is done.
    dialog->onAnnotationTreeItemClicked(row, 0);
    ASSERT_EQ(editor->extraSelections().size(), 2);
    // The band comes after the error marks in the list, so with one error mark it has index 1.
    const QTextEdit::ExtraSelection band = editor->extraSelections()[1];
    EXPECT_EQ(band.format.background().color().alpha(), 60);
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    EXPECT_EQ(editor->document()->findBlock(band.cursor.selectionEnd()).blockNumber(), 4);

    placeCursor(dialog, 7);   // moving the cursor drops only the band
    ASSERT_EQ(editor->extraSelections().size(), 1);
    dialog->onAnnotationTreeItemClicked(row, 0);
    dialog->content()->setErrorLines({1});   // a new compile replaces everything
    ASSERT_EQ(editor->extraSelections().size(), 1);
    EXPECT_EQ(editor->extraSelections()[0].cursor.blockNumber(), 1);
}

TEST_F(ProgramEditorTest, AnnotationsFollowTypedEditsButNotAWholeReplacement)
{
    NodeEditDialog* dialog = open(numberedLines(20));
    CodeTextEdit* editor = dialog->codeEditor();
    // The later range is added first on purpose: the expected lists below start with 2-4, so the
    // annotations are kept by start line and not by the order of adding.
    dialog->addAnnotation(5, 7, S("后"));
    dialog->addAnnotation(2, 4, S("前"));
    editor->setFocus();
    placeCursor(dialog, 2);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(rangesOf(model(dialog).annotations()), (QList<QPair<int, int>>{{2, 5}, {6, 8}}));
    EXPECT_EQ(dialog->annotationTable()->topLevelItem(1)->text(1), S("7-9"));

    // Remove whole lines 6 and 7; the cursor ends at the start of line 6.
    QTextCursor cursor(editor->document()->findBlockByNumber(6));
    cursor.setPosition(editor->document()->findBlockByNumber(8).position(), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(rangesOf(model(dialog).annotations()), (QList<QPair<int, int>>{{2, 5}, {6, 6}}));

    editor->selectAll();
    editor->insertPlainText(numberedLines(5));
    EXPECT_EQ(rangesOf(model(dialog).annotations()), (QList<QPair<int, int>>{{2, 5}, {6, 6}}));
}

TEST_F(ProgramEditorTest, AddingAnnotatesTheSelectedLinesThroughTheMenu)
{
    NodeEditDialog* dialog = open(numberedLines(10));
    CodeTextEdit* editor = dialog->codeEditor();
    QTextCursor cursor(editor->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    cursor.setPosition(editor->document()->findBlockByNumber(6).position(), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);

    const int snapshots = dialog->history().undoSize();
    dialogs->dialogAnswers.push_back(typeText(S("   ")));
    // The caller owns the menu, and the action picked from it below is usable only while the menu
    // lives.
    std::unique_ptr<QMenu> menu(dialog->createProgramContextMenu());
    QStringList entries;
    QAction* add = nullptr;
    for (QAction* action : menu->actions()) {
        // Separators are written as a bar, so the comparison checks the grouping of the entries
        // too.
        entries << (action->isSeparator() ? S("|") : action->text());
        if (action->text() == S("添加注释"))
            add = action;
    }
    EXPECT_EQ(entries, (QStringList{S("全选"), S("|"), S("测试多行选择"), S("选择当前行"), S("选择当前单词"), S("|"),
                                    S("复制"), S("剪切"), S("粘贴"), S("|"), S("撤销"), S("重做"), S("|"),
                                    S("添加注释")}));
    ASSERT_NE(add, nullptr);
    add->trigger();   // blanks only: nothing, not even a snapshot
    EXPECT_TRUE(model(dialog).annotations().isEmpty());
    EXPECT_EQ(dialog->history().undoSize(), snapshots);
    EXPECT_EQ(dialogs->askedOf(S("dialog")), QStringList{S("dialog|添加注释")});

    // This answer also checks the prompt while the dialog is up, since the label can't be read
    // afterwards. The blanks around the text must be cut off, while the line break and the markup
    // inside it stay.
    dialogs->dialogAnswers.push_back([](QDialog& d) {
        EXPECT_EQ(static_cast<QInputDialog&>(d).labelText(), S("为第 4~7 行添加注释说明："));
        static_cast<QInputDialog&>(d).setTextValue(S("  <b>取料</b> & 放料\n第二行  "));
        return int(QDialog::Accepted);
    });
    add->trigger();
    ASSERT_EQ(model(dialog).annotations().size(), 1);
    const ProgramAnnotation note = model(dialog).annotations()[0];
    EXPECT_EQ(note.startLine, 3);
    EXPECT_EQ(note.endLine, 6);
    EXPECT_EQ(note.content, S("<b>取料</b> & 放料\n第二行"));
    QTreeWidgetItem* row = dialog->annotationTable()->topLevelItem(0);
    EXPECT_EQ(row->text(1), S("4-7"));
    // The tool tip shows the text as written, not as markup.
    EXPECT_TRUE(row->toolTip(2).contains(S("&lt;b&gt;"))) << row->toolTip(2).toStdString();
    // Two triggers but one snapshot: only the one that added something counts.
    EXPECT_EQ(dialog->history().undoSize(), snapshots + 1);
}

TEST_F(ProgramEditorTest, TableButtonsEditRecolourAndDelete)
{
    NodeEditDialog* dialog = open(numberedLines(6));
    QTreeWidget* table = dialog->annotationTable();
    // No row is chosen yet, so both buttons must only inform the user.
    annotationButton(dialog, S("删除"))->click();
    annotationButton(dialog, S("改颜色"))->click();
    EXPECT_EQ(dialogs->askedOf(S("information")),
              (QStringList{S("information|提示|请先在列表中选择要删除的注释。"),
                           S("information|提示|请先在列表中选择要改颜色的注释。")}));

    const QString id = dialog->addAnnotation(1, 2, S("原文"));
    // Starts on the same line as the first annotation but is shorter. The first one still keeps
    // row 0, which the steps below rely on.
    dialog->addAnnotation(1, 1, S("短"));
    dialog->refreshAnnotationDisplays();
    table->setCurrentItem(table->topLevelItem(0));
    // Blanks mean something else here than when adding: an edit empties the annotation's text and
    // keeps the annotation, where adding would create none.
    dialogs->dialogAnswers.push_back(typeText(S("  ")));
    annotationButton(dialog, S("编辑"))->click();
    EXPECT_TRUE(model(dialog).annotations()[0].content.isEmpty());
    EXPECT_EQ(model(dialog).annotations()[0].id, id);   // keeps its place

    // The row is chosen anew before each button, so the test does not depend on the selection
    // outliving the previous change.
    table->setCurrentItem(table->topLevelItem(0));
    dialogs->colorAnswers.push_back(QColor(1, 2, 3));
    annotationButton(dialog, S("改颜色"))->click();
    EXPECT_EQ(model(dialog).annotations()[0].color, QColor(1, 2, 3));
    EXPECT_TRUE(dialogs->askedOf(S("color")).contains(S("color|选择注释颜色")));

    table->setCurrentItem(table->topLevelItem(0));
    annotationButton(dialog, S("删除"))->click();
    ASSERT_EQ(model(dialog).annotations().size(), 1);
    EXPECT_EQ(model(dialog).annotations()[0].content, S("短"));
    // Deleting asks no confirmation; undo is the way back.
    EXPECT_TRUE(dialogs->askedOf(S("ask")).isEmpty());

    // Undo brings the deleted annotation back, in the table too.
    dialog->onUndoAction();
    EXPECT_EQ(model(dialog).annotations().size(), 2);
    EXPECT_EQ(table->topLevelItemCount(), 2);
}

TEST_F(ProgramEditorTest, AnnotationsSurviveApplyAndTheProjectFile)
{
    NodeEditDialog* dialog = open(numberedLines(4));
    dialog->addAnnotation(0, 2, S("保存"));
    // 确定 writes the dialog's own content back to the node, and the JSON below is taken from the
    // node, so both steps are covered.
    dialog->okButton()->click();
    const rapidjson::Document json = nodes[0]->content().toJson();
    ASSERT_TRUE(json.HasMember("program_annotations"));
    NodeContent reread;
    reread.fromJson(json);
    ASSERT_EQ(reread.annotations().size(), 1);
    EXPECT_EQ(reread.annotations()[0].content, S("保存"));
    EXPECT_EQ(reread.annotations()[0].endLine, 2);
}

TEST(PasteRule, StartsANewLineOnlyForInstructionsAtTheEndOfAFilledLine)
{
    // The first two fields tell whether text is selected and whether the cursor is at the end of
    // its line; line is the text the cursor stands in. An instruction or text with a line break, a
    // lone \r included, starts a new line. A selection, a cursor within the line, a blank line or
    // an empty clipboard each prevent it.
    struct Case {
        bool selection, atEnd;
        const char* line;
        const char* clipboard;
        bool newLine;
    } cases[] = {
        {false, true, "L1_1[等待]-->", "L1_2[等待]-->", true},
        {false, true, "L1_1[等待]-->", "a\nb", true},
        {false, true, "L1_1[等待]-->", "a\rb", true},
        {false, true, "L1_1[等待]-->", "abc", false},
        {true, true, "L1_1[等待]-->", "[x]", false},
        {false, false, "L1_1[等待]-->", "[x]", false},
        {false, true, "   ", "[x]", false},
        {false, true, "L1_1", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pasteStartsNewLine(c.selection, c.atEnd, S(c.line), S(c.clipboard)), c.newLine) << c.clipboard;
}

TEST_F(ProgramEditorTest, MenuPastePutsAnInstructionOnItsOwnLine)
{
    NodeEditDialog* dialog = open(S("L1_1[等待]-->"));
    // The line has 11 characters, so twelve steps right stop at the end of the document, where the
    // paste rule asks for a new line.
    placeCursor(dialog, 0, 12);
    QApplication::clipboard()->setText(S("L1_2[等待]-->"));
    dialog->pasteIntoProgram();
    EXPECT_EQ(dialog->codeEditor()->toPlainText(), S("L1_1[等待]-->\nL1_2[等待]-->"));
    // The cursor now stands after the pasted instruction. Plain text without a break continues
    // that line.
    QApplication::clipboard()->setText(S("abc"));
    dialog->pasteIntoProgram();
    EXPECT_EQ(dialog->codeEditor()->toPlainText(), S("L1_1[等待]-->\nL1_2[等待]-->abc"));
}

TEST_F(ProgramEditorTest, InstructionTabsFollowTheSectionUnderTheCursor)
{
    NodeEditDialog* dialog = open(S("说明\nL1([时序逻辑])-->\nL1_1[等待]-->\nE1([时序逻辑])\n"
                                    "C2((组合逻辑))-->\nC2_1[等待]-->\nC2_2[等待]-->\nF2((组合逻辑))"));
    QTabWidget* tabs = dialog->instructionTabs();
    // Started once the dialog is open, so messages from opening it are not in the log.
    testsupport::LogCapture log;
    placeCursor(dialog, 5);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(log.contains(S("光标所在段前缀=C, 自动切换左侧子Tab到: 组合逻辑")));
    log.clear();
    // Still within the C2 section, so the tab is not switched again and nothing is logged.
    placeCursor(dialog, 6);
    EXPECT_FALSE(log.containsPart(S("自动切换")));
    placeCursor(dialog, 1);   // a header: no change
    placeCursor(dialog, 0);   // above every header: no change
    EXPECT_EQ(tabs->currentIndex(), 1);
    placeCursor(dialog, 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(ProgramEditorTest, VariableIndexListsAndSelectsMatchingLines)
{
    NodeEditDialog* dialog = open(S("L1([时序逻辑])-->\nL2_5[数值_D10]-->\nL1_1[D10]-->\nE1([时序逻辑])\n"
                                    "C2((组合逻辑))-->\nC2_1[运算_D10]-->\nF2((组合逻辑))"));
    dialog->variableIndexAction()->trigger();
    // The window is found as a child of the dialog, which therefore owns it.
    auto* window = dialog->findChild<VariableIndexWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), S("变量索引"));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    // The blanks and the small d must not matter: the keyword is to match D10.
    window->keywordEdit()->setText(S(" d10 "));
    window->search();
    QTreeWidget* tree = window->resultTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), S("线程2"));
    // The two results are C2_1 and L2_5. The latter stands under the L1 header but counts for
    // thread 2 by the number in its own label. C2_1 comes first although L2_5 is earlier in the
    // text.
    EXPECT_EQ(tree->topLevelItem(1)->text(1), S("2 个结果"));
    QTreeWidgetItem* first = tree->topLevelItem(1)->child(0);
    EXPECT_EQ(first->text(1), S("C2_1[运算_D10]-->"));
    window->onResultDoubleClicked(tree->topLevelItem(1), 1);   // a thread row does nothing
    window->onResultDoubleClicked(first, 1);
    // The double click selects the whole line without its line break.
    EXPECT_EQ(dialog->codeEditor()->textCursor().selectedText(), S("C2_1[运算_D10]-->"));

    // With 1040 available the height is half of it, 520, while the width of 800 stays below half
    // of 1920. An invalid size falls back to 600 by 400.
    EXPECT_EQ(VariableIndexWindow::sizeFor(QSize(1920, 1040)), QSize(800, 520));
    EXPECT_EQ(VariableIndexWindow::sizeFor(QSize()), QSize(600, 400));
}

TEST_F(ProgramEditorTest, ZoomStepsAndFullScreenResizeTheDialog)
{
    NodeEditDialog* dialog = open(S(""));
    const QSize base = dialog->zoom().baseSize();
    EXPECT_EQ(dialog->size(), base);
    dialog->onDialogZoomIn();
    // Computed with the same truncation to int as the dialog's size, since rounding could differ
    // by a pixel.
    EXPECT_EQ(dialog->size(), QSize(int(base.width() * 1.1), int(base.height() * 1.1)));
    // A factor of 0.1 is raised to the lower limit of 0.5.
    dialog->updateDialogZoom(0.1);
    // The window keeps its minimum; the stored size is the computed one.
    EXPECT_EQ(dialog->zoom().normalSize(), QSize(int(base.width() * 0.5), int(base.height() * 0.5)));
    EXPECT_GE(dialog->width(), 640);
    EXPECT_GE(dialog->height(), 420);
    dialog->onDialogZoomReset();
    EXPECT_EQ(dialog->size(), base);

    dialog->fullScreenAction()->trigger();
    EXPECT_TRUE(dialog->zoom().fullScreen());
    EXPECT_EQ(dialog->fullScreenAction()->text(), S("⊡ 还原"));
    EXPECT_TRUE(dialog->fullScreenAction()->isChecked());
    // Zooming has no effect in full screen. The factor stays at 1.0, so leaving full screen brings
    // back the base size.
    dialog->onDialogZoomIn();
    EXPECT_DOUBLE_EQ(dialog->zoom().factor(), 1.0);
    dialog->fullScreenAction()->trigger();
    EXPECT_FALSE(dialog->zoom().fullScreen());
    EXPECT_EQ(dialog->fullScreenAction()->text(), S("⛶ 全屏"));
    EXPECT_FALSE(dialog->fullScreenAction()->isChecked());
    EXPECT_EQ(dialog->size(), base);
}

TEST_F(ProgramEditorTest, ThemeFollowsTheNodeUntilACustomPairIsChosen)
{
    NodeEditDialog* dialog = open(S(""));
    const auto& node = nodes[0];
    EXPECT_EQ(dialog->body()->styleSheet(),
              NodeEditDialog::buildDialogStyleSheet(node->getBackgroundColor(), node->getTitleColor()));
    node->setBackgroundColor(QColor(20, 80, 40));
    // The dialog is told of the new colour by this call; the test does not rely on the setter to
    // do it.
    dialog->onNodeColorChanged();
    EXPECT_EQ(dialog->body()->styleSheet(),
              NodeEditDialog::buildDialogStyleSheet(QColor(20, 80, 40), node->getTitleColor()));

    // From here on the chosen pair wins, so the node's next colour change must leave the style
    // sheet untouched.
    dialog->themeBox()->setCurrentIndex(2);
    const QString custom = dialog->body()->styleSheet();
    node->setBackgroundColor(QColor(200, 10, 10));
    dialog->onNodeColorChanged();
    EXPECT_EQ(dialog->body()->styleSheet(), custom);
    // Another widget gets the theme in force, here the chosen pair and not the node's colours.
    QWidget other;
    dialog->applyCurrentTheme(&other);
    EXPECT_EQ(other.styleSheet(), custom);
}

TEST_F(ProgramEditorTest, AssistantToggleReturnsToTheEncodingTab)
{
    NodeEditDialog* dialog = open(S(""));
    QTabWidget* tabs = dialog->rightTabs();
    // Starts on a tab other than the encoding one, to show that the second toggle goes to the
    // encoding tab and not back to where the user was.
    tabs->setCurrentIndex(NodeEditDialog::DiagramPane);
    dialog->onToggleAIAssistant();
    EXPECT_EQ(tabs->currentIndex(), int(NodeEditDialog::AssistantPane));
    dialog->onToggleAIAssistant();
    EXPECT_EQ(tabs->currentIndex(), int(NodeEditDialog::EncodingPane));
    testsupport::LogCapture log;
    dialog->switchToAIAssistant();
    EXPECT_EQ(tabs->currentIndex(), int(NodeEditDialog::AssistantPane));
    EXPECT_TRUE(log.contains(S("已切换到AI助手Tab页")));
}

}  // namespace
