#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Checksums of the Modbus serial line and the hex text the communication
// logs use for frames.

// Standard lookup table of CRC-16/MODBUS (reflected polynomial 0xA001).
extern const uint16_t crc16Modbus_table[256];

// CRC-16/MODBUS of the bytes; 0xFFFF for no bytes. Its low byte goes first
// on the wire.
uint16_t crc16_modbus_calc(const unsigned char* data, unsigned int length);
uint16_t crc16Modbus(const QByteArray& data);

// Appends the CRC-16/MODBUS of the frame, low byte first.
void appendCrc16Modbus(QByteArray& frame);

// True when the frame ends in the CRC-16/MODBUS of the bytes before it.
bool hasValidCrc16Modbus(const QByteArray& frameWithCrc);

// Longitudinal redundancy check of Modbus ASCII: two's complement of the
// 8-bit sum; 0 for no bytes.
uint8_t verifyLRC(const unsigned char* data, unsigned int length);

// "01 70 02 00 03": upper-case hex pairs separated by blanks.
QString toHexText(const QByteArray& bytes);
