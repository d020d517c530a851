#pragma once

#include "encoding/program_encoding.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// The two tables the controller uses to find a node's records: the
// instruction pointer table (byte position of every encoded line, entry 0
// being the node trigger header) and the thread table (thread number -> the
// range of pointer table entries its section covers).
//
// Both count the same lines: the lines the driver encoded into a record.
// A line that was refused has no record, so it has no entry and no index.
namespace encoding {

using ThreadTable = QMap<int, std::pair<int, int>>;

// Entry 0 is 0; entry k is headerSize plus the sizes of the records of the
// encoded lines before the k-th.
QList<int> buildPointerTable(const ProgramEncoding& program, int headerSize);

// Section header records (marker 255 or 253) open a section under the thread
// number written after their L or C, footer records (254 or 252) close the
// open one; an unclosed section ends with the line before the next header or
// with the last encoded line. The last section of a thread number wins.
ThreadTable buildThreadTable(const ProgramEncoding& program);

QString formatThreadTable(const ThreadTable& table);
QString formatPointerTable(const QList<int>& table);

} // namespace encoding
