/*
 * Runs sensors that produce simulated readings, and turns their settings into JSON and binary
 * records. A timer tick or a direct call enters triggerRead, which fetches a reading from the
 * derived class, checks its range, rounds it, stores it, announces it and finally derives the
 * named state from it. setConfig copies chosen keys into parameters, and generateDataEncoding
 * later builds its record from the parameters, not from the configuration. The derived classes
 * mirror their own fields into parameters as well, which is how their deserialize gets them back
 * after the base class has read the object.
 */
#include "resources/base_sensor.h"

#include "resources/component_config_dialog.h"
#include "resources/config_value.h"
#include "resources/device_data_encoding.h"
#include "resources/device_type_names.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <spdlog/spdlog.h>

#include <cmath>

namespace {

const QString kWord = QStringLiteral("传感器");

const char* const kTypeNames[] = {"Temperature", "Pressure", "Distance", "Light",    "Humidity", "Gyroscope",
                                  "Accelerometer", "Magnetic", "Sound",  "Vibration", "Proximity", "Motion",
                                  "Current",     "Voltage",  "Flow",     "Level",    "pH",       "Gas",
                                  "Force",       "Torque",   "Position", "Custom"};

using IoConfigList = QList<ComponentConfigDialog::IoConfig>;

// The byte of one digital-input point: module × 10 + bit for "DI<module>.<bit>",
// 0 for an address of another form. False, with the reason, when module and
// bit cannot be told apart in one byte.
bool ioPointByte(const QString& address, qint64* byte, QString* reason)
{
    // The address must start with "DI", and the pattern then takes module and bit. "DI2.7" gives 2
    // × 10 + 7 = 27. The expression is static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("DI(\\d+)\\.(\\d+)"));
    *byte = 0;
    // An address of another kind is no error: the byte stays 0 and the answer is true.
    if (!address.startsWith(QLatin1String("DI")))
        return true;
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        return true;
    bool moduleOk = false;
    bool bitOk = false;
    const qint64 module = match.captured(1).toLongLong(&moduleOk);
    const qint64 bit = match.captured(2).toLongLong(&bitOk);
    // A bit above 9 would run into the next module, as "DI1.10" would give 20 just like "DI2.0".
    // "DI25.5" gives 255 and still fits, "DI25.6" gives 256 and is refused. Numbers too long for
    // 64 bits fail the conversion and are refused too. The module limit is tested before the
    // product, which therefore cannot overflow.
    if (!moduleOk || !bitOk || module > 25 || bit > 9 || module * 10 + bit > 0xFF) {
        *reason = QStringLiteral("模块 %1, 位 %2").arg(match.captured(1), match.captured(2));
        return false;
    }
    *byte = module * 10 + bit;
    return true;
}

// Gives 0 without a state configuration, so the record can carry its count field either way.
int signalStateCount(const NamedStateTracker& states)
{
    return states.hasConfig() ? states.config().getStateCount() : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and types

BaseSensor::BaseSensor(const QString& id, const QString& name, SensorType type, QObject* parent)
    : QObject(parent), m_device(id, name), m_type(type), m_samplingTimer(new QTimer(this)),
      m_states(kWord)
{
    // The timer is a child of the sensor and is deleted with it. It is only connected here;
    // startTimer sets the interval and starts it.
    connect(m_samplingTimer, &QTimer::timeout, this, &BaseSensor::onSamplingTimer);
}

BaseSensor::~BaseSensor() = default;

std::shared_ptr<BaseSensor> BaseSensor::createSensor(SensorType type, const QString& id, const QString& name)
{
    // Types other than these two, DISTANCE among them, get the generic class below, and so begin
    // with its unit "cm" and its range of 2 to 400.
    switch (type) {
    case TEMPERATURE: return std::make_shared<TemperatureSensor>(id, name);
    case PRESSURE: return std::make_shared<PressureSensor>(id, name);
    default: break;
    }
    // The generic implementation keeps the requested type, so a light
    // sensor is saved and listed as a light sensor.
    return std::make_shared<DistanceSensor>(id, name, type);
}

QString BaseSensor::sensorTypeToString(SensorType type)
{
    return deviceTypeName(kTypeNames, type, QStringLiteral("Unknown"));
}

BaseSensor::SensorType BaseSensor::stringToSensorType(const QString& text)
{
    return deviceTypeFromName(kTypeNames, text, CUSTOM);
}

QString BaseSensor::getTypeString() const
{
    return sensorTypeToString(m_type);
}

// ---------------------------------------------------------------------------
// Setters

void BaseSensor::setName(const QString& name)
{
    if (DeviceProperties::assign(m_device.name, name))
        emit nameChanged(m_device.name);
}

void BaseSensor::setDescription(const QString& description)
{
    if (DeviceProperties::assign(m_device.description, description))
        emit descriptionChanged(m_device.description);
}

void BaseSensor::setLocation(const QString& location)
{
    if (DeviceProperties::assign(m_device.location, location))
        emit locationChanged(m_device.location);
}

// Repeating the current state is silent. The field changes before the signal, so slots see the new
// state. A reading taken from IDLE emits twice, once for READING and once for the return to IDLE.
void BaseSensor::setState(SensorState state)
{
    if (state == m_state)
        return;
    const SensorState old = m_state;
    m_state = state;
    emit stateChanged(m_state, old);
}

// Stores the state as well as announcing it, unlike the method of the same name in BaseComponent,
// and so stays silent when the state is already set.
void BaseSensor::emitStateChanged(SensorState state)
{
    setState(state);
}

void BaseSensor::setUnit(const QString& unit)
{
    m_unit = unit;
}

// An invalid QVariant as a bound means no limit on that side, as isValueValid reads it. The value
// already stored is not checked against the new range.
void BaseSensor::setRange(const QVariant& minValue, const QVariant& maxValue)
{
    m_minValue = minValue;
    m_maxValue = maxValue;
}

// This is the step processRawValue rounds to; zero or less switches the rounding off.
void BaseSensor::setPrecision(double precision)
{
    m_precision = precision;
}

void BaseSensor::setResolution(double resolution)
{
    m_resolution = resolution;
}

void BaseSensor::setSampleRate(int rate)
{
    // Refusing zero and negative rates keeps 1000 / m_sampleRate from dividing by zero.
    if (rate <= 0) {
        spdlog::warn("传感器 {} 的采样率 {} 无效，已忽略", m_device.id.toStdString(), rate);
        return;
    }
    m_sampleRate = rate;
    // A running timer takes the new interval at once; otherwise the rate waits for the next start.
    // The division is in whole milliseconds: 10 per second gives 100 ms, 3 gives 333 ms, and more
    // than 1000 gives 0, which fires on each pass of the event loop.
    if (m_autoSampling && m_samplingTimer->isActive())
        m_samplingTimer->setInterval(1000 / m_sampleRate);
}

void BaseSensor::setAutoSampling(bool on)
{
    if (on == m_autoSampling)
        return;
    m_autoSampling = on;
    if (on && m_device.enabled) {
        startTimer();
        return;
    }
    // Reached when switching off, and also when switching on a disabled sensor. In the second case
    // the flag set above is taken back, so the request is not remembered for a later
    // setEnabled(true).
    m_samplingTimer->stop();
    m_autoSampling = false;
}

void BaseSensor::setEnabled(bool enabled)
{
    if (enabled == m_device.enabled)
        return;
    m_device.enabled = enabled;
    if (!enabled) {
        // Disabling ends automatic sampling for good: enabling the sensor again does not resume
        // it, and it has to be switched on anew.
        if (m_autoSampling) {
            m_samplingTimer->stop();
            m_autoSampling = false;
        }
        // Only a sensor caught in READING moves to DISABLED; any other state, such as an error,
        // stays visible.
        if (m_state == READING)
            setState(DISABLED);
    }
    emit enabledChanged(m_device.enabled);
}

int BaseSensor::samplingIntervalMs() const
{
    // While the timer is stopped the answer is -1, which cannot be mistaken for an interval, since
    // 0 is a possible one.
    return m_samplingTimer->isActive() ? m_samplingTimer->interval() : -1;
}

// ---------------------------------------------------------------------------
// Sampling

void BaseSensor::startTimer()
{
    // Does not touch m_autoSampling; the callers keep that flag. Starting a timer that already
    // runs restarts it with the current rate.
    if (m_sampleRate > 0)
        m_samplingTimer->start(1000 / m_sampleRate);
}

void BaseSensor::startAutoSampling()
{
    // Unlike setAutoSampling, a call while sampling is already on goes through and restarts the
    // interval.
    if (!m_device.enabled || m_sampleRate <= 0)
        return;
    startTimer();
    m_autoSampling = true;
}

void BaseSensor::stopAutoSampling()
{
    m_samplingTimer->stop();
    m_autoSampling = false;
}

void BaseSensor::onSamplingTimer()
{
    triggerRead();
}

void BaseSensor::triggerRead()
{
    if (!m_device.enabled)
        return;
    // The range check applies to the raw reading, before rounding. A reading out of range is
    // dropped without a signal, and the last accepted value stays current.
    const QVariant reading = readValue();
    if (!isValueValid(reading))
        return;
    const QVariant processed = processRawValue(reading);
    const QVariant old = m_currentValue;
    // Stored before the signals, so a slot that asks for the current value gets the new one.
    // valueChanged goes out for each accepted reading, even when it equals the old value.
    m_currentValue = processed;
    emit valueChanged(processed, old);
    emit dataReady(processed);
    // The named state follows after both data signals, so listeners learn of the value before the
    // state it leads to.
    if (m_states.hasConfig())
        updateStateFromValue(processed);
}

bool BaseSensor::isValueValid(const QVariant& value) const
{
    // A value that is no number counts as 0 here: with a range of 2 to 400 it is refused, with -40
    // to 125 it passes. Both bounds belong to the range.
    const double number = value.toDouble();
    if (m_minValue.isValid() && m_minValue.toDouble() > number)
        return false;
    // Written as "not above" so that a NaN passes, as it does the lower bound.
    if (m_maxValue.isValid())
        return !(number > m_maxValue.toDouble());
    return true;
}

QVariant BaseSensor::processRawValue(const QVariant& rawValue) const
{
    // Only doubles are rounded; integers, texts and other types pass unchanged.
    if (rawValue.metaType().id() != QMetaType::Double)
        return rawValue;
    // A step of zero (or less) has no grid to round to.
    if (!(m_precision > 0.0) || !std::isfinite(m_precision))
        return rawValue;
    // Rounds to the nearest multiple of the step, halves away from zero. With 0.1, 23.46 becomes
    // 234.6 steps, then 235, then 23.5; with 100, 101325 becomes 101300.
    return m_precision * std::round(rawValue.toDouble() / m_precision);
}

bool BaseSensor::validate() const
{
    return !m_device.id.isEmpty() && !m_device.name.isEmpty();
}

bool BaseSensor::selfTest()
{
    // Takes one reading and judges it by the range alone; it is neither stored nor announced as a
    // value. The sensor ends in IDLE whatever state it had before, an error included.
    setState(READING);
    const QVariant reading = readValue();
    setState(IDLE);
    return isValueValid(reading);
}

QStringList BaseSensor::getDiagnosticInfo() const
{
    QStringList lines = m_device.diagnosticHead(getTypeString(), static_cast<int>(m_state));
    lines << QStringLiteral("Current Value: %1 %2").arg(m_currentValue.toString(), m_unit);
    m_device.appendDiagnosticTail(lines);
    return lines;
}

// Sets the value directly, past the range check and the rounding, and without dataReady or an
// update of the named state.
void BaseSensor::emitValueChanged(const QVariant& value)
{
    const QVariant old = m_currentValue;
    m_currentValue = value;
    emit valueChanged(value, old);
}

void BaseSensor::emitError(const QString& message)
{
    // The state is set first, so slots of the error signal already find SENSOR_ERROR. A running
    // sampling timer goes on.
    setState(SENSOR_ERROR);
    emit error(message);
}

// Shared by the initialize methods of the derived classes; it also takes a sensor out of
// SENSOR_ERROR.
bool BaseSensor::enterIdle()
{
    setState(IDLE);
    return true;
}

bool BaseSensor::runCalibration()
{
    // No measurement takes place: the sensor passes through CALIBRATING so that watchers see the
    // state, returns to IDLE and reports success.
    setState(CALIBRATING);
    setState(IDLE);
    emit calibrationCompleted(true);
    return true;
}

bool BaseSensor::resetReading()
{
    setState(IDLE);
    // An invalid variant means "no reading yet": serialize then leaves out "currentValue", and
    // setStateConfig has nothing to evaluate. The change is not announced by valueChanged.
    m_currentValue = QVariant();
    return true;
}

// ---------------------------------------------------------------------------
// Configuration and parameters

QJsonObject BaseSensor::getConfig() const
{
    return m_device.config;
}

void BaseSensor::setConfig(const QJsonObject& config)
{
    // Keys missing from the new configuration leave their parameters as they were, so an older
    // value can outlive the configuration it came from.
    m_device.config = config;
    auto copyInteger = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        if (config.contains(name))
            setParameter(name, configInteger(kWord, m_device.id, name, config.value(name)));
    };
    auto copyText = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        if (config.contains(name))
            setParameter(name, config.value(name).toString());
    };
    // Stores under another name than the key, for instance "actualValue" as "actualValueVar".
    // Unlike copyText it passes over an empty text, so the earlier operand stays.
    auto copyOperand = [&](const char* key, const char* parameter) {
        const QString text = config.value(QString::fromLatin1(key)).toString();
        if (!text.isEmpty())
            setParameter(QString::fromLatin1(parameter), text);
    };

