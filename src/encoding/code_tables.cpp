#include "encoding/code_tables.h"

#include <initializer_list>
#include <utility>

namespace encoding {
namespace {

struct Entry {
    const char* name;
    int code;
};

CodeTable buildTable(std::initializer_list<Entry> entries)
{
    CodeTable table;
    for (const Entry& e : entries)
        table.codes.insert(QString::fromUtf8(e.name), e.code);
    for (auto it = table.codes.cbegin(); it != table.codes.cend(); ++it)
        table.names.insert(it.value(), it.key());
    return table;
}

CodeTables buildAll()
{
    CodeTables t;
    t.instructionTypes = buildTable({
        {"状态", 1}, {"动作", 2}, {"等待", 3}, {"触发", 4}, {"延时", 5},
        {"条件", 6}, {"计数", 7}, {"跳转", 8}, {"如果", 9}, {"保持", 10},
        {"逻辑", 11}, {"停止", 12}, {"帧环", 13}, {"运动", 14}, {"插补", 15},
        {"组合计数", 16}, {"运算", 17}, {"组合触发", 18}, {"管道", 19},
        {"组合管道", 20}, {"编码", 21}, {"慢压指令", 22}, {"组合帧环", 23},
        {"控制", 24}, {"时钟", 25}, {"FPGA", 26},
        // Type names of section header lines, not markers: a combinational
        // header is written with marker 253 although its name maps to 254.
        {"段头", 255}, {"组合段头", 254},
    });
    t.objectTypes = buildTable({
        {"输入", 1}, {"输出", 2}, {"标志", 3}, {"传感器", 4},
        {"对象", 5}, {"状态", 6}, {"动作", 7},
    });
    t.signalStates = buildTable({{"通", 1}, {"断", 0}});
    t.delayModes = buildTable({
        {"数值模式", 1}, {"数值时分模式", 2}, {"单寄存器模式", 3}, {"寄存器时分模式", 4},
    });
    t.logicRelations = buildTable({{"与", 1}, {"或", 2}, {"非", 3}});
    return t;
}

} // namespace

const CodeTables& codeTables()
{
    static const CodeTables tables = buildAll();
    return tables;
}

} // namespace encoding
