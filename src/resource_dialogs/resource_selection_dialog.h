#pragma once

#include "dialogs/user_dialogs.h"
#include "resource_dialogs/resource_selection.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class Node;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QTreeWidget;

// Chooses registered actuators and sensors for one node, each under an
// alias, and adds them to the node as references ("应用" and "确定"). It also
// shows a device's details, runs its self-test and creates or edits devices
// through the device edit dialog.
class ResourceSelectionDialog : public QDialog {
    Q_OBJECT

public:
    enum ResourceType { ACTUATORS = 0, SENSORS = 1, BOTH = 2 };
    // Tab indexes.
    enum Tab { ActuatorTab = 0, SensorTab = 1, PreviewTab = 2 };

    ResourceSelectionDialog(std::shared_ptr<Node> node, ResourceType type, QWidget* parent = nullptr);
    ~ResourceSelectionDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setSelectionMode(ResourceType type);
    void setMultiSelection(bool multi);

    QList<QString> getSelectedActuators() const;
    QList<QString> getSelectedSensors() const;
    QMap<QString, QString> getActuatorAliases() const;
    QMap<QString, QString> getSensorAliases() const;

    // Each runs the dialog for the node; true when it was closed with "确定",
    // which has then written the chosen references into the node.
    static bool selectActuatorsForNode(std::shared_ptr<Node> node, QWidget* parent,
                                       std::shared_ptr<UserDialogs> dialogs = nullptr);
    static bool selectSensorsForNode(std::shared_ptr<Node> node, QWidget* parent,
                                     std::shared_ptr<UserDialogs> dialogs = nullptr);
    static bool selectResourcesForNode(std::shared_ptr<Node> node, QWidget* parent,
                                       std::shared_ptr<UserDialogs> dialogs = nullptr);

    // The widgets of one kind of device, for the dialog's routines and tests.
    struct KindWidgets {
        QComboBox* typeFilter = nullptr;
        QLineEdit* search = nullptr;
        QTreeWidget* list = nullptr;
        QLabel* nameValue = nullptr;
        QLabel* typeValue = nullptr;
        QLabel* statusValue = nullptr;
        QLabel* currentValue = nullptr; // sensors only
        QTextEdit* description = nullptr;
        QLineEdit* alias = nullptr;
    };
    const KindWidgets& actuatorWidgets() const { return m_widgets[0]; }
    const KindWidgets& sensorWidgets() const { return m_widgets[1]; }
    QTabWidget* tabs() const { return m_tabs; }
    QTreeWidget* previewList() const { return m_previewList; }
    QTextEdit* summary() const { return m_summary; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QTimer* statusTimer() const { return m_statusTimer; }

public slots:
    void refreshResourceList();
    void applySelection();
    void previewSelection();
    void onActuatorSelectionChanged();
    void onSensorSelectionChanged();
    void onActuatorAliasChanged();
    void onSensorAliasChanged();
    void onEditActuator();
    void onEditSensor();
    void onCreateActuator();
    void onCreateSensor();
    void onTestActuator();
    void onTestSensor();
    void onResourceTypeFilterChanged();
    void onSearchTextChanged(const QString& text);
    void updateResourceStatus();

private:
    enum Kind { ActuatorKind = 0, SensorKind = 1 };

    void setupUI();
    void setupActuatorTab();
    void setupSensorTab();
    void setupPreviewTab();
    QWidget* setupKindTab(Kind kind);
    QWidget* createButtonArea();
    // The buttons are made and wired by createButtonArea(); nothing is left
    // to do here.
    void setupButtons() {}
    // Rebuild one list from the registry; its selection goes with it.
    void populateActuatorList();
    void populateSensorList();
    void updateActuatorDetails(const QString& id);
    void updateSensorDetails(const QString& id);
    // Rebuilds the lists from the registry and the filters; a selection
    // that the rebuild drops is what "刷新" and a changed device do, a kept
    // one is what the filters do.
    void rebuildLists(bool keepSelection);
    void populateList(Kind kind, bool keepSelection);
    void updateDetails(Kind kind, const QString& id);
    void selectionChanged(Kind kind);
    void aliasChanged(Kind kind);
    void editDevice(Kind kind);
    void createDevice(Kind kind);
    void testDevice(Kind kind);
    void updatePreview();
    // Writes the choice into the node; false without a node.
    bool writeReferences();

    std::shared_ptr<Node> m_node;
    ResourceType m_selectionMode;
    UserDialogsHolder m_dialogs;
    resourceselection::DeviceChoice m_choices[2];
    KindWidgets m_widgets[2];
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_previewList = nullptr;
    QTextEdit* m_summary = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_statusTimer = nullptr;
};
