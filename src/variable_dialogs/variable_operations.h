#pragma once

#include "variable_dialogs/variable_ref.h"
#include "variables/coordinate_table.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TypedVariableManager;
struct VariableEntry;

// The changes the variable manager makes to the store, each on exactly the
// entry a row names (type, index, scope, node). A refusal returns false (or
// a count of 0) with the reason in `error`, in the user's words, and leaves
// the store as it was. K entries keep their axis variables in step.
//
// A K record may bring the coordinate the user gave it (the edit dialog's
// four boxes). It goes into the K's slot together with the variable: only
// once the store took the add, overwrite or edit, never on a refusal.
namespace VariableOperations {

using Coordinate = std::optional<CoordinateTable::CoordinateData>;

// The reason an index is outside its type's register block; empty when it
// is inside.
QString indexProblem(const QString& typeCode, int index);

// The entry of the same type, index, scope and node as `wanted`, if any.
VariableEntry* sameScopeEntry(TypedVariableManager& store, const VariableEntry& wanted);

// Adds `wanted`, or overwrites the entry of its scope that holds its index
// (name, alias, value, description, read-only flag; modification time now
// when any of them changed).
// A new variable the pool has no room for is refused with that reason.
bool addOrOverwrite(TypedVariableManager& store, const VariableEntry& wanted, QString* error,
                    const Coordinate& coordinate = std::nullopt);

// Adds the indexes start..end named "<code><index>" with the alias, value,
// description, flag, scope and node of `pattern`; indexes that any entry
// holds are passed over. All or nothing: a range that does not fit the
// pool adds nothing and says how many fit. The number added. Each K added
// takes `coordinate` into its slot, as its value text says.
int addRange(TypedVariableManager& store, const VariableEntry& pattern, int start, int end, QString* error,
             const Coordinate& coordinate = std::nullopt);

// Writes an edited record into the entry `ref` names: name, alias, value,
// description, read-only flag, scope and node; modification time now when
// any of them changed.
// Refused when the new scope already holds an entry with the index.
bool applyEdit(TypedVariableManager& store, const VariableRef& ref, const VariableEntry& edited, QString* error,
               const Coordinate& coordinate = std::nullopt);

// Writes the details of an edited record into the entry `ref` names: alias,
// value, description and read-only flag; its name, scope and node stay.
// False when the store holds no such entry.
bool applyDetails(TypedVariableManager& store, const VariableRef& ref, const VariableEntry& edited,
                  const Coordinate& coordinate = std::nullopt);

// Changes a copy of the entry `ref` names and writes it back through its
// table, which tells the store, and with it the project, only when the
// saved entry changed (and then stamps its modification time). False when
// the store holds no such entry.
bool update(TypedVariableManager& store, const VariableRef& ref, const std::function<void(VariableEntry&)>& change);

bool remove(TypedVariableManager& store, const VariableRef& ref);
// Removes every named entry once; the number removed.
int removeAll(TypedVariableManager& store, const QList<VariableRef>& refs);

bool setAlias(TypedVariableManager& store, const VariableRef& ref, const QString& alias);
bool setDescription(TypedVariableManager& store, const VariableRef& ref, const QString& description);
// A plain value write (not for K, whose value is its coordinate slot).
bool setValue(TypedVariableManager& store, const VariableRef& ref, const QVariant& value);
// Writes the coordinate slot of a K entry (its index), which tells the
// project when the values change, and refreshes its axis variables; the
// entry's own value stays.
bool setCoordinate(TypedVariableManager& store, const VariableRef& ref, const CoordinateTable::CoordinateData& c,
                   QString* error);

// A value cell typed by the user: K takes "X:1 Y:2 Z:3 U:4" or
// "X=1, Y=2, Z=3, U=4" into its coordinate slot; every other type a value
// its register holds (convertForRegister: the type and its range). False,
// with the reason naming the register, when the text was not taken;
// `refill` tells whether the table must be rebuilt to show it.
bool applyValueText(TypedVariableManager& store, const VariableRef& ref, const QString& text, bool* refill,
                    QString* error = nullptr);

}  // namespace VariableOperations
