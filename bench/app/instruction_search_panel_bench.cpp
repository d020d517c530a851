// The search dock as the user sees it over a large project: N nodes with a
// 40-line program each, a keyword matching one line in four, the search
// run and the result table filled (1,000 nodes give 10,000 rows). The
// whole step must stay well under 200 ms to keep the window responsive.

#include "../support/node_content_main.h"
#include "../support/program_scene.h"

#include "app/global_instruction_search.h"
#include "dialogs/user_dialogs.h"
#include "node_content/node_content_widget.h"

#include <QApplication>
#include <QTableWidget>

namespace {

QString searchedLine(int f)
{
    return f % 4 == 2 ? QStringLiteral("L1_%1[逻辑_M10_置位]-->").arg(f) : QStringLiteral("L1_%1[等待_动作]-->").arg(f);
}

void BM_SearchPanel(benchmark::State& state)
{
    const benchsupport::ProgramScene project(int(state.range(0)), benchsupport::fortyLineProgram(searchedLine));
    const std::shared_ptr<Scene> scene = project.scene();
    QtUserDialogs dialogs;
    GlobalInstructionSearchPanel panel([scene]() { return scene; }, [&dialogs]() -> UserDialogs& { return dialogs; });
    panel.resize(800, 400);
    panel.show();
    for (auto _ : state) {
        panel.runGlobalInstructionSearch(QStringLiteral("m10"));
        QApplication::processEvents();
    }
    state.counters["rows"] = panel.resultTable()->rowCount();
}

BENCHMARK(BM_SearchPanel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::runNodeContentBenchmarks(argc, argv);
}
