/*
 * Drives the preview widget through its public calls and checks both what is drawn and what
 * callers are told. A fixture owns the widget with one spy on its success signal and one on its
 * failure signal, and reads nodes and error text back from the diagram view. The spies keep
 * counting across the calls within a test, so tests clear them where a fresh count is needed.
 */
#include "diagrams/flowchart_renderer.h"
#include "diagrams/mermaid_preview_widget.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct PreviewFixture : ::testing::Test {
    // Returns the first text item found in the scene, so the result stands for the error page only
    // after a failed render.
    QString errorPage() const
    {
        for (QGraphicsItem* item : preview.diagramView()->scene()->items()) {
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                return text->toPlainText();
        }
        return QString();
    }
    int shownNodes() const { return preview.diagramView()->nodeItemsById().size(); }

    // Has to be declared before the spies, whose initialisers take its address and connect to its
    // signals.
    MermaidPreviewWidget preview;
    QSignalSpy completed{&preview, &MermaidPreviewWidget::renderCompleted};
    QSignalSpy failed{&preview, &MermaidPreviewWidget::renderError};
};

} // namespace

TEST_F(PreviewFixture, FlowchartIsDrawnAndReportedOnce)
{
    preview.updateMermaidCode(QStringLiteral("flowchart TD\nA[开始] --> B{判断}\nB -->|是| C"));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(shownNodes(), 3);
    EXPECT_EQ(preview.diagramView()->edgeItemList().size(), 2);
}

TEST_F(PreviewFixture, OutcomesOfFlowchartTexts)
{
    struct Case {
        const char* text;
        // For a header alone the signal and the page differ: the text parses, but the model has no
        // nodes.
        const char* emitted;   // renderError argument
        const char* page;      // text on the error page
    };
    const Case cases[] = {
        {"flowchart TD", "empty model", "No valid nodes found"},
        {"flowchart TD\nA ---> B", "Invalid target node", "Invalid target node"},
        {"A\n--> B", "Invalid connection syntax", "Invalid connection syntax"},
    };
    for (const Case& c : cases) {
        failed.clear();
        preview.updateMermaidCode(QString::fromUtf8(c.text));
        // Fatal, because first() below needs a recorded signal.
        ASSERT_EQ(failed.count(), 1) << c.text;
        EXPECT_EQ(failed.first().first().toString(), QString::fromUtf8(c.emitted)) << c.text;
        EXPECT_TRUE(errorPage().contains(QString::fromUtf8(c.page))) << c.text;
        EXPECT_EQ(shownNodes(), 0) << c.text;
    }
    EXPECT_EQ(completed.count(), 0);
}

TEST_F(PreviewFixture, BlankTextClearsSilently)
{
    preview.updateMermaidCode(QStringLiteral("A --> B"));
    // Drops the report of the flowchart above, so that the sums below count just the blank texts.
    completed.clear();
    preview.updateMermaidCode(QStringLiteral("  \n\t "));
    EXPECT_EQ(shownNodes(), 0);
    EXPECT_TRUE(preview.diagramView()->scene()->items().isEmpty());
    EXPECT_EQ(completed.count() + failed.count(), 0);
    preview.updateStateDiagramCode(QStringLiteral(" "));
    EXPECT_EQ(completed.count() + failed.count(), 0);
}

TEST_F(PreviewFixture, StateDiagramIsDrawnOrReportedEmpty)
{
    preview.updateStateDiagramCode(QStringLiteral(
        "stateDiagram-v2\nL1_T1([时序逻辑_段头])-->\n[*] --> 等待\n等待 --> 运行 : 启动\nE1_T1([时序逻辑_段尾])"));
    EXPECT_EQ(completed.count(), 1);
    // Two section markers, the start marker and two named states make five.
    EXPECT_EQ(shownNodes(), 5);

    // An unnamed composite is drawn as a frame around its states.
    preview.updateStateDiagramCode(QStringLiteral("stateDiagram-v2\nstate  {\n[*] --> A\n}"));
    EXPECT_EQ(completed.count(), 2);
    // The frame, the start marker and A; the count of completed above runs on from the first
    // diagram.
    EXPECT_EQ(shownNodes(), 3);

    preview.updateStateDiagramCode(QStringLiteral("stateDiagram-v2\n%% nothing"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("empty model"));
    EXPECT_TRUE(errorPage().contains(QStringLiteral("No valid nodes found")));
}

TEST_F(PreviewFixture, ThemeRedrawsOnlyTheLastFlowchart)
{
    preview.setTheme(QStringLiteral("dark"));
    EXPECT_EQ(preview.currentTheme(), QStringLiteral("dark"));
    EXPECT_EQ(completed.count() + failed.count(), 0);

    preview.updateMermaidCode(QStringLiteral("X --> Y"));
    // Replaces the shown model but not the remembered flowchart, so the theme change below brings
    // back X and Y instead of S.
    preview.updateStateDiagramCode(QStringLiteral("[*] --> S"));
    EXPECT_TRUE(preview.diagramModel().nodes.contains(QStringLiteral("S")));
    completed.clear();
    preview.setTheme(QStringLiteral("light"));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(preview.diagramModel().nodes.keys(), (QStringList{"X", "Y"}));
}

TEST_F(PreviewFixture, ClearForgetsTheFlowchart)
{
    preview.updateMermaidCode(QStringLiteral("X --> Y"));
    preview.clear();
    EXPECT_TRUE(preview.diagramModel().nodes.isEmpty());
    completed.clear();
    // After clear there is no text left to redraw, so a theme change must stay silent.
    preview.setTheme(QStringLiteral("dark"));
    EXPECT_EQ(completed.count(), 0);
}
