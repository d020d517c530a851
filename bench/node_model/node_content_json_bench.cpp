// Reading and writing the "Content" object of a node with many states,
// actions and properties: each of them should cost about the same per entry
// at every size, so that four times the entries take about four times as
// long.
#include "../support/bench_main.h"
#include "../support/many_states.h"

#include "node_model/node_content.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <rapidjson/document.h>

#include <memory>

namespace {

// A "Content" object with `count` states (each excluding its neighbour),
// `count` actions and `count` properties, as the node editor saves them.
rapidjson::Document contentWith(int count)
{
    NodeContent content;
    benchsupport::fillWithStates(content, count);
    return content.toJson();
}

void BM_ContentLoad(benchmark::State& state)
{
    const rapidjson::Document json = contentWith(int(state.range(0)));
    for (auto _ : state) {
        // Only the reading is timed, not the freeing of the last content.
        state.PauseTiming();
        auto content = std::make_unique<NodeContent>();
        state.ResumeTiming();
        content->fromJson(json);
        benchmark::DoNotOptimize(content->getStates().size());
        state.PauseTiming();
        content.reset();
        state.ResumeTiming();
    }
    state.counters["states"] = double(state.range(0));
}

void BM_ContentSave(benchmark::State& state)
{
    NodeContent content;
    content.fromJson(contentWith(int(state.range(0))));
    for (auto _ : state) {
        rapidjson::Document json = content.toJson();
        benchmark::DoNotOptimize(json.MemberCount());
    }
    state.counters["states"] = double(state.range(0));
}

BENCHMARK(BM_ContentLoad)->Arg(8000)->Arg(32000)->Arg(128000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContentSave)->Arg(8000)->Arg(32000)->Arg(128000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::dropLogLines();
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
