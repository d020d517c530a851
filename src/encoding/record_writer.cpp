#include "encoding/record_writer.h"

#include "encoding/image_record_writer.h"

#include <QList>

namespace encoding {

namespace {

// How the refusal names the width a value did not fit.
QString rangeName(image::FieldWidth width)
{
    switch (width) {
    case image::FieldWidth::U8: return QStringLiteral(" 1 字节");
    case image::FieldWidth::U16: return QStringLiteral(" 2 字节");
    case image::FieldWidth::U32: return QStringLiteral(" 4 字节");
    case image::FieldWidth::Compact: return QStringLiteral("紧凑编码（0 到 65535）");
    case image::FieldWidth::SmallOrU16: return QStringLiteral(" 1 或 2 字节（0 到 65535）");
    }
    return QString();
}

QString fieldError(const QString& line, const image::FieldProblem& problem)
{
    QString what;
    if (!problem.hasValue)
        what = problem.text.isEmpty() ? QStringLiteral("为空") : QStringLiteral("不是 32 位十进制整数");
    else
        what = QStringLiteral("的值超出%1的范围").arg(rangeName(problem.width));
    return QStringLiteral("数值编码行「%1」第 %2 个字段「%3」%4")
        .arg(line, QString::number(problem.field + 1), problem.text, what);
}

} // namespace

RecordResult writeRecord(const QString& numericLine)
{
    RecordResult result;
    QList<image::FieldProblem> problems;
    QByteArray bytes = image::encodeCSVLineToBinary(numericLine, &problems);
    if (!problems.isEmpty()) {
        result.error = fieldError(numericLine.trimmed(), problems.first());
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

RecordResult writeTriggerHeaderRecord(const QString& headerLine) { return writeRecord(headerLine); }

} // namespace encoding
