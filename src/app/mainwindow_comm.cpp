// The communication-interface list of the main window: its tree shows the
// entries and holds each record under Qt::UserRole of column 0.
#include "app/mainwindow.h"

#include "app/comm_interface_dialog.h"
#include "app/comm_interface_rows.h"
#include "app/comm_interface_viewer.h"
#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QDockWidget>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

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

// The interface row the edit and remove commands act on.
QTreeWidgetItem* firstSelectedRow(const QTreeWidget* tree)
{
    if (!tree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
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

bool MainWindow::runCommInterfaceDialog(const QString& title, const QVariantMap& record, QTreeWidgetItem* item)
{
    if (!commInterfaceTree)
        return false;
    QStringList otherNames;
    for (int i = 0; i < commInterfaceTree->topLevelItemCount(); ++i) {
        if (commInterfaceTree->topLevelItem(i) != item)
            otherNames << commInterfaceTree->topLevelItem(i)->text(0);
    }
    CommInterfaceDialog dialog(title, record, otherNames, dialogs(), this);
    dialog.setEncodingViewer([this](const CommInterfaceConfig& shown) { showCommInterfaceEncodingDialog(shown); });
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return false;

    const CommInterfaceConfig written = dialog.record();
    const QString name = written.value(QStringLiteral("name")).toString();
    const bool can = dialog.isCan();
    if (!item) {
        item = new QTreeWidgetItem(0);
        commInterfaceTree->addTopLevelItem(item);
    }
    item->setText(0, name);
    item->setText(1, can ? QStringLiteral("CAN") : QStringLiteral("串口"));
    item->setText(2, dialog.summary());
    item->setData(0, Qt::UserRole, QVariant(QVariantMap(written)));

    if (can) {
        spdlog::info("{}: {} (CAN {})", title.toStdString(), name.toStdString(),
                     written.value(QStringLiteral("canBaud")).toString().toStdString());
        return true;
    }
    // One station number for every serial interface of the controller.
    const int station = dialog.station();
    for (int i = 0; i < commInterfaceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = commInterfaceTree->topLevelItem(i);
        QVariantMap otherRecord = other->data(0, Qt::UserRole).toMap();
        if (otherRecord.value(QStringLiteral("mode")).toString() == QStringLiteral("can"))
            continue;
        otherRecord.insert(QStringLiteral("station"), station);
        other->setData(0, Qt::UserRole, otherRecord);
        other->setText(2, comminterface::serialSummary(
                              otherRecord.value(QStringLiteral("com")).toInt(),
                              otherRecord.value(QStringLiteral("baud")).toInt(),
                              otherRecord.value(QStringLiteral("databits")).toInt(),
                              otherRecord.value(QStringLiteral("stopbits")).toInt(),
                              otherRecord.value(QStringLiteral("parity")).toString(),
                              otherRecord.value(QStringLiteral("devmode")).toString(), station));
    }
    spdlog::info("{}: {} (串口 COM{})", title.toStdString(), name.toStdString(),
                 written.value(QStringLiteral("com")).toInt());
    return true;
}

void MainWindow::showCommInterfaceEncodingDialog(const QMap<QString, QVariant>& record)
{
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(record);

    QDialog dialog(this);
    dialog.setModal(true);
    dialog.setWindowTitle(QStringLiteral("通信接口数据编码"));
    dialog.resize(620, 520);
    auto* layout = new QVBoxLayout(&dialog);

    auto* headline = new QLabel(view.headline, &dialog);
    headline->setTextFormat(Qt::RichText);
    headline->setWordWrap(true);
    layout->addWidget(headline);

    auto* hexGroup = new QGroupBox(QStringLiteral("16进制编码"), &dialog);
    auto* hexLayout = new QVBoxLayout(hexGroup);
    auto* hex = new QTextEdit(hexGroup);
    hex->setObjectName(QStringLiteral("hexText"));
    hex->setReadOnly(true);
    hex->setPlainText(view.hex);
    hex->setMaximumHeight(100);
    hex->setFont(QFont(QStringLiteral("Courier New"), 10));
    hexLayout->addWidget(hex);
    layout->addWidget(hexGroup, 0);

    auto* explanationGroup = new QGroupBox(QStringLiteral("编码解析"), &dialog);
    auto* explanationLayout = new QVBoxLayout(explanationGroup);
    auto* explanation = new QTextEdit(explanationGroup);
    explanation->setObjectName(QStringLiteral("explanationText"));
    explanation->setReadOnly(true);
    explanation->setPlainText(view.explanation);
    explanation->setFont(QFont(QStringLiteral("Courier New"), 9));
    explanationLayout->addWidget(explanation);
    layout->addWidget(explanationGroup, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭"), &dialog);
    close->setMinimumWidth(80);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);

    dialogs().exec(dialog);
}

void MainWindow::addNewCommInterface()
{
    runCommInterfaceDialog(QStringLiteral("添加通信接口"), QVariantMap(), nullptr);
}

void MainWindow::editSelectedCommInterface()
{
    QTreeWidgetItem* item = firstSelectedRow(commInterfaceTree);
    if (!item)
        return;
    runCommInterfaceDialog(QStringLiteral("编辑通信接口"), item->data(0, Qt::UserRole).toMap(), item);
}

void MainWindow::removeSelectedCommInterface()
{
    QTreeWidgetItem* item = firstSelectedRow(commInterfaceTree);
    if (!item)
        return;
    const QString name = item->text(0);
    const QMessageBox::StandardButton answer =
        dialogs().question(this, QStringLiteral("确认"), QStringLiteral("确定要移除通信接口\"%1\"吗？").arg(name),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    delete item;
    spdlog::info("移除通信接口: {}", name.toStdString());
}

void MainWindow::onCommInterfaceSelectionChanged()
{
    if (!commInterfaceTree || !globalResourceDock)
        return;
    const bool any = !commInterfaceTree->selectedItems().isEmpty();
    for (const char* name : {"removeCommInterfaceButton", "editCommInterfaceButton"}) {
        if (auto* button = globalResourceDock->findChild<QPushButton*>(QLatin1String(name)))
            button->setEnabled(any);
    }
}
