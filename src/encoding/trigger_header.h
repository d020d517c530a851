#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The node trigger header: node id, then one flag group over the sorted
// state names and one over the sorted action names. A flag group is the
// number of names followed by ceil(n/8) mask bytes, bit i%8 of byte i/8 for
// the i-th name; no names give "0,0".
namespace encoding {

QString encodeFlagGroup(const QList<QString>& names, const QMap<QString, bool>& flags);

// Empty map when the group is malformed or either list is empty.
QMap<QString, bool> decodeFlagGroup(const QList<QString>& parts, const QList<QString>& names);

QString encodeTriggerHeader(int nodeId, QList<QString> stateNames, QList<QString> actionNames,
                            const QMap<QString, bool>& stateFlags, const QMap<QString, bool>& actionFlags);

// Number of parts read, or -1. Outputs set before a failure stay set.
int decodeTriggerHeader(const QList<QString>& parts, const QList<QString>& stateNames,
                        const QList<QString>& actionNames, int& nodeId,
                        QMap<QString, bool>& stateFlags, QMap<QString, bool>& actionFlags);

} // namespace encoding
