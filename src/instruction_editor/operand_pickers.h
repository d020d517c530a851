#pragma once

#include <QString>
#include <QStringList>

#include "instruction_editor/variable_picker_dialog.h"

class PageContext;
class QLineEdit;
class QPushButton;

// The operand pickers of the logic, operation and encode pages: a variable
// from the list or a constant on the second tab, written as one text into
// the operand field.

// Whether the encode picker may write this constant (trimmed): empty for a
// text of ASCII digits, a lone 0 and leading zeros included, else the
// reason it is refused.
QString encodeRatioConstantProblem(const QString& constant);

// A logic or operation operand picker: search row, preselection from the
// field, and a constant tab whose text is written trimmed and otherwise as
// typed (the field's check and compile judge it).
VariablePickerOptions operandPicker(const QString& title, const QString& prompt, const QStringList& types);
// The speed-ratio picker of the encode page: the node's own G and V first,
// no search row, constants of digits only.
VariablePickerOptions encodeRatioPicker();

// Opens the picker for this field (bound now, whatever the page shows
// later); a chosen register or constant replaces the field's text.
void openOperandPicker(PageContext& context, QLineEdit* field, const VariablePickerOptions& options,
                       bool preselectFromField = true);
// The button opens openOperandPicker for this field.
void connectOperandPicker(QPushButton* button, QLineEdit* field, PageContext* context, const VariablePickerOptions& options,
                          bool preselectFromField = true);
