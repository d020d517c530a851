// Where a command's icon comes from: the image the program ships, else the
// icon of the same meaning in the icon theme scripts/install-deps.sh
// installs, else none, and then a tool button shows its text.
#include "app/command_icon.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct IconCase {
    const char* resource;
    const char* theme;
    bool draws;
    const char* themeIconShown;   // the theme icon's name, empty for a shipped image
};

TEST(CommandIcon, ShippedImageThenThemeIconThenNone)
{
    const IconCase cases[] = {
        // A shipped image (the variable store's type icons are) wins.
        {"type_b", "document-new", true, ""},
        // No image of that name ships: the theme's icon.
        {"open", "document-open", true, "document-open"},
        {"save", "document-save-as", true, "document-save-as"},
        {nullptr, "list-add", true, "list-add"},
        // Neither: nothing to draw.
        {"open", nullptr, false, ""},
        {"open", "no-such-icon-in-any-theme", false, ""},
        {nullptr, nullptr, false, ""},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(std::string(c.resource ? c.resource : "-") + " " + (c.theme ? c.theme : "-"));
        const QIcon icon = commandIcon(c.resource, c.theme);
        EXPECT_EQ(iconDrawsAt(icon, QSize(24, 24)), c.draws);
        if (c.draws) {
            EXPECT_EQ(icon.name(), QString::fromLatin1(c.themeIconShown));
        }
    }
}

// An icon made from an image file that does not exist is not null, yet it
// draws nothing: that is what made the toolbar's buttons empty squares.
TEST(CommandIcon, AnIconOfAMissingImageDrawsNothing)
{
    const QIcon missing(QStringLiteral(":/icons/open.png"));
    EXPECT_FALSE(missing.isNull());
    EXPECT_FALSE(iconDrawsAt(missing, QSize(24, 24)));
    EXPECT_FALSE(iconDrawsAt(QIcon(), QSize(24, 24)));
    EXPECT_TRUE(iconDrawsAt(QIcon(QStringLiteral(":/icons/type_f.png")), QSize(24, 24)));
}

TEST(CommandIcon, ToolButtonsWithoutAnIconShowTheirText)
{
    QToolBar bar;
    QAction* blank = bar.addAction(QIcon(QStringLiteral(":/icons/open.png")), QStringLiteral("打开"));
    QAction* none = bar.addAction(QStringLiteral("新建"));
    QAction* drawn = bar.addAction(commandIcon(nullptr, "document-save"), QStringLiteral("保存"));
    bar.addSeparator();
    showTextWhereNoIcon(&bar);
    const auto styleOf = [&bar](QAction* action) {
        return qobject_cast<QToolButton*>(bar.widgetForAction(action))->toolButtonStyle();
    };
    EXPECT_EQ(styleOf(blank), Qt::ToolButtonTextOnly);
    EXPECT_EQ(styleOf(none), Qt::ToolButtonTextOnly);
    EXPECT_EQ(styleOf(drawn), Qt::ToolButtonIconOnly);
}

} // namespace
