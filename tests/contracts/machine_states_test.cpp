// State division answers, transitions between the accepted states, edge
// labels and the state diagram text.
#include "contracts/machine_graph_builder.h"
#include "gripper_program.h"
#include "machine_graph_test_text.h"

#include <gtest/gtest.h>

// Pins down the program that most tests below rely on. If this one fails, look here first, because
// their answers and expected texts quote these segment ids and frames.
TEST(MachineStates, ProgramUnderTest)
{
    EXPECT_EQ(describeSegments(gripperProgram()),
              QStringList({S("N1L1#s1 [1,2] dwell:等待_输入 actions:1"),
                           S("N1L1#s2 [3,4,5] dwell:等待_对象 actions:2 5|直接|N1L1_1(N1L1#s1)"),
                           S("N2L1#s3 [1,2] dwell:等待_动作 actions:1"), S("N2L2#s4 [1,2] dwell:等待_标志 actions:1")}));
    // The limit on the number of states is worked out from this count, so the 8 expected further
    // down depends on it.
    EXPECT_EQ(machine_graph_builder::countCalledActions(gripperProgram()), 1);
}

// An answer is judged in two ways at once: the messages list what is wrong with it, and the
// accepted array holds the states that could be kept in spite of that.
TEST(MachineStates, StateDivisionAnswers)
{
    struct Case {
        const char* name;
        const char* answer;
        QStringList messages;
        // Compact JSON with the keys in alphabetical order, as QJsonObject keeps them, so "_idle"
        // comes first whatever the order in the answer.
        const char* accepted;
    };
    // In "state rules in order" the nameless first state is skipped and does not claim its
    // segment, so the second state can take N1L1#s1. Naming it again within the same state gives
    // R5, and the number 3 gives R4 with an empty id. The third state repeats a name and is left
    // out, yet its other mistakes are still listed. AB10 passes because a letter touches the B.
    // What nobody claimed is reported once at the end, as R6, before the idle check.
    const Case cases[] = {
        {"fenced, with prose around it", kGripperStatesAnswer, {},
         R"j([{"_idle":true,"desc":"等启动按钮","name":"待机","segments":["N1L1#s1"]},)j"
         R"j({"desc":"夹爪夹紧后交回","name":"夹紧","segments":["N1L1#s2","N2L1#s3"]},)j"
         R"j({"desc":"收到交回后清除","name":"清标志","segments":["N2L2#s4"]}])j"},
        {"no object", "没有答案 }{", {S("R1 找不到 JSON 对象")}, "[]"},
        {"no states", R"j({"states":[],"idle":"待机"})j", {S("R1 states 为空")}, "[]"},
        {"state rules in order",
         R"j({"states":[{"name":"","segments":["N1L1#s1"]},
            {"name":"待机B5","desc":"","segments":["N1L1#s1","N9#s1","N1L1#s1",3]},
            {"name":"待机B5","desc":"等DO1.0","segments":[]},
            {"name":"AB10","desc":"x","segments":["N1L1#s2"]}],"idle":"空闲"})j",
         {S("R2 第 1 个状态没有 name"), S("R2 状态「待机B5」缺 desc"), S("R3 状态名里有信号地址：待机B5"),
          S("R4 不存在的段：N9#s1（状态 待机B5）"), S("R5 段 N1L1#s1 被两个状态同时占用"), S("R4 不存在的段：（状态 待机B5）"),
          S("R2 状态名重复：待机B5"), S("R3 状态名里有信号地址：待机B5"), S("R3 状态说明里有信号地址：待机B5"),
          S("R2 状态「待机B5」一段都没写（每个状态至少得有一段代码）"),
          S("R6 有 2 段没有归属：N2L1#s3 N2L2#s4（分不掉的段说明漏了一个状态，要补上，不要硬塞）"),
          S("R2 idle 写的「空闲」不是任何状态名")},
         R"j([{"desc":"","name":"待机B5","segments":["N1L1#s1"]},{"desc":"x","name":"AB10","segments":["N1L1#s2"]}])j"},
        {"no idle", R"j({"states":[{"name":"全部","desc":"一切","segments":["N1L1#s1","N1L1#s2","N2L1#s3","N2L2#s4"]}]})j",
         {S("R2 没有写 idle（要写待机状态的 name）")},
         R"j([{"desc":"一切","name":"全部","segments":["N1L1#s1","N1L1#s2","N2L1#s3","N2L2#s4"]}])j"},
    };
    for (const Case& c : cases) {
        // Starts with a foreign element to show that the array is replaced, even when the answer
        // holds no object and the result is "[]".
        QJsonArray accepted{1};
        EXPECT_EQ(machine_graph_builder::validateForms(S(c.answer), gripperProgram(), accepted), c.messages) << c.name;
        EXPECT_EQ(compact(accepted), c.accepted) << c.name;
    }
    QJsonArray accepted;
    // The braces are there, so an object is found, but its text does not parse. That is a
    // different R1 message from the one for a missing object.
    const QStringList parse = machine_graph_builder::validateForms(S("{\"states\": [}"), gripperProgram(), accepted);
    // The size is asserted first because parse[0] on an empty list would crash the test. Only the
    // start is compared, as the parser's own wording follows it.
    ASSERT_EQ(parse.size(), 1);
    EXPECT_TRUE(parse[0].startsWith(S("R1 JSON 解析失败："))) << parse[0].toStdString();
}

