// The compile command over one node and over every node: section placement,
// the clock prefix rule, checker errors, the marks in the nodes, the log and
// output lines and the message boxes.
#include "app/compile_driver.h"

#include "instruction_line_checker_fixture.h"
#include "support/log_capture.h"

#include <QWidget>

namespace {

// Records what the compile command shows, in order.
class RecordingSink : public CompileSink {
public:
    struct Box {
        QWidget* parent;
        MessageKind kind;
        QString title;
        QString text;
    };

    void showAllLogLevels() override { events << QStringLiteral("levels"); }
    void appendLog(const QString& text) override
    {
        log << text;
        events << QStringLiteral("log");
    }
    void appendOutput(const QString& text) override
    {
        output << text;
        events << QStringLiteral("output");
    }
    void clearErrorLines(const std::shared_ptr<Node>& node) override
    {
        // Removing the entry, and not storing an empty list, lets tests use contains and isEmpty
        // to ask whether a node is marked.
        errorLines.remove(node.get());
        cleared << node.get();
    }
    void setErrorLines(const std::shared_ptr<Node>& node, const QList<int>& lines) override
    {
        errorLines.insert(node.get(), lines);
    }
    void showMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text) override
    {
        boxes.append({parent, kind, title, text});
        events << QStringLiteral("box");
    }
    void raiseLogDock() override { events << QStringLiteral("dock"); }
    void scrollLogToTop() override { events << QStringLiteral("top"); }

    QStringList events;
    QStringList log;
    QStringList output;
    // Plain pointers serve as identities only; they are compared with the tests' own nodes and not
    // dereferenced.
    QList<const Node*> cleared;
    QMap<const Node*, QList<int>> errorLines;
    QList<Box> boxes;
};

// Matches the fixed clock set in SetUp, milliseconds padded to three digits and a trailing space
// before the text. Output lines carry this stamp, log lines do not.
const char* const kStamp = "[2026-12-21 08:09:10.011] ";

class CompileDriverTest : public LineCheckerTest {
protected:
    void SetUp() override
    {
        LineCheckerTest::SetUp();
        driver = std::make_unique<CompileDriver>(sink);
        // A fixed time makes the stamped output lines comparable as whole strings.
        driver->setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(8, 9, 10, 11)); });
    }

    // The log lines of one node compiled on its own.
    QStringList compileOne(const QString& program, const QStringList& states = {})
    {
        auto node = makeNode(QStringLiteral("上料"), states, {}, program);
        // Only the log is cleared. Output, boxes and events pile up over repeated calls, so
        // callers that loop have to look at the last entry.
        sink.log.clear();
        driver->compileProgram(nullptr, scene, node);
        return sink.log;
    }

    // The driver reports to this very object, so it is declared first and destroyed last, and a
    // test that wants a fresh one assigns over it.
    RecordingSink sink;
    std::unique_ptr<CompileDriver> driver;
};

// Expected message for a sequential line inside a combinational section. Both numbers count from 1
// over the whole program, blank lines included.
QString seqInComb(int line, int start, const QString& text)
{
    // The instruction text is filled in last, because a percent marker inside it would otherwise
    // be replaced by a later arg call.
    return QStringLiteral("第%1行的时序逻辑指令出现在组合逻辑段内（组合逻辑段从第%2行开始），时序逻辑指令只能在 "
                          "L<x>_T<n>([时序逻辑_段头])--> 与 E<x>_T<n>([时序逻辑_段尾]) 之间出现 [指令: %3]\n")
        .arg(line)
        .arg(start)
        .arg(text);
}

// Expected message for an instruction with no open section, which advises adding either kind of
// header.
QString outside(int line, const QString& text)
{
    return QStringLiteral("第%1行的指令未包含在任何段内，请先添加对应的段头（时序逻辑用 L<x>_T<n>([时序逻辑_段头])-->，"
                          "组合逻辑用 C<x>_T<n>((组合逻辑_段头))-->） [指令: %2]\n")
        .arg(line)
        .arg(text);
}

