// The headerless binary form of an encoding run: a one-byte module index,
// the resource modules and the node records back to back, with its
// hexadecimal text, its commented listing and the listing's exports.
#include "encoding/global_data_encoder.h"

#include "encoding/image_layout.h"
#include "encoding/image_record_writer.h"

#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

#include <array>

namespace img = encoding::image;

namespace {

const QString kRule = QStringLiteral("// ========================================");

// The index: the module count and one start byte per module.
constexpr int kIndexSize = 1 + img::kModuleCount;
constexpr int kMaxOneByteOffset = 0xFF;

struct ModuleText {
    const char16_t* name;          // in messages
    const char16_t* treeChinese;   // line of the structure tree
    const char16_t* treeEnglish;
    const char16_t* headingChinese;
    const char16_t* headingEnglish;
    const char16_t* bytesChinese;   // the bytes line: %1 the bytes, %2-%3 where they lie
    const char16_t* bytesEnglish;
};

const ModuleText kModules[img::kModuleCount] = {
    {u"数据管道编码", u"模块0：数据管道编码", u"Module 0: Data pipeline encodings",
     u"// === 模块0: 数据管道编码 ===", u"// === Module 0: Data Pipeline Encodings ===",
     u"%1         // [字节 %2-%3] 所有数据管道数据",
     u"%1         // [Byte %2-%3] All pipeline data"},
    {u"通信接口编码", u"模块1：通信接口编码", u"Module 1: Communication interface encodings",
     u"// === 模块1: 通信接口编码 ===", u"// === Module 1: Communication Interface Encodings ===",
     u"%1         // [字节 %2-%3] 所有通信接口数据",
     u"%1         // [Byte %2-%3] All comm interface data"},
    {u"传感器数据", u"模块2：所有传感器数据", u"Module 2: All sensor data",
     u"// === 模块2: 传感器编码 ===", u"// === Module 2: Sensor Encodings ===",
     u"%1         // [字节 %2-%3] 所有传感器数据",
     u"%1         // [Byte %2-%3] All sensor data"},
    {u"执行器数据", u"模块3：所有执行器数据", u"Module 3: All actuator data",
     u"// === 模块3: 执行器编码 ===", u"// === Module 3: Actuator Encodings ===",
     u"%1         // [字节 %2-%3] 所有执行器数据",
     u"%1         // [Byte %2-%3] All actuator data"},
    {u"节点触发标志头部", u"模块4：节点触发标志头部", u"Module 4: Node trigger headers",
     u"// === 模块4: 节点触发标志头部 ===", u"// === Module 4: Node Trigger Headers ===",
     u"%1         // [字节 %2-%3] 所有节点触发标志头部",
     u"%1         // [Byte %2-%3] All node trigger headers"},
    {u"变量类型Modbus地址映射", u"模块5：变量类型Modbus地址映射", u"Module 5: Variable type Modbus mapping",
     u"// === 模块5: 变量类型Modbus地址映射 ===", u"// === Module 5: Variable Type Modbus Mapping ===",
     u"%1         // [字节 %2-%3] 变量类型Modbus地址映射数据",
     u"%1         // [Byte %2-%3] Variable type Modbus mapping data"},
    {u"系统参数模块", u"模块6：系统参数模块", u"Module 6: System parameter module",
     u"// === 模块6: 系统参数模块 ===", u"// === Module 6: System Parameter Module ===",
     u"%1         // [字节 %2-%3] 系统参数数据",
     u"%1         // [Byte %2-%3] System parameter data"},
};

QString text(const char16_t* s) { return QString::fromUtf16(s); }

QString spacedHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

} // namespace

QByteArray GlobalDataEncoder::getBinaryEncodedData(QString* error) const
{
    std::array<QByteArray, img::kModuleCount> modules;
    for (int m = 0; m < img::kModuleCount; ++m)
        modules[m] = getModuleEncoding(m);

    QByteArray out;
    out.append(char(img::kModuleCount));
    int start = kIndexSize;
    for (int m = 0; m < img::kModuleCount; ++m) {
        // One byte per offset: a module further out cannot be addressed, and
        // a cut offset would send the reader into the wrong module.
        if (start > kMaxOneByteOffset) {
            if (error)
                *error = QStringLiteral("无头二进制格式: 模块%1 (%2) 的起始偏移量 %3 超出1字节范围 (0-255)")
                             .arg(m)
                             .arg(text(kModules[m].name))
                             .arg(start);
            return QByteArray();
        }
        out.append(char(start));
        start += int(modules[m].size());
    }
    for (const QByteArray& module : modules)
        out.append(module);

    for (auto it = nodeEncodings.cbegin(); it != nodeEncodings.cend(); ++it) {
        for (const QString& line : img::instructionLines(it->triggerHeader))
            out.append(img::encodeCSVLineToBinary(line));
        for (const QByteArray& record : recordsOf(it.key(), *it).records)
            out.append(record);
    }
    if (error)
        error->clear();
    return out;
}

