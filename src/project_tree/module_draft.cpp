/*
 * Checks a module's parameter names, then works out and carries out the register aliases that
 * follow from them. plannedAliases only reads the store and returns a list of moves; applyAliases
 * takes that list and writes it. Between the two a caller can ask about aliases other variables
 * hold. Each move records its holder at planning time, so the list is meant to be applied before
 * the store changes.
 */
#include "project_tree/module_draft.h"

#include "project/parameter_library.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QSet>

#include <spdlog/spdlog.h>


namespace moduledraft {

namespace {

// The first letter of a register's name selects its table: "D100" is looked up under "D". An empty
// name gives null.
TypedVariableTable* tableOf(TypedVariableManager& store, const QString& registerName)
{
    return registerName.isEmpty() ? nullptr : store.getTable(registerName.left(1));
}

} // namespace

QString nameProblem(const ParameterModule& module)
{
    QSet<QString> seen;
    for (const ParameterDef& def : module.params) {
        if (def.name.isEmpty())
            return QStringLiteral("存在空参数名。");
        if (seen.contains(def.name))
            return QStringLiteral("参数名 \"%1\" 重复。").arg(def.name);
        seen.insert(def.name);
    }
    return QString();
}

bool bindFollowingRows(ParameterModule& module, int row, const QString& registerText)
{
    return ParameterLibrary::bindFollowingRows(module, row, registerText);
}

QList<AliasMove> plannedAliases(const ParameterModule& before, const ParameterModule& after,
                                TypedVariableManager& store)
{
    QList<AliasMove> moves;
    auto plan = [&](const QString& registerName, const QString& alias) {
        VariableEntry* target = store.findVariable(registerName);
        if (alias.isEmpty() || !target || !tableOf(store, registerName))
            return;
        if (target->alias == alias)
            return;
        AliasMove move{registerName, alias, QString()};
        if (VariableEntry* holder = store.findVariableByAlias(alias); holder && holder->name != registerName)
            move.takenFrom = holder->name;
        moves.append(move);
    };
    for (int row = 0; row < after.params.size(); ++row) {
        const ParameterDef& def = after.params.at(row);
        const QString registerName = def.defaultValue.trimmed();
        if (after.isBoundValueRow(row)) {
            plan(registerName, def.name.trimmed());
        } else if (def.type == ParameterType::Register && row < before.params.size()) {
            // Rows are compared by position, so a row past the end of `before`, or one that had no
            // name there, plans nothing.
            const QString oldName = before.params.at(row).name;
            if (!oldName.isEmpty() && oldName != def.name)
                plan(registerName, def.name.trimmed());
        }
    }
    return moves;
}

int applyAliases(const QList<AliasMove>& moves, bool takeFromOthers, TypedVariableManager& store)
{
    int changed = 0;
    for (const AliasMove& move : moves) {
        if (!move.takenFrom.isEmpty()) {
            // Without leave to take the alias the whole move is skipped, and the register keeps
            // the alias it has.
            if (!takeFromOthers)
                continue;
            // The holder gives the alias up first, so that two variables do not carry it once it
            // is set below.
            if (TypedVariableTable* holderTable = tableOf(store, move.takenFrom))
                holderTable->setAliasByName(move.takenFrom, QString());
        }
        TypedVariableTable* table = tableOf(store, move.registerName);
        if (table && table->setAliasByName(move.registerName, move.alias)) {
            ++changed;
            spdlog::info("参数名修改，同步寄存器 '{}' 的别名为 '{}'", move.registerName.toStdString(),
                         move.alias.toStdString());
        }
    }
    return changed;
}

} // namespace moduledraft
