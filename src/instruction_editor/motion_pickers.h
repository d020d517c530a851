#pragma once

#include "instruction_editor/variable_picker_dialog.h"

class PageContext;
class QLineEdit;

// The pickers of the motion page's register rows, of the multi-axis
// dialog's axis rows and of the interpolation page's coordinate variable.

enum class MotionRegister { Ratio, Displacement, EthercatSpeed, EthercatPosition };

VariablePickerOptions motionRegisterPicker(MotionRegister row);
// The displacement picker of one multi-axis row: no search, no preselection.
VariablePickerOptions multiAxisRegisterPicker();
// The K coordinate picker: no search, a double-click only selects.
VariablePickerOptions coordinatePicker();

// Runs the multi-axis picker for one axis row and writes the register text
// ("V12") and its tool tip into that row, if the row still exists then.
void pickMultiAxisRegister(PageContext& context, QLineEdit* row);
