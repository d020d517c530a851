#pragma once

#include <QString>
#include <QStringList>

// The schedule of a clock instruction: six cron fields (second, minute,
// hour, day of month, month, weekday) and their reading in words.
struct ClockSchedule {
    QString second, minute, hour, day, month, weekday;

    // Each field trimmed, an empty one "*", in line order.
    QStringList tokens() const;
    // "0 30 8 * * 1-5"
    QString expression() const;
    // "8时 30分 0秒，星期：周一~周五"
    QString meaning() const;
};

// One field in words: "*" is "每<unit>", "*/5" "每5<unit>", ranges and
// lists; with weekday names the numbers 1..7 read 周一..周日.
QString describeCronField(const QString& value, const QString& unit, bool weekdayNames);
