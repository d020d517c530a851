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

#include <memory>

class QTimer;

// An input device of the machine. Takes simulated readings (range check,
// rounding), optionally on its own timer, and lets its named state follow
// the value.
class BaseSensor : public QObject, public IStateConfigurable {
    Q_OBJECT

public:
    enum SensorType {
        TEMPERATURE = 0,
        PRESSURE = 1,
        DISTANCE = 2,
        LIGHT = 3,
        HUMIDITY = 4,
        GYROSCOPE = 5,
        ACCELEROMETER = 6,
        MAGNETIC = 7,
        SOUND = 8,
        VIBRATION = 9,
        PROXIMITY = 10,
        MOTION = 11,
        CURRENT = 12,
        VOLTAGE = 13,
        FLOW = 14,
        LEVEL = 15,
        PH = 16,
        GAS = 17,
        FORCE = 18,
        TORQUE = 19,
        POSITION = 20,
        CUSTOM = 21
    };
    Q_ENUM(SensorType)

    enum SensorState {
        IDLE = 0,
        READING = 1,
        SENSOR_ERROR = 2,
        DISABLED = 3,
        CALIBRATING = 4,
        MAINTENANCE = 5
    };
    Q_ENUM(SensorState)

    enum DataType {
        INTEGER = 0,
        FLOAT = 1,
        BOOLEAN = 2,
        STRING = 3,
        JSON = 4
    };
    Q_ENUM(DataType)

    BaseSensor(const QString& id, const QString& name, SensorType type, QObject* parent = nullptr);
    ~BaseSensor() override;

    static std::shared_ptr<BaseSensor> createSensor(SensorType type, const QString& id,
                                                    const QString& name);
    static QString sensorTypeToString(SensorType type);
    static SensorType stringToSensorType(const QString& text);
    QString getTypeString() const;

    // Read accessors
    QString getId() const { return m_device.id; }
    QString getName() const { return m_device.name; }
    QString getDescription() const { return m_device.description; }
    QString getLocation() const { return m_device.location; }
    SensorType getType() const { return m_type; }
    SensorState getState() const { return m_state; }
    bool isEnabled() const { return m_device.enabled; }
    QVariant getCurrentValue() const { return m_currentValue; }
    QString getUnit() const { return m_unit; }
    QVariant getMinValue() const { return m_minValue; }
    QVariant getMaxValue() const { return m_maxValue; }
    double getPrecision() const { return m_precision; }
    double getResolution() const { return m_resolution; }
    int getSampleRate() const { return m_sampleRate; }
    bool isAutoSampling() const { return m_autoSampling; }

    // Setters
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setLocation(const QString& location);
    void setState(SensorState state);
    void emitStateChanged(SensorState state);
    void setUnit(const QString& unit);
    void setRange(const QVariant& minValue, const QVariant& maxValue);
    void setPrecision(double precision);
    void setResolution(double resolution);
    void setSampleRate(int rate);
    void setAutoSampling(bool on);

    // Virtual operations, in this order
    virtual void setEnabled(bool enabled);
    virtual void setConfig(const QJsonObject& config);
    virtual QJsonObject getConfig() const;
    virtual bool initialize() = 0;
    virtual QVariant readValue() = 0;
    virtual bool calibrate() = 0;
    virtual bool reset() = 0;
    virtual QString getStatusString() const = 0;
    virtual bool isValueValid(const QVariant& value) const;
    virtual QVariant processRawValue(const QVariant& rawValue) const;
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
    void setCurrentState(const QString& state) override;
    void updateStateFromValue(const QVariant& value) override;

