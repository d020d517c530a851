#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <memory>

// What the registry keeps of one device kind, each map keyed by device id
// in ascending QString order: the devices, and the enabled flag and the
// configuration copied at registration or set through the registry.
template <class Device>
struct RegistryTable {
    QMap<QString, std::shared_ptr<Device>> devices;
    QMap<QString, bool> enabled;
    QMap<QString, QJsonObject> configs;
};
