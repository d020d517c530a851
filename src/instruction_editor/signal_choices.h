#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "instruction_editor/editor_hooks.h"

class DeviceLookup;

// The choices the signal pages offer for objects, sensors and actuators,
// read from the edited node and the device registry. Plain code over the
// node hooks, so the lists are checked without any widget.
class SignalChoices {
public:
    SignalChoices(const NodeHooks& node, const DeviceLookup* devices) : m_node(node), m_devices(devices) {}

    QString nodeId() const;
    QString nodeTitle() const;
    // The node's own title first (when it has one), then the titles of the
    // linked nodes in ascending order, each once.
    QStringList objectTitles(bool withOwnNode) const;
    // The states of the node of that title: the own node, else the first
    // linked node behind an input (with content), else one behind an
    // output; brackets removed, empty names skipped. No value when no node
    // has that title.
    std::optional<QStringList> objectStates(const QString& title) const;
    // The states of the linked nodes of that title as the node's object map
    // holds them: one entry per name, in ascending order, names as the nodes
    // keep them. The wait and condition pages list an object's states so.
    QStringList mappedObjectStates(const QString& title) const;
    // The node's own states in the order they were added, brackets removed,
    // empty names skipped.
    QStringList ownStates() const;
    // The actions of the linked node of that title (ascending, brackets removed).
    QStringList objectActions(const QString& title) const;
    // The nodes reached from an output socket into a fixed input (pause or
    // emergency stop) of theirs: the objects a control line may name.
    QStringList controlledNodeTitles() const;

    QStringList sensorNames() const;
    // The configured states of the first sensor of that name; 通/断 when none.
    QStringList sensorStates(const QString& name) const;
    QStringList actuatorNames() const;
    // The enabled states of the first actuator of that name.
    QStringList actuatorStates(const QString& name) const;

private:
    QList<NodeHooks::LinkedNode> linked() const;

    const NodeHooks& m_node;
    const DeviceLookup* m_devices;
};

// "通", "断".
QStringList onOffStates();
// Removes "[" and "]"; names that become empty are dropped.
QStringList withoutBrackets(const QStringList& names);
