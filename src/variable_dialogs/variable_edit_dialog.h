#pragma once

#include "dialogs/user_dialogs.h"
#include "variables/variable_entry.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// Creates or edits one variable of the variable list panel. In create mode
// the caller reads getVariableData() after OK (the name is left for the
// system to choose); in edit mode Apply writes alias, description and value
// straight into the variable, OK writes nothing.
class VariableEditDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { CreateMode = 0, EditMode = 1 };

    explicit VariableEditDialog(Mode mode, QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setVariable(VariableEntry* variable);
    VariableEntry getVariableData() const;
    void setDefaultScope(bool isGlobal, const QString& nodeId);
    void setDefaultType(const QString& typeCode);

    void accept() override;

    // For callers and tests that fill the dialog.
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* aliasEdit() const { return m_aliasEdit; }
    QTextEdit* descriptionEdit() const { return m_descriptionEdit; }
    QComboBox* typeCombo() const { return m_typeCombo; }
    QCheckBox* globalCheck() const { return m_globalCheck; }
    QCheckBox* localCheck() const { return m_localCheck; }
    QComboBox* nodeCombo() const { return m_nodeCombo; }
    QWidget* nodeRow() const { return m_nodeRow; }
    QLineEdit* valueEdit() const { return m_valueEdit; }
    QPushButton* applyButton() const { return m_applyButton; }
    // "代码:", "名称:", "大小:", "范围:" of the type group.
    QLabel* typeInfoLabel(int which) const { return m_typeInfo[which]; }
    QLabel* addressLabel() const { return m_addressLabel; }
    QLabel* addressSizeLabel() const { return m_addressSizeLabel; }

public slots:
    void onTypeChanged(int index);
    void onApplyClicked();
    void onScopeChanged(bool isGlobal);
    void onNodeChanged(const QString& nodeId);

private:
    void setupUi();
    void loadVariableData();
    bool validateInput();
    void updateTypeInfo();
    void updateValueEditor();
    void updateAddressInfo();
    UserDialogs& dialogs() { return m_dialogs.get(); }

    Mode m_mode;
    VariableEntry* m_variable = nullptr;
    bool m_isGlobal = true;
    QString m_nodeId;
    UserDialogsHolder m_dialogs;

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_aliasEdit = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QLabel* m_typeInfo[4] = {};
    QCheckBox* m_globalCheck = nullptr;
    QCheckBox* m_localCheck = nullptr;
    QWidget* m_nodeRow = nullptr;
    QComboBox* m_nodeCombo = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLabel* m_addressSizeLabel = nullptr;
    QCheckBox* m_readOnlyCheck = nullptr;
    QCheckBox* m_visibleCheck = nullptr;
    QCheckBox* m_monitorCheck = nullptr;
    QPushButton* m_applyButton = nullptr;
};
