/*
 * Calls the Win32 code page setters; on other platforms the function is empty.
 */
#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

void switchConsoleToUtf8()
{
#ifdef _WIN32
    SetConsoleCP(CP_UTF8);
    SetConsoleOutputCP(CP_UTF8);
#endif
}

} // namespace platform
