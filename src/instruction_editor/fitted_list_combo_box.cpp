#include "instruction_editor/fitted_list_combo_box.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QScreen>

#include <algorithm>

void FittedListComboBox::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    // A list shown inside this combo's window, or embedded in a canvas
    // card, is placed by its host.
    if (popup == window() || popup->graphicsProxyWidget() || !popup->layout())
        return;
    // The window's layout is as tall as it can be with the list at its cap
    // and the scroll arrows that are shown.
    const QMargins frame = popup->contentsMargins();
    const int fitted = popup->layout()->maximumSize().height() + frame.top() + frame.bottom();
    if (popup->height() <= fitted)
        return;
    popup->resize(popup->width(), fitted);
    popup->layout()->activate();
    const QRect current = list->visualRect(list->currentIndex());
    const int currentTop = list->viewport()->mapTo(popup, current.topLeft()).y();
    const QRect area = screen()->availableGeometry();
    const int top = std::clamp(mapToGlobal(QPoint(0, 0)).y() - currentTop, area.top(), area.bottom() + 1 - fitted);
    popup->move(popup->x(), top);
}