QString GlobalDataEncoder::getBinaryEncodedHexString() const
{
    return spacedHex(getBinaryEncodedData());
}

QString GlobalDataEncoder::getBinaryEncodedFormatted(bool chinese) const
{
    auto pick = [chinese](const char16_t* zh, const char16_t* en) { return text(chinese ? zh : en); };

    QString error;
    const QByteArray data = getBinaryEncodedData(&error);
    if (!error.isEmpty())
        return QStringList{pick(u"// 无法生成无头二进制格式:", u"// The headerless binary form cannot be built:"),
                           QStringLiteral("// ") + error}
            .join(QLatin1Char('\n'));

    QStringList lines{kRule,
                      pick(u"// 全局程序数据 (uint8_t 二进制格式)", u"// Global Program Data (uint8_t binary format)"),
                      kRule,
                      pick(u"// 格式: 所有值编码为 uint8_t", u"// Format: All values encoded as uint8_t"),
                      pick(u"// - 值 0-255: 1 字节", u"// - Values 0-255: 1 byte"),
                      pick(u"// - 值 256-65535: 2 字节 (大端序)", u"// - Values 256-65535: 2 bytes (big-endian)"),
                      pick(u"// - 线程号: 2 字节 (大端序)", u"// - Thread number: 2 bytes (big-endian)"),
                      pick(u"// 示例: 1 = 0x0001 -> 00 01", u"// Example: 1 = 0x0001 -> 00 01"),
                      QString()};

    // Part 1: the index and the modules exactly as the bytes hold them.
    lines << QString() << kRule << pick(u"// 第1部分: 资源编码", u"// Part 1: Resource Encodings") << kRule
          << pick(u"// 模块结构:", u"// Module structure:")
          << pick(u"// ├─ 索引头部（模块数量 + 7个模块偏移量）", u"// ├─ Index header (module count + 7 offsets)");
    for (int m = 0; m < img::kModuleCount; ++m)
        lines << (m + 1 < img::kModuleCount ? QStringLiteral("// ├─ ") : QStringLiteral("// └─ "))
                     + pick(kModules[m].treeChinese, kModules[m].treeEnglish);
    lines << QString() << pick(u"// === 索引头部 ===", u"// === Index Header ===");

    const QByteArray index = data.left(kIndexSize);
    QStringList offsets;
    for (int m = 1; m < kIndexSize; ++m)
        offsets << QString::number(quint8(index[m]));
    lines << pick(u"%1         // [字节 %2-%3] 索引头部: 模块数量=%4, 偏移量=[%5]",
                  u"%1         // [Byte %2-%3] Index header: module count=%4, offsets=[%5]")
                 .arg(spacedHex(index), QStringLiteral("0"), QString::number(kIndexSize - 1),
                      QString::number(img::kModuleCount), offsets.join(QLatin1Char(',')))
          << QString();

    auto summary = [&](int m, int size) {
        switch (m) {
        case 0: return pick(u"// 数据管道总字节数: %1", u"// Total pipeline bytes: %1").arg(size);
        case 2: return pick(u"// 传感器总数: %1, 总字节数: %2", u"// Total sensors: %1, Total bytes: %2").arg(sensorCount).arg(size);
        case 3: return pick(u"// 执行器总数: %1, 总字节数: %2", u"// Total actuators: %1, Total bytes: %2").arg(actuatorCount).arg(size);
        case 4:
            return pick(u"// 触发标志头部数量: %1, 总字节数: %2", u"// Trigger header count: %1, Total bytes: %2")
                .arg(nodeTriggerHeaders.size())
                .arg(size);
        case 5: return pick(u"// 映射条目数: %1, 总字节数: %2", u"// Mapping entries: %1, Total bytes: %2").arg(size / 6).arg(size);
        default: return pick(u"// 总字节数: %1", u"// Total bytes: %1").arg(size);
        }
    };
    int offset = kIndexSize;
    for (int m = 0; m < img::kModuleCount; ++m) {
        const QByteArray module = getModuleEncoding(m);
        if (module.isEmpty())
            continue;
        const int size = int(module.size());
        lines << pick(kModules[m].headingChinese, kModules[m].headingEnglish) << summary(m, size) << QString()
              << pick(kModules[m].bytesChinese, kModules[m].bytesEnglish)
                     .arg(spacedHex(module), QString::number(offset), QString::number(offset + size - 1))
              << QString();
        offset += size;
    }

    // Part 2: every node's records; the position runs on from the modules.
    lines << QString() << kRule << pick(u"// 第2部分: 节点程序编码", u"// Part 2: Node Program Encodings") << kRule
          << QString();
    const QString recordForm = pick(u"%1         // [字节 %2] CSV: %3", u"%1         // [Byte %2] CSV: %3");
    auto appendRecord = [&](const QString& line, const QByteArray& record) {
        lines << recordForm.arg(formatBinaryData(record, 100)).arg(offset).arg(line);
        offset += int(record.size());
    };
    for (auto it = nodeEncodings.cbegin(); it != nodeEncodings.cend(); ++it) {
        lines << pick(u"// ===== 节点 %1: %2 =====", u"// ===== Node %1: %2 =====").arg(QString::number(it.key()), it->nodeTitle);
        for (const QString& line : img::instructionLines(it->triggerHeader))
            appendRecord(line, img::encodeCSVLineToBinary(line));
        const NodeRecords& records = recordsOf(it.key(), *it);
        for (int i = 0; i < records.lines.size(); ++i)
            appendRecord(records.lines[i], records.records[i]);
        lines << QString();
    }

    QStringList pointers;
    for (int value : globalPointerTable)
        pointers << QString::number(value);
    lines << kRule
          << pick(u"// 全局指令指针表 (字节位置)", u"// Global Instruction Pointer Table (Byte Positions)") << kRule
          << pick(u"// 每个指针表示一条指令的字节位置", u"// Each pointer indicates the byte position of an instruction")
          << pick(u"// 格式: 逗号分隔的十进制值", u"// Format: Decimal values separated by commas")
          << pick(u"// 指针 (共 %1 个):", u"// Pointers (%1 total):").arg(globalPointerTable.size())
          << pointers.join(QStringLiteral(", ")) << QString();

    lines << kRule << pick(u"// 全局线程表", u"// Global Thread Table") << kRule
          << pick(u"// 格式: 节点ID, 线程号, 线程起始索引, 线程结束索引",
                  u"// Format: NodeID, ThreadNum, ThreadStartIdx, ThreadEndIdx")
          << pick(u"// 线程起始/结束索引: 线程在指针表中的范围", u"// ThreadStartIdx/EndIdx: Thread's range in pointer table")
          << pick(u"// 注: 线程号在二进制编码中占2字节", u"// Note: ThreadNum occupies 2 bytes in binary encoding")
          << QString();
    for (const GlobalThreadInfo& info : std::as_const(threadInfos))
        lines << pick(u"// 节点 %1: %2 - 线程 %3", u"// Node %1: %2 - Thread %3")
                     .arg(QString::number(info.nodeId), info.nodeTitle, QString::number(info.threadNumber))
              << QStringLiteral("%1, %2, %3, %4")
                     .arg(info.nodeId)
                     .arg(info.threadNumber)
                     .arg(info.startPointer)
                     .arg(info.endPointer);
    lines << QString();

    const int total = int(data.size());
    lines << kRule << pick(u"// 统计信息", u"// Statistics") << kRule
          << pick(u"// 资源总字节数: %1 (数据管道: %2, 传感器: %3, 执行器: %4, 触发标志头部: %5, Modbus映射: %6)",
                  u"// Total resource bytes: %1 (pipeline: %2, sensors: %3, actuators: %4, trigger headers: %5, "
                  u"Modbus mapping: %6)")
                 .arg(totalResourceBytes)
                 .arg(pipelineEncodings.size())
                 .arg(sensorEncodings.size())
                 .arg(actuatorEncodings.size())
                 .arg(triggerHeaderEncodings.size())
                 .arg(modbusMappingEncodings.size())
          << pick(u"// 程序数据总字节数: %1", u"// Total program data bytes: %1").arg(total - totalResourceBytes)
          << pick(u"// 总字节数: %1", u"// Total bytes (all): %1").arg(total)
          << pick(u"// 总节点数: %1", u"// Total nodes: %1").arg(nodeEncodings.size())
          << pick(u"// 总线程数: %1", u"// Total threads: %1").arg(threadInfos.size())
          << pick(u"// 总指令数: %1", u"// Total instructions: %1").arg(totalInstructions)
          << pick(u"// 总传感器数: %1", u"// Total sensors: %1").arg(sensorCount)
          << pick(u"// 总执行器数: %1", u"// Total actuators: %1").arg(actuatorCount);
    return lines.join(QLatin1Char('\n'));
}

bool GlobalDataEncoder::exportToFile(const QString& filePath, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QString formError;
    getBinaryEncodedData(&formError);
    if (!formError.isEmpty())
        return fail(formError);

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(QStringLiteral("无法写入文件 %1: %2").arg(filePath, file.errorString()));
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream << exportToString();
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit())
        return fail(QStringLiteral("写入文件失败 %1: %2").arg(filePath, file.errorString()));
    if (error)
        error->clear();
    return true;
}
