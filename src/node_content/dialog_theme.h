#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

// The node edit dialog's look and size as plain rules: the style sheet
// derived from a background and a title colour, and the zoom steps and
// full-screen switch over the dialog's base size.
namespace dialogtheme {

// The eight colours the style sheet is made of (alpha of the inputs ignored).
struct ThemeColors {
    QColor body;          // lightest background shade
    QColor pane;          // group boxes, tab pane, selected tab
    QColor toolBar;
    QColor border;        // the title colour itself
    QColor groupTitle;    // deeper tone of the title colour
    QColor paleAccent;    // combo buttons and selections
    QColor toolBarLine;   // tool bar's lower border, tab hover
    QColor tab;           // unselected tabs
};
ThemeColors themeColors(const QColor& background, const QColor& title);
QString buildDialogStyleSheet(const QColor& background, const QColor& title);

}  // namespace dialogtheme

// Zoom factor (0.5 … 2.0 in steps of 0.1), the base size at zoom 1.0, the
// normal size (the last zoomed size, or the size at entering full screen)
// and the full-screen flag. The sizes are what the steps compute; the
// dialog's own minimum size may make the window larger.
class DialogZoom {
public:
    static constexpr double kMinimum = 0.5;
    static constexpr double kMaximum = 2.0;
    static constexpr double kStep = 0.1;

    void setBaseSize(const QSize& size) { m_baseSize = size; }
    QSize baseSize() const { return m_baseSize; }
    QSize normalSize() const { return m_normalSize; }
    double factor() const { return m_factor; }
    bool fullScreen() const { return m_fullScreen; }

    // Clamps the factor; returns the size for it, which becomes the normal size.
    QSize zoomTo(double factor);
    // Nothing (no value) while in full screen.
    std::optional<QSize> zoomIn();
    std::optional<QSize> zoomOut();
    std::optional<QSize> reset();

    void enterFullScreen(const QSize& currentSize);
    // The size to return to: the one the dialog had when entering.
    QSize leaveFullScreen();

private:
    QSize m_baseSize{1200, 700};
    QSize m_normalSize{1200, 700};
    double m_factor = 1.0;
    bool m_fullScreen = false;
};
