// Lines composed on the real parameter pages of a node's own editors, with
// the node's real links and devices, pass the checker and the encoder.
#include "instruction_line_checker_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "instruction_editor/axis_pages.h"
#include "instruction_editor/data_pages.h"
#include "instruction_editor/flow_pages.h"
#include "instruction_editor/logic_pages.h"
#include "instruction_editor/motion_page.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/signal_pages.h"
#include "support/scripted_user_dialogs.h"

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

class PageLinesTest : public LineCheckerTest {
protected:
    void SetUp() override
    {
        LineCheckerTest::SetUp();
        // The program declares the action the jump page names.
        node = makeNode(S("上料"), {S("就绪"), S("运行")}, {S("夹紧")},
                        S("L1_T1([时序逻辑_段头])-->\n夹紧[1_9_动作]-->\nE1_T1([时序逻辑_段尾])"));
        press = makeNode(S("压装"), {S("完成")}, {S("压下")});
        wire(press, node);
        // A node reached through its pause input is what a control line names.
        paused = makeNode(S("输送"), {S("走")}, {S("停")});
        auto edge = std::make_shared<Edge>(scene, node->getOutputs().first(), paused->getInputs().first(), EDGEPATHTYPE::DIRECT);
        edge->initUi();
        addSensor(S("S1"), S("光电"), {S("有料"), S("无料")});
        addGlobal(S("B"), 3, S("报警"));
        addGlobal(S("T"), 4);
    }

    InstructionEditor* editor(bool combinational)
    {
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        return combinational ? content->getCombinationalEditor() : content->getSequentialEditor();
    }

    template <typename Page>
    Page* show(InstructionEditor* e, int type)
    {
        e->typeCombo->setCurrentIndex(e->typeCombo->findData(type));
        return qobject_cast<Page*>(e->page(type));
    }

    void expectPasses(InstructionEditor* e)
    {
        const QString line = e->generateCurrentInstruction();
        ASSERT_FALSE(line.isEmpty());
        EXPECT_EQ(check(line, node).toStdString(), "") << line.toStdString();
        lines << line;
    }

    std::shared_ptr<Node> node, press, paused;
    QStringList lines;
};

TEST_F(PageLinesTest, SignalAndFlowPagesComposeLinesTheCheckerAccepts)
{
    InstructionEditor* seq = editor(false);
    InstructionEditor* comb = editor(true);

    auto* wait = show<WaitPage>(seq, Wait);
    wait->objectTypeCombo->setCurrentText(S("对象"));
    ASSERT_GE(wait->signalCombo->findText(S("压装")), 0) << "the linked node is offered";
    wait->signalCombo->setCurrentText(S("压装"));
    EXPECT_EQ(wait->stateCombo->currentText(), S("完成"));
    expectPasses(seq);

    wait->objectTypeCombo->setCurrentText(S("标志"));
    setSignalIdPreferData(wait->signalCombo, S("报警"));
    EXPECT_EQ(wait->signalCombo->currentText(), S("报警(全局B3)"));
    expectPasses(seq);

    auto* trigger = show<TriggerPage>(seq, Trigger);
    trigger->objectTypeCombo->setCurrentText(S("对象"));
    trigger->objectCombo->setCurrentText(S("压装"));
    EXPECT_EQ(trigger->signalCombo->currentText(), S("压下"));
    expectPasses(seq);

    auto* condition = show<ConditionPage>(seq, Condition);
    condition->headEdit()->setText(S("C"));  // sensors are offered to C heads
    condition->objectTypeCombo->setCurrentText(S("传感器"));
    EXPECT_EQ(condition->signalCombo->currentText(), S("光电"));
    condition->stateCombo->setCurrentText(S("无料"));
    condition->headEdit()->setText(S("L"));
    condition->objectTypeCombo->setCurrentText(S("输入"));
    condition->otherFrameSpin->setValue(2);
    expectPasses(seq);

    auto* jump = show<JumpPage>(seq, Jump);
    jump->otherFrameCheck->setChecked(false);
    jump->jumpTargetEdit->setText(S("夹紧"));
    expectPasses(seq);

    show<StopPage>(seq, Stop);
    expectPasses(seq);

    auto* control = show<ControlPage>(seq, Control);
    EXPECT_EQ(control->objectCombo->count(), 1);
    EXPECT_EQ(control->objectCombo->currentText(), S("输送")) << "压装 feeds the node, it is not behind an output";
    expectPasses(seq);

    auto* ifPage = show<IfPage>(comb, If);
    ifPage->objectTypeCombo->setCurrentText(S("输入"));
    ifPage->stateCombo->setCurrentText(S("下降沿"));
    expectPasses(comb);

    auto* hold = show<HoldPage>(comb, Hold);
    // The register field's own check finds the global T4 in the store.
    auto dialogs = std::make_shared<ScriptedUserDialogs>();
    comb->setUserDialogs(dialogs);
    hold->registerEdit->setText(S("t4"));
    emit hold->registerEdit->editingFinished();
    EXPECT_EQ(hold->registerEdit->text(), S("T4"));
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join('\n').toStdString();
    expectPasses(comb);

    EXPECT_EQ(lines, (QStringList{S("L1_1[等待_对象_压装_完成_0_B0]-->"), S("L1_1[等待_标志_B3_断_0_B0]-->"),
                                  S("L1_2[触发_对象_压装_压下]-->"), S("L1_4[条件_DI0.0]-->|断|F2-->"),
                                  S("L1_6[跳转]-->夹紧"), S("L1_1[停止_时序停止]-->"), S("L1_1[控制_输送_暂停]-->"),
                                  S("C1_7[如果_输入_DI0.0_下降沿_与]-->"), S("C1_8[保持_保持时间_T4]-->")}));
}

