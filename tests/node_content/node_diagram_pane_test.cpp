#include "node_content/node_diagram_pane.h"

#include "diagrams/mermaid_preview_widget.h"
#include "language/program_flowchart.h"
#include "node_content/state_diagram_view.h"
#include "support/event_wait.h"
#include "support/log_capture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral("L1([段])-->\n待机[1_1_状态]-->\n启动[1_2_动作]-->\nL1_3[延时_100]-->");

// The dialog around the pane: program editor, left format tabs, and the
// right-hand tabs with the pane as page 1.
class DiagramPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&dialog);
        formatTabs = new QTabWidget;
        program = new QTextEdit;
        stateView = new QTextEdit;
        stateView->setReadOnly(true);
        formatTabs->addTab(program, QStringLiteral("流程图格式"));
        formatTabs->addTab(stateView, QStringLiteral("状态图格式"));
        layout->addWidget(formatTabs);
        rightTabs = new QTabWidget;
        pane = new NodeDiagramPane(nullptr, [this]() {
            return NodeDialogWidgets{program, formatTabs, stateView, rightTabs};
        });
        rightTabs->addTab(new QWidget, QStringLiteral("数据编码"));
        rightTabs->addTab(pane, QStringLiteral("流程图"));
        layout->addWidget(rightTabs);
        rightTabs->hide();
        dialog.show();
        pane->bind();
    }
    // The right panel shown on the diagram page.
    void showPane()
    {
        rightTabs->show();
        rightTabs->setCurrentIndex(1);
    }

    QWidget dialog;
    QTabWidget* formatTabs = nullptr;
    QTextEdit* program = nullptr;
    QTextEdit* stateView = nullptr;
    QTabWidget* rightTabs = nullptr;
    NodeDiagramPane* pane = nullptr;
};

} // namespace

TEST_F(DiagramPaneTest, HiddenPanelSchedulesNothingShownPageRendersOnce)
{
    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    program->setPlainText(kProgram);
    EXPECT_FALSE(pane->refreshTimer()->isActive());
    showPane();
    testsupport::LogCapture log;
    pane->onShown();
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(pane->lastDiagramSource(), programToFlowchart(kProgram));
    EXPECT_TRUE(log.contains(QStringLiteral("切换到流程图Tab页，自动刷新Mermaid流程图")));
}

TEST_F(DiagramPaneTest, EditsRenderOnce300msAfterTheLast)
{
    showPane();
    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    program->setPlainText(QStringLiteral("L1_1[延时_1]-->"));
    program->setPlainText(kProgram);
    EXPECT_EQ(pane->refreshTimer()->remainingTime() > 0 && pane->refreshTimer()->interval() == 300, true);
    ASSERT_TRUE(rendered.wait(testsupport::kEventWaitMs));
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(pane->lastDiagramSource(), programToFlowchart(kProgram));
}

TEST_F(DiagramPaneTest, AutoRefreshOffRendersOnlyOnRequest)
{
    showPane();
    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    pane->autoRefreshBox()->setChecked(false);
    program->setPlainText(kProgram);
    EXPECT_FALSE(pane->refreshTimer()->isActive());
    EXPECT_EQ(rendered.count(), 0);
    pane->refreshButton()->click();
    EXPECT_EQ(rendered.count(), 1);
    testsupport::LogCapture log;
    pane->autoRefreshBox()->setChecked(true);
    EXPECT_EQ(rendered.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Mermaid自动刷新已启用")));
}

TEST_F(DiagramPaneTest, StateDiagramTabShowsTheStateDiagramView)
{
    showPane();
    program->setPlainText(kProgram);
    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    QSignalSpy failed(pane->preview(), &MermaidPreviewWidget::renderError);
    pane->refreshTimer()->stop();
    formatTabs->setCurrentIndex(1);
    EXPECT_EQ(stateView->toPlainText(), programToStateDiagramView(kProgram));
    EXPECT_EQ(pane->lastDiagramSource(), stateView->toPlainText());
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    // The refilled view is a change of the view: one more drawing follows.
    EXPECT_TRUE(pane->refreshTimer()->isActive());
    // Program edits keep the view current.
    program->setPlainText(QStringLiteral("甲[1_1_状态]-->"));
    EXPECT_EQ(stateView->toPlainText(), QStringLiteral("stateDiagram-v2\n[*] --> 甲\n甲 --> [*]"));
}

TEST_F(DiagramPaneTest, EmptyProgramDrawsTheInfoNode)
{
    showPane();
    testsupport::LogCapture log;
    pane->refreshMermaidDiagram();
    EXPECT_EQ(pane->lastDiagramSource(), QStringLiteral("flowchart LR\n    INFO[\"请添加程序段头和指令\"]\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("Mermaid流程图已刷新并渲染")));
}

TEST_F(DiagramPaneTest, CopyPutsTheRenderedMermaidTextOnTheClipboard)
{
    showPane();
    program->setPlainText(kProgram);
    pane->refreshMermaidDiagram();
    testsupport::LogCapture log;
    pane->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), programToFlowchart(kProgram));
    EXPECT_TRUE(log.contains(QStringLiteral("Mermaid代码已复制到剪贴板")));
}

TEST_F(DiagramPaneTest, HiddenPreviewIsNotRendered)
{
    QSignalSpy rendered(pane->preview(), &MermaidPreviewWidget::renderCompleted);
    testsupport::LogCapture log;
    pane->refreshMermaidDiagram();
    EXPECT_EQ(rendered.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Mermaid 预览当前不可见，跳过本次渲染")));
    pane->switchToMermaidView();   // selects the page, which renders
    EXPECT_EQ(rightTabs->currentIndex(), 1);
}
