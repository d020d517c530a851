#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The fixed catalogue of the controller's variable types: code letters,
// names, sizes in the address pool, colours and value classes.
// Static members only; the maps are filled lazily on the first lookup.
class VariableTypeCodes {
public:
    // A fixed underlying type, so that any int can be passed and looked up.
    enum Type : int {
        UNKNOWN = 0,
        FLAG = 1,
        UINT16 = 2,
        UINT32 = 3,
        INTERMEDIATE = 4,
        FLOAT32 = 5,
        TIMER = 6,
        COUNTER = 7,
        COORDINATE = 8,
        COORD_AXIS_X = 9,
        COORD_AXIS_Y = 10,
        COORD_AXIS_Z = 11,
        COORD_AXIS_U = 12,
        AXIS_PHYSICAL_POSITION = 13,
        ANALOG_INPUT = 14,
        ANALOG_OUTPUT = 15,
        ENCODER_POSITION = 16,
        ENCODER_SPEED = 17
    };

    struct TypeInfo {
        Type type = UNKNOWN;
        QString code;
        QString name;
        QString englishName;
        int size = 0;
        QString description;
        QColor color;
        QString iconPath;
    };

    VariableTypeCodes() = delete;

    static void initializeTypeMap();

    static TypeInfo getTypeInfo(Type type);
    static TypeInfo getTypeInfoByCode(const QString& code);
    static TypeInfo getTypeInfoByName(const QString& text);

    static QString typeToCode(Type type);
    static QString typeToString(Type type);
    static Type codeToType(const QString& code);
    static Type stringToType(const QString& text);
    static bool isValidCode(const QString& code);
    static QString formatTypeDisplay(Type type);

    static QStringList getAllCodes();
    static QStringList getAllNames();
    static QList<TypeInfo> getAllTypes();

    static bool isIntegerType(Type type);
    static bool isFloatType(Type type);
    static bool isNumericType(Type type);

    static QVariant getDefaultValue(Type type);
    static QString formatValueDisplay(Type type, const QVariant& value);

private:
    static QMap<Type, TypeInfo> s_typeMap;
    static QMap<QString, Type> s_codeMap;
    static bool s_initialized;
};