// Covers what must pass without complaint: both section kinds, a blank line, both comment styles,
// a declared state and a clock instruction with the combinational prefix.
TEST_F(CompileDriverTest, CleanNodeReportsSuccess)
{
    auto node = makeNode(QStringLiteral("上料"), {QStringLiteral("就绪")}, {},
                         QStringLiteral("L1_T1([时序逻辑_段头])-->\n"
                                        "  L1_1[延时_数值模式_10]-->\n"
                                        "\n"
                                        "// 注释\n"
                                        "%旧格式注释\n"
                                        "就绪[1_2_状态]-->\n"
                                        "E1_T1([时序逻辑_段尾])\n"
                                        "C2_T2((组合逻辑_段头))-->\n"
                                        "C2_1[时钟_0_0_8_*_*_*]-->\n"
                                        "F2_T2((组合逻辑_段尾))"));
    QWidget dialog;
    testsupport::LogCapture capture;
    driver->compileProgram(&dialog, scene, node);

    const QString text = QStringLiteral("当前节点编译检查完成，所有指令格式正确\n");
    EXPECT_EQ(sink.log, QStringList{text});
    EXPECT_EQ(sink.output, QStringList{QString::fromUtf8(kStamp) + QStringLiteral("当前节点程序编译无误")});
    ASSERT_EQ(sink.boxes.size(), 1);
    EXPECT_EQ(sink.boxes[0].parent, &dialog);
    EXPECT_EQ(sink.boxes[0].kind, CompileSink::MessageKind::Information);
    EXPECT_EQ(sink.boxes[0].title, QStringLiteral("编译"));
    EXPECT_EQ(sink.boxes[0].text, text);
    // The log levels are opened up before anything is logged, and scrolling to the top comes last.
    // Success does not raise the dock.
    EXPECT_EQ(sink.events, (QStringList{"levels", "log", "output", "box", "top"}));
    EXPECT_EQ(sink.cleared, QList<const Node*>{node.get()});
    EXPECT_TRUE(sink.errorLines.isEmpty());
    EXPECT_FALSE(node->isErrorHighlighted());
    // The same text also goes to the application log, at info level on success.
    EXPECT_TRUE(capture.texts(QStringLiteral("info")).contains(text));
}

// Lines that once passed the check but could not be encoded: compile names
// each, with the checker's own rule where it has one and else with the
// encoder's reason, so the image build never meets them.
TEST_F(CompileDriverTest, FaultyLinesFailTheCompileWithAReason)
{
    struct Case {
        const char* program;
        const char* error;   // between "帧出现" and "，请检查并修改"
    };
    const Case cases[] = {
        {"C2_T2((组合逻辑_段头))-->\nC2_4[等待_输出_DI0.0_断_0]-->", "信号DI0.0格式错误：输出应为DO格式（如DO0.0）"},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[触发_输出_DO0.0]-->", "触发_输出格式错误：缺少操作（应为触发_输出_DO0.0_通）"},
        {"C1_T1((组合逻辑_段头))-->\nC1_1[运算_赋值运算_运算_G1_=_3.5_*_G2]-->",
         "运算_赋值运算格式错误：参数1\"3.5\"不是整数，常量只能为整数"},
        {"C1_T1((组合逻辑_段头))-->\nC1_1[运算_逻辑比较__2.5_<=_G2_或]-->",
         "运算_逻辑比较格式错误：基础参数\"2.5\"不是整数，常量只能为整数"},
        {"C1_T1((组合逻辑_段头))-->\nC1_1[管道_数据转位_Pa3_=>_B0->B7]-->",
         "管道_数据转位只能用在时序逻辑段中，组合逻辑段不能使用数据转位"},
        {"L1_T1([时序逻辑_段头])-->\nL1_4[编码_速度跟随_1_2_G1_10]-->",
         "编码格式错误：轴速度比与编码器速度比必须同为常数、G 寄存器或 V 寄存器"},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[运动_单轴等待_1，2_停止状态]-->",
         "运动_单轴等待格式错误：轴号\"1，2\"中的轴号只能用空格分隔"},
        // The target is a state of the node, but no line of the thread declares it.
        {"L1_T1([时序逻辑_段头])-->\nL1_1[跳转]-->就绪",
         "跳转指令错误：跳转目标\"就绪\"在节点\"上料\"的线程1中没有对应的状态行或动作行"},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[计数_数值模式_10]-->|就绪|",
         "计数_数值模式错误：跳转目标\"就绪\"在节点\"上料\"的线程1中没有对应的状态行或动作行"},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[条件_DI0.0]-->|通|就绪-->",
         "条件指令错误：跳转目标\"就绪\"在节点\"上料\"的线程1中没有对应的状态行或动作行"},
        // 传送带 is not connected to the node.
        {"L1_T1([时序逻辑_段头])-->\nL1_3[控制_传送带_暂停]-->", "控制指令格式错误：对象\"传送带\"不是本节点，也未与本节点连接"},
        {"L1_T1([时序逻辑_段头])-->\nL1_2[插补_线性插补_anything]-->",
         "插补指令格式错误：合法形式为 L<x>_<y>[插补_坐标切换_K<序号>]--> / "
         "L<x>_<y>[插补_<插补方式>_<坐标形式>_<轴数>_K<序号>_<终止值/圆弧方式/坐标值>]-->"},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[等待_输入_DO3.1_通_100]-->", "信号DO3.1格式错误：输入应为DI格式（如DI0.0）"},
    };
    // The registers used by the cases exist, so a case fails for the reason it lists and not for
    // an undeclared operand.
    addGlobal(QStringLiteral("G"), 1);
    addGlobal(QStringLiteral("G"), 2);
    addGlobal(QStringLiteral("Pa"), 3);
    for (const Case& c : cases) {
        const QString program = QString::fromUtf8(c.program);
        // Takes everything after the first line break, which is the faulty line without its
        // section header.
        const QString line = program.section(QLatin1Char('\n'), 1);
        const QStringList log = compileOne(program, {QStringLiteral("就绪")});
        // One message per case also proves that the header was accepted and that the checker and
        // the encoder do not both report the line.
        ASSERT_EQ(log.size(), 1) << c.program;
        // Only the end is compared, since the thread and frame numbers in front differ from case
        // to case.
        EXPECT_TRUE(log.first().endsWith(QStringLiteral("帧出现%1，请检查并修改 [指令: %2]\n")
                                              .arg(QString::fromUtf8(c.error), line)))
            << log.first().toStdString();
        EXPECT_EQ(sink.output.last(),
                  QString::fromUtf8(kStamp) + QStringLiteral("当前节点程序编译出错，请查看日志窗口对应进行修改"));
    }
}

