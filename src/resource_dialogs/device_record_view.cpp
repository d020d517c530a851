#include "resource_dialogs/device_record_view.h"

#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/device_data_encoding.h"

#include <memory>
#include <optional>

using devicetypes::DeviceKind;

namespace {

const QString kSignalTypeKey = QStringLiteral("plcSignalType");

} // namespace

DeviceDraftRecord recordOfDraft(const DeviceDraft& draft)
{
    DeviceDraftRecord result;
    const QString temp = QStringLiteral("temp");
    if (draft.kind == DeviceKind::Sensor) {
        const std::shared_ptr<BaseSensor> sensor = BaseSensor::createSensor(BaseSensor::CUSTOM, temp, temp);
        if (!sensor)
            return result;
        sensor->setParameter(kSignalTypeKey, draft.signalType);
        sensor->setConfig(draft.config);
        if (draft.hasStateConfig)
            sensor->setStateConfig(draft.stateConfig);
        result.bytes = sensor->generateDataEncoding(1);
    } else {
        const std::shared_ptr<BaseActuator> actuator =
            BaseActuator::createActuator(BaseActuator::CUSTOM, temp, temp);
        if (!actuator)
            return result;
        actuator->setParameter(kSignalTypeKey, draft.signalType);
        actuator->setConfig(draft.config);
        if (draft.hasStateConfig)
            actuator->setStateConfig(draft.stateConfig);
        result.bytes = actuator->generateDataEncoding(1);
    }
    result.made = true;
    result.hex = deviceRecordHex(result.bytes);
    return result;
}

QString deviceKindWord(DeviceKind kind)
{
    return kind == DeviceKind::Sensor ? QStringLiteral("传感器") : QStringLiteral("执行器");
}

QString recordTypeName(DeviceKind kind, int code)
{
    static const QStringList kActuatorNames = {QStringLiteral("开关量输出(DO)"), QStringLiteral("模拟量输出(AO)"),
                                               QStringLiteral("电机"), QStringLiteral("插补电机"),
                                               QStringLiteral("总线通信")};
    static const QStringList kSensorNames = {QStringLiteral("开关量"), QStringLiteral("模拟量"),
                                             QStringLiteral("正交编码器输入AB相")};
    const QStringList& names = kind == DeviceKind::Sensor ? kSensorNames : kActuatorNames;
    return code >= 1 && code <= names.size() ? names.at(code - 1) : QStringLiteral("未知");
}

namespace {

enum class Width { U8 = 1, U16 = 2, U32 = 4, S32 = -4 };

// Reads the record field by field and writes one line per field; once a
// field does not fit, every later field is left out.
class RecordExplainer {
public:
    explicit RecordExplainer(const QByteArray& record) : m_record(record) {}

    int position() const { return m_pos; }
    bool stopped() const { return m_stopped; }
    QStringList lines() const { return m_lines; }

    // A field "label = value suffix"; `names` turns the value into the text
    // in parentheses. Returns the value, or nullopt when it did not fit.
    std::optional<qint64> field(Width width, const QString& label, const QString& suffix = QString(),
                                QString (*names)(int) = nullptr)
    {
        const int size = width == Width::S32 ? 4 : int(width);
        if (m_stopped || m_pos + size > m_record.size()) {
            m_stopped = true;
            return std::nullopt;
        }
        quint64 raw = 0;
        for (int i = 0; i < size; ++i)
            raw = (raw << 8) | quint8(m_record.at(m_pos + i));
        const qint64 value = width == Width::S32 ? qint64(qint32(quint32(raw))) : qint64(raw);
        QString line = size == 1 ? QStringLiteral("字节 %1: ").arg(twoDigits(m_pos))
                                 : QStringLiteral("字节 %1-%2: ").arg(twoDigits(m_pos), twoDigits(m_pos + size - 1));
        line += QStringLiteral("%1 = %2").arg(label).arg(value);
        if (names)
            line += QStringLiteral(" (%1)").arg(names(int(value)));
        line += suffix;
        m_lines << line;
        m_pos += size;
        return value;
    }

    // Whether `size` more bytes lie within the record.
    bool fits(int size) const { return !m_stopped && m_pos + size <= m_record.size(); }

private:
    static QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

