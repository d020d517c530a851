/*
 * Turns program nodes into a state diagram and one flowchart per action, either step by step with
 * loaded answers or in one go with a callback that asks the chat service. Both ways meet in
 * setEdges, which derives edges, diagram text and flowcharts from validated states, and in
 * writeResults, which stores them. currentStage decides how the next loaded answer is read, so
 * states must be accepted before labels can be checked. Labels only change the text on the edges,
 * and a run without them still produces complete graphs.
 */
#include "machine_graph/machine_graph_pipeline.h"

#include "contracts/machine_graph_files.h"
#include "contracts/machine_graph_summary.h"

#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

using Builder = machine_graph_builder;

// Gives numbers as strings, so that several can go into one multi-argument arg() call, which takes
// strings.
QString n(qsizetype value) { return QString::number(value); }

// A missing key, or a value that is no object, gives an empty string rather than an error.
QString textOf(const QJsonValue& state, const char* key) { return state.toObject().value(QLatin1String(key)).toString(); }

int segmentCount(const QJsonValue& state) { return state.toObject().value(QStringLiteral("segments")).toArray().size(); }

// Adds up the list lengths, so a segment named by two states counts twice: states with 2, 0 and 5
// segments give 7.
int segmentTotal(const QJsonArray& states)
{
    int total = 0;
    for (const QJsonValue& state : states)
        total += segmentCount(state);
    return total;
}

void logStateSegments(const QJsonArray& states, MachineGraphOutput& out)
{
    for (const QJsonValue& state : states)
        out.log(QStringLiteral("  %1（%2）%3 段").arg(textOf(state, "name"), textOf(state, "role"), n(segmentCount(state))));
}

// Uses a fresh builder for each parse, so nothing from an earlier program carries over.
MgProgram parse(const QList<MgSourceNode>& nodes) { return Builder().parseScene(nodes); }

}  // namespace

MachineGraphPipeline::MachineGraphPipeline() : outputFolder(MachineGraphFiles::dataFolder()) {}

QString MachineGraphPipeline::statePath() const
{
    return outputFolder + QLatin1Char('/') + QString::fromUtf8(kStateTextFile);
}

int MachineGraphPipeline::analyze(const QList<MgSourceNode>& nodes, MachineGraphOutput& out)
{
    const MgProgram program = parse(nodes);
    for (const QString& line : MachineGraphSummary::phaseOne(program))
        out.log(line);

    // Starts the manual run over from any stage, also from Finished. The states are dropped, while
    // the diagram text, edges and flowcharts stay until setEdges replaces them.
    currentStage = AwaitingStates;
    acceptedStates = QJsonArray();
    edgeStates = QJsonArray();
    currentPrompt = Builder::buildFormsPrompt(program);
    out.log(QStringLiteral("划状态提示词  : %1 字符（%2 行），可导出").arg(n(currentPrompt.size()), n(currentPrompt.count(QLatin1Char('\n')))));

    // Sorted, so that the line reads the same on every run.
    QStringList guards = Builder::protectiveThreads(program).values();
    std::sort(guards.begin(), guards.end());
    out.log(QStringLiteral("急停保护线程  : %1").arg(guards.isEmpty() ? QStringLiteral("无") : guards.join(QStringLiteral("、"))));
    return program.segs.size();
}

// Moves the manual run on by one answer. Accepted states lead straight to the transitions, so one
// successful call goes from AwaitingStates through StatesAccepted to AwaitingLabels. Idle and
// Finished both end in AlreadyFinished.
MachineGraphPipeline::AnswerOutcome MachineGraphPipeline::loadAnswer(const QString& answer, const QList<MgSourceNode>& nodes,
                                                                     MachineGraphOutput& out)
{
    const MgProgram program = parse(nodes);
    if (currentStage == AwaitingStates) {
        bool accepted = false;
        checkStates(answer, program, out, accepted);
        if (!accepted)
            return AnswerOutcome::Rejected;
        buildTransitions(program, out);
        return AnswerOutcome::Accepted;
    }
    // The answer is not read here: the states were accepted earlier and only the transitions are
    // left to build.
    if (currentStage == StatesAccepted) {
        buildTransitions(program, out);
        return AnswerOutcome::Accepted;
    }
    // Labels are checked against the states and edges stored by setEdges, because their keys refer
    // to that diagram; the program parsed above plays no part in it.
    if (currentStage == AwaitingLabels)
        return checkLabels(answer, out) ? AnswerOutcome::Accepted : AnswerOutcome::Rejected;
    return AnswerOutcome::AlreadyFinished;
}

