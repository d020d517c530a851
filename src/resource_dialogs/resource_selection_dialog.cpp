#include "resource_dialogs/resource_selection_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "graph/node_node.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/device_properties.h"
#include "resources/resource_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <optional>

using namespace resourceselection;

namespace {

const QString kSignalTypeKey = QStringLiteral("plcSignalType");

std::string str(const QString& text)
{
    return text.toStdString();
}

ResourceManager& registry()
{
    return *ResourceManager::getInstance();
}

// The texts in which the actuator and the sensor pages differ.
struct KindTexts {
    const char* tab;
    const char* group;
    std::pair<const char*, const char*> filters[4];
    const char* searchPlaceholder;
    const char* create;
    const char* details;
    const char* noneChosen;
    const char* aliasPlaceholder;
    const char* edit;
    const char* test;
    const char* word;         // 执行器 / 传感器
    const char* idPrefix;     // proposed id of a new device
    const char* newName;
    const char* newType;      // handed to the device edit dialog
    const char* newDescription;
};

const KindTexts kKindTexts[2] = {
    {"执行器", "可用执行器",
     {{"全部", ""}, {"电机", "Motor"}, {"伺服器", "Servo"}, {"LED", "LED"}},
     "搜索执行器...", "创建新执行器", "执行器详情", "选择一个执行器查看详情", "为此执行器设置别名...", "编辑执行器",
     "测试执行器", "执行器", "actuator", "新执行器", "MOTOR", "新创建的执行器"},
    {"传感器", "可用传感器",
     {{"全部", ""}, {"温度", "Temperature"}, {"距离", "Distance"}, {"压力", "Pressure"}},
     "搜索传感器...", "创建新传感器", "传感器详情", "选择一个传感器查看详情", "为此传感器设置别名...", "编辑传感器",
     "测试传感器", "传感器", "sensor", "新传感器", "DISTANCE", "新创建的传感器"},
};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// What the dialog reads and writes of a device, for both kinds alike.
struct DeviceView {
    QString id;
    QString name;
    QString typeName;
    QString status;
    QString description;
    QString currentValue; // sensors: value and unit
};

std::optional<DeviceView> viewOf(int kind, const QString& id)
{
    DeviceView view;
    if (kind == 0) {
        const std::shared_ptr<BaseActuator> actuator = registry().getActuator(id);
        if (!actuator)
            return std::nullopt;
        view = {actuator->getId(), actuator->getName(), actuator->getTypeString(), actuator->getStatusString(),
                actuator->getDescription(), QString()};
    } else {
        const std::shared_ptr<BaseSensor> sensor = registry().getSensor(id);
        if (!sensor)
            return std::nullopt;
        view = {sensor->getId(), sensor->getName(), sensor->getTypeString(), sensor->getStatusString(),
                sensor->getDescription(),
                QStringLiteral("%1 %2").arg(sensor->getCurrentValue().toString(), sensor->getUnit())};
    }
    return view;
}

// Writes what the device edit dialog holds into a device; the id stays.
template <class Device>
void applyDialog(Device& device, const DeviceEditDialog& dialog)
{
    device.setName(dialog.getDeviceName());
    device.setDescription(dialog.getDeviceDescription());
    device.setConfig(dialog.getDeviceConfig());
    device.setEnabled(dialog.isDeviceEnabled());
    device.setParameter(kSignalTypeKey, dialog.getDeviceType());
    // The settings of the device's former kind stay among its parameters;
    // a reopened project would show them in its configuration too.
    mirrorParametersIntoConfig(device);
    if (dialog.hasStateConfig())
        device.setStateConfig(dialog.getStateConfig());
    else
        device.clearStateConfig();
}

template <class Device>
void fillDialog(DeviceEditDialog& dialog, const Device& device)
{
    dialog.setDeviceInfo(device.getId(), device.getName(),
                         device.getParameter(kSignalTypeKey, device.getTypeString()).toString(),
                         device.getDescription(), device.getConfig(), device.isEnabled());
    if (device.hasStateConfig())
        dialog.setStateConfig(device.getStateConfig(), true);
}

} // namespace

