/*
 * Checks the helpers that turn start-up input and project paths into plain values: the dump path
 * from the command line, the first window rectangle, the title, the recent list and the auto-save
 * name. The first three tests walk tables of cases, so a new rule is one more row there. The
 * recent list test feeds each result back in as the next input, because the helper returns a new
 * list.
 */
#include "app/project_file.h"
#include "app/startup.h"
#include "app_fixture.h"

#include <QDateTime>

namespace {

TEST(StartupTest, CommandLineChoosesTheDumpPath)
{
    struct Case {
        const char* what;
        QStringList arguments;
        const char* dumpPath;
    };
    const Case cases[] = {
        {"no arguments", {}, ""},
        {"unrelated arguments", {"-style", "fusion", "--verbose", "x.txt"}, ""},
        {"--dump-raw as the last argument", {"a", "--dump-raw"}, ""},
        {"--dump-raw takes a path of any ending", {"--dump-raw", "p.txt"}, "p.txt"},
        {"a .json argument", {"-x", "dir/p.json"}, "dir/p.json"},
        {"ending in capitals", {"P.JSON"}, "P.JSON"},
        {"first match wins", {"a.json", "--dump-raw", "b.json"}, "a.json"},
        {"--dump-raw before a .json argument", {"--dump-raw", "b.txt", "a.json"}, "b.txt"},
        {"--dump-raw followed by an empty argument", {"--dump-raw", ""}, ""},
        {"option spelt differently", {"--DUMP-RAW", "p.txt"}, ""},
        {"--dump-raw=path is no option", {"--dump-raw=p.txt"}, ""},
        {"a bare .json", {".json"}, ".json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startup::findDumpPath(c.arguments), QString::fromUtf8(c.dumpPath)) << c.what;

    QByteArray program("orvanta"), option("--dump-raw"), path("项目.json");
    // argv wants writable char pointers, so they point into the byte arrays above, which must
    // outlive the calls.
    char* argv[] = {program.data(), option.data(), path.data(), nullptr};
    EXPECT_EQ(startup::findDumpPath(3, argv), S("项目.json"));
    // With a count of 1 only the program name may be read, though the option and path still stand
    // in argv.
    EXPECT_EQ(startup::findDumpPath(1, argv), QString());
}

TEST(StartupTest, WindowPlacement)
{
    struct Case {
        std::optional<QSize> available;
        QSize minimum;
        QRect expected;
    };
    // The size is 85 % of the screen, rounded down, at most 1920x1080 and at least the minimum,
    // then centred. For 1366x728 that is 1161x618 at (205 / 2, 110 / 2) = (102, 55). Without a
    // screen a fixed rectangle is used.
    const Case cases[] = {
        {QSize(1366, 728), QSize(0, 0), QRect(102, 55, 1161, 618)},
        {QSize(2560, 1400), QSize(0, 0), QRect(320, 160, 1920, 1080)},
        {QSize(1920, 1040), QSize(1200, 800), QRect(144, 78, 1632, 884)},
        {std::nullopt, QSize(0, 0), QRect(100, 100, 1200, 600)},
        // A minimum above 85 % of the screen: centred at the minimum.
        {QSize(1366, 728), QSize(1200, 688), QRect(83, 20, 1200, 688)},
        {QSize(1024, 768), QSize(1008, 728), QRect(8, 20, 1008, 728)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startup::windowGeometryFor(c.available, c.minimum), c.expected);
}

TEST(ProjectFileTest, WindowTitle)
{
    struct Case {
        const char* path;
        bool modified;
        const char* title;
    };
    // Only the last suffix is dropped, so line.v2.json shows line.v2; a name that starts with its
    // only dot is kept whole.
    const Case cases[] = {
        {"", false, "Orvanta - 未命名项目"},
        {"", true, "Orvanta - 未命名项目 *"},
        {"/p/line.json", false, "Orvanta - line"},
        {"/p/line.v2.json", true, "Orvanta - line.v2 *"},
        {"/p/noext", false, "Orvanta - noext"},
        {"/p/.hidden", false, "Orvanta - .hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(projectfile::windowTitle("Orvanta", S(c.path), c.modified), S(c.title)) << c.path;
}

TEST(ProjectFileTest, RecentListKeepsTenDistinctEntries)
{
    QStringList recent;
    for (int i = 1; i <= 11; ++i)
        recent = projectfile::withRecentFile(recent, QString("/p/%1.json").arg(i));
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), "/p/11.json");
    EXPECT_EQ(recent.last(), "/p/2.json");

    // Opening a listed file again moves it to the front, so nothing else falls off.
    recent = projectfile::withRecentFile(recent, "/p/5.json");
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), "/p/5.json");
    EXPECT_EQ(recent.count("/p/5.json"), 1);
}

TEST(ProjectFileTest, AutoSaveNameAndDefaultFolder)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(projectfile::autoSaveFileName(when), "autosave_20260304_050607.json");
    EXPECT_TRUE(projectfile::documentsProjectFolder().endsWith("/OrvantaProjects"));
}

} // namespace
