/*
 * Counts a program's encoded bytes by turning it into numeric lines and each of these into binary,
 * and registers that count with the instruction editor.
 */
#include "app/instruction_byte_counter.h"

#include "encoding/instruction_encoder.h"
#include "instruction_editor/instruction_editor.h"

int countEncodedProgramBytes(const QString& program, QWidget* contentWidget)
{
    InstructionEncoder encoder;
    if (contentWidget)
        encoder.setNodeContentWidget(contentWidget);
    const QString numeric = encoder.encodeProgramToNumeric(program);
    int bytes = 0;
    for (const QString& part : numeric.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = part.trimmed();
        // Blank lines and // comments are no records, so they stay out of the sum.
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        bytes += int(encoder.encodeCSVLineToBinary(line).size());
    }
    return bytes;
}

void installInstructionByteCounter()
{
    InstructionEditor::setByteCounter(&countEncodedProgramBytes);
}
