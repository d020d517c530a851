// The communication-interface list of the main window: the interfaces are
// the document's (Scene::commInterfaces); the tree shows them, one row per
// interface in list order, and the commands edit the document.
#include "app/mainwindow.h"

#include "app/comm_interface_dialog.h"
#include "app/comm_interface_rows.h"
#include "app/comm_interface_viewer.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_scene.h"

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

// Row `item` shows `entry`; unchanged texts are left alone.
void showEntry(QTreeWidgetItem* item, const CommInterfaceItem& entry)
{
    // The order here is the column order: name in column 0, mode in 1, summary in 2. The loop
    // bound of 3 has to match the array, so a new column needs both changed.
    const QString texts[] = {entry.name, entry.mode, entry.summary};
    for (int column = 0; column < 3; ++column) {
        if (item->text(column) != texts[column])
            item->setText(column, texts[column]);
    }
    // The whole config sits as one map under Qt::UserRole in column 0. It is compared as a whole,
    // so a change to a key that none of the three texts shows still replaces the stored record.
    const QVariant record(QVariantMap(entry.config));
    if (item->data(0, Qt::UserRole) != record)
        item->setData(0, Qt::UserRole, record);
}

// The row the edit and remove commands act on, or -1.
int firstSelectedRow(const QTreeWidget* tree)
{
    if (!tree)
        return -1;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // Of several selected rows only the first counts. An item that is not at top level gives -1 as
    // well, so callers have a single "nothing to act on" value to test.
    return selected.isEmpty() ? -1 : tree->indexOfTopLevelItem(selected.first());
}

} // namespace

// The list comes back by value, and is empty without a scene. Commands change their copy and hand
// it to setCommInterfaces; editing the copy alone leaves the document as it was.
CommInterfaceList MainWindow::commInterfaces() const
{
    return scene ? scene->commInterfaces() : CommInterfaceList();
}

// Replaces the document's whole list, so callers pass every interface and not just the changed
// one. Without a scene the call does nothing, and the tree is not touched here.
void MainWindow::setCommInterfaces(const CommInterfaceList& list)
{
    if (scene)
        scene->setCommInterfaces(list);
}

// Row i shows interface i: rows are updated in place (an edited interface
// keeps its row and selection), added at the end, or taken from the end.
void MainWindow::showCommInterfaces()
{
    if (!commInterfaceTree)
        return;
    const QList<CommInterfaceItem> entries = commInterfaces().items();
    for (int i = 0; i < entries.size(); ++i) {
        // topLevelItem gives null past the last row, which is how the loop notices that the tree
        // is shorter than the list.
        QTreeWidgetItem* item = commInterfaceTree->topLevelItem(i);
        if (!item) {
            item = new QTreeWidgetItem(0);
            commInterfaceTree->addTopLevelItem(item);
        }
        showEntry(item, entries.at(i));
    }
    // takeTopLevelItem only detaches a row, so the delete is what frees it. With five rows and
    // three entries, row 4 goes first and then row 3; the rows before them keep their items.
    while (commInterfaceTree->topLevelItemCount() > entries.size())
        delete commInterfaceTree->takeTopLevelItem(commInterfaceTree->topLevelItemCount() - 1);
}

// Encodes one record. The result's bytes are returned whether or not the encoding succeeded; an
// error goes to the log and not to the caller.
QByteArray MainWindow::encodeCommInterfaceData(const QMap<QString, QVariant>& config) const
{
    const CommInterfaceEncoding::Result record = CommInterfaceEncoding::encode(config);
    if (!record.ok())
        spdlog::error("{}", record.error.toStdString());
    return record.bytes;
}

// An empty optional means there is no assembly, and callers then take the reason from error.
// Commands that must stop on a refused interface use this form and not
// assembleCommInterfaceEncodings.
std::optional<QByteArray> MainWindow::tryAssembleCommInterfaceEncodings(QString* error) const
{
    return commInterfaces().assemble(error);
}

// For callers that go on without a reason, such as the byte count in the status bar: a refusal is
// logged and turns into an empty array, so the return value alone does not tell that it happened.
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

// Reads into a fresh list, so the interfaces from the array replace those of the document and are
// not added to them.
void MainWindow::deserializeCommInterfaces(const QJsonArray& array)
{
    CommInterfaceList list;
    list.deserialize(array);
    setCommInterfaces(list);
}

void MainWindow::createDefaultCommInterfaces()
{
    CommInterfaceList list = commInterfaces();
    list.createDefaults();
    setCommInterfaces(list);
}

