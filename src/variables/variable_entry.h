#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// One typed variable of the controller: a plain record that a
// TypedVariableTable creates, numbers and addresses.
struct VariableEntry {
    int index = 0;
    QString name;
    QString alias;
    QString typeCode;
    int address = -1;
    int size = 0;
    QVariant value;
    QVariant defaultValue;
    bool isGlobal = true;
    QString nodeId;
    bool isUsed = false;
    QStringList usedByNodes;
    int referenceCount = 0;
    QString description;
    bool readOnly = false;
    bool visible = true;
    bool isNew = false;
    QDateTime createdTime;
    QDateTime modifiedTime;

    QJsonObject toJson() const;
    static VariableEntry fromJson(const QJsonObject& json);

    // Whether toJson writes the two values alike: as their text, a null
    // value as the empty text (so 5 and "5" are the same value). Decided
    // without building the texts where the values' type makes that safe.
    static bool sameSavedValue(const QVariant& a, const QVariant& b);
};
