/*
 * Checks the widget that has an external mmdc program draw diagrams as PNG pictures. A fixture
 * stores the path of a tool in the settings, usually a small shell script, then a test starts a
 * render and waits on the success or failure signal; a run must report once. The tests cover the
 * start, exit code, time limit, picture loading, input file and arguments of a run, then the
 * removal of its folder and the browser configuration. Last, a few texts go through the real tool,
 * or are skipped when it is missing.
 */
#include "diagrams/state_diagram_renderer.h"
#include "support/case_name.h"
#include "support/event_wait.h"
#include "support/mermaid_tool.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// Each test names the tool through the setting; stand-in tools are small
// shell scripts that behave like a failing, silent or hanging mmdc.
struct RendererFixture : ::testing::Test {
    // The settings outlive a test, so both keys are removed before and after each one; a value
    // left over could choose the tool or browser for the next.
    void SetUp() override
    {
        ASSERT_TRUE(tools.isValid());
        QSettings().remove(QLatin1String(StateDiagramRenderer::kMmdcSetting));
        QSettings().remove(QLatin1String(StateDiagramRenderer::kBrowserSetting));
    }
    void TearDown() override
    {
        QSettings().remove(QLatin1String(StateDiagramRenderer::kMmdcSetting));
        QSettings().remove(QLatin1String(StateDiagramRenderer::kBrowserSetting));
    }
    // The renderer already exists when a test calls this, so it has to read the setting when it
    // renders and not in its constructor.
    void useTool(const QString& path) { QSettings().setValue(QLatin1String(StateDiagramRenderer::kMmdcSetting), path); }
    QString script(const char* name, const char* body)
    {
        const QString path = tools.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body + "\n");
        // Writes out the buffered body before the tool runs; Linux also refuses to execute a file
        // that is open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    // Waits for the one report of a run and makes sure no second one follows.
    void expectOneReport(QSignalSpy& reports, int timeoutMs = 10000)
    {
        // The signal may have come while render was still running, and wait sees just later ones,
        // so the count is looked at first.
        ASSERT_TRUE(reports.count() > 0 || reports.wait(timeoutMs));
        QTest::qWait(300);
        EXPECT_EQ(reports.count(), 1);
    }

    // Members are destroyed in reverse order, so the spies go before the renderer they watch, and
    // the folder with the scripts goes last.
    QTemporaryDir tools;
    StateDiagramRenderer renderer;
    QSignalSpy completed{&renderer, &StateDiagramRenderer::renderCompleted};
    QSignalSpy failed{&renderer, &StateDiagramRenderer::renderFailed};
};

const char* const kStateText = "stateDiagram-v2\n[*] --> 等待\n等待 --> 运行 : 启动_信号\n运行 --> [*]\n";

} // namespace

TEST_F(RendererFixture, BlankTextStartsNothing)
{
    // The script would leave the file never.ran beside itself, so its absence shows that no
    // process ran it.
    useTool(script("never", "touch \"$0.ran\""));
    renderer.render(QStringLiteral(" \n\t"));
    QTest::qWait(100);
    EXPECT_EQ(completed.count() + failed.count(), 0);
    EXPECT_FALSE(renderer.statusVisible());
    EXPECT_FALSE(QFileInfo::exists(tools.filePath(QStringLiteral("never.ran"))));
}

TEST_F(RendererFixture, ToolThatCannotStartIsReportedAtOnce)
{
    // No file of this name exists. The helper waits 10 s, less than the 15 s limit, so a time-out
    // report could not pass for this one.
    useTool(tools.filePath(QStringLiteral("no-such-mmdc")));
    renderer.render(QString::fromUtf8(kStateText));
    // Reported by the start itself, long before the 15 s limit.
    expectOneReport(failed);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("mmdc failed to start"));
    EXPECT_TRUE(renderer.statusText().startsWith(QStringLiteral("无法启动 mmdc：")));
    EXPECT_EQ(completed.count(), 0);
}

TEST_F(RendererFixture, FailingToolShowsTheStartOfItsErrorOutput)
{
    // printf repeats its format for each number and prints nothing of the number itself, giving
    // 500 x. The signal carries them all, the status text the first 200.
    useTool(script("failing", "printf 'x%.0s' $(seq 1 500) >&2; exit 3"));
    renderer.render(QString::fromUtf8(kStateText));
    expectOneReport(failed);
    EXPECT_EQ(failed.first().first().toString(), QString(500, QLatin1Char('x')));
    EXPECT_EQ(renderer.statusText(), QStringLiteral("渲染失败（mmdc exit 3）\n") + QString(200, QLatin1Char('x')));
    EXPECT_FALSE(renderer.hasPicture());
}

TEST_F(RendererFixture, SuccessWithoutPictureIsAFailure)
{
    // Exit code 0 without an output file must still count as a failure.
    useTool(script("silent", "exit 0"));
    renderer.render(QString::fromUtf8(kStateText));
    expectOneReport(failed);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("png load failed"));
    EXPECT_EQ(renderer.statusText(), QStringLiteral("PNG 加载失败：") + renderer.outputPath());
}

