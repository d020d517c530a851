/*
 * Lets the user create or edit one component through tabbed pages: basic data, devices, layout,
 * pipeline parameters and a preview. The constructor builds the pages and connects them;
 * setComponent then fills them from an existing component. From there the widgets hold the state:
 * each device record lives in its list row, and the getters read everything back from the widgets.
 * The dialog writes to the component or the variable store only after validate has passed, and the
 * device variables only on OK.
 */
#include "resource_dialogs/component_configuration_dialog.h"

#include "dialogs/dialog_button_row.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "resource_dialogs/component_layout_editor.h"
#include "resource_dialogs/component_tree.h"
#include "resource_dialogs/device_edit_dialog.h"
#include "resource_dialogs/device_signal_types.h"
#include "resource_dialogs/pipeline_preview.h"
#include "resource_dialogs/variable_manager_hook.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

const QString kPipelineCode = QStringLiteral("DATA_PIPELINE");
// The device parameter that recordOfDevice reads to fill the type of a list row.
const QString kSignalTypeKey = QStringLiteral("plcSignalType");

std::string str(const QString& text)
{
    return text.toStdString();
}

// The data types of a pipeline and the head, tail and location each one
// starts with.
struct PipelineDataType {
    const char* code;
    const char* text;
    const char* head;
    const char* tail;
    // The same register in each row, since the location is picked from the G variables whatever
    // the data type is.
    const char* location;
};
// The combo box lists these in this order and stores the code as item data, by which
// onPipelineDataTypeChanged finds the row again. The first row must match the texts
// setupDataPipelineTab starts its fields with, because filling the combo box happens before its
// change signal is connected.
const PipelineDataType kPipelineTypes[] = {
    {"G", "G通用寄存器", "G32", "G40", "G31"},
    {"W", "W32位寄存器", "W32", "W40", "G31"},
    {"V", "V中间变量", "V32", "V40", "G31"},
};

// The smallest number that no registered component uses as its id or as
// the number of a "管道N" name, so the proposed id and pipe number are free.
// The list row of a device the component holds.
template <typename Device>
DeviceConfig recordOfDevice(const Device& device, const QString& defaultSignalType)
{
    // Serves actuators and sensors alike, as it uses only accessors both have. A device without a
    // stored signal type gets the caller's default: DO for actuators, DI for sensors.
    DeviceConfig record;
    record.id = device.getId();
    record.name = device.getName();
    record.type = device.getParameter(kSignalTypeKey, defaultSignalType).toString();
    record.description = device.getDescription();
    record.config = device.getConfig();
    record.enabled = device.isEnabled();
    return record;
}

// Collects ids and pipe numbers in one list of texts. A component with id 5 named "管道2"
// contributes both 5 and 2, so neither is proposed for a new one. Without a registry the list
// stays empty.
int proposedComponentNumber()
{
    QStringList taken;
    if (ResourceManager* registry = ResourceManager::getInstance()) {
        for (const std::shared_ptr<BaseComponent>& component : registry->getAllComponents()) {
            if (!component)
                continue;
            taken << component->getId();
            if (component->getName().startsWith(QStringLiteral("管道")))
                taken << QString::number(encoding::pipelineNumber(component->getName()));
        }
    }
    return pipeline::firstUnusedNumber(taken);
}

} // namespace

ComponentConfigurationDialog::ComponentConfigurationDialog(Mode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    setWindowTitle(mode == EDIT ? QStringLiteral("编辑组件") : QStringLiteral("创建组件"));
    setModal(true);
    // On Windows this hint gives a frame that cannot be resized, so it is cleared for the size
    // grip to be of use.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {520, 400});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {800, 600});

    // The basic page fills its type list from m_componentTypes, so the types have to be registered
    // before the pages are built.
    initializeComponentTypes();
    setupUI();
    if (m_mode == CREATE)
        loadDefaultDevices();

    connect(m_typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ComponentConfigurationDialog::onComponentTypeChanged);
    connect(m_okButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onReject);
    connect(m_applyButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onApply);
    // The type list settled on its first entry before the connection above existed, so the visible
    // pages are matched to the type by a direct call.
    onComponentTypeChanged();
    spdlog::info("ComponentConfigDialog initialized in {} mode", m_mode == EDIT ? "EDIT" : "CREATE");
}

ComponentConfigurationDialog::~ComponentConfigurationDialog() = default;

// A null argument keeps the dialogs in use. The graphical page gets its share in both cases, so
// that its messages go the same way as those of this dialog.
void ComponentConfigurationDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    if (dialogs)
        m_dialogs.set(std::move(dialogs));
    m_graphicalWidget->setUserDialogs(m_dialogs.shared());
}

void ComponentConfigurationDialog::setProjectFolder(const QString& folder)
{
    m_graphicalWidget->setProjectFolder(folder);
}

// A pipeline has no layout, so it yields an empty object whatever the hidden graphical page holds.
QJsonObject ComponentConfigurationDialog::getGraphicalConfig() const
{
    if (isPipeline())
        return QJsonObject();
    return m_graphicalWidget->getConfiguration();
}

// A type registered here appears in the type list without further code. The pipeline names no
// default devices, so loadDefaultDevices leaves both device lists empty for it.
void ComponentConfigurationDialog::initializeComponentTypes()
{
    ComponentTypeInfo pipelineType;
    pipelineType.name = QStringLiteral("数据管道");
    pipelineType.code = kPipelineCode;
    pipelineType.description = QStringLiteral("数据传输管道，用于管理数据流的配置，包含数据头、数据尾、数据位置等设置");
    m_componentTypes.insert(pipelineType.code, pipelineType);
}

// ---------------------------------------------------------------------------
// Pages

void ComponentConfigurationDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    // The order of these calls matters twice. Tab constants such as PipelineTab are used as page
    // indexes, so the pages must be added in the order of the constants. Later pages also use
    // widgets of earlier ones: the graphical page is given both device lists, and the pipeline
    // page listens to the name field.
    setupBasicInfoTab();
    setupActuatorTab();
    setupSensorTab();
    setupGraphicalConfigTab();
    setupDataPipelineTab();
    setupPreviewTab();

    auto* buttons = new QHBoxLayout;
    m_variablesButton = new QPushButton(QStringLiteral("管理变量"), this);
    m_variablesButton->setToolTip(QStringLiteral("打开变量管理界面"));
    m_applyButton = new QPushButton(QStringLiteral("应用"), this);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_okButton->setDefault(true);
    // Apply writes into an existing component, which creating does not have yet.
    m_applyButton->setEnabled(m_mode == EDIT);
    buttons->addWidget(m_variablesButton);
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_variablesButton, &QPushButton::clicked, this, [this] { resourcedialogs::openVariableManager(this); });
}

