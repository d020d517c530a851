#pragma once

#include <QList>

#include "instruction_editor/record_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TypedVariableTable;

// The timing pages: delay, count and combinational count. Their register
// fields keep the register in a hidden type/index selection that the line
// writer reads; the field itself shows what was typed or picked.

// What a register selection shows: the variable's alias, else its name,
// else the register text (type and index).
QString registerSelectionDisplay(const QString& type, int index, const QString& nodeId);

class DelayPage : public RecordPage {
    Q_OBJECT
public:
    explicit DelayPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // Every field back to its first value; no register is written.
    void clearFields() override;
    // 1 ms or 10 ms: labels and ranges of the value and the last time part.
    void setDelayUnit(int unitMs);
    int delayUnit() const { return m_unitMs; }

    // Selects the hour-minute block starting at type+index, enables its four
    // time spin boxes and shows the values the registers hold.
    void selectTimeBlock(const QString& type, int index);
    // After the node variable manager closed, however: the chosen single
    // register shows its current alias or name (no edit of the line).
    void showRegisterAfterManaging();

    QComboBox* modeCombo = nullptr;
    QWidget* valueRow = nullptr;
    QLabel* valueLabel = nullptr;
    QSpinBox* valueSpin = nullptr;
    QWidget* timeRow = nullptr;
    QList<QSpinBox*> timeSpins;  // hours, minutes, seconds, last part
    QLabel* timeFormatLabel = nullptr;
    QWidget* regRow = nullptr;
    QComboBox* regTypeCombo = nullptr;  // hidden selection
    QSpinBox* regIndexSpin = nullptr;
    QLineEdit* regDisplayEdit = nullptr;
    QPushButton* regSelectButton = nullptr;
    QWidget* regTimeRow = nullptr;
    QComboBox* regTimeTypeCombo = nullptr;  // hidden selection
    QSpinBox* regTimeIndexSpin = nullptr;
    QLineEdit* regTimeDisplayEdit = nullptr;
    QPushButton* regTimeSelectButton = nullptr;
    QList<QSpinBox*> regTimeSpins;  // the values of registers n .. n+3

private:
    void showMode(int index);
    QString nodeId() const;
    TypedVariableTable* timeTable() const;
    // The four register values into their spin boxes, without writing back.
    void loadRegisterTimes();
    // A register time spin box was edited: the value goes into its register.
    void writeRegisterTime(int part, int value);
    // The hour-minute picker: the chosen register and its three followers.
    void pickTimeBlock();
    // Once a register was chosen: its followers checked and shown.
    void showPickedTimeBlock();
    // Tells the user which chosen registers hold a value the spin boxes show
    // at their limit (the registers themselves keep their values).
    void warnAboutClampedTimes();

    int m_unitMs = 10;
};

class CountPage : public RecordPage {
    Q_OBJECT
public:
    explicit CountPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // The value, the jump target and the register shown; the mode and the
    // register the line writes stay.
    void clearFields() override;

    QComboBox* modeCombo = nullptr;
    QWidget* valueRow = nullptr;
    QSpinBox* valueSpin = nullptr;
    QWidget* regRow = nullptr;
    QComboBox* regTypeCombo = nullptr;  // hidden selection
    QSpinBox* regIndexSpin = nullptr;
    QLineEdit* regDisplayEdit = nullptr;
    QPushButton* regSelectButton = nullptr;
    QLineEdit* jumpTargetEdit = nullptr;
    QCheckBox* otherFrameCheck = nullptr;
    QSpinBox* otherFrameSpin = nullptr;

private:
    void showMode(int index);
};

class CombCountPage : public RecordPage {
    Q_OBJECT
public:
    explicit CombCountPage(PageContext* context, QWidget* parent = nullptr);
    void apply(const InstructionRecord& record) override;
    // An empty or refused register field: the line names C0.
    void clearRegisterSelection();

    QComboBox* modeCombo = nullptr;
    QWidget* regRow = nullptr;
    QComboBox* regTypeCombo = nullptr;  // hidden selection
    QSpinBox* regIndexSpin = nullptr;
    QLineEdit* regDisplayEdit = nullptr;
    QPushButton* regSelectButton = nullptr;
};
