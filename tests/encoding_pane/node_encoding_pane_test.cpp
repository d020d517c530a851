/*
 * Builds a small dialog around a real encoding pane and drives it through its editor, its list and
 * its own methods, then compares list rows, status text, cursor position and log lines. The
 * fixture starts with the right panel hidden, so a test that needs a dump first sets the program
 * text and then calls showEncoded(). From there the tests go two ways: from editor text to rows,
 * with debouncing and a pending state, and between the selected row and the cursor line. Programs,
 * rows and lines are counted from 0.
 */
#include "encoding_pane/node_encoding_pane.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "support/event_wait.h"
#include "support/log_capture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTextBlock>

#include "support/content_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral("// 说明\nL1_1[停止_时序停止]-->\n\nL1_2[停止_时序停止]-->");

// The dialog around the pane: its program editor, the left format tabs and
// the right-hand tabs with the pane as page 0.
class EncodingPaneTest : public ContentSceneTest {
protected:
    // Puts the pane in its tab before bind(), and hides the right panel while the dialog itself is
    // shown. Tests therefore start with an open dialog whose encoding page is not visible. The
    // widgets are handed over through a callable, so the pane gets the fixture's pointers as they
    // are when it calls.
    void SetUp() override
    {
        ContentSceneTest::SetUp();
        node = std::make_shared<Node>(scene, QStringLiteral("工位"));
        node->initUi(QList<int>{0}, QList<int>{0});

        auto* layout = new QHBoxLayout(&dialog);
        formatTabs = new QTabWidget;
        program = new QTextEdit;
        program->setLineWrapMode(QTextEdit::NoWrap);
        stateView = new QTextEdit;
        formatTabs->addTab(program, QStringLiteral("流程图格式"));
        formatTabs->addTab(stateView, QStringLiteral("状态图格式"));
        layout->addWidget(formatTabs);
        rightTabs = new QTabWidget;
        pane = new NodeEncodingPane(QDMNodeContentWidget::of(*node), [this]() {
            return NodeDialogWidgets{program, formatTabs, stateView, rightTabs};
        });
        rightTabs->addTab(pane, QStringLiteral("数据编码"));
        rightTabs->addTab(new QWidget, QStringLiteral("流程图"));
        layout->addWidget(rightTabs);
        rightTabs->hide();
        dialog.show();
        pane->bind();
    }
    QStringList rows() const
    {
        // Copies the texts, so a test can keep a list from before a change and compare it with the
        // rows after it.
        QStringList out;
        for (int i = 0; i < pane->encodingList()->count(); ++i)
            out << pane->encodingList()->item(i)->text();
        return out;
    }
    QString status() const { return pane->statusLabel()->text(); }
    // The right panel shown on its encoding page, and the dump made.
    void showEncoded()
    {
        rightTabs->show();
        // Lets the refresh queued by showing the panel run first; the direct call below then makes
        // the dump from the current text.
        QCoreApplication::processEvents();
        pane->updateNumericEncoding();
        // A failed ASSERT in a helper leaves just the helper, so the calling test would still run
        // on after it.
        ASSERT_EQ(status(), QStringLiteral("编码状态: 成功"));
    }

    // Members are destroyed in reverse order, so the dialog, with the pane inside it, goes before
    // the node whose content widget the pane was given.
    std::shared_ptr<Node> node;
    QWidget dialog;
    QTabWidget* formatTabs = nullptr;
    QTextEdit* program = nullptr;
    QTextEdit* stateView = nullptr;
    QTabWidget* rightTabs = nullptr;
    NodeEncodingPane* pane = nullptr;
};

} // namespace