ResourceSelectionDialog::ResourceSelectionDialog(std::shared_ptr<Node> node, ResourceType type, QWidget* parent)
    : QDialog(parent), m_node(std::move(node)), m_selectionMode(type)
{
    setWindowTitle(QStringLiteral("资源选择器"));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {550, 400});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {800, 600});

    setupUI();
    rebuildLists(false);

    m_statusTimer = new QTimer(this);
    connect(m_statusTimer, &QTimer::timeout, this, &ResourceSelectionDialog::updateResourceStatus);
    m_statusTimer->start(2000);
}

ResourceSelectionDialog::~ResourceSelectionDialog()
{
    m_statusTimer->stop();
}

void ResourceSelectionDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
}

// ---------------------------------------------------------------------------
// Pages

void ResourceSelectionDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    setupActuatorTab();
    setupSensorTab();
    setupPreviewTab();
    layout->addWidget(m_tabs);
    layout->addWidget(createButtonArea());

    auto* status = new QHBoxLayout;
    m_statusLabel = new QLabel(QStringLiteral("就绪"), this);
    status->addWidget(m_statusLabel);
    status->addStretch();
    layout->addLayout(status);
}

void ResourceSelectionDialog::setupActuatorTab()
{
    m_tabs->addTab(setupKindTab(ActuatorKind), text(kKindTexts[ActuatorKind].tab));
}

void ResourceSelectionDialog::setupSensorTab()
{
    m_tabs->addTab(setupKindTab(SensorKind), text(kKindTexts[SensorKind].tab));
}

QWidget* ResourceSelectionDialog::setupKindTab(Kind kind)
{
    const KindTexts& texts = kKindTexts[kind];
    KindWidgets& widgets = m_widgets[kind];
    auto* page = new QWidget(m_tabs);
    auto* pageLayout = new QHBoxLayout(page);
    auto* splitter = new QSplitter(Qt::Horizontal, page);
    pageLayout->addWidget(splitter);

    auto* available = new QGroupBox(text(texts.group), splitter);
    auto* left = new QVBoxLayout(available);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("类型过滤:"), available));
    widgets.typeFilter = new QComboBox(available);
    for (const auto& [label, data] : texts.filters)
        widgets.typeFilter->addItem(text(label), text(data));
    filterRow->addWidget(widgets.typeFilter);
    left->addLayout(filterRow);
    widgets.search = new QLineEdit(available);
    widgets.search->setPlaceholderText(text(texts.searchPlaceholder));
    left->addWidget(widgets.search);
    widgets.list = new QTreeWidget(available);
    QStringList headers = {QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("状态")};
    if (kind == SensorKind)
        headers << QStringLiteral("当前值");
    widgets.list->setHeaderLabels(headers);
    widgets.list->setSelectionMode(QAbstractItemView::MultiSelection);
    left->addWidget(widgets.list);
    auto* create = new QPushButton(text(texts.create), available);
    left->addWidget(create);

    auto* details = new QGroupBox(text(texts.details), splitter);
    auto* right = new QVBoxLayout(details);
    auto addValue = [&](const QString& label, const QString& initial) {
        right->addWidget(new QLabel(label, details));
        auto* value = new QLabel(initial, details);
        right->addWidget(value);
        return value;
    };
    widgets.nameValue = addValue(QStringLiteral("名称:"), text(texts.noneChosen));
    widgets.typeValue = addValue(QStringLiteral("类型:"), QString());
    widgets.statusValue = addValue(QStringLiteral("状态:"), QString());
    if (kind == SensorKind)
        widgets.currentValue = addValue(QStringLiteral("当前值:"), QString());
    right->addWidget(new QLabel(QStringLiteral("描述:"), details));
    widgets.description = new QTextEdit(details);
    widgets.description->setReadOnly(true);
    widgets.description->setMaximumHeight(100);
    right->addWidget(widgets.description);
    right->addWidget(new QLabel(QStringLiteral("别名:"), details));
    widgets.alias = new QLineEdit(details);
    widgets.alias->setPlaceholderText(text(texts.aliasPlaceholder));
    right->addWidget(widgets.alias);
    auto* edit = new QPushButton(text(texts.edit), details);
    auto* test = new QPushButton(text(texts.test), details);
    right->addWidget(edit);
    right->addWidget(test);
    right->addStretch();
    splitter->setSizes({400, 300});

    const bool actuator = kind == ActuatorKind;
    connect(widgets.list, &QTreeWidget::itemSelectionChanged, this,
            actuator ? &ResourceSelectionDialog::onActuatorSelectionChanged
                     : &ResourceSelectionDialog::onSensorSelectionChanged);
    connect(widgets.alias, &QLineEdit::textChanged, this,
            actuator ? &ResourceSelectionDialog::onActuatorAliasChanged : &ResourceSelectionDialog::onSensorAliasChanged);
    connect(create, &QPushButton::clicked, this,
            actuator ? &ResourceSelectionDialog::onCreateActuator : &ResourceSelectionDialog::onCreateSensor);
    connect(edit, &QPushButton::clicked, this,
            actuator ? &ResourceSelectionDialog::onEditActuator : &ResourceSelectionDialog::onEditSensor);
    connect(test, &QPushButton::clicked, this,
            actuator ? &ResourceSelectionDialog::onTestActuator : &ResourceSelectionDialog::onTestSensor);
    connect(widgets.typeFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ResourceSelectionDialog::onResourceTypeFilterChanged);
    connect(widgets.search, &QLineEdit::textChanged, this, &ResourceSelectionDialog::onSearchTextChanged);
    return page;
}