TEST_F(CompileDriverTest, EmptyProjectCompiledFromTheToolbar)
{
    // A null node means every node of the scene. With none there the compile still succeeds, using
    // the wording for the whole project, which adds that the program can be downloaded.
    driver->compileProgram(nullptr, scene, nullptr);
    const QString text = QStringLiteral("编译检查完成，所有指令格式正确\n");
    EXPECT_EQ(sink.log, QStringList{text});
    EXPECT_EQ(sink.output, QStringList{QString::fromUtf8(kStamp) + QStringLiteral("所有节点程序编译无误，可进行程序下载")});
    ASSERT_EQ(sink.boxes.size(), 1);
    EXPECT_EQ(sink.boxes[0].text, text);
    EXPECT_EQ(sink.boxes[0].parent, nullptr);
}

TEST_F(CompileDriverTest, NoSceneDoesNothing)
{
    // The program is faulty on purpose: without a scene not even this may produce a log line or a
    // box.
    auto node = makeNode(QStringLiteral("上料"), {}, {}, QStringLiteral("乱写"));
    driver->compileProgram(nullptr, nullptr, node);
    EXPECT_TRUE(sink.events.isEmpty());
}

// Walks through the section rules. Placement errors name the line in the program, while checker
// errors name thread and frame, so the wording shows which of the two stages rejected a line.
TEST_F(CompileDriverTest, SectionPlacement)
{
    struct Case {
        const char* program;
        QStringList expected;
    };
    const Case cases[] = {
        // An E footer in a combinational section closes it: the next lines are outside.
        {"C1_T1((组合逻辑_段头))-->\nC1_1[保持_保持时间_T0]-->\nE1_T1([时序逻辑_段尾])\nC1_2[保持_保持时间_T0]-->",
         {QStringLiteral("第3行出现时序逻辑段尾，但当前不在时序逻辑段内 [指令: E1_T1([时序逻辑_段尾])]\n"),
          outside(4, QStringLiteral("C1_2[保持_保持时间_T0]-->"))}},
        {"F1_T1((组合逻辑_段尾))",
         {QStringLiteral("第1行出现组合逻辑段尾，但当前不在组合逻辑段内 [指令: F1_T1((组合逻辑_段尾))]\n")}},
        // A sequential line names the line where the combinational section began.
        {"\n\nC1_T1((组合逻辑_段头))-->\n\n   L1_1[延时_数值模式_10]-->   ",
         {seqInComb(5, 3, QStringLiteral("L1_1[延时_数值模式_10]-->"))}},
        {"L1_T1([时序逻辑_段头])-->\nC1_1[保持_保持时间_T0]-->",
         {QStringLiteral("第2行的组合逻辑指令出现在时序逻辑段内（时序逻辑段从第1行开始），组合逻辑指令只能在 "
                         "C<x>_T<n>((组合逻辑_段头))--> 与 F<x>_T<n>((组合逻辑_段尾)) 之间出现 [指令: C1_1[保持_保持时间_T0]-->]\n")}},
        // Module lines count as sequential.
        {"C1_T1((组合逻辑_段头))-->\n模块1_1[慢压指令_轴号=1_方向=正向_索引寄存器选择=G1]-->",
         {seqInComb(2, 1, QStringLiteral("模块1_1[慢压指令_轴号=1_方向=正向_索引寄存器选择=G1]-->"))}},
        // A header of the older form opens no section.
        {"L1([时序逻辑_段头])-->\nL1_1[延时_数值模式_10]-->",
         {QStringLiteral("第1个线程内的第1帧出现指令格式不正确，请检查并修改 [指令: L1([时序逻辑_段头])-->]\n"),
          outside(2, QStringLiteral("L1_1[延时_数值模式_10]-->"))}},
        // A header replaces the open section.
        {"L1_T1([时序逻辑_段头])-->\nC2_T2((组合逻辑_段头))-->\nC2_1[保持_保持时间_T0]-->",
         {QStringLiteral("当前节点编译检查完成，所有指令格式正确\n")}},
        {"L1_T1([时序逻辑_段头])-->\nL1_1[时钟_0_0_8_*_*_*]-->",
         {QStringLiteral("第2行：时钟指令使用了时序逻辑前缀\"L1_...\"，但时钟是组合逻辑专用指令，必须使用组合逻辑前缀\"C1_...\" "
                         "[指令: L1_1[时钟_0_0_8_*_*_*]-->]\n")}},
        {"C1_T1((组合逻辑_段头))-->\nL1_1[时钟_0_0_8_*_*_*]-->",
         {seqInComb(2, 1, QStringLiteral("L1_1[时钟_0_0_8_*_*_*]-->"))}},
        // "#" skips placement but not the checker.
        {"# L1_1[停止_全部]-->",
         {QStringLiteral("第1个线程内的第1帧出现停止指令格式错误：合法形式为 L<x>_<y>[停止_时序停止]-->，请检查并修改 "
                         "[指令: # L1_1[停止_全部]-->]\n")}},
        // A declaration outside any section is the checker's.
        {"就绪[1_1_状态]-->\n忙[1_2_状态]-->",
         {QStringLiteral("第1个线程内的第1帧出现状态指令错误：状态\"忙\"未在节点\"上料\"的状态表中定义，请检查并修改 "
                         "[指令: 忙[1_2_状态]-->]\n")}},
    };
    // The hold instructions name T0, which has to exist for them to pass the checker.
    addGlobal(QStringLiteral("T"), 0);
    for (const Case& c : cases)
        EXPECT_EQ(compileOne(QString::fromUtf8(c.program), {QStringLiteral("就绪")}), c.expected) << c.program;
}

