// The progress of opening a project over the window: a long load shows the
// modal dialog and lets queued events through while nodes are still being
// built, the more seldom the longer an update takes; a short one shows
// nothing and runs without an event loop pass.
#include "app/load_progress_dialog.h"

#include "app_fixture.h"
#include "graph/node_scene.h"
#include "support/case_name.h"

#include <rapidjson/document.h>

#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <ostream>
#include <string>

namespace {

std::string projectOfNodes(int nodes)
{
    std::string text = R"({"nodes":[)";
    for (int k = 0; k < nodes; ++k) {
        if (k)
            text += ',';
        text += R"({"id":)" + std::to_string(k + 1) + R"(,"title":"N","inputs":[],"outputs":[]})";
    }
    return text + "]}";
}

class LoadProgressDialogTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        scene = std::make_shared<Scene>();
        scene->initUI(&canvasOwner);
        document.Parse(projectOfNodes(3 * Scene::kLoadProgressStep).c_str());
    }

    // Where the load stood when a timer queued before it fired: -1 when it
    // fired only afterwards.
    struct Seen {
        int nodesBuilt = -1;
        bool dialogVisible = false;
    };

    Seen loadWith(LoadProgressDialog& progress)
    {
        Seen seen;
        bool loading = true;
        QTimer::singleShot(0, &window, [&] {
            if (!loading)
                return;
            seen.nodesBuilt = int(scene->getNodes().size());
            seen.dialogVisible = progress.dialog().isVisible();
        });
        testsupport::LogCapture quiet;
        EXPECT_TRUE(scene->loadDocument(document));
        loading = false;
        QCoreApplication::processEvents();
        return seen;
    }

    QWidget window;
    QObject canvasOwner;
    std::shared_ptr<Scene> scene;
    rapidjson::Document document;
};

TEST_F(LoadProgressDialogTest, LongLoadShowsTheDialogAndLetsEventsThroughMidway)
{
    window.show();
    Seen seen;
    {
        // A load already past the minimum duration, every update shown.
        LoadProgressDialog progress(&window, *scene, 0, 0);
        seen = loadWith(progress);
        EXPECT_EQ(progress.dialog().value(), progress.dialog().maximum());
        EXPECT_EQ(progress.dialog().maximum(), 3 * Scene::kLoadProgressStep);
    }
    EXPECT_GT(seen.nodesBuilt, 0);
    EXPECT_LT(seen.nodesBuilt, 3 * Scene::kLoadProgressStep);
    EXPECT_TRUE(seen.dialogVisible);
    EXPECT_EQ(scene->getNodes().size(), 3 * Scene::kLoadProgressStep);
}

// An update repaints the window, which takes the longer the more it shows:
// after an update that took R the load runs at least 4 R before the next,
// so that the updates of a large project cost a share of its load and not
// a repaint of everything built so far every few nodes. The load runs on
// the test's clock: building a node takes 1 ms, 100 ms from one update to
// the next, and each event loop pass of the load takes the case's R.
struct SlowUpdateCase {
    const char* what;
    int repaintMs;
    QList<int> passes;   // in steps of Scene::kLoadProgressStep
};

void PrintTo(const SlowUpdateCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class SlowUpdateTest : public LoadProgressDialogTest, public ::testing::WithParamInterface<SlowUpdateCase> {};

TEST_P(SlowUpdateTest, TheLoadRunsFourTimesAsLongAsTheUpdateBeforeTheNext)
{
    constexpr int kStep = Scene::kLoadProgressStep;
    constexpr qint64 kMsPerNode = 1;
    static_assert(kStep * kMsPerNode == 100, "the cases count 100 ms of load between two updates");
    document.Parse(projectOfNodes(5 * kStep).c_str());
    window.show();
    qint64 repainted = 0;
    const auto clock = [&] { return qint64(scene->getNodes().size()) * kMsPerNode + repainted; };
    // Every update wanted; the one at the first step brings the dialog up,
    // the one at the second is the first event loop pass.
    LoadProgressDialog progress(&window, *scene, 0, 0, clock);
    QList<int> passes;   // steps built at each event loop pass of the load
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, &window, [&] {
        const int built = int(scene->getNodes().size()) / kStep;
        if (!passes.isEmpty() && passes.last() == built)
            return;
        repainted += GetParam().repaintMs;
        passes.append(built);
    });
    pass.start();
    testsupport::LogCapture quiet;
    ASSERT_TRUE(scene->loadDocument(document));
    pass.stop();
    EXPECT_EQ(passes, GetParam().passes);
    EXPECT_EQ(progress.dialog().value(), 5 * kStep);
}

INSTANTIATE_TEST_SUITE_P(
    RepaintTimes, SlowUpdateTest,
    ::testing::Values(SlowUpdateCase {"an instant repaint, every update shown", 0, {2, 3, 4, 5}},
                      SlowUpdateCase {"a quarter of the load between, every update shown", 25, {2, 3, 4, 5}},
                      SlowUpdateCase {"just over a quarter, every second one", 26, {2, 4, 5}},
                      SlowUpdateCase {"half of the load between, every second one", 50, {2, 4, 5}},
                      SlowUpdateCase {"just over half, only the last", 51, {2, 5}}));

TEST_F(LoadProgressDialogTest, ShortLoadShowsNothingAndProcessesNoEvents)
{
    window.show();
    LoadProgressDialog progress(&window, *scene);
    const Seen seen = loadWith(progress);
    EXPECT_EQ(seen.nodesBuilt, -1);
    EXPECT_FALSE(progress.dialog().isVisible());
}

TEST_F(LoadProgressDialogTest, GoneDialogLeavesTheSceneWithoutHook)
{
    {
        LoadProgressDialog progress(&window, *scene, 0, 0);
    }
    // A hook left behind would call into the destroyed dialog.
    testsupport::LogCapture quiet;
    EXPECT_TRUE(scene->loadDocument(document));
    EXPECT_EQ(scene->getNodes().size(), 3 * Scene::kLoadProgressStep);
}

} // namespace
