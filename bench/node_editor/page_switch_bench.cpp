// A page switch of the node edit dialog's instruction editors once every page
// exists, as the user makes it: the dialog opened by a double click on the
// node's card and given the size it opens with on a 1280 x 800 and on a
// 1024 x 768 screen, the editor's tab shown, and the 指令类型 combo moved
// on to the next type. An iteration is one round through every type of the
// editor; each switch includes the events it causes (the layout requests and
// the paint). Counters per switch: "cpu_per_switch" (seconds) and "paints",
// the widgets painted.
//
// For steady figures on a busy machine, count instructions instead of time:
//   valgrind --tool=callgrind --toggle-collect='*switchPage*' bench_page_switch
// counts the instructions of the measured switches only; divide by the calls
// of switchPage (callgrind_annotate --inclusive=yes).
#include "../support/offscreen_app.h"
#include "../support/program_scene.h"
#include "support/scripted_user_dialogs.h"

#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QTabWidget>
#include <QtGlobal>

#include <memory>

namespace {

// Counts the events the application delivers, and the paints among them.
class EventTally : public QObject {
public:
    EventTally() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventTally() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

    bool eventFilter(QObject*, QEvent* event) override
    {
        ++events;
        paints += event->type() == QEvent::Paint;
        return false;
    }

    long long events = 0;
    long long paints = 0;
};

// Runs the events that are pending and those they post in turn, until a
// round delivers none (the layout requests travel up one widget a round,
// and the paint comes after them).
void settle(const EventTally& tally)
{
    for (int round = 0; round < 20; ++round) {
        const long long before = tally.events;
        QCoreApplication::processEvents();
        if (tally.events == before)
            return;
    }
}

void showType(QComboBox* types, int index, const EventTally& tally)
{
    types->setCurrentIndex(index);
    settle(tally);
}

// The measured switch, a function of its own so that an instruction count
// can be limited to it.
Q_NEVER_INLINE void switchPage(QComboBox* types, int index, const EventTally& tally)
{
    showType(types, index, tally);
}

struct EditorCase {
    const char* tab;
    InstructionEditor* (QDMNodeContentWidget::*editor)() const;
};

const EditorCase kEditors[] = {
    {"时序逻辑指令", &QDMNodeContentWidget::getSequentialEditor},
    {"组合逻辑指令", &QDMNodeContentWidget::getCombinationalEditor},
};

void BM_PageSwitch(benchmark::State& state)
{
    const EditorCase& editorCase = kEditors[state.range(0)];
    benchsupport::ProgramScene project(1, QString());
    const std::shared_ptr<Node>& node = project.nodes().first();
    QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
    click.setButton(Qt::LeftButton);
    project.scene()->getFcScene()->sendEvent(node->getGrNode(), &click);
    QDMNodeContentWidget* content = QDMNodeContentWidget::existingOf(*node);
    NodeEditDialog* dialog = content ? NodeEditDialog::existingFor(content) : nullptr;
    if (!dialog || !dialog->isVisible()) {
        state.SkipWithError("the double click opened no edit dialog");
        return;
    }
    dialog->resize(int(state.range(1)), int(state.range(2)));
    QTabWidget* tabs = dialog->instructionTabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QString::fromUtf8(editorCase.tab))
            tabs->setCurrentIndex(i);

    EventTally tally;
    QComboBox* types = (content->*editorCase.editor)()->typeCombo;
    // Every page is built and shown once before the measurement.
    for (int i = 0; i < types->count(); ++i)
        showType(types, i, tally);
    showType(types, 0, tally);

    // One iteration is a round through every type, back to the first.
    const long long paintsBefore = tally.paints;
    for (auto _ : state) {
        for (int i = 1; i <= types->count(); ++i)
            switchPage(types, i % types->count(), tally);
    }
    const double switches = double(types->count());
    state.counters["switches"] = switches;
    state.counters["cpu_per_switch"] =
        benchmark::Counter(switches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["paints"] =
        benchmark::Counter(double(tally.paints - paintsBefore) / switches, benchmark::Counter::kAvgIterations);
    dialog->hide();
}

BENCHMARK(BM_PageSwitch)
    ->ArgNames({"combinational", "width", "height"})
    ->ArgsProduct({{0, 1}, {1024}, {640}})
    ->ArgsProduct({{0, 1}, {819}, {614}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchsupport::OffscreenApplication app(argc, argv);
    QDMNodeContentWidget::installAsNodeContent();
    NodeEditDialog::install();
    NodeEditDialog::setDefaultUserDialogs(std::make_shared<ScriptedUserDialogs>());
    benchsupport::runBenchmarks(argc, argv);
    return 0;
}
