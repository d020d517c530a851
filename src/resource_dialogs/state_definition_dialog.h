#pragma once

#include "dialogs/user_dialogs.h"
#include "resources/state_config.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextEdit;

// Edits one named state of a device: name, description, the sensor's
// condition with its value or range and priority, or the actuator's output
// value; colour, enabled flag and the states it excludes. It checks nothing:
// the caller checks the name after the dialog has closed.
class StateDefinitionDialog : public QDialog {
    Q_OBJECT

public:
    enum DeviceMode { Sensor = 0, Actuator = 1 };

    StateDefinitionDialog(StateConfigType type, DeviceMode mode, QWidget* parent = nullptr);
    ~StateDefinitionDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // Hand the names first, then the state: its exclusions are ticked among
    // the listed names.
    void setAvailableStateNames(const QList<QString>& names);
    void setStateDefinition(const StateDefinition& state);
    StateDefinition getStateDefinition() const;

    QString currentColor() const { return m_color; }

private slots:
    void onConditionChanged(int index);
    void onChooseColor();

private:
    void setupUI();
    void updateValueInputs();
    bool isRangeCondition() const;
    void showColor();

    StateConfigType m_type;
    DeviceMode m_mode;
    QStringList m_availableNames;
    QString m_color = QStringLiteral("#FFFFFF");
    // A loaded boolean value (the switch presets hold them) is edited with
    // the "真" box, so that it stays a boolean.
    bool m_booleanValue = false;
    UserDialogsHolder m_dialogs;

    QLineEdit* m_nameEdit = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    QComboBox* m_conditionCombo = nullptr;
    QWidget* m_valueRow = nullptr;
    QDoubleSpinBox* m_numberValue = nullptr;
    QLineEdit* m_textValue = nullptr;
    QCheckBox* m_booleanCheck = nullptr;
    QWidget* m_rangeRow = nullptr;
    QDoubleSpinBox* m_rangeMin = nullptr;
    QDoubleSpinBox* m_rangeMax = nullptr;
    QSpinBox* m_prioritySpin = nullptr;
    QPushButton* m_colorButton = nullptr;
    QCheckBox* m_enabledCheck = nullptr;
    QListWidget* m_mutexList = nullptr;
};
