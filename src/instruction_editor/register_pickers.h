#pragma once

#include <QString>
#include <QStringList>

class PageContext;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The variable pickers of the timing, hold and pipe register fields. They
// run the variable picker for the page's node and fill the field; picking
// never changes a variable.

struct RegisterPickerTexts {
    QString title;
    QString prompt;  // %1: the node's title
    QStringList types;
    bool localOnly = false;  // only the node's own variables
};

// A field with a hidden selection: on a choice the selection takes the
// register and the display its alias or name with the tool tip. True when
// a variable was chosen.
bool pickIntoSelection(PageContext& context, const RegisterPickerTexts& texts, QComboBox* typeCombo, QSpinBox* indexSpin,
                       QLineEdit* display);

// A field that holds the register text itself (hold, pipe): on a choice it
// shows "G5", never the alias. withToolTip adds the variable's tool tip.
// True when a variable was chosen.
bool pickIntoText(PageContext& context, const RegisterPickerTexts& texts, QLineEdit* field, bool withToolTip);

// The pickers' texts of each field.
RegisterPickerTexts delayRegisterPicker();
RegisterPickerTexts countRegisterPicker();
RegisterPickerTexts combCountRegisterPicker();
RegisterPickerTexts holdRegisterPicker();
RegisterPickerTexts pipeDataRegisterPicker();
RegisterPickerTexts pipeInRegisterPicker();
RegisterPickerTexts pipeOutRegisterPicker();