    // Most of these parameters are read again by generateDataEncoding. Two others it needs,
    // "plcSignalType" and "ioConfigs", are not copied here and have to be set as parameters. Each
    // copy goes through setParameter and announces itself before configChanged.
    copyInteger("aiIndex");
    copyText("needConvert");
    copyOperand("actualValue", "actualValueVar");
    copyOperand("sensorMaxValue", "sensorMaxVar");
    copyOperand("sensorMinValue", "sensorMinVar");
    copyInteger("digitalMax");
    copyInteger("digitalMin");
    copyText("inputIndex");
    copyText("alias");
    copyInteger("encoderNumber");

    // The hook runs once the parameters are in place, so a derived class can read them in it.
    onConfigChanged();
    emit configChanged(config);
}

void BaseSensor::setConfigValue(const QString& key, const QVariant& value)
{
    // Goes through setConfig as a whole, so changing one key copies the listed keys again and
    // repeats their parameter signals.
    setConfig(m_device.configWith(key, value));
}

QVariant BaseSensor::getConfigValue(const QString& key, const QVariant& defaultValue) const
{
    return m_device.configValue(key, defaultValue);
}

// An equal value is announced again, since nothing is compared with the stored one.
void BaseSensor::setParameter(const QString& key, const QVariant& value)
{
    m_device.storeParameter(key, value);
    onParameterChanged(key, value);
    emit parameterChanged(key, value);
}

