// The commented listing of the program image: every byte in hexadecimal,
// with the framing, the index headers, the thread rows and the action
// entries decoded, and the statistics of the last run.
#include "encoding/global_data_encoder.h"

#include <algorithm>

namespace {

const QString kRule = QStringLiteral("// ========================================");

class ImageListing {
public:
    ImageListing(const QByteArray& image, bool chinese) : m_image(image), m_zh(chinese) {}

    QString t(const char* zh, const char* en) const { return QString::fromUtf8(m_zh ? zh : en); }
    void line(const QString& text) { m_lines.append(text); }
    void empty() { m_lines.append(QString()); }
    // A line with hexadecimal values filled in is upper-cased as a whole.
    void upperLine(const QString& text) { m_lines.append(text.toUpper()); }

    qint64 size() const { return m_image.size(); }
    uint32_t u32(qint64 q) const
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<uint8_t>(m_image[int(q + i)]);
        return v;
    }
    QString hexByte(qint64 q) const
    {
        return QStringLiteral("%1").arg(static_cast<uint8_t>(m_image[int(q)]), 2, 16, QLatin1Char('0')).toUpper();
    }
    // Bytes [from, to) as hex bytes separated by blanks.
    QString byteList(qint64 from, qint64 to) const
    {
        from = std::clamp<qint64>(from, 0, size());
        to = std::clamp<qint64>(to, from, size());
        return QString::fromLatin1(m_image.mid(int(from), int(to - from)).toHex(' ').toUpper());
    }
    QString hex32(uint32_t v) const { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }
    QString pairs32(uint32_t v) const
    {
        const QString h = hex32(v);
        return QStringLiteral("%1 %2 %3 %4").arg(h.mid(0, 2), h.mid(2, 2), h.mid(4, 2), h.mid(6, 2));
    }

    QStringList& lines() { return m_lines; }

private:
    const QByteArray& m_image;
    bool m_zh;
    QStringList m_lines;
};

struct OverviewRow {
    const char* zh;
    const char* en;   // null: Chinese only
};

