#pragma once

#include "dialogs/user_dialogs.h"
#include "resource_dialogs/device_record_view.h"
#include "resource_dialogs/device_signal_types.h"
#include "resources/state_config.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class StateConfigPreview;

// Creates or edits one actuator or sensor: id, name, signal type,
// description, enable flag and the settings form of the signal type. It
// returns everything through its getters; "配置状态" edits the device's
// state configuration, which it carries otherwise unchanged.
class DeviceEditDialog : public QDialog {
    Q_OBJECT

public:
    enum DeviceType { Actuator = 0, Sensor = 1 };

    explicit DeviceEditDialog(DeviceType type, QWidget* parent = nullptr);
    ~DeviceEditDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void setDeviceInfo(const QString& id, const QString& name, const QString& signalType,
                       const QString& description, const QJsonObject& config, bool enabled);
    QString getDeviceId() const;
    QString getDeviceName() const;
    QString getDeviceType() const;
    QString getDeviceDescription() const;
    bool isDeviceEnabled() const;
    QJsonObject getDeviceConfig() const;

    void setStateConfig(const StateConfig& config, bool has);
    StateConfig getStateConfig() const;
    bool hasStateConfig() const;

    // The field of a configuration key in the current form, or null.
    QWidget* configWidget(const QString& key) const { return m_configWidgets.value(key); }
    QLabel* configLabel(const QString& key) const { return m_configLabels.value(key); }
    // The dialog's current, unsaved device as the record view reads it.
    DeviceDraft currentDraft() const;

    static QString registerTypeToString(int code);

public slots:
    void accept() override;
    void onTypeChanged();
    void onConfigChanged() {}
    void onViewDataEncoding();
    void onConfigureStates();

protected:
    void updateConfigUI();
    QLabel* addConfigWidget(const QString& key, const QString& labelText, QWidget* field);
    QSpinBox* createSpinBox(int min, int max, int value, const QString& suffix = QString());
    QDoubleSpinBox* createDoubleSpinBox(double min, double max, double value, const QString& suffix = QString());
    QString showVariableSelectDialog(const QList<QString>& typeCodes);
    void initializeDeviceName();
    // The smallest axis from 1 to 16 that no other actuator uses; 0 when all
    // are used.
    int findNextAvailableAxisNumber() const;

private:
    devicetypes::DeviceKind kind() const;
    void buildLayout();
    void clearForm();
    void buildActuatorForm(const QString& code);
    void buildSensorForm(const QString& code);
    // A digital point's combo and its alias line.
    void addIoPointRows(const QString& code, const QString& key, const QString& label, const QString& aliasHint);
    void addSpinRows(const struct SpinRow* rows, int count);
    void addAxisRow(const QString& label);
    QComboBox* addComboRow(const QString& key, const QString& label, const QStringList& items, const QString& current);
    QCheckBox* addCheckRow(const QString& key, const QString& label, bool checked, const QString& text = QString());
    void addShownByRow(const QString& checkKey, const QString& key, const QString& label, int max);
    QWidget* addVariableRow(const QString& key, const QString& label, const QList<QString>& typeCodes);
    void setName(const QString& name);
    void applyValue(QWidget* field, const QString& key, const QJsonValue& value);
    void updateCommRules();
    void warnIfNoFreeAxis();
    void showStates();

    DeviceType m_type;
    UserDialogsHolder m_dialogs;
    QLineEdit* m_idEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QPlainTextEdit* m_descriptionEdit = nullptr;
    QCheckBox* m_enabledCheck = nullptr;
    QGroupBox* m_configGroup = nullptr;
    QFormLayout* m_configLayout = nullptr;
    QMap<QString, QWidget*> m_configWidgets;
    QMap<QString, QLabel*> m_configLabels;
    QString m_currentFormType;
    StateConfig m_stateConfig;
    bool m_hasStateConfig = false;
    QPushButton* m_encodingButton = nullptr;
    QPushButton* m_variablesButton = nullptr;
    StateConfigPreview* m_statePreview = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
