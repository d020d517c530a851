#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QVBoxLayout;
struct VariableEntry;

// Chooses one batch operation and its parameter for a list of variables;
// applyToVariables() carries it out (VariableListOperations::applyBatch).
// The entries belong to the store and must outlive the dialog.
class BatchEditDialog : public QDialog {
    Q_OBJECT

public:
    explicit BatchEditDialog(const QList<VariableEntry*>& variables, QWidget* parent = nullptr);

    int operation() const { return m_operation; }
    QString getOperationValue() const;
    // The number of variables changed.
    int applyToVariables() const;

    QComboBox* operationCombo() const { return m_operationCombo; }
    QLineEdit* prefixEdit() const { return m_prefixEdit; }
    QTextEdit* descriptionEdit() const { return m_descriptionEdit; }
    QLineEdit* defaultValueEdit() const { return m_defaultValueEdit; }

public slots:
    void onOperationChanged(int index);

private:
    void setupUi();
    void updateOperationWidget();

    QList<VariableEntry*> m_variables;
    int m_operation = 0;
    QComboBox* m_operationCombo = nullptr;
    QLineEdit* m_prefixEdit = nullptr;
    QTextEdit* m_descriptionEdit = nullptr;
    QLineEdit* m_defaultValueEdit = nullptr;
    QLabel* m_previewLabel = nullptr;
};
