#pragma once

#include "language/field_rules.h"
#include "language/instruction_family.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_record.h"
#include "language/instruction_types.h"

class LineValues;
class ParsedLine;
struct WriteContext;
struct WriteResult;

// The frame-loop family: a thread waits for (sequential) or detects
// (combinational) another thread at a frame, jumps there, or pauses, runs
// or stops one thread or a range of threads of the node.
class FrameLoopFamily : public InstructionFamily {
public:
    FrameLoopFamily();

    // The forms, in the order a line is tried against them.
    const InstructionForm wait{"等待", "帧环_等待_{thread}_{frame}]-->", FrameLoop, AnySection};
    const InstructionForm detect{"检测", "帧环_检测_{thread}_{frame}]-->", FrameLoop, AnySection};
    // A detection joined to its rung by a relation.
    const InstructionForm detectWithRelation{"检测（逻辑关系）", "帧环_检测_{thread}_{frame}_{relation}]-->", FrameLoop,
                                             AnySection};
    const InstructionForm jump{"跳转", "帧环_跳转_{thread}_{frame}]-->", FrameLoop, AnySection};
    const InstructionForm singleThread{"单线程操作", "帧环_控制_单线程操作_{thread}_{control}]-->", FrameLoop, AnySection};
    const InstructionForm multiThread{"多线程操作", "帧环_控制_多线程操作_{start}_{end}_{control}]-->", FrameLoop,
                                      AnySection};
    // Any other parameters of a kind (the checker names what is wrong).
    const InstructionForm anyParameters{"帧环", "帧环_{kind}_{parameters*}]-->", FrameLoop, AnySection};

    // The record type of a frame-loop line of a combinational head.
    static constexpr int kCombinationalRecordType = 23;
    // The kind after the word, with the mode the record carries.
    const WordChoice kinds{{"等待", 0}, {"检测", 0}, {"跳转", 1}, {"控制", 2}};
    // The page's modes: the first waits (sequential) or detects
    // (combinational), as the line it writes.
    const WordChoice modes{{"帧环等待", 0}, {"帧环检测", 0}, {"帧环跳转", 1}, {"帧环控制", 2}};
    const WordChoice relations = WordChoice{{"与", 1}, {"或", 2}}.withOlder({{"与关系", 1}, {"或关系", 2}});
    const WordChoice operations{{"单线程操作", 0}, {"多线程操作", 1}};
    const WordChoice actions{{"暂停", 0}, {"运行", 1}, {"停止", 2}};
    // The action a control without one writes.
    const QString defaultAction = QStringLiteral("运行");
    const NumberRange threads{1, 99};
    const NumberRange frames{1, 999};

    // The page mode of a kind word ("检测" -> "帧环检测").
    QString modeOfKind(const QString& kind) const { return QStringLiteral("帧环") + kind; }
};

const FrameLoopFamily& frameLoopFamily();

QList<FieldDef> frameLoopPageFields();
ReadResult::Outcome readFrameLoopRecord(const ParsedLine& line, const ReadContext& context, ReadResult& result);
WriteResult writeFrameLoopLine(const InstructionRecord& record, LineValues& values, const WriteContext& context);
