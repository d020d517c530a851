/*
 * Declares the base class for controller-driven output devices and the motor, servo and LED
 * classes built on it. Concrete classes supply initialize, execute, stop, reset and the status
 * text. Identity, configuration, parameters and states are private to the base, so subclasses work
 * on them through its methods, and the change hooks let them react. Two kinds of state live side
 * by side: ActuatorState is the run state, while the IStateConfigurable methods deal with states
 * known by a text name and described by a StateConfig.
 */
#pragma once

#include "resources/device_properties.h"
#include "resources/named_state_tracker.h"
#include "resources/state_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>

// A device that the controller drives. Holds identity, run state, the
// configuration object, named parameters and the named device states.
class BaseActuator : public QObject, public IStateConfigurable {
    Q_OBJECT

public:
    // The numbers index the type-name table in the source file, so both must keep the same order,
    // and a new type needs a name there. A type without a case in createActuator is served by
    // MotorActuator.
    enum ActuatorType {
        MOTOR = 0,
        SERVO = 1,
        PNEUMATIC = 2,
        HYDRAULIC = 3,
        LED = 4,
        RELAY = 5,
        SPEAKER = 6,
        HEATER = 7,
        COOLER = 8,
        VALVE = 9,
        PUMP = 10,
        CUSTOM = 11
    };
    Q_ENUM(ActuatorType)

    enum ActuatorState {
        // New actuators start here. serialize and getDiagnosticInfo pass the state on as its
        // number, so renumbering these values changes what such a number means.
        IDLE = 0,
        ACTIVE = 1,
        ACTUATOR_ERROR = 2,
        DISABLED = 3,
        MAINTENANCE = 4
    };
    Q_ENUM(ActuatorState)

    BaseActuator(const QString& id, const QString& name, ActuatorType type, QObject* parent = nullptr);
    ~BaseActuator() override;

    static std::shared_ptr<BaseActuator> createActuator(ActuatorType type, const QString& id,
                                                        const QString& name);
    static QString actuatorTypeToString(ActuatorType type);
    static ActuatorType stringToActuatorType(const QString& text);

    // Identity and run state
    QString getId() const { return m_device.id; }
    QString getName() const { return m_device.name; }
    QString getDescription() const { return m_device.description; }
    QString getLocation() const { return m_device.location; }
    ActuatorType getType() const { return m_type; }
    ActuatorState getState() const { return m_state; }
    bool isEnabled() const { return m_device.enabled; }
    QString getTypeString() const;

    void setName(const QString& name);
    void setDescription(const QString& description);
    void setLocation(const QString& location);
    void setState(ActuatorState state);
    // Same effect as setState, including silence when the state is unchanged.
    void emitStateChanged(ActuatorState state);
    void emitError(const QString& message);

    // Virtual operations, in this order
    virtual void setEnabled(bool enabled);
    // setConfigValue also ends here, so an override sees single-key changes as well as whole
    // configurations.
    virtual void setConfig(const QJsonObject& config);
    virtual QJsonObject getConfig() const;
    virtual bool initialize() = 0;
    // In the classes below, true means that the actuator was enabled and the command name was
    // known; names must match exactly, including case.
    virtual bool execute(const QString& command, const QVariant& value) = 0;
    virtual bool stop() = 0;
    virtual bool reset() = 0;
    virtual QString getStatusString() const = 0;
    virtual bool validate() const;
    virtual QStringList getDiagnosticInfo() const;
    virtual bool selfTest();
    virtual QJsonObject serialize() const;
    virtual void deserialize(const QJsonObject& json);
    virtual QByteArray generateDataEncoding(int deviceIndex) const;

    // IStateConfigurable
    void setStateConfig(const StateConfig& config) override;
    StateConfig getStateConfig() const override;
    bool hasStateConfig() const override;
    void clearStateConfig() override;
    QString getCurrentState() const override;
    // Concerns the named state only; the run state returned by getState is not changed by it.
    void setCurrentState(const QString& state) override;
    void updateStateFromValue(const QVariant& value) override;

