#include "app/mainwindow.h"
#include "assistant/node_ai_assistant.h"
#include "window_fixture.h"
#include "diagrams/mermaid_preview_widget.h"
#include "encoding_pane/node_encoding_pane.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_content/node_diagram_pane.h"
#include "language/program_flowchart.h"
#include "instruction_editor/instruction_editor.h"
#include "node_editor/node_edit_dialog.h"
#include "support/case_name.h"
#include "support/event_wait.h"
#include "support/scripted_user_dialogs.h"
#include "support/test_paths.h"

#include <QAction>
#include <QCheckBox>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QFile>

namespace {

class MainWindowNodeEditorTest : public WindowTest {
protected:
    void TearDown() override
    {
        // The window goes before the hooks it installed are taken back.
        window.reset();
        QDMNodeContentWidget::setEditDialogOpener({});
        NodeEditDialog::setCompileLocator({});
        for (int i = 0; i < 4; ++i)
            NodeEditDialog::setPane(NodeEditDialog::RightPane(i), {});
        NodeEditDialog::setPaneCursorLine(NodeEditDialog::EncodingPane, {});
        QDMNodeContentWidget::setMultiLineSelectionHint({});
        WindowTest::TearDown();
    }

    // The content of the window's first node.
    QDMNodeContentWidget* firstContent() const
    {
        return QDMNodeContentWidget::of(*window->getScene()->getNodes().first());
    }
    // Opens the content's edit dialog as its menu entry does.
    static NodeEditDialog* openDialog(QDMNodeContentWidget* content)
    {
        content->showEditDialog();
        return NodeEditDialog::existingFor(content);
    }
};

// The window's nodes open their edit dialog, whose compile button checks
// that node through the window and marks its failing lines.
TEST_F(MainWindowNodeEditorTest, CompileButtonChecksTheDialogsNode)
{
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    dialog->compileAction()->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("information|编译|当前节点编译检查完成，所有指令格式正确\n"));

    dialog->programEdit()->setPlainText(S("L1_1[胡乱]-->"));
    dialog->onAutoSaveTriggered();
    dialog->compileAction()->trigger();
    EXPECT_EQ(dialogs->asked.last(), S("warning|编译|当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    EXPECT_EQ(content->getErrorLines(), QList<int>{0});
}

// The dialog's assistant tab is the node AI assistant panel about that node.
TEST_F(MainWindowNodeEditorTest, AssistantTabIsTheNodesAssistantPanel)
{
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* panel = qobject_cast<NodeAIAssistant*>(dialog->rightPane(NodeEditDialog::AssistantPane));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(panel));
}

// The encoding tab shows the node's rows with their status once the right
// panel is shown, and follows the program's edits.
TEST_F(MainWindowNodeEditorTest, EncodingTabShowsTheNodesRows)
{
    QDMNodeContentWidget* content = firstContent();
    ASSERT_NE(content, nullptr);
    content->setProgramCode(S("L1_1[停止_时序停止]-->"));
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
    ASSERT_NE(pane, nullptr);
    QCoreApplication::processEvents();

    dialog->setRightPanelShown(true);
    // The pane fills at the next turn of the event loop; a loaded machine
    // may need more than one.
    EXPECT_TRUE(QTest::qWaitFor([pane] { return pane->statusLabel()->text() == S("编码状态: 成功"); }, testsupport::kEventWaitMs))
        << pane->statusLabel()->text().toStdString();
    const auto dataRows = [pane]() {
        QStringList rows;
        for (int i = 0; i < pane->encodingList()->count(); ++i)
            if (pane->encodingList()->item(i)->text().contains(S("// [Byte ")))
                rows << pane->encodingList()->item(i)->text();
        return rows;
    };
    EXPECT_EQ(dataRows().size(), 2);   // the trigger header and the line

    dialog->programEdit()->setPlainText(S("L1_1[停止_时序停止]-->\nL1_2[停止_时序停止]-->"));
    EXPECT_EQ(pane->statusLabel()->text(), S("编码状态: 更新中..."));
    QSignalSpy refreshed(pane->refreshTimer(), &QTimer::timeout);
    ASSERT_TRUE(refreshed.wait(testsupport::kEventWaitMs));
    EXPECT_EQ(dataRows().size(), 3);
    // The cursor on the second line selects that line's row.
    QTextCursor cursor(dialog->programEdit()->document()->findBlockByNumber(1));
    dialog->programEdit()->setTextCursor(cursor);
    EXPECT_EQ(pane->encodingList()->currentItem()->text(), dataRows().last());
}

// The diagram tab draws the program as the flowchart text it makes of it.
TEST_F(MainWindowNodeEditorTest, DiagramTabDrawsTheProgram)
{
    const std::shared_ptr<Node> node = window->getScene()->getNodes().first();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    const QString program = S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_时序停止]-->\nE1_T1([时序逻辑_段尾])");
    content->setProgramCode(program);
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<NodeDiagramPane*>(dialog->rightPane(NodeEditDialog::DiagramPane));
    ASSERT_NE(pane, nullptr);
    QCoreApplication::processEvents();

    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    dialog->setRightPanelShown(true);
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::DiagramPane);
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(pane->lastDiagramSource(), programToFlowchart(dialog->programEdit()->toPlainText()));
    EXPECT_EQ(pane->preview()->diagramModel().nodes.size(), 3);   // head, the line, tail
}