void ComponentConfigurationDialog::setupBasicInfoTab()
{
    auto* page = new QWidget(m_tabs);
    auto* form = new QFormLayout(page);
    m_typeCombo = new QComboBox(page);
    // The code travels as item data, so the rest of the dialog compares codes and the shown name
    // can change freely.
    for (const ComponentTypeInfo& info : std::as_const(m_componentTypes))
        m_typeCombo->addItem(info.name, info.code);
    m_nameEdit = new QLineEdit(page);
    m_nameEdit->setPlaceholderText(QStringLiteral("请输入组件名称"));
    m_idEdit = new QLineEdit(page);
    m_idEdit->setPlaceholderText(QStringLiteral("组件ID（自动生成）"));
    // The id is never typed: it comes from onTypeChosen or from the loaded component.
    m_idEdit->setReadOnly(true);
    m_idEdit->setEnabled(false);
    m_descriptionEdit = new QTextEdit(page);
    m_descriptionEdit->setPlaceholderText(QStringLiteral("请输入组件描述"));
    m_descriptionEdit->setMaximumHeight(100);
    form->addRow(QStringLiteral("组件类型:"), m_typeCombo);
    form->addRow(QStringLiteral("组件名称:"), m_nameEdit);
    form->addRow(QStringLiteral("组件ID:"), m_idEdit);
    form->addRow(QStringLiteral("描述:"), m_descriptionEdit);
    m_tabs->addTab(page, QStringLiteral("基本信息"));

    // Connected before the constructor adds onComponentTypeChanged to the same signal. Qt calls
    // slots in the order of connection, so the new name and id are in place when that one
    // refreshes the preview.
    connect(m_typeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onTypeChosen(); });
    // The entries were added before the connection, so the proposal for the first one is made
    // here.
    if (m_typeCombo->count() > 0)
        onTypeChosen();
}

// Overwrites the description, name and id, including what the user typed. A pipeline gets the same
// free number twice: 4 gives the name "管道4" and the id "4". The first call comes while the basic
// page is being built, before normaliseName listens to the name field; that handler needs the
// pipeline fields, which do not exist at that point.
void ComponentConfigurationDialog::onTypeChosen()
{
    const QString code = m_typeCombo->currentData().toString();
    if (m_componentTypes.contains(code))
        m_descriptionEdit->setPlainText(m_componentTypes.value(code).description);
    if (code == kPipelineCode) {
        const int n = proposedComponentNumber();
        m_nameEdit->setText(QStringLiteral("管道%1").arg(n));
        m_idEdit->setText(QString::number(n));
    } else {
        m_nameEdit->clear();
        m_idEdit->clear();
    }
}

// Builds one device page for either kind. The list and the two buttons that are switched on and
// off later go out through the pointers into members; the add button is always enabled, so it is
// only returned for the caller to connect.
QPushButton* ComponentConfigurationDialog::setupDeviceTab(const QString& title, const QString& word, QTreeWidget** list,
                                                      QPushButton** remove, QPushButton** edit)
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    *list = new QTreeWidget(page);
    (*list)->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("描述"), QStringLiteral("状态")});
    (*list)->setSelectionMode(QAbstractItemView::SingleSelection);
    (*list)->setAlternatingRowColors(true);
    layout->addWidget(*list);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加%1").arg(word), page);
    *remove = new QPushButton(QStringLiteral("移除%1").arg(word), page);
    *edit = new QPushButton(QStringLiteral("编辑%1").arg(word), page);
    (*remove)->setEnabled(false);
    (*edit)->setEnabled(false);
    buttons->addWidget(add);
    buttons->addWidget(*remove);
    buttons->addWidget(*edit);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_tabs->addTab(page, title);
    return add;
}

void ComponentConfigurationDialog::setupActuatorTab()
{
    QPushButton* add = setupDeviceTab(QStringLiteral("执行器"), QStringLiteral("执行器"), &m_actuatorList,
                                      &m_removeActuatorButton, &m_editActuatorButton);
    connect(add, &QPushButton::clicked, this, &ComponentConfigurationDialog::onAddActuator);
    connect(m_removeActuatorButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onRemoveActuator);
    connect(m_editActuatorButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onEditActuator);
    connect(m_actuatorList, &QTreeWidget::itemSelectionChanged, this,
            &ComponentConfigurationDialog::onActuatorSelectionChanged);
    // Edits the row that was clicked, passed on by the signal, rather than asking the list for its
    // current row.
    connect(m_actuatorList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { showActuatorEditDialog(item); });
}

// The sensor counterpart of setupActuatorTab: same page, own list, buttons and handlers.
void ComponentConfigurationDialog::setupSensorTab()
{
    QPushButton* add = setupDeviceTab(QStringLiteral("传感器"), QStringLiteral("传感器"), &m_sensorList,
                                      &m_removeSensorButton, &m_editSensorButton);
    connect(add, &QPushButton::clicked, this, &ComponentConfigurationDialog::onAddSensor);
    connect(m_removeSensorButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onRemoveSensor);
    connect(m_editSensorButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onEditSensor);
    connect(m_sensorList, &QTreeWidget::itemSelectionChanged, this,
            &ComponentConfigurationDialog::onSensorSelectionChanged);
    connect(m_sensorList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { showSensorEditDialog(item); });
}

void ComponentConfigurationDialog::setupGraphicalConfigTab()
{
    m_graphicalWidget = new GraphicalConfigWidget(m_tabs);
    m_graphicalWidget->setUserDialogs(m_dialogs.shared());
    // The page gets the list widgets themselves, not copies of their records, so both device pages
    // must have been built by now.
    m_graphicalWidget->setDeviceLists(m_actuatorList, m_sensorList);
    m_tabs->addTab(m_graphicalWidget, QStringLiteral("图形化配置"));
    // Changes are only logged here. The layout stays in the widget until getGraphicalConfig asks
    // for it.
    connect(m_graphicalWidget, &GraphicalConfigWidget::configurationChanged, this,
            [] { spdlog::info("图形化配置已更改"); });
}

