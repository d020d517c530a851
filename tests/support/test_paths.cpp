/*
 * Resolves test paths from two root folders, each read from the environment with a default set at
 * compile time.
 */
#include "support/test_paths.h"

#include <QDir>

namespace testsupport {

namespace {
// A variable that is set but empty counts as unset, so the fallback applies then too.
QString fromEnvironment(const char* name, const char* fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
} // namespace

QString sourceDir()
{
    return fromEnvironment("ORVANTA_SOURCE_DIR", ORVANTA_DEFAULT_SOURCE_DIR);
}

QString binaryDir()
{
    return fromEnvironment("ORVANTA_BINARY_DIR", ORVANTA_DEFAULT_BINARY_DIR);
}

QString fixturePath(const QString& relative)
{
    return QDir(sourceDir()).filePath(QStringLiteral("tests/fixtures/") + relative);
}

QString orvantaExecutable()
{
    return QDir(binaryDir()).filePath(QStringLiteral("src/app/orvanta"));
}

} // namespace testsupport