// What the timing and flow pages of both editors show when they are
// switched to is a line compile accepts: it passes the checker and encodes,
// in a program whose thread 1 has the frame the targets default to and a
// project that holds the registers the defaults name (T0, C0).
TEST_F(PageLinesTest, TimingAndFlowPageDefaultsPassAndEncode)
{
    node->content().setProgramCodeVerbatim(
        S("L1_T1([时序逻辑_段头])-->\nL1_1[延时_数值模式_10]-->\n夹紧[1_9_动作]-->\nE1_T1([时序逻辑_段尾])"));
    addGlobal(S("T"), 0);
    addGlobal(S("C"), 0);
    const struct {
        bool combinational;
        QList<int> types;
    } editors[] = {{false, {Delay, Count, Jump, Stop, Control, FrameLoop}}, {true, {Hold, CombCount, Clock, FrameLoop}}};
    for (const auto& e : editors) {
        InstructionEditor* ed = editor(e.combinational);
        for (int type : e.types) {
            SCOPED_TRACE(instructionTypeName(type).toStdString());
            ed->typeCombo->setCurrentIndex(ed->typeCombo->findData(type));
            ASSERT_EQ(ed->currentInstructionType(), type);
            const QString line = ed->generateCurrentInstruction();
            ASSERT_FALSE(line.isEmpty());
            EXPECT_EQ(check(line, node).toStdString(), "") << line.toStdString();
            const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(line), node);
            EXPECT_TRUE(refused.isEmpty()) << line.toStdString() << ": "
                                           << (refused.isEmpty() ? std::string() : refused.first().reason.toStdString());
        }
    }
}

