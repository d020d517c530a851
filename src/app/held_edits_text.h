#pragma once

#include "graph/held_edit.h"

#include <QList>
#include <QString>

// What the window tells of the edits open node edit dialogs show and could
// not write into their nodes (Scene::heldEdits): the project file, compile
// and the image leave them out, so every place that would otherwise report
// the project as saved, clean or unchanged names them instead (each edit as
// heldedits::describe words it).
namespace heldedits {

// The unsaved-changes question: the usual text, and the edits that saving
// would not keep.
QString saveChangesQuestion(const QList<HeldEdit>& edits);

// What a command made of the nodes as they are stored, without the edits
// the dialogs hold back.
enum class Product {
    ProjectFile,       // 保存, 另存为
    DownloadPackage,   // 导出下载包
    Download,          // 下发程序 and 网口下载, to the controller
    SimulatorImport,   // the simulator window's 导入编码
    SimulatorSend,     // the external simulator send
};

// The title of the box that tells what the product lacks ("部分修改未保存").
QString notInTitle(Product product);
// Which shown edits the product lacks and why, and that they are mended in
// their dialogs before the command is run again.
QString notInText(Product product, const QList<HeldEdit>& edits);
// A command's own report of what it did, followed by that.
QString reportWithout(const QString& done, Product product, const QList<HeldEdit>& edits);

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