const OverviewRow kOverview[] = {
    {"// ========================================", "// ========================================"},
    {"// 结构化数组数据（带头部和CRC校验）", "// Structured Array Data with Header and CRC"},
    {"// ========================================", "// ========================================"},
    {"// ", "// "},
    {"// 数据结构:", "// Data Structure:"},
    {"// [头部] (40字节)", "// [Header] (40 bytes)"},
    {"//   - 魔数 (2字节): 0xAA 0x55", "//   - Magic Number (2 bytes): 0xAA 0x55"},
    {"//   - 版本号 (1字节): 0x01", "//   - Version (1 byte): 0x01"},
    {"//   - 部分数量 (1字节): 0x04", "//   - Part Count (1 byte): 0x04"},
    {"//   - 部分1偏移量 (4字节, 大端序)", "//   - Part 1 Offset (4 bytes, big-endian)"},
    {"//   - 部分1长度 (4字节, 大端序)", "//   - Part 1 Length (4 bytes, big-endian)"},
    {"//   - 部分2偏移量 (4字节, 大端序)", "//   - Part 2 Offset (4 bytes, big-endian)"},
    {"//   - 部分2长度 (4字节, 大端序)", "//   - Part 2 Length (4 bytes, big-endian)"},
    {"//   - 部分3偏移量 (4字节, 大端序)", "//   - Part 3 Offset (4 bytes, big-endian)"},
    {"//   - 部分3长度 (4字节, 大端序)", "//   - Part 3 Length (4 bytes, big-endian)"},
    {"//   - 部分4偏移量 (4字节, 大端序)", "//   - Part 4 Offset (4 bytes, big-endian)"},
    {"//   - 部分4长度 (4字节, 大端序)", "//   - Part 4 Length (4 bytes, big-endian)"},
    {"//   - 头部CRC32校验码 (4字节, 大端序)", "//   - Header CRC32 (4 bytes, big-endian)"},
    {"// ", "// "},
    {"// [部分1: 资源编码]", "// [Part 1: Resource Encodings]"},
    {"//   - 分隔符 (2字节): 0xFF 0x01", "//   - Separator (2 bytes): 0xFF 0x01"},
    {"//   - 数据长度 (4字节, 大端序)", "//   - Data Length (4 bytes, big-endian)"},
    {"//   - 传感器数据", "//   - Sensor Data"},
    {"//   - 执行器数据", "//   - Actuator Data"},
    {"//   - 节点触发标志头部", nullptr},
    {"//   - 部分CRC32校验码 (4字节, 大端序)", "//   - Part CRC32 (4 bytes, big-endian)"},
    {"// ", "// "},
    {"// [部分2: 全局线程表]", "// [Part 2: Global Thread Table]"},
    {"//   - 分隔符 (2字节): 0xFF 0x02", "//   - Separator (2 bytes): 0xFF 0x02"},
    {"//   - 数据长度 (4字节, 大端序)", "//   - Data Length (4 bytes, big-endian)"},
    {"//   - 索引头部:", "//   - Index Header:"},
    {"//       * 线程行数 (4字节)", "//       * Thread row count (4 bytes)"},
    {"//       * 每行偏移量表 (4字节 * 行数)", "//       * Offset table for each row (4 bytes * row count)"},
    {"//   - 线程表数据 (CSV编码)", "//   - Thread Table Data (CSV encoded)"},
    {"//   - 部分CRC32校验码 (4字节, 大端序)", "//   - Part CRC32 (4 bytes, big-endian)"},
    {"// ", "// "},
    {"// [部分3: 节点动作表]", "// [Part 3: Node Action Table]"},
    {"//   - 分隔符 (2字节): 0xFF 0x03", "//   - Separator (2 bytes): 0xFF 0x03"},
    {"//   - 数据长度 (4字节, 大端序)", "//   - Data Length (4 bytes, big-endian)"},
    {"//   - 索引头部:", "//   - Index Header:"},
    {"//       * 指令总数 (4字节)", "//       * Total instruction count (4 bytes)"},
    {"//       * 每条指令偏移量表 (优先触发标志1字节 + 偏移量3字节) * 指令数",
     "//       * Offset table for each instruction (Priority Trigger Flag 1 byte + Offset 3 bytes) * instruction count"},
    {"//   - 动作表数据 (线程内从触发对象动作到等待对象状态的指令)",
     "//   - Action Table Data (instructions from trigger object action to wait object state within threads)"},
    {"//     格式: 节点ID(2字节) + 线程号(2字节) + 节点指针表起始(1字节) + 动作序号(1字节) + 动作全局索引(1字节) + "
     "状态全局索引(1字节) + 索引差(1字节) = 9字节",
     "//     Format: NodeID(2 bytes) + ThreadNum(2 bytes) + NodePtrStart(1 byte) + ActionSeq(1 byte) + "
     "ActionGlobalIndex(1 byte) + StateGlobalIndex(1 byte) + IndexDiff(1 byte) = 9 bytes"},
    {"//     优先触发标志在索引头部偏移量表中: 00=普通触发, 01=优先触发",
     "//     Priority Trigger Flag in index header offset table: 00=Normal, 01=Priority"},
    {"//     偏移量: 3字节，最大支持16MB偏移", "//     Offset: 3 bytes, max 16MB offset supported"},
    {"//   - 部分CRC32校验码 (4字节, 大端序)", "//   - Part CRC32 (4 bytes, big-endian)"},
    {"// ", "// "},
    {"// [部分4: 节点程序编码]", "// [Part 4: Node Program Encodings]"},
    {"//   - 分隔符 (2字节): 0xFF 0x04", "//   - Separator (2 bytes): 0xFF 0x04"},
    {"//   - 数据长度 (4字节, 大端序)", "//   - Data Length (4 bytes, big-endian)"},
    {"//   - 指令索引头部:", "//   - Instruction Index Header:"},
    {"//       * 指令总数 (4字节)", "//       * Total instruction count (4 bytes)"},
    {"//       * 每条指令偏移量表 (4字节 * 指令数)", "//       * Offset table for each instruction (4 bytes * instruction count)"},
    {"//   - 程序数据 (所有节点的所有指令)", "//   - Program Data (all instructions from all nodes)"},
    {"//   - 部分CRC32校验码 (4字节, 大端序)", "//   - Part CRC32 (4 bytes, big-endian)"},
    {"// ", "// "},
    {"// ========================================", "// ========================================"},
};

