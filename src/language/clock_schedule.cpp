/*
 * Turns six cron fields into the text of a clock line and into a Chinese reading of it.
 * ClockSchedule::expression() and meaning() both start from tokens(), so an empty field has become
 * "*" before it is joined or described. meaning() hands its fields to describeCronField(), which
 * picks the wording by the field's shape. No field is refused: a shape it does not know is shown
 * as typed.
 */
#include "language/clock_schedule.h"

namespace {

QString orAny(const QString& field)
{
    const QString t = field.trimmed();
    return t.isEmpty() ? QStringLiteral("*") : t;
}

// 1 is Monday, 7 is Sunday; an empty text for anything else.
QString weekdayName(const QString& number)
{
    static const QStringList names{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
                                   QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 7 ? names.at(n - 1) : QString();
}

}  // namespace

QString describeCronField(const QString& value, const QString& unit, bool weekdayNames)
{
    const QString t = value.trimmed();
    if (t.isEmpty() || t == QLatin1String("*"))
        return QStringLiteral("每") + unit;
    if (t.startsWith(QLatin1String("*/")))
        return QStringLiteral("每") + t.mid(2) + unit;
    // A list such as "1-3,5" holds both signs and belongs to the list branch below, so a comma
    // rules the range out here.
    if (t.contains(QLatin1Char('-')) && !t.contains(QLatin1Char(','))) {
        const QStringList parts = t.split(QLatin1Char('-'));
        if (parts.size() == 2) {
            const QString a = weekdayName(parts.at(0));
            const QString b = weekdayName(parts.at(1));
            // Both ends must be weekday numbers: "1-5" reads "星期：周一~周五", while "0-5" takes the
            // plain form "0~5" plus the unit.
            if (weekdayNames && !a.isEmpty() && !b.isEmpty())
                return QStringLiteral("星期：") + a + QStringLiteral("~") + b;
            return parts.at(0) + QStringLiteral("~") + parts.at(1) + unit;
        }
    }
    if (t.contains(QLatin1Char(','))) {
        if (weekdayNames) {
            QStringList names;
            // One part that is no weekday drops all the names: "1,3" gives 周一、周三, but "1-3,5"
            // comes back as typed, plus the unit.
            for (const QString& part : t.split(QLatin1Char(','))) {
                const QString name = weekdayName(part);
                if (name.isEmpty())
                    return t + unit;
                names << name;
            }
            return QStringLiteral("星期：") + names.join(QStringLiteral("、"));
        }
        return t + unit;
    }
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (!isNumber)
        return t;
    if (weekdayNames && !weekdayName(t).isEmpty())
        return QStringLiteral("星期：") + weekdayName(t);
    // Written from the number, so "05" reads "5" plus the unit.
    return QString::number(n) + unit;
}

QStringList ClockSchedule::tokens() const
{
    return {orAny(second), orAny(minute), orAny(hour), orAny(day), orAny(month), orAny(weekday)};
}

QString ClockSchedule::expression() const
{
    return tokens().join(QLatin1Char(' '));
}

QString ClockSchedule::meaning() const
{
    const QStringList t = tokens();
    const QString &s = t.at(0), &m = t.at(1), &h = t.at(2), &d = t.at(3), &mo = t.at(4), &w = t.at(5);
    const QString any = QStringLiteral("*");
    // One arg() call fills the three places in a single pass, so a "%" typed into a field is not
    // taken for a place.
    QString text = QStringLiteral("%1 %2 %3").arg(describeCronField(h, QStringLiteral("时"), false),
                                                  describeCronField(m, QStringLiteral("分"), false),
                                                  describeCronField(s, QStringLiteral("秒"), false));
    const QString comma = QStringLiteral("，");
    if (mo != any)
        text += comma + describeCronField(mo, QStringLiteral("月"), false);
    if (d != any)
        text += comma + describeCronField(d, QStringLiteral("日"), false);
    // "每天" needs day, month and weekday all at "*": "0 30 8 * * *" reads "8时 30分 0秒，每天".
    if (w != any)
        text += comma + describeCronField(w, QString(), true);
    else if (d == any && mo == any)
        text += comma + QStringLiteral("每天");
    return text;
}