QVariant BaseSensor::getParameter(const QString& key, const QVariant& defaultValue) const
{
    return m_device.parameter(key, defaultValue);
}

void BaseSensor::clearParameters()
{
    // Runs no hook and no signal. Fields of derived classes such as m_maxRange keep their values
    // but lose the copy that their deserialize would read.
    m_device.parameters.clear();
}

QStringList BaseSensor::getParameterKeys() const
{
    return m_device.parameters.keys();
}

// ---------------------------------------------------------------------------
// JSON

QJsonObject BaseSensor::serialize() const
{
    QJsonObject json;
    m_device.writeIdentity(json, getTypeString(), static_cast<int>(m_state));
    json.insert(QStringLiteral("unit"), m_unit);
    json.insert(QStringLiteral("precision"), m_precision);
    json.insert(QStringLiteral("resolution"), m_resolution);
    json.insert(QStringLiteral("sampleRate"), m_sampleRate);
    json.insert(QStringLiteral("autoSampling"), m_autoSampling);
    // Invalid variants are left out, so that a missing key stands for "no reading" or "no bound"
    // and not for zero.
    if (m_currentValue.isValid())
        json.insert(QStringLiteral("currentValue"), QJsonValue::fromVariant(m_currentValue));
    if (m_minValue.isValid())
        json.insert(QStringLiteral("minValue"), QJsonValue::fromVariant(m_minValue));
    if (m_maxValue.isValid())
        json.insert(QStringLiteral("maxValue"), QJsonValue::fromVariant(m_maxValue));
    m_device.writeSettings(json);
    m_states.writeJson(json);
    return json;
}

