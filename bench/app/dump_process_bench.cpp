// The dump of a large project as a whole process: start-up, loading into a
// document without any window, encoding and printing the image line.
// Reports the wall time per dump and the peak resident size of the child;
// the pairs of dumps report each one's CPU time and their ratio.
//
// The built `orvanta` is looked for next to this benchmark's build folder
// (<build>/src/app/orvanta); ORVANTA_EXECUTABLE overrides that.
#include "support/project_generator.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <limits.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string orvantaExecutable()
{
    if (const char* given = std::getenv("ORVANTA_EXECUTABLE"))
        return given;
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return {};
    std::string path(self, size_t(n));
    // <build>/bench/app/<this program>  ->  <build>/src/app/orvanta
    for (int up = 0; up < 3; ++up)
        path = path.substr(0, path.rfind('/'));
    return path + "/src/app/orvanta";
}

// A private folder with the generated project in it; removed at the end.
struct Workspace {
    std::string dir;
    std::string project;
    std::string out;
    std::string err;

    explicit Workspace(const projectgen::ProjectShape& shape)
    {
        char pattern[] = "/tmp/orvanta-dump-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        project = dir + "/large_project.json";
        out = dir + "/stdout.txt";
        err = dir + "/stderr.txt";
        std::ofstream(project, std::ios::binary) << projectgen::generateProject(shape);
    }
    ~Workspace()
    {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

// The caller's environment without a display, with HOME in the workspace,
// so the dump runs as it would in a script on a headless machine.
std::vector<std::string> childEnvironment(const std::string& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "QT_QPA_PLATFORM" || key == "HOME" ||
            key == "XDG_CONFIG_HOME" || key == "XDG_RUNTIME_DIR")
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    return env;
}

// Runs one dump; returns the exit code (-1 when it did not start or was
// killed), with stdout and stderr in the workspace files.
int runDump(const std::string& exe, const Workspace& ws, const std::vector<std::string>& env)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, ws.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ws.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("--dump-raw"),
                            const_cast<char*>(ws.project.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The built orvanta, or nothing with the reason given to `state`.
std::optional<std::string> findOrvanta(benchmark::State& state)
{
    const std::string exe = orvantaExecutable();
    struct stat info {};
    if (exe.empty() || stat(exe.c_str(), &info) != 0) {
        state.SkipWithError(("orvanta not found at " + exe + " (build the orvanta target)").c_str());
        return std::nullopt;
    }
    return exe;
}

// Whether the last dump in `ws` printed exactly one image line and nothing
// on stderr; otherwise the reason is given to `state`.
bool printedOneImageLine(benchmark::State& state, const Workspace& ws)
{
    const std::string out = readAll(ws.out);
    const std::string err = readAll(ws.err);
    if (out.rfind("0XAA, 0X55, ", 0) != 0 || out.find('\n') != out.size() - 1 || !err.empty()) {
        state.SkipWithError("the dump did not print exactly one image line with an empty stderr");
        return false;
    }
    return true;
}

// The argument is the node count; every node has `linesPerNode` instruction
// lines and there are 1.5 edges per node.
void runDumpBenchmark(benchmark::State& state, int linesPerNode)
{
    projectgen::ProjectShape shape;
    shape.nodes = int(state.range(0));
    shape.linesPerNode = linesPerNode;
    shape.edges = shape.nodes * 3 / 2;
    shape.actions = 0;   // the image holds every node
    const std::optional<std::string> exe = findOrvanta(state);
    if (!exe)
        return;
    const Workspace ws(shape);
    if (ws.dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> env = childEnvironment(ws.dir);

    for (auto _ : state) {
        const int code = runDump(*exe, ws, env);
        if (code != 0) {
            state.SkipWithError(("the dump ended with code " + std::to_string(code)).c_str());
            return;
        }
    }

    // Check once, outside the timing, that the dump printed one image line.
    if (!printedOneImageLine(state, ws))
        return;
    const std::string out = readAll(ws.out);

    rusage usage {};
    // ru_maxrss of the waited-for children is the largest child so far, in
    // KiB; the sizes run in ascending order, so it is this size's dump.
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["child_peak_rss_MiB"] = benchmark::Counter(double(usage.ru_maxrss) / 1024.0);
    state.counters["image_bytes"] = benchmark::Counter(double((out.size() + 1) / 6));
    state.counters["project_MiB"] = benchmark::Counter(double(readAll(ws.project).size()) / (1024.0 * 1024.0));
}

// The child processes' CPU time so far (user and system), in seconds.
double childCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// FPGA parameter lines: the four modes in turn, each line with W registers
// of its own (eight per line), the same in every node, so that after the
// first node every register write finds its value already there.
std::string fpgaLine(int line)
{
    const std::string w = std::to_string(line * 8);
    const std::string w2 = std::to_string(line * 8 + 2);
    switch (line % 4) {
    case 0:
        return "[FPGA_回零参数设置_7_统一设置_方向负_有效侧正_否_启动_" + w + "_1000_200_3]-->";
    case 1:
        return "[FPGA_运动控制参数设置_7_统一设置_绝对坐标_否_启动_" + w + "_5000_800_2]-->";
    case 2:
        return "[FPGA_直线插补参数设置_7_参数设置_否_绝对坐标_启用_" + w + "_600_2_" + w2 + "_100_200_300]-->";
    default:
        return "[FPGA_圆弧插补参数设置_7_参数设置_否_启动_绝对坐标_正圆_" + w + "_600_2_" + w2 + "_50_0_90]-->";
    }
}

const char* const kDelayLine = "[延时_数值模式_100]-->";
const char* const kMixedLines[] = {"[等待_输入_DI0.3_通_50_B12]-->", kDelayLine, "[触发_DO0.0~DO0.7_断]-->",
                                   "[触发_标志_B1~B5_通]-->"};

// Dumps the two projects in turn, A B A B ..., so that a change in the
// machine's speed affects both alike, and reports the CPU time (user and
// system) of each dump and the ratio of A's to B's.
void runDumpPair(benchmark::State& state, const projectgen::ProjectShape& a, const projectgen::ProjectShape& b)
{
    const std::optional<std::string> exe = findOrvanta(state);
    if (!exe)
        return;
    const Workspace projects[] = {Workspace(a), Workspace(b)};
    if (projects[0].dir.empty() || projects[1].dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> envs[] = {childEnvironment(projects[0].dir), childEnvironment(projects[1].dir)};
    double cpu[] = {0.0, 0.0};
    for (auto _ : state) {
        for (int p = 0; p < 2; ++p) {
            const double before = childCpuSeconds();
            const int code = runDump(*exe, projects[p], envs[p]);
            cpu[p] += childCpuSeconds() - before;
            if (code != 0) {
                state.SkipWithError(("the dump ended with code " + std::to_string(code)).c_str());
                return;
            }
        }
    }
    if (!printedOneImageLine(state, projects[0]) || !printedOneImageLine(state, projects[1]))
        return;
    const double dumps = double(state.iterations());
    state.counters["A_cpu_ms"] = benchmark::Counter(cpu[0] * 1000.0 / dumps);
    state.counters["B_cpu_ms"] = benchmark::Counter(cpu[1] * 1000.0 / dumps);
    state.counters["A_over_B_cpu"] = benchmark::Counter(cpu[1] > 0 ? cpu[0] / cpu[1] : 0.0);
}

// A: 200 nodes of 20 FPGA parameter lines; B: the same with a delay line
// for each. An FPGA line's register writes find the values there after the
// first node and must add little: A within 1.6 times B.
void BM_DumpProcess_FpgaLinesAgainstDelayLines(benchmark::State& state)
{
    projectgen::ProjectShape fpga;
    fpga.nodes = 200;
    fpga.linesPerNode = 20;
    fpga.edges = 300;
    fpga.actions = 0;   // the image holds every node
    projectgen::ProjectShape delay = fpga;
    fpga.lineAt = [](int, int line) { return fpgaLine(line); };
    delay.lineAt = [](int, int) { return std::string(kDelayLine); };
    runDumpPair(state, fpga, delay);
}

// A: 1,000 nodes of 12 lines, the first an FPGA line and the others mixed;
// B: the same with a delay line first.
void BM_DumpProcess_OneFpgaLineInTwelve(benchmark::State& state)
{
    projectgen::ProjectShape withFpga;
    withFpga.nodes = 1000;
    withFpga.linesPerNode = 12;
    withFpga.edges = 1500;
    withFpga.actions = 0;   // the image holds every node
    projectgen::ProjectShape without = withFpga;
    withFpga.lineAt = [](int node, int line) {
        return line == 0 ? fpgaLine(node % 20) : std::string(kMixedLines[(node + line) % 4]);
    };
    without.lineAt = [](int node, int line) {
        return std::string(line == 0 ? kDelayLine : kMixedLines[(node + line) % 4]);
    };
    runDumpPair(state, withFpga, without);
}

// 40 lines per node; the target size is 1,000 nodes (1,500 edges), the
// smaller sizes show how the time grows.
void BM_DumpProcess_LargeProject(benchmark::State& state) { runDumpBenchmark(state, 40); }

// 15 lines per node: a 1,000-node project against the 1-node base, whose
// time is mostly the process start; the ratio of the two is the target.
void BM_DumpProcess_FifteenLines(benchmark::State& state) { runDumpBenchmark(state, 15); }

// 4 lines per node: 10,000 nodes against 1,000 nodes, which shows whether
// the dump grows linearly with the project.
void BM_DumpProcess_FourLines(benchmark::State& state) { runDumpBenchmark(state, 4); }

// One dump per size: each is a whole process start, several seconds long.
BENCHMARK(BM_DumpProcess_FifteenLines)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_DumpProcess_FourLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Pairs of short dumps (a tenth of a second to a few tenths): several pairs each.
BENCHMARK(BM_DumpProcess_FpgaLinesAgainstDelayLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_DumpProcess_OneFpgaLineInTwelve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK(BM_DumpProcess_LargeProject)
    ->Arg(100)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
