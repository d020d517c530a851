// The main of the test programs above the core: an offscreen QApplication
// and a private HOME, so no test opens a window or touches the user's
// settings.
#include "support/test_process.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!testsupport::prepareTestProcess(&argc, argv, home))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return testsupport::runAllTests();
}
