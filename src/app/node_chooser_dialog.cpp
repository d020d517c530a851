#include "app/node_chooser_dialog.h"

#include "dialogs/window_size.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NodeChooserDialog::NodeChooserDialog(const QStringList& entries, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择节点"));
    setModal(true);
    window_size::resizeWithinScreen(this, {400, 300});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择要定位的节点："), this));
    m_list = new QListWidget(this);
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries.at(i), m_list);
        item->setData(Qt::UserRole, i);
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int NodeChooserDialog::chosenIndex() const
{
    const QListWidgetItem* current = m_list->currentItem();
    return current ? current->data(Qt::UserRole).toInt() : -1;
}
