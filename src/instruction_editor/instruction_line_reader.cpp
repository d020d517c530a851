#include "instruction_editor/instruction_line_reader.h"

ReadResult readInstructionLine(const QString&, const ReadContext&)
{
    return ReadResult();
}
