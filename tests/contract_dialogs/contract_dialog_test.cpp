// The requirement-contract dialog: its steps and refusals, and a walk from
// ① to ④ against a scripted chat server on this machine.
#include "assistant/ai_chat_manager.h"
#include "chat_server.h"
#include "contract_dialogs/contract_dialog.h"
#include "dialogs/window_size.h"
#include "contract_fixture.h"
#include "contracts/machine_contract_generator.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_model/node_content.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace contractfixture;

namespace {

// Every test starts from a scene with three program nodes and one empty node, a source export in a
// temporary folder, and scripted answers in place of real message boxes. A test opens the dialog,
// calls its slots by name and reads its widgets by object name. For the AI steps the order
// matters: signal segment, step ①, merge, then validation or saving, since each slot refuses to
// run when its input is absent.
class ContractDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = std::make_shared<Scene>();
        for (const ProgramCodeNode& program : threeNodeProject()) {
            auto node = std::make_shared<Node>(scene, program.title);
            node->initUi(QList<int>{0}, QList<int>{0});
            node->content().setProgramCodeVerbatim(program.programCode);
            nodes << node;
        }
        // a node without a program adds nothing
        nodes << std::make_shared<Node>(scene, S("空"));
        nodes.last()->initUi(QList<int>{0}, QList<int>{0});
        exportPath = dir.filePath(S("源代码.txt"));
        // The export is built from the same project as the scene nodes, so the evidence read from
        // the file and the signals read from the scene describe the same programs.
        write(exportPath, ProgramCodeExport::flowchart(threeNodeProject()));
    }

    // Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, not the
    // calling test. The text goes out as UTF-8 with its newlines unchanged, and the QFile
    // destructor closes the file before the dialog reads it.
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // All dialogs opened in one test share the same script, so the recorded questions add up
    // across them. The null default for the service suits tests that end before a chat request is
    // made.
    std::unique_ptr<contract_dialog> open(AIChatManager* service = nullptr)
    {
        auto dialog = std::make_unique<contract_dialog>(scene, service);
        dialog->setUserDialogs(dialogs);
        return dialog;
    }

    // EXPECT is used because ASSERT cannot return from a function with a result. Callers use the
    // pointer directly, so an object name changed in the dialog has to be changed here as well.
    template <typename T>
    static T* child(contract_dialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static QString status(contract_dialog& dialog) { return child<QLabel>(dialog, "statusLabel")->text(); }
    static QString pane(contract_dialog& dialog, const char* name) { return child<QPlainTextEdit>(dialog, name)->toPlainText(); }

    // Writes the four step buttons as digits in the order ① to ④. "1100" means that the candidate
    // and merge buttons are enabled while validate and save are disabled.
    static QString steps(contract_dialog& dialog)
    {
        QString result;
        for (const char* name : {"candidateButton", "mergeButton", "validateButton", "saveFlowButton"})
            result += child<QPushButton>(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return result;
    }

    // Going through the meta-object reaches a slot whatever its access and even while its button
    // is disabled, which the refusal tests need. The direct connection finishes the slot before
    // returning, so the next line can check its result. An unknown slot name makes invokeMethod
    // return false and fails here.
    static void invoke(contract_dialog& dialog, const char* slot)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, slot, Qt::DirectConnection)) << slot;
    }

    // The spaces around the path are deliberate: step ① has to trim them to find the file, so
    // every test that runs this step also covers the trimming.
    void runStepOne(contract_dialog& dialog)
    {
        child<QLineEdit>(dialog, "sourcePathEdit")->setText(S("  ") + exportPath + S(" "));
        invoke(dialog, "onExportCandidate");
    }

    // The endpoint is the local scripted server, and the default key is non-blank so that it
    // passes the merge's key check. The model is left empty, and the full walk expects
    // "deepseek-chat" in the request, so the default model is covered too.
    void useServer(AIChatManager& service, const ChatServer& server, const char* key = "sk-contract-9")
    {
        service.setApiKey(S(key));
        service.setEndpoint(server.url(S("/chat/completions")));
        service.setModel(QString());
    }

    // With nothing asked this gives an empty string, so a comparison fails normally instead of
    // reading the last entry of an empty list.
    QString lastAsked() const { return dialogs->asked.isEmpty() ? QString() : dialogs->asked.last(); }

    QTemporaryDir dir;
    QString exportPath;
    std::shared_ptr<Scene> scene;
    QList<std::shared_ptr<Node>> nodes;
    // Each question is recorded as one text with bars between its parts, such as "warning|提示|…" or
    // "save|title|file name". Answers for file choosers are queued before the slot runs; an empty
    // queue acts as a cancelled chooser.
    std::shared_ptr<ScriptedUserDialogs> dialogs = std::make_shared<ScriptedUserDialogs>();
};

