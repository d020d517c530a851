#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Value records of a component configuration. The records are used by the
// device model (the "ioConfigs" parameter of actuators and sensors) as well
// as by the component configuration dialog.
class ComponentConfigDialog {
public:
    // One IO point: its id (such as a digital input "DI%1.%2") and a note.
    struct IoConfig {
        QString address;
        QString note;

        bool operator==(const IoConfig& other) const
        {
            return address == other.address && note == other.note;
        }
        bool operator!=(const IoConfig& other) const { return !(*this == other); }
    };
};

Q_DECLARE_METATYPE(ComponentConfigDialog::IoConfig)
Q_DECLARE_METATYPE(QList<ComponentConfigDialog::IoConfig>)
