#include "communication/variable_download.h"

#include "communication/plc_download_protocol.h"
#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

#include <QDebug>
#include <QRegularExpression>
#include <cstring>

namespace VariableDownload {

namespace {

struct TypeRegisters {
    const char* code;
    int start;
    int perIndex;
};

constexpr TypeRegisters kTypeRegisters[] = {
    {"G", 30000, 1}, {"W", 35000, 2}, {"V", 4000, 1}, {"F", 4500, 2},
    {"Z", 5000, 1},  {"T", 61000, 1}, {"C", 61100, 1}, {"K", 11000, 2},
};

constexpr int kAxisStart[4] = {11000, 12000, 13000, 14000};
const char* const kAxisNames[4] = {"X", "Y", "Z", "U"};

const TypeRegisters* findType(const QString& typeCode)
{
    for (const TypeRegisters& type : kTypeRegisters)
        if (typeCode == QLatin1String(type.code))
            return &type;
    return nullptr;
}

bool isEmptyValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

uint32_t floatBits(double value)
{
    const float single = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

double readNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

const QStringList& typeOrder()
{
    static const QStringList order = {"B", "G", "W", "V", "F", "Z", "T", "C", "K"};
    return order;
}

int startRegister(const QString& typeCode)
{
    const TypeRegisters* type = findType(typeCode);
    return type ? type->start : -1;
}

int registersPerIndex(const QString& typeCode)
{
    const TypeRegisters* type = findType(typeCode);
    return type ? type->perIndex : 1;
}

QVariant effectiveValue(const DownloadVariable& variable)
{
    if (!isEmptyValue(variable.value))
        return variable.value;
    if (!isEmptyValue(variable.defaultValue))
        return variable.defaultValue;
    return QVariant(0);
}

QByteArray variableFrame(uint8_t slave, const DownloadVariable& variable)
{
    const int start = startRegister(variable.typeCode);
    const uint16_t reg = static_cast<uint16_t>((start + registersPerIndex(variable.typeCode) * variable.index) & 0xFFFF);
    int registerCount = (variable.size + 1) / 2;
    if (registerCount < 1)
        registerCount = registersPerIndex(variable.typeCode);
    const QVariant value = effectiveValue(variable);

    QByteArray bytes;
    if (variable.typeCode == QLatin1String("W")) {
        bytes = PlcDownloadProtocol::lowRegisterFirst(value.toUInt());
    } else if (variable.typeCode == QLatin1String("F")) {
        // The controller keeps floats as IEEE 754 single precision in two
        // registers, low register first, like the coordinate components.
        bytes = PlcDownloadProtocol::lowRegisterFirst(floatBits(value.toDouble()));
    } else {
        const int32_t number = value.toInt();
        for (int r = registerCount - 1; r >= 0; --r) {
            const uint32_t part = r < 2 ? (static_cast<uint32_t>(number) >> (16 * r)) & 0xFFFF : 0;
            bytes.append(static_cast<char>(part >> 8));
            bytes.append(static_cast<char>(part & 0xFF));
        }
    }
    return PlcDownloadProtocol::writeRegistersFrame(slave, reg, bytes);
}

QList<CoordinateInfo> coordinates(const DownloadVariable& variable, const CoordinateLookup& lookup)
{
    static const QRegularExpression kIndexInName(QStringLiteral("K(\\d+)"));
    const QString text = effectiveValue(variable).toString();
    qDebug() << "发送K类型变量" << variable.name << "，原始值:" << text;

    std::array<double, 4> values{0, 0, 0, 0};
    int markers[4];
    bool allMarkers = true;
    for (int axis = 0; axis < 4; ++axis) {
        markers[axis] = text.indexOf(QLatin1String(kAxisNames[axis]) + QLatin1Char(':'));
        allMarkers = allMarkers && markers[axis] >= 0;
    }
    if (allMarkers) {
        for (int axis = 0; axis < 4; ++axis) {
            const int from = markers[axis] + 2;
            QString piece;
            if (axis < 3) {
                int end = text.indexOf(QLatin1Char(' '), markers[axis]);
                if (end < 0)
                    end = text.size();
                piece = from <= end ? text.mid(from, end - from) : QString();
            } else {
                piece = text.mid(from);
            }
            values[axis] = readNumber(piece);
            qDebug() << QStringLiteral("解析到%1值:").arg(kAxisNames[axis]) << piece << "转换后:" << values[axis];
        }
    } else {
        int index = 0;
        const QRegularExpressionMatch match = kIndexInName.match(variable.name);
        if (match.hasMatch()) {
            bool ok = false;
            const int number = match.captured(1).toInt(&ok);
            index = ok ? qMin(number, 31) : 0;
        }
        qDebug() << "从坐标管理器获取坐标值，索引:" << index;
        if (lookup) {
            values = lookup(index);
        } else {
            const CoordinateTable::CoordinateData c = CoordinateTable::getCoordinate(index);
            values = {c.x, c.y, c.z, c.u};
        }
        qDebug() << "从坐标管理器获取到坐标值: X=" << values[0] << "Y=" << values[1] << "Z=" << values[2] << "U=" << values[3];
    }
    qDebug() << "最终解析结果: X=" << values[0] << "Y=" << values[1] << "Z=" << values[2] << "U=" << values[3];

    QList<CoordinateInfo> result;
    for (int axis = 0; axis < 4; ++axis) {
        CoordinateInfo info;
        info.axisName = QLatin1String(kAxisNames[axis]);
        info.value = values[axis];
        info.reg = static_cast<uint16_t>((kAxisStart[axis] + 2 * variable.index) & 0xFFFF);
        result << info;
    }
    return result;
}

QByteArray coordinateFrame(uint8_t slave, const CoordinateInfo& coordinate)
{
    return PlcDownloadProtocol::register32Frame(slave, coordinate.reg, floatBits(coordinate.value));
}

void traceCoordinate(const CoordinateInfo& coordinate)
{
    const float single = static_cast<float>(coordinate.value);
    const uint32_t bits = floatBits(coordinate.value);
    const auto hex = [](uint32_t value, int digits) {
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
    };
    qDebug() << "坐标" << coordinate.axisName << "值:" << coordinate.value << "转换为float:" << single;
    qDebug().noquote() << "字节表示: 0x" << hex(bits & 0xFF, 2) << hex((bits >> 8) & 0xFF, 2)
                       << hex((bits >> 16) & 0xFF, 2) << hex(bits >> 24, 2);
    qDebug().noquote() << "字表示: 0x" << hex(bits & 0xFFFF, 4) << hex(bits >> 16, 4);
}

QList<DownloadVariable> collectStoreVariables()
{
    QList<DownloadVariable> result;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    for (const QString& code : typeOrder()) {
        TypedVariableTable* table = store->getTable(code);
        if (!table)
            continue;
        for (const VariableEntry* entry : table->getAllVariables()) {
            if (!entry)
                continue;
            DownloadVariable variable;
            variable.typeCode = code;
            variable.name = entry->name;
            variable.index = entry->index;
            variable.size = entry->size;
            variable.value = entry->value;
            variable.defaultValue = entry->defaultValue;
            result << variable;
        }
    }
    return result;
}

} // namespace VariableDownload
