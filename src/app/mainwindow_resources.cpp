// The resource panel's device lists (actuators, sensors, components), their
// add/edit/remove commands and the variable overview tab. The rules live in
// DeviceListOrder, DeviceCommands, ComponentCommands and VariableOverview;
// this file builds the widgets and runs the dialogs.

#include "app/device_commands.h"
#include "app/mainwindow.h"
#include "app/resource_panel_rules.h"
#include "app/variable_overview.h"

#include "dialogs/user_dialogs.h"
#include "resource_dialogs/component_configuration_dialog.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "variable_dialogs/typed_variable_dialog.h"
#include "variables/typed_variable_manager.h"

#include <QApplication>
#include <QBrush>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

using DeviceClass = DeviceCommands::DeviceClass;

// Describes one tab of the resource panel for addResourceListTab. The tabs are written as
// positional initialisers in setupDeviceResourceTabs, so a member moved here has to move there
// too. The four slots are plain member functions without arguments, which lets the device and
// component tabs share one builder.
struct MainWindow::ResourceListTab {
    QString title;
    QStringList headers;
    // addResourceListTab reads entries 0, 1 and 2 without a size check, so three labels are
    // required.
    QStringList buttons;   // add, remove, edit
    void (MainWindow::*add)();
    void (MainWindow::*remove)();
    void (MainWindow::*edit)();
    void (MainWindow::*selectionChanged)();
};

namespace {

// What differs between the actuator and the sensor commands.
struct DeviceCommandUi {
    // The two tables in ui() fill these members by position, so the order here is binding. The
    // texts are UTF-8 literals, decoded where they are used; removeQuestion, added, edited and
    // removed carry a %1 that takes the device's name.
    DeviceClass deviceClass;
    DeviceEditDialog::DeviceType dialogType;
    const char* addTitle;
    const char* editTitle;
    const char* defaultName;
    const char* defaultSignalType;
    const char* defaultDescription;
    const char* removeQuestion;
    const char* added;
    const char* edited;
    const char* removed;
};

const DeviceCommandUi& ui(DeviceClass deviceClass);

// Converts for spdlog, whose format arguments here are standard strings; toStdString yields UTF-8,
// so Chinese names reach the log intact.
std::string str(const QString& text)
{
    return text.toStdString();
}

// Collects the dialog's fields into the record that DeviceCommands::add and edit take. It is
// called once the dialog was accepted, so a cancelled dialog produces no record.
DeviceRecord recordOf(const DeviceEditDialog& dialog)
{
    DeviceRecord record;
    record.id = dialog.getDeviceId();
    record.name = dialog.getDeviceName();
    record.signalType = dialog.getDeviceType();
    record.description = dialog.getDeviceDescription();
    record.config = dialog.getDeviceConfig();
    record.enabled = dialog.isDeviceEnabled();
    record.hasStateConfig = dialog.hasStateConfig();
    // Without a state configuration record.stateConfig stays as constructed, so readers go by
    // hasStateConfig first, as runEditDevice does.
    if (record.hasStateConfig)
        record.stateConfig = dialog.getStateConfig();
    return record;
}

// Column 2 of a device row, its icon and its name's colour.
template <typename Device>
void fillDeviceItem(QTreeWidgetItem& item, const Device& device, QStyle::StandardPixmap plainIcon)
{
    item.setText(0, device.getName());
    // The row's link to the registry: the edit and remove commands read the id back from this
    // role. Names are display text and are not used for the lookup.
    item.setData(0, Qt::UserRole, device.getId());
    item.setText(1, DeviceListOrder::signalTypeOf(device));
    QStyle* style = QApplication::style();
    // A device with a state configuration lists its state names: two states A and B give "A, B". A
    // configuration without names reads 未配置状态, which keeps it apart from a device that has no
    // configuration at all and reads 无.
    if (device.hasStateConfig()) {
        const QStringList states = device.getStateConfig().getStateNames();
        item.setText(2, states.isEmpty() ? QStringLiteral("未配置状态") : states.join(QStringLiteral(", ")));
        item.setIcon(0, style->standardIcon(QStyle::SP_FileDialogDetailedView));
        item.setForeground(0, QBrush(Qt::darkBlue));
    } else {
        item.setText(2, QStringLiteral("无"));
        item.setIcon(0, style->standardIcon(plainIcon));
        item.setForeground(0, QBrush(Qt::gray));
    }
}

} // namespace

