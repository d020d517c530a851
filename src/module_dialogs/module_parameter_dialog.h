#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

#include "module_dialogs/module_instruction_rules.h"

class InstructionEditor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class UserDialogs;
struct ParameterModule;

// Then the wizard fills the chosen module in: the non-modal "填入参数 - %1"
// form with one row per parameter of a library module. It looks its module
// up by id whenever it needs it and closes itself when the module leaves
// the library or its editor goes away.
class ModuleParameterDialog : public QDialog {
    Q_OBJECT
public:
    ModuleParameterDialog(const QString& moduleId, InstructionEditor* editor, std::shared_ptr<UserDialogs> dialogs);

    // The editors of one row; null where the row has none.
    struct Row {
        QPointer<QComboBox> combo;
        QPointer<QLineEdit> edit;
        QPointer<QPushButton> pickButton;
    };
    const QList<Row>& rows() const { return m_rows; }
    QTableWidget* table() const { return m_table; }

    // The line the current form yields (or the refusal).
    ComposedLine composeLine() const;
    // "插入": writes the line into the editor and closes; false when refused.
    bool insertLine();
    // The register behaviours of the rows.
    void bindIndexRegister(int row, const QString& text);
    void showBoundValue(int row);
    void writeBackBoundValue(int row);
    void pickRegisterFor(int row);
    void manageVariables();
    void updateVisibility();

private:
    ParameterModule* module() const;
    QString rowValue(int row) const;
    QString currentValue(int row) const;
    void buildRows(const ParameterModule& module);
    void attachSelection(moduleinstruction::TargetSelection which, const char* selectionName, const char* targetName);
    void applySelection(moduleinstruction::TargetSelection which, int selectionRow, int targetRow);
    void refreshBoundValues(int afterRow);

    QString m_moduleId;
    QPointer<InstructionEditor> m_editor;
    std::shared_ptr<UserDialogs> m_dialogs;
    QTableWidget* m_table = nullptr;
    QList<Row> m_rows;
    bool m_reporting = false;   // a write-back refusal is on screen
};
