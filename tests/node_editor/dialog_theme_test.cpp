/*
 * Checks the colours that a background and a title colour yield, the dialog style sheet made from
 * the same two inputs, and the size arithmetic of the dialog zoom. The colour tests compare HSL
 * values, where a grey background and a coloured one follow different rules. The style sheet test
 * then looks for some of those colours as hex text. The zoom test is one long sequence on a single
 * object, so each expectation depends on the calls before it.
 */
#include "node_content/dialog_theme.h"

#include <gtest/gtest.h>

namespace {

using dialogtheme::ThemeColors;

int lightness(const QColor& c) { return c.lightness(); }

TEST(DialogTheme, GreyBackgroundGivesPureGreyShades)
{
    // The title varies in hue and alpha, yet even the pale accent must stay grey, because the
    // background has no saturation.
    for (const char* title : {"#FF313131", "#FF2E86C1", "#80C0392B"}) {
        const ThemeColors c = dialogtheme::themeColors(QColor::fromString("#E3212121"), QColor::fromString(title));
        const QColor shades[] = {c.body, c.pane, c.toolBar, c.toolBarLine, c.tab, c.paleAccent};
        const int expected[] = {240, 233, 225, 215, 228, 210};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(shades[i].hslSaturation(), 0) << title << " " << i;
            EXPECT_EQ(lightness(shades[i]), expected[i]) << title << " " << i;
        }
    }
    const ThemeColors standard =
        dialogtheme::themeColors(QColor::fromString("#E3212121"), QColor::fromString("#FF313131"));
    // #313131 has lightness 49; 49 - 20 = 29 is raised to the floor of 40. Saturation stays 0, so
    // the floor of 80 that coloured titles get must not apply to a grey one.
    EXPECT_EQ(standard.groupTitle, QColor::fromHsl(0, 0, 40));
    EXPECT_EQ(standard.border.name(), QStringLiteral("#313131"));
}

TEST(DialogTheme, ColouredBackgroundKeepsItsHue)
{
    const QColor background = QColor::fromString("#E31E3A5F");   // dark blue preset
    const QColor title = background.darker(150);
    const ThemeColors c = dialogtheme::themeColors(background, title);
    const QColor opaque(background.red(), background.green(), background.blue());
    const int s = opaque.hslSaturation();
    struct Case {
        QColor shade;
        int k, l;
    } cases[] = {{c.body, 25, 240}, {c.pane, 30, 233}, {c.toolBar, 35, 225}, {c.toolBarLine, 45, 215},
                 {c.tab, 28, 228}};
    // Each shade takes k percent of the background's saturation in integer arithmetic, held to
    // 20..180. Here the saturation is about 132, so the body gets 132 * 25 / 100 = 33.
    for (const Case& e : cases)
        EXPECT_EQ(e.shade, QColor::fromHsl(opaque.hslHue(), std::clamp(s * e.k / 100, 20, 180), e.l)) << e.k;
    const QColor t = title.toRgb();
    EXPECT_EQ(c.groupTitle,
              QColor::fromHsl(t.hslHue(), std::clamp(t.hslSaturation(), 80, 200), std::clamp(t.lightness() - 20, 40, 90)));
}

TEST(DialogTheme, PaleAccentFollowsTheTitleSaturationInSteps)
{
    // The background is a saturated green, so an accent of hue 0 can only come from the title.
    const QColor background = QColor::fromHsl(120, 200, 100);
    struct Case {
        QColor title;
        QColor accent;
    } cases[] = {
        {QColor(255, 0, 0), QColor::fromHsl(0, 120, 210)},      // saturation 255
        {QColor(100, 90, 90), QColor::fromHsl(0, 30, 210)},     // saturation 13
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogtheme::themeColors(background, c.title).paleAccent, c.accent) << c.title.name().toStdString();
}

TEST(DialogTheme, StyleSheetIgnoresAlphaAndFillsEveryPlaceholder)
{
    const QString a = dialogtheme::buildDialogStyleSheet(QColor::fromString("#E3212121"), QColor::fromString("#FF313131"));
    const QString b = dialogtheme::buildDialogStyleSheet(QColor::fromString("#10212121"), QColor::fromString("#20313131"));
    EXPECT_EQ(a, b);
    // A leftover % would be a placeholder that no colour replaced.
    EXPECT_FALSE(a.contains(u'%'));
    // The hex greys are the lightness values from the tests above: f0 is 240 (body), e9 is 233
    // (pane) and 28 is 40 (group title).
    EXPECT_TRUE(a.contains(QStringLiteral("#dialogBody { background-color: #f0f0f0; }"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 5px; "
                                          "color: #282828; font-weight: bold; }")));
    EXPECT_TRUE(a.contains(QStringLiteral("QTabBar::tab:selected { background-color: #e9e9e9; border-bottom: 2px "
                                          "solid #e9e9e9; }")));
    EXPECT_TRUE(a.contains(QStringLiteral("border: 2px solid #313131")));
}

TEST(DialogZoom, StepsClampAndFullScreenFreezesThem)
{
    DialogZoom zoom;
    zoom.setBaseSize({1200, 700});
    for (int i = 0; i < 5; ++i)
        zoom.zoomIn();
    // Five steps of 0.1 from 1.0; the tolerance absorbs the rounding of repeated additions, while
    // the limits below are compared as exact values.
    EXPECT_NEAR(zoom.factor(), 1.5, 1e-9);
    EXPECT_EQ(zoom.normalSize(), QSize(1800, 1050));
    for (int i = 0; i < 10; ++i)
        zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.factor(), 2.0);
    EXPECT_EQ(zoom.normalSize(), QSize(2400, 1400));
    for (int i = 0; i < 30; ++i)
        zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.factor(), 0.5);
    // Below the dialog's minimum: the stored size stays what the step computes.
    EXPECT_EQ(zoom.normalSize(), QSize(600, 350));
    // zoomTo clamps to the same 0.5..2.0 range as the steps and returns the resulting size.
    EXPECT_EQ(zoom.zoomTo(3.0), QSize(2400, 1400));
    EXPECT_EQ(zoom.zoomTo(0.1), QSize(600, 350));
    EXPECT_EQ(zoom.zoomTo(1.1), QSize(1320, 770));

    zoom.enterFullScreen({900, 600});
    EXPECT_FALSE(zoom.zoomIn());
    EXPECT_FALSE(zoom.zoomOut());
    EXPECT_FALSE(zoom.reset());
    EXPECT_NEAR(zoom.factor(), 1.1, 1e-9);
    // Leaving gives back the size passed on entering, not the 1320 x 770 that factor 1.1 yields.
    EXPECT_EQ(zoom.leaveFullScreen(), QSize(900, 600));
    EXPECT_EQ(zoom.reset(), QSize(1200, 700));
}

}  // namespace
