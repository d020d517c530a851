#include "app/dump_mode.h"

#include "app/image_text.h"
#include "app/mainwindow.h"
#include "graph/node_scene.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace dumpmode {

namespace {

void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int runDumpRawEncodingInEventLoop(const QString& path, MainWindow& window, std::FILE* out)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return NoSuchFile;
    if (!window.getScene())
        return NoScene;

    try {
        if (!window.loadProjectForDump(path))
            return LoadFailed;
    } catch (...) {
        return LoadFailed;
    }

    settle();

    const std::shared_ptr<Scene> scene = window.getScene();
    if (!scene)
        return NoScene;
    if (scene->getNodes().isEmpty())
        return NoNodes;

    ProgramImageResult image;
    try {
        const std::optional<QByteArray> commBytes = window.tryAssembleCommInterfaceEncodings(nullptr);
        if (!commBytes)
            return EncodingFailed;
        image = buildProgramImage(scene, *commBytes);
    } catch (...) {
        return EncodingFailed;
    }
    if (!image.ok)
        return EncodingFailed;

    const QByteArray line = image.text.toUtf8() + '\n';
    if (std::fwrite(line.constData(), 1, size_t(line.size()), out) != size_t(line.size()) || std::fflush(out) != 0)
        return EncodingFailed;
    return Printed;
}

int runDumpMode(const QString& path, MainWindow& window)
{
    int result = 0;
    QTimer::singleShot(0, &window, [&]() {
        result = runDumpRawEncodingInEventLoop(path, window);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}

} // namespace dumpmode
