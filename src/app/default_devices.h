#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class BaseActuator;
class BaseSensor;
class Node;

// The device kind names that a controller signal type stands for, as the
// device factories take them ("DO" -> "LED", "AI" -> "Temperature", ...).
class DeviceTypeNames {
public:
    DeviceTypeNames() = delete;
    // Unknown codes give "Motor".
    static QString convertActuatorTypeString(const QString& plcType);
    // Unknown codes give "Custom".
    static QString convertSensorTypeString(const QString& plcType);
};

// The global typed variables that stand for a device's controller channel:
// Pa (axis position), Ao, Ai, and Pe/Se (encoder position and speed). A
// device variable is identified by its name alone.
class DeviceVariables {
public:
    DeviceVariables() = delete;

    enum class Kind { Axis, AnalogOutput, AnalogInput, Encoder };

    // Creates "<typeCode><number>" unless the type's table already holds an
    // entry of that name; the new entry gets address -1, and Pe/Se are
    // read-only. Announces the store's variable count afterwards. True when
    // the store took the new entry; an entry of that name, or one the store
    // refused, leaves it false.
    static bool create(const QString& typeCode, int number, const QString& alias);

    // The signal types that claim a kind's variables and the configuration
    // member that holds its number ("axisNumber", "aoIndex", ...).
    static bool isClaimingType(Kind kind, const QString& signalType);
    static QString numberKeyOf(Kind kind);

    // Whether a registered device of the kind's class claims the number.
    static bool isClaimed(Kind kind, int number, const QString& exceptDeviceId);
    static bool claims(const BaseActuator& actuator, Kind kind, int number);
    static bool claims(const BaseSensor& sensor, Kind kind, int number);

    // What releasing a number did: nothing while another device claims it,
    // else which of its variables went and which the store did not hold.
    struct Release {
        bool claimed = false;
        QStringList removed;
        QStringList missing;
        explicit operator bool() const { return !removed.isEmpty(); }
    };

    // Removes the kind's variables of that number unless another registered
    // device (not exceptDeviceId) still claims it; true when something was
    // removed. Numbers below 1 release nothing.
    static Release release(Kind kind, int number, const QString& exceptDeviceId);

    // Creates, for every registered device that claims a number, the
    // variables of that number that the store lacks (a project read from a
    // file without them keeps its devices' variables).
    static void createForRegisteredDevices();
};

// The fixed device set of every new project: one interpolation axis, four
// stepper axes, 24 digital outputs, two analog outputs, two analog inputs,
// 24 digital inputs and one encoder, with their variables.
class DefaultDevices {
public:
    DefaultDevices() = delete;
    static void create();
};

// The named devices of a sample machine (a manipulator, a conveyor belt and
// a vision station) and the references their nodes hold to them. Nothing in
// the program offers it; it registers plain devices without signal type,
// configuration or variables.
class SampleDevices {
public:
    SampleDevices() = delete;
    // The nodes that take the sample references; an empty one takes none.
    struct Nodes {
        std::weak_ptr<Node> manipulator;
        std::weak_ptr<Node> conveyor;
        std::weak_ptr<Node> vision;
    };
    static void create(const Nodes& nodes);
};