void ResourceSelectionDialog::setupPreviewTab()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("选择的资源预览:"), page));
    m_previewList = new QTreeWidget(page);
    m_previewList->setHeaderLabels({QStringLiteral("资源"), QStringLiteral("类型"), QStringLiteral("别名")});
    layout->addWidget(m_previewList);
    m_summary = new QTextEdit(page);
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(150);
    layout->addWidget(m_summary);
    m_tabs->addTab(page, QStringLiteral("预览"));
}

QWidget* ResourceSelectionDialog::createButtonArea()
{
    auto* area = new QWidget(this);
    auto* layout = new QHBoxLayout(area);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), area);
    auto* apply = new QPushButton(QStringLiteral("应用"), area);
    auto* ok = new QPushButton(QStringLiteral("确定"), area);
    auto* cancel = new QPushButton(QStringLiteral("取消"), area);
    layout->addWidget(refresh);
    layout->addStretch();
    layout->addWidget(apply);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    connect(refresh, &QPushButton::clicked, this, &ResourceSelectionDialog::refreshResourceList);
    connect(apply, &QPushButton::clicked, this, &ResourceSelectionDialog::applySelection);
    // "确定" keeps what the user chose: the references are written before
    // the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!m_choices[ActuatorKind].selected().isEmpty() || !m_choices[SensorKind].selected().isEmpty())
            writeReferences();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return area;
}

// ---------------------------------------------------------------------------
// Mode and getters

void ResourceSelectionDialog::setSelectionMode(ResourceType type)
{
    m_selectionMode = type;
    switch (type) {
    // A mode shows its own page again when an earlier mode hid it.
    case ACTUATORS:
        m_tabs->setTabVisible(ActuatorTab, true);
        m_tabs->setTabVisible(SensorTab, false);
        m_tabs->setCurrentIndex(ActuatorTab);
        break;
    case SENSORS:
        m_tabs->setTabVisible(SensorTab, true);
        m_tabs->setTabVisible(ActuatorTab, false);
        m_tabs->setCurrentIndex(SensorTab);
        break;
    case BOTH:
        m_tabs->setTabVisible(ActuatorTab, true);
        m_tabs->setTabVisible(SensorTab, true);
        break;
    }
}

