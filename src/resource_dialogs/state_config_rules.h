#pragma once

#include "resources/state_config.h"

#include <QBrush>
#include <QString>
#include <QStringList>
#include <QVariant>

// The texts and ready-made state sets of the state editor, as plain code.
namespace staterules {

// Which device the states belong to; the editor's own enumerations number
// the kinds the same way.
enum class DeviceKind { Sensor = 0, Actuator = 1 };

// "等于" ... "在范围外"; "未知" outside the eight conditions.
QString conditionDisplayName(int condition);

// A number in its shortest decimal form (25.0 gives "25"), a boolean as
// "true" or "false", a text unchanged, no value as "".
QString valueText(const QVariant& value);

// The "值/范围" cell: the value, or for a range condition the two bounds,
// "[15, 30]" in the editor's table and "15 - 30" (IN_RANGE only) in the
// preview.
enum class RangeStyle { Table, Preview };
QString valueOrRangeText(const StateDefinition& state, RangeStyle style);

// The solid brush that marks a state's colour in a table; no brush when
// the text names no colour.
QBrush colorBrush(const QString& color);

// The preset box's items after "(无)" for a device kind and configuration
// type, in box order; none for CUSTOM.
QStringList presetItems(DeviceKind kind, StateConfigType type);

// The configuration of the first preset of the device kind whose key the
// item text contains; a configuration without states when none does.
StateConfig loadPreset(DeviceKind kind, const QString& itemText);

// Five output levels 0 to 100 in steps of 25, named as percentages or as
// valve openings.
enum class LevelNames { Pwm, Valve };
StateConfig outputLevels(LevelNames names);

} // namespace staterules
