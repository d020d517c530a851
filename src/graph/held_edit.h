#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Node;

// What an open editor shows of a node and could not write into it, because
// its own check refused the write-back (a node edit dialog's jump or
// condition without its target). The node holds none of it: neither the
// project file nor any other reader of the node sees it.
struct HeldEdit {
    std::weak_ptr<Node> node;
    // What the editor showed that the node does not hold when it last tried
    // to write it back, in the order and words of the editor's fields
    // ("标题", "程序代码", "状态", ...).
    QStringList parts;
    // Why, as the editor's own confirmation tells it.
    QString reason;
    // The lines of the program shown that the refusal names (0-based).
    QList<int> lines;
};

// How every report of held edits words them: the window's save question and
// its notes, compile's log, the dialog's own question before it drops one.
namespace heldedits {

// What of the node is not stored, as one list ("标题、程序代码").
QString partsText(const HeldEdit& edit);

// One paragraph per edit: which node, what of it is not stored, and why, as
// the dialog's 确定 says it. Edits of nodes that are gone are left out.
QString describe(const QList<HeldEdit>& edits);

} // namespace heldedits
