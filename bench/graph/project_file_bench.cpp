// Saving and loading generated projects of growing size.
#include "../support/offscreen_app.h"
#include "../support/many_states.h"
#include "support/project_generator.h"

#include "graph/node_content_interface.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QObject canvasOwner;
    std::shared_ptr<Scene> scene;
    std::string path;

    explicit Fixture(int nodes)
    {
        projectgen::ProjectShape shape;
        shape.nodes = nodes;
        shape.edges = nodes * 3 / 2;
        write(shape);
    }
    explicit Fixture(const projectgen::ProjectShape& shape) { write(shape); }
    explicit Fixture(const std::string& text) { write(text); }

    void write(const projectgen::ProjectShape& shape) { write(projectgen::generateProject(shape)); }
    void write(const std::string& text)
    {
        path = dir.filePath(QStringLiteral("project.json")).toStdString();
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(text));
        file.close();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
    }
};

void BM_LoadProject(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        if (!fixture.scene->loadFromFile(fixture.path))
            state.SkipWithError("load failed");
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = double(fixture.scene->getNodes().size());
    state.counters["edges"] = double(fixture.scene->getEdges().size());
}

void BM_SaveProject(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    fixture.scene->loadFromFile(fixture.path);
    const std::string out = fixture.dir.filePath(QStringLiteral("saved.json")).toStdString();
    for (auto _ : state) {
        if (!fixture.scene->saveToFile(out))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(out)).size());
}

// The same nodes (ten outputs and ten user inputs each, two program lines)
// with N edges, either each on sockets of its own or all between the same
// two sockets: loading the second should cost about what the first does.
projectgen::ProjectShape edgeHeavyShape(int edges, projectgen::EdgePlan plan)
{
    projectgen::ProjectShape shape;
    shape.userInputs = 10;
    shape.outputs = 10;
    shape.nodes = std::max(2, edges / 10);
    shape.linesPerNode = 2;
    shape.edges = edges;
    shape.edgePlan = plan;
    return shape;
}

void loadEdgeHeavy(benchmark::State& state, projectgen::EdgePlan plan)
{
    Fixture fixture(edgeHeavyShape(int(state.range(0)), plan));
    for (auto _ : state) {
        if (!fixture.scene->loadFromFile(fixture.path))
            state.SkipWithError("load failed");
        QCoreApplication::processEvents();
    }
    state.counters["edges"] = double(fixture.scene->getEdges().size());
}

void BM_LoadEdgesOnDistinctSockets(benchmark::State& state)
{
    loadEdgeHeavy(state, projectgen::EdgePlan::Distinct);
}

void BM_LoadEdgesOnSharedSockets(benchmark::State& state)
{
    loadEdgeHeavy(state, projectgen::EdgePlan::Shared);
}

// One node whose content holds N states (each excluding the next), N
// actions and N properties, in a project file of its own as the program
// writes it: load and save should grow with N, four times the states about
// four times the time.
std::string projectWithStates(int count)
{
    auto scene = std::make_shared<Scene>();
    auto node = std::make_shared<Node>(scene, QStringLiteral("大节点"));
    node->initUi({}, {});
    NodeContent& content = node->content();
    benchsupport::fillWithStates(content, count);
    const rapidjson::Document document = scene->serialize();
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return std::string(text.GetString(), text.GetSize());
}

void BM_LoadNodeWithManyStates(benchmark::State& state)
{
    Fixture fixture(projectWithStates(int(state.range(0))));
    for (auto _ : state) {
        if (!fixture.scene->loadFromFile(fixture.path))
            state.SkipWithError("load failed");
        QCoreApplication::processEvents();
    }
    state.counters["states"] = double(fixture.scene->getNodes().value(0)->content().getStates().size());
}

void BM_SaveNodeWithManyStates(benchmark::State& state)
{
    Fixture fixture(projectWithStates(int(state.range(0))));
    fixture.scene->loadFromFile(fixture.path);
    const std::string out = fixture.dir.filePath(QStringLiteral("saved.json")).toStdString();
    for (auto _ : state) {
        if (!fixture.scene->saveToFile(out))
            state.SkipWithError("save failed");
    }
    state.counters["states"] = double(state.range(0));
}

// One node whose "inputs" holds N entries, and one output, while its
// content counts one user input, as the program writes it: the node keeps
// its two fixed inputs and one user input and drops the others, which stand
// before the output on the node's card. Loading four times the entries
// should cost about four times as much.
std::string projectWithInputs(int count)
{
    std::string inputs;
    inputs.reserve(size_t(count) * 56);
    for (int i = 0; i < count; ++i) {
        if (i)
            inputs += ',';
        inputs += "{\"id\":" + std::to_string(300001 + i) + ",\"index\":" + std::to_string(i) +
                  ",\"position\":" + (i < 2 ? "1" : "2") + ",\"socket_Type\":1}";
    }
    return "{\"nodes\":[{\"id\":1,\"title\":\"大节点\",\"inputs\":[" + inputs +
           "],\"outputs\":[{\"id\":" + std::to_string(300001 + count) +
           ",\"index\":0,\"position\":3,\"socket_Type\":2}],\"Content\":{\"object_title\":\"大节点\","
           "\"input_socket_count\":1,\"output_socket_count\":1}}],\"edges\":[]}";
}

void BM_LoadNodeWithManyInputs(benchmark::State& state)
{
    // The sockets follow the content's counts once a content layer is
    // installed, as in the application; no view of the content is needed.
    Node::setContentFactory([](std::weak_ptr<Node>) -> INodeContent* { return nullptr; });
    Fixture fixture(projectWithInputs(int(state.range(0))));
    for (auto _ : state) {
        if (!fixture.scene->loadFromFile(fixture.path))
            state.SkipWithError("load failed");
        QCoreApplication::processEvents();
    }
    state.counters["inputs"] = double(fixture.scene->getNodes().value(0)->getInputs().size());
    Node::setContentFactory({});
}

BENCHMARK(BM_LoadProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadEdgesOnDistinctSockets)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadEdgesOnSharedSockets)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadNodeWithManyStates)->Arg(8000)->Arg(32000)->Arg(128000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveNodeWithManyStates)->Arg(8000)->Arg(32000)->Arg(128000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadNodeWithManyInputs)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchsupport::OffscreenApplication app(argc, argv);
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
