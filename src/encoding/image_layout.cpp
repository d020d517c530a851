/*
 * Finds one part of a program image and hands back its data once the header and that part's frame
 * pass their checks. The checks run from the outside in: the header's CRC is compared before its
 * offsets are used, and the frame's bounds before its bytes are read. The other parts are not
 * looked at.
 */
#include "encoding/image_layout.h"

#include "encoding/checksums.h"

namespace encoding::image {

namespace {

QString partName(Part part)
{
    switch (part) {
    case Part::Resources: return QStringLiteral("资源编码部分");
    case Part::Threads: return QStringLiteral("全局线程表部分");
    case Part::Actions: return QStringLiteral("节点动作表部分");
    case Part::Programs: return QStringLiteral("节点程序编码部分");
    }
    return QString();
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

uint32_t readUInt32BE(const QByteArray& bytes, int at)
{
    // An offset without four bytes left reads as 0, which the caller cannot tell from a stored
    // zero.
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16)
         | (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

bool locatePart(const QByteArray& image, Part part, PartLocation* location, QString* error)
{
    if (image.size() < kHeaderSize)
        return fail(error, QStringLiteral("文件头不完整（%1 字节）").arg(image.size()));
    if (uint8_t(image[0]) != kMagic0 || uint8_t(image[1]) != kMagic1)
        return fail(error, QStringLiteral("文件头标识不是 AA 55"));
    if (uint8_t(image[3]) != kPartCount)
        return fail(error, QStringLiteral("部分数量不是 4"));
    if (crc32(image.constData(), kHeaderCrcOffset) != readUInt32BE(image, kHeaderCrcOffset))
        return fail(error, QStringLiteral("文件头校验失败"));

    const int number = int(part);
    const QString name = partName(part);
    // Summed in 64 bits, because a large stored offset could wrap in 32 bits and pass the range
    // check. For part 2 the offset is read at header byte 12, the length at 16.
    const qint64 partStart = kHeaderSize + qint64(readUInt32BE(image, partOffsetField(number)));
    const qint64 partLength = readUInt32BE(image, partLengthField(number));
    if (partLength < kPartFrameSize || partStart + partLength > image.size())
        return fail(error, QStringLiteral("%1超出镜像范围").arg(name));
    const int frame = int(partStart);
    if (uint8_t(image[frame]) != kPartSeparator || uint8_t(image[frame + 1]) != number)
        return fail(error, QStringLiteral("%1的分隔符不是 FF 0%2").arg(name).arg(number));
    const qint64 dataLength = readUInt32BE(image, frame + 2);
    // This ties the stored length to the checked frame, so the CRC read below stays inside it: 20
    // data bytes need a framed length of 30, with the CRC at frame + 26.
    if (dataLength + kPartFrameSize != partLength)
        return fail(error, QStringLiteral("%1的数据长度与文件头不符").arg(name));
    const int dataStart = frame + kPartDataOffset;
    const QByteArray data = image.mid(dataStart, int(dataLength));
    if (crc32(data) != readUInt32BE(image, dataStart + int(dataLength)))
        return fail(error, QStringLiteral("%1校验失败").arg(name));
    // Filled only after every check has passed; a null location just validates.
    if (location) {
        location->frameOffset = frame;
        location->dataOffset = dataStart;
        location->data = data;
    }
    return true;
}

} // namespace encoding::image