TEST_F(EncodingPaneTest, HiddenPanelEncodesNothingUntilShown)
{
    program->setPlainText(kProgram);
    pane->updateNumericEncoding();   // as the debounce timer would
    EXPECT_EQ(rows(), QStringList{QStringLiteral("数字编码将在这里实时显示...")});
    // The request made while hidden is remembered as dirty; that is what the catch-up below works
    // from.
    EXPECT_TRUE(pane->isDirty());

    rightTabs->show();
    QCoreApplication::processEvents();   // the queued catch-up refresh
    EXPECT_FALSE(pane->isDirty());
    EXPECT_EQ(status(), QStringLiteral("编码状态: 成功"));
    EXPECT_EQ(pane->statusLabel()->styleSheet(),
              QStringLiteral("QLabel { color: #27ae60; font-weight: bold; font-size: 11pt; padding: 5px 8px; "
                             "background-color: #e8f5e9; border-radius: 4px; border-left: 4px solid #27ae60; }"));
    // Two instructions give three matches, because one further row of the dump also contains the
    // text "CSV:". A program with one instruction gives two.
    EXPECT_EQ(rows().filter(QStringLiteral("CSV:")).size(), 3);
}

TEST_F(EncodingPaneTest, EditsAreDebouncedWhileShowing)
{
    rightTabs->show();
    program->setPlainText(QStringLiteral("L1_1[停止_时序停止]-->"));
    // The edit itself changes the status at once, while the encoding waits for the 500 ms timer.
    EXPECT_EQ(status(), QStringLiteral("编码状态: 更新中..."));
    EXPECT_TRUE(pane->refreshTimer()->isActive());
    EXPECT_EQ(pane->refreshTimer()->interval(), 500);
    // A second edit inside the delay replaces the first text, so the rows must show this one.
    // Blank space and a newline count as an empty program.
    program->setPlainText(QStringLiteral(" \n"));
    // Creating the spy after both edits is early enough: the timer cannot fire until wait() runs
    // the event loop.
    QSignalSpy fired(pane->refreshTimer(), &QTimer::timeout);
    ASSERT_TRUE(fired.wait(testsupport::kEventWaitMs));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("// 程序代码为空")});
    EXPECT_EQ(status(), QStringLiteral("编码状态: 空程序"));
}

TEST_F(EncodingPaneTest, RealTimeOffLeavesTheDumpPending)
{
    program->setPlainText(kProgram);
    showEncoded();
    const QStringList before = rows();
    pane->realTimeBox()->setChecked(false);
    EXPECT_EQ(status(), QStringLiteral("编码状态: 实时更新已禁用"));
    // With real time off an edit marks the status as pending, but starts no timer and leaves the
    // old rows standing.
    program->setPlainText(QStringLiteral("L1_1[停止_时序停止]-->"));
    EXPECT_EQ(status(), QStringLiteral("编码状态: 实时更新已禁用 (待更新)"));
    EXPECT_FALSE(pane->refreshTimer()->isActive());
    EXPECT_EQ(rows(), before);

    pane->realTimeBox()->setChecked(true);   // catches up at once
    EXPECT_EQ(status(), QStringLiteral("编码状态: 成功"));
    // No events are processed after the box is checked, so the new dump was made inside
    // setChecked(). One instruction gives two matches, down from three.
    EXPECT_EQ(rows().filter(QStringLiteral("CSV:")).size(), 2);
}

TEST_F(EncodingPaneTest, CursorLineSelectsItsOwnRow)
{
    program->setPlainText(kProgram);
    showEncoded();
    // The dialog asks for the row on every cursor move; this link does the same.
    pane->connectProgramToCodeHighlight();
    const QStringList shown = rows();
    // Line 3 (after a comment and a blank line) is the second instruction row.
    program->setTextCursor(QTextCursor(program->document()->findBlockByNumber(3)));
    // The row is looked up through rowOfLine(), since the dump has rows of its own besides the
    // instructions and a line number is not a row number.
    ASSERT_EQ(pane->encodingList()->currentRow(), pane->rowOfLine(3));
    // Both instructions have the same text, so the second number tells their rows apart: 2 for
    // L1_2 here, 1 for L1_1 below.
    EXPECT_TRUE(shown.at(pane->encodingList()->currentRow()).endsWith(QStringLiteral("CSV: 1,2,12,234")));
    program->setTextCursor(QTextCursor(program->document()->findBlockByNumber(1)));
    EXPECT_TRUE(shown.at(pane->encodingList()->currentRow()).endsWith(QStringLiteral("CSV: 1,1,12,234")));
    // A line without a row selects nothing new.
    const int before = pane->encodingList()->currentRow();
    program->setTextCursor(QTextCursor(program->document()->findBlockByNumber(0)));
    EXPECT_EQ(pane->encodingList()->currentRow(), before);
}