// Makes a row of a read-only field and a button. The field can change only through code, that is
// by picking a variable, changing the data type or loading a component. The row starts without a
// parent and gets one when the form takes it in.
QLineEdit* ComponentConfigurationDialog::addPickerRow(QFormLayout* form, const QString& label, const QString& text,
                                                      QPushButton** button)
{
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QLineEdit(text, row);
    line->setReadOnly(true);
    *button = new QPushButton(QStringLiteral("选择变量"), row);
    rowLayout->addWidget(line);
    rowLayout->addWidget(*button);
    form->addRow(label, row);
    return line;
}

void ComponentConfigurationDialog::setupDataPipelineTab()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);

    auto* params = new QGroupBox(QStringLiteral("数据管道参数"), page);
    auto* form = new QFormLayout(params);
    m_pipelineTypeCombo = new QComboBox(params);
    for (const PipelineDataType& type : kPipelineTypes)
        m_pipelineTypeCombo->addItem(QString::fromUtf8(type.text), QString::fromLatin1(type.code));
    form->addRow(QStringLiteral("数据类型:"), m_pipelineTypeCombo);
    m_dataHeadEdit = addPickerRow(form, QStringLiteral("数据头:"), QStringLiteral("G32"), &m_selectHeadButton);
    m_dataTailEdit = addPickerRow(form, QStringLiteral("数据尾:"), QStringLiteral("G40"), &m_selectTailButton);
    m_dataLocationEdit = addPickerRow(form, QStringLiteral("数据位置:"), QStringLiteral("G31"), &m_selectLocationButton);
    // The one pipeline field that is typed by hand, which is why its textChanged signal is
    // connected below. The read-only fields need no such connection, as the code that sets them
    // refreshes the encoding itself.
    m_pipeEmptyFlagEdit = new QLineEdit(QStringLiteral("B80"), params);
    form->addRow(QStringLiteral("管道空标志:"), m_pipeEmptyFlagEdit);
    layout->addWidget(params);

    auto* info = new QGroupBox(QStringLiteral("编码信息"), page);
    auto* infoLayout = new QVBoxLayout(info);
    auto* summary = new QLabel(
        QStringLiteral("<b>组件名称:</b> 管道<br><b>组件类型:</b> 数据管道<br><b>编码长度:</b> 16 字节"), info);
    summary->setTextFormat(Qt::RichText);
    summary->setWordWrap(true);
    infoLayout->addWidget(summary);
    infoLayout->addWidget(new QLabel(QStringLiteral("<b>16进制编码</b>"), info));
    m_pipelineHexEdit = new QLineEdit(info);
    m_pipelineHexEdit->setReadOnly(true);
    m_pipelineHexEdit->setStyleSheet(
        QStringLiteral("font-family: 'Courier New', monospace; font-size: 12pt; padding: 4px; border: 1px solid #ccc;"));
    m_pipelineHexEdit->setMinimumHeight(40);
    infoLayout->addWidget(m_pipelineHexEdit);
    infoLayout->addWidget(new QLabel(QStringLiteral("<b>编码解析</b>"), info));
    m_pipelineExplanation = new QTextEdit(info);
    m_pipelineExplanation->setReadOnly(true);
    m_pipelineExplanation->setStyleSheet(
        QStringLiteral("font-family: 'Courier New', monospace; font-size: 10pt; padding: 4px; border: 1px solid #ccc;"));
    m_pipelineExplanation->setMinimumHeight(200);
    infoLayout->addWidget(m_pipelineExplanation);
    layout->addWidget(info);
    layout->addStretch();
    m_tabs->addTab(page, QStringLiteral("数据管道配置"));

    connect(m_selectHeadButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onSelectDataHead);
    connect(m_selectTailButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onSelectDataTail);
    connect(m_selectLocationButton, &QPushButton::clicked, this, &ComponentConfigurationDialog::onSelectDataLocation);
    connect(m_pipelineTypeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ComponentConfigurationDialog::onPipelineDataTypeChanged);
    connect(m_pipeEmptyFlagEdit, &QLineEdit::textChanged, this, &ComponentConfigurationDialog::onPipelineEncodingChanged);
    // The name goes into the encoding too, so this handler both tidies the name and refreshes the
    // preview.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &ComponentConfigurationDialog::normaliseName);
    // Hidden, not removed: a hidden page keeps its index, so the tab constants stay valid.
    m_tabs->setTabVisible(PipelineTab, false);
    // The fields got their first texts before the signals were connected, so the first encoding is
    // computed by hand.
    updatePipelineEncoding();
}

void ComponentConfigurationDialog::setupPreviewTab()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    m_previewTree = new QTreeWidget(page);
    setupComponentTree(m_previewTree);
    layout->addWidget(m_previewTree);
    m_tabs->addTab(page, QStringLiteral("预览"));
    // Edits of the name do not refresh the tree by themselves; filling it whenever the page is
    // opened catches up with them.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == PreviewTab)
            updatePreview();
    });
}

// ---------------------------------------------------------------------------
// Type, loading, getters

void ComponentConfigurationDialog::onComponentTypeChanged()
{
    // Shows either the pipeline page or the three device and layout pages. Only visibility
    // changes, so what was entered on a hidden page is still there when it returns.
    const bool pipelineType = m_typeCombo->currentData().toString() == kPipelineCode;
    m_tabs->setTabVisible(PipelineTab, pipelineType);
    m_tabs->setTabVisible(ActuatorTab, !pipelineType);
    m_tabs->setTabVisible(SensorTab, !pipelineType);
    m_tabs->setTabVisible(GraphicalTab, !pipelineType);
    // While creating, a change of type replaces the device rows with the defaults of the new type.
    // While editing, the rows belong to the loaded component and must stay.
    if (m_mode == CREATE) {
        loadDefaultDevices();
        updatePreview();
    }
}

