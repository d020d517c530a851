/*
 * Widens the label rectangle of a titled group box when the base style made it narrower than the
 * text, and passes every other rectangle through unchanged.
 */
#include "app/simulator_title_style.h"

#include <QStyleOptionGroupBox>

#include <algorithm>

QRect SimulatorTitleStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                          SubControl subControl, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || subControl != SC_GroupBoxLabel || !box || box->text.isEmpty())
        return rect;
    const int whole = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width();
    // The growth is capped by the box's own width: a 120 pixel text in a 100 pixel label gains 20,
    // but only 10 if the box is 110 wide.
    const int missing = std::min(whole - rect.width(), option->rect.width() - rect.width());
    if (missing <= 0)
        return rect;
    // The title grows away from the side it is aligned to.
    switch (box->textAlignment & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: rect.setLeft(rect.left() - missing); break;
    // An odd amount is split without loss: 5 pixels become 2 on the left and 3 on the right.
    case Qt::AlignHCenter: rect.adjust(-missing / 2, 0, missing - missing / 2, 0); break;
    default: rect.setRight(rect.right() + missing); break;
    }
    return rect;
}
