/*
 * Holds the table of variable types and answers lookups in it by type, code or name. The rows of
 * kCatalogue are copied once into two maps, one from type to its details and one from code to
 * type. Lookups that need the maps call initializeTypeMap first, directly or through another
 * lookup, so callers need no set-up step. The value class tests work from the enum alone, and the
 * default value and display text of a variable are chosen through them.
 */
#include "variables/variable_type_codes.h"

QMap<VariableTypeCodes::Type, VariableTypeCodes::TypeInfo> VariableTypeCodes::s_typeMap;
QMap<QString, VariableTypeCodes::Type> VariableTypeCodes::s_codeMap;
bool VariableTypeCodes::s_initialized = false;

namespace {

// Holds plain pointers and numbers, so the table needs no Qt objects until initializeTypeMap
// converts the texts.
struct CatalogueRow {
    VariableTypeCodes::Type type;
    const char* englishName;
    const char* code;
    const char* name;
    const char* description;
    int size;
    int red, green, blue;
    const char* iconPath;
};

// Types and codes must both be unique here, because a later row with the same key would replace
// the earlier one in its map. The texts are UTF-8 and have to be converted as such. The enum value
// and the row belong together: a type without a row has no code, name or size.
const CatalogueRow kCatalogue[] = {
    {VariableTypeCodes::UNKNOWN, "UNKNOWN", "?", "未知", "未知类型或无效类型", 0, 128, 128, 128, ":/icons/type_unknown.png"},
    {VariableTypeCodes::FLAG, "FLAG", "B", "标志变量", "标志变量（布尔型），值在变量总表中不显示", 1, 0, 120, 215, ":/icons/type_b.png"},
    {VariableTypeCodes::UINT16, "UINT16", "G", "无符号16位", "无符号16位整数，范围0-65535", 2, 100, 180, 255, ":/icons/type_g.png"},
    {VariableTypeCodes::UINT32, "UINT32", "W", "无符号32位", "无符号32位整数，范围0-4294967295", 4, 120, 200, 255, ":/icons/type_w.png"},
    {VariableTypeCodes::INTERMEDIATE, "INTERMEDIATE", "V", "中间变量", "中间计算变量，用于临时存储", 2, 255, 220, 150, ":/icons/type_v.png"},
    {VariableTypeCodes::FLOAT32, "FLOAT32", "F", "单精度浮点", "单精度浮点数，IEEE 754标准", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VariableTypeCodes::TIMER, "TIMER", "T", "定时器", "PLC定时器，用于时间控制", 2, 200, 150, 255, ":/icons/type_t.png"},
    {VariableTypeCodes::COUNTER, "COUNTER", "C", "计数器", "PLC计数器，用于计数控制", 2, 255, 180, 200, ":/icons/type_c.png"},
    {VariableTypeCodes::COORDINATE, "COORDINATE", "K", "坐标变量", "坐标变量，用于存储坐标序号", 2, 200, 255, 200, ":/icons/type_k.png"},
    {VariableTypeCodes::COORD_AXIS_X, "COORD_AXIS_X", "Ax", "坐标X分量", "K坐标变量的X轴分量，系统自动创建/删除", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VariableTypeCodes::COORD_AXIS_Y, "COORD_AXIS_Y", "Ay", "坐标Y分量", "K坐标变量的Y轴分量，系统自动创建/删除", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VariableTypeCodes::COORD_AXIS_Z, "COORD_AXIS_Z", "Az", "坐标Z分量", "K坐标变量的Z轴分量，系统自动创建/删除", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VariableTypeCodes::COORD_AXIS_U, "COORD_AXIS_U", "Au", "坐标U分量", "K坐标变量的U轴分量，系统自动创建/删除", 4, 150, 255, 150, ":/icons/type_f.png"},
    {VariableTypeCodes::AXIS_PHYSICAL_POSITION, "AXIS_PHYSICAL_POSITION", "Pa", "轴物理位置", "轴物理位置变量，用于存储轴的实际位置", 4, 255, 180, 100, ":/icons/type_f.png"},
    {VariableTypeCodes::ANALOG_INPUT, "ANALOG_INPUT", "Ai", "模拟量输入", "模拟量输入变量，用于存储模拟量传感器的输入值", 4, 180, 255, 180, ":/icons/type_f.png"},
    {VariableTypeCodes::ANALOG_OUTPUT, "ANALOG_OUTPUT", "Ao", "模拟量输出", "模拟量输出变量，用于存储模拟量输出执行器的输出值", 4, 255, 180, 180, ":/icons/type_f.png"},
    {VariableTypeCodes::ENCODER_POSITION, "ENCODER_POSITION", "Pe", "编码器位置", "编码器位置变量，用于存储编码器的位置值", 4, 200, 200, 255, ":/icons/type_f.png"},
    {VariableTypeCodes::ENCODER_SPEED, "ENCODER_SPEED", "Se", "编码器速度", "编码器速度变量，用于存储编码器的速度值", 4, 180, 200, 255, ":/icons/type_f.png"},
};

// Codes whose tables the manager creates on their own, in the order that
// getAllCodes removes them.
const char* const kSeparatelyCreatedCodes[] = {"Pa", "Ai", "Ao", "Pe", "Se", "Ax", "Ay", "Az", "Au"};

} // namespace