// Shares ownership of the component. A null pointer clears the stored one and leaves the widgets
// as they are. Loading appends device rows without clearing the lists first, so call this once per
// dialog, in EDIT mode.
void ComponentConfigurationDialog::setComponent(std::shared_ptr<BaseComponent> component)
{
    m_component = std::move(component);
    if (!m_component)
        return;
    loadComponentData();
    // m_component is already set here, so isPipeline goes by the component's class and not by the
    // type list.
    if (!isPipeline()) {
        // A component of another type than the pipeline (read from a project)
        // shows its devices and its layout, whatever the type list offers.
        m_tabs->setTabVisible(PipelineTab, false);
        for (const Tab tab : {ActuatorTab, SensorTab, GraphicalTab})
            m_tabs->setTabVisible(tab, true);
    }
    m_graphicalWidget->setComponent(m_component);
}

void ComponentConfigurationDialog::loadComponentData()
{
    if (!m_component)
        return;
    m_nameEdit->setText(m_component->getName());
    m_idEdit->setText(m_component->getId());
    m_descriptionEdit->setPlainText(m_component->getDescription());
    // Matched by the shown name. An unknown type leaves the current entry in place, and the list
    // is then locked, because the type of an existing component cannot be changed here.
    const int typeIndex = m_typeCombo->findText(m_component->getTypeString());
    if (typeIndex >= 0)
        m_typeCombo->setCurrentIndex(typeIndex);
    m_typeCombo->setEnabled(false);
    m_idEdit->setEnabled(false);

    // The cast decides whether there are pipeline parameters to load; for a component of another
    // class the fields keep their starting texts.
    if (auto* pipe = dynamic_cast<DataPipelineComponent*>(m_component.get())) {
        m_tabs->setTabVisible(PipelineTab, true);
        m_dataHeadEdit->setText(pipe->getDataHead());
        m_dataTailEdit->setText(pipe->getDataTail());
        m_dataLocationEdit->setText(pipe->getDataLocation());
        m_pipeEmptyFlagEdit->setText(pipe->getPipeEmptyFlag());
        spdlog::info("loadComponentData: 加载数据管道参数 - dataType={}, dataHead={}, dataTail={}, dataLocation={}, "
                     "pipeEmptyFlag={}",
                     str(pipe->getDataType()), str(pipe->getDataHead()), str(pipe->getDataTail()),
                     str(pipe->getDataLocation()), str(pipe->getPipeEmptyFlag()));
        {
            // Without the blocker, choosing the entry would run onPipelineDataTypeChanged, which
            // puts the starting values of the type over the texts just loaded. A W pipeline saved
            // with head W50 would then show W32.
            const QSignalBlocker blocker(m_pipelineTypeCombo);
            const int index = m_pipelineTypeCombo->findData(pipe->getDataType());
            if (index >= 0) {
                m_pipelineTypeCombo->setCurrentIndex(index);
                spdlog::info("loadComponentData: 设置数据类型组合框索引={}, data={}", index, str(pipe->getDataType()));
            } else {
                spdlog::warn("loadComponentData: 未找到数据类型 '{}' 在组合框中，使用默认值", str(pipe->getDataType()));
            }
        }
        // None of the loading above is certain to have refreshed the encoding: the combo box was
        // silent and the read-only fields are not connected. One call at the end covers all of
        // them.
        updatePipelineEncoding();
    }

    // A loaded record carries the device's signal type, which is what OK
    // stores back as its "plcSignalType"; the device model's own default
    // stands in when the device has none, so the record does not change.
    for (const std::shared_ptr<BaseActuator>& actuator : m_component->getActuators())
        if (actuator)
            fillRow(new QTreeWidgetItem(m_actuatorList), recordOfDevice(*actuator, QStringLiteral("DO")));
    // Making the item with the list as parent appends it, and the list owns it from then on.
    for (const std::shared_ptr<BaseSensor>& sensor : m_component->getSensors())
        if (sensor)
            fillRow(new QTreeWidgetItem(m_sensorList), recordOfDevice(*sensor, QStringLiteral("DI")));
    // Remembers the variables the devices had when loaded. onAccept compares the final lists with
    // this, so it has to be taken after both lists are filled and before the user can edit them.
    m_variablesAtStart = componentdevices::variablesOf(getActuatorConfigs(), getSensorConfigs());
}

// Like the name and description, the id is trimmed, so a text of blanks alone counts as empty in
// validate.
QString ComponentConfigurationDialog::getComponentId() const
{
    return m_idEdit->text().trimmed();
}

QString ComponentConfigurationDialog::getComponentName() const
{
    return m_nameEdit->text().trimmed();
}

QString ComponentConfigurationDialog::getComponentDescription() const
{
    return m_descriptionEdit->toPlainText().trimmed();
}

// Gives the code of the chosen entry, not the shown name. For a loaded component whose type is not
// in the list this is still the entry that happens to be chosen; isPipeline is the one to ask
// about the component itself.
QString ComponentConfigurationDialog::getComponentType() const
{
    return m_typeCombo->currentData().toString();
}

QString ComponentConfigurationDialog::getDataPipelineHead() const
{
    return m_dataHeadEdit->text();
}

QString ComponentConfigurationDialog::getDataPipelineTail() const
{
    return m_dataTailEdit->text();
}

QString ComponentConfigurationDialog::getDataPipelineLocation() const
{
    return m_dataLocationEdit->text();
}

QString ComponentConfigurationDialog::getDataPipelineEmptyFlag() const
{
    return m_pipeEmptyFlagEdit->text();
}

QString ComponentConfigurationDialog::getDataPipelineType() const
{
    return m_pipelineTypeCombo->currentData().toString();
}

int ComponentConfigurationDialog::typeCodeToValue(const QString& code)
{
    return pipeline::typeCodeToValue(code);
}

int ComponentConfigurationDialog::dataTypeToValue(const QString& code)
{
    return pipeline::dataTypeToValue(code);
}

bool ComponentConfigurationDialog::checkVariableExists(const QString& reference)
{
    return pipeline::variableExists(reference);
}

// ---------------------------------------------------------------------------
// Data pipeline

QString ComponentConfigurationDialog::pipelineHex() const
{
    return m_pipelineHexEdit->text();
}

QString ComponentConfigurationDialog::pipelineExplanation() const
{
    return m_pipelineExplanation->toPlainText();
}

