#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace nodetemplates {

// The six categories of the built-in templates, in the order shown.
extern const QStringList kBuiltinCategories;

// The six built-in node templates, in their fixed order.
QList<QJsonObject> builtinTemplates();

} // namespace nodetemplates
