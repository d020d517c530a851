// The heap a node's edit dialog holds, in the main window as the user
// opens it. BM_DialogHeap: a 20-node project is opened, then its first
// node's dialog; every page of both instruction editors is shown in turn
// (each painted), then the other tabs of the dialog; the dialog is closed
// and opened again. Each step is a benchmark of its own, run in this order
// on the one dialog, reporting the heap in use (mallinfo2: allocated arena
// bytes and mmapped blocks) as `heap_MiB`, its growth since before the
// dialog was opened as `dialog_MiB`, the growth of this step as `step_MiB`
// and the widgets of the dialog.
//
// BM_ProjectHeapAfterDialogs/K opens a 1,000-node project, then opens K
// nodes' dialogs one after the other, shows every page and tab of each and
// closes it; it reports the heap and the resident size before and after.
#include "support/project_generator.h"

#include "app/mainwindow.h"
#include "bench_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "variables/typed_variable_manager.h"

#include <benchmark/benchmark.h>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <malloc.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / kMiB;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Every queued event handled, the paints of what was shown among them.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A main window with a generated project open.
class OpenProject {
public:
    explicit OpenProject(int nodes)
    {
        projectgen::ProjectShape shape;
        shape.nodes = nodes;
        shape.edges = nodes * 3 / 2;
        const QString path = m_dir.filePath(QStringLiteral("project.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(projectgen::generateProject(shape)));
        file.close();
        m_dialogs->openPath = path;
        window = std::make_unique<MainWindow>();
        window->setUserDialogs(m_dialogs);
        window->resize(1600, 900);
        window->show();
        window->openProject();
        settle();
    }
    ~OpenProject()
    {
        window.reset();
        settle();
    }

    NodeEditDialog* open(int nodeIndex) const
    {
        const auto nodes = window->getScene()->getNodes();
        if (nodeIndex >= nodes.size())
            return nullptr;
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*nodes.at(nodeIndex));
        if (!content)
            return nullptr;
        content->showEditDialog();
        settle();
        return NodeEditDialog::existingFor(content);
    }

    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<BenchDialogs> m_dialogs = std::make_shared<BenchDialogs>();
};

InstructionEditor* editorOnTab(NodeEditDialog* dialog, int tab)
{
    QDMNodeContentWidget* content = dialog->content();
    return tab == 0 ? content->getSequentialEditor() : content->getCombinationalEditor();
}

// Shows page `index` (its selector position) of the editor on instruction tab `tab`.
void showPage(NodeEditDialog* dialog, int tab, int index)
{
    dialog->instructionTabs()->setCurrentIndex(tab);
    editorOnTab(dialog, tab)->typeCombo->setCurrentIndex(index);
    settle();
}

void showEveryPage(NodeEditDialog* dialog, int tab)
{
    for (int i = 0; i < editorOnTab(dialog, tab)->typeCombo->count(); ++i)
        showPage(dialog, tab, i);
}

// The other tabs of the dialog: the left tabs, the data tabs and, with the
// right panel shown, each of its tabs.
void showOtherTabs(NodeEditDialog* dialog)
{
    for (QTabWidget* tabs : {dialog->leftTabs(), dialog->dataTabs()})
        for (int i = tabs->count() - 1; i >= 0; --i) {
            tabs->setCurrentIndex(i);
            settle();
        }
    dialog->rightPanelAction()->trigger();
    for (int i = 0; i < dialog->rightTabs()->count(); ++i) {
        dialog->rightTabs()->setCurrentIndex(i);
        settle();
    }
    dialog->rightPanelAction()->trigger();
    dialog->rightTabs()->setCurrentIndex(0);
    settle();
}

void closeDialog(NodeEditDialog* dialog)
{
    dialog->cancelButton()->click();
    settle();
}

// --- one dialog, step by step ---------------------------------------------

struct DialogSteps {
    std::unique_ptr<OpenProject> project;
    NodeEditDialog* dialog = nullptr;
    double beforeOpen = 0;
    double last = 0;
};

DialogSteps& steps()
{
    static DialogSteps s;
    return s;
}

void report(benchmark::State& state)
{
    DialogSteps& s = steps();
    const double now = heapMiB();
    state.counters["heap_MiB"] = now;
    state.counters["dialog_MiB"] = now - s.beforeOpen;
    state.counters["step_MiB"] = now - s.last;
    if (s.dialog)
        state.counters["widgets"] = double(s.dialog->findChildren<QWidget*>().size());
    s.last = now;
}

void runStep(benchmark::State& state, const std::function<void(DialogSteps&)>& step)
{
    DialogSteps& s = steps();
    for (auto _ : state)
        step(s);
    // Without the opened dialog (a filter that left "opened" out) no step
    // measures anything.
    if (!s.dialog) {
        state.SkipWithError("no dialog");
        return;
    }
    report(state);
}

// The names of the pages each editor offers, in its selector's order.
QList<QStringList> offeredPages()
{
    const OpenProject project(1);
    NodeEditDialog* dialog = project.open(0);
    QList<QStringList> names;
    for (int tab = 0; tab < 2; ++tab) {
        names.append(QStringList());
        const QComboBox* selector = dialog ? editorOnTab(dialog, tab)->typeCombo : nullptr;
        for (int i = 0; selector && i < selector->count(); ++i)
            names.last() << selector->itemText(i);
    }
    return names;
}

// The steps over the dialog of the first node of a 20-node project.
void registerDialogSteps()
{
    const QList<QStringList> pages = offeredPages();
    const auto add = [](const std::string& name, std::function<void(DialogSteps&)> step) {
        benchmark::RegisterBenchmark(("BM_DialogHeap/" + name).c_str(),
                                     [step](benchmark::State& state) { runStep(state, step); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    add("opened", [](DialogSteps& s) {
        s.project = std::make_unique<OpenProject>(20);
        s.beforeOpen = s.last = heapMiB();
        s.dialog = s.project->open(0);
    });
    for (int tab = 0; tab < 2; ++tab) {
        const std::string editor = tab == 0 ? "sequential" : "combinational";
        for (int i = 0; i < pages.at(tab).size(); ++i)
            add(editor + "/" + pages.at(tab).at(i).toStdString(), [tab, i](DialogSteps& s) {
                if (s.dialog)
                    showPage(s.dialog, tab, i);
            });
    }
    add("other_tabs", [](DialogSteps& s) {
        if (s.dialog)
            showOtherTabs(s.dialog);
    });
    add("closed", [](DialogSteps& s) {
        if (s.dialog)
            closeDialog(s.dialog);
    });
    // Opened again, before any page is shown anew.
    add("reopened", [](DialogSteps& s) {
        if (s.dialog)
            s.dialog = s.project->open(0);
    });
}

// --- a large project after several dialogs -------------------------------

void BM_ProjectHeapAfterDialogs(benchmark::State& state)
{
    const int dialogs = int(state.range(0));
    double before = 0;
    double after = 0;
    double residentBefore = 0;
    double residentAfter = 0;
    for (auto _ : state) {
        OpenProject project(1000);
        before = heapMiB();
        residentBefore = residentMiB();
        for (int k = 0; k < dialogs; ++k) {
            NodeEditDialog* dialog = project.open(k);
            if (!dialog) {
                state.SkipWithError("no dialog");
                return;
            }
            showEveryPage(dialog, 0);
            showEveryPage(dialog, 1);
            showOtherTabs(dialog);
            closeDialog(dialog);
        }
        after = heapMiB();
        residentAfter = residentMiB();
    }
    state.counters["heap_before_MiB"] = before;
    state.counters["heap_after_MiB"] = after;
    state.counters["heap_per_dialog_MiB"] = (after - before) / dialogs;
    state.counters["rss_before_MiB"] = residentBefore;
    state.counters["rss_after_MiB"] = residentAfter;
}

BENCHMARK(BM_ProjectHeapAfterDialogs)->Arg(2)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The diagram pane's renderer traces each item it draws.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvantaBench"));
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("null", std::make_shared<spdlog::sinks::null_sink_mt>()));
    TypedVariableManager::getInstance()->initialize(0x10000);
    benchmark::Initialize(&argc, argv);
    registerDialogSteps();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    steps().project.reset();
    return 0;
}
