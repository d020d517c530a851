#include "variables/coordinate_table.h"

#include "variables/json_read.h"

#include <QJsonArray>

QMap<int, CoordinateTable::CoordinateData> CoordinateTable::s_coordinateData;

CoordinateTable::CoordinateData CoordinateTable::getCoordinate(int index)
{
    return s_coordinateData.value(index, CoordinateData());
}

void CoordinateTable::setCoordinate(int index, double x, double y, double z, double u)
{
    s_coordinateData.insert(index, CoordinateData{x, y, z, u});
}

QMap<int, CoordinateTable::CoordinateData> CoordinateTable::getAllCoordinates()
{
    return s_coordinateData;
}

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

void CoordinateTable::deserialize(const QJsonObject& json)
{
    using namespace variablesjson;
    s_coordinateData.clear();
    const QJsonValue sets = json.value(QStringLiteral("coordinates"));
    if (!sets.isArray())
        return;
    for (const QJsonValue& element : sets.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject set = element.toObject();
        setCoordinate(readInt(set, QStringLiteral("index"), 0), readDouble(set, QStringLiteral("x"), 0.0),
                      readDouble(set, QStringLiteral("y"), 0.0), readDouble(set, QStringLiteral("z"), 0.0),
                      readDouble(set, QStringLiteral("u"), 0.0));
    }
}