// A state's name and description, and a transition's label, may not show
// the addresses DO, DI, B, G, W and M; V, Pa, Ai and Ao read as parts of a
// name (a cylinder V1, a station Pa2).
TEST(MachineStates, NamesAndLabelsRefuseOnlyPlainAddresses)
{
    struct Case {
        const char* text;
        bool refused;
    };
    // The last text holds B10 twice, once after a letter and once before one; an address counts
    // only when it stands free on both sides.
    const Case cases[] = {
        {"气缸V1伸出", false}, {"工位Pa2到位", false}, {"读Ai1回落", false}, {"写Ao3完成", false},
        {"等待DO1.0", true},   {"等DI0.1", true},      {"等待B10", true},   {"比较G20", true},
        {"写W5", true},        {"置M3", true},         {"AB10与B10X", false},
    };
    using Edge = machine_graph_builder::MgEdge;
    // The reply below labels exactly this pair, so no message about an unknown edge or a wrong
    // count can mix with the one under test.
    const QList<Edge> edges{{S("待机"), S("运行"), S("跳转"), {}, QString(), {}}};
    for (const Case& c : cases) {
        const QString text = S(c.text);
        // arg replaces every %1, so the text becomes name, description and idle state together.
        // Idle then matches a name and all four segments are claimed, which leaves the address
        // rule as the only one to break: twice when refused, once for the name and once for the
        // description.
        const QString answer = QStringLiteral("{\"states\":[{\"name\":\"%1\",\"desc\":\"%1\",\"segments\":"
                                              "[\"N1L1#s1\",\"N1L1#s2\",\"N2L1#s3\",\"N2L2#s4\"]}],\"idle\":\"%1\"}")
                                   .arg(text);
        QJsonArray accepted;
        const QStringList expected = c.refused ? QStringList{S("R3 状态名里有信号地址：") + text, S("R3 状态说明里有信号地址：") + text}
                                               : QStringList{};
        EXPECT_EQ(machine_graph_builder::validateForms(answer, gripperProgram(), accepted), expected) << c.text;

        const QString reply = QStringLiteral("{\"labels\":[{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"%1\"}]}").arg(text);
        QMap<QString, QString> labels;
        // The states may be an empty array here, since the reply is checked against the edges.
        const QStringList labelMessages = machine_graph_builder::validateEdgeLabels(reply, QJsonArray(), edges, labels);
        EXPECT_EQ(labelMessages, c.refused ? QStringList{S("R3 说明里出现地址或帧号：") + text} : QStringList{}) << c.text;
    }
}

