/*
 * Answers the line reader's questions about variables from the typed variable store, or from
 * another lookup that has been installed in its place. The store adapter keeps no data: each call
 * fetches the manager's table again and copies what it finds into plain result structs. A missing
 * manager or table therefore reads as no variables rather than as an error.
 */
#include "language/variable_lookup.h"

#include "variables/coordinate_table.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace {

// The typed variable store as the reader sees it.
class StoreVariableLookup : public VariableLookup {
public:
    bool hasTable(const QString& typeCode) const override { return table(typeCode) != nullptr; }

    // On false, out is left untouched. On true it must have been a valid pointer, as it is written
    // without a test.
    bool variable(const QString& typeCode, int index, Variable* out) const override
    {
        TypedVariableTable* t = table(typeCode);
        const VariableEntry* entry = t ? t->getVariableByIndex(index) : nullptr;
        if (!entry)
            return false;
        out->name = entry->name;
        out->alias = entry->alias;
        bool ok = false;
        // A value that is not a whole number, such as 1.5 or empty text, is reported as 0. The
        // variable still counts as found.
        const qint64 v = entry->value.toLongLong(&ok);
        out->value = ok ? v : 0;
        return true;
    }

    bool isFlagAlias(const QString& text, const QString& nodeId) const override
    {
        TypedVariableTable* flags = table(QStringLiteral("B"));
        if (!flags)
            return false;
        // The table's own alias search gets the text as given; the comparison with the node's
        // local variables below trims both sides.
        if (flags->findByAlias(text))
            return true;
        if (nodeId.isEmpty())
            return false;
        const QString wanted = text.trimmed();
        for (const VariableEntry* entry : flags->getLocalVariables(nodeId))
            if (entry && entry->alias.trimmed() == wanted)
                return true;
        return false;
    }

    QList<SignalAlias> flagAliases(const QString& nodeId) const override
    {
        QList<SignalAlias> out;
        TypedVariableTable* flags = table(QStringLiteral("B"));
        if (!flags)
            return out;
        // Entries without an alias are skipped, and a blank one counts as none. Calling this for
        // the global variables first gives the result its order.
        auto add = [&out](const QList<VariableEntry*>& entries, bool local) {
            for (const VariableEntry* entry : entries) {
                const QString alias = entry ? entry->alias.trimmed() : QString();
                if (!alias.isEmpty())
                    out << SignalAlias{flagRegisterId(entry->index), alias, local};
            }
        };
        add(flags->getGlobalVariables(), false);
        if (!nodeId.isEmpty())
            add(flags->getLocalVariables(nodeId), true);
        return out;
    }

    // Scans the whole table instead of asking for the index, because a global variable and local
    // ones of several nodes may share it.
    QList<Holder> holdersOf(const QString& typeCode, int index) const override
    {
        QList<Holder> out;
        TypedVariableTable* t = table(typeCode);
        if (!t)
            return out;
        for (const VariableEntry* entry : t->getAllVariables())
            if (entry && entry->index == index)
                out << Holder{entry->isGlobal, entry->nodeId, entry->name, entry->alias, entry->description};
        return out;
    }

    Coordinate coordinate(int index) const override
    {
        const CoordinateTable::CoordinateData c = CoordinateTable::getCoordinate(index);
        return {c.x, c.y, c.z, c.u};
    }

private:
    // Null when there is no manager or the manager has no such table, so callers test the result
    // before using it.
    static TypedVariableTable* table(const QString& typeCode)
    {
        TypedVariableManager* manager = TypedVariableManager::getInstance();
        return manager ? manager->getTable(typeCode) : nullptr;
    }
};

// Returns a reference to the one stored pointer, so that the setter can assign through it.
const VariableLookup*& installedLookup()
{
    static const VariableLookup* lookup = nullptr;
    return lookup;
}

}  // namespace

const VariableLookup* defaultVariableLookup()
{
    static const StoreVariableLookup store;
    const VariableLookup* installed = installedLookup();
    return installed ? installed : &store;
}

// Only the pointer is kept. The caller still owns the lookup and must keep it alive while it is
// installed; null brings the store back.
void setDefaultVariableLookup(const VariableLookup* lookup)
{
    installedLookup() = lookup;
}
