/*
 * Implements the behaviour common to actuators and three concrete devices: motor, servo and LED. A
 * command enters through execute, which hands a table of names and lambdas to runCommand; the
 * matching setter stores its member and publishes it as a parameter before executed goes out.
 * Configuration takes another path: setConfig stores the whole object, then copies the listed keys
 * into parameters. generateDataEncoding combines that configuration, the plcSignalType parameter
 * and the named states into a byte record whose fields are chosen by tables. The run state in
 * m_state and the named state in m_states change independently and have separate signals.
 */
#include "resources/base_actuator.h"

#include "resources/config_value.h"
#include "resources/device_data_encoding.h"
#include "resources/device_type_names.h"

#include <QJsonArray>
#include <QJsonValue>

#include <spdlog/spdlog.h>

#include <cmath>

namespace {

// Passed to the state tracker, the integer reader and the record writer together with the device
// id. It is built during static initialisation, so no actuator may be constructed from a static
// initialiser in another source file.
const QString kWord = QStringLiteral("执行器");

// Indexed by ActuatorType: entry 0 is MOTOR and entry 11 is CUSTOM. Inserting or moving a name
// without changing the enum shifts the names of the types after it.
const char* const kTypeStrings[] = {"Motor",  "Servo",  "Pneumatic", "Hydraulic", "LED",  "Relay",
                                    "Speaker", "Heater", "Cooler",    "Valve",     "Pump", "Custom"};

// Keys of the configuration that setConfig turns into parameters, in order.
enum class KeyKind { Text, Integer, Boolean };
struct ConfigKey {
    const char* key;
    KeyKind kind;
};
// Both long and short spellings appear, such as accelerationTime and accelTime, because the record
// layouts read different ones; each becomes a parameter under its own name. Parameter signals
// follow this order when a configuration is set.
const ConfigKey kConfigKeys[] = {
    {"outputIndex", KeyKind::Text},
    {"alias", KeyKind::Text},
    {"aoIndex", KeyKind::Integer},
    {"axisNumber", KeyKind::Integer},
    {"speed", KeyKind::Integer},
    {"accelerationTime", KeyKind::Integer},
    {"accelTime", KeyKind::Integer},
    {"decelerationTime", KeyKind::Integer},
    {"decelTime", KeyKind::Integer},
    {"emergencyDeceleration", KeyKind::Integer},
    {"emergencyDecel", KeyKind::Integer},
    {"homingFastSpeed", KeyKind::Integer},
    {"homingSlowSpeed", KeyKind::Integer},
    {"homingAcceleration", KeyKind::Integer},
    {"homingTimeout", KeyKind::Integer},
    {"electronicGearNumerator", KeyKind::Integer},
    {"electronicGearDenominator", KeyKind::Integer},
    {"decimalPlaces", KeyKind::Integer},
    {"reverseGap", KeyKind::Integer},
    {"useLmtLimitSwitch", KeyKind::Boolean},
    {"useLmtRecordPos", KeyKind::Boolean},
    {"merryReg", KeyKind::Integer},
    {"useLmtSoftLimit", KeyKind::Boolean},
    {"spacingReg", KeyKind::Integer},
    {"minValue", KeyKind::Integer},
    {"maxValue", KeyKind::Integer},
    {"defaultValue", KeyKind::Integer},
};

// Record layouts of the axis signal types: each field read from the
// configuration with its default. The enable-flags word is assembled from
// three boolean keys.
enum class FieldKind { Byte, Word, Long, EnableFlags };
// One entry of a record. Table order is the order in which the writer receives the fields, so
// reordering entries changes the record even though the keys stay the same.
struct RecordField {
    const char* key;
    FieldKind kind;
    qint64 defaultValue;
};

const RecordField kStepperFields[] = {
    {"axisNumber", FieldKind::Byte, 1},
    {"speed", FieldKind::Long, 1000},
    {"accelerationTime", FieldKind::Long, 1000},
    {"decelerationTime", FieldKind::Long, 1000},
    {"emergencyDeceleration", FieldKind::Long, 1000},
    {"homingFastSpeed", FieldKind::Long, 2000},
    {"homingSlowSpeed", FieldKind::Long, 500},
    {"electronicGearNumerator", FieldKind::Long, 1},
    {"electronicGearDenominator", FieldKind::Long, 1},
    {"reverseGap", FieldKind::Long, 0},
    {"enableFlags", FieldKind::EnableFlags, 0},
    {"merryReg", FieldKind::Long, 0},
    {"spacingReg", FieldKind::Long, 0},
};

// This layout reads the short keys accelTime, decelTime and emergencyDecel. A configuration that
// holds only accelerationTime = 300 therefore yields the default 1000 here, while the STEPPER
// layout would take the 300.
const RecordField kServoFields[] = {
    {"axisNumber", FieldKind::Byte, 0},
    {"speed", FieldKind::Long, 1000},
    {"accelTime", FieldKind::Long, 1000},
    {"decelTime", FieldKind::Long, 1000},
    {"emergencyDecel", FieldKind::Long, 500},
    {"decimalPlaces", FieldKind::Word, 1},
};

const RecordField kBusAxisFields[] = {
    {"axisNumber", FieldKind::Byte, 1},
    {"speed", FieldKind::Long, 1000},
    {"accelerationTime", FieldKind::Long, 1000},
    {"decelerationTime", FieldKind::Long, 1000},
    {"homingFastSpeed", FieldKind::Long, 2000},
    {"homingSlowSpeed", FieldKind::Long, 500},
    {"electronicGearNumerator", FieldKind::Long, 131072},
    {"electronicGearDenominator", FieldKind::Long, 10000},
    {"homingAcceleration", FieldKind::Long, 1000},
    {"homingTimeout", FieldKind::Word, 1000},
};

// Ties a signal type to its record code, its field table and whether the named states follow. A
// layout without fields has a null pointer and a count of 0, so the count must be checked before
// the pointer is used.
struct SignalLayout {
    const char* signalType;
    int code;
    const RecordField* fields;
    int fieldCount;
    bool stateBlock;
};

// Takes the array by reference so that its length is deduced at compile time. The counts in
// kLayouts thus follow the tables, and passing a plain pointer does not compile.
template <int N>
constexpr int countOf(const RecordField (&)[N])
{
    return N;
}

const SignalLayout kLayouts[] = {
    {"DO", 1, nullptr, 0, true},
    {"AO", 2, nullptr, 0, true},
    {"STEPPER", 3, kStepperFields, countOf(kStepperFields), true},
    {"SERVO", 4, kServoFields, countOf(kServoFields), true},
    {"ETHERCAT", 5, kBusAxisFields, countOf(kBusAxisFields), false},
};
// Used for a signal type that matches no entry: code 0, no configuration fields, but still a state
// block.
const SignalLayout kOtherLayout = {"", 0, nullptr, 0, true};

// The comparison is exact and case-sensitive, so "stepper" gets kOtherLayout and not the STEPPER
// layout. The returned reference points to a static table and stays valid.
const SignalLayout& layoutFor(const QString& signalType)
{
    for (const SignalLayout& layout : kLayouts)
        if (signalType == QLatin1String(layout.signalType))
            return layout;
    return kOtherLayout;
}

// The switch has no default, which lets compilers warn when a new FieldKind is not handled. Long
// and the flags word leave the switch and share the 32-bit result.
DeviceRecordWriter::Width widthOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Byte: return DeviceRecordWriter::U8;
    case FieldKind::Word: return DeviceRecordWriter::U16;
    case FieldKind::Long:
    case FieldKind::EnableFlags: break;
    }
    return DeviceRecordWriter::U32;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and types

