#pragma once

#include "instruction_editor/record_page.h"
#include "instruction_editor/variable_picker_dialog.h"

class QComboBox;
class QPushButton;

// The operand picker of the operation page's comparison fields, under this
// window title.
VariablePickerOptions combLogicComparePicker(const QString& title);

// The sequential logic page (type 逻辑) and the combinational operation page
// (type 运算): assignment by an operation or a function, and comparison.
// Both are one form; the combinational one has a single assignment field,
// the J functions and a relation instead of the enable mode.
class LogicPage : public RecordPage {
    Q_OBJECT
public:
    // type: Logic or CombLogic.
    LogicPage(int type, PageContext* context, QWidget* parent = nullptr);

    void apply(const InstructionRecord& record) override;
    // The first mode with an empty operation (assignment, both parameters,
    // the first operator); the function and comparison fields stay.
    void clearFields() override;
    // The operation page starts its comparison at 与 each time its type is chosen.
    void applySwitchDefaults() override;
    void updateVisibility();
    bool isCombinational() const { return type() == CombLogic; }

    QComboBox* modeCombo = nullptr;
    QComboBox* subModeCombo = nullptr;
    QLineEdit* assignEdit = nullptr;
    QLineEdit* param1Edit = nullptr;
    QComboBox* operatorCombo = nullptr;
    QLineEdit* param2Edit = nullptr;
    QPushButton* customOperationButton = nullptr;
    QLineEdit* funcAssignEdit = nullptr;  // sequential page only
    QLineEdit* factorEdit = nullptr;
    QComboBox* functionCombo = nullptr;
    QLineEdit* funcParam2Edit = nullptr;
    QLineEdit* baseEdit = nullptr;
    QComboBox* cmpOperatorCombo = nullptr;
    QLineEdit* compareEdit = nullptr;
    QComboBox* enableCombo = nullptr;     // sequential page only
    QComboBox* flagCombo = nullptr;
    QComboBox* frameJumpCombo = nullptr;
    QComboBox* relationCombo = nullptr;   // combinational page only
    QLineEdit* expressionEdit = nullptr;  // a read custom operation
    // The "选择变量" button of each register field, by record key.
    QHash<QString, QPushButton*> pickButtons;

signals:
    void customOperationRequested();
    // The operation page's "选择变量" of 基础寄存器 and 比较寄存器.
    void compareBasePickRequested();
    void comparePickRequested();

private:
    QWidget* m_assignContainer = nullptr;
    QWidget* m_operationContainer = nullptr;
    QWidget* m_functionContainer = nullptr;
    QWidget* m_compareContainer = nullptr;
    QWidget* m_flagRow = nullptr;
    QWidget* m_frameJumpRow = nullptr;
    QWidget* m_expressionRow = nullptr;
};
