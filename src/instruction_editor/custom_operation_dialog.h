#pragma once

#include <QDialog>

#include "language/composed_line.h"

class QLineEdit;
class QListWidget;
class QDialogButtonBox;

// The non-modal "自定义运算" window of the logic or operation page: an
// expression field with operator buttons and the list of available
// variables. Its OK asks its owner to insert the expression; the owner
// decides whether the window closes.
class CustomOperationDialog : public QDialog {
    Q_OBJECT
public:
    // nodeId: decimal id of the editor's node, empty without one (then only
    // global variables are listed).
    CustomOperationDialog(CustomOperationFamily family, const QString& nodeId, QWidget* parent = nullptr);

    CustomOperationFamily family() const { return m_family; }
    // Inserts text at the expression field's cursor, replacing a selection.
    void insertIntoExpression(const QString& text);

    QLineEdit* expressionEdit = nullptr;
    QListWidget* variableList = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

signals:
    void insertRequested(const QString& expression);
    // Cancel was pressed (closing the window is not a cancel).
    void cancelled();

private:
    void fillVariables(const QString& nodeId);

    CustomOperationFamily m_family;
};