BaseActuator::BaseActuator(const QString& id, const QString& name, ActuatorType type, QObject* parent)
    : QObject(parent), m_device(id, name), m_type(type), m_states(kWord)
{
}

BaseActuator::~BaseActuator() = default;

// The objects are made without a QObject parent, so the shared pointer is their owner. Giving one
// a parent later would add a second owner that also deletes it.
std::shared_ptr<BaseActuator> BaseActuator::createActuator(ActuatorType type, const QString& id,
                                                           const QString& name)
{
    switch (type) {
    case SERVO: return std::make_shared<ServoActuator>(id, name);
    case LED: return std::make_shared<LedActuator>(id, name);
    case MOTOR: return std::make_shared<MotorActuator>(id, name);
    default: break;
    }
    // The generic implementation keeps the requested type, so a pump is
    // saved and listed as a pump.
    spdlog::info("创建执行器 {} ({}), 类型: {} (使用通用实现)", name.toStdString(), id.toStdString(),
                 actuatorTypeToString(type).toStdString());
    return std::make_shared<MotorActuator>(id, name, type);
}

QString BaseActuator::actuatorTypeToString(ActuatorType type)
{
    return deviceTypeName(kTypeStrings, type, QStringLiteral("Unknown"));
}

// Text that names no known type falls back to CUSTOM, whereas the opposite conversion falls back
// to "Unknown".
BaseActuator::ActuatorType BaseActuator::stringToActuatorType(const QString& text)
{
    return deviceTypeFromName(kTypeStrings, text, CUSTOM);
}

