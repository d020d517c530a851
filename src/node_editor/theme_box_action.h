#pragma once

#include <QPointer>
#include <QWidgetAction>

#include <functional>

class QComboBox;

// The edit dialog's theme box as a toolbar entry that makes its own boxes.
// The dialog's toolbar belongs to no main window, and such a toolbar moves
// into its overflow menu only actions and widget actions that make a widget
// for each place they are shown: where the dialog is too narrow for the
// whole toolbar (as at its default size on a 1024 x 768 screen), the menu
// then holds a theme box of its own. The box made first, the toolbar's, is
// the one the dialog reads; a menu's box shows its choice when it appears
// and passes a pick on to it.
class ThemeBoxAction : public QWidgetAction {
public:
    using Fill = std::function<void(QComboBox* box)>;
    ThemeBoxAction(Fill fill, QObject* parent);

    // The toolbar's box; null until the action is put on a toolbar.
    QComboBox* primaryBox() const { return m_primary; }

protected:
    QWidget* createWidget(QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Fill m_fill;
    QPointer<QComboBox> m_primary;
};