void BaseSensor::deserialize(const QJsonObject& json)
{
    auto has = [&](const char* key) { return json.contains(QString::fromLatin1(key)); };
    auto at = [&](const char* key) { return json.value(QString::fromLatin1(key)); };

    // Each key is optional, and one that is absent leaves its field as it is, for instance at the
    // default from the derived constructor. BaseComponent::deserialize differs here, as it empties
    // such fields.
    readIdentityJson(*this, json);
    if (has("unit"))
        m_unit = at("unit").toString();
    if (has("precision"))
        m_precision = at("precision").toDouble(0.0);
    if (has("resolution"))
        m_resolution = at("resolution").toDouble(0.0);
    // The rate is read before automatic sampling, so a timer started by the next step already runs
    // at it. An entry that is no integer reads as 0, which setSampleRate refuses, keeping the old
    // rate.
    if (has("sampleRate"))
        setSampleRate(at("sampleRate").toInt(0));
    if (has("autoSampling"))
        setAutoSampling(at("autoSampling").toBool(false));
    // Written straight to the field, with no range check, rounding or signal.
    if (has("currentValue"))
        m_currentValue = at("currentValue").toVariant();
    if (has("minValue"))
        m_minValue = at("minValue").toVariant();
    if (has("maxValue"))
        m_maxValue = at("maxValue").toVariant();
    readSettingsJson(*this, json);
    // Comes last because setStateConfig evaluates m_currentValue, which must be restored before a
    // state configuration is applied.
    readStateJson(*this, m_states, m_device.id, json);
}

