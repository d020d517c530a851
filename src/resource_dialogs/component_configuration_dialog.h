/*
 * Declares the modal-style window state behind editing one component: a tab widget of pages, the
 * component being edited, and a table of component types. Records of actuators and sensors have no
 * member list of their own; they pass from a device dialog into tree rows and are gathered from
 * the rows again when a getter asks. The pipeline fields feed a hex text and an explanation, while
 * the preview tree has its own refresh. A caller supplies the dialogs, project folder and
 * component through setters, then reads the getters while this object still exists.
 */
#pragma once

#include "dialogs/user_dialogs.h"
#include "resources/component_config_dialog.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

#include "resource_dialogs/component_devices.h"

// Forward declarations suffice because the header only holds pointers, shared pointers and
// references to these classes. Code that calls a method on a returned widget must include that
// widget's own header.
class BaseComponent;
class DeviceEditDialog;
class GraphicalConfigWidget;
class QFormLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Creates or edits a machine component (in practice a data pipeline): basic
// information, the data pipeline with its record preview, the component's
// own actuators and sensors, a layout page and a preview tree. The records
// it holds are ComponentConfigDialog::DeviceConfig; the resource panel reads
// the results through the getters after OK.
class ComponentConfigurationDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { CREATE = 0, EDIT = 1 };

    struct ComponentTypeInfo {
        QString name;
        QString code;
        QStringList defaultActuators;
        QStringList defaultSensors;
        QString description;
    };

    // Tab indexes; hidden tabs keep theirs.
    enum Tab { BasicTab = 0, ActuatorTab = 1, SensorTab = 2, GraphicalTab = 3, PipelineTab = 4, PreviewTab = 5 };

    // Mode comes first, so a caller that wants to pass only a parent must still name the mode.
    explicit ComponentConfigurationDialog(Mode mode = CREATE, QWidget* parent = nullptr);
    ~ComponentConfigurationDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setComponent(std::shared_ptr<BaseComponent> component);

    QString getComponentId() const;
    QString getComponentName() const;
    QString getComponentDescription() const;
    QString getComponentType() const;
    // The layout page's "graphicalConfig"; empty for a data pipeline, which
    // has no layout page, so the panel keeps what the component holds.
    QJsonObject getGraphicalConfig() const;
    // The folder a relative background picture path is read from.
    void setProjectFolder(const QString& folder);
    GraphicalConfigWidget* graphicalConfigWidget() const { return m_graphicalWidget; }
    QList<DeviceConfig> getActuatorConfigs() const;
    QList<DeviceConfig> getSensorConfigs() const;
    // An empty list from getActuatorConfigs can't by itself tell a page that was never built from
    // one with no rows. The pointer starts null, so this test can.
    bool hasActuatorList() const { return m_actuatorList != nullptr; }

    QString getDataPipelineHead() const;
    QString getDataPipelineTail() const;
    QString getDataPipelineLocation() const;
    QString getDataPipelineEmptyFlag() const;
    QString getDataPipelineType() const;

    static int typeCodeToValue(const QString& code);
    static int dataTypeToValue(const QString& code);
    static bool checkVariableExists(const QString& reference);

    // For the window and tests: the widgets the user works with.
    QTabWidget* tabs() const { return m_tabs; }
    QTreeWidget* actuatorList() const { return m_actuatorList; }
    QTreeWidget* sensorList() const { return m_sensorList; }
    QTreeWidget* previewTree() const { return m_previewTree; }
    QLineEdit* nameField() const { return m_nameEdit; }
    QLineEdit* idField() const { return m_idEdit; }
    QString pipelineHex() const;
    QString pipelineExplanation() const;

    void updatePipelineEncoding();
    void updatePreview();
    void loadDefaultDevices();

public slots:
    void showActuatorEditDialog(QTreeWidgetItem* item);
    void showSensorEditDialog(QTreeWidgetItem* item);

