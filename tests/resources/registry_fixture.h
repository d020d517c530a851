/*
 * Provides the shared ground for registry and component tests: a fixture around the singleton
 * registry, devices with scripted answers, and a recorder for the registry's signals. The devices
 * answer from public flags and write their calls into a list owned by the test; several devices
 * can share one list, which then shows the order across them. The recorder turns signals into
 * texts in the same spirit, so that a test can compare whole sequences at once.
 */
#pragma once

#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

// Every test of the registry and the components starts and ends with the
// process-wide registry empty and without listeners.
class FreshRegistry : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown() means that a test does not depend on what ran before
    // it, even outside this fixture.
    void SetUp() override { ResourceManager::getInstance()->resetForTesting(); }
    void TearDown() override { ResourceManager::getInstance()->resetForTesting(); }

    static ResourceManager* registry() { return ResourceManager::getInstance(); }
};

// An actuator whose initialise and self-test results a test chooses.
class ScriptedActuator : public BaseActuator {
public:
    // The list is borrowed: it must outlive the calls made on the device. With null, the calls are
    // answered but not recorded.
    ScriptedActuator(const QString& id, const QString& name, QStringList* calls = nullptr)
        : BaseActuator(id, name, CUSTOM), m_calls(calls)
    {
    }

    // Read at each call, so a test can let a device fail once and then pass by changing the flag.
    bool initializeResult = true;
    bool selfTestResult = true;

    bool initialize() override { return note("initialize", initializeResult); }
    bool execute(const QString&, const QVariant&) override { return true; }
    bool stop() override { return note("stop", true); }
    bool reset() override { return note("reset", true); }
    QString getStatusString() const override { return QStringLiteral("scripted"); }
    bool selfTest() override { return note("selfTest", selfTestResult); }

private:
    // Records the call and hands the result through, so an override needs one expression. A
    // failing self-test of a1 is still noted as a1:selfTest; the result is not part of the text.
    bool note(const char* what, bool result)
    {
        if (m_calls)
            *m_calls << QStringLiteral("%1:%2").arg(getId(), QLatin1String(what));
        return result;
    }
    QStringList* m_calls;
};

// A sensor that records the calls the component makes on it.
class ScriptedSensor : public BaseSensor {
public:
    ScriptedSensor(const QString& id, const QString& name, QStringList* calls = nullptr)
        : BaseSensor(id, name, CUSTOM), m_calls(calls)
    {
    }

    bool initializeResult = true;
    bool selfTestResult = true;

    bool initialize() override { return note("initialize", initializeResult); }
    // A constant reading that is not recorded, as with calibrate().
    QVariant readValue() override { return 0; }
    bool calibrate() override { return true; }
    bool reset() override { return note("reset", true); }
    QString getStatusString() const override { return QStringLiteral("scripted"); }
    bool selfTest() override { return note("selfTest", selfTestResult); }

private:
    // Writes the same format as the actuator, so one list can mix both kinds.
    bool note(const char* what, bool result)
    {
        if (m_calls)
            *m_calls << QStringLiteral("%1:%2").arg(getId(), QLatin1String(what));
        return result;
    }
    QStringList* m_calls;
};

// Collects the registry's signals as "signal(id)" texts, in order, while
// it lives.
class RegistryRecorder : public QObject {
public:
    // Each connection has this as its context object, so Qt drops it when the recorder is
    // destroyed.
    RegistryRecorder()
    {
        ResourceManager* rm = ResourceManager::getInstance();
        // Generic because each signal is passed as a member pointer. The name is captured as a
        // bare pointer, which holds because the calls below pass string literals.
        auto one = [this, rm](auto signal, const char* name) {
            connect(rm, signal, this, [this, name](const QString& id) {
                events << QStringLiteral("%1(%2)").arg(QLatin1String(name), id);
            });
        };
        one(&ResourceManager::actuatorRegistered, "actuatorRegistered");
        one(&ResourceManager::actuatorUnregistered, "actuatorUnregistered");
        one(&ResourceManager::sensorRegistered, "sensorRegistered");
        one(&ResourceManager::sensorUnregistered, "sensorUnregistered");
        one(&ResourceManager::componentRegistered, "componentRegistered");
        one(&ResourceManager::componentUnregistered, "componentUnregistered");
        // For signals that also carry a flag, which joins the text: sensorStateChanged(s1,false).
        auto flag = [this, rm](auto signal, const char* name) {
            connect(rm, signal, this, [this, name](const QString& id, bool enabled) {
                events << QStringLiteral("%1(%2,%3)")
                              .arg(QLatin1String(name), id,
                                   enabled ? QStringLiteral("true") : QStringLiteral("false"));
            });
        };
        flag(&ResourceManager::actuatorStateChanged, "actuatorStateChanged");
        flag(&ResourceManager::sensorStateChanged, "sensorStateChanged");
        flag(&ResourceManager::componentStateChanged, "componentStateChanged");
        // Signals without an id are recorded by name alone, with no parentheses.
        connect(rm, &ResourceManager::resourcesCleared, this, [this] { events << QStringLiteral("resourcesCleared"); });
        connect(rm, &ResourceManager::resourcesLoaded, this, [this] { events << QStringLiteral("resourcesLoaded"); });
    }

    // The events whose text starts with `prefix`.
    QStringList only(const QString& prefix) const
    {
        // Keeps the order of arrival. A short prefix gathers a group: sensor matches registration,
        // removal and state changes of sensors alike.
        QStringList matching;
        for (const QString& event : events) {
            if (event.startsWith(prefix))
                matching << event;
        }
        return matching;
    }

    QStringList events;
};
