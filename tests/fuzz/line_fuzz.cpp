// One line of program text through the line reader, the writer (for what
// the reader recognised), the line checker and the encoder.
#include "fuzz_support.h"

#include "language/instruction_line_checker.h"
#include "encoding/instruction_encoder.h"
#include "language/instruction_line_frame.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_line_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 4096)
        return 0;
    const QString line = QString::fromUtf8(fuzzsupport::bytes(data, size));
    const QString code = stripInlineUserComment(line).trimmed();

    const ReadResult read = readInstructionLine(code, ReadContext{});
    if (read.outcome == ReadResult::Matched) {
        const WriteResult written = writeInstructionLine(read.record, WriteContext{});
        if (written.ok())
            readInstructionLine(written.line, ReadContext{});
    }

    InstructionLineChecker checker;
    checker.validateInstructionFormat(line, nullptr);

    InstructionEncoder encoder;
    encoder.encodeInstructionToNumeric(code);
    encoder.encodeProgram(line);
    return 0;
}