// ---------------------------------------------------------------------------
// Named device states

void BaseSensor::setStateConfig(const StateConfig& config)
{
    if (!m_states.applyConfig(m_device.id, config))
        return;
    emit stateConfigChanged(config);
    // The stored reading is evaluated at once, so the named state fits the new configuration
    // without waiting for the next sample.
    if (m_currentValue.isValid())
        updateStateFromValue(m_currentValue);
}

StateConfig BaseSensor::getStateConfig() const
{
    return m_states.config();
}

bool BaseSensor::hasStateConfig() const
{
    return m_states.hasConfig();
}

void BaseSensor::clearStateConfig()
{
    m_states.clear(m_device.id);
}

QString BaseSensor::getCurrentState() const
{
    return m_states.currentState();
}

void BaseSensor::setCurrentState(const QString& state)
{
    QString old;
    // A refused change ends here with neither signal nor hook. Otherwise the signal goes first,
    // then the hook, and finishChange closes the change last, with the old name that changeCurrent
    // filled in.
    if (!m_states.changeCurrent(m_device.id, state, &old))
        return;
    emit currentStateChanged(old, state);
    onStateChanged(old, state);
    m_states.finishChange(m_device.id, old, state);
}

void BaseSensor::updateStateFromValue(const QVariant& value)
{
    QString state;
    // A value for which no state is selected leaves the current one standing.
    if (m_states.selectFor(value, &state))
        setCurrentState(state);
}

// ---------------------------------------------------------------------------
// Sensor data record

