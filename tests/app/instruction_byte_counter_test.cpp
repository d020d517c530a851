// The byte count below the instruction editor comes from the real encoder:
// the record bytes of every line it encodes, nothing for lines it refuses.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextEdit>

#include "app/instruction_byte_counter.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"

namespace {

TEST(InstructionByteCounter, CountsTheRecordsOfTheEncodedLines)
{
    const QString stop = QStringLiteral("L1_1[停止_时序停止]-->");
    const int one = countEncodedProgramBytes(stop, nullptr);
    ASSERT_GT(one, 0);
    EXPECT_EQ(countEncodedProgramBytes(QString(), nullptr), 0);
    EXPECT_EQ(countEncodedProgramBytes(stop + QStringLiteral("\nL1_2[停止_时序停止]-->"), nullptr), 2 * one);
    EXPECT_EQ(countEncodedProgramBytes(stop + QStringLiteral("\n这不是指令\n// 注释"), nullptr), one);

    installInstructionByteCounter();
    InstructionEditor editor;
    QTextEdit program;
    program.setPlainText(stop);
    editor.setTextEditor(&program);
    EXPECT_EQ(editor.byteCountLabel->text(), QStringLiteral("当前字节数: %1").arg(one));
    InstructionEditor::setByteCounter(nullptr);
}

// The editors of a state-diagram node count the program lines the diagram
// stands for, not the diagram text.
TEST(InstructionByteCounter, CountsAStateDiagramAsItsProgramLines)
{
    const int one = countEncodedProgramBytes(QStringLiteral("L1_1[停止_时序停止]-->"), nullptr);
    ASSERT_GT(one, 0);
    QDMNodeContentWidget::installAsNodeContent();
    QObject canvasOwner;
    auto scene = std::make_shared<Scene>();
    scene->initUI(&canvasOwner);
    auto node = std::make_shared<Node>(scene, QStringLiteral("状态机"));
    node->nodeType = QStringLiteral("STATE_DIAGRAM");
    node->initUi(QList<int>{0}, QList<int>{0});

    installInstructionByteCounter();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    ASSERT_NE(content, nullptr);
    InstructionEditor* editor = content->getSequentialEditor();
    QTextEdit program;
    program.setPlainText(QStringLiteral("stateDiagram-v2\nL1_1 : 停止_时序停止\nL1_2 : 停止_时序停止\nL1_1 --> L1_2"));
    editor->setTextEditor(&program);
    EXPECT_EQ(editor->byteCountLabel->text(), QStringLiteral("当前字节数: %1").arg(2 * one));
    InstructionEditor::setByteCounter(nullptr);
    Node::setContentFactory({});
}

}  // namespace
