/*
 * Holds the steps a program takes around creating its application object: choosing a dump path,
 * silencing output, placing the window and loading Qt's translations. The path search and the
 * silencing need no application object, whereas installing translations does. The quiet state is
 * one process-wide flag that is set and never cleared here.
 */
#include "app/startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

namespace startup {

namespace {
bool g_quietDumpMode = false;
} // namespace

QString findDumpPath(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // As the last argument, "--dump-raw" has no value to take and is passed over like any
        // other argument.
        if (argument == QStringLiteral("--dump-raw") && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (argument.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            return argument;
    }
    return QString();
}

QString findDumpPath(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return findDumpPath(arguments);
}

void quietQtMessageHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

void enterQuietDumpMode()
{
    g_quietDumpMode = true;
    std::shared_ptr<spdlog::logger> quiet = spdlog::get("__quiet_dump__");
    // spdlog refuses to create a second logger under a registered name, so a repeated call reuses
    // the first.
    if (!quiet)
        quiet = spdlog::create<spdlog::sinks::null_sink_mt>("__quiet_dump__");
    spdlog::set_default_logger(quiet);
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->set_level(spdlog::level::off); });
    spdlog::set_level(spdlog::level::off);
    qInstallMessageHandler(quietQtMessageHandler);
}

bool isQuietDumpMode()
{
    return g_quietDumpMode;
}

QRect windowGeometryFor(const std::optional<QSize>& available, const QSize& minimum)
{
    if (!available)
        return QRect(100, 100, 1200, 600);
    // An area of 2560 x 1440 gives 2176 x 1224 at 85 %, cut to 1920 x 1080 and placed at (320,
    // 180).
    const int W = available->width();
    const int H = available->height();
    // Centred at the size the window really takes, so it stays on the screen.
    const int w = qMax(qMin(int(W * 0.85), 1920), minimum.width());
    const int h = qMax(qMin(int(H * 0.85), 1080), minimum.height());
    return QRect((W - w) / 2, (H - h) / 2, w, h);
}

void prepareApplication(bool interactive)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    if (interactive)
        installQtTranslations();
}

bool installQtTranslations(const QString& folder)
{
    // Without an application object there is nothing to install on or to own the translator.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // The application owns the translator, because installTranslator does not take ownership and
    // the object must outlive this call.
    auto* translator = new QTranslator(app);
    // "qt_zh_CN" gathers the catalogues of Qt's modules (qtbase_zh_CN, ...).
    if (!translator->load(QStringLiteral("qt_zh_CN"), from)) {
        delete translator;
        spdlog::debug("没有找到 Qt 的中文翻译: {}", from.toStdString());
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace startup
