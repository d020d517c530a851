#include "communication/program_image_reader.h"

#include "encoding/image_layout.h"

namespace {

uint32_t be32(const QByteArray& bytes, int offset)
{
    return encoding::image::readUInt32BE(bytes, offset);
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

bool ProgramImageReader::read(const QByteArray& image, ProgramImageLayout* layout, QString* error)
{
    ProgramImageLayout result;
    // Every part is checked, not only the one read here: a download must not
    // send an image of which any part is broken.
    namespace img = encoding::image;
    img::PartLocation resources;
    for (img::Part part : {img::Part::Resources, img::Part::Threads, img::Part::Actions, img::Part::Programs}) {
        img::PartLocation location;
        if (!img::locatePart(image, part, &location, error))
            return false;
        if (part == img::Part::Resources)
            resources = location;
    }
    const int partStart = resources.frameOffset;
    const int dataStart = resources.dataOffset;
    const QByteArray& data = resources.data;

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

    result.resourcePartOffset = partStart;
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
