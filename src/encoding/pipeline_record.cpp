#include "encoding/pipeline_record.h"

#include "encoding/image_crc32.h"
#include "encoding/image_record_writer.h"

namespace encoding {

VariableReference splitVariableReference(const QString& text)
{
    VariableReference ref;
    int digitAt = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            digitAt = i;
            break;
        }
        if (c.isLetter())
            ref.letters.append(c);
    }
    if (digitAt >= 0) {
        bool ok = false;
        const int n = text.mid(digitAt).toInt(&ok, 10);
        ref.number = ok ? n : 0;
    }
    return ref;
}

int pipelineNumber(const QString& name)
{
    static const QString kPrefix = QStringLiteral("管道");
    if (!name.startsWith(kPrefix))
        return 1;
    bool ok = false;
    const int n = name.mid(kPrefix.size()).toInt(&ok, 10);
    return ok && n > 0 ? n : 1;
}

int pipeEmptyFlagNumber(const QString& flag)
{
    if (flag.size() < 2)
        return 80;
    bool ok = false;
    const int n = flag.mid(1).toInt(&ok, 10);
    return ok ? n : 0;
}

PipelineRecord buildPipelineRecord(const PipelineRecordInput& input)
{
    PipelineRecord record;
    record.pipeNumber = pipelineNumber(input.name);
    record.head = splitVariableReference(input.head);
    record.tail = splitVariableReference(input.tail);
    record.location = splitVariableReference(input.location);
    record.emptyFlagNumber = pipeEmptyFlagNumber(input.emptyFlag);

    QByteArray& out = record.bytes;
    out.append(char(record.pipeNumber & 0xFF));
    out.append('\0');
    out.append(char(0x0D));
    out.append(char(record.pipeNumber & 0xFF));
    out.append(char(image::typeCodeToValue(input.dataType)));
    for (const VariableReference* ref : {&record.head, &record.tail, &record.location}) {
        out.append(ref->letters.isEmpty() ? char(0xFF) : char(image::typeCodeToValue(ref->letters)));
        image::writeUInt16BE(out, ref->number);
    }
    image::writeUInt16BE(out, record.emptyFlagNumber);
    return record;
}

} // namespace encoding