QString BaseActuator::getTypeString() const
{
    return actuatorTypeToString(m_type);
}

// ---------------------------------------------------------------------------
// Identity and run state

void BaseActuator::setName(const QString& name)
{
    if (DeviceProperties::assign(m_device.name, name))
        emit nameChanged(m_device.name);
}

void BaseActuator::setDescription(const QString& description)
{
    if (DeviceProperties::assign(m_device.description, description))
        emit descriptionChanged(m_device.description);
}

void BaseActuator::setLocation(const QString& location)
{
    if (DeviceProperties::assign(m_device.location, location))
        emit locationChanged(m_device.location);
}

void BaseActuator::setState(ActuatorState state)
{
    // Setting the same state again emits nothing, so slots see real transitions only.
    if (state == m_state)
        return;
    const ActuatorState old = m_state;
    // The member changes before the signal, so a slot that calls getState already reads the new
    // state; the old one is available only as the argument.
    m_state = state;
    emit stateChanged(m_state, old);
}

void BaseActuator::emitStateChanged(ActuatorState state)
{
    setState(state);
}

// The state changes first, so slots on error find the actuator in ACTUATOR_ERROR. A second error
// in that state emits no stateChanged, but its message still goes out.
void BaseActuator::emitError(const QString& message)
{
    setState(ACTUATOR_ERROR);
    emit error(message);
}

void BaseActuator::setEnabled(bool enabled)
{
    if (enabled == m_device.enabled)
        return;
    m_device.enabled = enabled;
    // Only a running actuator moves to DISABLED; one in IDLE or MAINTENANCE keeps its run state
    // and is blocked by the enabled flag alone. Enabling again does not touch the run state. When
    // both signals are due, stateChanged precedes enabledChanged.
    if (!enabled && m_state == ACTIVE)
        setState(DISABLED);
    emit enabledChanged(m_device.enabled);
}

bool BaseActuator::validate() const
{
    return !m_device.id.isEmpty() && !m_device.name.isEmpty();
}

// Emits the transitions through ACTIVE to IDLE and ends in IDLE whatever the state was before, so
// a previous MAINTENANCE or ACTUATOR_ERROR is not restored.
bool BaseActuator::selfTest()
{
    setState(ACTIVE);
    setState(IDLE);
    return true;
}

QStringList BaseActuator::getDiagnosticInfo() const
{
    QStringList lines = m_device.diagnosticHead(getTypeString(), static_cast<int>(m_state));
    m_device.appendDiagnosticTail(lines);
    return lines;
}

// ---------------------------------------------------------------------------
// Configuration and parameters

QJsonObject BaseActuator::getConfig() const
{
    return m_device.config;
}

void BaseActuator::setConfig(const QJsonObject& config)
{
    // Stored before the loop, so that hooks and slots triggered by the parameters below already
    // see the new configuration through getConfigValue.
    m_device.config = config;
    for (const ConfigKey& entry : kConfigKeys) {
        const QString key = QString::fromLatin1(entry.key);
        // An absent key is skipped, not reset: a parameter set by an earlier configuration keeps
        // its value when the new one omits the key.
        if (!config.contains(key))
            continue;
        const QJsonValue value = config.value(key);
        switch (entry.kind) {
        // QJsonValue::toString does not convert: an outputIndex given as the number 3 becomes an
        // empty text, while "3" is kept.
        case KeyKind::Text: setParameter(key, value.toString()); break;
        case KeyKind::Integer: setParameter(key, configInteger(kWord, m_device.id, key, value)); break;
        // Only a JSON boolean counts here; the number 1 or the text "true" gives false.
        case KeyKind::Boolean: setParameter(key, value.toBool(false)); break;
        }
    }
    // Runs after all listed parameters are set, so an override can rely on the complete new set,
    // and before outside listeners are told.
    onConfigChanged();
    emit configChanged(config);
}

