// The main of the C-locale tests: the shared test set-up, then the locale
// of a system set to C (no language of its own anywhere in the
// environment) and an offscreen QApplication.
#include "support/test_process.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!testsupport::prepareTestProcess(&argc, argv, home))
        return 1;
    for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LC_CTYPE"})
        qunsetenv(variable);
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return testsupport::runAllTests();
}
