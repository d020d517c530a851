#pragma once

// The built orvanta run as a script runs it: in a folder that is also its
// private HOME, with no display (and, unless kept, no platform setting),
// and what it leaves on standard output, standard error and in its exit code.

#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct OrvantaRun {
    bool finished = false;
    int exitCode = -1;   // -1 also when it crashed or did not start
    QByteArray out;
    QByteArray err;
};

inline OrvantaRun runOrvanta(const QString& folder, const QStringList& arguments, bool keepPlatform = false)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder);
    env.insert("XDG_CONFIG_HOME", QDir(folder).filePath(".config"));
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XDG_RUNTIME_DIR");   // the toolkit warns about it when it is missing
    if (!keepPlatform)
        env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(testsupport::orvantaExecutable(), arguments);
    OrvantaRun result;
    if (!process.waitForStarted(10000))
        return result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