// Computes the preview anew from the current texts and keeps nothing between calls. Code that sets
// a pipeline field in a way that sends no connected signal has to call this afterwards, or the
// shown encoding goes stale. The type is passed twice, as its code and as its shown text.
void ComponentConfigurationDialog::updatePipelineEncoding()
{
    const pipeline::Preview preview = pipeline::previewOf(
        {m_nameEdit->text(), getDataPipelineType(), m_pipelineTypeCombo->currentText(), m_dataHeadEdit->text(),
         m_dataTailEdit->text(), m_dataLocationEdit->text(), m_pipeEmptyFlagEdit->text()});
    m_pipelineHexEdit->setText(preview.hex);
    QString text;
    for (const QString& line : preview.lines)
        text += line + QLatin1Char('\n');
    m_pipelineExplanation->setPlainText(text);
}

void ComponentConfigurationDialog::onPipelineEncodingChanged()
{
    updatePipelineEncoding();
}

// Puts the starting references of the new type in place of whatever was picked before, since head
// and tail are picked from the variables of the chosen type. Going from G to W gives W32, W40 and
// G31. A code that is not in the table would leave all three fields empty.
void ComponentConfigurationDialog::onPipelineDataTypeChanged()
{
    const QString code = getDataPipelineType();
    QString head, tail, location;
    for (const PipelineDataType& type : kPipelineTypes) {
        if (code == QLatin1String(type.code)) {
            head = QString::fromLatin1(type.head);
            tail = QString::fromLatin1(type.tail);
            location = QString::fromLatin1(type.location);
        }
    }
    m_dataHeadEdit->setText(head);
    m_dataTailEdit->setText(tail);
    m_dataLocationEdit->setText(location);
    spdlog::info("onPipelineDataTypeChanged: 数据类型变更为 {}, 数据头={}, 数据尾={}, 数据位置={}", str(code), str(head),
                 str(tail), str(location));
    updatePipelineEncoding();
}

// Runs on every change of the name. Only a pipeline name is corrected, but the encoding is
// refreshed for all types.
void ComponentConfigurationDialog::normaliseName(const QString& text)
{
    if (m_typeCombo->currentData().toString() == kPipelineCode) {
        const QString normal = pipeline::normalisedName(text);
        // Setting the text moves the cursor to the end, so it is done only when the corrected name
        // differs. The blocker keeps the change from calling this handler again.
        if (normal != text) {
            const QSignalBlocker blocker(m_nameEdit);
            m_nameEdit->setText(normal);
        }
    }
    updatePipelineEncoding();
}

void ComponentConfigurationDialog::onSelectDataHead()
{
    const QString chosen = showVariableSelectDialogForType(getDataPipelineType());
    // An empty result means that nothing was chosen, and the field keeps its reference.
    if (!chosen.isEmpty())
        m_dataHeadEdit->setText(chosen);
    updatePipelineEncoding();
}

void ComponentConfigurationDialog::onSelectDataTail()
{
    const QString chosen = showVariableSelectDialogForType(getDataPipelineType());
    if (!chosen.isEmpty())
        m_dataTailEdit->setText(chosen);
    updatePipelineEncoding();
}

void ComponentConfigurationDialog::onSelectDataLocation()
{
    // Asks for G variables regardless of the chosen data type, unlike the head and tail.
    const QString chosen = showVariableSelectDialogForType(QStringLiteral("G"));
    if (!chosen.isEmpty())
        m_dataLocationEdit->setText(chosen);
    updatePipelineEncoding();
}

// Returns a reference made of type code and index, such as "W32". Cancelling, confirming without a
// row and a missing variable store all give an empty string, so callers need a single test.
QString ComponentConfigurationDialog::showVariableSelectDialogForType(const QString& typeCode)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store) {
        m_dialogs.get().warning(this, QStringLiteral("警告"), QStringLiteral("变量管理器未初始化"));
        return QString();
    }
    // Lives on the stack; its widgets are its children and go with it when the function returns.
    QDialog picker;
    picker.setWindowTitle(QStringLiteral("选择%1类型变量").arg(typeCode));
    window_size::resizeWithinScreen(&picker, {500, 400});
    picker.setModal(true);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(new QLabel(QStringLiteral("选择%1类型的变量").arg(typeCode), &picker));
    auto* list = new QListWidget(&picker);
    layout->addWidget(list);
    if (TypedVariableTable* table = store->getTable(typeCode)) {
        QList<VariableEntry*> entries = table->getGlobalVariables();
        // Sorts the local list of pointers by index; the entries themselves belong to the table
        // and are not touched.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const VariableEntry* a, const VariableEntry* b) { return a->index < b->index; });
        // A variable W 32 named "speed" without an alias is shown as "[W]32 - speed"; an alias
        // takes the place of the name.
        for (const VariableEntry* entry : entries) {
            auto* item = new QListWidgetItem(QStringLiteral("[%1]%2 - %3")
                                                 .arg(entry->typeCode)
                                                 .arg(entry->index)
                                                 .arg(entry->alias.isEmpty() ? entry->name : entry->alias),
                                             list);
            // Code and index are stored beside the text, so the result is put together from them
            // and the label never has to be parsed.
            item->setData(Qt::UserRole, entry->typeCode);
            item->setData(Qt::UserRole + 1, entry->index);
        }
    }
    // Without flags this line can be neither selected nor enabled, so it explains the empty list
    // without being a choice.
    if (list->count() == 0)
        (new QListWidgetItem(QStringLiteral("（没有可用的变量）"), list))->setFlags(Qt::NoItemFlags);
    connect(dialog_button_row::add(picker, *layout, QStringLiteral("确定")).accept, &QPushButton::clicked, &picker,
            &QDialog::accept);
    connect(list, &QListWidget::itemDoubleClicked, &picker, &QDialog::accept);

    if (m_dialogs.get().exec(picker) != QDialog::Accepted)
        return QString();
    const QListWidgetItem* current = list->currentItem();
    // The test for the enabled flag keeps the placeholder line, which has no code or index, from
    // being turned into a reference.
    if (!current || !(current->flags() & Qt::ItemIsEnabled))
        return QString();
    return QStringLiteral("%1%2").arg(current->data(Qt::UserRole).toString()).arg(current->data(Qt::UserRole + 1).toInt());
}

// ---------------------------------------------------------------------------
// Device lists

QList<DeviceConfig> ComponentConfigurationDialog::configsOf(const QTreeWidget* list) const
{
    // Collects the records in row order from the data of column 1. A row without a DeviceConfig
    // there is skipped, so the result can be shorter than the list.
    QList<DeviceConfig> records;
    if (!list)
        return records;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QVariant data = list->topLevelItem(i)->data(1, Qt::UserRole);
        if (data.canConvert<DeviceConfig>() && data.userType() == qMetaTypeId<DeviceConfig>())
            records << data.value<DeviceConfig>();
    }
    return records;
}

