#include "app/communication_dialog.h"
#include "app/download_package.h"
#include "app/global_encoding_view.h"
#include "app/global_instruction_search.h"
#include "app/image_text.h"
#include "app/mainwindow.h"
#include "app/online_monitor_window.h"
#include "app/simulation_client.h"
#include "app/simulator_dialog.h"
#include "assistant/ai_chat_manager.h"
#include "assistant/ai_simplify_dialog.h"
#include "assistant/export_dataset_dialog.h"
#include "assistant/node_ai_assistant.h"
#include "communication/peer_fixtures.h"
#include "contract_dialogs/contract_dialog.h"
#include "window_fixture.h"
#include "diagrams/mermaid_preview_widget.h"
#include "encoding/global_data_encoder.h"
#include "encoding_pane/encoding_dump.h"
#include "encoding_pane/node_encoding_pane.h"
#include "graph/node_graphics_node.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "node_content/node_diagram_pane.h"
#include "language/program_flowchart.h"
#include "machine_graph/machine_graph_dialog.h"
#include "instruction_editor/instruction_editor.h"
#include "node_editor/node_edit_dialog.h"
#include "resources/resource_manager.h"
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
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCursor>
#include <QtEndian>

namespace {

class MainWindowNodeEditorTest : public WindowTest {
protected:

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

