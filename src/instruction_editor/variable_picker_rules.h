#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TypedVariableManager;
struct VariableEntry;

// What a variable picker lists and how it finds and filters its rows, as
// plain code over the typed variable store.

// One variable a node may use: a global one or one of the node's own.
struct PickerRow {
    QString type;
    int index = 0;
    QString name;
    QString alias;
    bool local = false;

    // "[G]5 - 速度", " (局部)" appended for a node-local variable.
    QString text() const;
    // "G5": what an operand field holds.
    QString registerText() const;
    // The alias, or the name when there is none.
    QString display() const;
};

enum class PickerOrder {
    GlobalFirst,  // per type: the global variables, then the node's local ones
    LocalFirst    // per type: the node's local variables, then the global ones
};

enum class PickerScope {
    GlobalAndLocal,  // the global variables and the node's own
    LocalOnly        // only the node's own (e.g. the combinational counters)
};

// The rows for these type codes, type by type in the given order, each run
// in ascending index order. Types without a table add nothing; an empty
// node id lists no local variables.
QList<PickerRow> pickerRows(TypedVariableManager* store, const QStringList& types, const QString& nodeId,
                            PickerOrder order = PickerOrder::GlobalFirst, PickerScope scope = PickerScope::GlobalAndLocal);

// True when a row text contains the search text (trimmed, any case).
bool pickerRowMatches(const QString& rowText, const QString& search);
// The row shown when a search matches nothing.
QString pickerNoMatchText(const QString& search);
// The row of an empty list unless a picker says otherwise.
QString pickerEmptyText();

// Splits "G12" / " Pa3 " into its type part and index: the type is
// everything before the first digit (at least one character), the index
// the rest as a 32-bit number. Outputs are written only on success.
bool parseRegisterString(const QString& text, QString* type, int* index);

// The variable a chosen row stands for, in that row's own scope: the
// node's local entry for a local row, the global entry otherwise. Null when
// it is gone.
VariableEntry* pickedEntry(TypedVariableManager* store, const PickerRow& row, const QString& nodeId);

// "变量名: …\n别名: …\n地址: G5" for a field that shows a chosen variable.
QString pickedVariableToolTip(const VariableEntry& entry, const QString& type, int index);
