#pragma once

#include "dialogs/user_dialogs.h"
#include "variables/coordinate_table.h"
#include "variables/variable_entry.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class TypedVariableManager;
class ValueEditorWidget;

// Creates or edits one typed variable. Nothing of the store is touched, the
// coordinate table included: the caller reads the record (getVariable) and,
// for a K variable, the coordinate its boxes hold (coordinate) after
// Accepted, and stores both once the store took the record, so that a
// refused or declined variable leaves its coordinate slot as it was.
class TypedVariableEditDialog : public QDialog {
    Q_OBJECT

public:
    enum Mode { CreateMode = 0, EditMode = 1 };

    TypedVariableEditDialog(const QString& typeCode, Mode mode, QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void setVariable(const VariableEntry& entry);
    void setNodeList(const QStringList& nodes);
    void setNodeId(const QString& nodeId);
    void setForceGlobalScope(bool force);
    void setForceLocalScope(bool force);
    VariableEntry getVariable() const { return m_variable; }
    // After Accepted, for a K variable with a coordinate slot: the four
    // values of its boxes; otherwise nothing.
    std::optional<CoordinateTable::CoordinateData> coordinate() const { return m_coordinate; }

    // For callers and tests that fill the dialog.
    QComboBox* typeCombo() const { return m_typeCombo; }
    QSpinBox* indexSpinBox() const { return m_indexSpinBox; }
    QLabel* availabilityLabel() const { return m_availabilityLabel; }
    QComboBox* scopeCombo() const { return m_scopeCombo; }
    QComboBox* nodeCombo() const { return m_nodeCombo; }
    QLineEdit* aliasEdit() const { return m_aliasEdit; }
    QLineEdit* descriptionEdit() const { return m_descriptionEdit; }
    ValueEditorWidget* valueEditor() const { return m_valueEditor; }
    QLabel* valueLabel() const { return m_valueLabel; }
    QLabel* addressLabel() const { return m_addressLabel; }
    QCheckBox* addMultipleCheck() const { return m_addMultipleCheck; }
    QSpinBox* startIndexSpinBox() const { return m_startIndexSpinBox; }
    QSpinBox* endIndexSpinBox() const { return m_endIndexSpinBox; }

public slots:
    void onTypeChanged(int index);
    void onIndexChanged(int value);
    void onAccept();

private:
    void setupUI();
    // The value editor of the current type, starting at 0 (or empty).
    ValueEditorWidget* createValueEditor();
    void updateValueEditor();
    // What the value editor holds: int, double or text by type, for K the
    // text "X=…, Y=…, Z=…, U=…"; a null value without an editor.
    QVariant getValueFromEditor() const;
    void loadCoordinate();
    void applyIndexLimits();
    void checkIndexAvailability();
    QString nodeLabel(const QString& nodeId) const;
    UserDialogs& dialogs() { return m_dialogs.get(); }

    QString m_typeCode;
    Mode m_mode;
    VariableEntry m_variable;
    std::optional<CoordinateTable::CoordinateData> m_coordinate;
    TypedVariableManager* m_manager = nullptr;
    UserDialogsHolder m_dialogs;

    QComboBox* m_typeCombo = nullptr;
    QSpinBox* m_indexSpinBox = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_availabilityLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_aliasEdit = nullptr;
    QLabel* m_scopeLabel = nullptr;
    QComboBox* m_scopeCombo = nullptr;
    QLabel* m_nodeLabel = nullptr;
    QComboBox* m_nodeCombo = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
    QLabel* m_valueLabel = nullptr;
    ValueEditorWidget* m_valueEditor = nullptr;
    QFormLayout* m_formLayout = nullptr;
    QCheckBox* m_addMultipleCheck = nullptr;
    QWidget* m_rangeWidget = nullptr;
    QSpinBox* m_startIndexSpinBox = nullptr;
    QSpinBox* m_endIndexSpinBox = nullptr;
    QLabel* m_indexLabel = nullptr;
    QLabel* m_addressLabel = nullptr;
};
