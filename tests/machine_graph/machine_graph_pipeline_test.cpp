// The machine graph's stages without a window: analysis, loaded answers,
// the one-click run with scripted replies, and the files it leaves.
#include "machine_graph/machine_graph_pipeline.h"

#include "diagrams/state_diagram_renderer.h"
#include "machine_graph_test_program.h"
#include "support/log_capture.h"
#include "support/mermaid_tool.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps each callback's values in call order, except flows, which holds just the latest map. Tests
// assign a fresh RecordingOutput between steps, so that last(), contains() and the counts see the
// current step alone.
struct RecordingOutput : MachineGraphOutput {
    QStringList lines;
    QStringList statuses;
    QStringList failures;
    QStringList diagrams;
    QMap<QString, QString> flows;
    void log(const QString& line) override { lines << line; }
    void status(const QString& text) override { statuses << text; }
    void writeFailed(const QString& message) override { failures << message; }
    void stateDiagramChanged(const QString& text) override { diagrams << text; }
    void actionFlowsChanged(const QMap<QString, QString>& value) override { flows = value; }
};

// A file that cannot be opened gives the text "<missing>", which keeps it apart from an empty file
// when a comparison fails.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

class PipelineTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no stage runs without a valid
    // temporary folder to write to.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        pipeline.setOutputFolder(folder.path());
    }
    // An empty name gives the action folder itself, with a trailing slash.
    QString actionPath(const QString& name) const { return folder.path() + S("/动作图/") + name; }

    // Declared before the pipeline and so destroyed after it; the folder and what the test wrote
    // there go away with it.
    QTemporaryDir folder;
    MachineGraphPipeline pipeline;
    RecordingOutput out;
};

}  // namespace

TEST_F(PipelineTest, ManualStagesFromAnalysisToLabels)
{
    // The 4 segments are the ones kStatesAnswer hands out: N1L1#s1 and N1L1#s2 of the controller,
    // N2L1#s3 and N2L2#s4 of the gripper.
    EXPECT_EQ(pipeline.analyze(gripperNodes(), out), 4);
    EXPECT_EQ(pipeline.stage(), MachineGraphPipeline::AwaitingStates);
    EXPECT_FALSE(pipeline.prompt().isEmpty());
    EXPECT_TRUE(out.lines.contains(S("急停保护线程  : 无")));

    // A rejected answer changes nothing; the corrected one builds everything.
    const QString firstPrompt = pipeline.prompt();
    // The bracket opened for the list is closed by a brace, so this is not valid JSON.
    EXPECT_EQ(pipeline.loadAnswer(S("{\"states\": [}"), gripperNodes(), out), MachineGraphPipeline::AnswerOutcome::Rejected);
    EXPECT_EQ(pipeline.stage(), MachineGraphPipeline::AwaitingStates);
    EXPECT_EQ(pipeline.prompt(), firstPrompt);
    EXPECT_EQ(out.statuses.last(), S("形态清单不通过"));

    // Without a new recorder, lines left by the analysis and the rejected answer could satisfy the
    // checks below.
    out = RecordingOutput();
    EXPECT_EQ(pipeline.loadAnswer(S(kStatesAnswer), gripperNodes(), out), MachineGraphPipeline::AnswerOutcome::Accepted);
    EXPECT_EQ(pipeline.stage(), MachineGraphPipeline::AwaitingLabels);
    EXPECT_EQ(pipeline.stateDiagram(), S(kUnlabelledDiagram));
    EXPECT_EQ(out.diagrams, QStringList{S(kUnlabelledDiagram)});
    EXPECT_EQ(readAll(folder.path() + S("/状态机图-stateDiagram-v2.txt")), S(kUnlabelledDiagram));
    // These are the four arrows between states in kUnlabelledDiagram: 1 jump + 2 calls + 1 signal
    // + 0 conditions = 4. The arrow from [*] is not counted.
    EXPECT_TRUE(out.lines.contains(S("边            : 4（跳转 1 / 调用 2 / 信号 1 / 条件 0）")));
    // The diagram shows the number (等信号1); this log line is what ties number 1 to the flag B5.
    EXPECT_TRUE(out.lines.contains(S("  信号1 = B5")));
    EXPECT_TRUE(out.lines.contains(S("原文已写入：") + folder.path() + S("/状态机图-stateDiagram-v2.txt")));
    const QStringList actions = pipeline.actionFlows().keys();
    // With no actions the count checks below would hold as 0 = 0 and prove nothing.
    ASSERT_FALSE(actions.isEmpty());
    // The first arg() replaces both %1 markers, so the total and the written count must be equal
    // here; the second arg() fills %2.
    EXPECT_TRUE(out.lines.contains(S("动作 %1 个，已写 %1 张到 %2").arg(actions.size()).arg(folder.path() + S("/动作图"))));
    EXPECT_EQ(out.flows, pipeline.actionFlows());
    EXPECT_EQ(pipeline.writtenActionFiles().size(), actions.size());
    EXPECT_TRUE(out.failures.isEmpty());
    EXPECT_EQ(out.statuses.last(), S("状态划分完成：3 个状态 / 4 段"));
    // After acceptance the prompt is the one for labels, and it asks for 4 entries because the
    // diagram has 4 edges.
    EXPECT_TRUE(pipeline.prompt().endsWith(S("必须正好 4 条；from / to 要和上面清单逐字一致。\n")));

    // The same state answer again is taken as a label answer now.
    out = RecordingOutput();
    // The stage decides how an answer is read, not its content: the text accepted at
    // AwaitingStates is refused at AwaitingLabels, and the stage stays where it is so that another
    // answer can follow.
    EXPECT_EQ(pipeline.loadAnswer(S(kStatesAnswer), gripperNodes(), out), MachineGraphPipeline::AnswerOutcome::Rejected);
    EXPECT_TRUE(out.lines.contains(S("── 边标签校验 ──")));
    EXPECT_EQ(pipeline.stage(), MachineGraphPipeline::AwaitingLabels);

    out = RecordingOutput();
    EXPECT_EQ(pipeline.loadAnswer(S(kLabelsAnswer), gripperNodes(), out), MachineGraphPipeline::AnswerOutcome::Accepted);
    EXPECT_EQ(pipeline.stage(), MachineGraphPipeline::Finished);
    // A fatal check, because first() must not be called on an empty list.
    ASSERT_EQ(out.diagrams.size(), 1);
    // The label takes the place of the edge's earlier text, 调用「夹紧」.
    EXPECT_TRUE(out.diagrams.first().contains(S("待机 --> 夹紧 : 按下启动\n")));
    EXPECT_TRUE(out.lines.contains(S("  待机 → 夹紧  按下启动")));
    // The file keeps the unlabelled text of the transitions' step.
    EXPECT_EQ(readAll(folder.path() + S("/状态机图-stateDiagram-v2.txt")), S(kUnlabelledDiagram));

    // Once finished, even a valid answer is reported as AlreadyFinished, neither accepted again
    // nor rejected.
    EXPECT_EQ(pipeline.loadAnswer(S(kLabelsAnswer), gripperNodes(), out), MachineGraphPipeline::AnswerOutcome::AlreadyFinished);
}