QList<DeviceConfig> ComponentConfigurationDialog::getActuatorConfigs() const
{
    return configsOf(m_actuatorList);
}

QList<DeviceConfig> ComponentConfigurationDialog::getSensorConfigs() const
{
    return configsOf(m_sensorList);
}

// The record stored in column 1 is what the getters and the edit dialog read back; the four texts
// are only for show. Every change to a device must therefore pass through here, as changing a text
// alone would not be saved.
void ComponentConfigurationDialog::fillRow(QTreeWidgetItem* item, const DeviceConfig& record)
{
    item->setText(0, record.name);
    item->setText(1, record.type);
    item->setText(2, record.description);
    item->setText(3, record.enabled ? QStringLiteral("启用") : QStringLiteral("禁用"));
    item->setData(1, Qt::UserRole, QVariant::fromValue(record));
}

// Takes the state configuration along with its flag. loadRecordInto hands both back, so they
// survive a later edit of the same row.
DeviceConfig ComponentConfigurationDialog::recordFromDialog(const DeviceEditDialog& dialog) const
{
    DeviceConfig record;
    record.id = dialog.getDeviceId();
    record.name = dialog.getDeviceName();
    record.type = dialog.getDeviceType();
    record.description = dialog.getDeviceDescription();
    record.config = dialog.getDeviceConfig();
    record.enabled = dialog.isDeviceEnabled();
    record.stateConfig = dialog.getStateConfig();
    record.hasStateConfig = dialog.hasStateConfig();
    return record;
}

// The device dialog gets the same user dialogs as this one and is itself run through them, so the
// result is whatever they return.
int ComponentConfigurationDialog::runDeviceDialog(DeviceEditDialog& dialog)
{
    dialog.setUserDialogs(m_dialogs.shared());
    return m_dialogs.get().exec(dialog);
}

// Clears both lists before filling them, so it can run repeatedly without doubling rows. That
// matters because creating a component calls it from the constructor and on each change of type. A
// code that is not registered leaves the lists untouched.
void ComponentConfigurationDialog::loadDefaultDevices()
{
    const QString code = m_typeCombo->currentData().toString();
    if (!m_componentTypes.contains(code))
        return;
    const ComponentTypeInfo info = m_componentTypes.value(code);
    m_actuatorList->clear();
    m_sensorList->clear();
    auto fill = [&](QTreeWidget* list, const QStringList& names, const char* word, const QString& typeText,
                    const QString& type) {
        for (int i = 0; i < names.size(); ++i) {
            DeviceConfig record;
            // Numbers start at 1 for each kind: the first actuator of type DATA_PIPELINE would get
            // "data_pipeline_actuator_1". The first arg call fills two places and leaves %3 for
            // the number.
            record.id = QStringLiteral("%1_%2_%3").arg(code.toLower(), QLatin1String(word)).arg(i + 1);
            record.name = names.at(i);
            record.type = type;
            record.description = QStringLiteral("组件%1的%2").arg(info.name, names.at(i));
            record.enabled = true;
            auto* item = new QTreeWidgetItem(list);
            fillRow(item, record);
            // Replaces the shown type with a readable word after fillRow has written the code. The
            // stored record keeps the code.
            item->setText(1, typeText);
        }
    };
    fill(m_actuatorList, info.defaultActuators, "actuator", QStringLiteral("电机"), QStringLiteral("MOTOR"));
    fill(m_sensorList, info.defaultSensors, "sensor", QStringLiteral("距离传感器"), QStringLiteral("DISTANCE"));
    spdlog::info("Loaded default devices for component type: {}", str(code));
}

namespace {

// Remove and edit need a chosen row.
void enableRowButtons(const QTreeWidget* list, QPushButton* remove, QPushButton* edit)
{
    // Looks at the current row, because that is the row the edit and remove handlers act on.
    const bool current = list->currentItem() != nullptr;
    remove->setEnabled(current);
    edit->setEnabled(current);
}

} // namespace

void ComponentConfigurationDialog::onActuatorSelectionChanged()
{
    enableRowButtons(m_actuatorList, m_removeActuatorButton, m_editActuatorButton);
}

void ComponentConfigurationDialog::onSensorSelectionChanged()
{
    enableRowButtons(m_sensorList, m_removeSensorButton, m_editSensorButton);
}

void ComponentConfigurationDialog::onEditActuator()
{
    if (QTreeWidgetItem* item = m_actuatorList->currentItem())
        showActuatorEditDialog(item);
}

void ComponentConfigurationDialog::onEditSensor()
{
    if (QTreeWidgetItem* item = m_sensorList->currentItem())
        showSensorEditDialog(item);
}

void ComponentConfigurationDialog::onAddActuator()
{
    DeviceEditDialog dialog(DeviceEditDialog::Actuator, this);
    dialog.setWindowTitle(QStringLiteral("添加执行器"));
    // Counts the rows, so with two actuators listed the new one is offered as "执行器3".
    const int n = m_actuatorList->topLevelItemCount() + 1;
    // The records of both lists are passed, so that the id can be checked against actuators and
    // sensors together.
    const QString id = componentdevices::proposeDeviceId(getComponentType(), QStringLiteral("actuator"), n,
                                                         getActuatorConfigs() + getSensorConfigs());
    dialog.setDeviceInfo(id, QStringLiteral("执行器%1").arg(n), QStringLiteral("MOTOR"), QStringLiteral("新的执行器"),
                         QJsonObject(), true);
    if (runDeviceDialog(dialog) != QDialog::Accepted)
        return;
    const DeviceConfig record = recordFromDialog(dialog);
    // The row is made only after the dialog was accepted, so cancelling leaves no trace. New
    // actuators go to the top of the list, whereas onAddSensor appends at the end.
    auto* item = new QTreeWidgetItem;
    m_actuatorList->insertTopLevelItem(0, item);
    fillRow(item, record);
    spdlog::info("Dialog returned - name: {}, type: {}, config keys: {}", str(record.name), str(record.type),
                 str(record.config.keys().join(QStringLiteral(", "))));
    spdlog::info("Adding actuator - type: {}, config: {}", str(record.type),
                 QJsonDocument(record.config).toJson(QJsonDocument::Indented).toStdString());
    // This branch only writes to the log. Axis numbers count from 1, so a lower value has no
    // variable to look up.
    if (componentdevices::isAxisActuator(record)) {
        const int axis = devicetypes::axisNumberOf(record.config);
        spdlog::info("Motor actuator ({}) detected, axisNumber={}, config contains axisNumber: {}", str(record.type),
                     axis, record.config.contains(QLatin1String("axisNumber")) ? "yes" : "no");
        if (axis >= 1)
            logAxisVariableOfAddedRow(axis);
    }
    updatePreview();
    spdlog::info("Added actuator: {} ({})", str(record.name), str(record.id));
}