QByteArray BaseSensor::generateDataEncoding(int deviceIndex) const
{
    // Selects the layout, with "DI" when nothing is set. The second argument of the writer goes
    // with it: 1 for digital inputs and for unknown types, 2 for "AI", 3 for "ENCODER".
    const QString signalType = getParameter(QStringLiteral("plcSignalType"), QStringLiteral("DI")).toString();
    const int stateCount = signalStateCount(m_states);
    const QString stateCountField = QStringLiteral("状态数量");

    if (signalType == QLatin1String("DI")) {
        DeviceRecordWriter writer(deviceIndex, 1);
        const QVariant ioValue = getParameter(QStringLiteral("ioConfigs"));
        // A parameter that is missing or holds something else than the list counts as no points;
        // the count of 0 is still written.
        const IoConfigList points = ioValue.canConvert<IoConfigList>() ? ioValue.value<IoConfigList>() : IoConfigList();
        // The count goes ahead of the points so that a reader knows how many follow. Points
        // "DI0.3" and "DI1.5" without named states are written as 2, 3, 15, 0.
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("IO点数量"), points.size());
        for (const ComponentConfigDialog::IoConfig& point : points) {
            const QString field = QStringLiteral("IO点 %1").arg(point.address);
            qint64 byte = 0;
            QString reason;
            if (ioPointByte(point.address, &byte, &reason))
                writer.putNumber(DeviceRecordWriter::U8, field, byte);
            else
                writer.reject(DeviceRecordWriter::U8, field, reason);
        }
        writer.putNumber(DeviceRecordWriter::U8, stateCountField, stateCount);
        if (m_states.hasConfig()) {
            for (const StateDefinition& state : m_states.config().getAllStates())
                writer.putValue(DeviceRecordWriter::U8, QStringLiteral("状态 '%1' 的值").arg(state.name),
                                state.value);
        }
        return writer.finish(kWord, m_device.id);
    }

    if (signalType == QLatin1String("ENCODER")) {
        DeviceRecordWriter writer(deviceIndex, 3);
        writer.putValue(DeviceRecordWriter::U8, QStringLiteral("encoderNumber"),
                        getParameter(QStringLiteral("encoderNumber"), 1));
        // Only the number of states is written here; the digital-input form also lists their
        // values.
        writer.putNumber(DeviceRecordWriter::U8, stateCountField, stateCount);
        return writer.finish(kWord, m_device.id);
    }

    if (signalType == QLatin1String("AI")) {
        DeviceRecordWriter writer(deviceIndex, 2);
        qint64 aiIndex = 0;
        const QVariant aiValue = getParameter(QStringLiteral("aiIndex"), 1);
        // A value that cannot be read as an integer becomes -1, which lies outside what a U8 field
        // can hold, while a missing one uses channel 1.
        if (!DeviceRecordWriter::wideInteger(aiValue, &aiIndex))
            aiIndex = -1;
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("aiIndex"), aiIndex);
        // Only the exact text "是" switches conversion on; a missing parameter counts as "否" and
        // writes 0.
        const bool convert =
            getParameter(QStringLiteral("needConvert"), QStringLiteral("否")).toString() == QStringLiteral("是");
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("needConvert"), convert ? 1 : 0);

        // Writes an operand as a type byte followed by a 16-bit index: "D120" gives 1 and 120, and
        // an empty operand gives 255 and 0.
        auto putOperand = [&](const char* parameter) {
            const QString name = QString::fromLatin1(parameter);
            const QString operand = getParameter(name, QString()).toString();
            writer.putNumber(DeviceRecordWriter::U8, name, parseRegisterType(operand));
            writer.putNumber(DeviceRecordWriter::U16, name, parseRegisterIndex(operand));
        };
        putOperand("actualValueVar");
        // The raw channel is written as an operand too: channel 3 becomes "Ai3", type 10 and index
        // 3. Its index takes one byte here, not the two that putOperand uses.
        const QString rawOperand = QStringLiteral("Ai%1").arg(aiIndex);
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("aiIndex"), parseRegisterType(rawOperand));
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("aiIndex"), parseRegisterIndex(rawOperand) & 0xFF);
        putOperand("sensorMaxVar");
        putOperand("sensorMinVar");
        writer.putValue(DeviceRecordWriter::S32, QStringLiteral("digitalMax"),
                        getParameter(QStringLiteral("digitalMax"), 4095));
        writer.putValue(DeviceRecordWriter::S32, QStringLiteral("digitalMin"),
                        getParameter(QStringLiteral("digitalMin"), 0));
        return writer.finish(kWord, m_device.id);
    }

    // A signal type without a record of its own: the empty digital-input form.
    DeviceRecordWriter writer(deviceIndex, 1);
    writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("IO点数量"), 0);
    writer.putNumber(DeviceRecordWriter::U8, stateCountField, 0);
    return writer.finish(kWord, m_device.id);
}

QString BaseSensor::getDataEncodingHex(int deviceIndex) const
{
    return deviceRecordHex(generateDataEncoding(deviceIndex));
}

int BaseSensor::parseRegisterType(const QString& operand) const
{
    if (operand.isEmpty())
        return 255;
    // One letter decides these types, whatever follows it: "V20" gives 4. The two-letter prefixes
    // tested below begin with P or A, which no case here catches. Case matters, so "ai3" gives
    // 255, the same as an empty or unknown operand.
    switch (operand.at(0).unicode()) {
    case 'G': return 2;
    case 'D': return 1;
    case 'F': return 5;
    case 'V': return 4;
    case 'W': return 3;
    default: break;
    }
    if (operand.startsWith(QLatin1String("Pa")))
        return 9;
    if (operand.startsWith(QLatin1String("Ai")))
        return 10;
    if (operand.startsWith(QLatin1String("Ao")))
        return 11;
    return 255;
}

int BaseSensor::parseRegisterIndex(const QString& operand) const
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString digits = operand;
    // All digits are joined, wherever they stand: "Ai3" gives 3, "D12.3" gives 123. Without
    // digits, or with a number too large for int, the answer is 0, which cannot be told from a
    // real index 0.
    digits.remove(nonDigits);
    bool ok = false;
    const int index = digits.toInt(&ok);
    return ok ? index : 0;
}

// ---------------------------------------------------------------------------
// TemperatureSensor

TemperatureSensor::TemperatureSensor(const QString& id, const QString& name, QObject* parent)
    : BaseSensor(id, name, TEMPERATURE, parent)
{
    setUnit(QStringLiteral("°C"));
    setRange(-40.0, 125.0);
    setPrecision(0.1);
}

bool TemperatureSensor::initialize()
{
    return enterIdle();
}

