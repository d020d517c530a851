#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class Scene;

// The rules of the online monitor, without its window: which threads the
// project has, where the controller keeps each thread's five input
// registers, and how their values are shown.
namespace onlinemonitor {

constexpr int kRegistersPerThread = 5;
constexpr uint8_t kSlave = 1;

// One row of the monitor.
struct NodeThreadInfo {
    int nodeId = 0;
    QString nodeTitle;
    int threadId = 0;
    int totalFrames = 0;
    int currentFrame = 0;
    int status = 0;
    uint32_t delayValue = 0;
    // The block's first register; empty when the block lies beyond the
    // controller's register range, so the row is never read.
    std::optional<uint16_t> address;
};

// The thread numbers (> 0) of the section headers in a program, each once,
// ascending.
QList<int> threadNumbers(const QString& programCode);

// The first register of a thread's block, (node − 1) × 1000 + (thread − 1)
// × 10; empty when the five registers do not all fit below 65536 (node ids
// from 67 on), since a wrapped address would read another node's block.
std::optional<uint16_t> registerAddress(int nodeId, int threadId);

// Every thread of every node with a program, sorted by node id, then
// thread, after the open edit dialogs' pending edits were taken. Rows whose
// block is out of range are kept, with a log line.
QList<NodeThreadInfo> loadThreads(const std::shared_ptr<Scene>& scene);

// The values of one complete read (10 data bytes or more).
struct ThreadReading {
    int status = 0;
    int totalFrames = 0;
    int currentFrame = 0;
    uint32_t delayValue = 0;
};
std::optional<ThreadReading> decodeReading(const QByteArray& data);

QString stateText(int status);
QString delayText(uint32_t delayValue);   // value ÷ 100 with two decimals
QString rowLabel(const NodeThreadInfo& info);   // "3-Belt", or "3" without a title
extern const QString kNotMonitorable;    // the state column of a row never read

} // namespace onlinemonitor