TEST_F(EncodingPaneTest, ChoosingARowMovesTheCursorToItsLine)
{
    program->setPlainText(kProgram);
    showEncoded();
    pane->enableCodeCorrespondence();
    testsupport::LogCapture log;

    pane->encodingList()->setCurrentRow(pane->rowOfLine(3));
    EXPECT_EQ(program->textCursor().blockNumber(), 3);
    EXPECT_EQ(program->textCursor().positionInBlock(), 0);

    program->setTextCursor(QTextCursor(program->document()->findBlockByNumber(0)));
    pane->encodingList()->setCurrentRow(0);   // a comment row
    EXPECT_EQ(program->textCursor().blockNumber(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("编码列表选择注释/占位符行: // ========================================，跳过程序跳转")));
}

TEST_F(EncodingPaneTest, CorrespondenceConnectsOnceAndDisconnectsOnlyItself)
{
    program->setPlainText(kProgram);
    showEncoded();
    // Stands for an unrelated listener on the same signal. It would go silent if the pane
    // disconnected every receiver instead of its own handler.
    QSignalSpy otherReceiver(pane->encodingList(), &QListWidget::currentRowChanged);
    pane->enableCodeCorrespondence();
    pane->enableCodeCorrespondence();
    EXPECT_TRUE(pane->isCodeCorrespondenceEnabled());
    {
        // The capture covers one selection. Two log lines here would mean that the second enable
        // call had connected the handler again.
        testsupport::LogCapture log;
        pane->encodingList()->setCurrentRow(pane->rowOfLine(1));
        EXPECT_EQ(log.texts(QStringLiteral("debug")).filter(QStringLiteral("编码列表选择变化")).size(), 1);
    }
    pane->disableCodeCorrespondence();
    EXPECT_FALSE(pane->isCodeCorrespondenceEnabled());
    program->setTextCursor(QTextCursor(program->document()->findBlockByNumber(0)));
    // The spy has already counted the earlier selection, so the check below compares against this
    // number and not against zero.
    const int heard = int(otherReceiver.count());
    // This must be a different row from the selected one, as currentRowChanged is emitted just
    // when the row changes.
    pane->encodingList()->setCurrentRow(pane->rowOfLine(3));
    EXPECT_EQ(program->textCursor().blockNumber(), 0);   // the pane's handler is gone
    EXPECT_EQ(otherReceiver.count(), heard + 1);         // the other receiver still hears
}

TEST_F(EncodingPaneTest, EncodingTextIsShownLineByLine)
{
    // The empty middle line must survive as an empty row, giving three rows. Given text is shown
    // even though the right panel is hidden.
    pane->setEncodingData(QStringLiteral("a\n\nb"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(status(), QStringLiteral("编码状态: 成功"));
}

TEST_F(EncodingPaneTest, OlderListFormWarnsOfRepeatedStateIds)
{
    node->nodeType = QStringLiteral("STATE_DIAGRAM");
    // Two instruction lines share L1_1, so the warning counts 2; the transition line is not
    // counted. The first one wins, which is why the expected code is that of the stop instruction
    // and not of the delay.
    program->setPlainText(QStringLiteral("L1_1 : 停止_时序停止\nL1_1 : 延时_1\nL1_1 --> [*]"));
    testsupport::LogCapture log;
    // Called directly with the panel still hidden: this older form fills the list without waiting
    // for display.
    pane->refreshCodeList();
    const QString warning = QStringLiteral(
        "⚠ 重复ID [L1_1]：出现 2 次指令行，仅使用第一条「停止_时序停止」，其余被忽略。请为每条指令使用独立的帧号。");
    EXPECT_EQ(status(), warning);
    EXPECT_TRUE(log.contains(QStringLiteral("状态图校验: ") + warning));
    EXPECT_EQ(rows(), codeListRows(QStringLiteral("1,1,12,234")));
    EXPECT_EQ(rows().at(8), QStringLiteral("1,1,12,234"));
    EXPECT_TRUE(log.contains(QStringLiteral("编码列表已刷新，共 11 行")));
}

TEST_F(EncodingPaneTest, RebuiltDialogWaitsForDisplay)
{
    program->setPlainText(kProgram);
    pane->onDialogContentRebuilt();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("// 编码将在显示右侧面板时生成")});
    EXPECT_EQ(status(), QStringLiteral("编码状态: 待显示"));
    EXPECT_TRUE(pane->isDirty());

    rightTabs->show();
    // Finishes the refresh that showing the panel queued, so the next one comes from the rebuild
    // call.
    QCoreApplication::processEvents();
    pane->onDialogContentRebuilt();   // showing: refreshed on the next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), QStringLiteral("编码状态: 成功"));
}

