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
    // What the editor shows that the node does not hold, in the order and
    // words of the editor's fields ("标题", "程序代码", "状态", ...).
    QStringList parts;
    // Why, as the editor's own confirmation tells it.
    QString reason;
    // The lines of the program shown that the refusal names (0-based).
    QList<int> lines;
};