TEST_F(PipelineTest, FailedWritesAreWarnedAndNotCounted)
{
    // A plain file where the output folder should be: nothing can be written.
    QFile blocker(folder.path() + S("/blocked"));
    // Opening for writing creates the file, and it stays after close(). No directory can then be
    // made under its path.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pipeline.setOutputFolder(blocker.fileName());
    pipeline.analyze(gripperNodes(), out);
    out = RecordingOutput();
    pipeline.loadAnswer(S(kStatesAnswer), gripperNodes(), out);
    // One failure for the state diagram and one for each action flow, so 3 flows would give 4. The
    // flows themselves are still built in memory when their files cannot be written.
    EXPECT_EQ(out.failures.size(), 1 + pipeline.actionFlows().size());
    EXPECT_TRUE(out.failures.first().startsWith(S("无法写入文件：\n")));
    EXPECT_TRUE(out.lines.filter(S("原文已写入：")).isEmpty());
    // Unlike the line of a successful run, total and written count differ here, so the 0 is
    // spelled out and %2 is the folder.
    EXPECT_TRUE(out.lines.contains(S("动作 %1 个，已写 0 张到 %2").arg(pipeline.actionFlows().size()).arg(blocker.fileName() + S("/动作图"))));
    EXPECT_TRUE(pipeline.writtenActionFiles().isEmpty());
}

