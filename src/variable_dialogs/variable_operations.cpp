/*
 * Adds, edits and removes variables in the typed store, finding each entry by type, index, scope
 * and node instead of by name. Additions check the index and the pool space before they touch a
 * table, and changes to an existing entry go through update(). A K variable has more to it than
 * its entry: a coordinate slot in the store and one variable of each axis type, so its entry is
 * written first and storeK() or setCoordinate() then brings the rest into line. Failure is told by
 * the return value; the error text is optional, and some failures, such as an entry that no longer
 * exists, leave it unset.
 */
#include "variable_dialogs/variable_operations.h"

#include "variable_dialogs/k_sub_variables.h"
#include "variable_dialogs/register_blocks.h"
#include "variables/register_value_conversion.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"
#include "variables/variable_type_codes.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace VariableOperations {

namespace {

const QString kCoordinateType = QStringLiteral("K");
// A K variable goes with one variable of each of these types at the same index, scope and node: K5
// with Ax5, Ay5, Az5 and Au5.
const QStringList kAxisTypes = {"Ax", "Ay", "Az", "Au"};

// A null pointer means the caller doesn't want the text. Success never clears an old text, so
// callers must go by the return value.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// After the store took a K record: the coordinate it brings (if any) goes
// into its slot, and its axis variables follow the slot.
void storeK(TypedVariableManager& store, const VariableRef& stored, const Coordinate& coordinate)
{
    // Other types have neither slot nor axis variables, which lets the add and edit functions call
    // this without checking the type first.
    if (stored.typeCode != kCoordinateType)
        return;
    // Writing the slot refreshes the axis variables too; without a slot to
    // write they follow the slot as it is.
    if (coordinate && setCoordinate(store, stored, *coordinate, nullptr))
        return;
    KSubVariables::syncCreateKSubVariables(store, stored.index, stored.isGlobal, stored.nodeId);
}

// What an edit of an entry may change besides its name, scope and node.
void takeDetails(VariableEntry& entry, const VariableEntry& record)
{
    entry.alias = record.alias;
    entry.value = record.value;
    entry.description = record.description;
    entry.readOnly = record.readOnly;
}

// The fields of a record that the manager's add and edit write into an
// entry (its scope aside).
void takeRecord(VariableEntry& entry, const VariableEntry& record)
{
    entry.name = record.name;
    takeDetails(entry, record);
}

// Adds a new entry with all of `wanted`'s fields the store does not set.
int addNew(TypedVariableManager& store, const VariableEntry& wanted, const QString& name, int index)
{
    // A global entry belongs to no node, so a node id left in the record is dropped.
    const QString owner = wanted.isGlobal ? QString() : wanted.nodeId;
    TypedVariableTable* table = store.getTable(wanted.typeCode);
    int position = -1;
    if (table) {
        position = table->addVariable(name, wanted.alias, wanted.isGlobal, owner, index);
    } else {
        spdlog::warn("类型表 {} 不存在，自动创建", wanted.typeCode.toStdString());
        // Without a table the manager does the adding, and the table has to be fetched again
        // afterwards because the pointer is still null.
        position = store.addVariable(wanted.typeCode, name, wanted.alias, wanted.isGlobal, owner, index);
        table = store.getTable(wanted.typeCode);
    }
    if (position < 0 || !table)
        return -1;
    // Starts from the entry as the table made it, so what the table assigned, such as the address,
    // survives; only the fields addVariable() doesn't take are filled in before it is written
    // back.
    VariableEntry filled = *table->getVariable(position);
    filled.value = wanted.value;
    filled.description = wanted.description;
    filled.readOnly = wanted.readOnly;
    table->updateEntry(position, filled);
    return position;
}

// The pool addresses new variables of `pattern`'s type and scope at
// `indexes` take, by table: their own and, for K, each axis variable the
// scope does not hold yet.
QMap<QString, int> addressesNeeded(TypedVariableManager& store, const VariableEntry& pattern, const QList<int>& indexes)
{
    // For K at indexes 1, 2 and 3 with Ax2 already in the scope, this yields K 3, Ax 2, Ay 3, Az 3
    // and Au 3.
    QMap<QString, int> needed{{pattern.typeCode, int(indexes.size())}};
    if (pattern.typeCode != kCoordinateType)
        return needed;
    const QString owner = pattern.isGlobal ? QString() : pattern.nodeId;
    for (const QString& axis : kAxisTypes) {
        int missing = 0;
        for (int index : indexes)
            if (!findEntry(store, {axis, index, pattern.isGlobal, owner}))
                ++missing;
        needed.insert(axis, missing);
    }
    return needed;
}

// Why the addresses do not fit the tables' shares of the pool; empty when
// they do.
QString poolProblem(TypedVariableManager& store, const QMap<QString, int>& needed)
{
    for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
        const TypedVariableTable* table = store.getTable(it.key());
        if (it.value() <= 0 || (!table && VariableTypeCodes::getTypeInfoByCode(it.key()).size <= 0))
            continue;   // nothing new, or an unknown code, which takes no pool space
        // A known type without a table counts as having no room, so it is reported as full. With 3
        // free slots and 5 needed, the text further down names the 3; only the first type that
        // falls short is reported.
        const int fit = table ? table->freeSlots() : 0;
        if (fit >= it.value())
            continue;
        if (fit == 0)
            return QStringLiteral("%1 类型在变量池中的地址空间已满").arg(it.key());
        return QStringLiteral("%1 类型在变量池中的地址空间只能再容纳 %2 个变量（变量池已满）").arg(it.key()).arg(fit);
    }
    return QString();
}

}  // namespace

