/*
 * Derives a set of matching light tones from a background and a title colour and writes them into
 * a table of style rules, and separately does the arithmetic of zooming a dialog. The style path
 * runs from the two colours through HSL values to eight colours, whose names replace the numbered
 * placeholders of the joined rules in one last step. The zoom part has no window of its own: it
 * returns sizes for its caller to apply and remembers the one to restore after full screen.
 */
#include "node_content/dialog_theme.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace dialogtheme {
namespace {

struct Hsl {
    int h, s, l;
};

Hsl hslOf(const QColor& colour)
{
    QColor rgb = colour.toRgb();
    rgb.setAlpha(255);
    return {rgb.hslHue(), rgb.hslSaturation(), rgb.lightness()};
}

QColor opaque(const QColor& colour)
{
    QColor rgb = colour.toRgb();
    rgb.setAlpha(255);
    return rgb;
}

// Selector and declarations of each rule, placeholders by colour number.
const std::pair<const char*, const char*> kRules[] = {
    {"#dialogBody", "background-color: %1"},
    {"QGroupBox", "border: 2px solid %5; border-radius: 5px; margin-top: 1ex; background-color: %2; font-weight: bold"},
    {"QGroupBox::title", "subcontrol-origin: margin; left: 10px; padding: 0 5px; color: %6; font-weight: bold"},
    {"QLabel", "color: #333333"},
    {"QPushButton", "color: #333333; border: 1px solid palette(mid); border-radius: 3px; padding: 4px 8px"},
    {"QPushButton:hover", "background-color: palette(light)"},
    {"QPushButton:pressed", "background-color: palette(midlight)"},
    {"QPushButton:disabled", "color: palette(mid)"},
    {"QLineEdit", "color: #333333; background-color: white; border: 1px solid #bbb"},
    {"QTextEdit", "color: #333333; background-color: white; border: 1px solid #bbb"},
    {"QToolBar", "background-color: %3; border: none; border-bottom: 1px solid %8; spacing: 5px; padding: 2px"},
    {"QToolBar QToolButton", "color: #333333; background: transparent; border: 1px solid transparent; "
                             "border-radius: 3px; padding: 5px; margin: 2px"},
    {"QToolBar QToolButton:hover", "border: 1px solid #c0c0c0; border-radius: 3px"},
    {"QTabWidget::pane", "background-color: %2; border: 2px solid %5; border-radius: 4px"},
    {"QTabBar::tab", "color: #333333; background-color: %9; padding: 6px 14px; border: 1px solid %5; "
                     "border-bottom: none; margin-right: 2px; border-top-left-radius: 4px; "
                     "border-top-right-radius: 4px"},
    {"QTabBar::tab:selected", "background-color: %2; border-bottom: 2px solid %2"},
    {"QTabBar::tab:hover", "background-color: %8"},
    {"QTreeWidget", "color: #333333; background-color: white; border: 1px solid #bbb"},
    {"QTreeWidget::item", "color: #333333"},
    {"QComboBox", "color: #333333; background-color: white; border: 1px solid #bbb; border-radius: 3px; "
                  "padding: 4px 20px 4px 8px; min-width: 150px"},
    {"QComboBox::drop-down", "background-color: %7; border-left: 1px solid #bbb; border-top-right-radius: 3px; "
                             "border-bottom-right-radius: 3px; width: 18px"},
    {"QComboBox QAbstractItemView", "color: #333333; background-color: white; border: 1px solid %5; "
                                    "selection-background-color: %7; selection-color: #333333"},
    {"QComboBox[class=\"darkStyle\"]", "border: 1px solid #ccc; border-radius: 3px; padding: 4px 20px 4px 8px; "
                                       "min-width: 130px"},
    {"QComboBox[class=\"darkStyle\"]::drop-down", "subcontrol-origin: padding; subcontrol-position: center right; "
                                                  "width: 20px; border-left: 1px solid #555555"},
    {"QComboBox[class=\"darkStyle\"]::down-arrow", "image: none; width: 0; height: 0; border-left: 3px solid "
                                                   "transparent; border-right: 3px solid transparent; border-top: "
                                                   "3px solid white; margin: 0 3px"},
    {"QComboBox[class=\"darkStyle\"] QAbstractItemView", "border: 1px solid #555555; selection-background-color: "
                                                         "%6; background-color: #2a2a2a; color: white; "
                                                         "selection-color: white"},
    // A dark list's rows: a list drawn as a menu takes their colours from
    // the combo (the dark text of the white box), not from the view, and the
    // selected row's text would be the light lists' dark grey; both were
    // unreadable on the dark list.
    {"QComboBox[class=\"darkStyle\"]::item", "color: white"},
    {"QComboBox[class=\"darkStyle\"]::item:selected", "color: white; background-color: %6"},
    {"QCheckBox", "color: #333333; spacing: 8px"},
    {"QSpinBox", "color: #333333; height: 20px; width: 130px; font-size: 10pt; padding: 4px 20px 4px 8px; "
                 "border: 1px solid #bbb; border-radius: 3px; background-color: white"},
    {"QSpinBox::up-button, QSpinBox::down-button", "width: 20px"},
};

}  // namespace

