/*
 * Lets the user pick one global variable from a modal list limited to the type codes the caller
 * accepts. Each row carries the variable's name beside its display text, so the name returned does
 * not depend on how the row is worded. The button and a double click both store that name and
 * accept the dialog.
 */
#include "module_dialogs/register_picker.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_button_row.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "module_dialogs/module_instruction_rules.h"
#include "variables/typed_variable_manager.h"

QString pickGlobalRegister(QWidget* parent, const QStringList& typeCodes, UserDialogs& dialogs)
{
    const QList<VariableEntry*> globals = TypedVariableManager::getInstance()->getAllGlobalVariables();
    if (globals.isEmpty()) {
        dialogs.information(parent, QStringLiteral("提示"), QStringLiteral("全局寄存器表为空。请先在变量管理中添加寄存器。"));
        return QString();
    }
    QDialog picker(parent);
    picker.setWindowTitle(QStringLiteral("选择寄存器"));
    window_size::resizeWithinScreen(&picker, {500, 400});
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(new QLabel(moduleinstruction::pickerLabel(typeCodes), &picker));
    auto* list = new QListWidget(&picker);
    for (const VariableEntry* entry : globals) {
        // A variable of another type is skipped here, so the list can open empty although global
        // variables exist.
        if (!typeCodes.contains(entry->typeCode))
            continue;
        auto* item = new QListWidgetItem(moduleinstruction::pickerRowText(*entry), list);
        item->setData(Qt::UserRole, entry->name);
    }
    layout->addWidget(list);
    QPushButton* ok = dialog_button_row::add(picker, *layout, QStringLiteral("确定")).accept;

    QString chosen;
    // Accepting with no current row leaves the name empty, which the caller sees as nothing
    // chosen.
    QObject::connect(ok, &QPushButton::clicked, &picker, [&] {
        if (QListWidgetItem* item = list->currentItem())
            chosen = item->data(Qt::UserRole).toString();
        picker.accept();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &picker, [&](QListWidgetItem* item) {
        chosen = item->data(Qt::UserRole).toString();
        picker.accept();
    });
    if (dialogs.exec(picker) != QDialog::Accepted)
        return QString();
    return chosen;
}
