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

// Then the wizard fills the chosen module in: the non-modal "填入参数 - %1"
// form with one row per parameter of a library module. The form works on the
// library's own module, looked up by id whenever it is needed, so forms open
// for one module share it. Its register rows act at once: naming an index
// register binds the rows after it in the library and moves the aliases, and
// a bound row writes its register when its edit is finished. Those changes
// stay whether or not a line is inserted; 取消 or closing only leaves
// without a line. It closes itself when the module leaves the library or its
// editor goes away.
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
    // The library's module this form works on; null once it left the library.
    ParameterModule* module() const;
    // The register behaviours of the rows.
    void bindIndexRegister(int row, const QString& text);
    void showBoundValue(int row);
    // Writes a bound row's text into its register, converted by the
    // register's type; a text the register cannot hold is refused with a
    // box and the field shows the register's value again.
    void writeBackBoundValue(int row);
    void pickRegisterFor(int row);
    void manageVariables();
    void updateVisibility();

private:
    QString rowValue(int row) const;
    QString currentValue(int row) const;
    void buildRows(const ParameterModule& module);
    void attachSelection(moduleinstruction::TargetSelection which, const char* selectionName, const char* targetName);
    void applySelection(moduleinstruction::TargetSelection which, int selectionRow, int targetRow);
    void refreshBoundValues();
    void scrollToRowOf(QWidget* focused);

    QString m_moduleId;
    QPointer<InstructionEditor> m_editor;
    std::shared_ptr<UserDialogs> m_dialogs;
    QTableWidget* m_table = nullptr;
    QList<Row> m_rows;
    bool m_reporting = false;   // a write-back refusal is on screen
};
