/*
 * Assembles the bytes of a download package and the text listing that goes beside it. packageBytes
 * and listingText take the same kind of frame list and image length and both call fragmentCount,
 * so equal input gives equal counts. storeVariables collects the listing's rows from the variable
 * tables, with addresses worked out by listedAddress.
 */
#include "app/download_package.h"

#include "communication/modbus_crc.h"
#include "encoding/checksums.h"
#include "encoding/image_crc32.h"
#include "variables/typed_variable_manager.h"

#include <QDir>
#include <QFileInfo>

namespace DownloadPackageFile {

namespace {

struct ListedType {
    const char* code;
    uint16_t base;
    uint16_t registersPerIndex;
};

// The order of the listing and each type's register space.
constexpr ListedType kListedTypes[] = {
    {"G", 30000, 1}, {"W", 35000, 2}, {"V", 4000, 1}, {"F", 4500, 2},
    {"Z", 5000, 2},  {"T", 61000, 1}, {"C", 61100, 1},
};

} // namespace

uint32_t fragmentCount(uint32_t imageLength)
{
    // Rounds up, so a partly filled last fragment counts: kFragmentSize bytes give 1, one byte
    // more gives 2, and an empty image gives 0.
    return (imageLength + (kFragmentSize - 1)) / kFragmentSize;
}

QByteArray packageBytes(const QList<QByteArray>& frames, uint32_t imageLength)
{
    QByteArray bytes(kMagic, 4);
    // The length is passed because the bytes hold zeros; without it the append would stop at the
    // first one.
    bytes.append("\x00\x01", 2);
    encoding::image::writeUInt16BE(bytes, static_cast<uint16_t>(frames.size()));
    bytes.append("\x01\x00\x00\x00", 4);
    encoding::image::writeUInt32BE(bytes, imageLength);
    encoding::image::writeUInt32BE(bytes, fragmentCount(imageLength));
    encoding::image::writeUInt16BE(bytes, kFragmentSize);
    bytes.append("\x00\x00", 2);
    for (const QByteArray& frame : frames) {
        // Each frame follows its own length in two bytes, which can express up to 65535 bytes.
        encoding::image::writeUInt16BE(bytes, static_cast<uint16_t>(frame.size()));
        bytes.append(frame);
    }
    // The checksum is worked out before it is appended, so it covers all bytes ahead of it, magic
    // included.
    encoding::image::writeUInt32BE(bytes, encoding::crc32(bytes));
    return bytes;
}

// W with index 3 gives 35000 + 2 * 3 = 35006; a code outside the table gives -1.
int listedAddress(const QString& typeCode, int index)
{
    for (const ListedType& type : kListedTypes)
        if (typeCode == QLatin1String(type.code))
            return static_cast<uint16_t>(type.base + type.registersPerIndex * index);
    return -1;
}

QList<ListedVariable> storeVariables(TypedVariableManager& store)
{
    QList<ListedVariable> listed;
    for (const ListedType& type : kListedTypes) {
        const QString code = QLatin1String(type.code);
        TypedVariableTable* table = store.getTable(code);
        // A type without a table is left out of the listing.
        if (!table)
            continue;
        for (const VariableEntry* entry : table->getAllVariables())
            listed.append({code, entry->index, entry->name, static_cast<uint16_t>(listedAddress(code, entry->index)),
                           entry->size, entry->value.toString()});
    }
    return listed;
}

QString listingText(const QList<QByteArray>& frames, uint32_t imageLength, const QList<ListedVariable>& variables)
{
    QStringList lines;
    lines << QStringLiteral("帧数量: %1").arg(frames.size());
    lines << QStringLiteral("编码总长度: %1").arg(imageLength);
    lines << QStringLiteral("分片数: %1  分片大小: %2").arg(fragmentCount(imageLength)).arg(kFragmentSize);
    for (int i = 0; i < frames.size(); ++i)
        lines << QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(frames[i].size()).arg(toHexText(frames[i]));
    lines << QString();
    lines << QStringLiteral("===== 变量清单（核对用，demo 不读）=====");
    lines << QStringLiteral("类型\t序号\t名称\t地址\t字节\t值");
    for (const ListedVariable& v : variables)
        // One pass over all six: a name or value holding "%2" stays as it is.
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                     .arg(v.typeCode, QString::number(v.index), v.name, QString::number(v.address),
                          QString::number(v.size), v.value);
    lines << QStringLiteral("（K 类坐标变量未列入：其值按 X/Y/Z/U 四个分量分别下发）");
    return lines.join(QLatin1Char('\n'));
}

QString companionTextPath(const QString& packagePath)
{
    // Only the last suffix is replaced: a.b.bin becomes a.b.txt in the same directory.
    const QFileInfo info(packagePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

} // namespace DownloadPackageFile