// An empty string means the index is allowed, so the result serves both as the check and as the
// error text.
QString indexProblem(const QString& typeCode, int index)
{
    if (RegisterBlocks::isIndexAllowed(typeCode, index))
        return QString();
    return QStringLiteral("%1类型变量的序号必须在 0 到 %2 之间").arg(typeCode).arg(RegisterBlocks::maxIndex(typeCode));
}

// The name plays no part in the match. The pointer is good only until entries of that table are
// added or removed.
VariableEntry* sameScopeEntry(TypedVariableManager& store, const VariableEntry& wanted)
{
    return findEntry(store, VariableRef::of(wanted));
}

// Nothing is written until the checks have passed. The coordinate is handled last, because
// setCoordinate() refuses a K variable whose entry isn't in the store yet.
bool addOrOverwrite(TypedVariableManager& store, const VariableEntry& wanted, QString* error,
                    const Coordinate& coordinate)
{
    const QString problem = indexProblem(wanted.typeCode, wanted.index);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    // An existing entry keeps its place, so overwriting it skips the check for free pool space.
    // Its scope and node need no change, as they already match.
    if (sameScopeEntry(store, wanted)) {
        const VariableRef ref = VariableRef::of(wanted);
        update(store, ref, [&wanted](VariableEntry& existing) { takeRecord(existing, wanted); });
        storeK(store, ref, coordinate);
        return true;
    }
    QString full = poolProblem(store, addressesNeeded(store, wanted, {wanted.index}));
    // The add is tried only if the pool check found no problem; the general text stands in when
    // the table refuses for some other reason.
    if (full.isEmpty() && addNew(store, wanted, wanted.name, wanted.index) < 0)
        full = QStringLiteral("变量表拒绝了该变量（详见日志）");
    if (!full.isEmpty()) {
        setError(error, QStringLiteral("无法为类型 %1 创建变量：%2").arg(wanted.typeCode, full));
        return false;
    }
    storeK(store, VariableRef::of(wanted), coordinate);
    return true;
}

// Returns how many variables were added. Zero can mean a failure, with the error text set, or a
// range in which every index was already taken, without one.
int addRange(TypedVariableManager& store, const VariableEntry& pattern, int start, int end, QString* error,
             const Coordinate& coordinate)
{
    if (end < start) {
        setError(error, QStringLiteral("起始序号不能大于结束序号"));
        return 0;
    }
    // Allowed indexes run from 0 to the type's maximum without gaps, so checking the two ends
    // covers all between them.
    for (int index : {start, end}) {
        const QString problem = indexProblem(pattern.typeCode, index);
        if (!problem.isEmpty()) {
            setError(error, problem);
            return 0;
        }
    }
    // An index counts as taken whatever the scope or node of its entry, so a local variable also
    // keeps its index out of a global range. With 2 taken, the range 1 to 4 leaves 1, 3 and 4.
    QSet<int> taken;
    if (TypedVariableTable* table = store.getTable(pattern.typeCode))
        for (const VariableEntry& entry : std::as_const(table->variables))
            taken.insert(entry.index);
    QList<int> wanted;
    for (int index = start; index <= end; ++index)
        if (!taken.contains(index))
            wanted << index;

    // All or nothing: the whole range is checked against the pool before
    // the first variable is added.
    const QString full = poolProblem(store, addressesNeeded(store, pattern, wanted));
    if (!full.isEmpty()) {
        setError(error, QStringLiteral("%1%2 到 %1%3 需要新建 %4 个变量，%5，未添加任何变量。")
                            .arg(pattern.typeCode)
                            .arg(start)
                            .arg(end)
                            .arg(wanted.size())
                            .arg(full));
        return 0;
    }
    QList<int> added;
    for (int index : std::as_const(wanted)) {
        // Each variable is named after its type and index, such as K7; the pattern's own name
        // isn't used, while its alias, value and description go to every one.
        if (addNew(store, pattern, pattern.typeCode + QString::number(index), index) < 0) {
            // Not expected after the check; what was added goes again.
            for (int done : std::as_const(added))
                remove(store, {pattern.typeCode, done, pattern.isGlobal, pattern.isGlobal ? QString() : pattern.nodeId});
            setError(error, QStringLiteral("无法为类型 %1 创建变量 %1%2，未添加任何变量。").arg(pattern.typeCode).arg(index));
            return 0;
        }
        VariableRef stored = VariableRef::of(pattern);
        stored.index = index;
        storeK(store, stored, coordinate);
        added << index;
    }
    return int(added.size());
}

