// Step ③ as plain code: completion, check, correction rounds and stamps.
#include "contract_dialogs/flow_validation.h"
#include "contract_fixture.h"
#include "contracts/machine_contract_generator.h"

#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// A small document that passes without any evidence: one idle state whose action flow leads
// straight from start to end.
const char* const kPassing =
    R"({"states":[{"id":"state_1","name":"空闲","role":"idle"}],"action_flows":[{"id":"f","state_id":"state_1",)"
    R"("nodes":[{"id":"a","node_type":"FlowStartNode"},{"id":"z","node_type":"FlowEndNode"}],)"
    R"("edges":[{"id":"e","from_node_id":"a","to_node_id":"z"}]}]})";
// One running state, with neither an idle state nor an action flow. Its report has exactly one
// error, R5, and the request test below relies on that count.
const char* const kFailing = R"({"states":[{"id":"state_1","name":"甲","role":"running"}]})";

} // namespace

// Requests count each time the callback is asked, while corrections count the answers that could
// be read and took the document's place. The two differ when the last answer is empty or
// unreadable.
TEST(FlowValidation, CorrectionRoundsCountOnlyRealCorrections)
{
    struct Case {
        const char* name;
        const char* flow;
        QStringList answers;   // the last repeats
        int requests;
        int corrections;
        const char* status;
    };
    const QString passingInProse = S("改好了：\n```json\n") + S(kPassing) + S("\n```\n请查收。");
    // Rounds end at a pass, at an answer that cannot be read, or after three corrections.
    // Returning the failing document each time gives 3 requests and 3 corrections; an apology in
    // prose gives 1 and 0, with no second try. Two objects in an array lose their brackets when
    // the span is cut and no longer parse, while an array around one object leaves that object
    // intact.
    const Case cases[] = {
        {"passing at once asks nothing", kPassing, {}, 0, 0, "流程段：③校验通过（可交付，自动修正 0 轮）"},
        {"a failed request ends the rounds", kFailing, {QString()}, 1, 0, "流程段：③校验仍有错误（已自动修正 0 轮）"},
        {"answers that never fix it", kFailing, {S(kFailing)}, 3, 3, "流程段：③校验仍有错误（已自动修正 3 轮）"},
        {"a fenced answer in prose fixes it", kFailing, {passingInProse}, 1, 1, "流程段：③校验通过（可交付，自动修正 1 轮）"},
        {"two objects side by side do not parse", kFailing, {S("[") + S(kPassing) + S(",") + S(kPassing) + S("]")}, 1, 0,
         "流程段：③校验仍有错误（已自动修正 0 轮）"},
        {"an array around one object yields it", kFailing, {S("[") + S(kPassing) + S("]")}, 1, 1,
         "流程段：③校验通过（可交付，自动修正 1 轮）"},
        {"an answer that is no JSON", kFailing, {S("抱歉，我无法修正。")}, 1, 0, "流程段：③校验仍有错误（已自动修正 0 轮）"},
    };
    for (const Case& c : cases) {
        QList<QJsonArray> sent;
        const flow_validation::Result result =
            flow_validation::run(J(c.flow), QJsonObject(), [&](const QJsonArray& messages) {
                sent.append(messages);
                // The message is appended first, so size() - 1 is the index of the current
                // request. Past the end, the last answer repeats. The check for an empty list is
                // needed because last() must not be called on one, and the default argument is
                // evaluated on every call.
                return c.answers.value(sent.size() - 1, c.answers.isEmpty() ? QString() : c.answers.last());
            });
        EXPECT_EQ(result.requests, c.requests) << c.name;
        EXPECT_EQ(sent.size(), c.requests) << c.name;
        EXPECT_EQ(result.corrections, c.corrections) << c.name;
        EXPECT_EQ(result.status, S(c.status)) << c.name;
        // The result word is read from the report itself, so the saved text and the report cannot
        // disagree unnoticed.
        EXPECT_TRUE(result.reportText.startsWith(S("校验结果：%1（自动修正 %2 轮）\n")
                                                      .arg(result.report.value("result").toString())
                                                      .arg(c.corrections)))
            << c.name;
    }
}