// Fills both maps on the first call and returns at once on later ones. The flag is set last, after
// both loops are done.
void VariableTypeCodes::initializeTypeMap()
{
    if (s_initialized)
        return;
    for (const CatalogueRow& row : kCatalogue) {
        TypeInfo info;
        info.type = row.type;
        info.code = QString::fromUtf8(row.code);
        info.name = QString::fromUtf8(row.name);
        info.englishName = QString::fromUtf8(row.englishName);
        info.size = row.size;
        info.description = QString::fromUtf8(row.description);
        info.color = QColor(row.red, row.green, row.blue);
        info.iconPath = QString::fromUtf8(row.iconPath);
        s_typeMap.insert(row.type, info);
    }
    for (const CatalogueRow& row : kCatalogue) {
        // UNKNOWN stays out of the code map, so its code "?" is not a valid code, although
        // typeToCode still returns "?" for it.
        if (row.type != UNKNOWN)
            s_codeMap.insert(QString::fromUtf8(row.code), row.type);
    }
    s_initialized = true;
}

// A number with no row, such as 99, gives a default TypeInfo: type UNKNOWN, empty texts and size
// 0. That differs from the catalogue's own UNKNOWN row, which has a code, a name and a colour.
VariableTypeCodes::TypeInfo VariableTypeCodes::getTypeInfo(Type type)
{
    initializeTypeMap();
    return s_typeMap.value(type, TypeInfo());
}

// A code that is not in the map becomes UNKNOWN first, so the caller gets the UNKNOWN row and not
// an empty TypeInfo.
VariableTypeCodes::TypeInfo VariableTypeCodes::getTypeInfoByCode(const QString& code)
{
    return getTypeInfo(codeToType(code));
}

VariableTypeCodes::TypeInfo VariableTypeCodes::getTypeInfoByName(const QString& text)
{
    initializeTypeMap();
    // as_const keeps the range loop from detaching the shared map. The comparison is exact, so
    // "uint16" does not find "UINT16".
    for (const TypeInfo& info : std::as_const(s_typeMap)) {
        if (info.name == text || info.englishName == text)
            return info;
    }
    return s_typeMap.value(UNKNOWN);
}

QString VariableTypeCodes::typeToCode(Type type)
{
    initializeTypeMap();
    return s_typeMap.value(type).code;
}

QString VariableTypeCodes::typeToString(Type type)
{
    initializeTypeMap();
    return s_typeMap.value(type).englishName;
}

// Codes are case sensitive: "G" gives UINT16, while "g" gives UNKNOWN.
VariableTypeCodes::Type VariableTypeCodes::codeToType(const QString& code)
{
    initializeTypeMap();
    return s_codeMap.value(code, UNKNOWN);
}

