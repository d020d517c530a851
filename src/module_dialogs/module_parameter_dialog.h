#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <memory>

#include "module_dialogs/module_instruction_rules.h"
#include "project/parameter_module.h"

class InstructionEditor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class UserDialogs;

// Then the wizard fills the chosen module in: the non-modal "填入参数 - %1"
// form with one row per parameter of a library module. The form works on a
// copy of the module: the index register's bindings and the values typed
// into bound rows reach the library and the register store only on 插入,
// together with the line; closing the form changes nothing. It closes itself
// when the module leaves the library or its editor goes away.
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
    // "插入": writes the line into the editor, then the form's bindings into
    // the library and its bound values into their registers, and closes;
    // false, with nothing changed, when refused.
    bool insertLine();
    // The module as the form has it (the library's copy with the form's
    // bindings).
    const ParameterModule& draft() const { return m_draft; }
    // The register behaviours of the rows.
    void bindIndexRegister(int row, const QString& text);
    void showBoundValue(int row);
    // A bound row's typed value, checked by its register (a refusal is said
    // and the register's value shown again); kept for 插入.
    void checkBoundValue(int row);
    void pickRegisterFor(int row);
    void manageVariables();
    void updateVisibility();

private:
    ParameterModule* module() const;
    // A typed bound value for each row that differs from its register's.
    struct PendingWrite {
        QString registerName;
        QVariant value;
    };
    bool boundWrites(QList<PendingWrite>* writes, QString* refusal) const;
    void commitDraft(ParameterModule& target) const;
    QString rowValue(int row) const;
    QString currentValue(int row) const;
    void buildRows(const ParameterModule& module);
    void attachSelection(moduleinstruction::TargetSelection which, const char* selectionName, const char* targetName);
    void applySelection(moduleinstruction::TargetSelection which, int selectionRow, int targetRow);
    void refreshBoundValues(int afterRow, bool keepTyped);

    QString m_moduleId;
    ParameterModule m_draft;
    QPointer<InstructionEditor> m_editor;
    std::shared_ptr<UserDialogs> m_dialogs;
    QTableWidget* m_table = nullptr;
    QList<Row> m_rows;
    bool m_reporting = false;   // a write-back refusal is on screen
    QSet<int> m_typedRows;      // bound rows holding a value the user typed
};