void ResourceSelectionDialog::setMultiSelection(bool multi)
{
    for (Kind kind : {ActuatorKind, SensorKind}) {
        DeviceChoice& choice = m_choices[kind];
        choice.setMultiSelection(multi);
        m_widgets[kind].list->setSelectionMode(multi ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
        // The list keeps the rows already selected: a single choice keeps
        // the first of them.
        const QStringList chosen = choice.selected();
        if (!multi && chosen.size() > 1) {
            choice.keepOnly({chosen.first()});
            populateList(kind, true);
        }
    }
    updatePreview();
}

QList<QString> ResourceSelectionDialog::getSelectedActuators() const
{
    return m_choices[ActuatorKind].selected();
}

QList<QString> ResourceSelectionDialog::getSelectedSensors() const
{
    return m_choices[SensorKind].selected();
}

QMap<QString, QString> ResourceSelectionDialog::getActuatorAliases() const
{
    return m_choices[ActuatorKind].aliases();
}

QMap<QString, QString> ResourceSelectionDialog::getSensorAliases() const
{
    return m_choices[SensorKind].aliases();
}

// ---------------------------------------------------------------------------
// Lists

void ResourceSelectionDialog::populateList(Kind kind, bool keepSelection)
{
    KindWidgets& widgets = m_widgets[kind];
    DeviceChoice& choice = m_choices[kind];
    const QList<DeviceRow> rows = kind == ActuatorKind ? actuatorRows(registry()) : sensorRows(registry());
    QStringList registered;
    for (const DeviceRow& row : rows)
        registered << row.id;
    const bool hadChoice = !choice.selected().isEmpty();
    if (keepSelection)
        choice.keepOnly(registered);
    else
        choice.clearSelection();

    const QString typeFilter = widgets.typeFilter->currentData().toString();
    const QString search = widgets.search->text();
    {
        const QSignalBlocker blocker(widgets.list);
        widgets.list->clear();
        for (const DeviceRow& row : rows) {
            if (!rowMatches(row, typeFilter, search))
                continue;
            auto* item = new QTreeWidgetItem(widgets.list);
            item->setText(0, row.name);
            item->setText(1, row.typeName);
            item->setText(2, enabledText(row.enabled));
            if (kind == SensorKind)
                item->setText(3, row.value);
            item->setData(0, Qt::UserRole, row.id);
            item->setSelected(choice.isSelected(row.id));
        }
    }
    for (int column = 0; column < widgets.list->columnCount(); ++column)
        widgets.list->resizeColumnToContents(column);
    // Only a choice that was there or still is changes the details: before
    // anything was picked they keep their opening hint.
    if (hadChoice || !choice.selected().isEmpty())
        selectionChanged(kind);
}

void ResourceSelectionDialog::populateActuatorList()
{
    populateList(ActuatorKind, false);
}

void ResourceSelectionDialog::populateSensorList()
{
    populateList(SensorKind, false);
}

void ResourceSelectionDialog::rebuildLists(bool keepSelection)
{
    if (keepSelection) {
        populateList(ActuatorKind, true);
        populateList(SensorKind, true);
    } else {
        populateActuatorList();
        populateSensorList();
    }
    updatePreview();
}

void ResourceSelectionDialog::refreshResourceList()
{
    rebuildLists(false);
}

void ResourceSelectionDialog::onResourceTypeFilterChanged()
{
    rebuildLists(true);
}

void ResourceSelectionDialog::onSearchTextChanged(const QString&)
{
    rebuildLists(true);
}

void ResourceSelectionDialog::updateActuatorDetails(const QString& id)
{
    updateDetails(ActuatorKind, id);
}

void ResourceSelectionDialog::updateSensorDetails(const QString& id)
{
    updateDetails(SensorKind, id);
}

void ResourceSelectionDialog::updateDetails(Kind kind, const QString& id)
{
    const std::optional<DeviceView> view = viewOf(kind, id);
    if (!view)
        return;
    KindWidgets& widgets = m_widgets[kind];
    widgets.nameValue->setText(view->name);
    widgets.typeValue->setText(view->typeName);
    widgets.statusValue->setText(view->status);
    widgets.description->setPlainText(view->description);
    if (widgets.currentValue)
        widgets.currentValue->setText(view->currentValue);
}

void ResourceSelectionDialog::selectionChanged(Kind kind)
{
    KindWidgets& widgets = m_widgets[kind];
    DeviceChoice& choice = m_choices[kind];
    QStringList shown;
    for (int row = 0; row < widgets.list->topLevelItemCount(); ++row)
        shown << widgets.list->topLevelItem(row)->data(0, Qt::UserRole).toString();
    QStringList selectedShown;
    for (const QTreeWidgetItem* item : widgets.list->selectedItems())
        selectedShown << item->data(0, Qt::UserRole).toString();
    choice.updateFromShown(shown, selectedShown);

    const QString current = choice.currentId();
    if (!current.isEmpty()) {
        if (kind == ActuatorKind)
            updateActuatorDetails(current);
        else
            updateSensorDetails(current);
    } else {
        const int count = choice.selected().size();
        widgets.nameValue->setText(count >= 2 ? QStringLiteral("已选择 %1 个%2").arg(count).arg(text(kKindTexts[kind].word))
                                              : QStringLiteral("未选择"));
        widgets.typeValue->clear();
        widgets.statusValue->clear();
        widgets.description->clear();
        if (widgets.currentValue)
            widgets.currentValue->clear();
    }
    updatePreview();
}

void ResourceSelectionDialog::onActuatorSelectionChanged()
{
    selectionChanged(ActuatorKind);
}

void ResourceSelectionDialog::onSensorSelectionChanged()
{
    selectionChanged(SensorKind);
}

void ResourceSelectionDialog::aliasChanged(Kind kind)
{
    const QString current = m_choices[kind].currentId();
    if (current.isEmpty())
        return;
    m_choices[kind].setAlias(current, m_widgets[kind].alias->text());
    updatePreview();
}

void ResourceSelectionDialog::onActuatorAliasChanged()
{
    aliasChanged(ActuatorKind);
}

void ResourceSelectionDialog::onSensorAliasChanged()
{
    aliasChanged(SensorKind);
}

void ResourceSelectionDialog::updatePreview()
{
    m_previewList->clear();
    const std::pair<Kind, QStyle::StandardPixmap> kinds[] = {{ActuatorKind, QStyle::SP_ComputerIcon},
                                                             {SensorKind, QStyle::SP_DriveHDIcon}};
    for (const auto& [kind, icon] : kinds) {
        for (const QString& id : m_choices[kind].selected()) {
            auto* item = new QTreeWidgetItem(m_previewList);
            item->setText(0, id);
            item->setText(1, text(kKindTexts[kind].word));
            item->setText(2, m_choices[kind].aliasOf(id));
            item->setIcon(0, style()->standardIcon(icon));
        }
    }
    for (int column = 0; column < 3; ++column)
        m_previewList->resizeColumnToContents(column);
    m_summary->setPlainText(summaryText(m_choices[ActuatorKind].selected().size(),
                                        m_choices[SensorKind].selected().size(), m_node.get()));
}

void ResourceSelectionDialog::previewSelection()
{
    updatePreview();
}

void ResourceSelectionDialog::updateResourceStatus()
{
    for (int kind : {ActuatorKind, SensorKind}) {
        QTreeWidget* list = m_widgets[kind].list;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            const QString id = item->data(0, Qt::UserRole).toString();
            if (kind == ActuatorKind) {
                if (const std::shared_ptr<BaseActuator> actuator = registry().getActuator(id))
                    item->setText(2, enabledText(actuator->isEnabled()));
            } else if (const std::shared_ptr<BaseSensor> sensor = registry().getSensor(id)) {
                item->setText(2, enabledText(sensor->isEnabled()));
                item->setText(3, sensor->getCurrentValue().toString());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Applying

bool ResourceSelectionDialog::writeReferences()
{
    if (!m_node)
        return false;
    const AppliedReferences applied = applyToNode(*m_node, m_choices[ActuatorKind], m_choices[SensorKind]);
    m_statusLabel->setText(QStringLiteral("选择已应用到节点"));
    spdlog::info("为节点 {} 添加了 {} 个执行器和 {} 个传感器引用", str(m_node->getTitle()), applied.actuators,
                 applied.sensors);
    m_dialogs.get().information(this, QStringLiteral("成功"), appliedMessage(m_node->getTitle(), applied));
    return true;
}

void ResourceSelectionDialog::applySelection()
{
    writeReferences();
}

// ---------------------------------------------------------------------------
// Devices

namespace {

// The registry's side of one kind of device: look one up, make a new one
// (a motor for every new actuator, a distance sensor for every new sensor)
// and register it.
template <class Device>
struct Registry;

template <>
struct Registry<BaseActuator> {
    static std::shared_ptr<BaseActuator> find(const QString& id) { return registry().getActuator(id); }
    static std::shared_ptr<BaseActuator> make(const QString& id, const QString& name)
    {
        return BaseActuator::createActuator(BaseActuator::MOTOR, id, name);
    }
    static bool add(std::shared_ptr<BaseActuator> device) { return registry().registerActuator(std::move(device)); }
    static constexpr const char* created = "Created new actuator: {} ({})";
    static constexpr const char* updated = "Updated actuator: {} ({})";
};

template <>
struct Registry<BaseSensor> {
    static std::shared_ptr<BaseSensor> find(const QString& id) { return registry().getSensor(id); }
    static std::shared_ptr<BaseSensor> make(const QString& id, const QString& name)
    {
        return BaseSensor::createSensor(BaseSensor::DISTANCE, id, name);
    }
    static bool add(std::shared_ptr<BaseSensor> device) { return registry().registerSensor(std::move(device)); }
    static constexpr const char* created = "Created new sensor: {} ({})";
    static constexpr const char* updated = "Updated sensor: {} ({})";
};

// The self-test result text, or nothing when the device is not registered.
template <class Device>
std::optional<QString> selfTestText(const QString& id, const QString& word)
{
    const std::shared_ptr<Device> device = Registry<Device>::find(id);
    if (!device)
        return std::nullopt;
    const bool passed = device->selfTest();
    return QStringLiteral("%1 '%2' 自检%3").arg(word, device->getName(), passed ? QStringLiteral("通过")
                                                                              : QStringLiteral("失败"));
}

// Makes, fills and registers a device from the accepted dialog; false when
// none could be made or registered.
template <class Device>
bool registerFromDialog(const DeviceEditDialog& dialog)
{
    const std::shared_ptr<Device> device = Registry<Device>::make(dialog.getDeviceId(), dialog.getDeviceName());
    if (!device)
        return false;
    applyDialog(*device, dialog);
    if (!Registry<Device>::add(device))
        return false;
    spdlog::info(fmt::runtime(Registry<Device>::created), str(device->getName()), str(device->getId()));
    return true;
}

// Runs the edit dialog on the registered device; false when the device is
// gone, nothing when the user cancels.
template <class Device>
std::optional<bool> editRegistered(const QString& id, DeviceEditDialog& dialog, UserDialogs& dialogs)
{
    const std::shared_ptr<Device> device = Registry<Device>::find(id);
    if (!device)
        return false;
    fillDialog(dialog, *device);
    if (dialogs.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    applyDialog(*device, dialog);
    spdlog::info(fmt::runtime(Registry<Device>::updated), str(device->getName()), str(id));
    return true;
}

DeviceEditDialog::DeviceType editKindOf(int kind)
{
    return kind == 0 ? DeviceEditDialog::Actuator : DeviceEditDialog::Sensor;
}

} // namespace

void ResourceSelectionDialog::testDevice(Kind kind)
{
    const QString word = text(kKindTexts[kind].word);
    const QString current = m_choices[kind].currentId();
    if (current.isEmpty()) {
        m_dialogs.get().warning(this, QStringLiteral("警告"), QStringLiteral("请先选择一个%1").arg(word));
        return;
    }
    const std::optional<QString> result = kind == ActuatorKind ? selfTestText<BaseActuator>(current, word)
                                                               : selfTestText<BaseSensor>(current, word);
    if (result)
        m_dialogs.get().information(this, QStringLiteral("测试结果"), *result);
}

void ResourceSelectionDialog::onTestActuator()
{
    testDevice(ActuatorKind);
}

void ResourceSelectionDialog::onTestSensor()
{
    testDevice(SensorKind);
}

void ResourceSelectionDialog::createDevice(Kind kind)
{
    const KindTexts& texts = kKindTexts[kind];
    const QString word = text(texts.word);
    DeviceEditDialog dialog(editKindOf(kind), this);
    dialog.setUserDialogs(m_dialogs.shared());
    dialog.setWindowTitle(text(texts.create));
    dialog.setDeviceInfo(proposedDeviceId(text(texts.idPrefix), QDateTime::currentMSecsSinceEpoch()),
                         text(texts.newName), text(texts.newType), text(texts.newDescription), QJsonObject(), true);
    // A device registered under an id already taken would replace the one
    // there: the user picks another id first.
    for (;;) {
        if (m_dialogs.get().exec(dialog) != QDialog::Accepted)
            return;
        if (!isDeviceIdTaken(registry(), dialog.getDeviceId()))
            break;
        m_dialogs.get().warning(this, QStringLiteral("输入错误"), idTakenMessage(dialog.getDeviceId()));
    }
    const bool registered = kind == ActuatorKind ? registerFromDialog<BaseActuator>(dialog)
                                                 : registerFromDialog<BaseSensor>(dialog);
    if (!registered) {
        m_dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("创建%1失败").arg(word));
        return;
    }
    m_dialogs.get().information(this, QStringLiteral("成功"),
                                QStringLiteral("%1 '%2' 创建成功").arg(word, dialog.getDeviceName()));
    rebuildLists(false);
}

void ResourceSelectionDialog::onCreateActuator()
{
    createDevice(ActuatorKind);
}

void ResourceSelectionDialog::onCreateSensor()
{
    createDevice(SensorKind);
}

void ResourceSelectionDialog::editDevice(Kind kind)
{
    const QString word = text(kKindTexts[kind].word);
    const QString current = m_choices[kind].currentId();
    if (current.isEmpty()) {
        m_dialogs.get().warning(this, QStringLiteral("警告"), QStringLiteral("请先选择一个%1").arg(word));
        return;
    }
    DeviceEditDialog dialog(editKindOf(kind), this);
    dialog.setUserDialogs(m_dialogs.shared());
    const std::optional<bool> edited = kind == ActuatorKind
                                           ? editRegistered<BaseActuator>(current, dialog, m_dialogs.get())
                                           : editRegistered<BaseSensor>(current, dialog, m_dialogs.get());
    if (!edited)
        return;
    if (!*edited) {
        m_dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("无法获取%1信息").arg(word));
        return;
    }
    if (kind == ActuatorKind)
        updateActuatorDetails(current);
    else
        updateSensorDetails(current);
    rebuildLists(false);
    m_dialogs.get().information(this, QStringLiteral("成功"), QStringLiteral("%1信息已更新").arg(word));
}

void ResourceSelectionDialog::onEditActuator()
{
    editDevice(ActuatorKind);
}

void ResourceSelectionDialog::onEditSensor()
{
    editDevice(SensorKind);
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

bool runFor(std::shared_ptr<Node> node, ResourceSelectionDialog::ResourceType type, QWidget* parent,
            std::shared_ptr<UserDialogs> dialogs)
{
    if (!dialogs)
        dialogs = std::make_shared<QtUserDialogs>();
    ResourceSelectionDialog dialog(std::move(node), type, parent);
    dialog.setUserDialogs(dialogs);
    return dialogs->exec(dialog) == QDialog::Accepted;
}

} // namespace

bool ResourceSelectionDialog::selectActuatorsForNode(std::shared_ptr<Node> node, QWidget* parent,
                                                     std::shared_ptr<UserDialogs> dialogs)
{
    return runFor(std::move(node), ACTUATORS, parent, std::move(dialogs));
}

bool ResourceSelectionDialog::selectSensorsForNode(std::shared_ptr<Node> node, QWidget* parent,
                                                   std::shared_ptr<UserDialogs> dialogs)
{
    return runFor(std::move(node), SENSORS, parent, std::move(dialogs));
}

bool ResourceSelectionDialog::selectResourcesForNode(std::shared_ptr<Node> node, QWidget* parent,
                                                     std::shared_ptr<UserDialogs> dialogs)
{
    return runFor(std::move(node), BOTH, parent, std::move(dialogs));
}
