#pragma once

#include "encoding/image_layout.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// The program image in the layout of image_layout.h: the data of the four
// parts, their assembly and the node action table.
namespace encoding::image {

constexpr int kThreadRowSize = 8;
constexpr int kActionEntrySize = 9;

// One row of part 3, one per action of a node.
struct ActionStateMapping {
    int NodeID = 0;
    int ThreadNum = 0;
    int NodePtrStart = 0;
    int ActionSeq = 0;
    int ActionGlobalIndex = 0;
    int StateGlobalIndex = 0;
    int IndexDiff = 0;
    bool PriorityTriggerFlag = false;
};

// One row of part 2.
struct ThreadRow {
    int nodeId = 0;
    int threadNumber = 0;
    int startPointer = 0;
    int endPointer = 0;
    QString nodeTitle;   // for messages only
};

struct ImageParts {
    std::array<QByteArray, kModuleCount> modules;   // resource modules 0 to 6
    QList<ThreadRow> threads;                       // ascending thread key
    QList<ActionStateMapping> actions;              // sorted
    QList<QByteArray> programRecords;               // records of all instruction lines, node order
};

// The data of each part (without framing).
QByteArray resourcePartData(const std::array<QByteArray, kModuleCount>& modules);
QByteArray threadPartData(const QList<ThreadRow>& rows);
QByteArray actionPartData(const QList<ActionStateMapping>& entries);
QByteArray programPartData(const QList<QByteArray>& records);

// Header plus the four framed parts. `problems`, when given, receives a
// message for every thread row or action table field whose value does not
// fit its width (the bytes keep the low bits).
QByteArray assembleImage(const ImageParts& parts, QStringList* problems = nullptr);

// The text form: "0XAA, 0X55, ..."; "// 无数据" for no bytes.
QString rawText(const QByteArray& image);

// --- the node action table -------------------------------------------------

// What the table needs of one node of the scene.
struct ActionNodeContent {
    int nodeId = 0;
    bool hasContent = false;
    QStringList actionNames;        // ascending
    QList<bool> priorityFlags;      // one per action name
};

// Thread lookup for the pairing: the node pointer start of (node, thread).
struct ThreadStart {
    int nodeId = 0;
    int threadNumber = 0;
    int nodePointerStart = 0;
};

// Pairs every action line with the state line that follows it in the same
// sequential thread and makes one entry per action of every scene node that
// has encoded threads; sorted by node id, action number, action index.
QList<ActionStateMapping> buildActionTable(const QMap<int, QString>& numericCodeByNode,
                                           const QMap<int, QList<int>>& threadNumbersByNode,
                                           const QList<ThreadStart>& threadStarts,
                                           const QList<ActionNodeContent>& sceneNodes);

} // namespace encoding::image
