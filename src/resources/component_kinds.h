/*
 * Declares component classes whose data is split between BaseComponent, which holds identity,
 * devices, state and parameter map, and a private settings table in each class. Getters look their
 * value up in that table on every call, and setters offer it a value that it may refuse. The
 * lifecycle overrides are to be called as initialize, start and stop, while reset leads back to a
 * state that needs initialize again. The cam and the pipeline also hold fields outside the table,
 * which need their own handling when saved or restored.
 */
#pragma once

#include "resources/base_component.h"
#include "resources/component_settings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The six component kinds. Each fixes its type, keeps its settings in a
// ComponentSettings table (mirrored into the parameter map by every
// accepted setter), builds its default devices at the end of construction
// and writes its settings into its JSON object so that it reads back as it
// was saved.

class ElectricSlideComponent : public BaseComponent {
    Q_OBJECT

public:
    // A component given a QObject parent is deleted by it; leave the parent null when a shared
    // pointer owns the object, as createComponent does.
    ElectricSlideComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    // Loads into an existing object: settings missing from the JSON keep their current values
    // instead of returning to the defaults.
    void deserialize(const QJsonObject& object) override;

    // The key is a plain string that the compiler cannot check; it must match the rule in the
    // constructor, the setter and saved files.
    double getStrokeLength() const { return m_settings.real(QStringLiteral("strokeLength")); }
    double getSpeed() const { return m_settings.real(QStringLiteral("speed")); }
    double getCurrentPosition() const { return m_settings.real(QStringLiteral("currentPosition")); }
    // Setters return nothing, so a caller who must know whether a value was accepted or clamped
    // has to read the getter afterwards.
    void setStrokeLength(double length);
    void setSpeed(double speed);
    void setCurrentPosition(double position);

    // Already called by the constructor. It does not look for existing devices, so another call
    // offers the same ids a second time.
    void createDefaultDevices();

private:
    // The source of truth for getters, status text and saving; the parameter map is a mirror that
    // is written after it.
    ComponentSettings m_settings;
};

// An arm whose default devices depend on a setting: the axis count decides how many servos and
// position sensors are built.
class RobotArmComponent : public BaseComponent {
    Q_OBJECT

public:
    RobotArmComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    void deserialize(const QJsonObject& object) override;

    int getDOF() const { return m_settings.whole(QStringLiteral("dof")); }
    double getPayload() const { return m_settings.real(QStringLiteral("payload")); }
    double getReach() const { return m_settings.real(QStringLiteral("reach")); }
    // Does not rebuild the devices, which were created for the count held at construction.
    void setDOF(int dof);
    void setPayload(double payload);
    void setReach(double reach);

    void createDefaultDevices();

private:
    ComponentSettings m_settings;
};

// A belt described by length, width and speed. It adds no steps of its own to the shared
// lifecycle.
class ConveyorBeltComponent : public BaseComponent {
    Q_OBJECT

public:
    ConveyorBeltComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    void deserialize(const QJsonObject& object) override;

    double getBeltLength() const { return m_settings.real(QStringLiteral("beltLength")); }
    double getBeltWidth() const { return m_settings.real(QStringLiteral("beltWidth")); }
    double getSpeed() const { return m_settings.real(QStringLiteral("speed")); }
    void setBeltLength(double length);
    void setBeltWidth(double width);
    // Takes 0 for a standing belt, whereas length and width must be above 0.
    void setSpeed(double speed);

    void createDefaultDevices();

private:
    ComponentSettings m_settings;
};

// Couples a slave axis to a master axis. Both axis ids must be set before initialize, which
// otherwise fails with an error.
class ElectronicCamComponent : public BaseComponent {
    Q_OBJECT

public:
    ElectronicCamComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    void deserialize(const QJsonObject& object) override;

    QString getCamCurveType() const { return m_settings.text(QStringLiteral("camCurveType")); }
    QString getMasterAxisId() const { return m_settings.text(QStringLiteral("masterAxisId")); }
    QString getSlaveAxisId() const { return m_settings.text(QStringLiteral("slaveAxisId")); }
    double getGearRatio() const { return m_settings.real(QStringLiteral("gearRatio")); }
    int getCamTableSize() const { return m_settings.whole(QStringLiteral("camTableSize")); }
    QString getSyncMode() const { return m_settings.text(QStringLiteral("syncMode")); }
    // Returns the list by value, so changes to the result do not reach the component; use
    // loadCamTable for that.
    QList<double> getCamTable() const { return m_camTable; }
    void setCamCurveType(const QString& type);
    void setMasterAxisId(const QString& axisId);
    void setSlaveAxisId(const QString& axisId);
    void setGearRatio(double ratio);
    void setCamTableSize(int size);
    void setSyncMode(const QString& mode);
    // Takes the points as they are, without checking their number or values.
    void loadCamTable(const QList<double>& table);
    void clearCamTable();