TEST(MachineStates, TheStateCountIsBoundOnlyWhenActionsAreCalled)
{
    QString states;
    // All nine states claim the same segment, which brings further messages of its own. They do no
    // harm, because only the limit is looked at.
    for (int i = 1; i <= 9; ++i)
        states += QStringLiteral("%1{\"name\":\"态%2\",\"desc\":\"d\",\"segments\":[\"N1L1#s1\"]}").arg(i > 1 ? "," : "").arg(i);
    const QString answer = QStringLiteral("{\"states\":[%1],\"idle\":\"态1\"}").arg(states);
    QJsonArray accepted;
    // One called action times 8 allows 8 states, so 9 are too many. The limit is checked after all
    // other rules, which is why its message is the last one.
    EXPECT_EQ(machine_graph_builder::validateForms(answer, gripperProgram(), accepted).last(),
              S("R9 状态 9 个，超过上限 8（= 被调用动作数 1 × 8）。这是把停驻点当成了状态，请合并：一个状态应该对应一组「被调起→做完→汇报」的动作。"));
    // Without called actions there is no limit to break.
    const MgProgram plain = machine_graph_builder().parseScene({{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->")}});
    // The same answer against a program without called actions. Other rules may still complain, so
    // the test only looks for a message starting with R9.
    const QStringList messages = machine_graph_builder::validateForms(answer, plain, accepted);
    EXPECT_TRUE(std::none_of(messages.cbegin(), messages.cend(), [](const QString& m) { return m.startsWith(S("R9")); }));
}

// A thread is protective when it does nothing but bring things to a stop after its wait. One
// instruction that moves something, or a stop that is not the end of its text, takes that away.
TEST(MachineStates, ProtectiveThreads)
{
    // Ends with a line break, so that a case can append a frame 6 as a line of its own.
    const char* const guard = "L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.0_通_0]-->\nL1_2[运动_单轴操作_1_紧急停止]-->\n"
                              "L1_3[控制_上料_停止]-->\nL1_4[控制_卸料_停止]-->\nL1_5[帧环_控制_单线程操作_1_停止]-->\n";
    struct Case {
        const char* name;
        QString code;
        bool protective;
    };
    // Homing in the third case counts as movement although it is a 单轴操作 like the emergency stop in
    // frame 2, so the category alone does not decide. In the last case 停止 is followed by _1 and no
    // longer closes the text.
    const Case cases[] = {
        {"guard", S(guard), true},
        {"moves an axis", S(guard) + S("L1_6[运动_单轴运动_1_绝对_10]-->"), false},
        {"homes", S(guard) + S("L1_6[运动_单轴操作_2_回零]-->"), false},
        {"a stop that does not end the body", S(guard).replace(S("控制_上料_停止"), S("控制_上料_停止_1")), false},
    };
    for (const Case& c : cases) {
        // The scene has one node and one thread, so the id to look for is N1L1.
        const MgProgram p = machine_graph_builder().parseScene({{S("急停"), c.code}});
        EXPECT_EQ(machine_graph_builder::protectiveThreads(p).contains(S("N1L1")), c.protective) << c.name;
    }
}

// Follows the accepted states through all the steps: candidate edges from the program, their
// listing, and the diagram with its legend.
TEST(MachineStates, TransitionsListingAndDiagram)
{
    const QJsonArray states = acceptedGripperStates();
    const QList<machine_graph_builder::MgEdge> edges = machine_graph_builder::buildEdges(gripperProgram(), states);
    // Jumps come first, then calls, then signals. N1L1_2 calls 夹紧 in the second node, whose
    // threads belong to two states, so one call gives two edges. The evidence for B5 lists the
    // writers before the waiting instruction, including N2L2_2, which switches the flag off.
    EXPECT_EQ(machine_graph_builder::dumpEdges(edges, states),
              S("# 候选边 4 条\n\n## 状态清单\n  1. 待机  1 段\n  2. 夹紧  2 段\n  3. 清标志  1 段\n\n## 候选边\n"
                "1. 夹紧 --跳转--> 待机  证据=N1L1_5\n"
                "2. 待机 --调用--> 夹紧  对象=夹紧  证据=N1L1_2\n"
                "3. 待机 --调用--> 清标志  对象=夹紧  证据=N1L1_2\n"
                "4. 夹紧 --信号--> 清标志  信号=B5  证据=N1L1_4,N2L2_2,N2L2_1\n"));
    // The old entry must be gone afterwards: the legend is filled anew for each diagram.
    QStringList legend{S("stale")};
    // Addresses stay out of the diagram. B5 is shown as 信号1 and the legend tells which signal that
    // is.
    EXPECT_EQ(machine_graph_builder::edgesToMermaid(edges, states, legend, {}),
              S("stateDiagram-v2\n[*] --> 待机\n夹紧 --> 待机 : 跳转\n待机 --> 夹紧 : 调用「夹紧」\n"
                "待机 --> 清标志 : 调用「夹紧」\n夹紧 --> 清标志 : 等信号1\n"));
    EXPECT_EQ(legend, QStringList{S("信号1 = B5")});
    // Without states no segment has an owner, so no edge can be formed, and the diagram below is
    // the header line alone, without a start arrow.
    EXPECT_TRUE(machine_graph_builder::buildEdges(gripperProgram(), QJsonArray()).isEmpty());
    EXPECT_EQ(machine_graph_builder::edgesToMermaid({}, QJsonArray(), legend, {}), S("stateDiagram-v2\n"));
    // Without an "_idle" state the first listed state starts.
    EXPECT_TRUE(machine_graph_builder::edgesToMermaid({}, JA(R"j([{"name":"甲"},{"name":"乙"}])j"), legend, {})
                    .startsWith(S("stateDiagram-v2\n[*] --> 甲\n")));
    // The number of segments is simply the length of the array: [1] counts as one although it is
    // no id, and a state without the key has 0.
    EXPECT_EQ(machine_graph_builder::dumpEdges({}, J(R"({"s":[{"name":"甲","segments":[1]},{"name":"乙"}]})").value(S("s")).toArray()),
              S("# 候选边 0 条\n\n## 状态清单\n  1. 甲  1 段\n  2. 乙  0 段\n\n## 候选边\n"));
}

// Calls, signals, jumps and conditions between the states of small programs,
// shown through the candidate listing (which holds every field).
TEST(MachineStates, TransitionKinds)
{
    struct Case {
        const char* name;
        QList<MgSourceNode> nodes;
        const char* states;
        const char* listing;   // the lines after "## 候选边"
    };
    // Edges between the same two states merge. In the second case the jump and three flags become
    // "跳转 / 信号", with the jump's evidence first and then writer and waiter flag by flag; B4 is
    // switched off where 通 is awaited, so C is not reached. In the fourth case the condition
    // stands in frame 2 and the jump in frame 3, yet only the jump remains, so jumps are taken
    // first. In the last one five writers and five waits are cut to six keys: all the writers and
    // the first wait.
    const Case cases[] = {
        {"two actions of one node reach both of its states and merge by pair",
         {{S("主"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[触发_对象_从_甲]-->\n"
                     "L1_3[触发_对象_从_乙]-->\nE1_T1([时序逻辑_段尾])")},
          {S("从"), S("甲[1_0_动作]-->\nL1_T1([时序逻辑_段头])-->\nL1_1[等待_动作]-->\nL1_2[触发_输出_DO1.0_通]-->\n"
                     "乙[1_3_动作]-->\nL1_3[等待_动作]-->\nL1_4[触发_输出_DO1.1_通]-->")}},
         R"j([{"name":"A","segments":["N1L1#s1"]},{"name":"B","segments":["N2L1#s2"]},{"name":"C","segments":["N2L1#s3"]}])j",
         "1. A --调用--> B  对象=甲、乙  证据=N1L1_2,N1L1_3\n"
         "2. A --调用--> C  对象=甲、乙  证据=N1L1_2,N1L1_3\n"},
        {"a jump and three awaited flags give one edge; a flag set to 0 and awaited on gives none",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[停止_一]-->\nL1_2[触发_标志_B1_通]-->\nL1_3[触发_标志_B2_通]-->\n"
                     "L1_4[触发_标志_B3_通]-->\nL1_5[触发_标志_B4_断]-->\nL1_6[跳转]-->L2_1\nE1_T1([时序逻辑_段尾])\n"
                     "L2_T1([时序逻辑_段头])-->\nL2_1[等待_标志_B1_通_0]-->\nL2_2[等待_标志_B2_通_0]-->\n"
                     "L2_3[等待_标志_B3_通_0]-->\nL2_4[停止_二]-->\nE2_T1([时序逻辑_段尾])\n"
                     "L3_T1([时序逻辑_段头])-->\nL3_1[等待_标志_B4_通_0]-->\nL3_2[停止_三]-->")}},
         R"j([{"name":"A","segments":["N1L1#s1"]},{"name":"B","segments":["N1L2#s2"]},{"name":"C","segments":["N1L3#s3"]}])j",
         "1. A --跳转 / 信号--> B  信号=B1,B2,B3  证据=N1L1_6,N1L1_2,N1L2_1,N1L1_3,N1L2_2,N1L1_4,N1L2_3\n"},
        {"a condition into another state; into the own state or an unlisted segment nothing",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[条件_B7]-->|通|L2_1\n"
                     "L1_3[跳转]-->L3_1\nE1_T1([时序逻辑_段尾])\n"
                     "L2_T1([时序逻辑_段头])-->\nL2_1[等待_对象_乙_开]-->\nL2_2[停止_二]-->\nE2_T1([时序逻辑_段尾])\n"
                     "L3_T1([时序逻辑_段头])-->\nL3_1[等待_对象_乙_关]-->\nL3_2[停止_三]-->")}},
         R"j([{"name":"A","segments":["N1L1#s1"]},{"name":"B","segments":["N1L2#s2"]}])j",
         "1. A --条件--> B  对象=通  信号=B7  证据=N1L1_2\n"},
        {"a jump found first leaves no room for a condition of the same pair",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DI0.1_通_0]-->\nL1_2[条件_B7]-->|通|L2_1\n"
                     "L1_3[跳转]-->L2_2\nE1_T1([时序逻辑_段尾])\n"
                     "L2_T1([时序逻辑_段头])-->\nL2_1[等待_对象_乙_开]-->\nL2_2[停止_二]-->")}},
         R"j([{"name":"A","segments":["N1L1#s1"]},{"name":"B","segments":["N1L2#s2"]}])j",
         "1. A --跳转--> B  证据=N1L1_3\n"},
        {"a flag's evidence keeps its first six instruction keys",
         {{S("甲"), S("L1_T1([时序逻辑_段头])-->\nL1_1[触发_标志_B1_通]-->\nL1_2[触发_标志_B1_通]-->\nL1_3[触发_标志_B1_通]-->\n"
                     "L1_4[触发_标志_B1_通]-->\nL1_5[触发_标志_B1_通]-->\nE1_T1([时序逻辑_段尾])\n"
                     "L2_T1([时序逻辑_段头])-->\nL2_1[等待_标志_B1_通_0]-->\nL2_2[等待_标志_B1_通_0]-->\n"
                     "L2_3[等待_标志_B1_通_0]-->\nL2_4[等待_标志_B1_通_0]-->\nL2_5[等待_标志_B1_通_0]-->")}},
         R"j([{"name":"A","segments":["N1L1#s1"]},{"name":"B","segments":["N1L2#s2"]}])j",
         "1. A --信号--> B  信号=B1  证据=N1L1_1,N1L1_2,N1L1_3,N1L1_4,N1L1_5,N1L2_1\n"},
    };
    for (const Case& c : cases) {
        const MgProgram program = machine_graph_builder().parseScene(c.nodes);
        const QJsonArray states = JA(c.states);
        const QString listing = machine_graph_builder::dumpEdges(machine_graph_builder::buildEdges(program, states), states);
        // Everything after the heading is compared; the state list before it is not. If the
        // heading were missing, section would return an empty text and the case would fail.
        EXPECT_EQ(listing.section(S("## 候选边\n"), 1), S(c.listing)) << c.name;
    }
}

