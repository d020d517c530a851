#include "app/held_edits_text.h"

#include "graph/node_node.h"

#include <QStringList>

namespace heldedits {

namespace {

const QString kPartSeparator = QStringLiteral("、");

// "节点「传送带」（ID 1）"
QString nodeName(const Node& node)
{
    return QStringLiteral("节点「%1」（ID %2）").arg(node.getTitle()).arg(node.id);
}

} // namespace

QString describe(const QList<HeldEdit>& edits)
{
    QStringList paragraphs;
    for (const HeldEdit& edit : edits) {
        const std::shared_ptr<Node> node = edit.node.lock();
        if (!node)
            continue;
        paragraphs << QStringLiteral("%1的编辑窗口中，%2未写入节点：\n%3")
                          .arg(nodeName(*node), edit.parts.join(kPartSeparator), edit.reason);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString saveChangesQuestion(const QList<HeldEdit>& edits)
{
    const QString question = QStringLiteral("项目已被修改，是否保存更改？");
    const QString held = describe(edits);
    if (held.isEmpty())
        return question;
    return question + QStringLiteral("\n\n以下修改未能写入节点，保存项目也不会保存它们，丢弃则不再保留它们：\n\n") + held;
}

QString notSavedTitle() { return QStringLiteral("部分修改未保存"); }

QString notSavedText(const QList<HeldEdit>& edits)
{
    return QStringLiteral("项目已保存，但以下修改未能写入节点，文件中没有它们：\n\n%1\n\n请在节点编辑窗口中修正后再保存。")
        .arg(describe(edits));
}

QString notSavedNote(const QList<HeldEdit>& edits)
{
    QStringList names;
    for (const HeldEdit& edit : edits)
        if (const std::shared_ptr<Node> node = edit.node.lock())
            names << QStringLiteral("「%1」").arg(node->getTitle());
    return QStringLiteral("节点%1编辑窗口中的修改未保存").arg(names.join(kPartSeparator));
}

QString notSavedStatus(const QList<HeldEdit>& edits)
{
    return QStringLiteral("项目已保存，") + notSavedNote(edits);
}

QString compileText(const HeldEdit& edit)
{
    return QStringLiteral("编辑窗口中的%1未写入节点：%2\n").arg(edit.parts.join(kPartSeparator), edit.reason);
}

} // namespace heldedits