// Accepts any of the three texts of a type: "UINT16", "无符号16位" and "G" all give UINT16. A result
// of UNKNOWN can mean either no match or a match with the UNKNOWN row itself.
VariableTypeCodes::Type VariableTypeCodes::stringToType(const QString& text)
{
    initializeTypeMap();
    for (const TypeInfo& info : std::as_const(s_typeMap)) {
        if (info.englishName == text || info.name == text || info.code == text)
            return info.type;
    }
    return UNKNOWN;
}

bool VariableTypeCodes::isValidCode(const QString& code)
{
    initializeTypeMap();
    return s_codeMap.contains(code);
}

QString VariableTypeCodes::formatTypeDisplay(Type type)
{
    const TypeInfo info = getTypeInfo(type);
    // Both texts are filled in by one arg call, so a percent sign in the code could not be taken
    // for a placeholder. FLAG gives "B - 标志变量".
    return QStringLiteral("%1 - %2").arg(info.code, info.name);
}

// The result is sorted by code, not by type: B, C, F, G, K, T, V, W.
QStringList VariableTypeCodes::getAllCodes()
{
    initializeTypeMap();
    QStringList codes = s_codeMap.keys();
    for (const char* code : kSeparatelyCreatedCodes)
        codes.removeOne(QString::fromUtf8(code));
    return codes;
}

// Ordered by enum value and starting with the UNKNOWN name, so positions in this list do not
// correspond to those in getAllCodes.
QStringList VariableTypeCodes::getAllNames()
{
    initializeTypeMap();
    QStringList names;
    for (const TypeInfo& info : std::as_const(s_typeMap))
        names.append(info.name);
    return names;
}

QList<VariableTypeCodes::TypeInfo> VariableTypeCodes::getAllTypes()
{
    initializeTypeMap();
    return s_typeMap.values();
}

bool VariableTypeCodes::isIntegerType(Type type)
{
    switch (type) {
    case UINT16:
    case UINT32:
    case INTERMEDIATE:
    case TIMER:
    case COUNTER:
    case COORDINATE:
        return true;
    default:
        return false;
    }
}

bool VariableTypeCodes::isFloatType(Type type)
{
    switch (type) {
    case FLOAT32:
    case COORD_AXIS_X:
    case COORD_AXIS_Y:
    case COORD_AXIS_Z:
    case COORD_AXIS_U:
    case AXIS_PHYSICAL_POSITION:
    case ANALOG_OUTPUT:
    case ENCODER_POSITION:
    case ENCODER_SPEED:
        return true;
    default:
        return false;
    }
}

bool VariableTypeCodes::isNumericType(Type type)
{
    return isIntegerType(type) || isFloatType(type);
}

// The variant's own type follows the value class: float, int or bool. A type outside these
// classes, such as UNKNOWN, gets a null variant, which formatValueDisplay shows as "-".
QVariant VariableTypeCodes::getDefaultValue(Type type)
{
    if (isFloatType(type))
        return QVariant::fromValue(0.0f);
    if (isIntegerType(type))
        return QVariant::fromValue(0);
    if (type == FLAG)
        return QVariant::fromValue(false);
    return QVariant();
}

QString VariableTypeCodes::formatValueDisplay(Type type, const QVariant& value)
{
    // Tested before the null check, so a flag shows as blank even when it has no value.
    if (type == FLAG)
        return QString();
    if (!value.isValid())
        return QStringLiteral("-");
    // Two decimals, so 3.14159 reads "3.14"; text that is no number converts to 0 and reads
    // "0.00".
    if (isFloatType(type))
        return QString::number(static_cast<double>(value.toFloat()), 'f', 2);
    // Signed, so that a negative value stored in an integer variable reads
    // as itself rather than as its two's-complement image.
    if (isIntegerType(type))
        return QString::number(value.toLongLong());
    return value.toString();
}