void MachineGraphPipeline::checkStates(const QString& answer, const MgProgram& program, MachineGraphOutput& out, bool& accepted)
{
    QJsonArray states;
    const QStringList problems = Builder::validateForms(answer, program, states);
    out.log(QStringLiteral("── 形态清单校验（Q1）──"));
    // Returns before any member is changed, so a rejected answer keeps the stage and the prompt,
    // and the next file is checked in the same way.
    if (!problems.isEmpty()) {
        out.log(QStringLiteral("结果：不通过，%1 个问题").arg(n(problems.size())));
        for (const QString& problem : problems)
            out.log(QStringLiteral("  ") + problem);
        out.status(QStringLiteral("形态清单不通过"));
        accepted = false;
        return;
    }
    acceptedStates = states;
    currentStage = StatesAccepted;
    out.log(QStringLiteral("结果：通过，形态 %1 个").arg(n(states.size())));
    for (const QJsonValue& state : states)
        out.log(QStringLiteral("  %1（%2）%3").arg(textOf(state, "name"), textOf(state, "role"), textOf(state, "desc")));
    out.status(QStringLiteral("形态 %1 个已定，直接出图").arg(n(states.size())));
    accepted = true;
}

// Replaces everything derived from the states in one place, so edges, diagram and flowcharts
// always come from the same program. The caller sets the stage and reports the new texts.
void MachineGraphPipeline::setEdges(const MgProgram& program, const QJsonArray& states, QStringList& legend)
{
    edgeStates = states;
    // Must come before the diagram is drawn, or labels accepted for earlier edges could end up on
    // the new ones.
    edgeLabels.clear();
    edges = Builder::buildEdges(program, edgeStates);
    stateDiagramText = Builder::edgesToMermaid(edges, edgeStates, legend, edgeLabels);
    flows = Builder::buildActionFlows(program);
}

void MachineGraphPipeline::buildTransitions(const MgProgram& program, MachineGraphOutput& out)
{
    QStringList legend;
    setEdges(program, acceptedStates, legend);
    currentStage = AwaitingLabels;

    int jumps = 0, calls = 0, conditions = 0;
    for (const Builder::MgEdge& edge : edges) {
        // Each comparison adds 0 or 1. Signals have no counter of their own and are logged as the
        // remainder: 10 edges with 4 jumps, 1 call and 2 conditions leave 3 signals.
        jumps += edge.kind == QStringLiteral("跳转");
        calls += edge.kind == QStringLiteral("调用");
        conditions += edge.kind == QStringLiteral("条件");
    }
    out.log(QStringLiteral("── 状态间迁移（机械）──"));
    out.log(QStringLiteral("边            : %1（跳转 %2 / 调用 %3 / 信号 %4 / 条件 %5）")
                .arg(n(edges.size()), n(jumps), n(calls), n(edges.size() - jumps - calls - conditions), n(conditions)));
    out.log(QStringLiteral("涉及信号      : %1 个（图上用编号，对照见导出）").arg(n(legend.size())));
    for (const QString& entry : legend)
        out.log(QStringLiteral("  ") + entry);
    out.stateDiagramChanged(stateDiagramText);

    // With false, no flowchart written earlier is given up for removal; the new files are only
    // added to the known ones.
    const int written = writeResults(false, QStringLiteral("原文已写入："), out);
    out.log(QStringLiteral("── 状态机原文（stateDiagram-v2）──"));
    out.log(stateDiagramText);
    out.log(QStringLiteral("── 动作图（第 6 步机械骨架）──"));
    out.log(QStringLiteral("动作 %1 个，已写 %2 张到 %3")
                .arg(n(flows.size()), n(written), outputFolder + QLatin1Char('/') + QString::fromUtf8(MachineGraphFiles::kActionFolder)));
    // The node count is the number of "[" characters in the text. In a flow with the nodes
    // n1([a]), n2[b], n3[c] and n4([d]) that gives 4, since round-ended nodes contain one as well.
    for (auto it = flows.cbegin(); it != flows.cend(); ++it)
        out.log(QStringLiteral("  %1：%2 个节点").arg(it.key(), n(it.value().count(QLatin1Char('[')))));
    out.actionFlowsChanged(flows);

    out.log(QStringLiteral("结果：通过，形态 %1 个").arg(n(edgeStates.size())));
    logStateSegments(edgeStates, out);
    out.log(QStringLiteral("段合计 %1").arg(n(segmentTotal(edgeStates))));
    out.status(QStringLiteral("状态划分完成：%1 个状态 / %2 段").arg(n(edgeStates.size()), n(segmentTotal(edgeStates))));

    // From here on the exported prompt asks for labels instead of states. It needs the finished
    // edges, so it comes after setEdges.
    currentPrompt = Builder::buildEdgeLabelPrompt(edgeStates, edges);
    out.log(QStringLiteral("下一步：导出边标签提示词 → 给 AI → 选回它给的 labels JSON（可选，不做也能看）"));
}

