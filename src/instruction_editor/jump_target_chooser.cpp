#include "instruction_editor/jump_target_chooser.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/record_page.h"

QString chooseJumpTargetName(PageContext& context, bool actions)
{
    const NodeHooks& node = context.node();
    if (!node.nodeId)
        return QString();
    QList<QPair<QString, QString>> rows;
    if (actions) {
        const QMap<QString, QString> map = node.actions ? node.actions() : QMap<QString, QString>();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            rows << qMakePair(it.key(), it.value());
    } else if (node.statesInOrder) {
        rows = node.statesInOrder();
    }

    QDialog dialog(context.dialogParent());
    dialog.setWindowTitle(actions ? QStringLiteral("选择动作") : QStringLiteral("选择状态"));
    dialog.setMinimumSize(420, 360);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("targetList"));
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("序号"), actions ? QStringLiteral("动作名") : QStringLiteral("状态名"),
                           QStringLiteral("描述")});
    list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    list->setColumnWidth(0, 48);
    list->header()->setStretchLastSection(true);
    list->setRootIsDecorated(false);
    for (int i = 0; i < rows.size(); ++i)
        list->addTopLevelItem(new QTreeWidgetItem({QString::number(i + 1), rows.at(i).first, rows.at(i).second}));
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    if (context.dialogs().exec(dialog) != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->text(1).trimmed();
}
