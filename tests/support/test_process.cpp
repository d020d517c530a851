/*
 * Holds the steps before and after the application object is made: environment and logger first,
 * then names and tests.
 */
#include "support/test_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

namespace testsupport {

// The caller keeps `home` alive while tests run, since QTemporaryDir by default deletes its folder
// when destroyed. gtest takes its own flags out of argc and argv.
bool prepareTestProcess(int* argc, char** argv, const QTemporaryDir& home)
{
    ::testing::InitGoogleTest(argc, argv);
    if (!home.isValid())
        return false;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");
    spdlog::set_level(spdlog::level::debug);
    return true;
}

int runAllTests()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    return RUN_ALL_TESTS();
}

} // namespace testsupport
