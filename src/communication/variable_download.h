#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>

// What the variable step of the download needs of one typed variable.
struct DownloadVariable {
    QString typeCode;
    QString name;
    int index = 0;
    int size = 0;          // bytes
    QVariant value;
    QVariant defaultValue;
};

struct CoordinateInfo {
    QString axisName;      // "X", "Y", "Z" or "U"
    double value = 0.0;
    uint16_t reg = 0;
};

// x, y, z, u of a coordinate of the static coordinate table.
using CoordinateLookup = std::function<std::array<double, 4>(int index)>;

namespace VariableDownload {

// Types in the order in which the download visits them.
const QStringList& typeOrder();

// First holding register of a type's variables; -1 for a type the
// controller has no registers for (B).
int startRegister(const QString& typeCode);
int registersPerIndex(const QString& typeCode);

// The variable's value, or its default when the value is empty, or 0.
QVariant effectiveValue(const DownloadVariable& variable);

// The function-0x10 frame of a non-coordinate variable.
QByteArray variableFrame(uint8_t slave, const DownloadVariable& variable);

// The four components of a K variable: read from its value text
// ("X:.. Y:.. Z:.. U:.."), else from the coordinate table under the number
// in its name; registers follow the variable's own index.
QList<CoordinateInfo> coordinates(const DownloadVariable& variable, const CoordinateLookup& lookup);
QByteArray coordinateFrame(uint8_t slave, const CoordinateInfo& coordinate);
// The debug lines before a component's frame goes out: its value as sent
// in single precision, and that value's bytes and words.
void traceCoordinate(const CoordinateInfo& coordinate);

// The variables of the typed variable store, in download order.
QList<DownloadVariable> collectStoreVariables();

} // namespace VariableDownload
