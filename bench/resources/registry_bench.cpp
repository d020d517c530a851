// Registry work the project file and the image builder repeat on every
// save, load and encode: writing and reading the resources document and
// walking the id-ordered device lists.
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/resource_manager.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

namespace {

// Fills the registry with `components` slides and as many loose actuators,
// with logging quietened so that the registry's own work is measured.
struct QuietRegistry {
    explicit QuietRegistry(int components) : previous(spdlog::get_level())
    {
        spdlog::set_level(spdlog::level::err);
        ResourceManager::getInstance()->resetForTesting();
        for (int i = 0; i < components; ++i) {
            const QString id = QStringLiteral("slide%1").arg(i);
            ResourceManager::getInstance()->registerComponent(
                std::make_shared<ElectricSlideComponent>(id, id));
            ResourceManager::getInstance()->registerActuator(
                BaseActuator::createActuator(BaseActuator::LED, QStringLiteral("led_%1").arg(i), id));
        }
    }
    ~QuietRegistry()
    {
        ResourceManager::getInstance()->resetForTesting();
        spdlog::set_level(previous);
    }
    spdlog::level::level_enum previous;
};

void BM_SerializeResources(benchmark::State& state)
{
    QuietRegistry registry(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ResourceManager::getInstance()->serialize());
}
BENCHMARK(BM_SerializeResources)->Arg(10)->Arg(100);

void BM_ReadResources(benchmark::State& state)
{
    QuietRegistry registry(int(state.range(0)));
    const QJsonDocument document = ResourceManager::getInstance()->serialize();
    for (auto _ : state) {
        ResourceManager::getInstance()->clear();
        ResourceManager::getInstance()->deserialize(document);
    }
}
BENCHMARK(BM_ReadResources)->Arg(10)->Arg(100);

void BM_AllActuatorsInIdOrder(benchmark::State& state)
{
    QuietRegistry registry(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResourceManager::getInstance()->getAllActuators());
}
BENCHMARK(BM_AllActuatorsInIdOrder);

} // namespace
