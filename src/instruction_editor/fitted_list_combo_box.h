#pragma once

#include <QComboBox>

// A combo whose style sheet caps the height of its list (max-height on its
// item view). In a style that opens the list as a menu, with the current row
// over the combo, Qt sizes the list's window for every row: the capped list
// then sat in the middle of a taller blank window, its current row away from
// the combo. This combo fits the window to the list and puts the current row
// over the combo, inside the screen.
class FittedListComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