TEST(MachineStates, MergedKindsConditionsAndUnsafeNames)
{
    using Edge = machine_graph_builder::MgEdge;
    // The three names contain a space, a colon and an arrow, which would break the lines of a
    // diagram. The edges are made by hand, so a merged kind, a condition and a signal with two
    // addresses appear together.
    const QList<Edge> edges{
        {S("待 机"), S("急停:1"), S("跳转 / 信号"), {S("B5")}, QString(), {}},
        {S("急停:1"), S("A-->B"), S("条件"), {S("DI0.1")}, S("通"), {}},
        {S("A-->B"), S("待 机"), S("信号"), {S("B5"), S("B2")}, QString(), {}},
    };
    const QJsonArray states = JA(R"j([{"name":"待 机","desc":"甲"},{"name":"急停:1","desc":"乙","_idle":true},{"name":"A-->B","desc":"丙"}])j");
    QStringList legend;
    // Unsafe names are replaced by s and the state's place in the list, and the start is s2
    // because 急停:1 carries "_idle". The label given for the condition holds a line break that
    // would add a transition, so it is passed over and the built text stands. The merged kind
    // shows only its jump.
    EXPECT_EQ(machine_graph_builder::edgesToMermaid(edges, states, legend, {{S("急停:1>A-->B"), S("急停\n复位 --> 待机 : 注入")}}),
              S("stateDiagram-v2\n[*] --> s2\ns1 --> s2 : 跳转\ns2 --> s3 : 条件信号3 通\ns3 --> s1 : 等信号2,信号1\n"));
    // Numbers follow the sorted addresses and not the order of the edges, so B2 is 1 although B5
    // is met first. The third edge keeps its own order and reads 信号2,信号1.
    EXPECT_EQ(legend, QStringList({S("信号1 = B2"), S("信号2 = B5"), S("信号3 = DI0.1")}));
    const QString prompt = machine_graph_builder::buildEdgeLabelPrompt(states, edges);
    EXPECT_TRUE(prompt.startsWith(S("【任务】\n下面是一台设备的状态机：3 个状态、3 条迁移。\n")));
    // The prompt shows a hint in place of the internal kind: 往下走 for the merged jump, 选路 for the
    // condition and 交回 for the signal. Names are quoted unchanged here, since the reply has to
    // repeat them exactly.
    EXPECT_TRUE(prompt.contains(S("  1. 待 机 → 急停:1  〔往下走〕\n  2. 急停:1 → A-->B  〔选路〕\n  3. A-->B → 待 机  〔交回〕\n")));
    EXPECT_TRUE(prompt.contains(S("  2. 急停:1 —— 乙\n")));
    // The required number of labels is the number of edges; a reply with another count is refused
    // later with R4.
    EXPECT_TRUE(prompt.endsWith(S("{\"labels\":[{\"from\":\"起点状态名\",\"to\":\"终点状态名\",\"label\":\"一句说明\"}]}\n"
                                  "必须正好 3 条；from / to 要和上面清单逐字一致。\n")));
}