QVariant TemperatureSensor::readValue()
{
    setState(READING);
    // The draw runs from 0 to 199, so the simulated reading lies between 10.0 and 29.9 in steps of
    // 0.1; a draw of 135 gives 23.5.
    const int draw = static_cast<int>(QRandomGenerator::global()->bounded(200u));
    setState(IDLE);
    return 20.0 + (draw - 100) / 10.0;
}

bool TemperatureSensor::calibrate()
{
    return runCalibration();
}

bool TemperatureSensor::reset()
{
    return resetReading();
}

QString TemperatureSensor::getStatusString() const
{
    // Before the first reading the value counts as 0, so the text shows 0.0.
    return QStringLiteral("Temperature: %1 %2").arg(getCurrentValue().toDouble(), 0, 'f', 1).arg(getUnit());
}

void TemperatureSensor::deserialize(const QJsonObject& json)
{
    // The base class has to read first, since it brings back the parameters looked up below.
    BaseSensor::deserialize(json);
    // The scale itself is kept as a parameter; the unit came back with the
    // sensor's own "unit" key.
    const QString scale = getParameter(QStringLiteral("temperatureScale")).toString();
    // Any other text, or a missing parameter, leaves the scale at its present value.
    if (scale == QLatin1String("Celsius") || scale == QLatin1String("Fahrenheit") || scale == QLatin1String("Kelvin"))
        m_temperatureScale = scale;
}

void TemperatureSensor::setTemperatureScale(const QString& scale)
{
    // An unknown scale returns before anything is changed. For a known one, field, unit and
    // parameter move together; the parameter is the copy that deserialize reads.
    QString unit;
    if (scale == QLatin1String("Celsius"))
        unit = QStringLiteral("°C");
    else if (scale == QLatin1String("Fahrenheit"))
        unit = QStringLiteral("°F");
    else if (scale == QLatin1String("Kelvin"))
        unit = QStringLiteral("K");
    else
        return;
    m_temperatureScale = scale;
    setUnit(unit);
    setParameter(QStringLiteral("temperatureScale"), scale);
}

double TemperatureSensor::getTemperatureInCelsius() const
{
    return convertTemperature(getCurrentValue().toDouble(), m_temperatureScale, QStringLiteral("Celsius"));
}

double TemperatureSensor::getTemperatureInFahrenheit() const
{
    return convertTemperature(getCurrentValue().toDouble(), m_temperatureScale, QStringLiteral("Fahrenheit"));
}

double TemperatureSensor::getTemperatureInKelvin() const
{
    // Without a reading the value counts as 0, so a sensor set to Celsius gives 273.15.
    return convertTemperature(getCurrentValue().toDouble(), m_temperatureScale, QStringLiteral("Kelvin"));
}

double TemperatureSensor::convertTemperature(double value, const QString& fromScale, const QString& toScale) const
{
    // Equal scales return the number untouched, without rounding errors from a detour.
    if (fromScale == toScale)
        return value;
    // Other pairs go through Celsius, so no direct formula for each pair is needed: 212 °F becomes
    // 100 °C and then 373.15 K. An unknown source scale counts as Celsius, and an unknown target
    // yields Celsius.
    double celsius = value;
    if (fromScale == QLatin1String("Fahrenheit"))
        celsius = (value - 32.0) * 5.0 / 9.0;
    else if (fromScale == QLatin1String("Kelvin"))
        celsius = value - 273.15;
    if (toScale == QLatin1String("Fahrenheit"))
        return celsius * 9.0 / 5.0 + 32.0;
    if (toScale == QLatin1String("Kelvin"))
        return celsius + 273.15;
    return celsius;
}

// ---------------------------------------------------------------------------
// DistanceSensor

DistanceSensor::DistanceSensor(const QString& id, const QString& name, QObject* parent)
    : DistanceSensor(id, name, DISTANCE, parent)
{
}

// Takes the type as an argument so that createSensor can use this class for types that have none
// of their own.
DistanceSensor::DistanceSensor(const QString& id, const QString& name, SensorType type, QObject* parent)
    : BaseSensor(id, name, type, parent)
{
    setUnit(QStringLiteral("cm"));
    setRange(2.0, 400.0);
    setPrecision(0.1);
}

bool DistanceSensor::initialize()
{
    return enterIdle();
}