// --- building the panel -----------------------------------------------------------------

QTreeWidget* MainWindow::addResourceListTab(const ResourceListTab& tab)
{
    // Builds the page, wires it to the tab's slots and hands back the list, which the caller keeps
    // as a member. Page, list and buttons all get Qt parents, so nothing here is deleted by hand.
    auto* page = new QWidget(resourceTabs);
    auto* layout = new QVBoxLayout(page);
    auto* list = new QTreeWidget(page);
    list->setHeaderLabels(tab.headers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->installEventFilter(this);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(tab.buttons[0], page);
    auto* remove = new QPushButton(tab.buttons[1], page);
    auto* edit = new QPushButton(tab.buttons[2], page);
    // A new list has no rows and so no selection; the selectionChanged slot enables both buttons
    // once a row is picked.
    remove->setEnabled(false);
    edit->setEnabled(false);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(edit);
    row->addStretch();
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, tab.add);
    connect(remove, &QPushButton::clicked, this, tab.remove);
    connect(edit, &QPushButton::clicked, this, tab.edit);
    // A double click runs the same command as the edit button. The signal's item and column are
    // dropped, so the command finds its row through the list itself.
    connect(list, &QTreeWidget::itemDoubleClicked, this, tab.edit);
    connect(list, &QTreeWidget::itemSelectionChanged, this, tab.selectionChanged);
    // The selection slots look their buttons up in these two maps and use the result without a
    // null check, so both entries must exist before the list gets its first row.
    resourceRemoveButtons.insert(list, remove);
    resourceEditButtons.insert(list, edit);
    resourceTabs->addTab(page, tab.title);
    return list;
}

// Each refresh function returns at once while its tree member is unset, so a refresh before this
// call does nothing. The device tabs need the three columns that fillDeviceItem writes, the
// component tab the four that refreshComponentList writes.
void MainWindow::setupDeviceResourceTabs()
{
    actuatorTree = addResourceListTab(
        {QStringLiteral("执行器"),
         {QStringLiteral("执行器名称"), QStringLiteral("类型"), QStringLiteral("支持的状态")},
         {QStringLiteral("添加执行器"), QStringLiteral("移除执行器"), QStringLiteral("编辑执行器")},
         &MainWindow::addNewActuator, &MainWindow::removeSelectedActuator, &MainWindow::editSelectedActuator,
         &MainWindow::onActuatorSelectionChanged});
    sensorTree = addResourceListTab(
        {QStringLiteral("传感器"),
         {QStringLiteral("传感器名称"), QStringLiteral("类型"), QStringLiteral("支持的状态")},
         {QStringLiteral("添加传感器"), QStringLiteral("移除传感器"), QStringLiteral("编辑传感器")},
         &MainWindow::addNewSensor, &MainWindow::removeSelectedSensor, &MainWindow::editSelectedSensor,
         &MainWindow::onSensorSelectionChanged});
    componentTree = addResourceListTab(
        {QStringLiteral("组件"),
         {QStringLiteral("组件名称"), QStringLiteral("类型"), QStringLiteral("状态"), QStringLiteral("子设备数量")},
         {QStringLiteral("添加组件"), QStringLiteral("移除组件"), QStringLiteral("编辑组件")},
         &MainWindow::addNewComponent, &MainWindow::removeSelectedComponent, &MainWindow::editSelectedComponent,
         &MainWindow::onComponentSelectionChanged});
}

