// The main of the core's test programs that draw (icons, images for the
// screen): a QGuiApplication on the offscreen platform, no widgets.
#include "support/test_process.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!testsupport::prepareTestProcess(&argc, argv, home))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return testsupport::runAllTests();
}
