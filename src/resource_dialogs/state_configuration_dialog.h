#pragma once

#include "dialogs/user_dialogs.h"
#include "resources/state_config.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

// Edits the state configuration of one device: whether it uses named
// states, the configuration type, the ordered states (added and edited in
// StateDefinitionDialog), ready-made state sets and the default state. The
// caller's configuration is never touched; it reads the result after
// acceptance.
class StateConfigDialog : public QDialog {
    Q_OBJECT

public:
    enum DeviceType { Sensor = 0, Actuator = 1 };

    StateConfigDialog(DeviceType type, const QString& deviceName, QWidget* parent = nullptr);
    ~StateConfigDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void setStateConfig(const StateConfig& config);
    StateConfig getStateConfig() const;
    bool isStateConfigEnabled() const;
    QString getConditionDisplayName(StateCondition condition) const;

private slots:
    void onConfigTypeChanged(int index);
    void onAddState();
    void onEditState();
    void onRemoveState();
    void onMoveUpState();
    void onMoveDownState();
    void onStateSelectionChanged();
    void onLoadPreset();
    void onEnableStateConfigChanged(int checkState);
    void onDefaultStateChanged(const QString& text);

private:
    void setupUI();
    void updatePresetCombo();
    void updateStateTable();
    void loadStateToTable(int row, const StateDefinition& state);
    // Runs the state definition dialog; false when the user cancels it or
    // the name it gives cannot be used (then the user has been told why).
    bool askState(const QStringList& otherNames, const StateDefinition* current, const QString& keptName,
                  StateDefinition* result);
    void moveCurrentState(int offset);

    DeviceType m_type;
    QString m_deviceName;
    StateConfig m_config;
    UserDialogsHolder m_dialogs;
    bool m_rebuildingDefaultBox = false;

    QCheckBox* m_enableCheck = nullptr;
    QGroupBox* m_configGroup = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_presetCombo = nullptr;
    QPushButton* m_loadPresetButton = nullptr;
    QTableWidget* m_stateTable = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QComboBox* m_defaultCombo = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