// Builds the variable page but fills no rows: the label says 加载中... until
// refreshGlobalVariableTree runs. That function finds the tree and the label by object name, since
// no member keeps them.
void MainWindow::setupVariableOverviewTab()
{
    auto* page = new QWidget(resourceTabs);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("📊 全局变量总览"), page);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 1);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("QLabel { padding: 5px; background-color: #f0f0f0; border-radius: 3px; }"));
    layout->addWidget(title);

    auto* stats = new QLabel(QStringLiteral("加载中..."), page);
    // Must stay the same as the name searched for in refreshGlobalVariableTree; with another name
    // the statistics would silently stop updating.
    stats->setObjectName(QStringLiteral("variableStatsLabel"));
    stats->setStyleSheet(QStringLiteral("QLabel { padding: 3px; color: #666; }"));
    layout->addWidget(stats);

    auto* tree = new QTreeWidget(page);
    // Must match the findChild call in refreshGlobalVariableTree, which gives up with a warning
    // when it finds no such tree.
    tree->setObjectName(QStringLiteral("globalVariableTree"));
    tree->setHeaderLabels({QStringLiteral("变量"), QStringLiteral("类型"), QStringLiteral("值"), QStringLiteral("作用域")});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAlternatingRowColors(true);
    const int widths[] = {200, 100, 100, 80};
    for (int column = 0; column < 4; ++column)
        tree->setColumnWidth(column, widths[column]);
    layout->addWidget(tree);

    auto* row = new QHBoxLayout;
    // A local table keeps text, tip and slot together, so another button is one more line. The
    // manage and the quick-add button share a slot and both open the variable manager.
    struct Button { const char* text; const char* tip; void (MainWindow::*slot)(); };
    const Button buttons[] = {{"🔧 完整管理", "打开完整的变量管理界面（Ctrl+M）", &MainWindow::onManageVariables},
                              {"➕ 快速添加", "快速添加全局变量", &MainWindow::onManageVariables},
                              {"🔄 刷新", "刷新变量列表", &MainWindow::refreshGlobalVariableTree}};
    for (const Button& button : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(button.text), page);
        push->setToolTip(QString::fromUtf8(button.tip));
        connect(push, &QPushButton::clicked, this, button.slot);
        row->addWidget(push);
    }
    row->addStretch();
    layout->addLayout(row);
    // The lambda takes the item and ignores the column. Group headings are items too, so
    // double-clicking one also opens the manager.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            onManageVariables();
    });
    resourceTabs->addTab(page, QStringLiteral("变量"));
}

// Ties the lists to the registry, so a device or component registered or removed elsewhere shows
// up without a command of this window. Meant to run once: a second call would connect everything
// again and refill the lists twice per signal.
void MainWindow::connectResourceRegistry()
{
    ResourceManager* registry = ResourceManager::getInstance();
    connect(registry, &ResourceManager::actuatorRegistered, this, &MainWindow::refreshActuatorList);
    connect(registry, &ResourceManager::actuatorUnregistered, this, &MainWindow::refreshActuatorList);
    connect(registry, &ResourceManager::sensorRegistered, this, &MainWindow::refreshSensorList);
    connect(registry, &ResourceManager::sensorUnregistered, this, &MainWindow::refreshSensorList);
    connect(registry, &ResourceManager::componentRegistered, this, &MainWindow::refreshComponentList);
    connect(registry, &ResourceManager::componentUnregistered, this, &MainWindow::refreshComponentList);
    // Clearing or loading touches all three kinds at once, so both signals refill every list. The
    // loop works because the two signals have the same pointer type; passing this as context ends
    // the connection with the window.
    for (auto signal : {&ResourceManager::resourcesCleared, &ResourceManager::resourcesLoaded}) {
        connect(registry, signal, this, [this] {
            refreshActuatorList();
            refreshSensorList();
            refreshComponentList();
        });
    }
}

// Takes any QObject, so a caller may ask about an object that is not one of the resource lists and
// gets null. The map is walked comparing addresses; with three lists the cost does not matter.
QAbstractButton* MainWindow::resourceRemoveButtonFor(QObject* list) const
{
    for (auto it = resourceRemoveButtons.cbegin(); it != resourceRemoveButtons.cend(); ++it)
        if (it.key() == list)
            return it.value();
    return nullptr;
}

// --- list refills -----------------------------------------------------------------------

