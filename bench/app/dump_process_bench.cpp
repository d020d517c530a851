// The dump of a large project as a whole process: start-up, loading into a
// document without any window, encoding and printing the image line.
// Reports the wall time per dump and the peak resident size of the child.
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

// The argument is the node count; every node has `linesPerNode` instruction
// lines and there are 1.5 edges per node.
void runDumpBenchmark(benchmark::State& state, int linesPerNode)
{
    projectgen::ProjectShape shape;
    shape.nodes = int(state.range(0));
    shape.linesPerNode = linesPerNode;
    shape.edges = shape.nodes * 3 / 2;
    const std::string exe = orvantaExecutable();
    struct stat info {};
    if (exe.empty() || stat(exe.c_str(), &info) != 0) {
        state.SkipWithError(("orvanta not found at " + exe + " (build the orvanta target)").c_str());
        return;
    }
    const Workspace ws(shape);
    if (ws.dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> env = childEnvironment(ws.dir);

    for (auto _ : state) {
        const int code = runDump(exe, ws, env);
        if (code != 0) {
            state.SkipWithError(("the dump ended with code " + std::to_string(code)).c_str());
            return;
        }
    }

    // Check once, outside the timing, that the dump printed one image line.
    const std::string out = readAll(ws.out);
    const std::string err = readAll(ws.err);
    if (out.rfind("0XAA, 0X55, ", 0) != 0 || out.find('\n') != out.size() - 1 || !err.empty()) {
        state.SkipWithError("the dump did not print exactly one image line with an empty stderr");
        return;
    }

    rusage usage {};
    // ru_maxrss of the waited-for children is the largest child so far, in
    // KiB; the sizes run in ascending order, so it is this size's dump.
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["child_peak_rss_MiB"] = benchmark::Counter(double(usage.ru_maxrss) / 1024.0);
    state.counters["image_bytes"] = benchmark::Counter(double((out.size() + 1) / 6));
    state.counters["project_MiB"] = benchmark::Counter(double(readAll(ws.project).size()) / (1024.0 * 1024.0));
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

BENCHMARK(BM_DumpProcess_LargeProject)
    ->Arg(100)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