    // Checked at once, before the dialog's auto-save has written it back.
    dialog->programEdit()->setPlainText(S("L1_1[胡乱]-->"));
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

// What the node content hands its encoding pane reaches the pane of its open
// dialog; without a dialog it goes nowhere.
TEST_F(MainWindowNodeEditorTest, ContentReachesTheEncodingPaneOfItsDialog)
{
    QDMNodeContentWidget* content = firstContent();
    ASSERT_NE(content, nullptr);
    content->setEncodingData(S("x"));   // no dialog yet: nothing to fill
    content->triggerProgramCodeUpdate();
    content->setProgramCode(S("L1_1[停止_时序停止]-->"));
    NodeEditDialog* dialog = openDialog(content);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
    ASSERT_NE(pane, nullptr);

    content->setEncodingData(S("a\n\nb"));
    ASSERT_EQ(pane->encodingList()->count(), 3);
    EXPECT_EQ(pane->encodingList()->item(2)->text(), S("b"));
    EXPECT_EQ(pane->statusLabel()->text(), S("编码状态: 成功"));

    dialog->setRightPanelShown(true);
    QCoreApplication::processEvents();
    dialog->rightTabs()->setCurrentIndex(NodeEditDialog::EncodingPane);
    content->triggerProgramCodeUpdate();
    EXPECT_EQ(pane->statusLabel()->text(), S("编码状态: 更新中..."));
    EXPECT_TRUE(pane->refreshTimer()->isActive());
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

    // With real-time update off a flag waits like an edit: the rows stay
    // until the manual update.
    pane->realTimeBox()->setChecked(false);
    const QStringList held = rows();
    box->setChecked(!box->isChecked());
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), held);
    pane->manualUpdateButton()->click();
    EXPECT_EQ(rows(), before);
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

// --- readers of the project while a dialog's write-back is still waiting ---

// The conveyor example opened from a file of its own, the first node's edit
// dialog open over it with a line typed into its program (and, for some
// readers, another of its fields edited): what every reader of the project
// must read without the event loop turning.
class PendingEditReaderTest;

struct ReaderCase {
    const char* what;
    const char* typed;   // a line typed before the program's section tail
    void (*read)(PendingEditReaderTest&);
    // Checks that the reader read what the dialog showed.
    void (*check)(PendingEditReaderTest&);
};

void PrintTo(const ReaderCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

// A line no check passes; a line the image holds; the same wrong line with
// a jump to a name no line head of the thread carries, which the dialog's
// write-back refuses.
const char* const kWrongLine = "L1_7[胡乱]-->";
const char* const kImageLine = "L1_7[触发_DO0.1_通]-->";
const char* const kRefusedEdit = "L1_7[胡乱]-->\nL1_8[跳转]-->无此帧";
// A condition to frame 0: the checker passes it, the dialog's write-back
// refuses it.
const char* const kRefusedCondition = "L1_7[条件_DI0.1]-->|通|F0-->";

class PendingEditReaderTest : public MainWindowNodeEditorTest, public ::testing::WithParamInterface<ReaderCase> {
public:
    // The cases reach the window and its answers.
    using WindowTest::dialogs;
    using WindowTest::window;

    void SetUp() override
    {
        MainWindowNodeEditorTest::SetUp();
        projectPath = openCopyOfTheExample(folder);
        imageBefore = currentImage();
        testsupport::LogCapture quiet;
        content = firstContent();
        dialog = openDialog(content);
        ASSERT_NE(dialog.data(), nullptr);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<GlobalEncodingView*>(widget) || qobject_cast<SimulatorDialog*>(widget) ||
                qobject_cast<machine_graph_dialog*>(widget) || qobject_cast<ExportDatasetDialog*>(widget))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowNodeEditorTest::TearDown();
    }

    // Types a line into the program as its one but last line (in front of
    // the section's tail).
    void type(const QString& line)
    {
        QTextCursor cursor(dialog->programEdit()->document()->lastBlock());
        cursor.insertText(line + u'\n');
        dialog->programEdit()->setTextCursor(cursor);
    }
    QString shown() const { return dialog->programEdit()->toPlainText(); }
    // Takes a line out of the program shown.
    void removeLine(const QString& line)
    {
        dialog->programEdit()->setPlainText(shown().remove(line + u'\n'));
        programShown = shown();
    }
    // The program lines compile marked in the dialog.
    QStringList markedLines() const
    {
        QStringList lines;
        for (const QTextEdit::ExtraSelection& mark : dialog->programEdit()->extraSelections())
            lines << mark.cursor.block().text();
        return lines;
    }
    // An edit the dialog's write-back refuses is written nowhere until the
    // user mends it: compile told the lines the dialog shows and marked
    // them there, and the node keeps its program.
    void expectCompiledAsShown(const char* message, const QStringList& marked)
    {
        EXPECT_EQ(dialogs->askedOf(S("warning")), QStringList{S(message)});
        EXPECT_EQ(markedLines(), marked);
        EXPECT_EQ(shown(), programShown);
        EXPECT_EQ(window->getScene()->getNodes().first()->content().programCode(), programInFile(projectPath));
    }

    // The first node's program in a project file.
    static QString programInFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return S("(no file)");
        const QJsonObject node = QJsonDocument::fromJson(file.readAll())["nodes"][0].toObject();
        return node["Content"].toObject()["program_code"].toString();
    }
    void expectFileHoldsTheProgramShown(const QString& path)
    {
        EXPECT_EQ(programInFile(path), programShown);
        EXPECT_FALSE(window->isProjectModified());
    }
    // Leaving the project (closing the window, 新建, 打开, a recent file)
    // right after the edit: the window asks whether to save it, and 保存
    // writes the program shown.
    void answerSave() { dialogs->saveChangesAnswers = {QMessageBox::Save}; }
    void expectAskedAndSaved()
    {
        EXPECT_EQ(dialogs->askedOf(S("question")), QStringList{S("question|保存更改|项目已被修改，是否保存更改？")});
        expectFileHoldsTheProgramShown(projectPath);
    }
    // The first node's card selected alone, for the Edit menu's commands.
    void selectFirstNode()
    {
        window->getScene()->getNodes().first()->getGrNode()->setSelected(true);
    }
    // The program of the node the last paste made.
    QString pastedProgram() const { return window->getScene()->getNodes().last()->content().programCode(); }

