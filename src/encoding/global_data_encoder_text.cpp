// Text forms of an encoding run for people: hexadecimal blocks, commented
// byte listings of one node or all nodes, the global tables, statistics and
// the JSON export.
#include "encoding/global_data_encoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <spdlog/spdlog.h>

namespace img = encoding::image;

namespace {

const QString kRule = QStringLiteral("// ========================================");

QStringList listingHeader(bool chinese, bool global)
{
    if (chinese)
        return {kRule,
                QStringLiteral("// 节点程序数据 (uint8_t 二进制格式)"),
                kRule,
                QStringLiteral("// 格式: 所有值编码为 uint8_t"),
                QStringLiteral("// - 值 0-255: 1 字节"),
                QStringLiteral("// - 值 256-65535: 2 字节 (大端序)"),
                QStringLiteral("// 示例: 1 = 0x0001 -> 00 01"),
                QString()};
    return {kRule,
            global ? QStringLiteral("// Global Program Data (uint8_t binary format)")
                   : QStringLiteral("// Node Program Data (uint8_t binary format)"),
            kRule,
            QStringLiteral("// Format: All values encoded as uint8_t"),
            QStringLiteral("// - Values 0-255: 1 byte"),
            QStringLiteral("// - Values 256-65535: 2 bytes (big-endian)"),
            QStringLiteral("// Example: 1 = 0x0001 -> 00 01"),
            QString()};
}

QString spacedHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// One record line per instruction line of `code`; `offset` runs on.
template <typename HexOf>
void appendRecordLines(QStringList& lines, const QString& code, int& offset, bool chinese, HexOf hexOf)
{
    const QString form = chinese ? QStringLiteral("%1         // [字节 %2] CSV: %3")
                                 : QStringLiteral("%1         // [Byte %2] CSV: %3");
    for (const QString& piece : img::instructionLines(code)) {
        const QByteArray record = img::encodeCSVLineToBinary(piece);
        lines.append(form.arg(hexOf(record)).arg(offset).arg(piece));
        offset += int(record.size());
    }
}

} // namespace

QString GlobalDataEncoder::formatBinaryData(const QByteArray& data, int bytesPerLine) const
{
    if (data.isEmpty())
        return QString();
    if (bytesPerLine <= 0)
        bytesPerLine = 100;
    QStringList lines;
    for (int i = 0; i < data.size(); i += bytesPerLine)
        lines.append(spacedHex(data.mid(i, bytesPerLine)));
    return lines.join(QLatin1Char('\n'));
}

