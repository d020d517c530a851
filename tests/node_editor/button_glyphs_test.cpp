// The labels of buttons as the installed fonts draw them: the node edit
// dialog's toolbar and the variable manager's row of buttons under its
// table, in each of their states. Every character of a label comes from a
// font that has it, and is not the empty box a font draws for a character
// it lacks; the symbol a label begins with is a glyph of that font's own,
// neither its box nor blank.

#include "edit_dialog_fixture.h"

#include "variable_dialogs/typed_variable_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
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

// A button by the dialog that shows it and its label, the button pressed
// first to show that label (the same button pressed again takes it back),
// and the symbol the label begins with (none for a label of words only).
enum class Host { NodeToolbar, VariableManager };

struct GlyphCase {
    Host host;
    const char* label;
    const char* pressedFirst;
    const char* symbol;
};

const GlyphCase kButtons[] = {
    {Host::NodeToolbar, "🔍+ 放大", nullptr, "🔍"},
    {Host::NodeToolbar, "🔍- 缩小", nullptr, "🔍"},
    {Host::NodeToolbar, "↺ 重置", nullptr, "↺"},
    {Host::NodeToolbar, "⛶ 全屏", nullptr, "⛶"},
    {Host::NodeToolbar, "⊡ 还原", "⛶ 全屏", "⊡"},
    {Host::NodeToolbar, "撤销", nullptr, nullptr},
    {Host::NodeToolbar, "重做", nullptr, nullptr},
    {Host::NodeToolbar, "编译", nullptr, nullptr},
    {Host::NodeToolbar, "清空程序", nullptr, nullptr},
    {Host::NodeToolbar, "变量索引", nullptr, nullptr},
    {Host::NodeToolbar, "▶▶ 右侧面板", nullptr, "▶"},
    {Host::NodeToolbar, "◀▶ 右侧面板", "▶▶ 右侧面板", "◀"},
    {Host::NodeToolbar, "自定义…", nullptr, nullptr},
    {Host::VariableManager, "➕ 添加", nullptr, "➕"},
    {Host::VariableManager, "✏️ 编辑", nullptr, "✏"},
    {Host::VariableManager, "☑️ 选择", nullptr, "☑"},
    {Host::VariableManager, "❌ 取消选择", "☑️ 选择", "❌"},
    {Host::VariableManager, "🗸 全选", "☑️ 选择", "🗸"},
    {Host::VariableManager, "🗴 取消全选", "☑️ 选择", "🗴"},
    {Host::VariableManager, "🗑️ 删除", nullptr, "🗑"},
    {Host::VariableManager, "🏷️ 别名", nullptr, "🏷"},
    {Host::VariableManager, "📝 设值", nullptr, "📝"},
};

// The shown button of `root` that carries `label`.
QAbstractButton* shownButton(QWidget* root, const QString& label)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->text() == label && button->isVisible())
            return button;
    return nullptr;
}

// Why the symbol is not drawn with a glyph of its own, or "" when it is.
std::string symbolFault(const QString& symbol, const QFont& font)
{
    const QList<QGlyphRun> runs = glyphRunsOf(symbol, font);
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
        return "not one glyph";
    const QRawFont symbolFont = runs.first().rawFont();
    const std::string family = symbolFont.familyName().toStdString();
    const quint32 glyph = runs.first().glyphIndexes().first();
    if (glyph == 0 || !symbolFont.supportsCharacter(symbol.toUcs4().first()))
        return "no installed font has it (fonts-symbola), drawn with " + family;
    const QImage image = drawn(symbolFont, glyph);
    if (image == drawn(symbolFont, 0))
        return family + " draws its box";
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    if (image == blank)
        return family + " draws nothing";
    return "";
}

class ButtonGlyphsTest : public EditDialogFixture {};

TEST_F(ButtonGlyphsTest, EveryLabelIsDrawnWithGlyphsOfAnInstalledFont)
{
    auto node = makeNode(S("传送带"));
    NodeEditDialog* dialog = open(node);
    ASSERT_NE(dialog, nullptr);
    dialog->resize(1400, 860);   // the whole toolbar in view
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TypedVariableDialog manager(TypedVariableDialog::GlobalMode);
    manager.showTypeListView();
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    const auto rootOf = [&](Host host) -> QWidget* {
        return host == Host::NodeToolbar ? static_cast<QWidget*>(dialog->toolBar()) : &manager;
    };

    for (const GlyphCase& c : kButtons) {
        SCOPED_TRACE(c.label);
        QAbstractButton* toggle = c.pressedFirst ? shownButton(rootOf(c.host), S(c.pressedFirst)) : nullptr;
        if (c.pressedFirst) {
            ASSERT_NE(toggle, nullptr) << c.pressedFirst;
            toggle->click();
        }
        QAbstractButton* button = shownButton(rootOf(c.host), S(c.label));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(fontsDrawingABox(button->text(), button->font()), "");
        if (c.symbol) {
            ASSERT_TRUE(button->text().startsWith(S(c.symbol)));
            EXPECT_EQ(symbolFault(S(c.symbol), button->font()), "");
        }
        if (toggle)
            toggle->click();
    }

    // The table holds every label of the toolbar as opened.
    for (QAction* action : dialog->toolBar()->actions()) {
        auto* button = qobject_cast<QToolButton*>(dialog->toolBar()->widgetForAction(action));
        if (!button)
            continue;   // separators and the theme box
        EXPECT_TRUE(std::any_of(std::begin(kButtons), std::end(kButtons),
                                [&](const GlyphCase& c) {
                                    return c.host == Host::NodeToolbar && S(c.label) == button->text();
                                }))
            << button->text().toStdString();
    }
}

} // namespace