    QByteArray m_record;
    int m_pos = 0;
    bool m_stopped = false;
    QStringList m_lines;
};

struct FieldLine {
    Width width;
    const char* label;
    const char* suffix;
};

void explainFields(RecordExplainer& ex, std::initializer_list<FieldLine> fields)
{
    for (const FieldLine& f : fields)
        ex.field(f.width, QString::fromUtf8(f.label), QString::fromUtf8(f.suffix));
}

// The count byte and eight bytes per state: condition, comparison value,
// action type and action target.
void explainActuatorStates(RecordExplainer& ex)
{
    const std::optional<qint64> count = ex.field(Width::U8, QStringLiteral("状态配置个数"));
    if (!count)
        return;
    for (int k = 1; k <= *count && ex.fits(8); ++k) {
        ex.field(Width::U8, QStringLiteral("状态%1条件").arg(k), QString(), devicetypes::stateConditionName);
        ex.field(Width::S32, QStringLiteral("状态%1比较值").arg(k));
        ex.field(Width::U8, QStringLiteral("状态%1动作类型").arg(k), QString(), devicetypes::stateActionName);
        ex.field(Width::U16, QStringLiteral("状态%1动作目标").arg(k));
    }
}

void explainActuatorBody(RecordExplainer& ex, int code)
{
    const char* sec = " puls/sec";
    const char* sec2 = " puls/sec^2";
    switch (code) {
    case 3:
        explainFields(ex, {{Width::U8, "轴号", ""},
                           {Width::U32, "速度", ""},
                           {Width::U32, "加速时间", ""},
                           {Width::U32, "减速时间", ""},
                           {Width::U32, "急停减速度", ""},
                           {Width::U32, "回零快搜速度", ""},
                           {Width::U32, "回零慢搜速度", ""},
                           {Width::U32, "电子齿轮分子", ""},
                           {Width::U32, "电子齿轮分母", ""},
                           {Width::U32, "反向间隙", ""},
                           {Width::U32, "启用位标志", " (bit0限位开关/bit1记录位置/bit2软限位)"},
                           {Width::U32, "记录位置寄存器", ""},
                           {Width::U32, "软限位寄存器", ""}});
        explainActuatorStates(ex);
        return;
    case 4:
        explainFields(ex, {{Width::U8, "轴号", ""},
                           {Width::U32, "速度", ""},
                           {Width::U32, "加速时间", ""},
                           {Width::U32, "减速时间", ""},
                           {Width::U32, "急停减速度", ""},
                           {Width::U16, "坐标小数点位", ""}});
        explainActuatorStates(ex);
        return;
    case 5:
        explainFields(ex, {{Width::U8, "轴号", ""},
                           {Width::U32, "速度", sec},
                           {Width::U32, "加速度", sec2},
                           {Width::U32, "减速度", sec2},
                           {Width::U32, "回零快搜速度", sec},
                           {Width::U32, "回零慢搜速度", sec},
                           {Width::U32, "电子齿轮分子", ""},
                           {Width::U32, "电子齿轮分母", ""},
                           {Width::U32, "回零加速度", sec2},
                           {Width::U16, "回零超时时间", " ms"}});
        return;
    default:
        explainActuatorStates(ex);
        return;
    }
}

QString yesNo(int value)
{
    return value == 1 ? QStringLiteral("是") : QStringLiteral("否");
}

void explainSensorBody(RecordExplainer& ex, int code)
{
    using devicetypes::registerTypeName;
    switch (code) {
    case 2:
        ex.field(Width::U8, QStringLiteral("模拟量输入序号"));
        ex.field(Width::U8, QStringLiteral("是否需要转换"), QString(), yesNo);
        ex.field(Width::U8, QStringLiteral("实际值寄存器类型"), QString(), registerTypeName);
        ex.field(Width::U16, QStringLiteral("实际值寄存器序号"));
        ex.field(Width::U8, QStringLiteral("原始数字量寄存器类型"), QString(), registerTypeName);
        ex.field(Width::U8, QStringLiteral("原始数字量寄存器序号"));
        ex.field(Width::U8, QStringLiteral("传感器最大值寄存器类型"), QString(), registerTypeName);
        ex.field(Width::U16, QStringLiteral("传感器最大值寄存器序号"));
        ex.field(Width::U8, QStringLiteral("传感器最小值寄存器类型"), QString(), registerTypeName);
        ex.field(Width::U16, QStringLiteral("传感器最小值寄存器序号"));
        ex.field(Width::S32, QStringLiteral("数字量最大值"));
        ex.field(Width::S32, QStringLiteral("数字量最小值"));
        return;
    case 3:
        ex.field(Width::U8, QStringLiteral("编码器序号"));
        ex.field(Width::U8, QStringLiteral("状态配置个数"));
        return;
    default: {
        // The digital-input layout (pulse and bus inputs use it with no
        // points and no states): the IO points, then the state values.
        const std::optional<qint64> points = ex.field(Width::U8, QStringLiteral("IO点数量"));
        for (int k = 1; points && k <= *points && ex.fits(1); ++k)
            ex.field(Width::U8, QStringLiteral("IO点%1").arg(k));
        const std::optional<qint64> states = ex.field(Width::U8, QStringLiteral("状态配置个数"));
        for (int k = 1; states && k <= *states && ex.fits(1); ++k)
            ex.field(Width::U8, QStringLiteral("状态%1值").arg(k));
        return;
    }
    }
}

} // namespace

QStringList explainDeviceRecord(DeviceKind kind, const QByteArray& record)
{
    RecordExplainer ex(record);
    const QString word = deviceKindWord(kind);
    ex.field(Width::U8, word + QStringLiteral("序号"));
    const std::optional<qint64> code = ex.field(Width::U8, word + QStringLiteral("类型"), QString(),
                                                kind == DeviceKind::Sensor
                                                    ? +[](int c) { return recordTypeName(DeviceKind::Sensor, c); }
                                                    : +[](int c) { return recordTypeName(DeviceKind::Actuator, c); });
    ex.field(Width::U8, QStringLiteral("数据长度"));
    if (!code)
        return ex.lines();
    if (kind == DeviceKind::Sensor)
        explainSensorBody(ex, int(*code));
    else
        explainActuatorBody(ex, int(*code));
    return ex.lines();
}