// Goes through the full setConfig, so changing one key sends parameterChanged again for each
// listed key present, followed by one configChanged.
void BaseActuator::setConfigValue(const QString& key, const QVariant& value)
{
    setConfig(m_device.configWith(key, value));
}

QVariant BaseActuator::getConfigValue(const QString& key, const QVariant& defaultValue) const
{
    return m_device.configValue(key, defaultValue);
}

void BaseActuator::setParameter(const QString& key, const QVariant& value)
{
    // Stored first, then the subclass hook, then the signal. There is no comparison with the
    // previous value, so writing an equal value notifies again.
    m_device.storeParameter(key, value);
    onParameterChanged(key, value);
    emit parameterChanged(key, value);
}

QVariant BaseActuator::getParameter(const QString& key, const QVariant& defaultValue) const
{
    return m_device.parameter(key, defaultValue);
}

// Empties the map without calling the hook or emitting a signal; listeners are not told, and the
// configuration object stays as it is.
void BaseActuator::clearParameters()
{
    m_device.parameters.clear();
}

QStringList BaseActuator::getParameterKeys() const
{
    return m_device.parameters.keys();
}

// ---------------------------------------------------------------------------
// JSON

QJsonObject BaseActuator::serialize() const
{
    QJsonObject json;
    m_device.writeIdentity(json, getTypeString(), static_cast<int>(m_state));
    m_device.writeSettings(json);
    m_states.writeJson(json);
    return json;
}

// The helpers receive the object itself and, with no friend declared, can reach it only through
// public methods. The state tracker is private, which is why it is passed separately. The class
// has no id setter, so the id given at construction remains.
void BaseActuator::deserialize(const QJsonObject& json)
{
    readIdentityJson(*this, json);
    readSettingsJson(*this, json);
    readStateJson(*this, m_states, m_device.id, json);
}

// ---------------------------------------------------------------------------
// Named device states

void BaseActuator::setStateConfig(const StateConfig& config)
{
    // When the tracker refuses the configuration, no signal is sent.
    if (!m_states.applyConfig(m_device.id, config))
        return;
    emit stateConfigChanged(config);
}

StateConfig BaseActuator::getStateConfig() const
{
    return m_states.config();
}

bool BaseActuator::hasStateConfig() const
{
    return m_states.hasConfig();
}

void BaseActuator::clearStateConfig()
{
    m_states.clear(m_device.id);
}

QString BaseActuator::getCurrentState() const
{
    return m_states.currentState();
}

void BaseActuator::setCurrentState(const QString& state)
{
    QString old;
    // The tracker decides whether the change takes place and fills in the previous name. On
    // refusal neither the signal, the hook nor the finishing step runs.
    if (!m_states.changeCurrent(m_device.id, state, &old))
        return;
    emit currentStateChanged(old, state);
    onStateChanged(old, state);
    // Comes last, after listeners and the subclass hook have handled the change.
    m_states.finishChange(m_device.id, old, state);
}

void BaseActuator::updateStateFromValue(const QVariant& value)
{
    QString state;
    // When no state is selected for the value, the current one remains. A selected state goes
    // through setCurrentState, so it is announced like a change made by name.
    if (m_states.selectFor(value, &state))
        setCurrentState(state);
}

// ---------------------------------------------------------------------------
// Commands

bool BaseActuator::runCommand(const QString& command, const QVariant& value,
                              std::initializer_list<Command> commands)
{
    if (!isEnabled())
        return false;
    // Set before the lookup, so an unknown name also leaves the actuator ACTIVE. Nothing here
    // returns it to IDLE; stop and reset of the concrete classes do that.
    setState(ACTIVE);
    for (const Command& entry : commands) {
        if (command == QLatin1String(entry.name)) {
            // Runs before executed is emitted, so a slot on that signal reads the values the
            // command has set. The result tells that the name was found; the action itself reports
            // nothing back.
            entry.run(value);
            emit executed(command, value, true);
            return true;
        }
    }
    emit executed(command, value, false);
    return false;
}

// ---------------------------------------------------------------------------
// Device data encoding