// Ticking a trigger flag in the dialog re-encodes the node: the flags are
// part of its header bytes.
TEST_F(MainWindowNodeEditorTest, TriggerFlagsReEncodeTheHeader)
{
    QDMNodeContentWidget* content = firstContent();
    ASSERT_NE(content, nullptr);
    content->addState(S("运行"), QString());
    content->setProgramCode(S("L1_1[停止_时序停止]-->"));
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
    ASSERT_NE(pane, nullptr);
    dialog->setRightPanelShown(true);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->statusLabel()->text() == S("编码状态: 成功"); }, testsupport::kEventWaitMs));
    const auto rows = [pane] {
        QStringList out;
        for (int i = 0; i < pane->encodingList()->count(); ++i)
            out << pane->encodingList()->item(i)->text();
        return out;
    };
    const QStringList before = rows();
    auto* box = qobject_cast<QCheckBox*>(dialog->statesTable()->itemWidget(dialog->statesTable()->topLevelItem(0), 4));
    ASSERT_NE(box, nullptr);
    box->setChecked(!box->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() != before; }, testsupport::kEventWaitMs));
}

// A selection over several lines read at the cursor is shown in the dialog's
// encoding status, and the status comes back after three seconds.
TEST_F(MainWindowNodeEditorTest, MultiLineSelectionShowsInTheEncodingStatus)
{
    QDMNodeContentWidget* content = firstContent();
    ASSERT_NE(content, nullptr);
    content->setProgramCode(S("L1_1[停止_时序停止]-->\nL1_2[停止_时序停止]-->\nL1_3[停止_时序停止]-->"));
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
    ASSERT_NE(pane, nullptr);
    // The editor reads the first selected line and tells how many were chosen.
    QTextCursor cursor(dialog->programEdit()->document());
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    dialog->programEdit()->setTextCursor(cursor);
    content->getSequentialEditor()->forceParseInstructionAtCursor();
    EXPECT_EQ(pane->statusLabel()->text(), S("多行选择: 已选择 3 行，正在编辑第一行"));
}

struct LookCase {
    const char* what;
    void (*edit)(NodeEditDialog&);   // null: the user only looks
    bool ok;                         // OK rather than Cancel
    bool modified;
};

void PrintTo(const LookCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class NodeEditorLookTest : public MainWindowNodeEditorTest, public ::testing::WithParamInterface<LookCase> {};

// Opening a node of an opened project, waiting for the dialog's write-back
// and leaving it leaves the project unmodified and its file as it was,
// unless the user changed something.
TEST_P(NodeEditorLookTest, OnlyARealChangeMarksTheProject)
{
    const LookCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(S("conveyor.json"));
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + S("/examples/conveyor.json"), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    dialogs->openAnswers = {path};
    {
        testsupport::LogCapture quiet;
        window->openProject();
    }
    ASSERT_FALSE(window->isProjectModified());

    for (const std::shared_ptr<Node>& node : window->getScene()->getNodes()) {
        testsupport::LogCapture quiet;
        NodeEditDialog* dialog = openDialog(QDMNodeContentWidget::of(*node));
        ASSERT_NE(dialog, nullptr);
        QCoreApplication::processEvents();
        if (c.edit)
            c.edit(*dialog);
        dialog->onAutoSaveTriggered();   // the write-back 800 ms after the last change
        QCoreApplication::processEvents();
        (c.ok ? dialog->okButton() : dialog->cancelButton())->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window->isProjectModified(), c.modified) << c.what;
    EXPECT_EQ(window->windowTitle().endsWith(S(" *")), c.modified) << c.what;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, NodeEditorLookTest,
    ::testing::Values(LookCase{"open and cancel", nullptr, false, false}, LookCase{"open and OK", nullptr, true, false},
                      LookCase{"a renamed object, then cancel",
                               [](NodeEditDialog& d) { d.titleEdit()->setText(d.titleEdit()->text() + S("2")); }, false,
                               true},
                      LookCase{"a program line, then OK",
                               [](NodeEditDialog& d) {
                                   d.programEdit()->setPlainText(d.programEdit()->toPlainText() +
                                                                 S("\nL1_9[停止_时序停止]-->"));
                               },
                               true, true}));

} // namespace
