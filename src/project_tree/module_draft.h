#pragma once

#include "project/parameter_module.h"
#include "variables/register_value_conversion.h"

#include <QList>
#include <QString>
#include <QVariant>

class TypedVariableManager;

// The rules of editing one parameter module before Apply: the form works on
// a copy, and only Apply hands it to the library and the register store.
namespace moduledraft {

// Why the module's parameter names cannot be applied; empty when they can.
QString nameProblem(const ParameterModule& module);

// Gives every row after `row` the next register after `registerText`, as
// the library binds them (ParameterLibrary::bindFollowingRows), but only in
// the draft: the registers' aliases follow on Apply.
bool bindFollowingRows(ParameterModule& module, int row, const QString& registerText);

// A bound row's text is written to its register as that register's type
// reads it (see convertForRegister).
using ::RegisterValue;
using ::convertForRegister;

// One alias a register is to carry after Apply.
struct AliasMove {
    QString registerName;
    QString alias;
    QString takenFrom;      // another variable that holds `alias` now, if any
};

// The aliases Apply sets: the bound rows' names on their registers and the
// new names of renamed register rows; only registers the store has, and
// only where something changes. `before` is the module as the library holds it.
QList<AliasMove> plannedAliases(const ParameterModule& before, const ParameterModule& after,
                                TypedVariableManager& store);

// Carries the moves out (aliases taken from other variables only when
// `takeFromOthers`); how many registers changed.
int applyAliases(const QList<AliasMove>& moves, bool takeFromOthers, TypedVariableManager& store);

} // namespace moduledraft