namespace {

// One row per device the registry still has, in the order given.
template <typename DeviceOf>
void refillDeviceTree(QTreeWidget& tree, const QStringList& ids, DeviceOf deviceOf, QStyle::StandardPixmap plainIcon)
{
    // Clearing deletes the old items, so an item pointer taken before a refill is dangling
    // afterwards. The commands therefore copy id and name out of the row before they run a dialog
    // or change the registry.
    tree.clear();
    // An id whose device can no longer be fetched is skipped, so the tree can hold fewer rows than
    // there are ids.
    for (const QString& id : ids)
        if (const auto device = deviceOf(id))
            fillDeviceItem(*new QTreeWidgetItem(&tree), *device, plainIcon);
    for (int column = 0; column < 3; ++column)
        tree.resizeColumnToContents(column);
}

} // namespace

// Rebuilds the list from the registry in the order DeviceListOrder gives. The lookup is passed as
// a lambda, which is what lets actuators and sensors share refillDeviceTree although their getters
// and device types differ.
void MainWindow::refreshActuatorList()
{
    if (!actuatorTree)
        return;
    ResourceManager* registry = ResourceManager::getInstance();
    refillDeviceTree(
        *actuatorTree, DeviceListOrder::sortedActuatorIds(*registry),
        [registry](const QString& id) { return registry->getActuator(id); }, QStyle::SP_ComputerIcon);
}

void MainWindow::refreshSensorList()
{
    if (!sensorTree)
        return;
    ResourceManager* registry = ResourceManager::getInstance();
    refillDeviceTree(
        *sensorTree, DeviceListOrder::sortedSensorIds(*registry),
        [registry](const QString& id) { return registry->getSensor(id); }, QStyle::SP_DriveHDIcon);
}

void MainWindow::refreshComponentList()
{
    if (!componentTree)
        return;
    componentTree->clear();
    ResourceManager* registry = ResourceManager::getInstance();
    // Components keep the order the registry returns, unlike the device lists, which are sorted
    // first.
    const QStringList ids = registry->getComponentIds();
    for (const QString& id : ids) {
        const auto component = registry->getComponent(id);
        if (!component)
            continue;
        auto* item = new QTreeWidgetItem(componentTree);
        item->setText(0, component->getName());
        item->setData(0, Qt::UserRole, id);
        item->setText(1, component->getTypeString());
        item->setText(2, component->getStatusString());
        // A component with two actuators and one sensor reads "2执行器 + 1传感器".
        item->setText(3, QStringLiteral("%1执行器 + %2传感器")
                             .arg(component->getActuatorIds().size())
                             .arg(component->getSensorIds().size()));
        item->setIcon(0, QIcon(component->isEnabled() ? QStringLiteral(":/icons/component_active.png")
                                                      : QStringLiteral(":/icons/component_inactive.png")));
    }
    spdlog::debug("刷新组件列表, 共 {} 个组件", ids.size());
}

// --- selection --------------------------------------------------------------------------

void MainWindow::onActuatorSelectionChanged()
{
    QTreeWidgetItem* item = actuatorTree->currentItem();
    // The pointer converts to bool: a current item enables both buttons, none disables them. The
    // lookup relies on addResourceListTab having entered this list in the maps.
    resourceRemoveButtons.value(actuatorTree)->setEnabled(item);
    resourceEditButtons.value(actuatorTree)->setEnabled(item);
    if (!item)
        return;
    showStatus(QStringLiteral("已选择执行器: %1").arg(item->text(0)));
    spdlog::debug("选择执行器: {}", str(item->data(0, Qt::UserRole).toString()));
}

void MainWindow::onSensorSelectionChanged()
{
    QTreeWidgetItem* item = sensorTree->currentItem();
    resourceRemoveButtons.value(sensorTree)->setEnabled(item);
    resourceEditButtons.value(sensorTree)->setEnabled(item);
    if (!item)
        return;
    showStatus(QStringLiteral("已选择传感器: %1").arg(item->text(0)));
    spdlog::debug("选择传感器: {}", str(item->data(0, Qt::UserRole).toString()));
}

// Goes by the selected rows rather than the current item, matching the edit and remove commands
// for components, which take the first selected row. It announces nothing in the status bar.
void MainWindow::onComponentSelectionChanged()
{
    const bool selected = !componentTree->selectedItems().isEmpty();
    resourceRemoveButtons.value(componentTree)->setEnabled(selected);
    resourceEditButtons.value(componentTree)->setEnabled(selected);
}

