#pragma once

#include <QByteArray>
#include <QString>

// The 16-byte record of one data pipeline in the program image, shared by
// the image builder and the component dialog's preview so that both show the
// same bytes.
namespace encoding {

// A variable reference such as "G32" or "Pa3": the letters before the first
// digit and the number from that digit on (0 when it is not one).
struct VariableReference {
    QString letters;
    int number = 0;
};
VariableReference splitVariableReference(const QString& text);

// The number in a pipeline name "管道N"; 1 for any other name and for N < 1.
int pipelineNumber(const QString& name);

// The pipe-empty flag's number: 80 for a text of at most one character,
// else the text after the first character (0 when it is not a number).
int pipeEmptyFlagNumber(const QString& flag);

struct PipelineRecordInput {
    QString name;
    QString dataType;   // "G", "W" or "V"
    QString head;
    QString tail;
    QString location;
    QString emptyFlag;
};

struct PipelineRecord {
    QByteArray bytes;   // always 16 bytes; numbers cut to their width
    int pipeNumber = 1;
    VariableReference head;
    VariableReference tail;
    VariableReference location;
    int emptyFlagNumber = 80;
};

// Byte 0 and 3 the pipeline number, 1 the type 0, 2 the length 13, 4 the
// data type value, then head, tail and location as type byte (0xFF when
// empty) and 16-bit number, and the flag number; big-endian.
PipelineRecord buildPipelineRecord(const PipelineRecordInput& input);

} // namespace encoding
