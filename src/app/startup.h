#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What the entry function decides before the window exists: the dump path
// of the command line, the quiet set-up of dump mode and the window's place.
namespace startup {

// The project to dump, or an empty text for the interactive mode. The
// arguments are those after the program name. "--dump-raw" followed by an
// argument takes that argument; any other argument ending in ".json" (any
// letter case) is taken itself; the first match wins, the rest is ignored.
QString findDumpPath(const QStringList& arguments);
// The same over argv, each argument converted from the local 8-bit encoding;
// usable before the application object exists.
QString findDumpPath(int argc, char** argv);

// Drops every Qt debug, warning, critical and fatal message.
void quietQtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Dump mode: the default logger becomes "__quiet_dump__" with a null sink,
// every logger and the global level go off, and Qt's messages are dropped.
// Called before the application object is created, so nothing that the
// toolkit prints while it starts can reach standard error.
void enterQuietDumpMode();
bool isQuietDumpMode();

// The window's geometry (client area) for the available screen area, or the
// fixed fallback without a screen: 85 % of each side, at most 1920 x 1080,
// and no smaller than the window's minimum (which it would grow to anyway),
// centred without the area's origin.
QRect windowGeometryFor(const std::optional<QSize>& available, const QSize& minimum = QSize(0, 0));

// What every run does once the application object exists: the organization
// and application name under which every QSettings of the program is
// stored, and for the window Qt's own texts in Chinese. The dump shows no
// window and loads no translation.
void prepareApplication(bool interactive);

// Installs Qt's Chinese translations (its dialogs and standard buttons:
// Yes/No, Cancel, the file dialog) from `folder` (Qt's translations path by
// default) on the application, whatever the system locale: every text of
// the program is Chinese, and Qt's own would otherwise follow a C or
// English locale. False, with nothing installed, when they are not there;
// Qt's texts then stay English.
bool installQtTranslations(const QString& folder = QString());

} // namespace startup