// Works like onAddActuator with the sensor list, and offers DI as the starting type.
void ComponentConfigurationDialog::onAddSensor()
{
    spdlog::info("开始添加传感器...");
    DeviceEditDialog dialog(DeviceEditDialog::Sensor, this);
    dialog.setWindowTitle(QStringLiteral("添加传感器"));
    const int n = m_sensorList->topLevelItemCount() + 1;
    const QString id = componentdevices::proposeDeviceId(getComponentType(), QStringLiteral("sensor"), n,
                                                         getActuatorConfigs() + getSensorConfigs());
    const QString name = QStringLiteral("传感器%1").arg(n);
    spdlog::debug("默认ID: {}, 默认名称: {}", str(id), str(name));
    dialog.setDeviceInfo(id, name, QStringLiteral("DI"), QStringLiteral("新的传感器"), QJsonObject(), true);
    const int result = runDeviceDialog(dialog);
    spdlog::debug("对话框返回结果: {}", result);
    if (result != QDialog::Accepted) {
        spdlog::warn("用户取消添加传感器");
        return;
    }
    spdlog::info("用户确认添加传感器");
    const DeviceConfig record = recordFromDialog(dialog);
    auto* item = new QTreeWidgetItem(m_sensorList);
    fillRow(item, record);
    updatePreview();
    spdlog::info("Added sensor: {} ({})", str(record.name), str(record.id));
}

namespace {

// A row without a record leaves the dialog with its own starting values. The state configuration
// is set only when the record has one, so that the dialog does not report one that never existed.
void loadRecordInto(DeviceEditDialog& dialog, const QTreeWidgetItem* item)
{
    const QVariant data = item->data(1, Qt::UserRole);
    if (data.userType() != qMetaTypeId<DeviceConfig>())
        return;
    const DeviceConfig record = data.value<DeviceConfig>();
    dialog.setDeviceInfo(record.id, record.name, record.type, record.description, record.config, record.enabled);
    if (record.hasStateConfig)
        dialog.setStateConfig(record.stateConfig, true);
}

} // namespace

void ComponentConfigurationDialog::showActuatorEditDialog(QTreeWidgetItem* item)
{
    editDeviceRow(DeviceEditDialog::Actuator, item);
}

void ComponentConfigurationDialog::showSensorEditDialog(QTreeWidgetItem* item)
{
    editDeviceRow(DeviceEditDialog::Sensor, item);
}

// Shared by the edit buttons and the double click of both lists. The dialog works on its own copy
// of the record, and the row is rewritten only on acceptance, so cancelling changes nothing.
void ComponentConfigurationDialog::editDeviceRow(int kind, QTreeWidgetItem* item)
{
    if (!item)
        return;
    DeviceEditDialog dialog(DeviceEditDialog::DeviceType(kind), this);
    loadRecordInto(dialog, item);
    if (runDeviceDialog(dialog) != QDialog::Accepted)
        return;
    const DeviceConfig record = recordFromDialog(dialog);
    fillRow(item, record);
    updatePreview();
    spdlog::info("Edited {}: {} ({})", kind == DeviceEditDialog::Actuator ? "actuator" : "sensor", str(record.name),
                 str(record.id));
}

void ComponentConfigurationDialog::onRemoveActuator()
{
    removeDeviceRow(m_actuatorList, QStringLiteral("执行器"), "actuator");
}

void ComponentConfigurationDialog::onRemoveSensor()
{
    removeDeviceRow(m_sensorList, QStringLiteral("传感器"), "sensor");
}

void ComponentConfigurationDialog::removeDeviceRow(QTreeWidget* list, const QString& kindName, const char* logWord)
{
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    // Copied now, because the log line below needs the name after the row is deleted.
    const QString name = item->text(0);
    if (m_dialogs.get().question(this, QStringLiteral("确认删除"), QStringLiteral("确定要删除%1 '%2' 吗？").arg(kindName, name),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Has to come before the deletion, since it reads the record from the row and compares it with
    // the others in the list. Sensors have no axis to report.
    if (list == m_actuatorList)
        logAxisOfRemovedRow(item);
    // Deleting the item also takes it out of its list. The pointer must not be used after this.
    delete item;
    updatePreview();
    spdlog::info("Removed {}: {}", logWord, str(name));
}

// The axis variable itself is created with the lists on OK; this tells what
// the store holds of it now.
void ComponentConfigurationDialog::logAxisVariableOfAddedRow(int axis) const
{
    // Axis 3 belongs to the variable "Pa3".
    const QString name = QStringLiteral("Pa%1").arg(axis);
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // A missing store is treated like a missing table, so the lines below need to test only the
    // table.
    TypedVariableTable* table = store ? store->getTable(QStringLiteral("Pa")) : nullptr;
    if (!table)
        spdlog::info("Pa type table not found, creating it...");
    const bool exists = table && table->getVariableByName(name) != nullptr;
    spdlog::info("Pa table exists: {}, variable {} exists: {}", table != nullptr, str(name), exists);
}

// The axis variable itself follows the lists on OK; this tells whether the
// removed actuator's axis stays in use.
void ComponentConfigurationDialog::logAxisOfRemovedRow(const QTreeWidgetItem* item) const
{
    const QVariant data = item->data(1, Qt::UserRole);
    if (data.userType() != qMetaTypeId<DeviceConfig>())
        return;
    const DeviceConfig record = data.value<DeviceConfig>();
    if (!componentdevices::isAxisActuator(record))
        return;
    const int axis = devicetypes::axisNumberOf(record.config);
    spdlog::info("Removing motor actuator ({}): {}, axisNumber={}", str(record.type), str(item->text(0)), axis);
    if (axis < 1) {
        spdlog::warn("Invalid axis number: {}", axis);
        return;
    }
    // The row being removed is still in the list at this point, so it is skipped by its pointer;
    // otherwise it would count as another user of its own axis.
    for (int i = 0; i < m_actuatorList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* other = m_actuatorList->topLevelItem(i);
        const QVariant otherData = other->data(1, Qt::UserRole);
        if (other == item || otherData.userType() != qMetaTypeId<DeviceConfig>())
            continue;
        const DeviceConfig otherRecord = otherData.value<DeviceConfig>();
        if (componentdevices::isAxisActuator(otherRecord) && devicetypes::axisNumberOf(otherRecord.config) == axis) {
            spdlog::info("Other actuators use axis {}, keeping Pa variable", axis);
            return;
        }
    }
    spdlog::info("No other actuator uses axis {}, removing Pa variable: {}", axis, str(QStringLiteral("Pa%1").arg(axis)));
}

// ---------------------------------------------------------------------------
// Preview

void ComponentConfigurationDialog::updatePreview()
{
    // Reads the shown texts of each row: name, type and status from columns 0, 1 and 3. The
    // description in column 2 is left out.
    auto rowsOf = [](const QTreeWidget* list) {
        QList<QStringList> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1), item->text(3)};
        }
        return rows;
    };
    // The tree is filled from the widgets as a whole, so each handler that changes a device row
    // ends by calling updatePreview.
    fillComponentTree(m_previewTree,
                      {m_nameEdit->text(), m_typeCombo->currentText(), rowsOf(m_actuatorList), rowsOf(m_sensorList)});
}

