#pragma once

#include "graph/held_edit.h"

#include <QList>
#include <QString>

// What the window tells of the edits open node edit dialogs show and could
// not write into their nodes (Scene::heldEdits): the project file, compile
// and the image leave them out, so every place that would otherwise report
// the project as saved, clean or unchanged names them instead.
namespace heldedits {

// One paragraph per edit: which node, what of it is not stored, and why, as
// the dialog's 确定 says it. Edits of nodes that are gone are left out.
QString describe(const QList<HeldEdit>& edits);

// The unsaved-changes question: the usual text, and the edits that saving
// would not keep.
QString saveChangesQuestion(const QList<HeldEdit>& edits);

// After the project file was written without them: the box, the status
// bar's line, and the note the auto-save's line ends with.
QString notSavedTitle();
QString notSavedText(const QList<HeldEdit>& edits);
QString notSavedStatus(const QList<HeldEdit>& edits);
QString notSavedNote(const QList<HeldEdit>& edits);

// Compile's log entry for a node whose dialog holds `edit` (the node's
// prefix goes in front of it).
QString compileText(const HeldEdit& edit);

} // namespace heldedits