// As with the states, messages and kept labels are checked side by side, because some mistakes are
// reported while the label stays and others drop it.
TEST(MachineStates, EdgeLabelAnswers)
{
    using Edge = machine_graph_builder::MgEdge;
    const QList<Edge> edges{{S("待机"), S("运行"), S("信号"), {}, QString(), {}},
                            {S("运行"), S("待机"), S("跳转"), {}, QString(), {}}};
    struct Case {
        const char* name;
        const char* reply;
        QStringList messages;
        QStringList accepted;   // "from>to=label"
    };
    // The two objects fail as one text, since everything from the first brace to the last is
    // parsed together. Under "element rules" the second label is too long and holds addresses, yet
    // it is kept; the third repeats that edge and does not replace it. R4 counts the elements
    // given, 4, and not those kept. A line break is stricter: that label is dropped, and with two
    // elements given there is no R4.
    const Case cases[] = {
        {"fenced and trimmed",
         "```json\n{\"labels\":[{\"from\":\" 待机 \",\"to\":\"运行\",\"label\":\"按下启动\"},{\"from\":\"运行\",\"to\":\"待机\",\"label\":\"做完回原位\"}]}\n```",
         {}, {S("待机>运行=按下启动"), S("运行>待机=做完回原位")}},
        {"two objects", "{\"labels\":[]} {\"labels\":[]}", {S("R1 JSON 解析失败：garbage at the end of the document")}, {}},
        {"no labels", "{\"labels\":[]}", {S("R1 labels 为空")}, {}},
        {"labels missing", "好的 {\"标签\":[1]}", {S("R1 labels 为空")}, {}},
        {"no object", "没有 }{", {S("R1 找不到 JSON 对象")}, {}},
        {"twenty characters pass, twenty-one are too long but kept",
         "{\"labels\":[{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"一二三四五六七八九十一二三四五六七八九十\"},"
         "{\"from\":\"运行\",\"to\":\"待机\",\"label\":\"一二三四五六七八九十一二三四五六七八九十一\"}]}",
         {S("R3 说明太长（21 字）：一二三四五六七八九十一二三四五六七八九十一")},
         {S("待机>运行=一二三四五六七八九十一二三四五六七八九十"), S("运行>待机=一二三四五六七八九十一二三四五六七八九十一")}},
        {"one missing", "{\"labels\":[{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"按下启动\"}]}",
         {S("R4 条数不对：给了 1 条，应该是 2 条")}, {S("待机>运行=按下启动")}},
        {"element rules",
         "{\"labels\":[{\"from\":\"待机\",\"to\":\"急停\",\"label\":\"x\"},{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"等B10与DO1.0到N1L1_5这一步以后再走下去吧\"},"
         "{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"再写\"},{\"from\":\"运行\",\"to\":\"待机\",\"label\":\"\"}]}",
         {S("R2 清单里没有这条边：待机 → 急停"), S("R3 说明太长（27 字）：等B10与DO1.0到N1L1_5这一步以后再走下去吧"),
          S("R3 说明里出现地址或帧号：等B10与DO1.0到N1L1_5这一步以后再走下去吧"), S("R2 这条边写了两次：待机 → 运行"),
          S("R3 这条边没有说明：运行 → 待机"), S("R4 条数不对：给了 4 条，应该是 2 条")},
         {S("待机>运行=等B10与DO1.0到N1L1_5这一步以后再走下去吧")}},
        {"line breaks would write diagram lines; touching letters are no address",
         "{\"labels\":[{\"from\":\"待机\",\"to\":\"运行\",\"label\":\"启动\\n运行 --> 待机 : x\"},{\"from\":\"运行\",\"to\":\"待机\",\"label\":\"AB10与B10X\"}]}",
         {S("R3 说明里有换行或控制字符：待机 → 运行")}, {S("运行>待机=AB10与B10X")}},
    };
    for (const Case& c : cases) {
        // The stale entry must vanish in each case, also when the reply cannot be parsed.
        QMap<QString, QString> labels{{S("stale"), S("x")}};
        EXPECT_EQ(machine_graph_builder::validateEdgeLabels(S(c.reply), QJsonArray(), edges, labels), c.messages) << c.name;
        QStringList accepted;
        // QMap runs in key order, so 待机>运行 comes before 运行>待机 whatever the order in the reply.
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            accepted << it.key() + QLatin1Char('=') + it.value();
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

// Both prompts are long, so the test compares the parts that depend on the program and the places
// where the two differ, not the full texts.
TEST(MachineStates, StateDivisionPrompts)
{
    const QString prompt = machine_graph_builder::buildStatePrompt(gripperProgram());
    EXPECT_TRUE(prompt.startsWith(S("【任务】\n把下面这台设备的程序划分成若干「工作状态」，每个状态起一个自然语言名字。\n\n【什么算一个状态】\n")));
    EXPECT_TRUE(prompt.contains(S("\n\n【驻留段】共 4 段，来自 3 条线程。\n")));
    // One unbroken stretch, so the order of threads, the indents and the blank lines all count.
    // The call is shown from the caller's side: #s1 names N2L1#s3 as called and #s2 waits for it
    // to finish. The jump in frame 5 appears twice, as an action and as an exit.
    EXPECT_TRUE(prompt.contains(S(
        "  纯动作段写「停:（无，进段就执行）」。\n\n"
        "线程 N1L1（节点 N1，时序，2 段）\n"
        "  等过: 等待_输入_DI0.1_通_0 等待_对象_夹爪_夹紧\n"
        "  写过: —\n"
        "  去向: 段内 1 处\n"
        "    #s1 [N1 主控 帧1-2]\n"
        "      停:等待_输入_DI0.1_通_0 | 动作1条:触发_对象_夹爪_夹紧 | 关联:调用 N2L1#s3\n"
        "    #s2 [N1 主控 帧3-5]\n"
        "      停:等待_对象_夹爪_夹紧 | 动作2条:触发_标志_B5_通 / 跳转 | 去向:帧5直接→N1L1#s1 | 关联:等 N2L1#s3 结束\n"
        "\n"
        "线程 N2L1（节点 N2，时序，1 段）\n"
        "  等过: 等待_动作\n"
        "  写过: —\n"
        "  去向: 段内 0 处\n"
        "    #s3 [N2 夹爪 帧1-2]\n"
        "      停:等待_动作 | 动作1条:触发_输出_DO1.0_通\n"
        "\n"
        "线程 N2L2（节点 N2，时序，1 段）\n"
        "  等过: 等待_标志_B5_通_0\n"
        "  写过: —\n"
        "  去向: 段内 0 处\n"
        "    #s4 [N2 夹爪 帧1-2]\n"
        "      停:等待_标志_B5_通_0 | 动作1条:触发_标志_B5_断\n"
        "\n"
        "\n【怎么划：四步方法】\n状态不是「某条线程做到第几步」，而是「此刻整台设备处在什么处境」。判断时看同一时刻")));
    EXPECT_TRUE(prompt.endsWith(S("segments 里的段 id 必须原样照抄，不许改写、不许自造。\n")));

    const QString forms = machine_graph_builder::buildFormsPrompt(gripperProgram());
    // The method section must be there exactly once, and the next check makes sure that it is not
    // the wording of the state prompt.
    EXPECT_EQ(forms.count(S("\n【怎么划：四步方法】")), 1);
    EXPECT_FALSE(forms.contains(S("判断时看同一时刻")));
    EXPECT_TRUE(forms.contains(S("第三步 还有一种握手：同一节点里")));
    EXPECT_TRUE(forms.contains(S("本程序里「被调用的动作」有 1 个（被 触发_对象 调起")));
    EXPECT_TRUE(forms.contains(S("你这次最多可以给 4 个形态（超过 8 个就是错的）。\n")));
    EXPECT_TRUE(forms.endsWith(S("{\"states\":[{\"name\":\"甲\",\"desc\":\"一句话说明它在做什么\",\"segments\":[\"N1L1#s1\",\"N1L1#s2\"]}],\"idle\":\"甲\"}\n")));

    // Long lists are cut; a target frame that no segment holds is written raw.
    QString code = S("L1_T1([时序逻辑_段头])-->\nL1_1[等待_对象_乙_开]-->\n");
    for (int f = 2; f <= 7; ++f)
        code += QStringLiteral("L1_%1[停止_%1]-->\n").arg(f);
    // Both %1 in the line get the frame number. Each condition sends 通 to frame 99, which does not
    // exist, and 断 to the next line.
    for (int f = 8; f <= 11; ++f)
        code += QStringLiteral("L1_%1[条件_B1]-->|通|L1_99\n").arg(f);
    const MgProgram plain = machine_graph_builder().parseScene({{S("甲"), code}});
    const QString listed = machine_graph_builder::buildFormsPrompt(plain);
    // Frames 2 to 11 make 10 actions, of which 8 are written out. Frames 8 to 10 have two exits
    // each and frame 11, with no line after it, has one: 7 in all, of which 6 are shown. An arrow
    // before the target means a segment id, as in 帧8断→N1L1#s1; 帧8通N1L1_99 has none.
    EXPECT_TRUE(listed.contains(S("停:等待_对象_乙_开 | 动作10条:停止_2 / 停止_3 / 停止_4 / 停止_5 / 停止_6 / 停止_7 / 条件_B1 / 条件_B1…共10条 | "
                                  "去向:帧8断→N1L1#s1、帧8通N1L1_99、帧9断→N1L1#s1、帧9通N1L1_99、帧10断→N1L1#s1、帧10通N1L1_99…共7条\n")))
        << listed.toStdString();
    // No called action: no limit that every answer would break.
    EXPECT_FALSE(listed.contains(S("【数量约束（重要）】")));
}

TEST(MachineStates, CorrectionPromptsKeepWhatTheyQuote)
{
    // The quoted texts contain %1 and %2 themselves. If the prompt were put together by one arg
    // call after another, the later call would replace these marks in the text already inserted.
    const QStringList problems{S("R2 状态名重复：%1"), S("R6 有 1 段没有归属：N1L1#s2（…）")};
    const QString reply = S("{\"states\":[{\"name\":\"%2\"}]}");
    EXPECT_EQ(machine_graph_builder::buildFormsCorrectionPrompt(problems, reply),
              S("上一次的输出不合格，问题如下：\nR2 状态名重复：%1\nR6 有 1 段没有归属：N1L1#s2（…）\n\n上一次的输出是：\n"
                "{\"states\":[{\"name\":\"%2\"}]}\n\n请逐条改正后重新输出，只输出 JSON，不要任何解释。"));
    // The prompt for labels differs only at its end, which stops after asking for JSON alone.
    EXPECT_EQ(machine_graph_builder::buildLabelsCorrectionPrompt({S("R4 条数不对：给了 1 条，应该是 2 条")}, S("{}")),
              S("上一次的输出不合格，问题如下：\nR4 条数不对：给了 1 条，应该是 2 条\n\n上一次的输出是：\n{}\n\n请逐条改正后重新输出，只输出 JSON。"));
}
