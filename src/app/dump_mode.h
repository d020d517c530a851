#pragma once

#include <QString>

#include <cstdio>

class MainWindow;

// The command-line dump: load the project into the (hidden) window, let the
// deferred work settle, build the program image and print it as one line.
namespace dumpmode {

enum ExitCode {
    Printed = 0,
    NoSuchFile = 2,
    LoadFailed = 3,
    NoNodes = 5,
    NoScene = 6,
    EncodingFailed = 7,
};

// Returns the exit code; writes to `out` only on success.
int runDumpRawEncodingInEventLoop(const QString& path, MainWindow& window, std::FILE* out = stdout);

// Runs the worker from a zero-delay timer inside the event loop and returns
// its code once the loop has ended.
int runDumpMode(const QString& path, MainWindow& window);

} // namespace dumpmode
