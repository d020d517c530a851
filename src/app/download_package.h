#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TypedVariableManager;

// The download package: every frame of one complete download behind a
// 24-byte header and closed by a CRC-32, for a device or tool that replays
// the download without this program; beside it a text listing of the
// frames and the variables for checking by eye. All numbers big-endian.
namespace DownloadPackageFile {

constexpr char kMagic[] = "QVPK";
constexpr int kHeaderSize = 24;
constexpr uint16_t kFragmentSize = 240;

// One variable as the listing shows it.
struct ListedVariable {
    QString typeCode;
    int index = 0;
    QString name;
    uint16_t address = 0;   // the type's base plus registers per index times the index
    int size = 0;
    QString value;
};

uint32_t fragmentCount(uint32_t imageLength);

// Header, frame records (u16 length and the frame) and the CRC-32 of all
// bytes before it.
QByteArray packageBytes(const QList<QByteArray>& frames, uint32_t imageLength);

// The listed address of a variable of a type, or -1 for a type the listing
// leaves out (K and any type without registers).
int listedAddress(const QString& typeCode, int index);

// The variables of the store, type by type (G, W, V, F, Z, T, C), each in
// its table's order; types without a table are left out.
QList<ListedVariable> storeVariables(TypedVariableManager& store);

// The companion text, lines joined by line feeds, none after the last.
QString listingText(const QList<QByteArray>& frames, uint32_t imageLength, const QList<ListedVariable>& variables);

// "<folder>/<complete base name>.txt" beside the package.
QString companionTextPath(const QString& packagePath);

} // namespace DownloadPackageFile