// Reduces a conversation to its order of speakers, so a test can check its shape without fixing
// the prompt texts. A message without a role shows up as an empty entry.
QStringList rolesOf(const QJsonArray& messages)
{
    QStringList roles;
    for (const QJsonValue& m : messages)
        roles << m.toObject().value("role").toString();
    return roles;
}

} // namespace

TEST_F(ContractDialogTest, OpensWithItsTabsAndOnlyTheFirstStep)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), S("需求补充文档"));
    // The wanted size is cut down separately in width and height to what the window limit allows.
    // With a limit of 1024 x 768, for example, the expected minimum would be 1024 x 720, so the
    // check also holds on a small screen.
    EXPECT_EQ(dialog->minimumSize(), QSize(1080, 720).boundedTo(window_size::limitFor(dialog.get())));
    EXPECT_EQ(steps(*dialog), S("1000"));
    EXPECT_EQ(status(*dialog), S("就绪"));
    QString programs;
    for (const ProgramCodeNode& program : threeNodeProject())
        programs += program.programCode + QLatin1Char('\n');
    EXPECT_TRUE(pane(*dialog, "signalInputEdit").startsWith(S("==== 变量表 ====\n")));
    // The pane must end with exactly the three programs, each followed by a newline. The fourth
    // node has no program, so a stray blank entry for it would break this match.
    EXPECT_TRUE(pane(*dialog, "signalInputEdit").endsWith(S("\n==== 当前编辑器程序代码 ====\n") + programs));
    for (const char* name : {"signalInputEdit", "signalOutputEdit", "candidateEdit", "dialogueEdit", "stateMachineEdit",
                             "reportEdit", "recipeEdit"})
        EXPECT_TRUE(child<QPlainTextEdit>(*dialog, name)->isReadOnly()) << name;
}

TEST_F(ContractDialogTest, EveryRefusalShowsItsMessageAndChangesNothing)
{
    const QString blank = dir.filePath(S("空.txt"));
    // The file is not zero bytes long but holds only newlines and spaces, so the dialog has to
    // judge emptiness after trimming.
    write(blank, S("\n  \n"));
    struct Case {
        const char* name;
        std::function<void(contract_dialog&)> prepare;
        const char* slot;
        const char* asked;
    };
    const Case cases[] = {
        {"nothing generated yet", nullptr, "onSaveSignal", "warning|提示|请先生成信号段。"},
        {"no path", nullptr, "onExportCandidate", "warning|提示|请先选择源代码.txt。"},
        {"missing file",
         [this](contract_dialog& d) { child<QLineEdit>(d, "sourcePathEdit")->setText(dir.filePath(S("无.txt"))); },
         "onExportCandidate", "warning|错误|无法读取源代码文件。"},
        {"blank file", [&](contract_dialog& d) { child<QLineEdit>(d, "sourcePathEdit")->setText(blank); },
         "onExportCandidate", "warning|错误|源代码文件为空。"},
        {"merge without evidence", nullptr, "onMergeStates", "warning|提示|请先生成候选证据。"},
        {"validate without a merge", nullptr, "onValidate", "warning|提示|请先生成候选并完成 AI 归并。"},
        {"save without a merge", nullptr, "onSaveFlow", "warning|提示|请先完成 AI 归并并通过校验。"},
        {"recipe", nullptr, "onExportRecipe", "information|提示|配方段待开发。"},
    };
    // Each case gets a new dialog, so no state carries over from one refusal to the next. The
    // dialogs have no chat service, which means the refused merge must notice the lack of evidence
    // before it needs one.
    for (const Case& c : cases) {
        auto dialog = open();
        if (c.prepare)
            c.prepare(*dialog);
        // This marker would vanish or grow if the refused slot cleared the dialogue or wrote to it
        // before checking its input.
        child<QPlainTextEdit>(*dialog, "dialogueEdit")->setPlainText(S("旧对话"));
        invoke(*dialog, c.slot);
        EXPECT_EQ(lastAsked(), S(c.asked)) << c.name;
        EXPECT_EQ(pane(*dialog, "dialogueEdit"), S("旧对话")) << c.name;
        EXPECT_EQ(steps(*dialog), S("1000")) << c.name;
        EXPECT_TRUE(dialog->candidateEvidence().isEmpty()) << c.name;
    }
    EXPECT_EQ(status(*open()), S("就绪"));
}

