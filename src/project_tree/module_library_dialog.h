#pragma once

#include "project/parameter_module.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRegularExpression;
class QTableWidget;
class QTimer;
class UserDialogs;

// The window over the project's parameter modules: the module list with
// its search, the parameter rows of one module (editors, visibility,
// register binding) and Apply, which checks the rows before it hands them
// to the library and the register store. The form edits a copy of the
// module; nothing reaches the library or the store before Apply.
class ModuleLibraryDialog : public QDialog {
    Q_OBJECT

public:
    explicit ModuleLibraryDialog(QWidget* parent = nullptr, std::shared_ptr<UserDialogs> dialogs = nullptr);
    ~ModuleLibraryDialog() override;

    QString currentModuleId() const { return m_currentId; }
    // The module as the form holds it (not yet applied).
    const ParameterModule& draft() const { return m_draft; }

    // Widgets, for the window's tests.
    QListWidget* moduleList() const { return m_moduleList; }
    QLineEdit* searchField() const { return m_searchEdit; }
    QTableWidget* parameterTable() const { return m_table; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* savedHint() const { return m_savedHint; }
    QPushButton* applyButton() const { return m_applyButton; }
    QLineEdit* nameField() const { return m_nameEdit; }
    // The editor of a row's value cell by its object name, or null.
    template <typename Editor>
    Editor* rowEditor(int row, const char* objectName) const;

    void refreshList(const QString& selectId);
    void loadModuleToForm(const QString& id);
    void showSavedHint();
    void rebuildParamRow(int row);
    void applyRowVisibility();
    void writeFormToModule();
    void applyTargetPositionUiMode();
    void applyTargetSpeedUiMode();
    void syncBoundRegisterAliases(int row, const QString& registerText);
    void pickRegisterForRow(int row, const QList<QString>& typeCodes);

signals:
    // The library holds what Apply (or a module command) changed: the
    // project has changed.
    void libraryModified();

public slots:
    void onNewModule();
    void onDuplicateModule();
    void onRenameModule();
    void onDeleteModule();
    void onSearchTextChanged(const QString& text);
    void onCurrentModuleChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void onPickRegister(int row);
    void onApply();
    void onImport();
    void onExport();

private:
    void buildUi();
    void onLibraryChanged();
    void onOptionChosen(int row, const QString& text);
    void onIndexRegisterEdited(int row, const QString& text);
    // One of the two target rows and how its selection row switches it.
    struct TargetMode {
        const QString& selectionName;
        const QString& targetName;
        const char* buttonName;
        const QRegularExpression& registerPattern;   // what register mode keeps
        const QString& constantHint;
        const QString& registerHint;
    };
    void applyTargetUiMode(const TargetMode& target);
    bool draftRowExists(int row) const;
    QWidget* valueCell(int row) const;
    UserDialogs& dialogs();

    std::shared_ptr<UserDialogs> m_dialogs;
    QString m_currentId;
    ParameterModule m_draft;
    bool m_loading = false;

    QPushButton* m_newButton = nullptr;
    QPushButton* m_duplicateButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QListWidget* m_moduleList = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QPlainTextEdit* m_descriptionEdit = nullptr;
    QLabel* m_countLabel = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QLabel* m_savedHint = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_hintTimer = nullptr;
};

template <typename Editor>
Editor* ModuleLibraryDialog::rowEditor(int row, const char* objectName) const
{
    QWidget* cell = valueCell(row);
    return cell ? cell->findChild<Editor*>(QString::fromLatin1(objectName)) : nullptr;
}
