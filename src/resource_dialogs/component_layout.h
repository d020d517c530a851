#pragma once

#include "resources/component_config_dialog.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

// The plain side of a component's layout: the boxes placed over an optional
// background picture and the "graphicalConfig" object they are stored as in
// the component's configuration. The canvas widgets show and edit this; the
// rules here run headless.
namespace componentlayout {

// Stored in JSON as its number.
enum ItemType { ACTUATOR = 0, SENSOR = 1, REGISTER = 2 };

struct LayoutItem {
    int type = ACTUATOR;
    QString id;
    QString name;
    QString deviceType;
    QString description;
    QPointF position; // the box centre in scene coordinates
};

// "A", "S", "R"; empty for a number outside the enumeration.
QString boxLetter(int type);
// "[执行器]", "[传感器]", "[寄存器]"; empty outside the enumeration.
QString listTag(int type);
// The row text of the item list: tag, blank, name.
QString listText(const LayoutItem& item);

QJsonObject itemToJson(const LayoutItem& item);
// A member of the wrong type reads as its default; an element that is no
// object reads as an actuator box with empty id and name at 0, 0.
LayoutItem itemFromJson(const QJsonValue& value);

// The whole layout object; "hasBackground" only while a picture is shown.
QJsonObject layoutToJson(const QList<LayoutItem>& items, const QString& backgroundPath, bool hasBackground);
// The boxes of "items" in order; a missing or malformed array reads as none.
QList<LayoutItem> itemsFromJson(const QJsonObject& layout);
// The "backgroundImage" text, empty when missing.
QString backgroundPathOf(const QJsonObject& layout);

// Registers made in the editor are "register_<n>" and offered as
// "寄存器_<n>".
QString registerId(int number);
QString proposedRegisterName(int number);
// The number the next register takes: never below `current` and above the
// number of every "register_<n>" id among the items, so a loaded layout
// never gets a second box with an id it already has.
int nextRegisterNumber(const QList<LayoutItem>& items, int current);

// A device the user may place: its id and the choice list's text "name (type name)".
struct Candidate {
    QString id;
    QString label;
};
// The devices of the dialog's device list (records in row order); the type
// name is that of the device the record's `type` makes, as the registry
// would build it. `type` is ACTUATOR or SENSOR.
QList<Candidate> candidatesFromRecords(int type, const QList<ComponentConfigDialog::DeviceConfig>& records);

// Where a background picture may come from: a path on this machine,
// absolute or relative to the project's folder. UNC paths and URLs would
// make the tool reach another host and are refused.
struct BackgroundPath {
    bool accepted = false;
    QString filePath; // the file to load: the absolute, cleaned path
    QString refusal;  // the message for the user when refused
};
BackgroundPath resolveBackgroundPath(const QString& path, const QString& projectFolder);

} // namespace componentlayout
