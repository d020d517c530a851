/*
 * Sets up the process once for the fuzz entries and gives them a scratch folder, an event pump and
 * a way to stop with a message. initProcess() comes first, since it creates the application the
 * other Qt calls rely on.
 */
#include "fuzz_support.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {

void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Created on first use and removed at normal exit; fail() aborts, so the folder then stays behind.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void initProcess()
{
    static const bool done = [] {
        // The platform is chosen when QApplication is constructed, so this has to be set before
        // it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A private home: nothing a parser might save lands in the user's.
        qputenv("HOME", scratch().path().toLocal8Bit());
        // Static because QApplication keeps referring to argc and argv after its constructor
        // returns.
        static int argc = 1;
        static char name[] = "orvanta-fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);   // lives as long as the process
        qInstallMessageHandler(dropQtMessage);
        spdlog::set_default_logger(
            std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
        return true;
    }();
    (void)done;
}

QString scratchPath(const QString& name)
{
    return scratch().filePath(name);
}

QString writeScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes(data, size)) != qint64(size))
        fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

void runPendingEvents()
{
    QCoreApplication::processEvents();
    // processEvents() alone does not run deferred deletes here, as no event loop is being
    // executed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzsupport
