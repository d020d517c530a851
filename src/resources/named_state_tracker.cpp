/*
 * Keeps one device's current named state in step with its configuration and logs what happens. A
 * change takes two steps: changeCurrent stores the new state and hands back the old one, then
 * finishChange logs the transition after the caller has told its listeners. selectFor only
 * proposes a state for a value, and restoreCurrent sets one without reporting a change.
 */
#include "resources/named_state_tracker.h"

#include <spdlog/spdlog.h>

NamedStateTracker::NamedStateTracker(const QString& deviceWord) : m_word(deviceWord) {}

bool NamedStateTracker::applyConfig(const QString& deviceId, const StateConfig& config)
{
    // A refusal leaves the former configuration and current state in force.
    if (!config.validate()) {
        spdlog::error("{} {} 的状态配置无效", m_word.toStdString(), deviceId.toStdString());
        return false;
    }
    m_config = config;
    m_hasConfig = true;
    m_currentState = config.defaultState;
    spdlog::info("{} {} 设置状态配置，包含 {} 个状态", m_word.toStdString(), deviceId.toStdString(),
                 config.getStateCount());
    return true;
}

void NamedStateTracker::clear(const QString& deviceId)
{
    m_config.clearStates();
    m_hasConfig = false;
    m_currentState.clear();
    spdlog::info("{} {} 清除状态配置", m_word.toStdString(), deviceId.toStdString());
}

// False covers three cases: no configuration, an unknown state (both logged) and an unchanged
// state (silent). oldState must not be null and is written only on true.
bool NamedStateTracker::changeCurrent(const QString& deviceId, const QString& state, QString* oldState)
{
    if (!m_hasConfig) {
        spdlog::warn("{} {} 未配置状态系统", m_word.toStdString(), deviceId.toStdString());
        return false;
    }
    if (!state.isEmpty() && !m_config.hasState(state)) {
        spdlog::warn("{} {} 的状态 '{}' 不存在", m_word.toStdString(), deviceId.toStdString(),
                     state.toStdString());
        return false;
    }
    if (state == m_currentState)
        return false;
    *oldState = m_currentState;
    m_currentState = state;
    return true;
}

void NamedStateTracker::finishChange(const QString& deviceId, const QString& oldState,
                                     const QString& newState) const
{
    spdlog::debug("{} {} 状态从 '{}' 变更为 '{}'", m_word.toStdString(), deviceId.toStdString(),
                  oldState.toStdString(), newState.toStdString());
    // A receiver of the change signal may have removed the configuration.
    if (!m_hasConfig || newState.isEmpty())
        return;
    // The exclusions are only logged: a single current state is held, so storing the new one
    // already replaced the old.
    const QStringList excluded = m_config.getMutexStatesFor(newState);
    if (!excluded.isEmpty())
        spdlog::info("{} {} 激活状态 '{}'，注销互斥状态: {}", m_word.toStdString(), deviceId.toStdString(),
                     newState.toStdString(), excluded.join(QLatin1Char(',')).toStdString());
}

// Stores nothing; the caller must pass the result to changeCurrent for it to take effect.
bool NamedStateTracker::selectFor(const QVariant& value, QString* state) const
{
    if (!m_hasConfig || !m_config.enabled)
        return false;
    *state = m_config.matchState(value);
    return true;
}

void NamedStateTracker::restoreCurrent(const QString& deviceId, const QString& state)
{
    // The configuration must come first: with default "off", applyConfig then restoreCurrent("on")
    // ends at "on", while the reverse order ends at "off".
    if (!m_hasConfig)
        return;
    if (!state.isEmpty() && !m_config.hasState(state)) {
        spdlog::warn("{} {} 的状态 '{}' 不存在", m_word.toStdString(), deviceId.toStdString(),
                     state.toStdString());
        return;
    }
    m_currentState = state;
}

void NamedStateTracker::writeJson(QJsonObject& json) const
{
    // A disabled configuration is still written, since only m_hasConfig counts here.
    if (!m_hasConfig)
        return;
    json.insert(QStringLiteral("stateConfig"), m_config.toJson());
    json.insert(QStringLiteral("currentState"), m_currentState);
}
