// Lookups are linear scans and the free-index search rescans the table, so
// these show how the store scales with the size of a project.

#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

namespace {

// Returns the shared store, emptied and refilled with the same number of variables for each type
// code, named like W_0, W_1. The caller does not own the pointer, and the next call replaces the
// contents.
TypedVariableManager* freshStore(int variablesPerTable)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    store->initialize(0x10000);
    store->clearAll();
    for (const QString& code : store->getAllTypeCodes()) {
        for (int i = 0; i < variablesPerTable; ++i)
            store->addVariable(code, QStringLiteral("%1_%2").arg(code).arg(i), QString(), true, QString());
    }
    return store;
}

void BM_AddGlobalsWithChosenIndex(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new table per pass, so every pass starts empty and the last insertions meet a table of
        // nearly `count` entries.
        TypedVariableTable table(QStringLiteral("G"));
        table.setAddressRange(0, 0xFFFF, 0x10000);
        for (int i = 0; i < count; ++i)
            table.addVariable(QStringLiteral("g%1").arg(i), QString(), true, QString(), -1);
        benchmark::DoNotOptimize(table.variables.size());
    }
    // Hands the size to the library, which needs it to fit a growth curve across the runs.
    state.SetComplexityN(count);
}
BENCHMARK(BM_AddGlobalsWithChosenIndex)->Range(64, 2048)->Complexity();

void BM_FindVariableByName(benchmark::State& state)
{
    TypedVariableManager* store = freshStore(static_cast<int>(state.range(0)));
    // With 16 variables per table this is W_15, the last one added under that code, so a scan from
    // the front goes through the others first.
    const QString last = QStringLiteral("W_%1").arg(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->findVariable(last));
}
BENCHMARK(BM_FindVariableByName)->Range(16, 256);

void BM_SerializeAndLoad(benchmark::State& state)
{
    TypedVariableManager* store = freshStore(static_cast<int>(state.range(0)));
    // The document is made once, before the loop, so only loading is timed.
    const QJsonObject document = store->serialize();
    for (auto _ : state)
        store->deserialize(document);
}
BENCHMARK(BM_SerializeAndLoad)->Range(16, 256);

} // namespace

BENCHMARK_MAIN();
