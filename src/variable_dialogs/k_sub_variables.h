#pragma once

#include <QString>

#include <optional>

class TypedVariableManager;

// A K variable stands for one slot of the coordinate table; its index is the
// slot. Beside it live four axis variables Ax, Ay, Az, Au with the same
// index, scope and node, whose values mirror the slot's x, y, z and u so
// programs can use one component like any other variable.
namespace KSubVariables {

// The coordinate slot of a K index: the index itself, or nothing for an
// index the coordinate table has no slot for.
std::optional<int> coordinateSlot(int kIndex);

// Creates the missing axis variables of the K entry (index, scope, node)
// and sets all four from its coordinate slot. Nothing for an index without
// a slot. An axis table the store lacks is left out.
void syncCreateKSubVariables(TypedVariableManager& store, int kIndex, bool isGlobal, const QString& nodeId);

// Removes the axis variables of exactly that K entry.
void syncRemoveKSubVariables(TypedVariableManager& store, int kIndex, bool isGlobal, const QString& nodeId);

}  // namespace KSubVariables
