/*
 * Builds the jump target controls for an instruction page and the modal list that fills them.
 * addJumpTargetRows creates the widgets and returns plain pointers to them; its two buttons run
 * chooseJumpTargetName, which asks the node hooks at click time, so the list shows the node as it
 * is then. The frame spin box is enabled through the check box's signal, and two methods set that
 * state by hand for changes the signal does not report.
 */
#include "instruction_editor/jump_target_chooser.h"

#include "dialogs/window_size.h"
#include "language/family_jump.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/record_page.h"

QString chooseJumpTargetName(PageContext& context, bool actions)
{
    const NodeHooks& node = context.node();
    if (!node.nodeId)
        return QString();
    QList<QPair<QString, QString>> rows;
    if (actions) {
        // QMap iterates in ascending key order, so actions come out sorted by name. A hook that is
        // not set gives an empty list, and the dialog still opens.
        const QMap<QString, QString> map = node.actions ? node.actions() : QMap<QString, QString>();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            rows << qMakePair(it.key(), it.value());
    } else if (node.statesInOrder) {
        rows = node.statesInOrder();
    }

    QDialog dialog(context.dialogParent());
    dialog.setWindowTitle(actions ? QStringLiteral("选择动作") : QStringLiteral("选择状态"));
    window_size::setMinimumWithinScreen(&dialog, {420, 360});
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

    // Confirming without a selected row counts as no choice, the same as cancelling.
    if (context.dialogs().exec(dialog) != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->text(1).trimmed();
}

JumpTargetFields addJumpTargetRows(PageContext& context, QWidget* group, QVBoxLayout* rows)
{
    JumpTargetFields f;
    f.target = new QLineEdit(QStringLiteral("A1"), group);
    installJumpTargetValidator(f.target, 1);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("跳转目标:"), group));
    targetRow->addWidget(f.target);
    for (const bool actions : {false, true}) {
        auto* button = new QPushButton(actions ? QStringLiteral("选动作") : QStringLiteral("选状态"), group);
        targetRow->addWidget(button);
        // The lambda copies this pointer because `f` is a local that is gone once the function
        // returns. `context` is captured by reference and must outlive the buttons.
        QLineEdit* target = f.target;
        QObject::connect(button, &QPushButton::clicked, target, [&context, target, actions] {
            const QString name = chooseJumpTargetName(context, actions);
            // A cancelled choice leaves the target that was typed before.
            if (!name.isEmpty())
                target->setText(name);
        });
    }
    targetRow->addStretch();
    rows->addLayout(targetRow);
    auto* frameRow = new QHBoxLayout;
    f.otherFrame = new QCheckBox(QStringLiteral("选其他帧号:"), group);
    f.otherFrameNumber = new QSpinBox(group);
    const NumberRange& frames = jumpFamily().targetFrames;
    f.otherFrameNumber->setRange(int(frames.minimum), int(frames.maximum));
    f.otherFrameNumber->setValue(1);
    // `toggled` is sent on a change only, so the state matching the unchecked box is set by hand.
    f.otherFrameNumber->setEnabled(false);
    frameRow->addWidget(f.otherFrame);
    frameRow->addWidget(f.otherFrameNumber);
    frameRow->addStretch();
    rows->addLayout(frameRow);
    QObject::connect(f.otherFrame, &QCheckBox::toggled, f.otherFrameNumber, &QSpinBox::setEnabled);
    return f;
}

void JumpTargetFields::applySwitchDefaults() const
{
    // With the check box silenced its `toggled` connection does not run, which is why the spin box
    // is enabled explicitly below.
    const QSignalBlocker a(otherFrameNumber), b(otherFrame), c(target);
    otherFrameNumber->setValue(1);
    otherFrameNumber->setEnabled(true);
    otherFrame->setChecked(true);
    target->setText(QStringLiteral("F1"));
}

void JumpTargetFields::syncFrameSpin() const
{
    // Takes the state from the check box itself, so it holds even if the box was set while its
    // signals were blocked.
    otherFrameNumber->setEnabled(otherFrame->isChecked());
}
