#pragma once

#include "encoding/checksums.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The Modbus serial line's checks over the one CRC-16 (encoding/checksums.h),
// the big-endian word every Modbus frame carries and the hex text the
// communication logs use for frames.

using encoding::crc16Modbus;
using encoding::crc16Modbus_table;

// Appends a register address, count or value, high byte first.
void appendModbusWord(QByteArray& frame, uint16_t value);

// The word at `offset` (high byte first); the caller has checked the length.
uint16_t modbusWordAt(const QByteArray& frame, int offset);

// Appends the CRC-16/MODBUS of the frame, low byte first.
void appendCrc16Modbus(QByteArray& frame);

// True when the frame ends in the CRC-16/MODBUS of the bytes before it.
bool hasValidCrc16Modbus(const QByteArray& frameWithCrc);

// CRC-16/MODBUS of the bytes (0xFFFF for none), over the one CRC routine.
uint16_t crc16_modbus_calc(const unsigned char* data, unsigned int length);

// Longitudinal redundancy check of Modbus ASCII: two's complement of the
// 8-bit sum; 0 for no bytes.
uint8_t verifyLRC(const unsigned char* data, unsigned int length);

// "01 70 02 00 03": upper-case hex pairs separated by blanks.
QString toHexText(const QByteArray& bytes);
