#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QMap>

// The process-wide coordinate sets behind the K variables: four axis values
// per coordinate index. Plain static storage, reached without any widget;
// CoordinateManagerDialog exposes it under its own static names. An edit
// of the project writes a slot through TypedVariableManager::setCoordinate,
// which tells the project; the writes here are silent.
class CoordinateTable {
public:
    struct CoordinateData {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double u = 0.0;

        bool operator==(const CoordinateData& other) const
        {
            return x == other.x && y == other.y && z == other.z && u == other.u;
        }
        bool operator!=(const CoordinateData& other) const { return !(*this == other); }
    };

    CoordinateTable() = delete;

    static CoordinateData getCoordinate(int index);
    static void setCoordinate(int index, double x, double y, double z, double u);
    static QMap<int, CoordinateData> getAllCoordinates();
    static void setAllCoordinates(const QMap<int, CoordinateData>& coordinates);
    static void clearAllCoordinates();

    // The "coordinates" document (CoordinatesDocument):
    // {"coordinates": [{index,x,y,z,u}, ...]}.
    static QJsonObject serialize();
    // What the reader dropped or took otherwise (a set that is no object, a
    // member of the wrong type, an index given twice) is appended to
    // `repairs`, one line each.
    static void deserialize(const QJsonObject& json, QStringList* repairs = nullptr);

    static QMap<int, CoordinateData> s_coordinateData;
};
