/*
 * Answers which objects, states, actions, sensors and actuators a page may list, by reading the
 * node hooks and the device registry on each call and caching nothing. The methods about the node
 * rest on nodeId(): an empty id means the node is gone, and they then give empty results even when
 * other hooks are still set. Sensor and actuator methods need only the registry and cope with a
 * null one.
 */
#include "instruction_editor/signal_choices.h"

#include <algorithm>

#include "instruction_editor/device_lookup.h"

QStringList onOffStates()
{
    return {QStringLiteral("通"), QStringLiteral("断")};
}

QStringList withoutBrackets(const QStringList& names)
{
    QStringList out;
    // The loop variable is a copy, because remove() edits the string in place.
    for (QString name : names) {
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QString SignalChoices::nodeId() const
{
    return m_node.nodeId ? m_node.nodeId() : QString();
}

QString SignalChoices::nodeTitle() const
{
    // A node that is gone has no title to offer.
    if (nodeId().isEmpty() || !m_node.nodeTitle)
        return QString();
    return m_node.nodeTitle();
}

QList<NodeHooks::LinkedNode> SignalChoices::linked() const
{
    if (nodeId().isEmpty() || !m_node.linkedNodes)
        return {};
    return m_node.linkedNodes();
}

QStringList SignalChoices::objectTitles(bool withOwnNode) const
{
    QStringList out;
    // For an own title "M" and linked titles "C", "A", "C" the result is "M", "A", "C". A linked
    // node that shares the own title adds no second entry.
    const QString own = nodeTitle();
    if (withOwnNode && !own.isEmpty())
        out << own;
    QStringList others;
    for (const NodeHooks::LinkedNode& n : linked())
        if (!n.title.isEmpty() && !others.contains(n.title))
            others << n.title;
    std::sort(others.begin(), others.end());
    for (const QString& t : others)
        if (!out.contains(t))
            out << t;
    return out;
}

QStringList SignalChoices::ownStates() const
{
    if (nodeId().isEmpty())
        return {};
    QStringList names;
    // The ordered hook wins; stateNames is asked only when that hook is not set, not when it
    // returns an empty list.
    if (m_node.statesInOrder)
        for (const auto& state : m_node.statesInOrder())
            names << state.first;
    else if (m_node.stateNames)
        names = m_node.stateNames();
    return withoutBrackets(names);
}

QStringList SignalChoices::mappedObjectStates(const QString& title) const
{
    // The map keys a state by "<title>::状态::<name>": the nodes of one title
    // share their names, which come in the keys' order.
    QStringList out;
    for (const NodeHooks::LinkedNode& n : linked())
        if (n.title == title && !n.title.isEmpty())
            for (const QString& state : n.states)
                if (!state.isEmpty() && !out.contains(state))
                    out << state;
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<QStringList> SignalChoices::objectStates(const QString& title) const
{
    if (nodeId().isEmpty())
        return std::nullopt;
    // The own node is tested before the links, so it hides a linked node with the same title.
    if (!title.isEmpty() && title == nodeTitle())
        return ownStates();
    const QList<NodeHooks::LinkedNode> nodes = linked();
    // Two passes give input links precedence over output links whatever their order in the list.
    // An input link without content is passed over, and an output link of that title can then
    // answer. An empty list means a node without states, while nullopt means no node was found.
    for (const bool viaInput : {true, false})
        for (const NodeHooks::LinkedNode& n : nodes)
            if (n.viaInput == viaInput && n.title == title && (!viaInput || n.hasContent))
                return withoutBrackets(n.states);
    return std::nullopt;
}

QStringList SignalChoices::objectActions(const QString& title) const
{
    const QList<NodeHooks::LinkedNode> nodes = linked();
    for (const bool viaInput : {true, false})
        for (const NodeHooks::LinkedNode& n : nodes)
            if (n.viaInput == viaInput && n.title == title && (!viaInput || n.hasContent)) {
                // Ordered by the names as the node keeps them, shown without brackets.
                QStringList actions = n.actions;
                // Sorting comes before the brackets go, and this shows: "[A]" and "B" sort as "B",
                // "[A]" because "[" follows the capital letters, so the list reads "B", "A".
                std::sort(actions.begin(), actions.end());
                return withoutBrackets(actions);
            }
    return {};
}

QStringList SignalChoices::controlledNodeTitles() const
{
    QStringList out;
    for (const NodeHooks::LinkedNode& n : linked())
        if (!n.viaInput && !n.isSelf && n.farSocketPosition == 1 && !n.title.isEmpty() && !out.contains(n.title))
            out << n.title;
    return out;
}

QStringList SignalChoices::sensorNames() const
{
    QStringList out;
    if (m_devices)
        for (const DeviceSignal& d : m_devices->sensors())
            out << d.name;
    return out;
}

QStringList SignalChoices::sensorStates(const QString& name) const
{
    if (m_devices && name != QStringLiteral("没有传感器"))
        for (const DeviceSignal& d : m_devices->sensors())
            if (d.name == name)
                return d.states.isEmpty() ? onOffStates() : d.states;
    return onOffStates();
}

QStringList SignalChoices::actuatorNames() const
{
    QStringList out;
    if (m_devices)
        for (const DeviceSignal& d : m_devices->actuators())
            out << d.name;
    return out;
}

QStringList SignalChoices::actuatorStates(const QString& name) const
{
    if (m_devices && !name.isEmpty())
        for (const DeviceSignal& d : m_devices->actuators())
            if (d.name == name)
                return d.states;
    return {};
}
