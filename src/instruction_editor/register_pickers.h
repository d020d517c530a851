#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class PageContext;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The variable pickers of the timing, hold and pipe register fields. They
// run the variable picker for the page's node and fill the field; picking
// never changes a variable.

struct RegisterPickerTexts {
    QString title;
    QString prompt;  // %1: the node's title
    QStringList types;
    bool localOnly = false;  // only the node's own variables
    bool modal = false;      // blocks the editor while open
};

// A field with a hidden selection: on a choice the selection takes the
// register and the display its alias or name with the tool tip, and then
// `picked` runs. A picker window that is still open when `page` goes
// writes nothing.
void pickIntoSelection(PageContext& context, const RegisterPickerTexts& texts, QWidget* page, QComboBox* typeCombo,
                       QSpinBox* indexSpin, QLineEdit* display, std::function<void()> picked = {});

// A field that holds the register text itself (hold, pipe): on a choice it
// shows "G5", never the alias. withToolTip adds the variable's tool tip.
// picked runs after every choice, also of the register the field already
// shows (the page marks its edit there).
void pickIntoText(PageContext& context, const RegisterPickerTexts& texts, QLineEdit* field, bool withToolTip,
                  std::function<void()> picked);

// The pickers' texts of each field.
RegisterPickerTexts delayRegisterPicker();
RegisterPickerTexts countRegisterPicker();
RegisterPickerTexts combCountRegisterPicker();
RegisterPickerTexts holdRegisterPicker();
RegisterPickerTexts pipeDataRegisterPicker();
RegisterPickerTexts pipeInRegisterPicker();
RegisterPickerTexts pipeOutRegisterPicker();
