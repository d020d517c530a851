#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the action, state and transition lists of the insertion dialogs
// share: the list's look and behaviour, the proposed name of a new entry
// and the check of a name typed into a row.

// A list of whole, single rows with a fixed 48-pixel number column and the
// last column stretching; sorting by header click only when asked.
void configureItemList(QTreeWidget* list, const QStringList& headers, bool sortable);
// The look of the list dialogs: white, light grey frames, blue selection.
QString itemListDialogStyle();

// "<letter><lines>", then "<that>-1", "<that>-2", ... while `taken` holds it.
QString proposedItemName(const QString& letter, int programLines, const QStringList& taken);

// Why `name` cannot become the new name of an entry: empty text (nothing
// is said), a token of the line grammar, or the name of another entry
// ("已存在同名<term>"). Empty when the rename may go ahead.
struct NameEditVerdict {
    bool accepted = false;
    QString message;  // shown when not empty
};
NameEditVerdict judgeNameEdit(const QString& oldName, const QString& newName, const QStringList& taken,
                              const QString& term);

// The program lines (1-based numbers) that still name `name`.
QList<int> linesNaming(const QStringList& programLines, const QString& name);
// The warning that a renamed entry is still named by program lines.
QString staleNameWarning(const QString& term, const QString& oldName, const QList<int>& lines);

// The names typed into a state's exclusion cell: comma-separated parts,
// trimmed; a whole number n stands for the name in row n (1-based) and is
// dropped outside the rows; any other part is taken as it is.
QStringList exclusionNames(const QString& text, const QStringList& rowNames);
