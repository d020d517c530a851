// The communication-interface list of the main window: its tree shows the
// entries and holds each record under Qt::UserRole of column 0.
#include "app/mainwindow.h"

#include <QTreeWidget>

#include <spdlog/spdlog.h>

namespace {

QTreeWidgetItem* makeItem(const CommInterfaceItem& entry)
{
    auto* item = new QTreeWidgetItem(0);
    item->setText(0, entry.name);
    item->setText(1, entry.mode);
    item->setText(2, entry.summary);
    item->setData(0, Qt::UserRole, QVariant(QVariantMap(entry.config)));
    return item;
}

} // namespace

CommInterfaceList MainWindow::commInterfaces() const
{
    CommInterfaceList list;
    if (!commInterfaceTree)
        return list;
    for (int i = 0; i < commInterfaceTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = commInterfaceTree->topLevelItem(i);
        list.append({item->text(0), item->text(1), item->text(2), item->data(0, Qt::UserRole).toMap()});
    }
    return list;
}

void MainWindow::setCommInterfaces(const CommInterfaceList& list)
{
    if (!commInterfaceTree)
        return;
    commInterfaceTree->clear();
    for (const CommInterfaceItem& entry : list.items())
        commInterfaceTree->addTopLevelItem(makeItem(entry));
}

QByteArray MainWindow::encodeCommInterfaceData(const QMap<QString, QVariant>& config) const
{
    const CommInterfaceEncoding::Result record = CommInterfaceEncoding::encode(config);
    if (!record.ok())
        spdlog::error("{}", record.error.toStdString());
    return record.bytes;
}

std::optional<QByteArray> MainWindow::tryAssembleCommInterfaceEncodings(QString* error) const
{
    return commInterfaces().assemble(error);
}

QByteArray MainWindow::assembleCommInterfaceEncodings() const
{
    QString error;
    if (const std::optional<QByteArray> bytes = tryAssembleCommInterfaceEncodings(&error))
        return *bytes;
    spdlog::error("{}", error.toStdString());
    return QByteArray();
}

QJsonArray MainWindow::serializeCommInterfaces() const
{
    return commInterfaces().serialize();
}

void MainWindow::deserializeCommInterfaces(const QJsonArray& array)
{
    CommInterfaceList list;
    list.deserialize(array);
    setCommInterfaces(list);
}

void MainWindow::createDefaultCommInterfaces()
{
    if (!commInterfaceTree)
        return;
    CommInterfaceList list = commInterfaces();
    const int before = list.count();
    list.createDefaults();
    const QList<CommInterfaceItem> items = list.items();
    for (int i = before; i < items.size(); ++i)
        commInterfaceTree->addTopLevelItem(makeItem(items.at(i)));
}