QString GlobalDataEncoder::getNodeEncodingData(int nodeId, bool chinese) const
{
    QStringList lines = listingHeader(chinese, false);
    const auto it = nodeEncodings.constFind(nodeId);
    if (it == nodeEncodings.cend())
        return lines.join(QLatin1Char('\n'));
    lines.append((chinese ? QStringLiteral("// ===== 节点 %1: %2 ====") : QStringLiteral("// ===== Node %1: %2 ===="))
                     .arg(nodeId)
                     .arg(it->nodeTitle));
    int offset = 0;
    auto hexOf = [this](const QByteArray& record) { return formatBinaryData(record, 100); };
    if (!it->triggerHeader.isEmpty()) {
        lines.append(chinese ? QStringLiteral("// === 节点触发标志头部 ===") : QStringLiteral("// === Node Trigger Header ==="));
        appendRecordLines(lines, it->triggerHeader, offset, chinese, hexOf);
        lines.append(QString());
    }
    if (!it->numericCode.isEmpty()) {
        lines.append(chinese ? QStringLiteral("// === 程序代码编码 ===") : QStringLiteral("// === Program Code Encoding ==="));
        appendRecordLines(lines, it->numericCode, offset, chinese, hexOf);
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QString GlobalDataEncoder::getGlobalProgramData() const
{
    QStringList lines = listingHeader(false, true);
    int offset = 0;
    for (auto it = nodeEncodings.cbegin(); it != nodeEncodings.cend(); ++it) {
        lines.append(QString());
        lines.append(QStringLiteral("// ===== Node %1: %2 =====").arg(it.key()).arg(it->nodeTitle));
        if (!it->triggerHeader.isEmpty()) {
            lines.append(QStringLiteral("// === 节点触发标志头部 ==="));
            appendRecordLines(lines, it->triggerHeader, offset, false, spacedHex);
            lines.append(QString());
        }
        if (!it->numericCode.isEmpty()) {
            lines.append(QStringLiteral("// === 程序代码编码 ==="));
            appendRecordLines(lines, it->numericCode, offset, false, spacedHex);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString GlobalDataEncoder::formatGlobalThreadTable() const
{
    if (threadInfos.isEmpty())
        return QStringLiteral("// Empty thread table");
    QStringList lines = {QStringLiteral("// Format: NodeID,ThreadNum,ThreadStartIdx,ThreadEndIdx"),
                         QStringLiteral("// ThreadStartIdx/ThreadEndIdx: thread's range in global pointer table")};
    for (const GlobalThreadInfo& info : std::as_const(threadInfos))
        lines.append(QStringLiteral("%1,%2,%3,%4  // Node %5: %6 - Thread %7")
                         .arg(QString::number(info.nodeId), QString::number(info.threadNumber),
                              QString::number(info.startPointer), QString::number(info.endPointer),
                              QString::number(info.nodeId), info.nodeTitle, QString::number(info.threadNumber)));
    return lines.join(QLatin1Char('\n'));
}

QString GlobalDataEncoder::formatGlobalPointerTable() const
{
    if (globalPointerTable.isEmpty())
        return QStringLiteral("// 空指令指针表");
    QStringList parts;
    parts.reserve(globalPointerTable.size());
    for (int value : globalPointerTable)
        parts.append(QString::number(value));
    return parts.join(QLatin1Char(','));
}

QString GlobalDataEncoder::formatStatistics() const
{
    return QStringList{QStringLiteral("// 总节点数: %1").arg(nodeEncodings.size()),
                       QStringLiteral("// 总线程数: %1").arg(threadInfos.size()),
                       QStringLiteral("// 总指令数: %1").arg(totalInstructions),
                       QStringLiteral("// 总字段数: %1").arg(totalFields),
                       QStringLiteral("// 全局指针数: %1").arg(globalPointerTable.size())}
        .join(QLatin1Char('\n'));
}

bool GlobalDataEncoder::exportToJson(const QString& filePath) const
{
    QJsonArray nodes;
    for (const NodeEncodingData& data : std::as_const(nodeEncodings)) {
        QJsonArray threads;
        for (int t : data.threadNumbers)
            threads.append(t);
        nodes.append(QJsonObject{{QStringLiteral("nodeId"), data.nodeId},
                                 {QStringLiteral("nodeTitle"), data.nodeTitle},
                                 {QStringLiteral("totalInstructions"), data.instructionCount},
                                 {QStringLiteral("totalFields"), data.fieldCount},
                                 {QStringLiteral("threads"), threads}});
    }
    QJsonArray threads;
    for (const GlobalThreadInfo& info : std::as_const(threadInfos))
        threads.append(QJsonObject{{QStringLiteral("threadNumber"), info.threadNumber},
                                   {QStringLiteral("nodeId"), info.nodeId},
                                   {QStringLiteral("nodeTitle"), info.nodeTitle},
                                   {QStringLiteral("startPointer"), info.startPointer},
                                   {QStringLiteral("endPointer"), info.endPointer},
                                   {QStringLiteral("instructionCount"), info.instructionCount}});
    const QJsonObject statistics{{QStringLiteral("totalNodes"), int(nodeEncodings.size())},
                                 {QStringLiteral("totalThreads"), int(threadInfos.size())},
                                 {QStringLiteral("totalInstructions"), totalInstructions},
                                 {QStringLiteral("totalFields"), totalFields}};
    const QJsonDocument document(QJsonObject{{QStringLiteral("nodes"), nodes},
                                             {QStringLiteral("threads"), threads},
                                             {QStringLiteral("statistics"), statistics}});

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        spdlog::error("[GlobalDataEncoder::exportToJson] 无法写入文件 {}: {}", filePath.toStdString(),
                      file.errorString().toStdString());
        return false;
    }
    const QByteArray bytes = document.toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        spdlog::error("[GlobalDataEncoder::exportToJson] 写入文件失败 {}: {}", filePath.toStdString(),
                      file.errorString().toStdString());
        file.cancelWriting();
        return false;
    }
    return true;
}