TEST_F(CompileDriverTest, CheckerErrorsNameThreadFrameAndLine)
{
    // Thread and frame come from the prefix, with 0 shown as 1 and other numbers unchanged: L0_4
    // is thread 1, frame 4, and L7_0 is thread 7, frame 1. The numbers are not shifted by one, and
    // L0_3 is correct and stays silent.
    const QStringList log = compileOne(QStringLiteral("L0_T1([时序逻辑_段头])-->\n"
                                                      "L0_3[延时_数值模式_10]-->\n"
                                                      "L0_4[跳转]-->别处\n"
                                                      "E0_T1([时序逻辑_段尾])\n"
                                                      "L7_T1([时序逻辑_段头])-->\n"
                                                      "L7_0[停止_x]-->"));
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("第1个线程内的第4帧出现跳转指令错误：跳转目标\"别处\"在节点\"上料\"的状态表与动作表中均不存在，"
                                      "，请检查并修改 [指令: L0_4[跳转]-->别处]\n"),
                       QStringLiteral("第7个线程内的第1帧出现停止指令格式错误：合法形式为 L<x>_<y>[停止_时序停止]-->，请检查并修改 "
                                      "[指令: L7_0[停止_x]-->]\n"),
                   }));
}

// Runs the whole scene with correct, faulty and empty nodes side by side, then repeats it once the
// programs are corrected.
TEST_F(CompileDriverTest, AllNodesMarkEveryFaultyLine)
{
    auto good = makeNode(QStringLiteral("好"), {}, {}, QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1[等待_动作]-->"));
    // The %1 in the name must reach the message unchanged, which fails if the name is inserted
    // before another arg call. The misplaced C line does not close the section either, so the last
    // line is still accepted.
    auto bad = makeNode(QStringLiteral("坏%1"), {}, {},
                        QStringLiteral("L1_T1([时序逻辑_段头])-->\n"
                                       "L1_1[延时_数值模式_x]-->\n"
                                       "C1_2[保持_保持时间_T0]-->\n"
                                       "L1_3[延时_数值模式_10]-->"));
    // A program of white space alone gives no error, but the node keeps its place in the
    // numbering, which is why the next one is reported as node 4.
    auto empty = makeNode(QStringLiteral("空"), {}, {}, QStringLiteral("  \n "));
    auto worse = makeNode(QStringLiteral("更坏"), {}, {}, QStringLiteral("L1_1[等待_动作]-->"));
    // Marks of an earlier run are cleared first.
    good->setErrorHighlight(true);
    // Gives the correct node a stale mark in the sink too, so the test covers both places where
    // marks live: the node's highlight and the sink's line list.
    sink.errorLines.insert(good.get(), {0});

    testsupport::LogCapture capture;
    driver->compileProgram(nullptr, scene, nullptr);

    const QStringList expected{
        QStringLiteral("节点2-坏%1：第1个线程内的第1帧出现指令格式不正确，请检查并修改 [指令: L1_1[延时_数值模式_x]-->]\n"),
        QStringLiteral("节点2-坏%1：第3行的组合逻辑指令出现在时序逻辑段内（时序逻辑段从第1行开始），组合逻辑指令只能在 "
                       "C<x>_T<n>((组合逻辑_段头))--> 与 F<x>_T<n>((组合逻辑_段尾)) 之间出现 [指令: C1_2[保持_保持时间_T0]-->]\n"),
        QStringLiteral("节点4-更坏：") + outside(1, QStringLiteral("L1_1[等待_动作]-->")),
    };
    EXPECT_EQ(sink.log, expected);
    // Each error is also written to the application log, one entry per line at error level.
    EXPECT_EQ(capture.texts(QStringLiteral("error")), expected);
    // Marks are cleared on all nodes in scene order, including the empty one and those that turn
    // out faulty.
    EXPECT_EQ(sink.cleared, (QList<const Node*>{good.get(), bad.get(), empty.get(), worse.get()}));
    EXPECT_EQ(sink.errorLines.value(bad.get()), (QList<int>{1, 2}));
    EXPECT_EQ(sink.errorLines.value(worse.get()), QList<int>{0});
    EXPECT_FALSE(sink.errorLines.contains(good.get()));
    EXPECT_FALSE(good->isErrorHighlighted());
    EXPECT_TRUE(bad->isErrorHighlighted());
    EXPECT_TRUE(worse->isErrorHighlighted());
    EXPECT_FALSE(empty->isErrorHighlighted());

    EXPECT_EQ(sink.output, QStringList{QString::fromUtf8(kStamp) + QStringLiteral("程序编译出错，请查看日志窗口对应进行修改")});
    ASSERT_EQ(sink.boxes.size(), 1);
    EXPECT_EQ(sink.boxes[0].kind, CompileSink::MessageKind::Warning);
    EXPECT_EQ(sink.boxes[0].title, QStringLiteral("编译"));
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    // Only the tail is compared, because the number of log events before it depends on the number
    // of errors. With errors and no dialog, the dock is raised after the box is closed and before
    // scrolling.
    EXPECT_EQ(sink.events.mid(sink.events.size() - 4), (QStringList{"output", "box", "dock", "top"}));

    // A second run after the fix clears the marks and succeeds.
    setProgram(bad, QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_3[延时_数值模式_10]-->"));
    setProgram(worse, QString());
    // Starts with an empty record, so the line marks checked below could only come from the second
    // run. The nodes keep their highlight, which the driver itself has to remove.
    sink = RecordingSink();
    driver->compileProgram(nullptr, scene, nullptr);
    EXPECT_EQ(sink.log, QStringList{QStringLiteral("编译检查完成，所有指令格式正确\n")});
    EXPECT_FALSE(bad->isErrorHighlighted());
    EXPECT_TRUE(sink.errorLines.isEmpty());
}

TEST_F(CompileDriverTest, OneNodeWithErrorsOverItsDialog)
{
    // A faulty neighbour that must be neither checked, cleared nor highlighted when a single node
    // is compiled.
    auto other = makeNode(QStringLiteral("别的"), {}, {}, QStringLiteral("乱写"));
    auto node = makeNode(QStringLiteral("上料"), {}, {}, QStringLiteral("L1_1[等待_动作]-->"));
    QWidget dialog;
    driver->compileProgram(&dialog, scene, node);
    // For a single node the message has no node number or name in front, unlike in a run over all
    // nodes.
    EXPECT_EQ(sink.log, QStringList{outside(1, QStringLiteral("L1_1[等待_动作]-->"))});
    EXPECT_EQ(sink.output, QStringList{QString::fromUtf8(kStamp) + QStringLiteral("当前节点程序编译出错，请查看日志窗口对应进行修改")});
    ASSERT_EQ(sink.boxes.size(), 1);
    EXPECT_EQ(sink.boxes[0].parent, &dialog);
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("当前节点编译检查完成，发现指令检查未通过的行，详情请查看日志"));
    // Over a dialog the log dock stays where it is.
    EXPECT_FALSE(sink.events.contains(QStringLiteral("dock")));
    // The lines are marked for a single node as well, again counted from 0.
    EXPECT_EQ(sink.errorLines.value(node.get()), QList<int>{0});
    EXPECT_FALSE(other->isErrorHighlighted());
    EXPECT_EQ(sink.cleared, QList<const Node*>{node.get()});
}

} // namespace