// The older link pairs row r with line r, whatever the dump holds.
TEST_F(EncodingPaneTest, JumpConnectionTakesRowForLine)
{
    program->setPlainText(kProgram);
    showEncoded();
    pane->connectCodeToProgramJump();
    pane->connectCodeToProgramJump();
    testsupport::LogCapture log;
    pane->encodingList()->setCurrentRow(2);
    EXPECT_EQ(program->textCursor().blockNumber(), 2);
    EXPECT_EQ(log.texts(QStringLiteral("debug")).filter(QStringLiteral("编码列表选择变化，跳转到程序行: 2")).size(), 1);
    // A row past the program's last line leaves the cursor where it is.
    pane->encodingList()->setCurrentRow(pane->rowOfLine(3));
    EXPECT_EQ(program->textCursor().blockNumber(), 2);
}

// Another list can take the place of the pane's own; without one the pane
// fills nothing and links nothing.
TEST_F(EncodingPaneTest, ReplacedListGetsTheRows)
{
    program->setPlainText(kProgram);
    QListWidget other;
    pane->setCodeListWidget(&other);
    pane->setEncodingData(QStringLiteral("a\nb"));
    EXPECT_EQ(other.count(), 2);
    showEncoded();
    EXPECT_GT(other.count(), 10);
    pane->highlightCodeLine(3);
    EXPECT_EQ(other.currentRow(), pane->rowOfLine(3));

    // From here each call must cope with having no list. The old list is a local that dies before
    // the fixture's pane, so the pane is detached from it first.
    pane->setCodeListWidget(nullptr);
    testsupport::LogCapture log;
    pane->highlightCodeLine(3);
    EXPECT_TRUE(log.contains(QStringLiteral("编码列表控件未设置，无法高亮行 3")));
    pane->setEncodingData(QStringLiteral("c"));
    pane->updateNumericEncoding();
    pane->refreshCodeList();
    pane->enableCodeCorrespondence();
    EXPECT_FALSE(pane->isCodeCorrespondenceEnabled());
    EXPECT_GT(other.count(), 10);   // the old list keeps the last dump
}

// While the dialog is open the older dump is of the program being edited,
// not of the one last stored.
TEST_F(EncodingPaneTest, OlderDumpTakesTheEditedProgramWhileTheDialogIsOpen)
{
    // Empties the stored program so that it differs from the editor's text; the result then shows
    // which of the two was read.
    QDMNodeContentWidget::of(*node)->setProgramCode(QString());
    program->setPlainText(QStringLiteral("L1_1[停止_时序停止]-->"));
    EXPECT_TRUE(pane->getBinaryFormattedProgramCode().contains(QStringLiteral("CSV: 1,1,12,234")));
    // Hiding the dialog switches the source back to the stored program, which is empty, though the
    // editor still holds its line.
    dialog.hide();
    EXPECT_TRUE(pane->getBinaryFormattedProgramCode().isEmpty());
}
