/*
 * Turns held edits into user-facing text, one paragraph for each edit whose node still exists.
 */
#include "graph/held_edit.h"

#include "graph/node_node.h"

namespace heldedits {

namespace {

// "节点「传送带」（ID 1）"
QString nodeName(const Node& node)
{
    // The multi-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // stays as typed.
    return QStringLiteral("节点「%1」（ID %2）").arg(node.getTitle(), QString::number(node.id));
}

} // namespace

QString partsText(const HeldEdit& edit) { return edit.parts.join(QStringLiteral("、")); }

QString describe(const QList<HeldEdit>& edits)
{
    QStringList paragraphs;
    for (const HeldEdit& edit : edits) {
        const std::shared_ptr<Node> node = edit.node.lock();
        if (!node)
            continue;
        paragraphs << QStringLiteral("%1的编辑窗口中，%2未写入节点：\n%3").arg(nodeName(*node), partsText(edit), edit.reason);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace heldedits
