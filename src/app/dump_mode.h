#pragma once

#include <QString>

#include <cstdio>

// The command-line dump: read the project without any window, build the
// program image and print it as one line.
namespace dumpmode {

enum ExitCode {
    Printed = 0,
    NoSuchFile = 2,
    LoadFailed = 3,
    NoNodes = 5,
    // Kept for the scripts that know it: the dump used to read into the
    // main window's document and ended with it when the window had none.
    NoScene = 6,
    EncodingFailed = 7,
};

// Prepares the stores as a new project starts them, reads `path` into a
// document of its own and prints its image to `out`. Returns the exit code;
// writes to `out` only on success. Makes no widget.
int runDump(const QString& path, std::FILE* out = stdout);

} // namespace dumpmode
