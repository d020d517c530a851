// The progress of opening a project over the window: a long load shows the
// modal dialog and lets queued events through while nodes are still being
// built, the more seldom the longer an update takes; a short one shows
// nothing and runs without an event loop pass.
#include "app/load_progress_dialog.h"

#include "app_fixture.h"
#include "graph/node_scene.h"

#include <rapidjson/document.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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
// after a slow one the load runs at least four times as long before the
// next, so that the updates of a large project cost a share of its load
// and not a repaint of everything built so far every few nodes.
TEST_F(LoadProgressDialogTest, ASlowUpdateLetsTheLoadRunLongerBeforeTheNext)
{
    constexpr int kStep = Scene::kLoadProgressStep;
    document.Parse(projectOfNodes(5 * kStep).c_str());
    window.show();
    // Every update shown; the one at 100 nodes brings the dialog up, the
    // one at 200 is the first event loop pass. That pass takes as long as
    // the load up to it (20 ms at least), which the next 200 nodes take
    // again: less than four times that, so the updates at 300 and 400 are
    // left out.
    LoadProgressDialog progress(&window, *scene, 0, 0);
    QList<int> passes;   // nodes built at each event loop pass of the load
    QElapsedTimer loading;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, &window, [&] {
        const int built = int(scene->getNodes().size());
        if (!passes.isEmpty() && passes.last() == built)
            return;
        if (passes.isEmpty()) {
            const qint64 slow = std::max<qint64>(20, loading.elapsed());
            QElapsedTimer repainting;
            repainting.start();
            while (repainting.elapsed() <= slow) {
            }
        }
        passes.append(built);
    });
    pass.start();
    testsupport::LogCapture quiet;
    loading.start();
    ASSERT_TRUE(scene->loadDocument(document));
    pass.stop();
    EXPECT_EQ(passes, (QList<int>{2 * kStep, 5 * kStep}));
    EXPECT_EQ(progress.dialog().value(), 5 * kStep);
}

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