    ProgramImageResult currentImage() const
    {
        return buildProgramImage(window->getScene(), *window->tryAssembleCommInterfaceEncodings(nullptr));
    }
    // The image of the project with the dialog's edits written back, which
    // the typed line changes.
    ProgramImageResult imageShown()
    {
        dialog->applyDialogChanges(true);
        const ProgramImageResult image = currentImage();
        EXPECT_TRUE(image.ok) << image.errors.join(u'\n').toStdString();
        EXPECT_NE(image.bytes, imageBefore.bytes);
        return image;
    }

    // The headerless form the external simulator takes, of the project
    // with the dialog's edits written back.
    QByteArray headerlessShown()
    {
        imageShown();
        GlobalDataEncoder encoder;
        encoder.setScene(window->getScene());
        encoder.commInterfaceEncodings = window->tryAssembleCommInterfaceEncodings(nullptr).value_or(QByteArray());
        EXPECT_TRUE(encoder.generateGlobalEncoding());
        return encoder.getBinaryEncodedData();
    }
    // The external simulator: a loopback peer that records what arrives,
    // and the window's client connected to it.
    void connectSimulator()
    {
        ASSERT_TRUE(simulatorPeer.listen(QHostAddress::LocalHost, 0));
        simulation = std::make_unique<SimulationClient>();
        ASSERT_TRUE(simulation->connectToSimulator(S("127.0.0.1"), simulatorPeer.serverPort()));
        ASSERT_TRUE(simulatorPeer.waitForNewConnection(testsupport::kEventWaitMs));
        simulatorSocket = simulatorPeer.nextPendingConnection();
        window->setSimulationClient(simulation.release());   // the window owns it
    }
    // The payload of the one program packet the simulator peer received
    // (a 4-byte length, the packet type, the data).
    QByteArray simulatorProgram()
    {
        QByteArray received;
        const auto whole = [&] {
            if (simulatorSocket)
                received += simulatorSocket->readAll();
            return received.size() >= 4 && received.size() >= 4 + qFromBigEndian<qint32>(received.constData());
        };
        if (!QTest::qWaitFor(whole, testsupport::kEventWaitMs))
            return QByteArray();
        return received.mid(5);
    }
    // The package a download package of the project with the dialog's
    // edits written back holds.
    QByteArray packageShown()
    {
        const QByteArray image = imageShown().bytes;
        CommunicationDialog recorder;
        recorder.setGlobalData(image);
        EXPECT_TRUE(recorder.buildFrames());
        return DownloadPackageFile::packageBytes(recorder.getRecordedFrames(), uint32_t(image.size()));
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    template <typename Window>
    static Window* topLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    QTemporaryDir folder;
    QString projectPath;
    ProgramImageResult imageBefore;
    QDMNodeContentWidget* content = nullptr;
    // Gone once the reader closed the project or cut the node.
    QPointer<NodeEditDialog> dialog;
    QString programShown;   // the program as the dialog shows it after the edit
    QByteArray downloaded;
    QString assistantContext;
    QTcpServer simulatorPeer;
    QPointer<QTcpSocket> simulatorSocket;
    std::unique_ptr<SimulationClient> simulation;
    std::unique_ptr<commtest::PeerProcess> controller;
};

// A line typed into an open dialog is read by the command that follows at
// once, as the user sees it, and the dialog's write-back then no longer
// waits to mark the project again.
TEST_P(PendingEditReaderTest, ReadsTheProgramShown)
{
    const ReaderCase& c = GetParam();
    type(S(c.typed));
    programShown = shown();
    ASSERT_TRUE(dialog->autoSaveTimer()->isActive());
    {
        testsupport::LogCapture quiet;
        c.read(*this);
    }
    c.check(*this);
    if (dialog) {
        EXPECT_FALSE(dialog->autoSaveTimer()->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, PendingEditReaderTest,
    ::testing::Values(
        ReaderCase{"compile", kWrongLine, [](PendingEditReaderTest& t) { t.window->compileProgram(); },
                   [](PendingEditReaderTest& t) {
                       EXPECT_EQ(t.dialogs->asked.last(),
                                 S("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志"));
                       EXPECT_EQ(t.content->getErrorLines(), QList<int>{7});
                   }},
        ReaderCase{"dialog compile, an edit the write-back refuses", kRefusedEdit,
                   [](PendingEditReaderTest& t) { t.dialog->compileAction()->trigger(); },
                   [](PendingEditReaderTest& t) {
                       t.expectCompiledAsShown("warning|编译|当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志",
                                               {S("L1_7[胡乱]-->"), S("L1_8[跳转]-->无此帧")});
                   }},
        // The jump's frame is looked for in the program shown, which the
        // write-back stores before compile reads it, not in the one stored
        // before, which still had it.
        ReaderCase{"compile, a jump to a frame the edit took out", "L1_7[跳转]-->F5",
                   [](PendingEditReaderTest& t) {
                       t.removeLine(S("L1_5[触发_DO0.0_断]-->"));
                       t.window->compileProgram();
                   },
                   [](PendingEditReaderTest& t) {
                       EXPECT_EQ(t.dialogs->askedOf(S("warning")),
                                 QStringList{S("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志")});
                       EXPECT_EQ(t.markedLines(), QStringList{S("L1_7[跳转]-->F5")});
                       EXPECT_EQ(t.window->getScene()->getNodes().first()->content().programCode(), t.shown());
                   }},
        ReaderCase{"save", kWrongLine, [](PendingEditReaderTest& t) { t.window->saveProject(); },
                   [](PendingEditReaderTest& t) { t.expectFileHoldsTheProgramShown(t.projectPath); }},
        ReaderCase{"save as", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialogs->saveAnswers = {t.folder.filePath(S("另存.json"))};
                       t.window->saveProjectAs();
                   },
                   [](PendingEditReaderTest& t) { t.expectFileHoldsTheProgramShown(t.folder.filePath(S("另存.json"))); }},
        ReaderCase{"project auto-save", kWrongLine, [](PendingEditReaderTest& t) { t.window->onGlobalAutoSaveTimer(); },
                   [](PendingEditReaderTest& t) { t.expectFileHoldsTheProgramShown(t.projectPath); }},
        ReaderCase{"program code export", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialogs->saveAnswers = {t.folder.filePath(S("程序代码.txt"))};
                       t.window->exportProgramCode();
                   },
                   [](PendingEditReaderTest& t) {
                       QFile file(t.folder.filePath(S("程序代码.txt")));
                       ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                       EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(S("[胡乱]")));
                   }},
        ReaderCase{"download", kImageLine,
                   [](PendingEditReaderTest& t) {
                       t.dialogs->questionAnswers = {QMessageBox::Yes};
                       t.dialogs->dialogAnswers = {[&t](QDialog& d) {
                           if (auto* download = qobject_cast<CommunicationDialog*>(&d))
                               t.downloaded = download->globalData();
                           return int(QDialog::Rejected);
                       }};
                       t.window->deployProgram();
                   },
                   [](PendingEditReaderTest& t) { EXPECT_EQ(t.downloaded, t.imageShown().bytes); }},
        ReaderCase{"global encoding view", kImageLine, [](PendingEditReaderTest& t) { t.window->showGlobalEncoding(); },
                   [](PendingEditReaderTest& t) {
                       auto* view = PendingEditReaderTest::topLevel<GlobalEncodingView>();
                       ASSERT_NE(view, nullptr);
                       EXPECT_EQ(view->tabText(6)->toPlainText(), t.imageShown().text);
                   }},
        ReaderCase{"simulator import", kImageLine,
                   [](PendingEditReaderTest& t) {
                       t.window->openSimulator();
                       if (auto* simulator = PendingEditReaderTest::topLevel<SimulatorDialog>()) {
                           simulator->setUserDialogs(t.dialogs);
                           simulator->importButton()->click();
                       }
                   },
                   [](PendingEditReaderTest& t) {
                       auto* simulator = PendingEditReaderTest::topLevel<SimulatorDialog>();
                       ASSERT_NE(simulator, nullptr);
                       EXPECT_EQ(simulator->importField()->text(), t.imageShown().text);
                   }},
        // The headerless form addresses its modules with one byte each: the
        // default devices leave no room for them, and go.
        ReaderCase{"external simulator send", kImageLine,
                   [](PendingEditReaderTest& t) {
                       ResourceManager::getInstance()->clear();
                       t.connectSimulator();
                       t.window->sendToSimulator();
                   },
                   [](PendingEditReaderTest& t) {
                       const QByteArray sent = t.simulatorProgram();
                       EXPECT_FALSE(sent.isEmpty());
                       EXPECT_EQ(sent, t.headerlessShown());
                   }},
        ReaderCase{"download package", kImageLine,
                   [](PendingEditReaderTest& t) {
                       t.dialogs->saveAnswers = {t.folder.filePath(S("下载包.qvpkg"))};
                       t.window->exportDownloadPackage();
                   },
                   [](PendingEditReaderTest& t) {
                       EXPECT_EQ(PendingEditReaderTest::readAll(t.folder.filePath(S("下载包.qvpkg"))), t.packageShown());
                   }},
        ReaderCase{"network download", kImageLine,
                   [](PendingEditReaderTest& t) {
                       t.controller = std::make_unique<commtest::PeerProcess>(
                           commtest::python(),
                           QStringList{commtest::peerScript(S("controller_peer.py")), S("--tcp"), S("--dump"),
                                       t.folder.filePath(S("dump.json")), S("--net-address"), S("127.0.0.1"),
                                       S("--net-port"), S("own")});
                       ASSERT_TRUE(t.controller->ok()) << t.controller->errors().toStdString();
                       EXPECT_TRUE(t.window->performNetworkDownload(S("127.0.0.1"), t.controller->port()))
                           << t.dialogs->asked.join(u'\n').toStdString();
                       t.controller->stop();
                   },
                   [](PendingEditReaderTest& t) {
                       const QJsonObject dump = commtest::readJson(t.folder.filePath(S("dump.json")));
                       EXPECT_EQ(dump.value(S("image")).toString().toStdString(),
                                 t.imageShown().bytes.toHex().toStdString());
                   }},
        ReaderCase{"compile, a condition the write-back refuses", kRefusedCondition,
                   [](PendingEditReaderTest& t) { t.window->compileProgram(); },
                   [](PendingEditReaderTest& t) {
                       t.expectCompiledAsShown("warning|编译|编译检查完成，发现指令检查未通过的行，详情请查看日志",
                                               {S(kRefusedCondition)});
                   }},
        ReaderCase{"close window", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.answerSave();
                       t.window->close();
                   },
                   [](PendingEditReaderTest& t) { t.expectAskedAndSaved(); }},
        ReaderCase{"new project", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.answerSave();
                       t.window->newProject();
                   },
                   [](PendingEditReaderTest& t) { t.expectAskedAndSaved(); }},
        ReaderCase{"open project", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.answerSave();
                       t.dialogs->openAnswers = {t.projectPath};
                       t.window->openProject();
                   },
                   [](PendingEditReaderTest& t) {
                       t.expectAskedAndSaved();
                       EXPECT_EQ(t.window->getScene()->getNodes().first()->content().programCode(), t.programShown);
                   }},
        ReaderCase{"recent file", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.answerSave();
                       for (QAction* recent : t.window->getRecentFilesMenu()->actions())
                           if (recent->data().toString() == t.projectPath)
                               recent->trigger();
                   },
                   [](PendingEditReaderTest& t) { t.expectAskedAndSaved(); }},
        ReaderCase{"copy", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.selectFirstNode();
                       t.window->copySelection();
                       t.window->pasteSelection();
                   },
                   [](PendingEditReaderTest& t) { EXPECT_EQ(t.pastedProgram(), t.programShown); }},
        ReaderCase{"cut", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.selectFirstNode();
                       t.window->cutSelection();
                       t.window->pasteSelection();
                   },
                   [](PendingEditReaderTest& t) { EXPECT_EQ(t.pastedProgram(), t.programShown); }},
        // The rows name the node by the title its dialog shows.
        ReaderCase{"instruction search", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->titleEdit()->setText(S("主传送带"));
                       t.window->getGlobalSearchPanel()->runGlobalInstructionSearch(S("胡乱"));
                   },
                   [](PendingEditReaderTest& t) {
                       const QTableWidget* rows = t.window->getGlobalSearchPanel()->resultTable();
                       ASSERT_EQ(rows->rowCount(), 1);
                       EXPECT_EQ(rows->item(0, 0)->text(), S("主传送带 (ID 1)"));
                       EXPECT_EQ(rows->item(0, 2)->text(), S("8 行"));
                   }},
        // The monitor's rows name the node by the title its dialog shows.
        ReaderCase{"online monitor", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->titleEdit()->setText(S("主传送带"));
                       t.window->showOnlineMonitor();
                   },
                   [](PendingEditReaderTest&) {
                       OnlineMonitorWindow* monitor = OnlineMonitorWindow::instance().data();
                       ASSERT_NE(monitor, nullptr);
                       EXPECT_EQ(monitor->table()->item(0, 0)->text(), S("1-主传送带"));
                       delete monitor;
                   }},
        // The annotations are filed under the node's number by title, as
        // the program code export numbers the nodes: the first node given
        // the second one's title shares its number.
        ReaderCase{"AI simplify annotations", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->addAnnotation(1, 1, S("等待启动"));
                       t.dialog->titleEdit()->setText(S("分拣气缸"));
                       t.window->openAiSimplifyDialog();
                       if (auto* simplify = PendingEditReaderTest::topLevel<AiSimplifyDialog>()) {
                           simplify->loadAnnotations();
                           t.assistantContext = simplify->getAnnotationText();
                           simplify->close();
                       }
                   },
                   [](PendingEditReaderTest& t) { EXPECT_EQ(t.assistantContext, S("N2 L1_1：等待启动")); }},
        // The chat dock's project analysis names the nodes by the titles
        // their dialogs show.
        ReaderCase{"assistant project context", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->titleEdit()->setText(S("主传送带"));
                       t.window->getAIChatManager()->sendMessage(S("请分析当前项目的结构"));
                   },
                   [](PendingEditReaderTest& t) {
                       const QList<ChatMessage> history = t.window->getAIChatManager()->getHistory();
                       ASSERT_FALSE(history.isEmpty());
                       EXPECT_EQ(history.last().role, ChatMessage::Assistant);
                       EXPECT_TRUE(history.last().content.contains(S("主传送带"))) << history.last().content.toStdString();
                   }},
        ReaderCase{"requirement document", kWrongLine, [](PendingEditReaderTest& t) { t.window->openContractDialog(); },
                   [](PendingEditReaderTest& t) {
                       auto* contract = PendingEditReaderTest::topLevel<contract_dialog>();
                       ASSERT_NE(contract, nullptr);
                       const auto* input = contract->findChild<QPlainTextEdit*>(S("signalInputEdit"));
                       ASSERT_NE(input, nullptr);
                       EXPECT_TRUE(input->toPlainText().contains(t.programShown)) << input->toPlainText().toStdString();
                   }},
        ReaderCase{"machine graph export", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.window->openMachineGraphDialog();
                       if (auto* graph = PendingEditReaderTest::topLevel<machine_graph_dialog>()) {
                           graph->onAnalyze();
                           t.dialogs->saveAnswers = {t.folder.filePath(S("提示词.txt"))};
                           graph->onExportPrompt();
                       }
                   },
                   [](PendingEditReaderTest& t) {
                       QFile file(t.folder.filePath(S("提示词.txt")));
                       ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                       const QString prompt = QString::fromUtf8(file.readAll());
                       // The typed line is the segment's last action.
                       EXPECT_TRUE(prompt.contains(S("/ 触发_DO0.0_断 / 胡乱\n"))) << prompt.toStdString();
                   }},
        // The dataset's node data names the node by the title its dialog
        // shows.
        ReaderCase{"dataset export", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->titleEdit()->setText(S("主传送带"));
                       t.window->exportProject();
                       if (auto* dataset = PendingEditReaderTest::topLevel<ExportDatasetDialog>())
                           t.assistantContext = dataset->generateNodeDataText();
                   },
                   [](PendingEditReaderTest& t) {
                       EXPECT_TRUE(t.assistantContext.contains(S("】主传送带\n"))) << t.assistantContext.toStdString();
                   }},
        // The window's node editor page opens on the node as its dialog
        // shows it.
        ReaderCase{"node editor page", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->titleEdit()->setText(S("主传送带"));
                       t.window->onRequestShowNodeInScene(t.window->getScene()->getNodes().first());
                   },
                   [](PendingEditReaderTest& t) {
                       const auto* page = t.window->getNodeEditorPage()->findChild<QScrollArea*>(S("editorScrollArea"));
                       ASSERT_NE(page, nullptr);
                       ASSERT_NE(page->widget()->findChild<QLineEdit*>(), nullptr);
                       EXPECT_EQ(page->widget()->findChild<QLineEdit*>()->text(), S("主传送带"));
                       EXPECT_EQ(page->widget()->findChild<QTextEdit*>(S("nodeProgramEdit"))->toPlainText(), t.programShown);
                   }},
        // The node assistant tells a property's value as the dialog's table
        // shows it.
        ReaderCase{"node assistant context", kWrongLine,
                   [](PendingEditReaderTest& t) {
                       t.dialog->propertiesTable()->topLevelItem(0)->setText(1, S("1.5"));
                       auto* assistant =
                           qobject_cast<NodeAIAssistant*>(t.dialog->rightPane(NodeEditDialog::AssistantPane));
                       if (assistant)
                           t.assistantContext = assistant->buildNodeContext();
                   },
                   [](PendingEditReaderTest& t) {
                       EXPECT_TRUE(t.assistantContext.contains(S("- 属性: 速度 (类型: double) = 1.5\n")))
                           << t.assistantContext.toStdString();
                       EXPECT_TRUE(t.assistantContext.contains(S("[胡乱]")));
                   }}));