// The wait page's timeout box holds what the record holds, 0 to 65535: the
// box refuses a larger count, and every count it can show, its edges
// included, gives a line compile accepts. One count past the box is what
// compile refuses, in the record's words.
TEST_F(PageLinesTest, WaitTimeoutsOfTheBoxAllCompile)
{
    InstructionEditor* seq = editor(false);
    auto* wait = show<WaitPage>(seq, Wait);
    wait->objectTypeCombo->setCurrentText(S("标志"));
    QSpinBox* box = wait->timeoutSpin;
    EXPECT_EQ(box->minimum(), 0);
    EXPECT_EQ(box->maximum(), 65535);
    box->setValue(70000);
    EXPECT_EQ(box->value(), 65535);
    for (const int timeout : {box->minimum(), 1, 9999, box->maximum() - 1, box->maximum()}) {
        SCOPED_TRACE(timeout);
        box->setValue(timeout);
        const QString line = seq->generateCurrentInstruction();
        ASSERT_TRUE(line.contains(S("_%1_").arg(timeout))) << line.toStdString();
        EXPECT_EQ(check(line, node).toStdString(), "") << line.toStdString();
        const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(line), node);
        EXPECT_TRUE(refused.isEmpty()) << line.toStdString() << ": "
                                       << (refused.isEmpty() ? std::string() : refused.first().reason.toStdString());
    }
    const QString beyond = S("L1_1[等待_标志_B3_断_65536_B0]-->");
    EXPECT_EQ(check(beyond, node).toStdString(), "");
    const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(beyond), node);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().reason,
              S("数值编码行「1,1,3,3,3,0,65536,0,0,0」第 7 个字段「65536」的值超出 2 字节的范围"));
}

// What the motion, interpolation, encode and FPGA pages show when their type
// and mode are switched to is a line compile accepts, or the page refuses it
// with its warning (the multi-axis mode composes its line in its dialog; the
// interpolation and encode pages start without the variable and ratios they
// act on). Never a line the checker or the encoder refuses.
TEST_F(PageLinesTest, MotionAndDevicePageDefaultsPassAndEncode)
{
    InstructionEditor* seq = editor(false);
    QStringList warnings;
    seq->setWarningPresenter([&warnings](const QString& title, const QString& text) { warnings << title + S("|") + text; });
    struct Default {
        int type;
        int mode;   // the page's mode combo position
        const char* refusal;   // the warning of a page that cannot write its default
    };
    const Default defaults[] = {
        {Motion, 0, nullptr}, {Motion, 1, nullptr}, {Motion, 2, nullptr}, {Motion, 3, nullptr},
        {Motion, 4, "输入错误|“多轴参数”不能为空，请在多轴运动对话框中设置轴号、运动方式、方向、位移和各轴的值"},
        {Motion, 5, nullptr}, {Motion, 6, nullptr},
        {Interpolation, 0, "输入错误|坐标变量名称不能为空"},
        {Encode, 0, "输入错误|轴速度比不能为空"},
        {Fpga, 0, nullptr}, {Fpga, 1, nullptr}, {Fpga, 2, nullptr}, {Fpga, 3, nullptr},
    };
    QStringList fpgaDefaults;
    for (const Default& d : defaults) {
        SCOPED_TRACE(instructionTypeName(d.type).toStdString() + " mode " + std::to_string(d.mode));
        seq->typeCombo->setCurrentIndex(seq->typeCombo->findData(d.type));
        ASSERT_EQ(seq->currentInstructionType(), d.type);
        if (auto* motion = qobject_cast<MotionPage*>(seq->page(d.type)))
            motion->modeCombo->setCurrentIndex(d.mode);
        if (auto* fpga = qobject_cast<FpgaPage*>(seq->page(d.type)))
            fpga->modeCombo->setCurrentIndex(d.mode);
        warnings.clear();
        const QString line = seq->generateCurrentInstruction();
        if (d.refusal) {
            EXPECT_EQ(line, QString());
            EXPECT_EQ(warnings, QStringList{S(d.refusal)});
            continue;
        }
        ASSERT_FALSE(line.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(check(line, node).toStdString(), "") << line.toStdString();
        const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(line), node);
        EXPECT_TRUE(refused.isEmpty()) << line.toStdString() << ": "
                                       << (refused.isEmpty() ? std::string() : refused.first().reason.toStdString());
        if (d.type == Fpga)
            fpgaDefaults << line;
    }

    // With W0 to W5 taken by variables of the user the FPGA defaults still
    // pass the checker, the encoder refuses them, and the page says so in
    // the encoder's words.
    for (int index = 0; index <= 5; ++index)
        addGlobal(S("W"), index, S("用户%1").arg(index));
    auto* fpga = qobject_cast<FpgaPage*>(seq->page(Fpga));
    ASSERT_EQ(fpgaDefaults.size(), 4);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(fpgaDefaults.at(mode).toStdString());
        EXPECT_EQ(check(fpgaDefaults.at(mode), node).toStdString(), "");
        const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(fpgaDefaults.at(mode)), node);
        ASSERT_EQ(refused.size(), 1);
        fpga->modeCombo->setCurrentIndex(mode);
        warnings.clear();
        EXPECT_EQ(seq->generateCurrentInstruction(), QString());
        EXPECT_EQ(warnings, QStringList{S("生成失败|") + refused.first().reason});
    }
}

