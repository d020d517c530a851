#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Node;
class ResourceManager;

// The plain side of choosing registered devices for a node: the rows the
// lists show, what the type filter and the search narrow them to, the
// selection and aliases of one kind of device, and writing the choice into
// the node as references.
namespace resourceselection {

// One row of a device list.
struct DeviceRow {
    QString id;
    QString name;
    QString typeName; // the device's type name ("Motor", "Distance", ...)
    bool enabled = true;
    QString value; // sensors: the current value as text
};

// Every registered actuator in ascending id order.
QList<DeviceRow> actuatorRows(const ResourceManager& registry);
// Every registered sensor: the analogue inputs (signal type "AI") first in
// the order of their input number "aiIndex", then the others in ascending
// id order.
QList<DeviceRow> sensorRows(const ResourceManager& registry);

// True when the row passes the type filter (empty: every type; otherwise
// the type name exactly) and the search text (empty, or found in the name
// or the id, ignoring case).
bool rowMatches(const DeviceRow& row, const QString& typeFilter, const QString& searchText);

// "启用" or "禁用".
QString enabledText(bool enabled);

// The selection and the aliases of one kind of device. A filter only hides
// rows: what was selected stays selected while it is hidden.
class DeviceChoice {
public:
    void setMultiSelection(bool multi) { m_multi = multi; }
    bool isMultiSelection() const { return m_multi; }

    // The user changed the selection among the shown rows: `shown` are the
    // ids the list shows now, `selectedShown` the selected ones among them in
    // list order. Hidden ids keep their state (with multi-selection only).
    void updateFromShown(const QStringList& shown, const QStringList& selectedShown);
    void clearSelection() { m_selected.clear(); }
    // Drops the selected ids that `stillThere` does not hold.
    void keepOnly(const QStringList& stillThere);
    QStringList selected() const { return m_selected; }
    bool isSelected(const QString& id) const { return m_selected.contains(id); }
    // The one selected id, or empty when none or several are selected.
    QString currentId() const;

    void setAlias(const QString& id, const QString& alias) { m_aliases.insert(id, alias); }
    // The typed alias, or the id itself when none was typed.
    QString aliasOf(const QString& id) const { return m_aliases.value(id, id); }
    QMap<QString, QString> aliases() const { return m_aliases; }

private:
    bool m_multi = true;
    QStringList m_selected;
    QMap<QString, QString> m_aliases;
};

// What writing the choice into a node did: the references the node took,
// and the ids it refused (no longer registered, or not a valid id).
struct AppliedReferences {
    int actuators = 0;
    int sensors = 0;
    QStringList refusedActuators;
    QStringList refusedSensors;
};
AppliedReferences applyToNode(Node& node, const DeviceChoice& actuators, const DeviceChoice& sensors);
// The message after applying, counting only the references the node took.
QString appliedMessage(const QString& nodeTitle, const AppliedReferences& applied);

// The preview's summary: the counts, a line feed and, for a node, its title.
QString summaryText(int actuators, int sensors, const Node* node);

// "<prefix>_<n>" with n the milliseconds modulo 10000.
QString proposedDeviceId(const QString& prefix, qint64 msecsSinceEpoch);
// True when an actuator or a sensor is registered under the id: a new
// device must not take it, or it would replace the one registered.
bool isDeviceIdTaken(const ResourceManager& registry, const QString& id);
QString idTakenMessage(const QString& id);

} // namespace resourceselection
