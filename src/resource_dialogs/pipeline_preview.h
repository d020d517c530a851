#pragma once

#include "encoding/pipeline_record.h"

#include <QString>
#include <QStringList>

// The data pipeline tab's rules: the record it previews (the one the
// program image carries), its explanation, the pipeline name form and the
// check that a variable reference exists.
namespace pipeline {

// The data types of a pipeline and the numbers the record uses for them.
int typeCodeToValue(const QString& code);   // G 2, W 3, V 4, else 0
int dataTypeToValue(const QString& code);   // G 0, W 1, V 2, else 0

struct PreviewInput {
    QString componentName;
    QString dataType;       // the code, "G"
    QString dataTypeText;   // the item's text, "G通用寄存器"
    QString head;
    QString tail;
    QString location;
    QString emptyFlag;
};

struct Preview {
    QByteArray bytes;
    QString hex;
    QStringList lines;
};
Preview previewOf(const PreviewInput& input);

// A name that does not start with "管道" becomes "管道" followed by its
// decimal digits; names that start with it are returned as they are.
QString normalisedName(const QString& name);

// Whether the typed variable store holds the variable "G32", "Pa3", ...
// (of either scope): letters before the first digit name the table, the
// rest is the index.
bool variableExists(const QString& reference);

// The smallest positive number that is no id in `ids` (ids compared as
// text).
int firstUnusedNumber(const QStringList& ids);

} // namespace pipeline