    void createDefaultDevices();

private:
    ComponentSettings m_settings;
    // Kept outside m_settings and saved under its own JSON key, so it has no entry in the
    // parameter map.
    QList<double> m_camTable;
    // True from an accepted start until stop or reset. It is not saved, so loading leaves it as it
    // is.
    bool m_synchronized = false;
};

// Holds fixed ratings and changing run values in one table, so both are saved together.
class MotorModuleComponent : public BaseComponent {
    Q_OBJECT

public:
    MotorModuleComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    void deserialize(const QJsonObject& object) override;

    QString getMotorType() const { return m_settings.text(QStringLiteral("motorType")); }
    double getRatedPower() const { return m_settings.real(QStringLiteral("ratedPower")); }
    double getRatedVoltage() const { return m_settings.real(QStringLiteral("ratedVoltage")); }
    double getRatedCurrent() const { return m_settings.real(QStringLiteral("ratedCurrent")); }
    double getRatedSpeed() const { return m_settings.real(QStringLiteral("ratedSpeed")); }
    double getRatedTorque() const { return m_settings.real(QStringLiteral("ratedTorque")); }
    int getEncoderResolution() const { return m_settings.whole(QStringLiteral("encoderResolution")); }
    QString getControlMode() const { return m_settings.text(QStringLiteral("controlMode")); }
    // This and the next three getters return run values; stop zeroes speed and torque, and reset
    // returns all four to their initial values.
    double getCurrentSpeed() const { return m_settings.real(QStringLiteral("currentSpeed")); }
    double getCurrentTorque() const { return m_settings.real(QStringLiteral("currentTorque")); }
    double getCurrentPosition() const { return m_settings.real(QStringLiteral("currentPosition")); }
    double getTemperature() const { return m_settings.real(QStringLiteral("temperature")); }
    void setMotorType(const QString& type);
    void setRatedPower(double power);
    void setRatedVoltage(double voltage);
    void setRatedCurrent(double current);
    void setRatedSpeed(double speed);
    void setRatedTorque(double torque);
    void setEncoderResolution(int resolution);
    void setControlMode(const QString& mode);
    void setCurrentSpeed(double speed);
    void setCurrentTorque(double torque);
    void setCurrentPosition(double position);
    void setTemperature(double temperature);

    void createDefaultDevices();

private:
    ComponentSettings m_settings;
};

// A component made of text settings and an enabled flag; it creates no default devices.
class DataPipelineComponent : public BaseComponent {
    Q_OBJECT

public:
    DataPipelineComponent(const QString& id, const QString& name, QObject* parent = nullptr);

    // Overridden to keep m_pipelineEnabled in step with the base class's own flag.
    void setEnabled(bool enabled) override;
    bool initialize() override;
    bool start() override;
    bool stop() override;
    bool reset() override;
    QString getStatusString() const override;
    QJsonObject serialize() const override;
    void deserialize(const QJsonObject& object) override;

    QString getDataHead() const { return m_settings.text(QStringLiteral("dataHead")); }
    QString getDataTail() const { return m_settings.text(QStringLiteral("dataTail")); }
    QString getDataLocation() const { return m_settings.text(QStringLiteral("dataLocation")); }
    QString getPipeEmptyFlag() const { return m_settings.text(QStringLiteral("pipeEmptyFlag")); }
    QString getDataType() const { return m_settings.text(QStringLiteral("dataType")); }
    void setDataHead(const QString& head);
    void setDataTail(const QString& tail);
    void setDataLocation(const QString& location);
    void setPipeEmptyFlag(const QString& flag);
    void setDataType(const QString& type);

    void createDefaultDevices();

private:
    ComponentSettings m_settings;
    // Feeds the status text and the "pipelineEnabled" entry. It starts false, so a new pipeline
    // shows as disabled until setEnabled or a load changes it.
    bool m_pipelineEnabled = false;
};
