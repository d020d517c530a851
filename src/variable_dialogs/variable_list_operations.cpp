/*
 * Chooses names and indexes for new variables and applies batch edits, with all writes going
 * through VariableOperations. copy prepares an entry and hands it to addAtFreeIndex, which
 * validates it, fills in what is missing and stores it. The functions keep no state of their own:
 * each call looks at the store as it is at that moment.
 */
#include "variable_dialogs/variable_list_operations.h"

#include "variable_dialogs/register_blocks.h"
#include "variable_dialogs/variable_operations.h"
#include "variable_dialogs/variable_ref.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QSet>

namespace VariableListOperations {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

int firstFreeIndex(TypedVariableManager& store, const QString& typeCode, bool isGlobal, const QString& nodeId)
{
    // Collects the indexes in use within the scope. Entries of another scope or node do not count,
    // so the same index can be held once globally and once per node. A type without a table has
    // nothing taken and starts at 0.
    QSet<int> taken;
    if (TypedVariableTable* table = store.getTable(typeCode))
        for (const VariableEntry& e : std::as_const(table->variables))
            if (e.isGlobal == isGlobal && (isGlobal || e.nodeId == nodeId))
                taken.insert(e.index);
    const int last = RegisterBlocks::maxIndex(typeCode);
    // `last` is itself a usable index. With 0, 1 and 3 taken, the result is 2.
    for (int index = 0; index <= last; ++index)
        if (!taken.contains(index))
            return index;
    return -1;
}

QString copyName(TypedVariableManager& store, const QString& sourceName)
{
    QString candidate = sourceName + QStringLiteral("_copy");
    for (int counter = 1; store.findVariable(candidate); ++counter)
        candidate = QStringLiteral("%1_copy%2").arg(sourceName, QString::number(counter));
    return candidate;
}

// `wanted` is a copy, so the steps below can complete it without touching the caller's entry.
bool addAtFreeIndex(TypedVariableManager& store, VariableEntry wanted, QString* name, QString* error)
{
    if (!VariableTypeCodes::isValidCode(wanted.typeCode)) {
        setError(error, QStringLiteral("未知的变量类型 %1").arg(wanted.typeCode));
        return false;
    }
    if (!wanted.isGlobal && wanted.nodeId.trimmed().isEmpty()) {
        setError(error, QStringLiteral("局部变量必须指定节点ID"));
        return false;
    }
    // Clears a leftover node ID so that a global entry is not stored with one.
    if (wanted.isGlobal)
        wanted.nodeId.clear();
    // Replaces any index the caller had set.
    wanted.index = firstFreeIndex(store, wanted.typeCode, wanted.isGlobal, wanted.nodeId);
    if (wanted.index < 0) {
        setError(error, QStringLiteral("%1类型变量的序号已用完（0 到 %2）")
                            .arg(wanted.typeCode)
                            .arg(RegisterBlocks::maxIndex(wanted.typeCode)));
        return false;
    }
    // Has to follow the index search, since the name is built from the index: code "M" and index 5
    // give "M5".
    if (wanted.name.trimmed().isEmpty())
        wanted.name = wanted.typeCode + QString::number(wanted.index);
    // A value of 0 is kept, because its text is "0" and not empty.
    if (!wanted.value.isValid() || wanted.value.toString().isEmpty())
        wanted.value = VariableTypeCodes::getDefaultValue(VariableTypeCodes::codeToType(wanted.typeCode));
    if (!VariableOperations::addOrOverwrite(store, wanted, error))
        return false;
    // Written only after the add succeeded; on failure the caller's string is unchanged.
    if (name)
        *name = wanted.name;
    return true;
}

// Fields not set here, such as description and value, keep the defaults of a new entry, and
// addAtFreeIndex then supplies an empty value.
bool copy(TypedVariableManager& store, const VariableEntry& source, QString* name, QString* error)
{
    VariableEntry wanted;
    wanted.typeCode = source.typeCode;
    wanted.name = copyName(store, source.name);
    wanted.alias = source.alias;
    wanted.isGlobal = source.isGlobal;
    wanted.nodeId = source.nodeId;
    return addAtFreeIndex(store, wanted, name, error);
}

int applyBatch(TypedVariableManager& store, const QList<VariableEntry*>& entries, int operation,
               const QString& parameter)
{
    // Rejects unknown operations before any write, so the default branch below can only mean
    // ToggleReadOnly.
    if (operation < AliasPrefix || operation > ToggleReadOnly)
        return 0;
    // The entries by what names them: a write through the store may move
    // what the pointers point at.
    QList<VariableRef> refs;
    for (const VariableEntry* e : entries)
        if (e)
            refs << VariableRef::of(*e);
    int changed = 0;
    // An entry listed twice is processed twice: its read-only flag ends where it began, and it
    // counts as two.
    for (const VariableRef& ref : std::as_const(refs)) {
        const bool found = VariableOperations::update(store, ref, [operation, &parameter](VariableEntry& e) {
            switch (operation) {
            // Built from the name, not the old alias, so repeating the operation does not pile up
            // prefixes: "X_" and "M5" give "X_M5" each time.
            case AliasPrefix: e.alias = parameter + e.name; break;
            case Description: e.description = parameter; break;
            case DefaultValue: e.defaultValue = parameter; break;
            default: e.readOnly = !e.readOnly; break;
            }
        });
        if (found)
            ++changed;
    }
    return changed;
}

}  // namespace VariableListOperations