struct ModuleLabel {
    const char* titleZh;   // null: no title line
    const char* titleEn;
    const char* labelZh;
    const char* labelEn;
    const char* emptyZh;
    const char* emptyEn;
};

const ModuleLabel kModules[6] = {
    {nullptr, nullptr, "所有数据管道数据", "All pipeline data", "// 无数据管道数据", "// No pipeline data"},
    {"// --- 通信接口编码 ---", "// --- Communication Interface Encodings ---", "所有通信接口数据",
     "All Communication Interface Data", "// 无通信接口数据", "// No communication interface data"},
    {nullptr, nullptr, "所有传感器数据", "All sensor data", "// 无传感器数据", "// No sensor data"},
    {nullptr, nullptr, "所有执行器数据", "All actuator data", "// 无执行器数据", "// No actuator data"},
    {"// --- 节点触发标志头部 ---", "// --- Node Trigger Headers ---", "节点触发标志头部", "Node Trigger Headers",
     "// 无节点触发标志头部数据", "// No node trigger header data"},
    {"// --- 变量类型Modbus地址映射 ---", "// --- Variable Type Modbus Address Mapping ---", "变量类型Modbus地址映射",
     "Variable Type Modbus Address Mapping", "// 无变量类型Modbus地址映射数据",
     "// No variable type Modbus address mapping data"},
};

} // namespace

