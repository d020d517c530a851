#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The kind of one module parameter; every value is kept as text whatever
// the kind.
enum class ParameterType : int {
    Int = 0,
    Float = 1,
    Bool = 2,
    String = 3,
    Enum = 4,
    Register = 5,
    State = 6,
    Object = 7,
};

QString parameterTypeToString(ParameterType type);
ParameterType parameterTypeFromString(const QString& text);
QStringList allParameterTypeNames();

// One parameter row of a module.
struct ParameterDef {
    QString name;
    ParameterType type = ParameterType::Int;
    QString defaultValue;   // JSON "default"
    QString range;          // enum rows: options separated by ","
    QString unit;
    QString desc;
    QString visibleWhen;    // empty, or "row name=value"

    QJsonObject toJson() const;
    static ParameterDef fromJson(const QJsonObject& json);
};

// One reusable instruction block described as an ordered list of parameters.
struct ParameterModule {
    QString id;
    QString name;
    QString category;
    QString description;
    QList<ParameterDef> params;
    bool isBuiltin = false;   // set only by the library's seeding; not in JSON

    QJsonObject toJson() const;
    static ParameterModule fromJson(const QJsonObject& json);

    // A string row after an index-register row that receives one of the
    // consecutive registers following the index register.
    bool isBoundValueRow(int row) const;
    bool isRowVisible(int row) const;
};