bool applyEdit(TypedVariableManager& store, const VariableRef& ref, const VariableEntry& edited, QString* error,
               const Coordinate& coordinate)
{
    VariableEntry* entry = findEntry(store, ref);
    if (!entry)
        return false;
    VariableRef target = ref;
    target.isGlobal = edited.isGlobal;
    target.nodeId = edited.isGlobal ? QString() : edited.nodeId;
    // The comparison comes first because an edit that stays in its scope would otherwise find the
    // entry itself and be refused.
    if (!(target == ref) && findEntry(store, target)) {
        setError(error, QStringLiteral("目标作用域内已存在变量 %1%2").arg(ref.typeCode).arg(ref.index));
        return false;
    }
    const bool isK = ref.typeCode == kCoordinateType;
    // The axis variables are found by scope and node, so those of the old place go before the
    // entry moves. When K5 moves from a node to global scope, the node's axis variables are
    // removed here and storeK() sees to the global ones.
    if (isK && !(target == ref))
        KSubVariables::syncRemoveKSubVariables(store, ref.index, ref.isGlobal, ref.nodeId);
    // The axis sync below may add entries, which moves the table's list:
    // everything is written to the entry before that.
    update(store, ref, [&edited](VariableEntry& entry) {
        takeRecord(entry, edited);
        entry.isGlobal = edited.isGlobal;
        if (!edited.isGlobal)
            entry.nodeId = edited.nodeId;
    });
    // After the update the entry answers to `target`; the old reference no longer finds it if the
    // scope or node changed.
    storeK(store, target, coordinate);
    return true;
}

// Name, scope and node stay as they are, so the same reference still finds the entry when storeK()
// runs.
bool applyDetails(TypedVariableManager& store, const VariableRef& ref, const VariableEntry& edited,
                  const Coordinate& coordinate)
{
    const bool stored = update(store, ref, [&edited](VariableEntry& entry) { takeDetails(entry, edited); });
    if (stored)
        storeK(store, ref, coordinate);
    return stored;
}

// The axis variables are removed only after the K entry itself has gone, so a refused removal
// leaves the whole set in place.
bool remove(TypedVariableManager& store, const VariableRef& ref)
{
    TypedVariableTable* table = ref.isValid() ? store.getTable(ref.typeCode) : nullptr;
    const int position = table ? positionOf(*table, ref) : -1;
    if (position < 0 || !table->removeVariable(position))
        return false;
    if (ref.typeCode == kCoordinateType)
        KSubVariables::syncRemoveKSubVariables(store, ref.index, ref.isGlobal, ref.nodeId);
    return true;
}

int removeAll(TypedVariableManager& store, const QList<VariableRef>& refs)
{
    // Repeated references are dropped and the order is kept. The result counts the references that
    // removed something: K1 given twice counts once, and the axis variables that go with it aren't
    // added to the count.
    QList<VariableRef> once;
    for (const VariableRef& ref : refs)
        if (!once.contains(ref))
            once.append(ref);
    int removed = 0;
    for (const VariableRef& ref : once)
        if (remove(store, ref))
            ++removed;
    return removed;
}