// A state-diagram node is checked as the program lines it is encoded to.
TEST_F(CompileDriverTest, StateDiagramNodeIsCheckedAsItsProgramLines)
{
    // The diagram writes an instruction as "L1_1 : text", which is checked as "L1_1[text]-->". The
    // stateDiagram-v2 line is no instruction and must not be reported as one.
    const QString diagram = QStringLiteral("stateDiagram-v2\nL1_T1([时序逻辑_段头])-->\nL1_1 : 延时_数值模式_10\n"
                                           "E1_T1([时序逻辑_段尾])");
    auto node = makeNode(QStringLiteral("状态机"), {}, {}, diagram);
    // The type selects the conversion; without it the colon form would be checked as an ordinary
    // program line.
    node->nodeType = QStringLiteral("STATE_DIAGRAM");
    driver->compileProgram(nullptr, scene, node);
    EXPECT_EQ(sink.log, QStringList{QStringLiteral("当前节点编译检查完成，所有指令格式正确\n")});

    sink.log.clear();
    // Replaces the text of the same node, this time without the stateDiagram-v2 line, and the type
    // alone still has it treated as a diagram.
    node->content().setProgramCodeVerbatim(QStringLiteral("L1_T1([时序逻辑_段头])-->\nL1_1 : 胡乱\nE1_T1([时序逻辑_段尾])"));
    driver->compileProgram(nullptr, scene, node);
    ASSERT_FALSE(sink.log.isEmpty());
    // The message quotes the converted line and not the colon form in the node, so a maintainer
    // comparing the two has to apply the conversion first.
    EXPECT_TRUE(sink.log.first().contains(QStringLiteral("L1_1[胡乱]-->"))) << sink.log.join(QString()).toStdString();
}