// The one-click run against scripted replies: which attempts happen, what
// the second attempt is sent, and where the run ends.
TEST_F(PipelineTest, OneClickRunAttempts)
{
    // One scripted run: the replies it gets, and the result, number of requests and end of the log
    // expected from it.
    struct Case {
        const char* name;
        QStringList replies;   // one per request; missing ones are empty
        bool finished;
        int requests;
        // An "@" stands for the path of the state diagram file, which is known only at run time.
        const char* lastLines;  // the log's last lines, joined by "|"
    };
    // Well-formed JSON without a single state, so it is refused for its content and not for its
    // syntax.
    const QString bad = S("{\"states\":[]}");
    const Case cases[] = {
        {"both pass at once", {S(kStatesAnswer), S(kLabelsAnswer)}, true, 2, "边标签 第 1 轮 通过：4 条边都有说明了|状态机原文已更新：@|── 完成 ──"},
        {"Q1 passes on the third attempt", {bad, bad, S(kStatesAnswer), S(kLabelsAnswer)}, true, 4, "── 完成 ──"},
        {"Q1 rejected three times", {bad, bad, bad}, false, 3, "Q1 三轮都没通过，停止，不产出任何图。"},
        {"no Q1 reply", {}, false, 1, "Q1 第 1 轮：AI 没有返回内容，停止。|Q1 三轮都没通过，停止，不产出任何图。"},
        {"no label reply", {S(kStatesAnswer)}, true, 2,
         "边标签 第 1 轮 请求中…|边标签三轮没过：图上仍是信号编号（warning，拓扑不受影响）。|状态机原文已更新：@|── 完成 ──"},
    };
    for (const Case& c : cases) {
        // A new pipeline for each case keeps the stage and prompt of one run out of the next. The
        // folder is shared, so files of earlier cases remain and no case here checks files.
        MachineGraphPipeline run;
        run.setOutputFolder(folder.path());
        RecordingOutput log;
        QStringList prompts;
        // The prompt is recorded before the reply is looked up, so request n takes replies.at(n -
        // 1). Requests past the end get an empty string, which the run treats as no reply.
        const auto ask = [&](const QString& prompt, const QString&) {
            prompts << prompt;
            return prompts.size() <= c.replies.size() ? c.replies.at(prompts.size() - 1) : QString();
        };
        // Only the states decide success: the case without a label reply still returns true, with
        // the signal numbers left in the diagram.
        EXPECT_EQ(run.autoRun(gripperNodes(), ask, log), c.finished) << c.name;
        // Refused replies are retried up to three rounds, while an empty one ends its step at
        // once. Two bad replies, a good one and the labels make 4 requests; no Q1 reply makes 1.
        EXPECT_EQ(prompts.size(), c.requests) << c.name;
        const QStringList expected = S(c.lastLines).replace(S("@"), folder.path() + S("/状态机图-stateDiagram-v2.txt")).split(QLatin1Char('|'));
        // Just the tail of the log is compared, as many lines as the case lists.
        EXPECT_EQ(log.lines.mid(log.lines.size() - expected.size()), expected) << c.name;
        // A run that stops early ends at Idle, not at AwaitingStates, so it leaves no half-done
        // stage waiting for an answer.
        EXPECT_EQ(run.stage(), c.finished ? MachineGraphPipeline::Finished : MachineGraphPipeline::Idle) << c.name;
        EXPECT_TRUE(run.prompt().isEmpty()) << c.name;
        if (!c.finished) {
            EXPECT_TRUE(log.diagrams.isEmpty()) << c.name;
        }
    }
}

TEST_F(PipelineTest, CorrectionsSendOnlyTheProblemsAndTheReply)
{
    QStringList prompts;
    // The text after the JSON, with its percent sign, must come back unchanged in the second
    // prompt.
    const QStringList replies{S("{\"states\":[]} 100%"), S(kStatesAnswer)};
    pipeline.autoRun(
        gripperNodes(),
        [&](const QString& prompt, const QString&) {
            prompts << prompt;
            return prompts.size() <= replies.size() ? replies.at(prompts.size() - 1) : QString();
        },
        out);
    // Guards the prompts[1] accesses below.
    ASSERT_GE(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].startsWith(S("上一次的输出不合格，问题如下：\n")));
    EXPECT_TRUE(prompts[1].contains(S("上一次的输出是：\n{\"states\":[]} 100%\n\n")));
    // The correction does not repeat the first prompt.
    EXPECT_FALSE(prompts[1].contains(prompts[0]));
}

