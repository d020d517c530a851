#pragma once

class QPushButton;

// Push buttons that are never their dialog's default button. In a dialog
// every push button is by default one: Enter presses the focused button,
// and with the focus in a field it presses the dialog's first button, so
// Enter in a field of a form would open a picker or close the form. A
// button made so is pressed by a click, by Space, and by Enter or the
// keypad's Enter while it has the focus; Enter in a field only finishes that
// field's edit.
namespace focused_button_enter {

void keepFromDefault(QPushButton* button);

} // namespace focused_button_enter
