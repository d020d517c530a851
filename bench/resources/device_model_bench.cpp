// A sensor matches its states on every reading, and the image builder asks
// every device for its record on every encode: both stay cheap.
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/component_config_dialog.h"

#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

namespace {

void quietLogs()
{
    // The level is global to spdlog, so each benchmark calls this before building its device,
    // which keeps any logging done while building or matching out of the run.
    spdlog::set_level(spdlog::level::off);
}

void BM_MatchLevelState(benchmark::State& state)
{
    quietLogs();
    const StateConfig config = StateConfig::createLevelStates();
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.matchState(value));
        // Walks the reading up in steps of 0.7 and wraps it: 149.8 goes to 150.5, and the next
        // pass starts again at -5. The matcher therefore sees readings below zero, across the
        // range and just past 150, not one repeated value.
        value = value >= 150.0 ? -5.0 : value + 0.7;
    }
}
BENCHMARK(BM_MatchLevelState);

void BM_StepperRecord(benchmark::State& state)
{
    quietLogs();
    MotorActuator motor("Axis_1", "axis");
    motor.setConfig(QJsonObject{{"plcSignalType", "STEPPER"}, {"axisNumber", 2}, {"speed", 5000}});
    motor.setStateConfig(StateConfig::createMotorStates());
    for (auto _ : state)
        benchmark::DoNotOptimize(motor.generateDataEncoding(7));
}
BENCHMARK(BM_StepperRecord);

void BM_DigitalInputRecord(benchmark::State& state)
{
    quietLogs();
    DistanceSensor sensor("DI_1", "input");
    QList<ComponentConfigDialog::IoConfig> points;
    // Makes eight points, DI1.0 to DI1.7, each with an empty second field.
    for (int bit = 0; bit < 8; ++bit)
        points.append({QStringLiteral("DI1.%1").arg(bit), QString()});
    sensor.setParameter("ioConfigs", QVariant::fromValue(points));
    sensor.setStateConfig(StateConfig::createProximitySwitch());
    for (auto _ : state)
        benchmark::DoNotOptimize(sensor.generateDataEncoding(3));
}
BENCHMARK(BM_DigitalInputRecord);

} // namespace

BENCHMARK_MAIN();
