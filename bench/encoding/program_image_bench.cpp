// Building the program image of generated projects: a run of the image
// builder over N nodes (each a sequential thread of 40 instruction lines,
// with states and actions) and the image bytes. Should grow linearly with N
// and stay under 0.3 s for 1,000 nodes.
#include "../support/encoder_bench_node.h"

#include "encoding/global_data_encoder.h"
#include "encoding/instruction_encoder.h"
#include "resources/resource_manager.h"
#include "variables/typed_variable_manager.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace {

// Returns one thread section joined by newlines: three fixed opening lines, the repeated forms,
// then the end line. From 3 up, the result has one line more than asked: 40 gives 3 + 37 + 1 = 41.
// Below 3 the loop adds nothing and four lines come back.
QString programOf(int lines)
{
    static const char* const kForms[] = {"[停止]-->", "[触发_DO0.0~DO0.7_断]-->", "[等待_输入_DI0.3_通_100_B3]-->"};
    // 启动 and 运行 are also entries in the action and state lists that GeneratedProject gives each
    // node; rename them in both places together.
    QStringList out{QStringLiteral("L1_T1([时序逻辑])-->"), QStringLiteral("启动[1_1_动作]-->"),
                    QStringLiteral("运行[1_2_状态]-->")};
    // The index doubles as line label and form selector: 3 gives L1_3[停止]-->, 4 the output
    // trigger, 5 the input wait, 6 the stop again.
    for (int i = 3; i < lines; ++i)
        out.append(QStringLiteral("L1_%1%2").arg(i).arg(QString::fromUtf8(kForms[i % 3])));
    out.append(QStringLiteral("E1_T1([时序逻辑_段尾])"));
    return out.join(QLatin1Char('\n'));
}

// One node of the generated project: its id, title and plain content.
struct GeneratedNode : encoding::EncodableNode {
    int id = 0;
    QString title;
    // Shared with whoever calls encoderSource(), which hands out this same object rather than a
    // copy.
    std::shared_ptr<benchsupport::BenchNode> content;

    int encoderNodeId() const override { return id; }
    QString encoderNodeTitle() const override { return title; }
    std::shared_ptr<const encoding::EncoderNodeSource> encoderSource() const override { return content; }
};

struct GeneratedProject : encoding::EncodableProject {
    QList<encoding::EncodableNodePtr> nodes;

    explicit GeneratedProject(int count)
    {
        const QString program = programOf(40);
        // Ids run from 1 to count, and the content's owner repeats the node's id and title so that
        // both describe the same node.
        for (int n = 1; n <= count; ++n) {
            auto node = std::make_shared<GeneratedNode>();
            node->id = n;
            node->title = QStringLiteral("节点%1").arg(n);
            auto content = std::make_shared<benchsupport::BenchNode>();
            content->owner = {n, node->title};
            content->stateList = {{QStringLiteral("空闲"), QString()}, {QStringLiteral("运行"), QString()}};
            content->actionMap = {{QStringLiteral("启动"), QString()}, {QStringLiteral("停止"), QString()}};
            content->stateFlags = {{QStringLiteral("运行"), true}};
            content->actionFlags = {{QStringLiteral("启动"), true}};
            content->program = program;
            node->content = content;
            nodes.append(node);
        }
    }

    QList<encoding::EncodableNodePtr> encodableNodes() const override { return nodes; }
    int powerOnRestoreRegister() const override { return -1; }
};

void BM_BuildProgramImage(benchmark::State& state)
{
    spdlog::set_level(spdlog::level::warn);
    // Touching both singletons here keeps their first-use construction out of the timed loop.
    TypedVariableManager::getInstance();
    ResourceManager::getInstance();
    const int nodes = int(state.range(0));
    const auto project = std::make_shared<GeneratedProject>(nodes);
    qint64 bytes = 0;
    int errors = 0;
    for (auto _ : state) {
        // A fresh encoder each iteration means no encoder state carries over; its construction and
        // destruction are part of the measured time.
        GlobalDataEncoder encoder;
        encoder.setScene(project);
        encoder.generateGlobalEncoding();
        const QByteArray image = encoder.getStructuredArrayData();
        bytes = image.size();
        // Overwritten each time, so the counters below show the last iteration, not a sum.
        errors = int(encoder.validationErrors.size());
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["image_bytes"] = double(bytes);
    state.counters["messages"] = double(errors);
    // Supplies the N against which Complexity() fits the times; with arguments that double, linear
    // growth shows as roughly doubled times.
    state.SetComplexityN(nodes);
}

} // namespace

BENCHMARK(BM_BuildProgramImage)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