// --- actuator and sensor commands -------------------------------------------------------

namespace {

// Picks the texts for one kind of device; any class other than Actuator gets the sensor table.
// Both tables are static, so the returned reference stays valid after the call and callers can
// hold it through a dialog.
const DeviceCommandUi& ui(DeviceClass deviceClass)
{
    static const DeviceCommandUi actuator{
        DeviceClass::Actuator, DeviceEditDialog::Actuator,
        "创建新执行器", "编辑执行器", "新执行器", "DO", "新创建的执行器",
        "确定要删除执行器 '%1' 吗？\n\n注意：所有引用此执行器的节点将失效。",
        "成功添加执行器: %1", "执行器信息已更新: %1", "已删除执行器: %1"};
    static const DeviceCommandUi sensor{
        DeviceClass::Sensor, DeviceEditDialog::Sensor,
        "创建新传感器", "编辑传感器", "新传感器", "DI", "新创建的传感器",
        "确定要删除传感器 '%1' 吗？\n\n注意：所有引用此传感器的节点将失效。",
        "成功添加传感器: %1", "传感器信息已更新: %1", "已删除传感器: %1"};
    return deviceClass == DeviceClass::Actuator ? actuator : sensor;
}

} // namespace

// The common ending of every device or component command that succeeded. Callers refill their
// lists first and pass the finished message; a cancelled or failed command must not come here,
// since it would mark the project as changed.
void MainWindow::afterResourceChange(const QString& statusText)
{
    setProjectModified(true);
    updateWindowTitle();
    // A component edited in place tells the registry nothing.
    updateStatusBar();
    showStatus(statusText);
}

// A failed command is reported and changes nothing; a done one refills the
// list and marks the project changed, also an edit confirmed as it was.
void MainWindow::finishDeviceCommand(bool actuator, const QString& failure, const QString& statusText)
{
    // The failure text doubles as the result: empty means the command was done, anything else is
    // shown to the user as it stands.
    if (!failure.isEmpty()) {
        dialogs().warning(this, QStringLiteral("错误"), failure);
        return;
    }
    actuator ? refreshActuatorList() : refreshSensorList();
    afterResourceChange(statusText);
}

// The add command for both kinds of device: the dialog starts with a proposed id and default
// texts, and what it holds on acceptance goes to DeviceCommands::add. The outcome, good or bad, is
// left to finishDeviceCommand.
void MainWindow::runAddDevice(bool actuator)
{
    const DeviceCommandUi& texts = ui(actuator ? DeviceClass::Actuator : DeviceClass::Sensor);
    ResourceManager* registry = ResourceManager::getInstance();
    DeviceEditDialog dialog(texts.dialogType, this);
    dialog.setWindowTitle(QString::fromUtf8(texts.addTitle));
    // The result is dropped: the call stands here for its effect, ahead of the read of userDialogs
    // on the next line, so the two keep this order.
    dialogs();
    dialog.setUserDialogs(userDialogs.shared());
    dialog.setDeviceInfo(actuator ? DeviceIdProposer::proposeActuatorId(*registry)
                                  : DeviceIdProposer::proposeSensorId(*registry),
                         QString::fromUtf8(texts.defaultName), QString::fromLatin1(texts.defaultSignalType),
                         QString::fromUtf8(texts.defaultDescription), QJsonObject(), true);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    // Id and name are taken from the dialog again, not from the proposal, so the report names what
    // was really entered.
    const DeviceRecord record = recordOf(dialog);
    const QString failure = DeviceCommands::add(texts.deviceClass, record);
    finishDeviceCommand(actuator, failure, QString::fromUtf8(texts.added).arg(record.name));
}

