#pragma once

// The application a benchmark with widgets runs in: the offscreen platform
// (chosen before the application exists), no log lines, the variable store
// of a project ready.
#include "bench_main.h"

#include "variables/typed_variable_manager.h"

#include <QApplication>

namespace benchsupport {

class OffscreenApplication {
public:
    OffscreenApplication(int& argc, char** argv) : m_platformChosen(chooseOffscreen()), m_app(argc, argv)
    {
        dropLogLines();
        TypedVariableManager::getInstance()->initialize(0x10000);
    }

private:
    static bool chooseOffscreen()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    bool m_platformChosen;   // first member: the platform is set before m_app is made
    QApplication m_app;
};

} // namespace benchsupport