QString GlobalDataEncoder::getStructuredArrayFormatted(bool chinese) const
{
    const QByteArray image = getStructuredArrayData();
    ImageListing out(image, chinese);
    auto titleOf = [this](int nodeId) {
        const auto it = nodeEncodings.constFind(nodeId);
        return it != nodeEncodings.cend() ? it->nodeTitle : QStringLiteral("Node%1").arg(nodeId);
    };

    for (const OverviewRow& row : kOverview) {
        if (chinese)
            out.line(QString::fromUtf8(row.zh));
        else if (row.en)
            out.line(QString::fromUtf8(row.en));
    }
    out.empty();

    out.line(kRule);
    out.line(out.t("// 头部 (40字节)", "// Header (40 bytes)"));
    out.line(kRule);
    if (out.size() >= 40) {
        out.line(out.byteList(0, 40));
        out.empty();
        out.upperLine(out.t("// 魔数: 0x%1 0x%2", "// Magic Number: 0x%1 0x%2").arg(out.hexByte(0), out.hexByte(1)));
        out.upperLine(out.t("// 版本号: 0x%1", "// Version: 0x%1").arg(out.hexByte(2)));
        out.line(out.t("// 部分数量: %1", "// Part Count: %1").arg(static_cast<uint8_t>(image[3])));
        for (int n = 1; n <= 4; ++n)
            out.line(out.t("// 部分%1 - 偏移量: %2, 长度: %3", "// Part %1 - Offset: %2, Length: %3")
                         .arg(n)
                         .arg(out.u32(4 + 8 * (n - 1)))
                         .arg(out.u32(8 + 8 * (n - 1))));
        out.upperLine(out.t("// 头部CRC32: 0x%1", "// Header CRC32: 0x%1").arg(out.hex32(out.u32(36))));
        out.empty();

        const char* titles[4][2] = {{"// 部分1: 资源编码", "// Part 1: Resource Encodings"},
                                    {"// 部分2: 全局线程表", "// Part 2: Global Thread Table"},
                                    {"// 部分3: 节点动作表", "// Part 3: Node Action Table"},
                                    {"// 部分4: 节点程序编码", "// Part 4: Node Program Encodings"}};
        qint64 p = 40;
        for (int part = 1; part <= 4; ++part) {
            out.line(kRule);
            out.line(out.t(titles[part - 1][0], titles[part - 1][1]));
            out.line(kRule);
            if (out.size() < p + 6) {
                out.line(out.t("// 错误: 数据不足", "// ERROR: Not enough data"));
                continue;
            }
            out.upperLine(out.t("// 分隔符: 0X%1", "// Separator: 0X%1").arg(out.hexByte(p) + out.hexByte(p + 1)));
            const qint64 length = out.u32(p + 2);
            out.line(out.t("// 数据长度: %1字节", "// Data Length: %1 bytes").arg(length));
            const qint64 d = p + 6;
            const qint64 e = d + length;
            qint64 crcAt = d;
            if (out.size() < e) {
                out.line(out.t("// 错误: 数据长度超出缓冲区大小", "// ERROR: Data length exceeds buffer size"));
            } else {
                crcAt = e;
                if (part == 1) {
                    out.empty();
                    out.line(out.t("// --- 索引头部（从二进制读取） ---", "// --- Index Header (Read from binary) ---"));
                    qint64 moduleData = d;
                    QList<qint64> offsets;
                    if (length >= 4) {
                        const uint32_t count = out.u32(d);
                        out.line(out.t("// 模块数量: %1", "// Module Count: %1").arg(count));
                        out.line(out.t("// 模块偏移量（索引头部数据）:", "// Module Offsets (Index Header Data):"));
                        moduleData = d + 4;
                        if (count > 0 && length >= 8) {
                            for (qint64 q = d + 4; offsets.size() < qint64(count) && q + 4 <= e; q += 4) {
                                offsets.append(out.u32(q));
                                out.line(out.pairs32(out.u32(q)));
                                moduleData = q + 4;
                            }
                        }
                        out.empty();
                    } else {
                        out.line(out.t("// 错误: 索引头部数据不足", "// ERROR: Not enough index header data"));
                    }
                    out.line(out.t("// --- 实际数据（索引头部后） ---", "// --- Actual Data (After Index Header) ---"));
                    out.line(out.t("// 数据:", "// Data:"));
                    for (int k = 0; k < 6; ++k) {
                        const ModuleLabel& label = kModules[k];
                        const bool read = k < offsets.size();
                        if (read) {
                            // Offsets pointing outside the part are held to its data.
                            const qint64 from = std::clamp(moduleData + offsets[k], moduleData, e);
                            qint64 to = e;
                            if (k != 5 && k + 1 < offsets.size())
                                to = std::clamp(moduleData + offsets[k + 1], from, e);
                            if (label.titleZh)
                                out.line(out.t(label.titleZh, label.titleEn));
                            if (to > from)
                                out.line(QStringLiteral("%1    // %2").arg(out.byteList(from, to), out.t(label.labelZh, label.labelEn)));
                            else
                                out.line(out.t(label.emptyZh, label.emptyEn));
                            out.empty();
                        } else if (!label.titleZh) {
                            out.empty();
                        }
                    }
                } else {
                    const QString countLine = part == 2 ? out.t("// 线程行数: %1", "// Thread row count: %1")
                                                        : out.t("// 指令总数: %1", "// Total instruction count: %1");
                    qint64 body = d;
                    if (length >= 4) {
                        const qint64 count = out.u32(d);
                        out.empty();
                        out.line(out.t("// --- 索引头部 ---", "// --- Index Header ---"));
                        out.line(countLine.arg(count));
                        out.line(out.t("// 索引头部数据:", "// Index header data:"));
                        const qint64 indexEnd = std::min(e, d + 4 + 4 * count);
                        if (part == 3) {
                            body = d + 4;
                            if (count > 0) {
                                for (qint64 q = d + 4; q + 4 <= indexEnd; q += 4) {
                                    out.line(out.byteList(q, q + 4));
                                    body = q + 4;
                                }
                            }
                        } else {
                            for (qint64 q = d; q < indexEnd; q += 4) {
                                out.line(out.byteList(q, std::min(q + 4, indexEnd)));
                                out.empty();
                            }
                            body = indexEnd;
                        }
                    }
                    out.line(out.t("// 数据:", "// Data:"));
                    if (part == 2) {
                        qint64 q = body;
                        for (const GlobalThreadInfo& info : std::as_const(threadInfos)) {
                            if (q >= e)
                                break;
                            const qint64 to = std::min(q + 8, e);
                            out.line(QStringLiteral("%1       // Node %2: %3 - Thread %4")
                                         .arg(out.byteList(q, to), QString::number(info.nodeId),
                                              titleOf(info.nodeId), QString::number(info.threadNumber)));
                            out.empty();
                            q = to;
                        }
                    } else if (part == 3) {
                        qint64 q = body;
                        for (; q + 9 <= e; q += 9) {
                            const int nodeId = (static_cast<uint8_t>(image[int(q)]) << 8) | static_cast<uint8_t>(image[int(q + 1)]);
                            const int thread = (static_cast<uint8_t>(image[int(q + 2)]) << 8) | static_cast<uint8_t>(image[int(q + 3)]);
                            out.line(QStringLiteral("%1    // Node %2: %3 - Thread %4, ActionSeq:A%5, Action@%6 -> State@%7, IndexDiff:%8")
                                         .arg(out.byteList(q, q + 9), QString::number(nodeId), titleOf(nodeId),
                                              QString::number(thread),
                                              QString::number(static_cast<uint8_t>(image[int(q + 5)])),
                                              QString::number(static_cast<uint8_t>(image[int(q + 6)])),
                                              QString::number(static_cast<uint8_t>(image[int(q + 7)])),
                                              QString::number(static_cast<uint8_t>(image[int(q + 8)]))));
                            out.empty();
                        }
                        if (q < e)
                            out.line(QStringLiteral("%1    // %2 (剩余数据)").arg(out.byteList(q, e), out.t("剩余字节", "Remaining bytes")));
                    } else {
                        for (qint64 q = body; q < e; q += 16) {
                            const qint64 to = std::min(q + 16, e);
                            out.line(QStringLiteral("%1    // %2 %3-%4")
                                         .arg(out.byteList(q, to), out.t("字节", "Bytes"), QString::number(q),
                                              QString::number(to - 1)));
                        }
                    }
                }
            }
            if (out.size() >= crcAt + 4) {
                out.upperLine(out.t("// 部分CRC32: 0X%1", "// Part CRC32: 0X%1").arg(out.hex32(out.u32(crcAt))));
                p = crcAt + 4;
            } else {
                p = crcAt;
            }
            out.empty();
        }
    }

    out.line(kRule);
    out.line(out.t("// 统计信息", "// Statistics"));
    out.line(kRule);
    out.line(out.t("// 总大小: %1字节", "// Total size: %1 bytes").arg(image.size()));
    out.line(out.t("// 总节点数: %1", "// Total nodes: %1").arg(nodeEncodings.size()));
    out.line(out.t("// 总线程数: %1", "// Total threads: %1").arg(threadInfos.size()));
    out.line(out.t("// 总指令数: %1", "// Total instructions: %1").arg(totalInstructions));
    out.line(out.t("// 总传感器数: %1", "// Total sensors: %1").arg(sensorCount));
    out.line(out.t("// 总执行器数: %1", "// Total actuators: %1").arg(actuatorCount));
    return out.lines().join(QLatin1Char('\n'));
}