// The edit command for both kinds of device, run by the edit button and by a double click. It
// checks for a current row itself, because a double click does not depend on the button being
// enabled.
void MainWindow::runEditDevice(bool actuator)
{
    const DeviceCommandUi& texts = ui(actuator ? DeviceClass::Actuator : DeviceClass::Sensor);
    QTreeWidget* tree = actuator ? actuatorTree : sensorTree;
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item)
        return;
    const QString id = item->data(0, Qt::UserRole).toString();
    DeviceRecord current;
    // The dialog is filled from the registry, not from the row, which shows just name, type and
    // states. A row whose device can no longer be read ends here with a warning.
    if (!DeviceCommands::read(texts.deviceClass, id, &current)) {
        dialogs().warning(this, QStringLiteral("错误"),
                          actuator ? QStringLiteral("无法获取执行器信息") : QStringLiteral("无法获取传感器信息"));
        return;
    }
    DeviceEditDialog dialog(texts.dialogType, this);
    dialog.setWindowTitle(QString::fromUtf8(texts.editTitle));
    dialogs();
    dialog.setUserDialogs(userDialogs.shared());
    dialog.setDeviceInfo(current.id, current.name, current.signalType, current.description, current.config,
                         current.enabled);
    // Handed over just for a device that has one, so the dialog is not given an empty state
    // configuration for the others.
    if (current.hasStateConfig)
        dialog.setStateConfig(current.stateConfig, true);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const DeviceRecord record = recordOf(dialog);
    // The id from the row tells which device is edited; record carries the id the dialog returned,
    // so the two are passed separately.
    const QString failure = DeviceCommands::edit(texts.deviceClass, id, record);
    finishDeviceCommand(actuator, failure, QString::fromUtf8(texts.edited).arg(record.name));
}

// The remove command for both kinds of device. After the question it works on the copied id and
// name alone, because a registry signal may refill the tree while the question is open and delete
// the row.
void MainWindow::runRemoveDevice(bool actuator)
{
    const DeviceCommandUi& texts = ui(actuator ? DeviceClass::Actuator : DeviceClass::Sensor);
    QTreeWidget* tree = actuator ? actuatorTree : sensorTree;
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item)
        return;
    // The question and the report name the device as its row shows it; a
    // device the registry no longer has fails at the removal itself.
    const QString id = item->data(0, Qt::UserRole).toString();
    const QString name = item->text(0);
    const auto answer = dialogs().question(this, QStringLiteral("确认删除"),
                                           QString::fromUtf8(texts.removeQuestion).arg(name),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Any answer but Yes leaves the device and the list as they are.
    if (answer != QMessageBox::Yes)
        return;
    const QString failure = DeviceCommands::remove(texts.deviceClass, id, name);
    finishDeviceCommand(actuator, failure, QString::fromUtf8(texts.removed).arg(name));
}

// These wrappers give ResourceListTab and the button connections slots without arguments; true
// stands for actuator, false for sensor.
void MainWindow::addNewActuator() { runAddDevice(true); }
void MainWindow::editSelectedActuator() { runEditDevice(true); }
void MainWindow::removeSelectedActuator() { runRemoveDevice(true); }
void MainWindow::addNewSensor() { runAddDevice(false); }
void MainWindow::editSelectedSensor() { runEditDevice(false); }
void MainWindow::removeSelectedSensor() { runRemoveDevice(false); }

// --- component commands -----------------------------------------------------------------

namespace {

// Filled by position: head, tail, location, empty flag, type. The fields are all text, so two
// swapped entries would still compile and quietly store the wrong values. Adding and editing both
// use it and so read the same fields.
ComponentCommands::PipelineFields pipelineOf(const ComponentConfigurationDialog& dialog)
{
    return {dialog.getDataPipelineHead(), dialog.getDataPipelineTail(), dialog.getDataPipelineLocation(),
            dialog.getDataPipelineEmptyFlag(), dialog.getDataPipelineType()};
}

} // namespace

