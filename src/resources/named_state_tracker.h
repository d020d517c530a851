#pragma once

#include "resources/state_config.h"

#include <QJsonObject>
#include <QString>

// The named-state bookkeeping that actuators and sensors share: the state
// configuration, the current state and whether a configuration is in use.
// The owning device passes its id on every call (for the log lines) and
// emits its own signals between the steps, so receivers see each change
// already stored.
class NamedStateTracker {
public:
    // deviceWord opens every log line: "执行器" or "传感器".
    explicit NamedStateTracker(const QString& deviceWord);

    const StateConfig& config() const { return m_config; }
    bool hasConfig() const { return m_hasConfig; }
    const QString& currentState() const { return m_currentState; }

    // Validates and takes over a configuration; the default state becomes
    // current without a change signal. Returns false (and logs) on refusal.
    bool applyConfig(const QString& deviceId, const StateConfig& config);

    // Drops the configuration's states and the current state.
    void clear(const QString& deviceId);

    // Checks and stores a new current state. Returns true when it changed;
    // then the caller emits its signal and hook, and calls finishChange.
    bool changeCurrent(const QString& deviceId, const QString& state, QString* oldState);
    void finishChange(const QString& deviceId, const QString& oldState, const QString& newState) const;

    // The state that the configuration selects for a value, when a
    // configuration is in use and enabled; otherwise false.
    bool selectFor(const QVariant& value, QString* state) const;

    // Restores a stored current state after a load: only a state that the
    // configuration holds (or the empty text) is taken.
    void restoreCurrent(const QString& deviceId, const QString& state);

    // "stateConfig" and "currentState", only while a configuration is in use.
    void writeJson(QJsonObject& json) const;

private:
    QString m_word;
    StateConfig m_config;
    QString m_currentState;
    bool m_hasConfig = false;
};