TEST(FlowValidation, CorrectionRequestCarriesEvidenceDocumentAndIssues)
{
    QJsonArray sent;
    // The empty answer ends the rounds after the first request, so "sent" holds exactly that one.
    flow_validation::run(J(kFailing), QJsonObject(), [&](const QJsonArray& messages) {
        sent = messages;
        return QString();
    });
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).toObject().value("role").toString(), S("system"));
    EXPECT_EQ(sent.at(0).toObject().value("content").toString(), flow_validation::correctionPrompt());
    EXPECT_TRUE(flow_validation::correctionPrompt().startsWith(S("你是 PLC 业务流程建模工程师。")));
    const QString user = sent.at(1).toObject().value("content").toString();
    // The user message has three parts in a fixed order: evidence, current document, report. A
    // later test cuts the document out between the same headings, so a change of wording must be
    // made there too.
    EXPECT_TRUE(user.startsWith(S("候选证据：\n{")));
    EXPECT_TRUE(user.contains(S("\n\n当前归并结果：\n{")));
    EXPECT_TRUE(user.contains(S("\n\n校验报告：\n错误 1 个，警告 "))) << user.toStdString();
    EXPECT_TRUE(user.contains(S("\n  ✗ R5 "))) << user.toStdString();
}

// Without a correction, what is saved, what the report describes and what
// the validation block says are one document: the completed one.
TEST(FlowValidation, TheSavedValidationDescribesTheSavedDocument)
{
    // The document has no emergency state although the evidence lists N3L1 as a protective thread,
    // so completion has to add one. The empty validation block must be replaced by the real one.
    const QJsonObject flow = J(R"({"schema_version":"2.0","states":[
        {"id":"state_1","name":"待机","role":"idle","evidence_segments":["N1L1#s1"],"evidence_threads":["N1L1"]}],
        "transitions":[],"behaviors":[],"action_flows":[],"validation":{}})");
    const flow_validation::Result result =
        flow_validation::run(flow, evidence(), [](const QJsonArray&) { return QString(); });
    bool hasEmergency = false;
    for (const QJsonValue& state : result.document.value("states").toArray())
        hasEmergency = hasEmergency || state.toObject().value("id").toString() == S("state_emergency");
    EXPECT_TRUE(hasEmergency);
    // The block is taken out before validating again, so that the check sees the document without
    // its own earlier result.
    QJsonObject withoutBlock = result.document;
    withoutBlock.remove(QStringLiteral("validation"));
    const QJsonObject again = machine_contract_generator::validateStateMachine(withoutBlock, evidence());
    EXPECT_EQ(result.document.value("validation").toObject(), again.value("validation").toObject());
    // The added emergency state is part of this count, so a report made before completion would
    // differ here.
    EXPECT_EQ(result.report.value("state_count"), again.value("state_count"));
    // Adding the emergency state does not move the start: the idle state is still the initial one.
    EXPECT_EQ(result.document.value("initial_state_id").toString(), S("state_1"));
}