private slots:
    // None of these names has the on_object_signal form that Qt connects by name, so each slot
    // needs an explicit connect to react to a widget.
    void onComponentTypeChanged();
    void onAddActuator();
    void onRemoveActuator();
    void onEditActuator();
    void onActuatorSelectionChanged();
    void onSelectDataHead();
    void onSelectDataTail();
    void onSelectDataLocation();
    void onPipelineDataTypeChanged();
    void onPipelineEncodingChanged();
    QString showVariableSelectDialogForType(const QString& typeCode);
    void onAddSensor();
    void onRemoveSensor();
    void onEditSensor();
    void onSensorSelectionChanged();
    void onAccept();
    void onReject();
    void onApply();

private:
    void initializeComponentTypes();
    void setupUI();
    void setupBasicInfoTab();
    void setupActuatorTab();
    void setupSensorTab();
    void setupGraphicalConfigTab();
    void setupDataPipelineTab();
    void setupPreviewTab();
    // The list and its add, remove and edit buttons; returns the add button.
    QPushButton* setupDeviceTab(const QString& title, const QString& word, QTreeWidget** list, QPushButton** remove,
                                QPushButton** edit);
    void onTypeChosen();
    void normaliseName(const QString& text);
    void loadComponentData();
    bool isPipeline() const;
    bool validate();
    void saveToComponent();
    // Together with fillRow this fixes how a record sits in a row: what one writes the other has
    // to find, so change both at once.
    QList<DeviceConfig> configsOf(const QTreeWidget* list) const;
    void fillRow(QTreeWidgetItem* item, const DeviceConfig& record);
    // Reads the fields of a live dialog, so call it after the dialog has run and before it is
    // destroyed.
    DeviceConfig recordFromDialog(const DeviceEditDialog& dialog) const;
    int runDeviceDialog(DeviceEditDialog& dialog);
    // kind is a DeviceEditDialog::DeviceType.
    void editDeviceRow(int kind, QTreeWidgetItem* item);
    void removeDeviceRow(QTreeWidget* list, const QString& kindName, const char* logWord);
    void logAxisVariableOfAddedRow(int axis) const;
    // Needs the row itself, so it has to run before the item is deleted.
    void logAxisOfRemovedRow(const QTreeWidgetItem* item) const;
    // The edit is returned and its button comes back through the last parameter, which suits pairs
    // such as m_dataHeadEdit and m_selectHeadButton.
    QLineEdit* addPickerRow(QFormLayout* form, const QString& label, const QString& text, QPushButton** button);

    // Unlike the widget pointers below, this has no default here, so the constructor must set it.
    Mode m_mode;
    UserDialogsHolder m_dialogs;
    // Shared ownership keeps the component alive while the dialog holds it, even if other holders
    // let go.
    std::shared_ptr<BaseComponent> m_component;
    QMap<QString, ComponentTypeInfo> m_componentTypes;
    QList<componentdevices::DeviceVariable> m_variablesAtStart;

    // Pages must be added in the order of Tab, since its values serve as indexes. Hide a page
    // rather than remove it: with SensorTab (2) removed, the preview page would slide from 5 to 4
    // and answer to PipelineTab.
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;

    QTreeWidget* m_actuatorList = nullptr;
    QPushButton* m_removeActuatorButton = nullptr;
    QPushButton* m_editActuatorButton = nullptr;
    QTreeWidget* m_sensorList = nullptr;
    QPushButton* m_removeSensorButton = nullptr;
    QPushButton* m_editSensorButton = nullptr;

    QComboBox* m_pipelineTypeCombo = nullptr;
    QLineEdit* m_dataHeadEdit = nullptr;
    QLineEdit* m_dataTailEdit = nullptr;
    QLineEdit* m_dataLocationEdit = nullptr;
    QLineEdit* m_pipeEmptyFlagEdit = nullptr;
    QPushButton* m_selectHeadButton = nullptr;
    QPushButton* m_selectTailButton = nullptr;
    QPushButton* m_selectLocationButton = nullptr;
    QLineEdit* m_pipelineHexEdit = nullptr;
    QTextEdit* m_pipelineExplanation = nullptr;

    GraphicalConfigWidget* m_graphicalWidget = nullptr;
    QTreeWidget* m_previewTree = nullptr;

    QPushButton* m_variablesButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

