#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// The kind of a state configuration. It does not change matching; the
// editors use it to choose their form. Held as an int, so that a number
// outside the kinds (from a form or a caller) is a value the code can
// refuse rather than undefined behaviour.
enum StateConfigType : int {
    DISCRETE = 0,
    ANALOG_COMPARE = 1,
    CUSTOM = 2
};

// How one state is selected from the device value. The number is also the
// condition byte of the device data encoding. Held as an int, as the kind.
enum StateCondition : int {
    EQUAL = 0,
    NOT_EQUAL = 1,
    GREATER = 2,
    GREATER_EQUAL = 3,
    LESS = 4,
    LESS_EQUAL = 5,
    IN_RANGE = 6,
    OUT_OF_RANGE = 7
};

// One named state of a device.
struct StateDefinition {
    QString name;
    QString description;
    QVariant value;
    StateCondition condition = EQUAL;
    QVariant rangeMin;
    QVariant rangeMax;
    QString color = QStringLiteral("#FFFFFF");
    int priority = 0;
    bool enabled = true;
    QStringList mutexWith;

    StateDefinition() = default;

    bool matches(const QVariant& deviceValue) const;
    QJsonObject toJson() const;
    void fromJson(const QJsonObject& json);
};

// The named states of one device with their kind, default state and
// enabled flag. A plain value: copies are independent.
struct StateConfig {
    StateConfigType type = DISCRETE;
    QList<StateDefinition> states;   // user order; never sorted in place
    QString defaultState;
    bool enabled = true;

    StateConfig() = default;
    explicit StateConfig(StateConfigType configType);

    static QString typeToString(StateConfigType type);
    static StateConfigType stringToType(const QString& text);
    static QString conditionToString(StateCondition condition);
    static StateCondition stringToCondition(const QString& text);
    QString getTypeString() const;

    // Queries
    QList<StateDefinition> getAllStates() const;
    int getStateCount() const;
    QStringList getStateNames() const;
    bool hasState(const QString& name) const;
    int findStateIndex(const QString& name) const;
    StateDefinition getState(const QString& name) const;
    QStringList getMutexStatesFor(const QString& name) const;
    QString matchState(const QVariant& value) const;
    StateDefinition matchStateDefinition(const QVariant& value) const;
    QStringList matchAllStates(const QVariant& value) const;
    bool validate() const;
    QStringList getValidationErrors() const;
    QJsonObject toJson() const;

    // Edits
    void addState(const StateDefinition& state);
    void removeState(const QString& name);
    void clearStates();
    void setDefaultState(const QString& name);
    void removeMutexRelation(const QString& a, const QString& b);
    void clearMutexRelationsForState(const QString& name);
    void syncMutexRelations(const QString& name, const QStringList& mutexList);
    void fromJson(const QJsonObject& json);

    // Edits as the state editor makes them. The stored order is encoded
    // into the device record, so none of them reorders the other states.
    //
    // Why a name cannot be used for a new state, or for a state renamed from
    // `keptName`: "状态名称不能为空!", "状态 '%1' 已存在!"; empty when it can.
    QString nameProblem(const QString& name, const QString& keptName = QString()) const;
    // Appends a state and makes its exclusions two-sided.
    void addStateWithExclusions(const StateDefinition& state);
    // Replaces the state `oldName` where it stands. A rename drops the old
    // name from every exclusion list and carries the default state along;
    // the edited exclusions are then made two-sided. False when no state has
    // `oldName`.
    bool replaceState(const QString& oldName, const StateDefinition& edited);
    // Moves the state at `from` to position `to`; the default state stays.
    // False (and no change) when either position is outside the list.
    bool moveState(int from, int to);

    // Ready-made configurations
    static StateConfig createBinarySwitch();
    static StateConfig createProximitySwitch();
    static StateConfig createTemperatureStates();
    static StateConfig createPressureStates();
    static StateConfig createLevelStates();
    static StateConfig createMotorStates();
};

Q_DECLARE_METATYPE(StateDefinition)
Q_DECLARE_METATYPE(StateConfig)

// A device whose current named state follows a state configuration.
// Actuators and sensors implement it as their second base after QObject.
class IStateConfigurable {
public:
    virtual ~IStateConfigurable() = default;
    virtual void setStateConfig(const StateConfig& config) = 0;
    virtual StateConfig getStateConfig() const = 0;
    virtual bool hasStateConfig() const = 0;
    virtual void clearStateConfig() = 0;
    virtual QString getCurrentState() const = 0;
    virtual void setCurrentState(const QString& state) = 0;
    virtual void updateStateFromValue(const QVariant& value) = 0;
};