bool MachineGraphPipeline::checkLabels(const QString& answer, MachineGraphOutput& out)
{
    QMap<QString, QString> accepted;
    const QStringList problems = Builder::validateEdgeLabels(answer, edgeStates, edges, accepted);
    out.log(QStringLiteral("── 边标签校验 ──"));
    // A rejected answer leaves labels, diagram and stage untouched, so the user can load another
    // one.
    if (!problems.isEmpty()) {
        out.log(QStringLiteral("结果：不通过，%1 个问题").arg(n(problems.size())));
        for (const QString& problem : problems)
            out.log(QStringLiteral("  ") + problem);
        out.status(QStringLiteral("边标签不通过"));
        return false;
    }
    edgeLabels = accepted;
    currentStage = Finished;
    // Drawing always fills a legend, but the signals were already listed when the edges were
    // built, so this one is dropped.
    QStringList scratch;
    stateDiagramText = Builder::edgesToMermaid(edges, edgeStates, scratch, edgeLabels);
    out.stateDiagramChanged(stateDiagramText);
    out.log(QStringLiteral("结果：通过，%1 条边都有说明了").arg(n(edgeLabels.size())));
    for (auto it = edgeLabels.cbegin(); it != edgeLabels.cend(); ++it)
        out.log(QStringLiteral("  ") + QString(it.key()).replace(QLatin1Char('>'), QStringLiteral(" → ")) + QStringLiteral("  ") + it.value());
    // replace() changes the string it is called on, so it works on a copy of the key. A key
    // "s1>s2" is logged as "s1 → s2".
    out.status(QStringLiteral("边标签已应用，状态机图重画完毕"));
    return true;
}

// Writes the diagram and the flowcharts, reports each failure without stopping, and returns how
// many flowcharts were written.
int MachineGraphPipeline::writeResults(bool replaceOwnFiles, const QString& stateLinePrefix, MachineGraphOutput& out)
{
    // Only flowcharts this pipeline wrote are ever taken away; whatever
    // else lies in the folder stays.
    const GraphWriteReport report = MachineGraphFiles::write(outputFolder, QString::fromUtf8(kStateTextFile), stateDiagramText,
                                                             flows, replaceOwnFiles ? actionFiles : QStringList());
    if (report.stateDiagramWritten)
        out.log(stateLinePrefix + statePath());
    for (const QString& failure : report.failures)
        out.writeFailed(failure);
    // Keeps the list that a later replacing write may remove. With a and b known and b and c
    // written now, replacing leaves b and c, while the other case leaves a, b and c without a
    // duplicate.
    if (replaceOwnFiles) {
        actionFiles = report.actionFiles;
    } else {
        for (const QString& path : report.actionFiles)
            if (!actionFiles.contains(path))
                actionFiles << path;
    }
    return report.actionFiles.size();
}

// Writes only the state text again, since labels do not touch the flowcharts. The file is replaced
// in commit(), so a failure keeps the version written before.
bool MachineGraphPipeline::rewriteStateText(MachineGraphOutput& out)
{
    QSaveFile file(statePath());
    const QByteArray bytes = stateDiagramText.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    file.cancelWriting();
    out.writeFailed(QStringLiteral("无法写入文件：\n") + statePath());
    return false;
}

