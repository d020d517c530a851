#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz entry needs before its first input: one offscreen
// application for the whole process and silent logs (the parsers log every
// line they read, which would drown the fuzzer's own output and its speed).
namespace fuzzsupport {

void initProcess();

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file of this process's own scratch folder, for readers that take a path.
QString scratchPath(const QString& name);
// Writes the input into that file (replacing what it held); its path.
QString writeScratchFile(const QString& name, const uint8_t* data, size_t size);

// Runs what the event loop would run between two of the user's steps:
// queued calls and timers due now (the sweep that frees retired canvas
// items), then deferred deletes. An entry that drives the window calls it
// after each input, as nothing else runs the loop in the fuzzer.
void runPendingEvents();

// Stops the process with the given text on standard error; for entries that
// check a property beyond "does not crash", so the fuzzer keeps the input.
[[noreturn]] void fail(const QString& what);

} // namespace fuzzsupport
