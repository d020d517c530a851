// The labels of the node edit dialog's toolbar as the installed fonts draw
// them: every character of every label, the full-screen button's symbol in
// both of its states included, comes from a font that has it, and is not
// the empty box a font draws for a character it lacks.

#include "edit_dialog_fixture.h"

#include <QAction>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <string>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The glyph runs `text` is drawn with in `font`, the fallback fonts included.
QList<QGlyphRun> glyphRunsOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// The fonts in which `text` has characters drawn with glyph 0, the box of a
// character the font lacks (a character no installed font has is drawn with
// the label's own font); empty when every character has its glyph.
std::string fontsDrawingABox(const QString& text, const QFont& font)
{
    QStringList fonts;
    for (const QGlyphRun& run : glyphRunsOf(text, font))
        if (run.glyphIndexes().contains(0u))
            fonts << run.rawFont().familyName();
    return fonts.join(QStringLiteral(", ")).toStdString();
}

QImage drawn(const QRawFont& font, quint32 glyph)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(8, 48)});
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return image;
}

class ToolbarGlyphsTest : public EditDialogFixture {};

TEST_F(ToolbarGlyphsTest, EveryLabelIsDrawnWithGlyphsOfAnInstalledFont)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(1400, 860);   // the whole toolbar in view
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    QStringList labels;
    for (QAction* action : dialog->toolBar()->actions()) {
        auto* button = qobject_cast<QToolButton*>(dialog->toolBar()->widgetForAction(action));
        if (!button)
            continue;   // separators and the theme box
        labels << button->text();
        EXPECT_EQ(fontsDrawingABox(button->text(), button->font()), "") << button->text().toStdString();
    }
    ASSERT_TRUE(labels.contains(S("⛶ 全屏"))) << labels.join(' ').toStdString();

    auto* fullScreen = qobject_cast<QToolButton*>(dialog->toolBar()->widgetForAction(dialog->fullScreenAction()));
    ASSERT_NE(fullScreen, nullptr);
    dialog->fullScreenAction()->trigger();
    ASSERT_EQ(fullScreen->text(), S("⊡ 还原"));
    EXPECT_EQ(fontsDrawingABox(fullScreen->text(), fullScreen->font()), "");
    dialog->fullScreenAction()->trigger();
    ASSERT_EQ(fullScreen->text(), S("⛶ 全屏"));

    // The symbol comes from a font that has it, and what that font draws
    // for it is a glyph of its own, not its box.
    const QList<QGlyphRun> runs = glyphRunsOf(S("⛶"), fullScreen->font());
    ASSERT_EQ(runs.size(), 1);
    const QRawFont symbolFont = runs.first().rawFont();
    EXPECT_TRUE(symbolFont.supportsCharacter(U'⛶')) << symbolFont.familyName().toStdString();
    ASSERT_EQ(runs.first().glyphIndexes().size(), 1);
    const quint32 glyph = runs.first().glyphIndexes().first();
    ASSERT_NE(glyph, 0u) << "no installed font has U+26F6 (fonts-symbola)";
    const QImage symbol = drawn(symbolFont, glyph);
    EXPECT_NE(symbol, drawn(symbolFont, 0));
    QImage blank(symbol.size(), symbol.format());
    blank.fill(Qt::white);
    EXPECT_NE(symbol, blank);
}

} // namespace