QByteArray BaseActuator::generateDataEncoding(int deviceIndex) const
{
    // The signal type is a parameter, and setConfig does not copy it from the configuration
    // because kConfigKeys lacks it. Without it the DO layout applies.
    const QString signalType = getParameter(QStringLiteral("plcSignalType"), QStringLiteral("DO")).toString();
    const SignalLayout& layout = layoutFor(signalType);
    DeviceRecordWriter writer(deviceIndex, layout.code);

    for (int i = 0; i < layout.fieldCount; ++i) {
        const RecordField& field = layout.fields[i];
        // Three configuration booleans share one word, with bits 1, 2 and 4. Limit switch and soft
        // limit on with recordPos off gives 1 + 0 + 4 = 5. The key "enableFlags" serves only as
        // the field's label and is never looked up.
        if (field.kind == FieldKind::EnableFlags) {
            const bool limitSwitch = getConfigValue(QStringLiteral("useLmtLimitSwitch"), false).toBool();
            const bool recordPos = getConfigValue(QStringLiteral("useLmtRecordPos"), false).toBool();
            const bool softLimit = getConfigValue(QStringLiteral("useLmtSoftLimit"), false).toBool();
            writer.putNumber(DeviceRecordWriter::U32, QString::fromLatin1(field.key),
                             (limitSwitch ? 1 : 0) + (recordPos ? 2 : 0) + (softLimit ? 4 : 0));
            continue;
        }
        const QString key = QString::fromLatin1(field.key);
        writer.putValue(widthOf(field.kind), key, getConfigValue(key, field.defaultValue));
    }

    if (layout.stateBlock) {
        // Without a state configuration the list is empty, so the block still contributes its
        // count, 0.
        const QList<StateDefinition> states =
            m_states.hasConfig() ? m_states.config().getAllStates() : QList<StateDefinition>();
        writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("状态数量"), states.size());
        for (const StateDefinition& state : states) {
            // Conditions 1 to 7 are written as they are; any other value, for example 8, is
            // written as 0.
            const int condition = static_cast<int>(state.condition);
            writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("状态条件"),
                             condition >= 1 && condition <= 7 ? condition : 0);
            // The comparison value is requested as signed, unlike the other fields, so that a
            // threshold below zero can be expressed. The label carries the state's name to tell
            // the entries apart.
            writer.putValue(DeviceRecordWriter::S32, QStringLiteral("状态 '%1' 的比较值").arg(state.name),
                            state.value);
            // Action type and target are fixed at 0 but still take their place in each entry,
            // which keeps the entries equally laid out.
            writer.putNumber(DeviceRecordWriter::U8, QStringLiteral("动作类型"), 0);
            writer.putNumber(DeviceRecordWriter::U16, QStringLiteral("动作目标"), 0);
        }
    }

    return writer.finish(kWord, m_device.id);
}

QString BaseActuator::getDataEncodingHex(int deviceIndex) const
{
    return deviceRecordHex(generateDataEncoding(deviceIndex));
}

// ---------------------------------------------------------------------------
// MotorActuator

MotorActuator::MotorActuator(const QString& id, const QString& name, QObject* parent)
    : BaseActuator(id, name, MOTOR, parent)
{
}

MotorActuator::MotorActuator(const QString& id, const QString& name, ActuatorType type, QObject* parent)
    : BaseActuator(id, name, type, parent)
{
}

bool MotorActuator::initialize()
{
    setState(IDLE);
    return true;
}

bool MotorActuator::execute(const QString& command, const QVariant& value)
{
    return runCommand(command, value,
                      {{"setSpeed", [this](const QVariant& v) { setSpeed(v.toDouble()); }},
                       {"setDirection", [this](const QVariant& v) { setDirection(v.toBool()); }}});
}

bool MotorActuator::stop()
{
    // Writes the member directly, so no parameterChanged is sent. The direction survives a stop;
    // reset turns it back to clockwise.
    m_speed = 0.0;
    setState(IDLE);
    return true;
}

bool MotorActuator::reset()
{
    m_direction = true;
    m_speed = 0.0;
    setState(IDLE);
    return true;
}

QString MotorActuator::getStatusString() const
{
    return QStringLiteral("Speed: %1, Direction: %2")
        .arg(m_speed)
        .arg(m_direction ? QStringLiteral("CW") : QStringLiteral("CCW"));
}

void MotorActuator::setSpeed(double speed)
{
    m_speed = speed;
    // setConfig fills the same "speed" parameter, so the last writer determines it. m_speed
    // follows only this method, stop and reset.
    setParameter(QStringLiteral("speed"), speed);
}

void MotorActuator::setDirection(bool clockwise)
{
    m_direction = clockwise;
    setParameter(QStringLiteral("clockwise"), clockwise);
}

