#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class SerialManager;

// The tool's own single-variable frame (function 0x72): slave, 0x72, the
// type letter, the register address, the value's length and the value. It
// carries no CRC and no reply is read.
namespace variablewrite {

constexpr uint8_t kFunction = 0x72;

QByteArray buildFrame(int slaveAddress, int modbusAddr, const QVariant& value, const QString& typeCode);

// Writes the frame to the manager's port (logged), then pauses 50 ms
// whatever happened; false when there was no port or the write failed.
bool sendFrame(SerialManager& manager, int slaveAddress, int modbusAddr, const QVariant& value,
               const QString& typeCode);

} // namespace variablewrite