// --- the encoding pane over edits its dialog has not written back ----------

// The conveyor example opened, its first node's dialog open with the
// encoding pane shown, and a line typed into the program before the
// section's tail (after another edit, for some cases). The pane refreshes
// after the pause in the typing, its timer made immediate; the dialogs'
// write-backs wait longer than any case takes.
class EncodingPaneShownTest;

struct PaneCase {
    const char* what;
    void (*edit)(EncodingPaneShownTest&);   // before the line is typed; may be null
    const char* typed;
    // The line names what another open dialog has not written back yet,
    // which the pane reads as stored: the line encodes once that dialog
    // has written it back.
    bool waitsForAnotherDialog;
};

void PrintTo(const PaneCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class EncodingPaneShownTest : public MainWindowNodeEditorTest, public ::testing::WithParamInterface<PaneCase> {
public:
    using WindowTest::window;

    void SetUp() override
    {
        MainWindowNodeEditorTest::SetUp();
        const QString path = folder.filePath(S("conveyor.json"));
        ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + S("/examples/conveyor.json"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        open(path);
        node = window->getScene()->getNodes().first();
        testsupport::LogCapture quiet;
        dialog = openEditing(*node);
        ASSERT_NE(dialog, nullptr);
        dialog->setRightPanelShown(true);
        pane = qobject_cast<NodeEncodingPane*>(dialog->rightPane(NodeEditDialog::EncodingPane));
        ASSERT_NE(pane, nullptr);
        pane->refreshTimer()->setInterval(0);
        QCoreApplication::processEvents();
    }

    // A node's dialog, opened, whose write-back waits for the test.
    static NodeEditDialog* openEditing(const Node& n)
    {
        NodeEditDialog* opened = openDialog(QDMNodeContentWidget::of(n));
        if (opened)
            opened->autoSaveTimer()->setInterval(10 * testsupport::kEventWaitMs);
        return opened;
    }
    void typeAndPause(const QString& line)
    {
        QSignalSpy refreshed(pane->refreshTimer(), &QTimer::timeout);
        QTextCursor cursor(dialog->programEdit()->document()->lastBlock());
        cursor.insertText(line + u'\n');
        testsupport::LogCapture quiet;
        ASSERT_TRUE(refreshed.wait(testsupport::kEventWaitMs));
    }
    QStringList paneRows() const
    {
        QStringList rows;
        for (int i = 0; i < pane->encodingList()->count(); ++i)
            rows << pane->encodingList()->item(i)->text();
        return rows;
    }
    // The rows of the node as it stores its content, from a builder of its own.
    QStringList storedRows() const
    {
        testsupport::LogCapture quiet;
        const NodeContent& content = node->content();
        return EncodingDumpBuilder()
            .build(content.programCode(), node, content.getStateTriggered(), content.getActionTriggered())
            .rows;
    }

    QTemporaryDir folder;
    std::shared_ptr<Node> node;
    NodeEditDialog* dialog = nullptr;
    NodeEncodingPane* pane = nullptr;
};

// The pane shows the node as its dialog shows it, and writes nothing back:
// the node keeps its program, the project hears of no edit (so the window
// does none of its work after one, the status bar's count of the whole
// image among it), and the dialog takes no undo step. What it showed is
// what the node encodes to once the dialogs have written their edits back.
TEST_P(EncodingPaneShownTest, ShowsTheDialogWithoutWritingItBack)
{
    const PaneCase& c = GetParam();
    const QString stored = node->content().programCode();
    if (c.edit)
        c.edit(*this);
    const int undoSteps = dialog->history().undoSize();
    QSignalSpy documentEdits(window->getScene().get(), &Scene::documentChanged);
    QSignalSpy nodeEdits(window->getScene().get(), &Scene::nodeChanged);

    typeAndPause(S(c.typed));
    EXPECT_EQ(pane->statusLabel()->text(), S("编码状态: 成功"));
    EXPECT_EQ(pane->rowOfLine(7) >= 0, !c.waitsForAnotherDialog);
    QStringList shown = paneRows();
    EXPECT_EQ(node->content().programCode(), stored);
    EXPECT_TRUE(documentEdits.isEmpty());
    EXPECT_TRUE(nodeEdits.isEmpty());
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_EQ(dialog->history().undoSize(), undoSteps);
    EXPECT_TRUE(dialog->autoSaveTimer()->isActive());

    {
        testsupport::LogCapture quiet;
        window->getScene()->commitPendingEdits();
    }
    ASSERT_EQ(node->content().programCode(), dialog->programEdit()->toPlainText());
    if (c.waitsForAnotherDialog) {
        testsupport::LogCapture quiet;
        pane->manualUpdateButton()->click();
        EXPECT_GE(pane->rowOfLine(7), 0);
        shown = paneRows();
    }
    EXPECT_EQ(shown, storedRows());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, EncodingPaneShownTest,
    ::testing::Values(
        PaneCase{"a line typed", nullptr, kImageLine, false},
        // A condition on the node's own state names the node by the title
        // its dialog shows.
        PaneCase{"the title typed, and a condition naming it",
                 [](EncodingPaneShownTest& t) { t.dialog->titleEdit()->setText(S("主传送带")); },
                 "L1_7[条件_主传送带]-->|运行|F1-->", false},
        // The line triggers a neighbour by the name just typed into the
        // neighbour's own dialog.
        PaneCase{"a neighbour renamed in its dialog",
                 [](EncodingPaneShownTest& t) {
                     NodeEditDialog* neighbour = EncodingPaneShownTest::openEditing(*t.window->getScene()->getNodes().at(1));
                     ASSERT_NE(neighbour, nullptr);
                     neighbour->titleEdit()->setText(S("推料气缸"));
                 },
                 "L1_7[触发_推料气缸_推出]-->", true}));

} // namespace