// Does the manual stages in one call, with up to three rounds for the states and three for the
// labels. Without valid states it returns false, with the stage at Idle and no graph built or
// written. The prompt of a manual run is left alone.
bool MachineGraphPipeline::autoRun(const QList<MgSourceNode>& nodes, const Asker& ask, MachineGraphOutput& out)
{
    edgeLabels.clear();
    currentStage = Idle;
    const MgProgram program = parse(nodes);
    int instructions = 0;
    for (const MgThread& thread : program.threads)
        instructions += thread.instrs.size();
    out.log(QStringLiteral("── 一键跑完 ──"));
    out.log(QStringLiteral("解析：线程 %1 / 指令 %2 / 段 %3").arg(n(program.threads.size()), n(instructions), n(program.segs.size())));
    if (program.segs.isEmpty()) {
        out.log(QStringLiteral("解析出 0 个段，停止。先确认文件对不对。"));
        out.status(QStringLiteral("解析失败"));
        return false;
    }

    QString prompt = Builder::buildFormsPrompt(program);
    QJsonArray states;
    QString passedTag;
    // passedTag doubles as the success flag and names the round for the log. If round 1 is
    // rejected and round 2 passes, it holds the tag of round 2 and the loop ends.
    for (int attempt = 1; attempt <= 3 && passedTag.isEmpty(); ++attempt) {
        const QString tag = QStringLiteral("Q1 第 %1 轮").arg(attempt);
        out.log(tag + QStringLiteral(" 请求中…"));
        out.status(QStringLiteral("Q1 划形态　") + tag);
        const QString reply = ask(prompt, tag);
        // An empty reply ends the loop instead of using up the next round; it is also what the
        // asker gives once the window is closing.
        if (reply.isEmpty()) {
            out.log(tag + QStringLiteral("：AI 没有返回内容，停止。"));
            break;
        }
        const QStringList problems = Builder::validateForms(reply, program, states);
        if (problems.isEmpty()) {
            passedTag = tag;
            break;
        }
        out.log(QStringLiteral("%1 不通过（%2 条）：%3").arg(tag, n(problems.size()), problems.first()));
        // The log shows just the first problem, but the next prompt carries the whole list and the
        // rejected reply, so the service can correct its own answer.
        prompt = Builder::buildFormsCorrectionPrompt(problems, reply);
    }
    if (passedTag.isEmpty()) {
        out.log(QStringLiteral("Q1 三轮都没通过，停止，不产出任何图。"));
        out.status(QStringLiteral("Q1 失败，已停止"));
        return false;
    }
    out.log(QStringLiteral("%1 通过：形态 %2 个").arg(passedTag, n(states.size())));
    out.log(QStringLiteral("划分：状态 %1 个 / 段 %2 条").arg(n(states.size()), n(segmentTotal(states))));
    logStateSegments(states, out);

    QStringList legend;
    setEdges(program, states, legend);
    currentStage = AwaitingLabels;
    // Shown and written before the labels are requested, so the user already has usable graphs
    // during that wait and keeps them if no labels arrive.
    out.stateDiagramChanged(stateDiagramText);
    // With true, the flowcharts this pipeline wrote before are handed over for removal, so actions
    // that no longer exist do not leave old files behind.
    const int written = writeResults(true, QStringLiteral("状态机原文："), out);
    out.log(QStringLiteral("状态机图：边 %1 条").arg(n(edges.size())));
    out.actionFlowsChanged(flows);
    out.log(QStringLiteral("动作图：%1 张，已写 %2 张到 %3")
                .arg(n(flows.size()), n(written), outputFolder + QLatin1Char('/') + QString::fromUtf8(MachineGraphFiles::kActionFolder)));

    prompt = Builder::buildEdgeLabelPrompt(edgeStates, edges);
    bool labelled = false;
    // Works like the rounds for the states, except that failing here is not fatal: the diagram
    // simply keeps its signal numbers.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const QString tag = QStringLiteral("边标签 第 %1 轮").arg(attempt);
        out.log(tag + QStringLiteral(" 请求中…"));
        out.status(QStringLiteral("边标签　") + tag);
        const QString reply = ask(prompt, tag);
        if (reply.isEmpty())
            break;
        QMap<QString, QString> accepted;
        const QStringList problems = Builder::validateEdgeLabels(reply, edgeStates, edges, accepted);
        if (problems.isEmpty()) {
            edgeLabels = accepted;
            QStringList scratch;
            stateDiagramText = Builder::edgesToMermaid(edges, edgeStates, scratch, edgeLabels);
            out.stateDiagramChanged(stateDiagramText);
            out.log(QStringLiteral("%1 通过：%2 条边都有说明了").arg(tag, n(edgeLabels.size())));
            labelled = true;
            break;
        }
        out.log(QStringLiteral("%1 不通过（%2 条）：%3").arg(tag, n(problems.size()), problems.first()));
        prompt = Builder::buildLabelsCorrectionPrompt(problems, reply);
    }
    if (!labelled)
        out.log(QStringLiteral("边标签三轮没过：图上仍是信号编号（warning，拓扑不受影响）。"));

    // Runs with or without labels. A failed write is reported through the output but does not
    // change the result, and the run still counts as finished.
    if (rewriteStateText(out))
        out.log(QStringLiteral("状态机原文已更新：") + statePath());
    currentStage = Finished;
    out.status(QStringLiteral("一键跑完：完成"));
    out.log(QStringLiteral("── 完成 ──"));
    return true;
}