// Each document that replaces the current one is shown: the completed
// merge, every answer as it came and then completed again; each answer is
// judged before it is completed, and the stamps reach only the result.
TEST(FlowValidation, EachAnswerIsShownAndJudgedAsItCame)
{
    const auto stateWith = [](const char* threads) {
        return S(R"({"schema_version":"2.0","states":[{"id":"state_1","name":"待机","role":"idle",)"
                 R"("evidence_segments":["N1L1#s1"],"evidence_threads":%1}],"transitions":[],"behaviors":[],)"
                 R"("action_flows":[{"id":"flow_state_1","state_id":"state_1","nodes":[{"id":"a","node_type":"FlowStartNode"},)"
                 R"({"id":"z","node_type":"FlowEndNode"}],"edges":[{"id":"e","from_node_id":"a","to_node_id":"z"}]}]})")
            .arg(S(threads));
    };
    // the merge lacks the idle state's flow; the first answer puts the
    // emergency thread into the idle state, which the completion takes out
    // again; the second answer is right
    QJsonObject merged = J(stateWith(R"(["N1L1"])").toUtf8().constData());
    // Clears the flows so that the first check fails and a first request is made at all.
    merged.insert(QStringLiteral("action_flows"), QJsonArray());
    const QString mixed = stateWith(R"(["N1L1","N3L1"])");
    const QString right = stateWith(R"(["N1L1"])");
    const QStringList answers{mixed, right};
    QList<QJsonObject> sentDocuments;
    QList<QJsonObject> shown;
    const flow_validation::Result result = flow_validation::run(
        merged, evidence(),
        [&](const QJsonArray& messages) {
            const QString user = messages.at(1).toObject().value("content").toString();
            // The document is recovered from the message text, between this heading and that of
            // the report, because the callback receives nothing but messages.
            const QString head = S("\n\n当前归并结果：\n");
            const int from = user.indexOf(head) + head.size();
            sentDocuments << J(user.mid(from, user.indexOf(S("\n\n校验报告：\n")) - from).toUtf8().constData());
            // The first request gets the mixed answer and the second the right one. A third would
            // get an empty string and end the rounds.
            return answers.value(sentDocuments.size() - 1);
        },
        [&](const QJsonObject& document) { shown.append(document); });

    const auto completed = [](const QJsonObject& document) {
        return machine_contract_generator::buildProtectiveStates(document, evidence());
    };
    const QJsonObject first = J(mixed.toUtf8().constData());
    const QJsonObject second = J(right.toUtf8().constData());
    // Five documents for two answers: the completed merge, then each answer twice, raw and
    // completed. The order matters, since the lists are compared element by element.
    const QList<QJsonObject> expected{completed(merged), first, completed(first), second, completed(second)};
    EXPECT_EQ(shown, expected);
    // the first answer, judged as it came, mixes the emergency thread in
    EXPECT_EQ(result.requests, 2);
    // Two corrections and not one, because the first answer was judged while N3L1 was still in the
    // idle state, before completion removed it.
    EXPECT_EQ(result.corrections, 2);
    EXPECT_EQ(result.status, S("流程段：③校验通过（可交付，自动修正 2 轮）"));
    // Must hold before the indexed access below.
    ASSERT_EQ(sentDocuments.size(), 2);
    // the next request carries the completed answer, unstamped
    EXPECT_EQ(sentDocuments.at(1), completed(first));
    for (const QJsonObject& document : shown)
        EXPECT_FALSE(document.contains(QStringLiteral("validation")));
    // The expected result is built in the same steps: complete, stamp, then insert the block from
    // the report.
    QJsonObject stamped = flow_validation::withStamps(completed(second));
    stamped.insert(QStringLiteral("validation"), result.report.value("validation"));
    EXPECT_EQ(result.document, stamped);
}

TEST(FlowValidation, StampsSchemaAndInitialState)
{
    // A non-empty string is kept even when no state has that id, as with state_9. An empty string
    // or a number counts as missing; then the idle state is taken, wherever it stands in the list,
    // and without one a state that is not the emergency state. With nothing but an emergency state
    // the result is an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states":[{"id":"state_emergency","role":"emergency"},{"id":"state_1","role":"running"},{"id":"state_2","role":"idle"}]})", "state_2"},
        {R"({"states":[{"id":"state_emergency","role":"emergency"},{"id":"state_1","role":"running"}]})", "state_1"},
        {R"({"initial_state_id":"state_9","states":[{"id":"state_2","role":"idle"}]})", "state_9"},
        {R"({"initial_state_id":"","states":[{"id":"state_2","role":"idle"}]})", "state_2"},
        {R"({"initial_state_id":3,"states":[{"id":"state_2","role":"idle"}]})", "state_2"},
        {R"({"states":[{"id":"state_emergency","role":"emergency"}]})", ""},
    };
    for (const auto& [flow, initial] : cases) {
        const QJsonObject stamped = flow_validation::withStamps(J(flow));
        EXPECT_EQ(stamped.value("schema_version").toString(), S("2.0")) << flow;
        // Compared as a QJsonValue, because toString() would turn a missing key into an empty
        // string and let the last row pass without the stamp.
        EXPECT_EQ(stamped.value("initial_state_id"), QJsonValue(S(initial))) << flow;
    }
}

TEST(FlowValidation, ReportTextListsErrorsAndWarnings)
{
    // The counts are printed as the report states them. The number of rounds is not part of the
    // report and is passed in separately.
    const QJsonObject report = J(R"({"result":"有错误","state_count":2,"transition_count":3,"action_flow_count":1,
        "behavior_count":4,"error_count":1,"warning_count":1,"errors":["R3 甲"],"warnings":["R1 乙"]})");
    EXPECT_EQ(flow_validation::reportText(report, 2),
              S("校验结果：有错误（自动修正 2 轮）\n状态 2 个，迁移 3 条，动作图 1 个，行为 4 个\n错误 1 个，警告 1 个\n\n"
                "【错误】\n  ✗ R3 甲\n\n【警告】\n  ⚠ R1 乙\n"));
    // The short list keeps the order of errors before warnings but drops the section headings and
    // blank lines.
    EXPECT_EQ(flow_validation::issueList(report), S("错误 1 个，警告 1 个：\n  ✗ R3 甲\n  ⚠ R1 乙\n"));
}
