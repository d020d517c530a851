/*
 * Connects two keys of the project's JSON object to the two process-wide stores, the typed
 * variables and the coordinates. Writing replaces the key's value; reading replaces the store's
 * content, and the two keys are handled independently.
 */
#include "variables/project_variable_keys.h"

#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"

void ProjectVariableKeys::writeVariables(QJsonObject& project)
{
    project.insert(QLatin1String(kVariablesKey), TypedVariableManager::getInstance()->serialize());
}

void ProjectVariableKeys::writeCoordinates(QJsonObject& project)
{
    project.insert(QLatin1String(kCoordinatesKey), CoordinateTable::serialize());
}

void ProjectVariableKeys::readVariables(const QJsonObject& project, QStringList* repairs)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // A missing key gives an undefined value, which is no object, so the store is emptied without
    // a line in `repairs`.
    const QJsonValue value = project.value(QLatin1String(kVariablesKey));
    if (value.isObject())
        store->deserialize(value.toObject(), repairs);
    else
        store->clearAll();
}

void ProjectVariableKeys::readCoordinates(const QJsonObject& project, QStringList* repairs)
{
    // An object without a usable "coordinates" array leaves the table empty.
    CoordinateTable::deserialize(project.value(QLatin1String(kCoordinatesKey)).toObject(), repairs);
}

void ProjectVariableKeys::resetForNewProject()
{
    TypedVariableManager::getInstance()->clearAll();
    CoordinateTable::clearAllCoordinates();
}
