// An assistant's answer through the checks of the dialogues that ask for
// one: the contract dialogue's state partition, keep answer, action flow
// and flow correction rounds, and the machine graph's state division and
// transition labels. Each check runs against a fixed project; an answer a
// check accepts goes on into what the dialogue builds from it.
#include "fuzz_support.h"

#include "../contract_dialogs/contract_fixture.h"
#include "../contracts/gripper_program.h"

#include "contract_dialogs/action_flow.h"
#include "contract_dialogs/contract_json.h"
#include "contract_dialogs/flow_validation.h"
#include "contract_dialogs/state_partition.h"
#include "contract_dialogs/transition_selection.h"
#include "contracts/answer_text.h"
#include "contracts/machine_graph_builder.h"

namespace {

using contractfixture::S;

void contractChecks(const QString& answer)
{
    static const QJsonObject evidence = contractfixture::evidence();
    static const SegmentTables tables = SegmentTables::of(evidence);
    static const state_partition::Verdict good = state_partition::check(S(contractfixture::kGoodStates), evidence, tables);
    if (!good.accepted)
        fuzzsupport::fail(QStringLiteral("the fixture partition is refused: %1").arg(good.reason));

    bool ok = false;
    const QJsonDocument parsed = contract_json::parseAiJson(answer, &ok);
    contract_json::correctionSpan(answer);

    const state_partition::Verdict verdict = state_partition::check(answer, evidence, tables);
    if (verdict.accepted) {
        state_partition::skeleton(verdict.states, evidence);
        state_partition::stateLines(verdict.states);
    } else if (verdict.reason.isEmpty()) {
        fuzzsupport::fail(QStringLiteral("a partition was refused without a reason"));
    }

    TransitionSelection selection(good.states, good.initialStateName, evidence, tables);
    if (selection.readKeepAnswer(answer).isEmpty()) {
        QStringList log;
        selection.complete(&log);
    }

    static const ActionSignals signalTable = ActionSignals::of(
        S(R"({"signals":[{"id":"B5","signal_class":"internal_writable"},{"id":"DI0.0","signal_class":"input_passive"},)"
          R"({"id":"DI0.1","signal_class":"input_passive"},{"id":"B2"}]})"));
    for (qsizetype i = 0; i < good.states.size(); ++i) {
        const QJsonObject state = good.states.at(i).toObject();
        action_flow::briefOf(state, tables, signalTable);
        const QJsonObject flow = parsed.object();
        if (action_flow::checkActionFlowAnswer(flow, state, signalTable, tables).reasons.isEmpty()) {
            action_flow::Assembly assembly;
            assembly.addAnswer(int(i), state, flow);
        }
    }

    // The answer as the flow document, and as every correction the rounds ask for.
    flow_validation::run(parsed.object(), evidence, [&](const QJsonArray&) { return answer; });
}

void machineGraphChecks(const QString& answer)
{
    readAnswerJson(answer);
    QJsonArray accepted;
    machine_graph_builder::validateForms(answer, gripperProgram(), accepted);
    const QList<machine_graph_builder::MgEdge> edges = machine_graph_builder::buildEdges(gripperProgram(), accepted);
    QMap<QString, QString> labels;
    machine_graph_builder::validateEdgeLabels(answer, accepted, edges, labels);
    QStringList legend;
    machine_graph_builder::edgesToMermaid(edges, accepted, legend, labels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 64 * 1024)
        return 0;
    const QString answer = QString::fromUtf8(fuzzsupport::bytes(data, size));
    contractChecks(answer);
    machineGraphChecks(answer);
    return 0;
}