bool update(TypedVariableManager& store, const VariableRef& ref, const std::function<void(VariableEntry&)>& change)
{
    TypedVariableTable* table = ref.isValid() ? store.getTable(ref.typeCode) : nullptr;
    const int position = table ? positionOf(*table, ref) : -1;
    if (position < 0)
        return false;
    // The change works on a copy that is then handed to the table through updateEntry(), so the
    // callback never holds a reference into the table's own list.
    VariableEntry edited = *table->getVariable(position);
    change(edited);
    table->updateEntry(position, edited);
    return true;
}

bool setAlias(TypedVariableManager& store, const VariableRef& ref, const QString& alias)
{
    return update(store, ref, [&alias](VariableEntry& entry) { entry.alias = alias; });
}

bool setDescription(TypedVariableManager& store, const VariableRef& ref, const QString& description)
{
    return update(store, ref, [&description](VariableEntry& entry) { entry.description = description; });
}

// Stores the value as given, without converting or checking it; text typed by a user has to come
// through applyValueText().
bool setValue(TypedVariableManager& store, const VariableRef& ref, const QVariant& value)
{
    return update(store, ref, [&value](VariableEntry& entry) { entry.value = value; });
}

bool setCoordinate(TypedVariableManager& store, const VariableRef& ref, const CoordinateTable::CoordinateData& c,
                   QString* error)
{
    if (!findEntry(store, ref))
        return false;
    // The slot depends on the index alone, so K5 in global scope and K5 in a node share one
    // coordinate. The axis sync below is called just for the scope of `ref`.
    const std::optional<int> slot = KSubVariables::coordinateSlot(ref.index);
    if (!slot) {
        setError(error, indexProblem(kCoordinateType, ref.index));
        return false;
    }
    // The slot is written first, since the axis variables take their values from it.
    store.setCoordinate(*slot, c);
    KSubVariables::syncCreateKSubVariables(store, ref.index, ref.isGlobal, ref.nodeId);
    return true;
}

bool applyValueText(TypedVariableManager& store, const VariableRef& ref, const QString& text, bool* refill,
                    QString* error)
{
    // Cleared first, so each failure below leaves it false. It turns true only after a coordinate
    // was written, when the axis rows may have changed along with the edited one.
    if (refill)
        *refill = false;
    VariableEntry* entry = findEntry(store, ref);
    if (!entry)
        return false;
    const QString registerName = ref.typeCode + QString::number(ref.index);
    if (ref.typeCode == kCoordinateType) {
        // The four parts must come in the order X, Y, Z, U, with a colon or an equals sign after
        // each letter: "X=1.5, Y:-2 Z:3 U:4" gives 1.5, -2, 3 and 4. The pattern is static, so it
        // is built once.
        static const QRegularExpression reK(QStringLiteral(
            "X[:=]\\s*(-?\\d+(?:\\.\\d+)?)\\s*[, ]?\\s*Y[:=]\\s*(-?\\d+(?:\\.\\d+)?)\\s*[, ]?\\s*"
            "Z[:=]\\s*(-?\\d+(?:\\.\\d+)?)\\s*[, ]?\\s*U[:=]\\s*(-?\\d+(?:\\.\\d+)?)"));
        const QRegularExpressionMatch m = reK.match(text);
        if (!m.hasMatch()) {
            // One pass of arg(): a typed "%1" stays text.
            setError(error, QStringLiteral("寄存器%1只能写入“X:1 Y:2 Z:3 U:4”形式的坐标，“%2”未写入。")
                                .arg(registerName, text.trimmed()));
            return false;
        }
        const CoordinateTable::CoordinateData c{m.captured(1).toDouble(), m.captured(2).toDouble(),
                                                m.captured(3).toDouble(), m.captured(4).toDouble()};
        if (!setCoordinate(store, ref, c, error))
            return false;
        if (refill)
            *refill = true;
        return true;
    }
    if (kAxisTypes.contains(ref.typeCode)) {
        // The component belongs to its K variable's coordinate slot, which
        // the K row edits; a write here alone would fall out of step with it.
        setError(error, QStringLiteral("寄存器%1是坐标变量K%2的分量，请在K%2中修改坐标，“%3”未写入。")
                            .arg(registerName, QString::number(ref.index), text.trimmed()));
        return false;
    }
    // The remaining types are converted for their register first; if that fails, its own error
    // text is passed on and the stored value stays as it was.
    const RegisterValue converted = convertForRegister(registerName, ref.typeCode, text);
    if (!converted.ok()) {
        setError(error, converted.error);
        return false;
    }
    return setValue(store, ref, converted.value);
}

}  // namespace VariableOperations
