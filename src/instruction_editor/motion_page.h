#pragma once

#include <functional>

#include "instruction_editor/record_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// A register field with its hidden type and index holders: the field shows
// what the user typed (or the chosen variable), the holders keep the register
// the writer writes.
struct RegisterRow {
    QWidget* container = nullptr;
    QComboBox* typeHolder = nullptr;
    QSpinBox* indexHolder = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* pickButton = nullptr;
    QPushButton* manageButton = nullptr;  // only where the page opens the node's variables

    void apply(const QString& type, int index) const;
    void reset() const;
};

// The motion page: speed control, single-axis move, wait and operation,
// multi-axis move (composed in its dialog), EtherCAT PP moves and the slow
// press (which the module wizard writes).
class MotionPage : public RecordPage {
    Q_OBJECT
public:
    MotionPage(PageContext* context, std::function<int()> axisLimit, QWidget* parent = nullptr);

    void apply(const InstructionRecord& record) override;
    void applySwitchDefaults() override;
    // The node head and the mode only: the numbers of the basic row stay.
    void clearFields() override;
    // Clamps the axis fields and the EtherCAT axis to the current axis limit.
    void refreshAxisRange();
    // Shows the widgets of the current mode, operation and sources.
    void updateVisibility();

    QComboBox* modeCombo = nullptr;
    QLineEdit* speedAxisEdit = nullptr;
    QComboBox* speedTypeCombo = nullptr;
    QComboBox* ratioSourceCombo = nullptr;
    QLabel* ratioLabel = nullptr;
    QSpinBox* ratioValueSpin = nullptr;
    QWidget* ratioConstantContainer = nullptr;
    RegisterRow ratioRegister;
    QLineEdit* singleAxisEdit = nullptr;
    QComboBox* mannerCombo = nullptr;
    QComboBox* directionCombo = nullptr;
    QComboBox* dispSourceCombo = nullptr;
    QSpinBox* dispValueSpin = nullptr;
    QWidget* dispConstantContainer = nullptr;
    RegisterRow dispRegister;
    QLineEdit* waitAxisEdit = nullptr;
    QComboBox* axisStateCombo = nullptr;
    QLineEdit* operationAxisEdit = nullptr;
    QComboBox* operationCombo = nullptr;
    QWidget* homingContainer = nullptr;
    QComboBox* homingModeCombo = nullptr;
    QWidget* homingDirectionRow = nullptr;
    QComboBox* homingDirectionCombo = nullptr;
    QLabel* homingNoteLabel = nullptr;
    QLineEdit* multiAxisEdit = nullptr;  // the multi-axis parameters, hidden
    QPushButton* multiAxisButton = nullptr;
    QSpinBox* ecAxisSpin = nullptr;
    QComboBox* ecControlCombo = nullptr;
    QWidget* ecSpeedControlWidget = nullptr;
    QComboBox* ecSpeedSourceCombo = nullptr;
    QWidget* ecSpeedValueWidget = nullptr;
    QSpinBox* ecSpeedSpin = nullptr;
    RegisterRow ecSpeedRegister;
    QLineEdit* ecSpeedRegEdit = nullptr;  // the register the writer writes, hidden
    QWidget* ecPositionControlWidget = nullptr;
    QComboBox* ecUpdateCombo = nullptr;
    QComboBox* ecPosCommandCombo = nullptr;
    QComboBox* ecDirectionCombo = nullptr;
    QComboBox* ecPosSourceCombo = nullptr;
    QWidget* ecPositionValueWidget = nullptr;
    QSpinBox* ecPositionSpin = nullptr;
    RegisterRow ecPosRegister;
    QLineEdit* ecPosRegEdit = nullptr;
    QSpinBox* slowPressAxisSpin = nullptr;
    QComboBox* slowPressDirectionCombo = nullptr;
    QComboBox* slowPressRegTypeCombo = nullptr;
    QSpinBox* slowPressRegIndexSpin = nullptr;
    QLineEdit* slowPressMoreEdit = nullptr;  // a module line's further values, hidden
    // One per mode of the mode combo, in its order.
    QWidget* modeWidgets[7] = {};
    QLabel* axisNote = nullptr;

signals:
    // The multi-axis dialog was asked for.
    void multiAxisRequested();
    // The speed-ratio row's "⚙️ 管理变量" was pressed.
    void ratioManageRequested();

private:
    int axisLimit() const;
    // The EtherCAT registers the editor keeps: shown when the page is built,
    // written back whenever the page's register changes.
    void loadEthercatRegisters();
    void storeEthercatRegister(QLineEdit* state);
    // Shows the note when the current mode names an axis beyond the limit.
    void updateAxisNote();
    void checkAxisList(QLineEdit* field);
    void onSpeedAxisTextChanged(const QString& text);
    void onSingleAxisTextChanged();

    std::function<int()> m_axisLimit;
    // While a record is applied the typing corrections of the axis fields
    // stay away: a line keeps the axes it names.
    bool m_applying = false;
};