// Creates a component in two stages: it is built and filled first and registered last. Every exit
// before the registration leaves the registry and the project unchanged.
void MainWindow::addNewComponent()
{
    ComponentConfigurationDialog dialog(ComponentConfigurationDialog::CREATE, this);
    dialogs();
    dialog.setUserDialogs(userDialogs.shared());
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;
    const QString id = dialog.getComponentId();
    const QString name = dialog.getComponentName();
    ResourceManager* registry = ResourceManager::getInstance();
    // Checked before anything is built, so a taken id gets its own message instead of the general
    // one for a failed registration.
    if (registry->isComponentExists(id)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("组件ID已存在！"));
        return;
    }
    const std::shared_ptr<BaseComponent> component = ComponentCommands::build(dialog.getComponentType(), id, name);
    if (!component)
        return;
    // Description and pipeline are set before the registration, because componentRegistered is
    // connected to refreshComponentList and whoever hears it should find the component complete.
    component->setDescription(dialog.getComponentDescription());
    ComponentCommands::applyPipeline(*component, pipelineOf(dialog));
    if (!registry->registerComponent(component)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("添加组件失败！"));
        return;
    }
    spdlog::info("添加新组件: {} ({}), 包含 {} 个执行器和 {} 个传感器", str(name), str(id),
                 component->getActuatorIds().size(), component->getSensorIds().size());
    // A component brings its own actuators and sensors, so the two device lists are refilled along
    // with the component list.
    refreshComponentList();
    refreshActuatorList();
    refreshSensorList();
    afterResourceChange(QStringLiteral("成功添加组件: %1").arg(name));
}

// Opens the first selected component in the dialog and writes back through applyComponentEdit when
// it is accepted. The shared pointer held here keeps the component alive until then, even if it
// leaves the registry while the dialog is open.
void MainWindow::editSelectedComponent()
{
    const QList<QTreeWidgetItem*> selected = componentTree ? componentTree->selectedItems() : QList<QTreeWidgetItem*>();
    if (selected.isEmpty())
        return;
    const QString id = selected.first()->data(0, Qt::UserRole).toString();
    const std::shared_ptr<BaseComponent> component = ResourceManager::getInstance()->getComponent(id);
    if (!component) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("找不到指定的组件！"));
        return;
    }
    ComponentConfigurationDialog dialog(ComponentConfigurationDialog::EDIT, this);
    dialogs();
    dialog.setUserDialogs(userDialogs.shared());
    // A relative background picture path is read from the project's folder.
    if (!currentProjectPath.isEmpty())
        dialog.setProjectFolder(QFileInfo(currentProjectPath).absolutePath());
    // Comes after setProjectFolder, so the dialog already knows the folder when it receives the
    // component.
    dialog.setComponent(component);
    if (dialogs().exec(dialog) == QDialog::Accepted)
        applyComponentEdit(*component, dialog);
    spdlog::debug("编辑组件: {}", str(id));
}

// Writes an accepted dialog into the live component in place, with no new registration. The
// refusal check has to stay ahead of the first setter: a refused edit then changes nothing, not
// even the name.
void MainWindow::applyComponentEdit(BaseComponent& component, const ComponentConfigurationDialog& dialog)
{
    const QList<ComponentCommands::DeviceConfig> actuators = dialog.getActuatorConfigs();
    const QList<ComponentCommands::DeviceConfig> sensors = dialog.getSensorConfigs();
    // A device list that would replace a device of another owner is refused
    // before the component changes at all.
    if (const QString refusal = ComponentCommands::foreignDeviceRefusal(component, actuators, sensors);
        !refusal.isEmpty()) {
        dialogs().warning(this, QStringLiteral("错误"), refusal);
        return;
    }
    component.setName(dialog.getComponentName());
    component.setDescription(dialog.getComponentDescription());
    const ComponentCommands::PipelineFields pipeline = pipelineOf(dialog);
    // The fields are applied inside the condition; the result decides just whether the log line is
    // written.
    if (ComponentCommands::applyPipeline(component, pipeline))
        spdlog::info("editSelectedComponent: 保存数据管道参数 - dataType={}, dataHead={}, dataTail={}, dataLocation={}, "
                     "pipeEmptyFlag={}",
                     str(pipeline.dataType), str(pipeline.head), str(pipeline.tail), str(pipeline.location),
                     str(pipeline.emptyFlag));
    ComponentCommands::applyDevices(component, actuators, sensors);
    ComponentCommands::applyLayout(component, dialog.getGraphicalConfig());
    spdlog::info("更新组件: {} ({}), 现在包含 {} 个执行器和 {} 个传感器", str(component.getName()),
                 str(component.getId()), component.getActuatorIds().size(), component.getSensorIds().size());
    // The lists are refilled by hand here because an edit in place sends no registry signal that
    // would do it.
    refreshComponentList();
    refreshActuatorList();
    refreshSensorList();
    afterResourceChange(QStringLiteral("成功更新组件: %1").arg(component.getName()));
}

