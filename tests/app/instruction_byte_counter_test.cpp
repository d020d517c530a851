// The byte count below the instruction editor comes from the real encoder:
// the record bytes of every line it encodes, nothing for lines it refuses.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextEdit>

#include "app/instruction_byte_counter.h"
#include "instruction_editor/instruction_editor.h"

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

}  // namespace
