// The dump as code: it reads the project into a document of its own and
// builds the image without a window, so in this process it makes no widget,
// and it prints the line the executable prints for the same project.
#include "app/dump_mode.h"
#include "support/test_paths.h"
#include "variables/typed_variable_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>

namespace {

QByteArray recordedLine(const QString& project)
{
    QFile file(testsupport::sourceDir() + QStringLiteral("/tests/fixtures/app/recorded_dumps.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && QString::fromUtf8(fields[0]) == project)
            return fields[2] + '\n';
    }
    return QByteArray();
}

TEST(DumpRunTest, MakesNoWidgetAndPrintsTheRecordedLine)
{
    TypedVariableManager::getInstance()->initialize(0x10000);
    const QString project = QStringLiteral("examples/conveyor.json");
    const qsizetype widgetsBefore = QApplication::allWidgets().size();

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dumpmode::runDump(testsupport::sourceDir() + QLatin1Char('/') + project, out), dumpmode::Printed);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);

    std::rewind(out);
    QByteArray printed;
    char chunk[4096];
    while (const size_t n = std::fread(chunk, 1, sizeof(chunk), out))
        printed.append(chunk, qsizetype(n));
    std::fclose(out);
    EXPECT_EQ(printed, recordedLine(project));
    EXPECT_TRUE(printed.startsWith("0XAA, 0X55, "));
}

} // namespace