// A run replaces the flowcharts it wrote before and leaves every other file
// in the action folder alone.
TEST_F(PipelineTest, RunsTouchOnlyTheirOwnFlowcharts)
{
    // The folder has to exist first, because opening a QFile does not create directories.
    QDir().mkpath(actionPath(QString()));
    // It has a flowchart's suffix and first line, so clearing the folder by either would delete
    // this note.
    QFile mine(actionPath(S("我的笔记.mmd")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("flowchart TD\n");
    mine.close();
    // Only Q1 requests are answered. The run still succeeds without labels, which is enough to
    // have the flowcharts written.
    const auto answer = [](const QString&, const QString& tag) {
        return tag.startsWith(S("Q1")) ? S(kStatesAnswer) : QString();
    };
    ASSERT_TRUE(pipeline.autoRun(gripperNodes(), answer, out));
    const QStringList first = pipeline.writtenActionFiles();
    ASSERT_FALSE(first.isEmpty());

    // The same pipeline runs again from Finished, with its earlier flowcharts still on disk.
    ASSERT_TRUE(pipeline.autoRun(gripperNodes(), answer, out));
    // An equal list also shows that the second run's names replace the first run's and are not
    // appended to them.
    EXPECT_EQ(pipeline.writtenActionFiles(), first);
    EXPECT_TRUE(QFile::exists(actionPath(S("我的笔记.mmd"))));
}

TEST_F(PipelineTest, ProgramWithoutSegmentsStopsTheRun)
{
    int asked = 0;
    EXPECT_FALSE(pipeline.autoRun({{S("空"), S("// 只有注释")}}, [&](const QString&, const QString&) { ++asked; return QString(); }, out));
    // The run stops after the analysis, before any prompt is sent.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(out.lines.last(), S("解析出 0 个段，停止。先确认文件对不对。"));
    EXPECT_EQ(out.statuses.last(), S("解析失败"));
}

// What the window shows after a full run parses with the real Mermaid tool:
// the labelled state diagram and every action flowchart.
TEST_F(PipelineTest, ShownTextsParseWithTheMermaidTool)
{
    // The returned text doubles as the reason shown for the skip; empty means that the tool can be
    // used.
    if (const QString missing = testsupport::mermaidToolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    testsupport::LogCapture quiet;
    const testsupport::UsingMermaidTool tool;
    const auto answer = [](const QString&, const QString& tag) {
        return tag.startsWith(S("Q1")) ? S(kStatesAnswer) : S(kLabelsAnswer);
    };
    ASSERT_TRUE(pipeline.autoRun(gripperNodes(), answer, out));
    QStringList texts{pipeline.stateDiagram()};
    texts << pipeline.actionFlows().values();
    // An empty refusal means the tool accepted the text.
    for (const QString& text : texts)
        EXPECT_EQ(testsupport::mermaidToolRefusal(text), QString()) << text.toStdString();
}

// A diagram without signals: the count says 0 and no legend line follows.
// The answer is checked against the program as it is when it is loaded,
// not as it was analysed.
TEST_F(PipelineTest, DiagramWithoutSignalsOfAnEditedProgram)
{
    // A single thread with one step, so its one segment N1L1#s1 is all the answer has to cover.
    const QList<MgSourceNode> nodes{{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->\nE1_T1([时序逻辑_段尾])")}};
    pipeline.analyze(gripperNodes(), out);
    out = RecordingOutput();
    ASSERT_EQ(pipeline.loadAnswer(S(R"j({"states":[{"name":"待机","desc":"x","segments":["N1L1#s1"]}],"idle":"待机"})j"), nodes, out),
              MachineGraphPipeline::AnswerOutcome::Accepted);
    // The position is kept because the next check looks at the line right after it, where a legend
    // would start.
    const int count = out.lines.indexOf(S("涉及信号      : 0 个（图上用编号，对照见导出）"));
    ASSERT_GE(count, 0);
    // value() gives an empty string past the end, so a missing line fails the comparison without
    // an invalid access.
    EXPECT_EQ(out.lines.value(count + 1), S("原文已写入：") + folder.path() + S("/状态机图-stateDiagram-v2.txt"));
    // One state has no other to go to, so only the start arrow is left.
    EXPECT_EQ(pipeline.stateDiagram(), S("stateDiagram-v2\n[*] --> 待机\n"));
    // The Q1 lines leave the role empty: the accepted states carry none.
    EXPECT_TRUE(out.lines.contains(S("  待机（）x")));

    // Against the analysed program the same answer leaves segments out.
    MachineGraphPipeline unedited;
    unedited.setOutputFolder(folder.path());
    unedited.analyze(gripperNodes(), out);
    // The answer names 1 of the 4 segments of gripperNodes(); N1L1#s2, N2L1#s3 and N2L2#s4 belong
    // to no state.
    EXPECT_EQ(unedited.loadAnswer(S(R"j({"states":[{"name":"待机","desc":"x","segments":["N1L1#s1"]}],"idle":"待机"})j"),
                                  gripperNodes(), out),
              MachineGraphPipeline::AnswerOutcome::Rejected);
}
