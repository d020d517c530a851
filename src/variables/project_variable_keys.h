#pragma once

#include <QJsonObject>
#include <QStringList>

// The project file's "variables" and "coordinates" keys, written and read
// for the project document, so that each load or new project starts from
// exactly what that project holds: a project without one of the keys gets
// an empty store or an empty coordinate table rather than the leftovers of
// the previous project.
class ProjectVariableKeys {
public:
    ProjectVariableKeys() = delete;

    static constexpr const char* kVariablesKey = "variables";
    static constexpr const char* kCoordinatesKey = "coordinates";

    static void writeVariables(QJsonObject& project);
    static void writeCoordinates(QJsonObject& project);

    // Reads the key when it holds an object; otherwise empties the store
    // (clearAll) or the coordinate table. What the store's reader dropped
    // or repaired is appended to `repairs`.
    static void readVariables(const QJsonObject& project, QStringList* repairs = nullptr);
    static void readCoordinates(const QJsonObject& project, QStringList* repairs = nullptr);

    // A new project: empties the variable store and the coordinate table.
    static void resetForNewProject();
};
