#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The result of encoding one node program line by line: what the driver
// wrote for every line, the records of the lines it encoded and the lines it
// refused with the reason. The pointer table and the thread table are both
// built from this, so their positions and ranges always match the records.
namespace encoding {

struct EncodedLine {
    int lineNumber = 0;   // 1-based line of the program text
    QString text;         // the trimmed program line
    QString code;         // its numeric code line
    QByteArray record;    // its binary record (never empty)
};

struct RefusedLine {
    int lineNumber = 0;   // 1-based line of the program text
    QString text;         // the trimmed program line
    QString reason;       // why it was not encoded, in the user's words
};

struct ProgramEncoding {
    QStringList outputLines;        // one per program line, empty where nothing was encoded
    QList<EncodedLine> encoded;     // in program order
    QList<RefusedLine> refused;     // in program order

    QString numericCode() const { return outputLines.join(QLatin1Char('\n')); }
};

} // namespace encoding
