#pragma once

namespace platform {

// Switches the console's input and output code pages to UTF-8 so Chinese
// log lines and the dump output read correctly. Only Windows consoles have
// code pages; elsewhere the terminal is already UTF-8 and this does nothing.
void switchConsoleToUtf8();

} // namespace platform