// ---------------------------------------------------------------------------
// ServoActuator

ServoActuator::ServoActuator(const QString& id, const QString& name, QObject* parent)
    : BaseActuator(id, name, SERVO, parent)
{
}

bool ServoActuator::initialize()
{
    setState(IDLE);
    return true;
}

bool ServoActuator::execute(const QString& command, const QVariant& value)
{
    return runCommand(command, value,
                      {{"setPosition", [this](const QVariant& v) { setPosition(v.toDouble()); }},
                       {"setAngle", [this](const QVariant& v) { setAngle(v.toDouble()); }}});
}

// Keeps position and angle, unlike the motor's stop, which clears its speed.
bool ServoActuator::stop()
{
    setState(IDLE);
    return true;
}

bool ServoActuator::reset()
{
    // The two values agree: position 0.0 is the fraction that belongs to the minimum angle.
    m_angle = minAngle;
    m_position = 0.0;
    setState(IDLE);
    return true;
}

QString ServoActuator::getStatusString() const
{
    // Fixed decimals: position 0.5 and angle 90 give "Position: 0.50, Angle: 90.0°".
    return QStringLiteral("Position: %1, Angle: %2°").arg(m_position, 0, 'f', 2).arg(m_angle, 0, 'f', 1);
}

void ServoActuator::setPosition(double position)
{
    // Clamps to 0.0 to 1.0. The second test is negated so that NaN, for which every comparison is
    // false, also ends up as 0.0.
    if (position > 1.0)
        position = 1.0;
    else if (!(position > 0.0))
        position = 0.0;
    m_position = position;
    setParameter(QStringLiteral("position"), position);
}

void ServoActuator::setAngle(double angle)
{
    // NaN would pass through the min/max clamp below unchanged, because its comparisons are false,
    // so it is replaced first.
    if (std::isnan(angle))
        angle = minAngle;
    angle = std::min(std::max(angle, minAngle), maxAngle);
    m_angle = angle;
    // Expresses the clamped angle as a fraction of the range: 90 gives (90 - 0) / (180 - 0) = 0.5,
    // and 200 is first cut to 180 and gives 1.0. The two limits must differ, or this divides by
    // zero.
    m_position = (angle - minAngle) / (maxAngle - minAngle);
    setParameter(QStringLiteral("angle"), angle);
}

// ---------------------------------------------------------------------------
// LedActuator

LedActuator::LedActuator(const QString& id, const QString& name, QObject* parent)
    : BaseActuator(id, name, LED, parent)
{
}

bool LedActuator::initialize()
{
    setState(IDLE);
    return true;
}

bool LedActuator::execute(const QString& command, const QVariant& value)
{
    // "on" and "off" ignore the value passed and go through setBrightness, so they publish the
    // brightness parameter too. Text that is not a number converts to brightness 0.
    return runCommand(command, value,
                      {{"setBrightness", [this](const QVariant& v) { setBrightness(v.toInt()); }},
                       {"setColor", [this](const QVariant& v) { setColor(v.toString()); }},
                       {"on", [this](const QVariant&) { setBrightness(255); }},
                       {"off", [this](const QVariant&) { setBrightness(0); }}});
}

bool LedActuator::stop()
{
    // Uses the setter, so listeners get the brightness parameter before the change to IDLE; reset
    // writes the members directly and sends no parameter signal.
    setBrightness(0);
    setState(IDLE);
    return true;
}

bool LedActuator::reset()
{
    m_brightness = 0;
    m_color = QStringLiteral("white");
    setState(IDLE);
    return true;
}

QString LedActuator::getStatusString() const
{
    // The colour is inserted last, so a "%1" inside its text cannot be mistaken for a placeholder.
    return QStringLiteral("Brightness: %1, Color: %2").arg(m_brightness).arg(m_color);
}

void LedActuator::setBrightness(int brightness)
{
    // Values outside the range are clamped, not refused: 300 becomes 255 and -5 becomes 0. The
    // parameter receives the clamped value.
    m_brightness = std::min(std::max(brightness, 0), 255);
    setParameter(QStringLiteral("brightness"), m_brightness);
}

// Any text is accepted and kept as given; no colour format is checked.
void LedActuator::setColor(const QString& color)
{
    m_color = color;
    setParameter(QStringLiteral("color"), color);
}