// Serves both adding and editing: without an item the accepted record is appended, with one it
// replaces the interface at that row. True means the new list was handed to the document; a
// missing scene or a cancelled dialog gives false and leaves the document's list alone.
bool MainWindow::runCommInterfaceDialog(const QString& title, const QVariantMap& record, QTreeWidgetItem* item)
{
    if (!scene)
        return false;
    // The row stands for the interface at its place in the document's list.
    const int row = item && commInterfaceTree ? commInterfaceTree->indexOfTopLevelItem(item) : -1;
    CommInterfaceList list = commInterfaces();
    QList<CommInterfaceItem> entries = list.items();
    QStringList otherNames;
    // When adding, row is -1 and matches no index, so all names are collected. When editing, the
    // interface's own present name is left out, so that it does not count as a name used by
    // another.
    for (int i = 0; i < entries.size(); ++i) {
        if (i != row)
            otherNames << entries.at(i).name;
    }
    CommInterfaceDialog dialog(title, record, otherNames, dialogs(), this);
    dialog.setEncodingViewer([this](const CommInterfaceConfig& shown) { showCommInterfaceEncodingDialog(shown); });
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return false;

    const CommInterfaceConfig written = dialog.record();
    const QString name = written.value(QStringLiteral("name")).toString();
    const bool can = dialog.isCan();
    const CommInterfaceItem entry{name, can ? QStringLiteral("CAN") : QStringLiteral("串口"), dialog.summary(),
                                  written};
    // The row and the entries were both read before the dialog opened, so they belong together. A
    // row of -1, or one past the end of the list, falls through to append.
    if (row >= 0 && row < entries.size())
        entries[row] = entry;
    else
        entries.append(entry);

    if (!can) {
        // One station number for every serial interface of the controller.
        const int station = dialog.station();
        // The entry just written is among these and is handled like the rest. With serial A at
        // station 1, serial B at 2 and a CAN interface, accepting A with station 5 leaves A and B
        // at 5 and the CAN record unchanged.
        for (CommInterfaceItem& other : entries) {
            CommInterfaceConfig& otherRecord = other.config;
            // Only the exact mode "can" is passed over; a record with another mode, or none, is
            // treated as serial.
            if (otherRecord.value(QStringLiteral("mode")).toString() == QStringLiteral("can"))
                continue;
            otherRecord.insert(QStringLiteral("station"), station);
            // The summary is stored text that takes in the station, so it is rebuilt from the
            // record; otherwise the tree would go on showing the old number.
            other.summary = comminterface::serialSummary(
                otherRecord.value(QStringLiteral("com")).toInt(), otherRecord.value(QStringLiteral("baud")).toInt(),
                otherRecord.value(QStringLiteral("databits")).toInt(),
                otherRecord.value(QStringLiteral("stopbits")).toInt(),
                otherRecord.value(QStringLiteral("parity")).toString(),
                otherRecord.value(QStringLiteral("devmode")).toString(), station);
        }
    }
    list.clear();
    // The list is refilled in the order of entries, so an edited interface keeps its place.
    // std::as_const keeps the loop from detaching the shared QList.
    for (const CommInterfaceItem& each : std::as_const(entries))
        list.append(each);
    // The edited entry and the station changes to its neighbours reach the document in one call,
    // never half done.
    setCommInterfaces(list);

    if (can)
        spdlog::info("{}: {} (CAN {})", title.toStdString(), name.toStdString(),
                     written.value(QStringLiteral("canBaud")).toString().toStdString());
    else
        spdlog::info("{}: {} (串口 COM{})", title.toStdString(), name.toStdString(),
                     written.value(QStringLiteral("com")).toInt());
    return true;
}

// Shows how one record is encoded and changes nothing. The dialog lives on the stack and owns its
// widgets as children, so they all go when the function returns.
void MainWindow::showCommInterfaceEncodingDialog(const QMap<QString, QVariant>& record)
{
    const CommInterfaceEncodingView view = explainCommInterfaceEncoding(record);

    QDialog dialog(this);
    dialog.setModal(true);
    dialog.setWindowTitle(QStringLiteral("通信接口数据编码"));
    window_size::resizeWithinScreen(&dialog, {620, 520});
    auto* layout = new QVBoxLayout(&dialog);

    auto* headline = new QLabel(view.headline, &dialog);
    // The headline is read as markup, while the two text boxes below take plain text and show
    // their characters literally.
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
    // Stretch 1 against 0 for the hex group gives spare height to the explanation; the hex box is
    // also capped at 100 pixels.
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
    const int row = firstSelectedRow(commInterfaceTree);
    const QList<CommInterfaceItem> entries = commInterfaces().items();
    // The row comes from the tree and the entries from the document, so both bounds are checked
    // before either is used. A missing tree gives -1 and ends here too, ahead of the topLevelItem
    // call.
    if (row < 0 || row >= entries.size())
        return;
    runCommInterfaceDialog(QStringLiteral("编辑通信接口"), QVariantMap(entries.at(row).config),
                           commInterfaceTree->topLevelItem(row));
}

void MainWindow::removeSelectedCommInterface()
{
    const int row = firstSelectedRow(commInterfaceTree);
    const QList<CommInterfaceItem> entries = commInterfaces().items();
    if (row < 0 || row >= entries.size())
        return;
    const QString name = entries.at(row).name;
    const QMessageBox::StandardButton answer =
        dialogs().question(this, QStringLiteral("确认"), QStringLiteral("确定要移除通信接口\"%1\"吗？").arg(name),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // The row goes with its interface, so no other row takes its selection.
    delete commInterfaceTree->takeTopLevelItem(row);
    // With A, B and C and B removed, the tree already holds just A and C here, so showing the
    // shorter list finds each row in place. With three rows left it would write C into B's
    // selected row and drop the last one.
    CommInterfaceList list;
    for (int i = 0; i < entries.size(); ++i) {
        if (i != row)
            list.append(entries.at(i));
    }
    setCommInterfaces(list);
    spdlog::info("移除通信接口: {}", name.toStdString());
}

void MainWindow::onCommInterfaceSelectionChanged()
{
    if (!commInterfaceTree || !globalResourceDock)
        return;
    const bool any = !commInterfaceTree->selectedItems().isEmpty();
    // The buttons are found by object name inside the dock, so these strings must equal the names
    // given to them; a button that is not found is passed over.
    for (const char* name : {"removeCommInterfaceButton", "editCommInterfaceButton"}) {
        if (auto* button = globalResourceDock->findChild<QPushButton*>(QLatin1String(name)))
            button->setEnabled(any);
    }
}
