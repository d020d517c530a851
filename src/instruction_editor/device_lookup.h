#pragma once

#include <QList>

#include "language/page_rules.h"

// What the parameter pages read of the device registry: sensors and
// actuators with their signal type, IO point, alias and states, in
// ascending order of their ids. The pages use the registry through this
// interface so that tests give them a registry of their own.
class DeviceLookup {
public:
    virtual ~DeviceLookup() = default;
    virtual QList<DeviceSignal> sensors() const = 0;    // states: the configured states
    virtual QList<DeviceSignal> actuators() const = 0;  // states: the enabled states only
};

// The device registry, or the lookup given to setDefaultDeviceLookup (tests).
const DeviceLookup* defaultDeviceLookup();
void setDefaultDeviceLookup(const DeviceLookup* lookup);
