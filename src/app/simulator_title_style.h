#pragma once

#include <QProxyStyle>

// The style of the simulator window's group boxes: their titles begin with
// an emoji ("🔧主控制面板"), and the platform style measures a title by its
// glyphs' outlines, which a colour emoji glyph does not have, so the title
// was given less room than it draws in and lost its last character. Here
// the title's room is at least the width the text advances by in the
// group box's font, emoji included; everything else is the base style's.
class SimulatorTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
};