TEST_F(RendererFixture, TimeOutKillsTheToolAndReportsOnce)
{
    // exec replaces the shell by sleep, so killing the process ends the sleeper itself and leaves
    // no child behind.
    useTool(script("hanging", "exec sleep 30"));
    renderer.render(QString::fromUtf8(kStateText));
    const QProcess* tool = renderer.findChild<QProcess*>();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([tool] { return tool->state() == QProcess::Running; }, 10000));
    ASSERT_EQ(failed.count(), 0);
    renderer.onRenderTimeout();   // what the 15 s timer calls
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("timeout"));
    // The killed tool's end arrives later and must not report the run again.
    ASSERT_TRUE(QTest::qWaitFor([tool] { return tool->state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(renderer.statusText(), QStringLiteral("渲染超时（>15s）\n请检查 Edge/Chrome 是否可用"));
}

// The time-out a caller sets is the one the renderer keeps.
TEST_F(RendererFixture, ASetTimeOutGivesUpAHangingTool)
{
    useTool(script("hanging", "exec sleep 30"));
    // The wait below is shorter than the 15 s default, so the test passes only if these 100 ms are
    // used.
    renderer.setRenderTimeout(100);
    renderer.render(QString::fromUtf8(kStateText));
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("timeout"));
}

TEST_F(RendererFixture, InputGoesToAPrivateFolderAndArgumentsNameIt)
{
    const QString log = tools.filePath(QStringLiteral("args.txt"));
    // Exit 0 without a picture makes the run end in a failure report, hence the wait on failed.
    useTool(script("recording", QStringLiteral("echo \"$@\" > '%1'; exit 0").arg(log).toUtf8().constData()));
    renderer.render(QString::fromUtf8(kStateText));
    expectOneReport(failed);

    const QFileInfo input(renderer.inputPath());
    EXPECT_EQ(input.fileName(), QStringLiteral("orvanta_state.mmd"));
    EXPECT_NE(input.absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(input.absolutePath(), QFileInfo(renderer.outputPath()).absolutePath());
    QFile written(renderer.inputPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(kStateText));

    const QStringList args = renderer.lastArguments();
    ASSERT_GE(args.size(), 6);
    // Compares just the leading six; more may follow, and the line recorded by the script covers
    // them all.
    EXPECT_EQ(args.mid(0, 6), (QStringList{"-i", renderer.inputPath(), "-o", renderer.outputPath(), "-b", "white"}));
    QFile recorded(log);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()).trimmed(), args.join(QLatin1Char(' ')));

}

TEST_F(RendererFixture, PrivateFolderGoesWithTheWidget)
{
    useTool(script("silent", "exit 0"));
    // A renderer of its own, as the fixture's member cannot be destroyed in mid-test.
    auto own = std::make_unique<StateDiagramRenderer>();
    QSignalSpy reports(own.get(), &StateDiagramRenderer::renderFailed);
    own->render(QString::fromUtf8(kStateText));
    ASSERT_TRUE(reports.wait(10000));
    const QString folder = QFileInfo(own->inputPath()).absolutePath();
    ASSERT_TRUE(QFileInfo::exists(folder));
    own.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RendererFixture, BrowserConfigurationIsValidJson)
{
    // A quote and a backslash both need escaping in JSON; without it the file would fail to parse
    // or give another path.
    const QString odd = tools.filePath(QStringLiteral("Chrome \"beta\"\\bin"));
    QSettings().setValue(QLatin1String(StateDiagramRenderer::kBrowserSetting), odd);
    const QString path = renderer.buildPuppeteerConfig();
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonObject config = QJsonDocument::fromJson(file.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(config.value(QStringLiteral("executablePath")).toString(), QDir::fromNativeSeparators(odd));
    // Chromium refuses to start as root with its sandbox on, so the switch must be present for
    // root and absent for everyone else.
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(config.value(QStringLiteral("args")).toArray().contains(QStringLiteral("--no-sandbox")), root);
}

namespace {

struct RealToolCase {
    const char* name;
    const char* text;
    bool drawn;
};

void PrintTo(const RealToolCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const RealToolCase kRealTexts[] = {
    {"StateDiagram", kStateText, true},
    {"CompositeState", "stateDiagram-v2\nstate 运行 {\n[*] --> 加速\n加速 --> 匀速\n}\n[*] --> 运行\n", true},
    {"Flowchart", "flowchart TD\nA[开始] --> B{判断}\nB -->|是| C((结束))\nB -.-> D[/等待/]\nD ==> A\n", true},
    // The program's section lines belong to the in-program preview only; the
    // tool refuses them, and that refusal is what the user sees.
    {"ProgramSections", "stateDiagram-v2\nL1_T1([时序逻辑_段头])-->\n[*] --> A\nE1_T1([时序逻辑_段尾])\n", false},
};

// Takes WithParamInterface because RendererFixture already derives from ::testing::Test, which
// TestWithParam would bring in a second time.
class RealMermaidTool : public RendererFixture, public ::testing::WithParamInterface<RealToolCase> {};

} // namespace

TEST_P(RealMermaidTool, RendersOrReportsTheToolsError)
{
    if (const QString missing = testsupport::mermaidToolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    useTool(testsupport::bundledMermaidTool());
    // Chromium starts slowly when every core is busy with other tests.
    renderer.setRenderTimeout(120000);

    const RealToolCase& c = GetParam();
    renderer.render(QString::fromUtf8(c.text));
    // Waits longer than the 120 s given to the renderer, so a hanging tool ends in a reported
    // failure with a status text and not in a bare time-out here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completed.isEmpty() || !failed.isEmpty(); }, 150000));
    ASSERT_EQ(c.drawn ? completed.count() : failed.count(), 1) << renderer.statusText().toStdString();
    if (c.drawn) {
        EXPECT_EQ(failed.count(), 0);
        EXPECT_TRUE(renderer.hasPicture());
        EXPECT_FALSE(renderer.statusVisible());
        QFile png(renderer.outputPath());
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        EXPECT_EQ(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    } else {
        EXPECT_TRUE(renderer.statusText().startsWith(QStringLiteral("渲染失败（mmdc exit 1）")));
        EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("Parse error")));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RealMermaidTool, ::testing::ValuesIn(kRealTexts),
                         [](const auto& info) { return std::string(info.param.name); });
