#pragma once

#include <QList>
#include <QString>

class TypedVariableManager;
struct VariableEntry;

// The store changes of the variable list panel and its batch edit: adding
// a variable with a name and index the system chooses, copying one, and
// applying a batch operation. Every add goes through the variable
// manager's own add (index limits of the register blocks, K axis variables).
namespace VariableListOperations {

// The lowest index of the type's register block that no entry of the
// scope (global, or local to `nodeId`) holds; -1 when the block is full.
int firstFreeIndex(TypedVariableManager& store, const QString& typeCode, bool isGlobal, const QString& nodeId);

// "<name>_copy", else "<name>_copy1", "<name>_copy2", ...: the first that
// no table of the store holds.
QString copyName(TypedVariableManager& store, const QString& sourceName);

// Adds `wanted` at the first free index of its scope. An empty name becomes
// "<code><index>", an empty value the type's default. The new entry's name
// in `name`; false with the reason in `error` when nothing was added.
bool addAtFreeIndex(TypedVariableManager& store, VariableEntry wanted, QString* name, QString* error);

// A copy of `source` (type, alias, scope, node) under copyName; its value
// starts as the type's default.
bool copy(TypedVariableManager& store, const VariableEntry& source, QString* name, QString* error);

// The operations of the batch edit dialog, by the dialog's index.
enum BatchOperation { AliasPrefix = 0, Description = 1, DefaultValue = 2, ToggleReadOnly = 3 };

// Applies one batch operation to every entry: the alias becomes
// `parameter` followed by the entry's name; the description or the default
// value becomes `parameter`; the read-only flag flips. Each is written
// through the store, so the project counts as changed only when an entry
// did. The number of entries the operation was applied to.
int applyBatch(TypedVariableManager& store, const QList<VariableEntry*>& entries, int operation,
               const QString& parameter);

}  // namespace VariableListOperations