// ---------------------------------------------------------------------------
// OK, Apply, Cancel

bool ComponentConfigurationDialog::isPipeline() const
{
    // A loaded component decides by its class, because the type list may show the pipeline entry
    // for a component of another type. Only without a component does the chosen entry count.
    if (m_component)
        return dynamic_cast<DataPipelineComponent*>(m_component.get()) != nullptr;
    return getComponentType() == kPipelineCode;
}

// Stops at the first problem with the name or id, but gathers the missing pipeline variables into
// one message. It returns true only when nothing was reported.
bool ComponentConfigurationDialog::validate()
{
    static const QRegularExpression blank(QStringLiteral("[\\s\\t\\n]"));
    const QString title = QStringLiteral("输入错误");
    // Always returns false, so that each check can warn, open the basic page, put the focus on the
    // field and leave validate in one statement.
    auto refuse = [&](QLineEdit* field, const QString& text) {
        m_dialogs.get().warning(this, title, text);
        m_tabs->setCurrentIndex(BasicTab);
        field->setFocus();
        return false;
    };
    if (getComponentName().isEmpty())
        return refuse(m_nameEdit, QStringLiteral("组件名称不能为空！"));
    if (getComponentId().isEmpty())
        return refuse(m_idEdit, QStringLiteral("组件ID不能为空！"));
    if (getComponentId().contains(blank))
        return refuse(m_idEdit, QStringLiteral("组件ID不能包含空格或特殊字符！"));

    if (isPipeline()) {
        QStringList missing;
        // The empty flag is not in this list, so it is accepted without a lookup in the variable
        // tables.
        const std::pair<const char*, QLineEdit*> fields[] = {
            {"数据头", m_dataHeadEdit}, {"数据尾", m_dataTailEdit}, {"数据位置", m_dataLocationEdit}};
        for (const auto& [word, field] : fields)
            if (!checkVariableExists(field->text().trimmed()))
                missing << QString::fromUtf8(word);
        if (!missing.isEmpty()) {
            m_dialogs.get().warning(this, QStringLiteral("变量配置错误"),
                                    QStringLiteral("以下变量在变量表中不存在，请先配置：\n%1").arg(missing.join(QStringLiteral("、"))));
            // Leads to the page where the missing variables can be picked, since the fields are
            // not on the basic page.
            m_tabs->setCurrentIndex(PipelineTab);
            return false;
        }
    }
    return true;
}

// Writes the pipeline parameters only and does nothing for other components. The name and
// description are written by onApply; after OK they are available through the getters.
void ComponentConfigurationDialog::saveToComponent()
{
    auto* pipe = dynamic_cast<DataPipelineComponent*>(m_component.get());
    if (!pipe)
        return;
    pipe->setDataHead(m_dataHeadEdit->text());
    pipe->setDataTail(m_dataTailEdit->text());
    pipe->setDataLocation(m_dataLocationEdit->text());
    pipe->setPipeEmptyFlag(m_pipeEmptyFlagEdit->text());
    pipe->setDataType(getDataPipelineType());
}

// A failed check returns before anything is written and keeps the dialog open.
void ComponentConfigurationDialog::onAccept()
{
    if (!validate())
        return;
    if (m_component && dynamic_cast<DataPipelineComponent*>(m_component.get())) {
        saveToComponent();
        spdlog::info("onAccept: 保存数据管道参数 - dataType={}", str(getDataPipelineType()));
    }
    // The device variables follow the lists only now, so a cancelled edit
    // leaves the store as it was.
    componentdevices::applyVariableChanges(m_variablesAtStart,
                                           componentdevices::variablesOf(getActuatorConfigs(), getSensorConfigs()));
    // Comes last, so the component and the variables are up to date by the time the dialog reports
    // acceptance.
    accept();
}

// Writes to the component and leaves the dialog open. Changes to the device lists are not part of
// this: their variables are adjusted on OK.
void ComponentConfigurationDialog::onApply()
{
    if (!m_component || !validate())
        return;
    m_component->setName(getComponentName());
    m_component->setDescription(getComponentDescription());
    if (dynamic_cast<DataPipelineComponent*>(m_component.get())) {
        saveToComponent();
        spdlog::info("onApply: 保存数据管道参数 - dataType={}, dataHead={}, dataTail={}, dataLocation={}, pipeEmptyFlag={}",
                     str(getDataPipelineType()), str(getDataPipelineHead()), str(getDataPipelineTail()),
                     str(getDataPipelineLocation()), str(getDataPipelineEmptyFlag()));
    }
    spdlog::info("Component config applied: {}", str(m_component->getName()));
}

// Drops what the widgets hold, but what an earlier Apply wrote stays in the component.
void ComponentConfigurationDialog::onReject()
{
    reject();
}
