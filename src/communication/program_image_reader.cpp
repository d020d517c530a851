#include "communication/program_image_reader.h"

namespace {

uint32_t be32(const QByteArray& bytes, int offset)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) << 24)
         | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 16)
         | (static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 2])) << 8)
         | static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 3]));
}

// Bytes of a motor record that the axis parameters need, counted from the
// record's first byte (number, code, length, axis, fields).
int requiredMotorRecordSize(uint8_t signalCode)
{
    switch (signalCode) {
    case 3: return 36;   // STEPPER: eight 32-bit fields, bytes 4-35
    case 4: return 22;   // SERVO: four 32-bit fields and decimal places, bytes 4-21
    case 5: return 38;   // ETHERCAT: eight 32-bit fields and the homing time-out, bytes 4-37
    default: return 0;
    }
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

uint32_t MotorActuatorRecord::field32(int recordOffset) const
{
    return recordOffset + 4 <= bytes.size() ? be32(bytes, recordOffset) : 0;
}

uint16_t MotorActuatorRecord::field16(int recordOffset) const
{
    if (recordOffset + 2 > bytes.size())
        return 0;
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[recordOffset]) << 8)
                                 | static_cast<uint8_t>(bytes[recordOffset + 1]));
}

uint32_t ProgramImageReader::crc32(const QByteArray& bytes)
{
    static const auto table = [] {
        struct T { uint32_t v[256]; } t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes)
        crc = table.v[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool ProgramImageReader::read(const QByteArray& image, ProgramImageLayout* layout, QString* error)
{
    ProgramImageLayout result;
    if (image.size() < kHeaderSize)
        return fail(error, QStringLiteral("文件头不完整（%1 字节）").arg(image.size()));
    if (static_cast<uint8_t>(image[0]) != 0xAA || static_cast<uint8_t>(image[1]) != 0x55)
        return fail(error, QStringLiteral("文件头标识不是 AA 55"));
    if (static_cast<uint8_t>(image[3]) != 4)
        return fail(error, QStringLiteral("部分数量不是 4"));
    if (crc32(image.left(36)) != be32(image, 36))
        return fail(error, QStringLiteral("文件头校验失败"));

    const qint64 partOffset = be32(image, 4);
    const qint64 partLength = be32(image, 8);
    const qint64 partStart = kHeaderSize + partOffset;
    if (partLength < 10 || partStart + partLength > image.size())
        return fail(error, QStringLiteral("资源编码部分超出镜像范围"));
    if (static_cast<uint8_t>(image[int(partStart)]) != 0xFF || static_cast<uint8_t>(image[int(partStart) + 1]) != 0x01)
        return fail(error, QStringLiteral("资源编码部分的分隔符不是 FF 01"));
    const qint64 dataLength = be32(image, int(partStart) + 2);
    if (dataLength + 10 != partLength)
        return fail(error, QStringLiteral("资源编码部分的数据长度与文件头不符"));
    const int dataStart = int(partStart) + 6;
    const QByteArray data = image.mid(dataStart, int(dataLength));
    if (crc32(data) != be32(image, dataStart + int(dataLength)))
        return fail(error, QStringLiteral("资源编码部分校验失败"));

    if (data.size() < 4)
        return fail(error, QStringLiteral("资源编码部分缺少模块索引"));
    const uint32_t moduleCount = be32(data, 0);
    if (moduleCount != kModuleCount || data.size() < int(4 + 4 * moduleCount))
        return fail(error, QStringLiteral("资源编码部分的模块数量无效（%1）").arg(moduleCount));
    const int modulesStart = 4 + 4 * int(moduleCount);
    const int modulesSize = data.size() - modulesStart;
    QList<int> offsets;
    for (uint32_t k = 0; k < moduleCount; ++k) {
        const uint32_t offset = be32(data, 4 + 4 * int(k));
        if (offset > uint32_t(modulesSize) || (!offsets.isEmpty() && int(offset) < offsets.last()))
            return fail(error, QStringLiteral("模块 %1 的偏移量无效").arg(k));
        offsets << int(offset);
    }
    offsets << modulesSize;
    auto module = [&](int k) { return data.mid(modulesStart + offsets[k], offsets[k + 1] - offsets[k]); };

    result.resourcePartOffset = int(partStart);
    result.resourceDataOffset = dataStart;
    result.moduleCount = int(moduleCount);
    result.mapModuleOffset = dataStart + modulesStart + offsets[kMapModule];
    result.variableTypeMap = module(kMapModule);
    if (result.variableTypeMap.isEmpty())
        return fail(error, QStringLiteral("缺少变量类型Modbus地址映射"));
    if (result.variableTypeMap.size() % 6 != 0)
        return fail(error, QStringLiteral("变量类型Modbus地址映射长度无效（%1 字节）").arg(result.variableTypeMap.size()));

    const QByteArray actuators = module(kActuatorModule);
    const int actuatorsStart = dataStart + modulesStart + offsets[kActuatorModule];
    int cursor = 0;
    while (cursor < actuators.size()) {
        if (cursor + 3 > actuators.size())
            return fail(error, QStringLiteral("执行器记录不完整（偏移 %1）").arg(actuatorsStart + cursor));
        const int size = 3 + static_cast<uint8_t>(actuators[cursor + 2]);
        if (cursor + size > actuators.size())
            return fail(error, QStringLiteral("执行器记录超出模块范围（偏移 %1）").arg(actuatorsStart + cursor));
        const uint8_t code = static_cast<uint8_t>(actuators[cursor + 1]);
        const int required = requiredMotorRecordSize(code);
        if (required > 0) {
            if (size < required)
                return fail(error, QStringLiteral("电机执行器记录长度不足（偏移 %1）").arg(actuatorsStart + cursor));
            MotorActuatorRecord record;
            record.offset = actuatorsStart + cursor;
            record.number = static_cast<uint8_t>(actuators[cursor]);
            record.signalCode = code;
            record.axis = static_cast<uint8_t>(actuators[cursor + 3]);
            record.bytes = actuators.mid(cursor, size);
            result.motorRecords << record;
        }
        cursor += size;
    }

    if (layout)
        *layout = result;
    return true;
}
