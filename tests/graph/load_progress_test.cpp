// What a load tells about its progress: how many of the file's nodes and
// edges are built, truthfully (they are in the scene when it says so), in
// steps, and once at the end; nothing without a hook or for a refused file.
#include "graph_fixture.h"

#include "support/log_capture.h"

#include <string>
#include <utility>
#include <vector>

using namespace graphtest;

namespace {

// `nodes` nodes, each with one input and one output socket, and `edges`
// edges from node k's output to node k+1's input (wrapping round).
std::string chainProject(int nodes, int edges)
{
    std::string text = R"({"nodes":[)";
    for (int k = 0; k < nodes; ++k) {
        if (k)
            text += ',';
        text += R"({"id":)" + std::to_string(k + 1) + R"(,"title":"N","inputs":[{"id":)" + std::to_string(300001 + 2 * k) +
                R"(,"index":0,"position":1,"socket_Type":1}],"outputs":[{"id":)" + std::to_string(300002 + 2 * k) +
                R"(,"index":0,"position":3,"socket_Type":2}]})";
    }
    text += R"(],"edges":[)";
    for (int e = 0; e < edges; ++e) {
        if (e)
            text += ',';
        text += R"({"id":)" + std::to_string(20001 + e) + R"(,"edge_type":3,"strat":)" +
                std::to_string(300002 + 2 * (e % nodes)) + R"(,"end":)" + std::to_string(300001 + 2 * ((e + 1) % nodes)) + "}";
    }
    return text + "]}";
}

struct Report {
    int done;
    int total;
    int nodesInScene;
    int edgesInScene;
    bool loading;
};

class LoadProgressTest : public GraphTest {
protected:
    std::vector<Report> loadRecording(const std::string& json, bool* loaded = nullptr)
    {
        std::vector<Report> reports;
        scene->setLoadProgress([&](int done, int total) {
            reports.push_back(
                {done, total, int(scene->getNodes().size()), int(scene->getEdges().size()), scene->isLoading()});
        });
        const rapidjson::Document doc = parse(json.c_str());
        testsupport::LogCapture quiet;
        const bool ok = scene->loadDocument(doc);
        if (loaded)
            *loaded = ok;
        scene->setLoadProgress({});
        return reports;
    }
};

TEST_F(LoadProgressTest, ReportsBuiltItemsInStepsAndOnceAtTheEnd)
{
    const int step = Scene::kLoadProgressStep;
    struct Case { int nodes; int edges; };
    const Case cases[] = {
        {1, 0},                     // far below one step: only the end
        {step, 0},                  // exactly one step: still only the end
        {step + 1, 0},              // the step, then the end
        {2 * step + 30, step + 20}, // steps run on through the edges
        {3, 5 * step},              // edges alone cross several steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes, " << c.edges << " edges");
        bool loaded = false;
        const std::vector<Report> reports = loadRecording(chainProject(c.nodes, c.edges), &loaded);
        ASSERT_TRUE(loaded);
        const int total = c.nodes + c.edges;
        ASSERT_EQ(int(reports.size()), (total - 1) / step + 1);
        for (size_t i = 0; i < reports.size(); ++i) {
            const Report& r = reports[i];
            EXPECT_EQ(r.total, total);
            EXPECT_EQ(r.done, i + 1 == reports.size() ? total : int(i + 1) * step);
            // What is reported as done is in the scene.
            EXPECT_EQ(r.nodesInScene, std::min(r.done, c.nodes));
            EXPECT_EQ(r.edgesInScene, std::max(r.done - c.nodes, 0));
            // Every report, the last one too, may turn the event loop: work
            // that waits for the load to end still sees it loading.
            EXPECT_TRUE(r.loading);
        }
        EXPECT_FALSE(scene->isLoading());
    }
}

TEST_F(LoadProgressTest, EmptyProjectReportsItsEndOnly)
{
    const std::vector<Report> reports = loadRecording(R"({"nodes":[]})");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].done, 0);
    EXPECT_EQ(reports[0].total, 0);
}

TEST_F(LoadProgressTest, RefusedFileReportsNothingAndKeepsTheProject)
{
    makeNode();
    bool loaded = true;
    const std::vector<Report> reports = loadRecording(R"({"edges":[]})", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(scene->getNodes().size(), 1);
}

TEST_F(LoadProgressTest, RemovedHookIsNotCalled)
{
    int calls = 0;
    scene->setLoadProgress([&](int, int) { ++calls; });
    scene->setLoadProgress({});
    const rapidjson::Document doc = parse(chainProject(2 * Scene::kLoadProgressStep, 0).c_str());
    testsupport::LogCapture quiet;
    ASSERT_TRUE(scene->loadDocument(doc));
    EXPECT_EQ(calls, 0);
}

} // namespace