// Removes the first selected component after a question. As with devices, id and name are copied
// before the question, since the row may be gone by the time it is answered.
void MainWindow::removeSelectedComponent()
{
    const QList<QTreeWidgetItem*> selected = componentTree ? componentTree->selectedItems() : QList<QTreeWidgetItem*>();
    if (selected.isEmpty())
        return;
    // Named as its row shows it; a component the registry no longer has
    // fails at the removal itself.
    const QString id = selected.first()->data(0, Qt::UserRole).toString();
    const QString name = selected.first()->text(0);
    const auto answer = dialogs().question(
        this, QStringLiteral("确认删除"),
        QStringLiteral("确定要删除组件 '%1' 吗？\n\n注意：这将同时删除组件中的所有执行器和传感器！").arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // If the registry refuses, the command stops with a warning before the lists are refilled or
    // the project is marked as changed.
    if (!ResourceManager::getInstance()->unregisterComponent(id)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("删除组件失败！"));
        return;
    }
    spdlog::info("删除组件: {} ({})", str(name), str(id));
    // The component's devices go with it, as the question warns, so all three lists are rebuilt.
    refreshComponentList();
    refreshActuatorList();
    refreshSensorList();
    afterResourceChange(QStringLiteral("成功删除组件: %1").arg(name));
}

// --- variable overview and manager pages ------------------------------------------------

void MainWindow::refreshGlobalVariableTree()
{
    // Rebuilds the overview from the variable manager: one bold heading per group with its
    // variables beneath. The tree is required, the statistics label is optional.
    auto* tree = findChild<QTreeWidget*>(QStringLiteral("globalVariableTree"));
    if (!tree) {
        spdlog::warn("无法找到全局变量树控件");
        return;
    }
    auto* stats = findChild<QLabel*>(QStringLiteral("variableStatsLabel"));
    tree->clear();
    // The overview is built once per refresh, and rows, statistics, status text and log line all
    // come from it, so their counts agree.
    const VariableOverview overview = VariableOverview::build(*TypedVariableManager::getInstance());
    const QBrush grey(QColor(150, 150, 150));
    for (const VariableOverview::Group& group : overview.groups()) {
        auto* groupItem = new QTreeWidgetItem(tree);
        groupItem->setText(0, group.title);
        groupItem->setText(1, group.countText);
        QFont bold = groupItem->font(0);
        bold.setWeight(QFont::Bold);
        groupItem->setFont(0, bold);
        groupItem->setBackground(0, QBrush(QColor(240, 240, 240)));
        for (const VariableOverview::Item& variable : group.items) {
            auto* item = new QTreeWidgetItem(groupItem);
            for (int column = 0; column < 4; ++column) {
                // value() yields an empty text when a variable has fewer than four columns, where
                // indexing would run past the end.
                item->setText(column, variable.columns.value(column));
                item->setToolTip(column, variable.tooltip);
                // An unused variable is greyed in all four columns, which is why the check sits
                // inside the column loop.
                if (!variable.used)
                    item->setForeground(column, grey);
            }
        }
        // The groups are new items after each refresh, so all are opened again, also one the user
        // had closed.
        groupItem->setExpanded(true);
    }
    if (stats)
        stats->setText(overview.statisticsText());
    // The status bar gets the total alone, the log also the used count: with five variables of
    // which three are used, it shows 5 and the log has 5 and 3.
    showStatus(QStringLiteral("全局变量列表已刷新：%1个变量").arg(overview.total()));
    spdlog::info("全局变量树已刷新：共 {} 个全局变量，{} 个已使用", overview.total(), overview.used());
}

void MainWindow::refreshVariableList()
{
    spdlog::debug("变量列表刷新请求（由TypedVariableDialog自动处理）");
}