QVariant DistanceSensor::readValue()
{
    setState(READING);
    // A range below one step (or negative) leaves only the reading 0.0.
    const double scaled = std::min(m_maxRange * 10.0, 2147483647.0);
    // The cap in the line above keeps the cast within int. A range of 400 gives 4000 steps, and a
    // NaN fails the comparison and gives 0.
    const int steps = scaled > 0.0 ? static_cast<int>(scaled) : 0;
    const quint32 bound = steps > 0 ? static_cast<quint32>(steps) : 0u;
    const quint32 draw = bound > 0 ? QRandomGenerator::global()->bounded(bound) : 0u;
    setState(IDLE);
    // With 4000 steps the draw is 0 to 3999 and the reading 0.0 to 399.9. Readings below the
    // default lower bound of 2.0 are then dropped by triggerRead.
    return draw / 10.0;
}

bool DistanceSensor::calibrate()
{
    return runCalibration();
}

bool DistanceSensor::reset()
{
    return resetReading();
}

QString DistanceSensor::getStatusString() const
{
    return QStringLiteral("Distance: %1 %2 (%3)")
        .arg(getCurrentValue().toDouble(), 0, 'f', 1)
        .arg(getUnit(), m_measurementMethod);
}

void DistanceSensor::deserialize(const QJsonObject& json)
{
    // Runs first because the parameters read below are restored by it.
    BaseSensor::deserialize(json);
    // The class fields live on as parameters; the bounds came back with
    // the sensor's own "minValue" and "maxValue" keys.
    const QVariant method = getParameter(QStringLiteral("measurementMethod"));
    if (method.metaType().id() == QMetaType::QString)
        m_measurementMethod = method.toString();
    const QVariant range = getParameter(QStringLiteral("maxRange"));
    // The field is written directly; setMaxRange would overwrite the upper bound that the base
    // class has just restored.
    if (range.isValid() && QMetaType::canConvert(range.metaType(), QMetaType::fromType<double>()))
        m_maxRange = range.toDouble();
}

void DistanceSensor::setMeasurementMethod(const QString& method)
{
    m_measurementMethod = method;
    setParameter(QStringLiteral("measurementMethod"), method);
}

void DistanceSensor::setMaxRange(double range)
{
    // The limit of the simulated draw and the upper bound of the range check move together here,
    // while the lower bound is kept.
    m_maxRange = range;
    setRange(getMinValue(), range);
    setParameter(QStringLiteral("maxRange"), range);
}

// ---------------------------------------------------------------------------
// PressureSensor

PressureSensor::PressureSensor(const QString& id, const QString& name, QObject* parent)
    : BaseSensor(id, name, PRESSURE, parent)
{
    setUnit(QStringLiteral("Pa"));
    setRange(0.0, 1000000.0);
    setPrecision(100.0);
}

bool PressureSensor::initialize()
{
    return enterIdle();
}

QVariant PressureSensor::readValue()
{
    setState(READING);
    // The draw runs from 0 to 19999, so readings lie between 91325 and 111324. triggerRead then
    // rounds them to the step of 100 set in the constructor.
    const int draw = static_cast<int>(QRandomGenerator::global()->bounded(20000u));
    setState(IDLE);
    return 101325.0 + (draw - 10000);
}

bool PressureSensor::calibrate()
{
    return runCalibration();
}

bool PressureSensor::reset()
{
    return resetReading();
}

QString PressureSensor::getStatusString() const
{
    return QStringLiteral("Pressure: %1 %2 (%3)")
        .arg(getCurrentValue().toDouble(), 0, 'f', 0)
        .arg(getUnit(), m_pressureType);
}

void PressureSensor::deserialize(const QJsonObject& json)
{
    // As in the other classes, the parameters must be restored before the fields are taken from
    // them.
    BaseSensor::deserialize(json);
    const QVariant type = getParameter(QStringLiteral("pressureType"));
    if (type.metaType().id() == QMetaType::QString)
        m_pressureType = type.toString();
    const QVariant reference = getParameter(QStringLiteral("referenceValue"));
    // Assigning the field directly avoids a second parameterChanged for a value that is already
    // stored as a parameter.
    if (reference.isValid() && QMetaType::canConvert(reference.metaType(), QMetaType::fromType<double>()))
        m_referenceValue = reference.toDouble();
}

void PressureSensor::setPressureType(const QString& type)
{
    m_pressureType = type;
    // This copy is what deserialize reads back; without it the field would return to its default
    // after loading.
    setParameter(QStringLiteral("pressureType"), type);
}

void PressureSensor::setReferenceValue(double value)
{
    m_referenceValue = value;
    setParameter(QStringLiteral("referenceValue"), value);
}
