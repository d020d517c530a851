#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

// The icon of a command: the image the program ships as :/icons/<resource>.png
// where it ships one, else the desktop icon theme's icon of the same meaning
// (a freedesktop name such as "document-open"), else no icon at all, so that
// the command shows its text instead of an empty square.
QIcon commandIcon(const char* resource, const char* themeName);

// Whether the icon draws anything at that size: an icon made from an image
// file that does not exist is not null, but every pixmap of it is.
bool iconDrawsAt(const QIcon& icon, const QSize& size);

// Every tool button of the bar whose command has no icon to draw shows its
// text instead of an empty square.
void showTextWhereNoIcon(QToolBar* bar);

// The icon theme scripts/install-deps.sh installs; it stands in where the
// desktop names no theme or its theme lacks an icon.
inline constexpr const char* kInstalledIconTheme = "Adwaita";
