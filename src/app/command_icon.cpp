#include "app/command_icon.h"

#include <QAction>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

namespace {

// Qt looks an icon up only in the theme the platform names and in that
// theme's fallback. A plain X11 session names no theme, and the offscreen
// platform names none and searches no system folder either; there the
// installed theme becomes the theme, and elsewhere the fallback of the
// desktop's own theme. The system's icon folders are searched on every
// platform.
void reachInstalledIconTheme()
{
    static bool reached = false;
    if (reached)
        return;
    reached = true;
    QStringList searchPaths = QIcon::themeSearchPaths();
    const QStringList systemFolders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    for (const QString& folder : systemFolders)
        if (!searchPaths.contains(folder))
            searchPaths.append(folder);
    QIcon::setThemeSearchPaths(searchPaths);
    const QString installed = QString::fromLatin1(kInstalledIconTheme);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(installed);
    else if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(installed);
}

} // namespace

QIcon commandIcon(const char* resource, const char* themeName)
{
    if (resource && *resource) {
        const QString path = QStringLiteral(":/icons/%1.png").arg(QString::fromUtf8(resource));
        if (QFile::exists(path))
            return QIcon(path);
    }
    if (themeName && *themeName) {
        reachInstalledIconTheme();
        return QIcon::fromTheme(QString::fromLatin1(themeName));
    }
    return QIcon();
}

bool iconDrawsAt(const QIcon& icon, const QSize& size)
{
    return !icon.isNull() && !icon.pixmap(size).isNull();
}

void showTextWhereNoIcon(QToolBar* bar)
{
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (button && !iconDrawsAt(action->icon(), bar->iconSize()))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}
