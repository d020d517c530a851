#pragma once

#include <QWidgetAction>

#include <functional>

class QComboBox;

// The edit dialog's theme box as a toolbar entry that makes its own boxes.
// The dialog's toolbar belongs to no main window, and such a toolbar moves
// into its overflow menu only actions and widget actions that make a widget
// for each place they are shown: where the dialog is too narrow for the
// whole toolbar (as at its default size on a 1024 x 768 screen), the menu
// then holds a theme box of its own. The toolbar's box is the one the
// dialog reads; a menu's box shows its choice and passes a pick on to it.
class ThemeBoxAction : public QWidgetAction {
public:
    using Fill = std::function<void(QComboBox* box)>;
    ThemeBoxAction(Fill fill, QObject* parent);

    // The box on the toolbar; null until the action is put on a toolbar.
    QComboBox* toolbarBox() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    // Sets a menu's box to the toolbar box's choice, without a signal.
    void showChoice(QComboBox* box) const;

    Fill m_fill;
};
