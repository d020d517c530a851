#pragma once

#include "variables/register_map.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TypedVariableManager;

// Resource module 5: for every variable type the number of the project's
// variables and the first holding register of the type's block, 6 bytes per
// entry (type letter, count, function code 10, start register). The
// coordinate type K has one entry per axis block.
namespace encoding::image {

// The map itself lives with the variable store, which keeps every index
// inside its type's block.
using ModbusAddressRange = RegisterMap::TypeStart;
inline const QList<ModbusAddressRange>& modbusAddressRanges() { return RegisterMap::typeStarts(); }

// The module from the store; empty without a store. `problems`, when given,
// receives a message for a count that does not fit its two bytes.
QByteArray buildVariableTypeModbusMapping(TypedVariableManager* store, QStringList* problems = nullptr);

} // namespace encoding::image
