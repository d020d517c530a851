#pragma once

#include "dialogs/user_dialogs.h"

#include <QDialog>

#include <memory>

class QLabel;
struct VariableEntry;

// One variable's basic data and usage counters. The variable must not be
// null and must outlive the dialog.
class VariableUsageDialog : public QDialog {
    Q_OBJECT

public:
    // The value labels, in the order the dialog shows them.
    enum Field { Name, Alias, Type, Value, Address, References, Accesses, FirstUse, LastUse, FieldCount };

    explicit VariableUsageDialog(VariableEntry* variable, QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    QLabel* fieldLabel(Field field) const { return m_fields[field]; }

public slots:
    void onExportReport();
    void onViewDependency();

private:
    void setupUi();
    void loadUsageData();
    UserDialogs& dialogs() { return m_dialogs.get(); }

    VariableEntry* m_variable;
    UserDialogsHolder m_dialogs;
    QLabel* m_fields[FieldCount] = {};
};
