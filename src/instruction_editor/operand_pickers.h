#pragma once

#include <QString>
#include <QStringList>

#include "instruction_editor/register_field_check.h"
#include "instruction_editor/variable_picker_dialog.h"

class PageContext;
class QLineEdit;
class QPushButton;

// The operand pickers of the logic, operation and encode pages: a variable
// from the list or a constant on the second tab, written as one text into
// the operand field.

// Whether the constant tab may hand this constant to a field of that check
// style: empty when the field's own check accepts it, else the reason.
QString operandConstantProblem(RegisterFieldStyle style, const QString& constant);

// A logic or operation operand picker: search row, preselection from the
// field, the constant tab checked by the field's style.
VariablePickerOptions operandPicker(const QString& title, const QString& prompt, const QStringList& types,
                                    RegisterFieldStyle style);
// The speed-ratio picker of the encode page: the node's own G and V first,
// no search row, positive whole numbers only.
VariablePickerOptions encodeRatioPicker();

// The button opens the picker for this field (bound now, whatever the page
// shows later); a chosen register or constant replaces the field's text.
void connectOperandPicker(QPushButton* button, QLineEdit* field, PageContext* context, const VariablePickerOptions& options,
                          bool preselectFromField = true);