// What the logic, operation and pipe pages of both editors show when a type
// and a mode are switched to is a line compile accepts, or the page refuses
// it with its warning: the assignments and comparisons start without their
// operands and say which one to fill, never a line with empty places; the
// pipe pages name G0 for an empty register, which the project holds here.
TEST_F(PageLinesTest, LogicOperationAndPipePageDefaultsPassOrWarn)
{
    addGlobal(S("G"), 0);
    struct Default {
        bool combinational;
        int type;
        std::function<void(RecordPage*)> mode;
        const char* refusal;   // the warning of a page that cannot write its default
    };
    auto logicMode = [](int mode, int subMode, int enable) {
        return [=](RecordPage* page) {
            auto* p = qobject_cast<LogicPage*>(page);
            p->modeCombo->setCurrentIndex(mode);
            p->subModeCombo->setCurrentIndex(subMode);
            if (p->enableCombo)
                p->enableCombo->setCurrentIndex(enable);
        };
    };
    auto pipeMode = [](const char* mode) {
        return [=](RecordPage* page) { qobject_cast<PipePage*>(page)->modeCombo->setCurrentText(S(mode)); };
    };
    const Default defaults[] = {
        {false, Logic, logicMode(0, 0, 0), "输入错误|请填写赋值寄存器"},
        {false, Logic, logicMode(0, 1, 0), "输入错误|请填写赋值寄存器(函数)"},
        {false, Logic, logicMode(1, 0, 0), "输入错误|请填写基础寄存器"},
        {false, Logic, logicMode(1, 0, 1), "输入错误|请填写基础寄存器"},
        {false, Logic, logicMode(1, 0, 2), "输入错误|请填写基础寄存器"},
        {true, CombLogic, logicMode(0, 0, 0), "输入错误|请填写赋值寄存器"},
        {true, CombLogic, logicMode(0, 1, 0), "输入错误|请填写赋值寄存器"},
        {true, CombLogic, logicMode(1, 0, 0), "输入错误|请填写基础寄存器"},
        {false, Pipe, pipeMode("状态移位"), nullptr},
        {false, Pipe, pipeMode("数据转位"), nullptr},
        {false, Pipe, pipeMode("数据入管"), nullptr},
        {false, Pipe, pipeMode("数据出管"), nullptr},
        {true, Pipe, pipeMode("状态移位"), nullptr},
        {true, Pipe, pipeMode("数据入管"), nullptr},
        {true, Pipe, pipeMode("数据出管"), nullptr},
    };
    QStringList warnings;
    for (bool combinational : {false, true})
        editor(combinational)->setWarningPresenter(
            [&warnings](const QString& title, const QString& text) { warnings << title + S("|") + text; });
    for (const Default& d : defaults) {
        InstructionEditor* ed = editor(d.combinational);
        ed->typeCombo->setCurrentIndex(ed->typeCombo->findData(d.type));
        ASSERT_EQ(ed->currentInstructionType(), d.type);
        d.mode(ed->page(d.type));
        warnings.clear();
        const QString line = ed->generateCurrentInstruction();
        SCOPED_TRACE(line.toStdString());
        if (d.refusal) {
            EXPECT_EQ(line, QString());
            EXPECT_EQ(warnings, QStringList{S(d.refusal)});
            continue;
        }
        ASSERT_FALSE(line.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(check(line, node).toStdString(), "");
        const QList<encoding::RefusedLine> refused = encoderRefusals(sectionProgram(line), node);
        EXPECT_TRUE(refused.isEmpty()) << (refused.isEmpty() ? std::string() : refused.first().reason.toStdString());
    }
}

}  // namespace
