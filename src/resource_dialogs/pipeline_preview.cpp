#include "resource_dialogs/pipeline_preview.h"

#include "encoding/image_record_writer.h"
#include "resources/device_data_encoding.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace pipeline {

int typeCodeToValue(const QString& code)
{
    if (code == QLatin1String("G"))
        return 2;
    if (code == QLatin1String("W"))
        return 3;
    if (code == QLatin1String("V"))
        return 4;
    return 0;
}

int dataTypeToValue(const QString& code)
{
    if (code == QLatin1String("W"))
        return 1;
    if (code == QLatin1String("V"))
        return 2;
    return 0;
}

Preview previewOf(const PreviewInput& input)
{
    const encoding::PipelineRecord record = encoding::buildPipelineRecord(
        {input.componentName, input.dataType, input.head, input.tail, input.location, input.emptyFlag});
    Preview preview;
    preview.bytes = record.bytes;
    preview.hex = deviceRecordHex(record.bytes);
    auto byte = [&](int i) { return int(quint8(record.bytes.at(i))); };
    preview.lines << QStringLiteral("字节 00: 组件序号 = %1").arg(byte(0))
                  << QStringLiteral("字节 01: 组件类型 = %1 (数据管道)").arg(byte(1))
                  << QStringLiteral("字节 02: 数据长度 = %1").arg(byte(2))
                  << QStringLiteral("字节 03: 管道序号 = %1").arg(byte(3))
                  << QStringLiteral("字节 04: 数据类型 = %1 (%2)").arg(byte(4)).arg(input.dataTypeText);
    struct Ref {
        const char* label;
        const encoding::VariableReference* ref;
        int at;
    };
    const Ref refs[] = {{"数据头", &record.head, 5}, {"数据尾", &record.tail, 8}, {"数据位置", &record.location, 11}};
    for (const Ref& r : refs) {
        const QString label = QString::fromUtf8(r.label);
        preview.lines << QStringLiteral("字节 %1: %2变量类型 = %3 (%4类型)")
                             .arg(r.at, 2, 10, QLatin1Char('0'))
                             .arg(label)
                             .arg(byte(r.at))
                             .arg(r.ref->letters)
                      << QStringLiteral("字节 %1-%2: %3变量序号 = %4")
                             .arg(r.at + 1, 2, 10, QLatin1Char('0'))
                             .arg(r.at + 2, 2, 10, QLatin1Char('0'))
                             .arg(label)
                             .arg(r.ref->number);
    }
    preview.lines << QStringLiteral("字节 14-15: 管道空标志 = %1").arg(byte(14) * 256 + byte(15));
    return preview;
}

QString normalisedName(const QString& name)
{
    static const QString kPrefix = QStringLiteral("管道");
    if (name.startsWith(kPrefix))
        return name;
    QString digits;
    for (const QChar c : name)
        if (c.isDigit())
            digits.append(QString::number(c.digitValue()));
    return kPrefix + digits;
}

bool variableExists(const QString& reference)
{
    if (reference.isEmpty())
        return false;
    const encoding::VariableReference ref = encoding::splitVariableReference(reference);
    if (ref.letters.isEmpty())
        return false;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(ref.letters) : nullptr;
    return table && table->getVariableByIndex(ref.number) != nullptr;
}

int firstUnusedNumber(const QStringList& ids)
{
    int n = 1;
    while (ids.contains(QString::number(n)))
        ++n;
    return n;
}

} // namespace pipeline