    // Configuration and parameters
    void setConfigValue(const QString& key, const QVariant& value);
    QVariant getConfigValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setParameter(const QString& key, const QVariant& value);
    QVariant getParameter(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void clearParameters();
    QStringList getParameterKeys() const;

    void emitValueChanged(const QVariant& value);
    void emitError(const QString& message);

    // The byte record and its helpers
    QString getDataEncodingHex(int deviceIndex) const;
    int parseRegisterType(const QString& operand) const;
    int parseRegisterIndex(const QString& operand) const;

    // Interval of the sampling timer in milliseconds; -1 while it is stopped.
    int samplingIntervalMs() const;

public slots:
    void triggerRead();
    void startAutoSampling();
    void stopAutoSampling();

signals:
    void valueChanged(const QVariant& newValue, const QVariant& oldValue);
    void stateChanged(BaseSensor::SensorState newState, BaseSensor::SensorState oldState);
    void enabledChanged(bool enabled);
    void configChanged(const QJsonObject& newConfig);
    void parameterChanged(const QString& key, const QVariant& value);
    void nameChanged(const QString& newName);
    void descriptionChanged(const QString& newDescription);
    void locationChanged(const QString& newLocation);
    void calibrationCompleted(bool success);
    void error(const QString& errorMessage);
    void dataReady(const QVariant& value);
    void currentStateChanged(const QString& oldState, const QString& newState);
    void stateConfigChanged(const StateConfig& newConfig);

protected:
    virtual void onConfigChanged() {}
    virtual void onParameterChanged(const QString& key, const QVariant& value) {}
    virtual void onStateChanged(const QString& oldState, const QString& newState) {}

    // The lifecycle steps that the concrete classes share, each returning
    // true: initialize() moves to IDLE; calibrate() passes through
    // CALIBRATING to IDLE and reports success; reset() moves to IDLE and
    // makes the value unset without a signal.
    bool enterIdle();
    bool runCalibration();
    bool resetReading();

private slots:
    void onSamplingTimer();

private:
    void startTimer();

    DeviceProperties m_device;
    SensorType m_type;
    SensorState m_state = IDLE;
    QVariant m_currentValue;
    QString m_unit;
    QVariant m_minValue;
    QVariant m_maxValue;
    double m_precision = 0.01;
    double m_resolution = 0.001;
    int m_sampleRate = 1000;
    bool m_autoSampling = false;
    QTimer* m_samplingTimer = nullptr;
    NamedStateTracker m_states;
};

class TemperatureSensor : public BaseSensor {
    Q_OBJECT

public:
    TemperatureSensor(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    QVariant readValue() override;
    bool calibrate() override;
    bool reset() override;
    QString getStatusString() const override;
    void deserialize(const QJsonObject& json) override;

    QString getTemperatureScale() const { return m_temperatureScale; }
    void setTemperatureScale(const QString& scale);
    double getTemperatureInCelsius() const;
    double getTemperatureInFahrenheit() const;
    double getTemperatureInKelvin() const;
    double convertTemperature(double value, const QString& fromScale, const QString& toScale) const;

private:
    QString m_temperatureScale = QStringLiteral("Celsius");
};

// Also the generic implementation of every sensor type without a class of
// its own, which keeps the type it was made for.
class DistanceSensor : public BaseSensor {
    Q_OBJECT

public:
    DistanceSensor(const QString& id, const QString& name, QObject* parent = nullptr);
    DistanceSensor(const QString& id, const QString& name, SensorType type, QObject* parent = nullptr);

    bool initialize() override;
    QVariant readValue() override;
    bool calibrate() override;
    bool reset() override;
    QString getStatusString() const override;
    void deserialize(const QJsonObject& json) override;

    QString getMeasurementMethod() const { return m_measurementMethod; }
    void setMeasurementMethod(const QString& method);
    double getMaxRange() const { return m_maxRange; }
    void setMaxRange(double range);

private:
    QString m_measurementMethod = QStringLiteral("ultrasonic");
    double m_maxRange = 10.0;
};

class PressureSensor : public BaseSensor {
    Q_OBJECT

public:
    PressureSensor(const QString& id, const QString& name, QObject* parent = nullptr);

    bool initialize() override;
    QVariant readValue() override;
    bool calibrate() override;
    bool reset() override;
    QString getStatusString() const override;
    void deserialize(const QJsonObject& json) override;

    QString getPressureType() const { return m_pressureType; }
    void setPressureType(const QString& type);
    double getReferenceValue() const { return m_referenceValue; }
    void setReferenceValue(double value);

private:
    QString m_pressureType = QStringLiteral("gauge");
    double m_referenceValue = 0.0;
};
