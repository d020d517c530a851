/*
 * Shows the library's modules as a flat three-column list, rebuilt from the library whenever the
 * search text changes. Each item carries its module's id in a data role, and the caller reads that
 * id through chosenModuleId() once the dialog has been accepted. Accepting needs no current row,
 * so the caller has to handle an empty id.
 */
#include "module_dialogs/module_chooser_dialog.h"

#include "dialogs/dialog_button_row.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/window_size.h"
#include "project/parameter_library.h"

ModuleChooserDialog::ModuleChooserDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择要插入的模块指令"));
    window_size::resizeWithinScreen(this, {640, 480});
    setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    auto* layout = new QVBoxLayout(this);
    searchEdit = new QLineEdit(this);
    searchEdit->setPlaceholderText(QStringLiteral("按名称/分类搜索..."));
    layout->addWidget(searchEdit);
    moduleList = new QTreeWidget(this);
    moduleList->setHeaderLabels({QStringLiteral("模块名称"), QStringLiteral("分类"), QStringLiteral("参数数")});
    moduleList->setRootIsDecorated(false);
    moduleList->setAlternatingRowColors(true);
    moduleList->setSelectionMode(QAbstractItemView::SingleSelection);
    moduleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without sorting, the rows stay in the order in which getModules() returns them.
    moduleList->setSortingEnabled(false);
    moduleList->header()->setStretchLastSection(false);
    moduleList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(moduleList);
    QPushButton* next = dialog_button_row::add(*this, *layout, QStringLiteral("下一步")).accept;

    connect(searchEdit, &QLineEdit::textChanged, this, &ModuleChooserDialog::fill);
    connect(moduleList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    // The first fill has to be explicit: textChanged fires only when the text changes, so the list
    // would otherwise open empty.
    fill(QString());
}

void ModuleChooserDialog::fill(const QString& search)
{
    const QString text = search.trimmed();
    // Clearing deletes the items and the current row with them, so a choice made before a new
    // search does not survive it.
    moduleList->clear();
    for (const ParameterModule& module : ParameterLibrary::getInstance()->getModules()) {
        if (!text.isEmpty() && !module.name.contains(text, Qt::CaseInsensitive) &&
            !module.category.contains(text, Qt::CaseInsensitive))
            continue;
        auto* item = new QTreeWidgetItem(moduleList, {module.name, module.category, QString::number(module.params.size())});
        item->setData(0, Qt::UserRole, module.id);
        if (!module.description.isEmpty())
            item->setToolTip(0, module.description);
    }
}

QString ModuleChooserDialog::chosenModuleId() const
{
    const QTreeWidgetItem* item = moduleList->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
