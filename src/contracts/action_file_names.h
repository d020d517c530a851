#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// File names for action flowcharts, one ".mmd" per action in one folder.
// An action name may hold anything the program text allows; the file name
// made of it stays inside the folder and is valid on every platform:
// path separators, characters Windows refuses and control characters become
// "_", trailing dots and blanks go, reserved device names (CON, NUL, COM1,
// ...) get a leading "_", and names that end up equal (ignoring case) are
// told apart by "_2", "_3", ...
namespace ActionFileNames {

// Action name -> file name, for every name given.
QMap<QString, QString> forActions(const QStringList& actionNames);

}  // namespace ActionFileNames