    // Configuration and parameters
    void setConfigValue(const QString& key, const QVariant& value);
    QVariant getConfigValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setParameter(const QString& key, const QVariant& value);
    QVariant getParameter(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void clearParameters();
    QStringList getParameterKeys() const;

    // The byte record as "01 01 01 00"; empty when the record is refused.
    QString getDataEncodingHex(int deviceIndex) const;

signals:
    // The new state comes first here, while currentStateChanged passes the old one first.
    // Connected slots must not mix up the two orders.
    void stateChanged(BaseActuator::ActuatorState newState, BaseActuator::ActuatorState oldState);
    void enabledChanged(bool enabled);
    void configChanged(const QJsonObject& newConfig);
    void parameterChanged(const QString& key, const QVariant& value);
    void nameChanged(const QString& newName);
    void descriptionChanged(const QString& newDescription);
    void locationChanged(const QString& newLocation);
    // Sent by runCommand for enabled actuators only; success is false when the command name is
    // unknown.
    void executed(const QString& command, const QVariant& value, bool success);
    void error(const QString& errorMessage);
    void currentStateChanged(const QString& oldState, const QString& newState);
    void stateConfigChanged(const StateConfig& newConfig);

protected:
    // Hooks for subclasses, empty by default. The configuration and parameter hooks run before
    // their signals, but onStateChanged runs after currentStateChanged and concerns the named
    // state, not ActuatorState.
    virtual void onConfigChanged() {}
    virtual void onParameterChanged(const QString& key, const QVariant& value) {}
    virtual void onStateChanged(const QString& oldState, const QString& newState) {}

    // One entry of a concrete class's command table: the exact command name
    // and what it does with the value.
    struct Command {
        // The pointer is stored without copying the text, so it must outlive the runCommand call;
        // the tables use string literals, which do.
        const char* name;
        std::function<void(const QVariant&)> run;
    };
    // The execute cycle of the concrete classes: a disabled actuator refuses
    // without a signal; otherwise ACTIVE, the command looked up by exact
    // name, and executed(command, value, found).
    bool runCommand(const QString& command, const QVariant& value, std::initializer_list<Command> commands);

private:
    // Declared before m_states, so it is constructed first. Its id is what the base hands to the
    // tracker with each change.
    DeviceProperties m_device;
    ActuatorType m_type;
    ActuatorState m_state = IDLE;
    NamedStateTracker m_states;
};

// Speed and direction; also the generic implementation of every actuator
// type without a class of its own, which keeps the type it was made for.
class MotorActuator : public BaseActuator {
    Q_OBJECT

public:
    MotorActuator(const QString& id, const QString& name, QObject* parent = nullptr);
    // Lets the factory create a motor object that reports another type: with PUMP, getTypeString
    // gives "Pump" while the commands stay setSpeed and setDirection.
    MotorActuator(const QString& id, const QString& name, ActuatorType type, QObject* parent = nullptr);

    bool initialize() override;
    bool execute(const QString& command, const QVariant& value) override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;

    double getSpeed() const { return m_speed; }
    bool getDirection() const { return m_direction; }
    // Takes the number as it is, without limits or a unit; negative values are stored too,
    // independent of the direction flag.
    void setSpeed(double speed);
    void setDirection(bool clockwise);

private:
    double m_speed = 0.0;
    bool m_direction = true;   // true: clockwise
};

// Position (a fraction of the angle range) and angle in degrees.
class ServoActuator : public BaseActuator {
    Q_OBJECT

public:
    ServoActuator(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool execute(const QString& command, const QVariant& value) override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;

    double getPosition() const { return m_position; }
    double getAngle() const { return m_angle; }
    void setPosition(double position);
    // Limits the angle to the range below and updates the position with it, so 45 sets position
    // 0.25.
    void setAngle(double angle);

private:
    double m_position = 0.0;
    double m_angle = 0.0;
    // The range has no setter and is the same for each servo. setAngle divides by the difference
    // of the two limits, so they must stay unequal.
    double minAngle = 0.0;
    double maxAngle = 180.0;
};

// Brightness 0 to 255 and a colour text.
class LedActuator : public BaseActuator {
    Q_OBJECT

public:
    LedActuator(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool execute(const QString& command, const QVariant& value) override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;

    int getBrightness() const { return m_brightness; }
    QString getColor() const { return m_color; }
    void setBrightness(int brightness);
    void setColor(const QString& color);

private:
    // Kept within 0 to 255 by setBrightness; code that assigns it directly must respect that range
    // itself.
    int m_brightness = 0;
    QString m_color = QStringLiteral("white");
};
