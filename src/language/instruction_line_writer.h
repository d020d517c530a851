#pragma once

#include <QString>
#include <functional>

#include "language/instruction_record.h"

class VariableLookup;

// Context of one write that does not live in the record.
struct WriteContext {
    int delayUnit = 10;        // ms per step of the delay page (10 or 1)
    // The variables the writer may not overwrite (the W registers of FPGA
    // lines); null when there are none.
    const VariableLookup* variables = nullptr;
    // True when a combinational section header carries this thread.
    std::function<bool(int)> isThreadOwnedByCombinational;
};

// A written line, or a refusal with the title and text of its warning box.
struct WriteResult {
    QString line;
    QString errorTitle;  // "输入错误" or "生成失败"
    QString errorText;
    bool ok() const { return errorText.isEmpty() && !line.isEmpty(); }
};

// The writer: one instruction line (no line break, no user comment) from a
// record whose head is already the processed node head.
WriteResult writeInstructionLine(const InstructionRecord& record, const WriteContext& context);
