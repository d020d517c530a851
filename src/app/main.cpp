/*
 * Starts the program in one of two modes, chosen from the command line: a dump path runs the dump
 * without a window, anything else shows the main window and runs the event loop until it ends.
 * Console encoding, locale and logging are set first, so that all later messages use them. The
 * platform plugin is picked from the environment while the application object is built, so the
 * dump's choice of it has to be made before that. Meta types, the variable manager and the byte
 * counter are set up ahead of both modes, and either mode's result becomes the exit code.
 */
#include "app/dump_mode.h"
#include "app/instruction_byte_counter.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/console.h"
#include "resources/component_config_dialog.h"
#include "variables/typed_variable_manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <spdlog/spdlog.h>

#include <clocale>
#include <optional>

namespace {

void placeWindow(MainWindow& window)
{
    // Stays empty when there is no primary screen and is passed on all the same, so
    // windowGeometryFor settles that case too.
    std::optional<QSize> available;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        available = screen->availableGeometry().size();
        spdlog::info("检测到屏幕分辨率: {}x{}", available->width(), available->height());
    }
    const QRect geometry = startup::windowGeometryFor(available, window.minimumSize());
    if (available) {
        spdlog::info("设置窗口大小: {}x{}, 位置: ({}, {})", geometry.width(), geometry.height(), geometry.x(),
                     geometry.y());
    } else {
        spdlog::warn("无法获取屏幕信息，使用默认窗口大小");
    }
    window.setGeometry(geometry);
}

} // namespace

int main(int argc, char* argv[])
{
    platform::switchConsoleToUtf8();
    // A null result means the name is unknown here and leaves the locale unchanged. Windows takes
    // ".UTF8"; other systems get the second name.
    if (!std::setlocale(LC_ALL, ".UTF8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->set_level(spdlog::level::debug); });
    spdlog::set_level(spdlog::level::debug);
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");

    // The command line is read before the application object exists, so the
    // dump is quiet before the toolkit can print anything while it starts.
    const QString dumpPath = startup::findDumpPath(argc, argv);
    if (!dumpPath.isEmpty()) {
        startup::enterQuietDumpMode();
        // The dump never shows a window: it needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        startup::prepareApplication(dumpPath.isEmpty());

        // Registered under the names used in signal signatures, so that queued connections can
        // copy and carry these values.
        qRegisterMetaType<ComponentConfigDialog::IoConfig>("ComponentConfigDialog::IoConfig");
        qRegisterMetaType<QList<ComponentConfigDialog::IoConfig>>("QList<ComponentConfigDialog::IoConfig>");
        qRegisterMetaType<ComponentConfigDialog::DeviceConfig>("ComponentConfigDialog::DeviceConfig");

        // 0x10000 is 65536 bytes, the 64 KB that the log line names.
        TypedVariableManager::getInstance()->initialize(0x10000);
        installInstructionByteCounter();
        if (!startup::isQuietDumpMode())
            spdlog::info("类型变量管理器已初始化，内存池大小为64KB字节");

        if (!dumpPath.isEmpty()) {
            // The dump reads the project without a window and shows nothing.
            exitCode = dumpmode::runDump(dumpPath);
        } else {
            // Lives inside this branch, so it is destroyed after exec() returns and before the
            // application object, which widgets must not outlive.
            MainWindow window;
            placeWindow(window);
            window.show();
            exitCode = QApplication::exec();
        }
    }
    return exitCode;
}
