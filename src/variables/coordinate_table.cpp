/*
 * Keeps one static map from coordinate index to four axis values and converts it to and from JSON.
 * The single-slot and whole-map accessors and both JSON functions work on that same map, so a load
 * replaces what every caller sees. Reading is lenient: unusable parts are defaulted or dropped,
 * and each such case can be reported as a line of text.
 */
#include "variables/coordinate_table.h"

#include "variables/json_read.h"

#include <QJsonArray>

QMap<int, CoordinateTable::CoordinateData> CoordinateTable::s_coordinateData;

// An index that was never set reads as four zeros, the same as a slot stored with zeros.
CoordinateTable::CoordinateData CoordinateTable::getCoordinate(int index)
{
    return s_coordinateData.value(index, CoordinateData());
}

// Overwrites the slot or creates it. The index is not checked against any range here.
void CoordinateTable::setCoordinate(int index, double x, double y, double z, double u)
{
    s_coordinateData.insert(index, CoordinateData{x, y, z, u});
}

// Returns a separate map; changing it leaves the table alone until it is passed to
// setAllCoordinates.
QMap<int, CoordinateTable::CoordinateData> CoordinateTable::getAllCoordinates()
{
    return s_coordinateData;
}

// Replaces the whole table: slots missing from the argument are gone afterwards.
void CoordinateTable::setAllCoordinates(const QMap<int, CoordinateData>& coordinates)
{
    s_coordinateData = coordinates;
}

void CoordinateTable::clearAllCoordinates()
{
    s_coordinateData.clear();
}

QJsonObject CoordinateTable::serialize()
{
    QJsonArray sets;
    // QMap iterates by ascending key, so the sets are written in index order whatever order they
    // were set in.
    for (auto it = s_coordinateData.cbegin(); it != s_coordinateData.cend(); ++it) {
        QJsonObject set;
        set.insert(QStringLiteral("index"), it.key());
        set.insert(QStringLiteral("x"), it.value().x);
        set.insert(QStringLiteral("y"), it.value().y);
        set.insert(QStringLiteral("z"), it.value().z);
        set.insert(QStringLiteral("u"), it.value().u);
        sets.append(set);
    }
    QJsonObject json;
    json.insert(QStringLiteral("coordinates"), sets);
    return json;
}

void CoordinateTable::deserialize(const QJsonObject& json, QStringList* repairs)
{
    using namespace variablesjson;
    const auto tell = [repairs](const QString& text) {
        if (repairs)
            repairs->append(text);
    };
    // Cleared before anything is checked, so every early return leaves an empty table and not the
    // previous one.
    s_coordinateData.clear();
    const QJsonValue sets = json.value(QStringLiteral("coordinates"));
    if (!sets.isArray()) {
        // A missing list is silent, while a present value of another type, null included, is
        // reported.
        if (!sets.isUndefined())
            tell(QStringLiteral("坐标数据中的坐标列表“coordinates”不是数组，坐标已清空"));
        return;
    }
    const QJsonArray list = sets.toArray();
    QMap<int, int> given;   // how often each index was read
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Positions in the messages count from 1.
        const QString where = QStringLiteral("坐标数据的第 %1 项").arg(i + 1);
        if (!list.at(i).isObject()) {
            tell(where + QStringLiteral("不是JSON对象，已丢弃"));
            continue;
        }
        const QJsonObject set = list.at(i).toObject();
        for (const QString& line : mistypedMembers(set, {{"index", Kind::Integer, "已按 0 读取"},
                                                         {"x", Kind::Number, "已按 0 读取"},
                                                         {"y", Kind::Number, "已按 0 读取"},
                                                         {"z", Kind::Number, "已按 0 读取"},
                                                         {"u", Kind::Number, "已按 0 读取"}}))
            tell(where + QStringLiteral("的") + line);
        // A missing or unusable index reads as 0, so that set goes to slot 0 and counts as an
        // occurrence of 0.
        const int index = readInt(set, QStringLiteral("index"), 0);
        ++given[index];
        setCoordinate(index, readDouble(set, QStringLiteral("x"), 0.0), readDouble(set, QStringLiteral("y"), 0.0),
                      readDouble(set, QStringLiteral("z"), 0.0), readDouble(set, QStringLiteral("u"), 0.0));
    }
    // Each later set has already overwritten the earlier one. Two sets with index 3 leave the
    // second and give one line with the count 2.
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        if (it.value() > 1)
            tell(QStringLiteral("坐标 %1 出现了 %2 次，只保留了最后一个").arg(it.key()).arg(it.value()));
    }
}