TEST_F(ContractDialogTest, SignalSegmentIsGeneratedShownAndSavedAsShown)
{
    auto dialog = open();
    invoke(*dialog, "onExportSignal");
    const QString shown = pane(*dialog, "signalOutputEdit");
    EXPECT_TRUE(QJsonDocument::fromJson(shown.toUtf8()).object().value("signals").toArray().size() > 0);
    EXPECT_EQ(status(*dialog), S("信号段：已生成（可点\"保存文件\"落盘）"));
    const QString path = dir.filePath(S("信号段.json"));
    dialogs->saveAnswers.push_back(path);
    invoke(*dialog, "onSaveSignal");
    EXPECT_EQ(dialogs->asked.last(), S("save|保存信号段|信号段.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as text rather than as parsed JSON, so the saved file must keep the indentation and
    // key order the user saw in the pane.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), shown);
    EXPECT_EQ(status(*dialog), S("信号段：已保存 ") + path);

    // The folder does not exist, so opening the file fails. The status must go on naming the
    // earlier file, because that is still the last successful save.
    dialogs->saveAnswers.push_back(dir.filePath(S("无此目录/信号段.json")));
    invoke(*dialog, "onSaveSignal");
    EXPECT_EQ(lastAsked(), S("warning|错误|无法写入文件。"));
    EXPECT_EQ(status(*dialog), S("信号段：已保存 ") + path);

    auto empty = std::make_unique<contract_dialog>(std::make_shared<Scene>(), nullptr);
    empty->setUserDialogs(dialogs);
    invoke(*empty, "onExportSignal");
    EXPECT_EQ(lastAsked(), S("warning|错误|无程序可生成。"));
}

TEST_F(ContractDialogTest, StepOneBuildsTheEvidenceAndOpensStepTwo)
{
    auto dialog = open();
    runStepOne(*dialog);
    EXPECT_EQ(compact(dialog->candidateEvidence()), compact(evidence()));
    // The pane is parsed before comparing, so only its content counts here and its layout may
    // change.
    EXPECT_EQ(QJsonDocument::fromJson(pane(*dialog, "candidateEdit").toUtf8()).object(), evidence());
    EXPECT_EQ(status(*dialog), S("流程段：①候选已生成，可进行 AI 归并"));
    // Evidence alone opens step ②, although neither a chat service nor a signal segment exists
    // yet. Those two are checked when the merge is started.
    EXPECT_EQ(steps(*dialog), S("1100"));
}

TEST_F(ContractDialogTest, MergeNeedsAKeyAndASignalSegmentBeforeAnyRequest)
{
    // The server has a good reply ready, so a merge that passed its checks too early would get an
    // answer and leave a request behind. The empty request list at the end rules that out.
    ChatServer server(QJsonArray{ChatServer::answer(S(kGoodStates))});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    // Both the empty key and the key of spaces count as not configured. The signal segment is
    // absent here too, so the message also shows that the key is checked first.
    for (const char* key : {"", "   "}) {
        useServer(service, server, key);
        auto dialog = open(&service);
        runStepOne(*dialog);
        invoke(*dialog, "onMergeStates");
        EXPECT_EQ(lastAsked(), S("warning|提示|未配置 API Key，无法调用 AI。")) << "key [" << key << "]";
    }
    useServer(service, server);
    auto dialog = open(&service);
    runStepOne(*dialog);
    invoke(*dialog, "onMergeStates");
    EXPECT_EQ(lastAsked(), S("warning|提示|请先生成信号段：Q3 要按 signal_id 校验动作里引用的信号。"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(dialog->flowSegmentDocument().isEmpty());
}

TEST_F(ContractDialogTest, WalksFromEvidenceToTheSavedFlowSegment)
{
    // The replies are used in order: one for Q1, wrapped in prose and a code fence that must be
    // stripped, one for Q2, and one per state for Q3. The empty last reply is left for step ③,
    // where it ends a correction if one is requested.
    ChatServer server(QJsonArray{ChatServer::answer(S("分析如下：\n```json\n") + S(kGoodStates) + S("\n```")),
                                 ChatServer::answer(S(R"({"keep":["c1"]})")),
                                 ChatServer::answer(flowAnswer(kWriteB5On, "N1L1#s1")),
                                 ChatServer::answer(flowAnswer(kWriteB5Off, "N2L1#s1")),
                                 ChatServer::answer(flowAnswer(kDelay10, "N3L1#s2")),
                                 ChatServer::answer(QString())});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useServer(service, server);
    auto dialog = open(&service);
    invoke(*dialog, "onExportSignal");
    runStepOne(*dialog);
    invoke(*dialog, "onMergeStates");
    ASSERT_EQ(status(*dialog), S("流程段：②状态与初始状态已确认（Q1/Q2 完成），可继续逐问跳转/动作流程"))
        << pane(*dialog, "dialogueEdit").toStdString() << "\n" << dialogs->asked.join('\n').toStdString();
    EXPECT_EQ(steps(*dialog), S("1111"));
    EXPECT_TRUE(child<QPushButton>(*dialog, "exportSignalButton")->isEnabled());
    // The five entries are the system prompt plus one question and answer each for Q1 and Q2. The
    // three Q3 exchanges do not appear in this conversation.
    EXPECT_EQ(rolesOf(dialog->mergeConversation()),
              (QStringList{S("system"), S("user"), S("assistant"), S("user"), S("assistant")}));

    const QList<QJsonObject> requests = server.requests();
    // One request for Q1, one for Q2 and three for Q3, as there are three states. The sixth reply
    // is still unused at this point.
    ASSERT_EQ(requests.size(), 5);
    const QJsonObject first = QJsonDocument::fromJson(requests[0].value("body").toString().toUtf8()).object();
    EXPECT_EQ(first.value("model").toString(), S("deepseek-chat"));
    EXPECT_EQ(rolesOf(first.value("messages").toArray()), (QStringList{S("system"), S("user")}));
    EXPECT_TRUE(first.value("messages").toArray().at(1).toObject().value("content").toString().startsWith(S("候选证据：\n{")));
    // Index 2 is the first Q3 request. Its second message is already the question about a state,
    // so Q3 begins a conversation of its own instead of continuing the one from Q1 and Q2.
    const QJsonObject third = QJsonDocument::fromJson(requests[2].value("body").toString().toUtf8()).object();
    EXPECT_EQ(third.value("messages").toArray().at(1).toObject().value("content").toString(),
              S("按规则输出状态“待机”的动作流程 JSON。"));

    const QJsonObject document = dialog->flowSegmentDocument();
    EXPECT_EQ(document.value("initial_state_id").toString(), S("state_1"));
    EXPECT_EQ(document.value("states").toArray().size(), 3);
    // The Q2 pool held a single candidate, yet four transitions are expected, so the others do not
    // depend on the answer to Q2's choice.
    EXPECT_EQ(document.value("transitions").toArray().size(), 4);
    EXPECT_EQ(document.value("action_flows").toArray().size(), 3);
    EXPECT_EQ(document.value("behaviors").toArray().size(), 3);
    const QString dialogue = pane(*dialog, "dialogueEdit");
    EXPECT_TRUE(dialogue.contains(S("initial_state_id = state_1（待机，由 AI 读程序指出，程序校验存在性）")));
    EXPECT_TRUE(dialogue.contains(S("═══ Q2 候选跳转池（1 条）═══\nc1 | 待机 → 卸料 | B5==1")));
    EXPECT_TRUE(dialogue.contains(S("═══ Q3（3/3）状态“急停”程序提问 ═══\n只分析状态“急停”")));
    EXPECT_EQ(QJsonDocument::fromJson(pane(*dialog, "stateMachineEdit").toUtf8()).object(), document);

    // saved before ③: the merge's stamps and an empty validation block
    const QString early = dir.filePath(S("早.json"));
    dialogs->saveAnswers.push_back(early);
    invoke(*dialog, "onSaveFlow");
    QFile earlyFile(early);
    ASSERT_TRUE(earlyFile.open(QIODevice::ReadOnly));
    const QJsonObject earlyDocument = QJsonDocument::fromJson(earlyFile.readAll()).object();
    EXPECT_EQ(earlyDocument, document);
    EXPECT_TRUE(earlyDocument.value("validation").isObject());
    EXPECT_TRUE(earlyDocument.value("validation").toObject().isEmpty());

    invoke(*dialog, "onValidate");
    EXPECT_TRUE(pane(*dialog, "reportEdit").startsWith(S("校验结果："))) << pane(*dialog, "reportEdit").toStdString();
    EXPECT_TRUE(status(*dialog).startsWith(S("流程段：③校验"))) << status(*dialog).toStdString();
    EXPECT_FALSE(dialog->flowSegmentDocument().value("validation").toObject().isEmpty());

    const QString path = dir.filePath(S("流程段.json"));
    dialogs->saveAnswers.push_back(path);
    invoke(*dialog, "onSaveFlow");
    // Filtering by kind picks out the save question even if another box was recorded around it.
    EXPECT_EQ(dialogs->askedOf(S("save")).last(), S("save|保存流程段|流程段.json"));
    EXPECT_EQ(status(*dialog), S("流程段：已保存 ") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_EQ(QJsonDocument::fromJson(saved).object(), dialog->flowSegmentDocument());
    // Qt sorts object keys, so "action_flows" comes first. Together with the four spaces this pins
    // the indented form of the file, which the parsed comparison above cannot see.
    EXPECT_TRUE(saved.startsWith("{\n    \"action_flows\""));

    // step ① again closes ③ and ④ but keeps the document
    runStepOne(*dialog);
    EXPECT_EQ(steps(*dialog), S("1100"));
    EXPECT_FALSE(dialog->flowSegmentDocument().isEmpty());
}

// Step ③ shows in the state machine pane the completed merge, then each
// answer of the assistant as it came and completed again; the stamps and
// the validation block reach the document and the file, not the pane.
TEST_F(ContractDialogTest, ValidationShowsEachDocumentInThePane)
{
    // Valid JSON but a poor flow segment: one state and nothing else. It is accepted as a new
    // document and still fails validation, which leads to a second correction request.
    const QString wrong = S(R"({"states":[{"id":"state_1","name":"待机","role":"idle","evidence_threads":["N1L1"]}]})");
    ChatServer server(QJsonArray{ChatServer::answer(S(kGoodStates)), ChatServer::answer(S(R"({"keep":["c1"]})")),
                                 ChatServer::answer(flowAnswer(kWriteB5On, "N1L1#s1")),
                                 ChatServer::answer(flowAnswer(kWriteB5Off, "N2L1#s1")),
                                 ChatServer::answer(flowAnswer(kDelay10, "N3L1#s2")),
                                 ChatServer::answer(S("修正如下：\n```json\n") + wrong + S("\n```")),
                                 ChatServer::answer(QString())});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useServer(service, server);
    auto dialog = open(&service);
    invoke(*dialog, "onExportSignal");
    runStepOne(*dialog);
    invoke(*dialog, "onMergeStates");
    ASSERT_EQ(server.requests().size(), 5) << dialogs->asked.join('\n').toStdString();
    const QJsonObject merged = dialog->flowSegmentDocument();

    QPlainTextEdit* paneEdit = child<QPlainTextEdit>(*dialog, "stateMachineEdit");
    QList<QJsonObject> shown;
    // Text changes that leave the document the same are recorded once. Text that is not JSON
    // parses to an empty object, so clearing the pane between two documents would show up as an
    // extra entry.
    QObject::connect(paneEdit, &QPlainTextEdit::textChanged, [&] {
        const QJsonObject document = QJsonDocument::fromJson(paneEdit->toPlainText().toUtf8()).object();
        if (shown.isEmpty() || shown.last() != document)
            shown.append(document);
    });
    invoke(*dialog, "onValidate");
    // The merge used five requests. Validation adds two: the correction that returned the
    // one-state document and the one answered with an empty reply, which ends the loop.
    EXPECT_EQ(server.requests().size(), 7);
    const auto completed = [](const QJsonObject& document) {
        return machine_contract_generator::buildProtectiveStates(document, evidence());
    };
    // Three documents in order: the completed merge, the assistant's one-state answer as received,
    // and that answer completed again.
    EXPECT_EQ(shown, (QList<QJsonObject>{completed(merged), J(wrong.toUtf8().constData()),
                                         completed(J(wrong.toUtf8().constData()))}));
    EXPECT_EQ(QJsonDocument::fromJson(pane(*dialog, "stateMachineEdit").toUtf8()).object(), shown.last());
    EXPECT_FALSE(pane(*dialog, "stateMachineEdit").contains(S("\"validation\"")));
    const QJsonObject document = dialog->flowSegmentDocument();
    EXPECT_FALSE(document.value("validation").toObject().isEmpty());
    // The assistant's answer had no initial state, yet the document has one, so the merge's value
    // has to be put back after a correction replaces the states.
    EXPECT_EQ(document.value("initial_state_id").toString(), S("state_1"));
    // Only the correction that brought a document counts as a round; the empty reply after it does
    // not.
    EXPECT_EQ(status(*dialog), S("流程段：③校验仍有错误（已自动修正 1 轮）"));
}

TEST_F(ContractDialogTest, StatePartitionGivesUpAfterThreeRounds)
{
    // One reply serves all three requests because the server repeats its last answer when the list
    // runs out. The reply is plain prose, so no round finds a JSON object in it.
    ChatServer server(QJsonArray{ChatServer::answer(S("有三种状态。"))});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useServer(service, server);
    auto dialog = open(&service);
    invoke(*dialog, "onExportSignal");
    runStepOne(*dialog);
    invoke(*dialog, "onMergeStates");
    EXPECT_EQ(lastAsked(), S("warning|Q1 失败|Q1 经 3 轮仍未得到合法的状态划分，请检查候选证据后重试。"));
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(dialog->flowSegmentDocument().isEmpty());
    // Rejected answers stay in the conversation and each is followed by a new question: one system
    // entry plus three pairs makes seven.
    EXPECT_EQ(rolesOf(dialog->mergeConversation()),
              (QStringList{S("system"), S("user"), S("assistant"), S("user"), S("assistant"), S("user"), S("assistant")}));
    const QString dialogue = pane(*dialog, "dialogueEdit");
    EXPECT_TRUE(dialogue.contains(S("════════ 第 3 轮 ════════\n── 上一轮未通过的原因 ──\n上一次回答不是要求的 JSON 对象")));
    EXPECT_EQ(steps(*dialog), S("1100"));
}

TEST_F(ContractDialogTest, AFailedRequestShowsItsBoxAndStopsTheRun)
{
    ChatServer server(QJsonArray{QJsonObject{{"status", 500}, {"body", ""}}});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useServer(service, server);
    auto dialog = open(&service);
    invoke(*dialog, "onExportSignal");
    runStepOne(*dialog);
    invoke(*dialog, "onMergeStates");
    EXPECT_EQ(lastAsked(), S("warning|AI请求失败|服务器返回 HTTP 500，没有说明。"));
    // A failed request is not tried again, unlike a rejected answer, which gets up to three
    // rounds.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(steps(*dialog), S("1100"));
}

TEST_F(ContractDialogTest, ClosingWhileWaitingEndsTheRequestAndTheDialog)
{
    ChatServer server(QJsonArray{QJsonObject{{"no_answer", true}}});
    ASSERT_TRUE(server.ok());
    AIChatManager service;
    useServer(service, server);
    // Ownership leaves the unique_ptr because the dialog deletes itself on closing; keeping both
    // would delete it twice. The QPointer turns null on deletion, which is how the test notices
    // it.
    QPointer<contract_dialog> dialog = open(&service).release();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    invoke(*dialog, "onExportSignal");
    runStepOne(*dialog);
    QString stepsWhileWaiting;
    QStringList commandsEnabled;
    // The merge call below blocks until the request ends, but it keeps handling events, so this
    // timer fires while the reply is still awaited. Capturing locals by reference works because
    // the callback runs before that call returns.
    QTimer::singleShot(300, [&] {
        stepsWhileWaiting = steps(*dialog);
        for (const char* name : {"exportSignalButton", "saveSignalButton", "browseButton", "exportRecipeButton"})
            if (child<QPushButton>(*dialog, name)->isEnabled())
                commandsEnabled << S(name);
        dialog->close();
    });
    invoke(*dialog, "onMergeStates");
    // Deletion on close is only posted as an event, and no event loop runs at this level to
    // deliver it. Sending it by hand destroys the dialog before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stepsWhileWaiting, S("0000"));
    EXPECT_EQ(commandsEnabled, QStringList());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(server.requests().size(), 1);
}

// The later questions give up with their own box, keep what the earlier
// ones wrote, and stop at once on an empty reply.
TEST_F(ContractDialogTest, LaterQuestionsStopWithTheirOwnOutcome)
{
    struct Case {
        const char* name;
        QStringList replies;
        int requests;
        const char* box;   // the last question asked; empty: none of the merge
        int transitions;
        const char* dialogue;
    };
    const QString states = S(kGoodStates);
    const QString keep = S(R"({"keep":["c1"]})");
    // The request counts follow from the rounds: 1 + 3 for a failed Q2, 1 + 1 + 3 for a failed Q3,
    // and 1 + 1 + 2 when the second Q3 reply is empty. The Q2 replies fail in three ways: no JSON,
    // an unknown number, and no "keep" list.
    const Case cases[] = {
        {"Q2 rejected three times", {states, S("c1"), S(R"({"keep":["c9"]})"), S("{}")}, 4,
         "warning|Q2 失败|Q2 经 3 轮仍未得到合法的勾选结果，请检查候选证据。", 0,
         "── 本轮未通过的原因 ──\n保留了候选池里不存在的编号：c9（只有 c1~c1）"},
        {"Q3 rejected three times", {states, keep, S("不知道")}, 5,
         "warning|Q3 失败|状态“待机”经 3 轮仍不合法，请检查候选证据。", 4,
         "── Q3 第 3 轮未通过 ──\n- 回复不是 JSON 对象"},
        {"an empty reply to a Q3 correction", {states, keep, S("不知道"), QString()}, 4, "", 4,
         "── Q3 第 1 轮未通过 ──\n- 回复不是 JSON 对象"},
    };
    for (const Case& c : cases) {
        QJsonArray replies;
        for (const QString& reply : c.replies)
            replies.append(ChatServer::answer(reply));
        ChatServer server(replies);
        ASSERT_TRUE(server.ok());
        AIChatManager service;
        useServer(service, server);
        auto dialog = open(&service);
        invoke(*dialog, "onExportSignal");
        runStepOne(*dialog);
        // The script is shared by all cases, so old questions are dropped here and the comparison
        // below sees only what the merge asked.
        dialogs->asked.clear();
        invoke(*dialog, "onMergeStates");
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
        // An empty box text stands for an empty list: an empty reply ends the merge without any
        // message.
        EXPECT_EQ(dialogs->asked, *c.box ? QStringList{S(c.box)} : QStringList()) << c.name;
        const QJsonObject document = dialog->flowSegmentDocument();
        EXPECT_EQ(document.value("states").toArray().size(), 3) << c.name;
        EXPECT_EQ(document.value("transitions").toArray().size(), c.transitions) << c.name;
        EXPECT_TRUE(document.value("action_flows").toArray().isEmpty()) << c.name;
        EXPECT_TRUE(pane(*dialog, "dialogueEdit").contains(S(c.dialogue))) << c.name;
        // States, and in two cases transitions, are already in the document, but ③ and ④ stay
        // closed until every question has been answered.
        EXPECT_EQ(steps(*dialog), S("1100")) << c.name;
        EXPECT_TRUE(pane(*dialog, "stateMachineEdit").isEmpty()) << c.name;
    }
}

// The input pane lists the store's variables as the dialog found them; the
// generator reads the store as it is when asked.
TEST_F(ContractDialogTest, SignalInputListsTheVariablesOfTheStore)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // The store is a single instance shared by the whole process, so variables left by another
    // test would appear in the list. It is cleared again at the end for the same reason.
    store->clearAll();
    store->initialize(0x10000);
    ASSERT_GE(store->addVariable(S("B"), S("X1"), S("启动"), true, QString()), 0);
    // A description of only spaces counts as none, so the pane shows "X2  [B]" without the
    // brackets that X1 gets around its description.
    ASSERT_GE(store->addVariable(S("B"), S("X2"), S("  "), true, QString()), 0);
    auto dialog = open();
    EXPECT_TRUE(pane(*dialog, "signalInputEdit").startsWith(S("==== 变量表 ====\nX1  (启动)  [B]\nX2  [B]\n\n==== 当前编辑器程序代码 ====\n")))
        << pane(*dialog, "signalInputEdit").toStdString();
    ASSERT_GE(store->addVariable(S("B"), S("X3"), S("后加"), true, QString()), 0);
    invoke(*dialog, "onExportSignal");
    EXPECT_FALSE(pane(*dialog, "signalInputEdit").contains(S("X3")));
    EXPECT_TRUE(pane(*dialog, "signalOutputEdit").contains(S("后加")));
    store->clearAll();
}

TEST_F(ContractDialogTest, BrowseFillsThePathOnlyWhenAFileIsChosen)
{
    auto dialog = open();
    dialogs->openAnswers.push_back(exportPath);
    invoke(*dialog, "onChooseFlowFile");
    EXPECT_EQ(child<QLineEdit>(*dialog, "sourcePathEdit")->text(), exportPath);
    // The recorded parts are the title, the starting folder and the file filter. The chooser
    // starts in the application's folder.
    EXPECT_EQ(dialogs->asked.last(),
              S("open|选择源代码.txt|") + QCoreApplication::applicationDirPath() + S("|文本文件 (*.txt);;所有文件 (*.*)"));
    invoke(*dialog, "onChooseFlowFile");   // cancelled
    EXPECT_EQ(child<QLineEdit>(*dialog, "sourcePathEdit")->text(), exportPath);
}
