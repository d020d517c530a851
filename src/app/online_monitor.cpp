/*
 * Derives the monitor's rows from the programs of a scene and turns raw register bytes into values
 * and display text. loadThreads takes the thread numbers from each node's code and attaches a
 * register address to each; decodeReading later unpacks the block read from such an address.
 * Nothing here does any communication.
 */
#include "app/online_monitor.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <spdlog/spdlog.h>

namespace onlinemonitor {

const QString kNotMonitorable = QStringLiteral("不可监控");

QList<int> threadNumbers(const QString& programCode)
{
    static const QRegularExpression kHeader(QStringLiteral("L\\d+_T(\\d+)\\(|C\\d+_T(\\d+)\\("));
    QSet<int> found;
    for (auto it = kHeader.globalMatch(programCode); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A match fills just one of the two groups: "L10_T2(" the first, "C3_T2(" the second.
        const QString digits = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        bool ok = false;
        const int number = digits.toInt(&ok);
        // Digits too long for an int fail the conversion and are dropped, as is thread 0.
        if (ok && number > 0)
            found.insert(number);
    }
    QList<int> numbers(found.begin(), found.end());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<uint16_t> registerAddress(int nodeId, int threadId)
{
    // Node 66, thread 54 starts at 65530 and ends at 65534, which fits; thread 55 would end at
    // 65544 and gets no address. The products are 64-bit, so a large id does not overflow them.
    const qint64 address = qint64(nodeId - 1) * 1000 + qint64(threadId - 1) * 10;
    if (address < 0 || address + kRegistersPerThread - 1 > 0xFFFF)
        return std::nullopt;
    return uint16_t(address);
}

QList<NodeThreadInfo> loadThreads(const std::shared_ptr<Scene>& scene)
{
    QList<NodeThreadInfo> threads;
    if (!scene)
        return threads;
    // The threads of the programs as the user sees them, what an open edit
    // dialog has not written back yet included (as a download would send).
    scene->commitPendingEdits();
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        if (!node)
            continue;
        const QString code = node->content().programCode();
        if (code.isEmpty())
            continue;
        const int nodeId = int(node->id);
        for (int thread : threadNumbers(code)) {
            NodeThreadInfo info;
            info.nodeId = nodeId;
            info.nodeTitle = node->getTitle();
            info.threadId = thread;
            info.address = registerAddress(nodeId, thread);
            if (!info.address)
                spdlog::warn("节点{}线程{}的寄存器地址超出范围(0~65535)，不可监控", nodeId, thread);
            threads << info;
        }
    }
    // Scene order need not be id order, so the rows are sorted once all nodes have been gathered.
    std::stable_sort(threads.begin(), threads.end(), [](const NodeThreadInfo& a, const NodeThreadInfo& b) {
        return a.nodeId != b.nodeId ? a.nodeId < b.nodeId : a.threadId < b.threadId;
    });
    return threads;
}

std::optional<ThreadReading> decodeReading(const QByteArray& data)
{
    if (data.size() < 2 * kRegistersPerThread)
        return std::nullopt;
    // Registers arrive high byte first: the bytes 01 2C give 300.
    const auto word = [&data](int i) {
        return uint16_t(uint8_t(data.at(2 * i)) << 8 | uint8_t(data.at(2 * i + 1)));
    };
    ThreadReading reading;
    reading.status = word(0);
    reading.totalFrames = word(1);
    reading.currentFrame = word(2);
    // The delay spans two registers, high word first: 1 and 2 give 65538. Widening before the
    // shift keeps the high word's top bit out of a signed int.
    reading.delayValue = uint32_t(word(3)) << 16 | word(4);
    return reading;
}

QString stateText(int status)
{
    static const QString kTexts[] = {QStringLiteral("停止"), QStringLiteral("运行"), QStringLiteral("等待"),
                                     QStringLiteral("暂停"), QStringLiteral("完成")};
    // The status comes straight from a register and can be any 16-bit value, so it is checked
    // before it indexes the table.
    return status >= 0 && status < 5 ? kTexts[status] : QStringLiteral("未知");
}

QString delayText(uint32_t delayValue)
{
    return QString::number(delayValue / 100.0, 'f', 2);
}

QString rowLabel(const NodeThreadInfo& info)
{
    return info.nodeTitle.isEmpty() ? QString::number(info.nodeId)
                                    : QStringLiteral("%1-%2").arg(info.nodeId).arg(info.nodeTitle);
}

} // namespace onlinemonitor
