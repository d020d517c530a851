#pragma once

#include "encoding/comm_interface_encoding.h"

#include <QByteArray>
#include <QString>

// What the encoding viewer shows of one interface record: a headline, the
// bytes in hexadecimal and an explanation of every byte. The explanation
// walks the encoder's own field places, so it reads each field where the
// encoder wrote it.
struct CommInterfaceEncodingView {
    QString headline;     // rich text
    QString hex;          // 16 bytes per line
    QString explanation;  // plain text, one line per field
};

CommInterfaceEncodingView explainCommInterfaceEncoding(const CommInterfaceConfig& record);

// Upper-case hexadecimal, one blank between bytes, 16 bytes per line.
QString commInterfaceHexText(const QByteArray& bytes);
