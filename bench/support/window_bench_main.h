#pragma once

// The main of a benchmark over the main window: Qt on the offscreen
// platform, no log lines, and settings in a home of its own, so a run
// neither reads nor changes the user's.

#include "bench_main.h"
#include "offscreen_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace benchsupport {

inline int runWindowBenchmarks(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    OffscreenApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    runBenchmarks(argc, argv);
    return 0;
}

} // namespace benchsupport