ThemeColors themeColors(const QColor& background, const QColor& title)
{
    const Hsl bg = hslOf(background);
    const Hsl tt = hslOf(title);
    const bool grey = bg.s < 20;
    // Takes k percent of the background's saturation and holds it between 20 and 180, at a fixed
    // lightness. With k = 25, a saturation of 100 gives 25, while 40 would give 10 and is raised
    // to 20. A nearly colourless background gets plain greys instead, as that floor would tint it.
    const auto shade = [&](int k, int lightness) {
        return grey ? QColor::fromHsl(0, 0, lightness)
                    : QColor::fromHsl(bg.h, std::clamp(bg.s * k / 100, 20, 180), lightness);
    };
    // The group title is 20 darker than the title colour, within 40 to 90, so it stays readable on
    // the pale panes: a title lightness of 100 gives 80, and one of 49 gives 40 rather than 29.
    const int groupLightness = std::clamp(tt.l - 20, 40, 90);
    // Half the title's saturation, held between 30 and 120: 200 gives 100, 50 gives 30 and 250
    // gives 120.
    const int paleSaturation = tt.s > 241 ? 120 : tt.s <= 61 ? 30 : tt.s / 2;
    ThemeColors c;
    c.body = shade(25, 240);
    c.pane = shade(30, 233);
    c.toolBar = shade(35, 225);
    c.border = opaque(title);
    c.groupTitle = grey ? QColor::fromHsl(0, 0, groupLightness)
                        : QColor::fromHsl(tt.h, std::clamp(tt.s, 80, 200), groupLightness);
    c.paleAccent = grey ? QColor::fromHsl(0, 0, 210) : QColor::fromHsl(tt.h, paleSaturation, 210);
    c.toolBarLine = shade(45, 215);
    c.tab = shade(28, 228);
    return c;
}

QString buildDialogStyleSheet(const QColor& background, const QColor& title)
{
    const ThemeColors c = themeColors(background, title);
    // The colours land on %1, %2, %3, %5, %6, %7, %8 and %9 in the order of the final call. A rule
    // that used %4 would take the border colour and move each later colour on by one number. While
    // the rules are joined, both texts go in by a single two-argument call, which does not look
    // inside inserted text, so the colour placeholders survive until the end.
    QString sheet;
    for (const auto& [selector, declarations] : kRules)
        sheet += QStringLiteral("%1 { %2; }\n").arg(QString::fromUtf8(selector), QString::fromUtf8(declarations));
    // The template has no %4: the multi-argument arg fills the numbered
    // placeholders in ascending order, in one pass.
    return sheet.arg(c.body.name(), c.pane.name(), c.toolBar.name(), c.border.name(), c.groupTitle.name(),
                     c.paleAccent.name(), c.toolBarLine.name(), c.tab.name());
}

}  // namespace dialogtheme

QSize DialogZoom::zoomTo(double factor)
{
    m_factor = std::clamp(factor, kMinimum, kMaximum);
    m_normalSize = QSize(int(m_baseSize.width() * m_factor), int(m_baseSize.height() * m_factor));
    return m_normalSize;
}

std::optional<QSize> DialogZoom::zoomIn()
{
    // A step during full screen changes neither the factor nor the remembered size, so leaving
    // full screen still finds the size from before.
    if (m_fullScreen)
        return std::nullopt;
    return zoomTo(std::min(m_factor + kStep, kMaximum));
}

std::optional<QSize> DialogZoom::zoomOut()
{
    if (m_fullScreen)
        return std::nullopt;
    return zoomTo(std::max(m_factor - kStep, kMinimum));
}

std::optional<QSize> DialogZoom::reset()
{
    if (m_fullScreen)
        return std::nullopt;
    return zoomTo(1.0);
}

// Needs the window's size from before it grows, because that is what leaveFullScreen hands back.
// The zoom factor is left alone, so the next step goes on from it even if the window had been
// resized by hand.
void DialogZoom::enterFullScreen(const QSize& currentSize)
{
    m_normalSize = currentSize;
    m_fullScreen = true;
}

QSize DialogZoom::leaveFullScreen()
{
    m_fullScreen = false;
    return m_normalSize;
}
