#pragma once

#include "instruction_editor/record_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class SignalChoices;

// The pages that test or set a signal: wait, trigger, condition and if.
// Their signal lists come from the IO points, the flags, the device
// registry and the edited node's links (SignalChoices).

// The configured states of the sensor the sensor combo names ("通", "断"
// for none); the state shown stays when the sensor has it.
void fillSensorStates(QComboBox* sensorCombo, QComboBox* stateCombo, const SignalChoices& choices);

class WaitPage : public RecordPage {
    Q_OBJECT
public:
    explicit WaitPage(PageContext* context, QWidget* parent = nullptr);

    InstructionRecord record() const override;
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    void clearFields() override;
    void refreshSignals() override { updateSignalOptions(); }
    void nodeAttached() override;

    void onObjectTypeChanged();
    void updateSignalOptions();
    void updateObjectStateOptions();
    // The editor's filter: refill on a press, canonical display on leaving.
    void refillKeepingText();
    void canonicalizeSignalDisplay();

    QComboBox* objectTypeCombo = nullptr;
    QLabel* signalLabel = nullptr;
    QComboBox* signalCombo = nullptr;
    QLabel* stateLabel = nullptr;
    QComboBox* stateCombo = nullptr;
    QLabel* timeoutLabel = nullptr;
    QSpinBox* timeoutSpin = nullptr;
    QCheckBox* warningCheck = nullptr;
    QComboBox* warningFlagCombo = nullptr;
    QCheckBox* relationCheck = nullptr;
    QComboBox* relationCombo = nullptr;

private:
    void applyRowVisibility();
    bool m_watchingStates = false;
};

class TriggerPage : public RecordPage {
    Q_OBJECT
public:
    explicit TriggerPage(PageContext* context, QWidget* parent = nullptr);

    InstructionRecord record() const override;
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // Its object and signal lists are emptied.
    void clearFields() override;
    void refreshSignals() override { updateObjectOptions(); }

    void onObjectTypeChanged();
    // 执行器 is offered only while a read line shows it.
    void hideActuatorType();
    void onPortModeChanged(int mode);
    void updateObjectOptions();
    void updateSignalOptions();
    void updateMultiPortObjectOptions();
    void canonicalizeObjectDisplay();
    // "通", "断", "取反", "存入", "取出" (and "线网" in a combinational editor).
    QStringList operations() const;

    QComboBox* objectTypeCombo = nullptr;
    QWidget* portModeRow = nullptr;
    QLineEdit* typeWordEdit = nullptr;  // how the line read wrote its type word, hidden
    QComboBox* portModeCombo = nullptr;
    QWidget* singlePortBox = nullptr;
    QLabel* objectLabel = nullptr;
    QComboBox* objectCombo = nullptr;
    QLabel* signalLabel = nullptr;
    QComboBox* signalCombo = nullptr;
    QWidget* multiPortBox = nullptr;
    QComboBox* startObjectCombo = nullptr;
    QComboBox* endObjectCombo = nullptr;
    QComboBox* rangeOperationCombo = nullptr;
};

// The condition page and the if page share their layout and most rules;
// they differ in the states offered, the object placeholder and when the
// sensor entry is offered.
class SignalTestPage : public RecordPage {
    Q_OBJECT
public:
    InstructionRecord record() const override;
    void apply(const InstructionRecord& record) override;
    void refreshSignals() override { updateSignalOptions(); }

    void onObjectTypeChanged();
    virtual void updateSignalOptions() = 0;
    void canonicalizeSignalDisplay();
    // The 传感器 entry is offered by the head's letter (page rule).
    void applySensorEntryRule(const QString& head);

    QComboBox* objectTypeCombo = nullptr;
    QLabel* signalLabel = nullptr;
    QComboBox* signalCombo = nullptr;
    QComboBox* stateCombo = nullptr;

protected:
    SignalTestPage(int type, PageContext* context, QWidget* parent);
    QString previousSignal() const;
    // Fills the signal combo for 输入, 输出 or 标志; false for another type.
    bool fillIdSignals(const QString& type, const QString& previous, bool prefixValidatorForOutputs);
    void fillStates(const QStringList& states, const QString& preferred);
    virtual bool sensorOffered(const QString& head) const = 0;
    QString objectPlaceholder() const;
};

class ConditionPage : public SignalTestPage {
    Q_OBJECT
public:
    explicit ConditionPage(PageContext* context, QWidget* parent = nullptr);

    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    void clearFields() override;
    void updateSignalOptions() override;
    void onObjectChanged();

    QLineEdit* jumpTargetEdit = nullptr;
    QCheckBox* otherFrameCheck = nullptr;
    QSpinBox* otherFrameSpin = nullptr;

protected:
    bool sensorOffered(const QString& head) const override;
};

class IfPage : public SignalTestPage {
    Q_OBJECT
public:
    explicit IfPage(PageContext* context, QWidget* parent = nullptr);

    void applySwitchDefaults() override;
    void updateSignalOptions() override;

    QComboBox* relationCombo = nullptr;

protected:
    bool sensorOffered(const QString& head) const override;

private:
    void refillObjectStates(const QString& object, bool whenUnknown);
};
