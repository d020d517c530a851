// The main of the core's test programs: the core links no widgets, so its
// tests need no GUI application and no platform plugin either.
#include "support/test_process.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!testsupport::prepareTestProcess(&argc, argv, home))
        return 1;
    // Whatever the caller's session offers: a widget or a window made by
    // core code has no platform to run on.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(name);
    QCoreApplication app(argc, argv);
    return testsupport::runAllTests();
}
