#pragma once

// The start and end of a benchmark program that runs with a QApplication:
// log lines are formatted as in the dump mode but go nowhere, and the
// benchmarks named on the command line run between Google Benchmark's
// initialisation and shutdown.

#include <benchmark/benchmark.h>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <memory>

namespace benchsupport {

inline void dropLogLines()
{
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
}

// `prepare` runs after the command line is read and before the first
// benchmark: what is built there stays outside every measurement.
inline void runBenchmarks(int& argc, char** argv, const std::function<void()>& prepare = {})
{
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace benchsupport
