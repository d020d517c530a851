#pragma once

#include "variables/coordinate_table.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class ValueEditorWidget;

// Edits the current value of one variable with the editor of its type. For
// a coordinate K it edits the coordinate slot of the variable's index; the
// caller writes it (coordinate()) and the K variable keeps its value.
class TypedValueEditor : public QDialog {
    Q_OBJECT

public:
    TypedValueEditor(const QString& typeCode, const QString& name, const QVariant& value, int index,
                     QWidget* parent = nullptr);

    // The edited value after OK; the value given before that (and for K).
    QVariant getValue() const { return m_value; }
    // The coordinate the boxes show (K only).
    CoordinateTable::CoordinateData coordinate() const;
    ValueEditorWidget* editor() const { return m_editor; }

public slots:
    void onAccept();

private:
    // Builds the editor of the type and remembers it; null when none could
    // be built.
    ValueEditorWidget* createEditor();

    QString m_typeCode;
    QVariant m_value;
    ValueEditorWidget* m_editor = nullptr;
};
