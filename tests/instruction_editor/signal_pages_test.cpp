// The real parameter pages with real widgets: a page filled as a user fills
// it gives the line; the line read back gives the same page and line; the
// defaults of a switch; the validators and guards of the fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "language/grammar_support.h"
#include "instruction_editor/device_lookup.h"
#include "instruction_editor/flow_pages.h"
#include "instruction_editor/instruction_editor.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/signal_pages.h"
#include "page_test_support.h"
#include "support/case_name.h"
#include "support/scripted_user_dialogs.h"

namespace {

// Wraps a UTF-8 literal, so the Chinese words of lines and labels can stand in the source as they
// are shown. An empty literal gives an empty string.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The lists are public so that a test can edit an entry in place and then ask the editor to
// refresh. The fixture hands the editor a pointer to this object, so it has to outlive the editor.
class FakeDevices : public DeviceLookup {
public:
    QList<DeviceSignal> sensorList;
    QList<DeviceSignal> actuatorList;
    QList<DeviceSignal> sensors() const override { return sensorList; }
    QList<DeviceSignal> actuators() const override { return actuatorList; }
};

class FlagVariables : public FakeVariables {
public:
    QList<SignalAlias> aliases;
    // A local alias is given only when a node id comes with the request; the id itself is not
    // compared. With the fixture's aliases, node "7" gets three entries for B12, B12 and B3, while
    // an empty id gets just the two global ones.
    QList<SignalAlias> flagAliases(const QString& nodeId) const override
    {
        QList<SignalAlias> out;
        for (const SignalAlias& a : aliases)
            if (!a.local || !nodeId.isEmpty())
                out << a;
        return out;
    }
};

// Shared setup for the page tests: SetUp() prepares the data, and the test then calls make() to
// build the editor from it. A test that changes hooks does so before make() or passes them again
// through setNodeHooks(). The members are destroyed in reverse order, so the editor goes before
// the devices and variables it was given pointers to.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One sensor has named states and the other has none, so both kinds of state list can be
        // reached. The first sensor's alias belongs to DI0.3, which is why the input list shows
        // "DI0.3 启动按钮".
        devices.sensorList = {{S("光电"), S("DI"), S("DI0.3"), S("启动按钮"), {S("有料"), S("无料")}},
                              {S("门限"), S("DI"), S("DI1.1"), S("门"), {}}};
        devices.actuatorList = {{S("电机"), S("DO"), S("DO0.2"), S("泵"), {S("运行")}}};
        // B12 carries a global and a local alias at once. Choosing either must write B12 into the
        // line, and the text shown tells which of the two was meant.
        variables.aliases = {{S("B12"), S("启动"), false}, {S("B12"), S("本地启动"), true}, {S("B3"), S("报警"), false}};
        hooks.nodeId = [] { return S("7"); };
        hooks.nodeTitle = [] { return S("工位"); };
        // The brackets around the first name and the blanks around the last are deliberate: they
        // show where a page strips a name and where it leaves it as kept. The tests below rely on
        // this order and on these exact texts.
        hooks.statesInOrder = [] {
            return QList<QPair<QString, QString>>{{S("[待机]"), S("等待上料")}, {S("运行"), S("")}, {S(" Fault "), S("故障")}};
        };
        // "b" is given before "a" on purpose. QMap sorts by key, so the chooser has to list "a"
        // first.
        hooks.actions = [] { return QMap<QString, QString>{{S("b"), S("第二")}, {S("a"), S("第一")}}; };
        // Three nodes that differ in how they are linked. The control page lists just 电机A of them,
        // while the condition page starts with 上料, the first in this list. Reordering the return
        // value or changing the numbers breaks those expectations.
        hooks.linkedNodes = [] {
            NodeHooks::LinkedNode motor{S("电机A"), false, 1, true, {S("开"), S("关")}, {S("[启动]"), S("停止")}, false};
            NodeHooks::LinkedNode user{S("料仓"), false, 2, true, {S("满")}, {S("放料")}, false};
            NodeHooks::LinkedNode feeder{S("上料"), true, 3, true, {}, {}, false};
            return QList<NodeHooks::LinkedNode>{feeder, motor, user};
        };
        dialogs = std::make_shared<ScriptedUserDialogs>();
    }

    // Builds a fresh editor and drops the previous one, so page pointers taken before a second
    // call are dangling. The collected warnings are not cleared here and add up over several calls
    // within one test.
    void make(bool combinational)
    {
        editor = std::make_unique<InstructionEditor>();
        editor->setDeviceLookup(&devices);
        editor->setVariableLookup(&variables);
        editor->setUserDialogs(dialogs);
        editor->setNodeHooks(hooks);
        // Warnings end up in a list as "title|text" instead of a message box, so a refused line
        // can be checked by its exact wording and does not block the run.
        editor->setWarningPresenter([this](const QString& title, const QString& text) { warnings << title + "|" + text; });
        editor->setInstructionTypeFilter(combinational ? combinationalInstructionTypes() : sequentialInstructionTypes());
        // The type filter and the header must name the same kind of section. The filter settles
        // which instruction types are listed; the header is what the pages follow for choices such
        // as 线网 in the trigger.
        editor->setSectionHeaderFormat(combinational ? S("C1((组合逻辑))-->") : S("L1([时序逻辑])-->"));
    }
    // Goes through the combo as a user would, so the defaults of a switch are applied. A type
    // missing from the current filter gives findData() -1, which leaves the combo without a
    // selection.
    void select(int type) { editor->typeCombo->setCurrentIndex(editor->typeCombo->findData(type)); }
    template <typename Page>
    Page* page(int type)
    {
        select(type);
        return qobject_cast<Page*>(editor->page(type));
    }

    FakeDevices devices;
    FlagVariables variables;
    NodeHooks hooks;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    std::unique_ptr<InstructionEditor> editor;
    QStringList warnings;
};

// ---- fill, write, read back ---------------------------------------------------

struct RoundTrip {
    const char* name;
    bool combinational;
    int type;
    std::function<void(RecordPage*)> fill;
    const char* line;
    const char* sameKeys = "";  // fields the page holds again after reading
};

// googletest picks this up by the argument's type and prints the row's name in a failure message
// instead of its raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

const RoundTrip kRoundTrips[] = {
    {"wait on an input shown with its alias", false, Wait,
     [](RecordPage* p) {
         // The thread is left alone and gives the 1 in L1_3; the 3 is the frame set here. The
         // warning flag is chosen by its alias 报警, yet the line must carry the address B3, since
         // an alias can change later.
         auto* w = static_cast<WaitPage*>(p);
         w->frameSpin()->setValue(3);
         setSignalIdPreferData(w->signalCombo, S("DI0.3"));
         EXPECT_EQ(w->signalCombo->currentText(), S("DI0.3 启动按钮"));
         w->stateCombo->setCurrentText(S("通"));
         w->timeoutSpin->setValue(50);
         setSignalIdPreferData(w->warningFlagCombo, S("报警"));
         w->relationCheck->setChecked(true);
         w->relationCombo->setCurrentText(S("或"));
     },
     "L1_3[等待_输入_DI0.3_通_50_B3_或]-->", "objectType signal state flag"},
    {"wait on a flag alias of the node", false, Wait,
     [](RecordPage* p) {
         // The state and the timeout are not touched, so the 断 and the 0 in the line are the
         // page's own defaults. Unchecking the warning drops both trailing fields, the flag and
         // the relation.
         auto* w = static_cast<WaitPage*>(p);
         w->objectTypeCombo->setCurrentText(S("标志"));
         setSignalIdPreferData(w->signalCombo, S("本地启动"));
         EXPECT_EQ(w->signalCombo->currentText(), S("本地启动(局部B12)"));
         w->warningCheck->setChecked(false);
     },
     "L1_1[等待_标志_B12_断_0]-->", "objectType signal state"},
    {"wait on the node's own state", false, Wait,
     [](RecordPage* p) {
         // The node's own title leads the object list. Its state is kept as "[待机]" but offered
         // without the brackets.
         auto* w = static_cast<WaitPage*>(p);
         w->objectTypeCombo->setCurrentText(S("对象"));
         EXPECT_EQ(w->signalCombo->itemText(0), S("工位"));
         EXPECT_EQ(w->stateCombo->itemText(0), S("待机"));
         w->stateCombo->setCurrentText(S("运行"));
         w->warningCheck->setChecked(false);
     },
     "L1_1[等待_对象_工位_运行_0]-->", "objectType signal state"},
    {"wait for the action", false, Wait,
     [](RecordPage* p) { static_cast<WaitPage*>(p)->objectTypeCombo->setCurrentText(S("动作")); }, "L1_1[等待_动作]-->"},
    {"trigger an output", false, Trigger,
     [](RecordPage* p) {
         auto* t = static_cast<TriggerPage*>(p);
         setSignalIdPreferData(t->objectCombo, S("DO0.2"));
         t->signalCombo->setCurrentText(S("取反"));
     },
     "L1_2[触发_输出_DO0.2_取反]-->", "objectType object signal"},
    {"trigger a flag range", false, Trigger,
     [](RecordPage* p) {
         // Index 1 of the port mode switches from a single object to a range. The two ends are set
         // apart and joined with "~" in the line, giving B3~B12.
         auto* t = static_cast<TriggerPage*>(p);
         t->objectTypeCombo->setCurrentText(S("标志"));
         t->portModeCombo->setCurrentIndex(1);
         setSignalIdPreferData(t->startObjectCombo, S("B3"));
         setSignalIdPreferData(t->endObjectCombo, S("B12"));
         t->rangeOperationCombo->setCurrentText(S("断"));
     },
     "L1_2[触发_标志_B3~B12_断]-->", "objectType portMode rangeStart rangeEnd rangeSignal"},
    {"trigger a linked node's action", false, Trigger,
     [](RecordPage* p) {
         auto* t = static_cast<TriggerPage*>(p);
         t->objectTypeCombo->setCurrentText(S("对象"));
         t->objectCombo->setCurrentText(S("电机A"));
         // The brackets count for the order though they are not shown. "[" sorts before 停, so
         // "[启动]" comes first; sorting the bare names would put 停止 (U+505C) ahead of 启动 (U+542F).
         EXPECT_EQ(t->signalCombo->itemText(0), S("启动")) << "in the order of the names as kept, brackets removed";
         t->signalCombo->setCurrentText(S("启动"));
     },
     "L1_2[触发_对象_电机A_启动]-->", "objectType object signal"},
    {"condition on a sensor state", false, Condition,
     [](RecordPage* p) {
         // 传感器 is not offered in a sequential section, but setting the text by code still selects
         // it. The line holds just the sensor's name without a type word, and objectType is not
         // among the compared fields.
         auto* c = static_cast<ConditionPage*>(p);
         c->objectTypeCombo->setCurrentText(S("传感器"));
         c->signalCombo->setCurrentText(S("光电"));
         c->stateCombo->setCurrentText(S("无料"));
     },
     "L1_4[条件_光电]-->|无料|F1-->", "signal state otherFrame"},
    {"condition on a linked node to a state", false, Condition,
     [](RecordPage* p) {
         auto* c = static_cast<ConditionPage*>(p);
         c->objectTypeCombo->setCurrentText(S("对象"));
         EXPECT_EQ(c->signalCombo->currentText(), S("上料")) << "the first linked node";
         c->signalCombo->setCurrentText(S("电机A"));
         c->stateCombo->setCurrentText(S("关"));
         // With the other-frame box off, the third part of the line is the target text itself.
         // With the box on, as in the sensor row before, it is a frame such as F1.
         c->otherFrameCheck->setChecked(false);
         c->jumpTargetEdit->setText(S("运行"));
     },
     "L1_4[条件_电机A]-->|关|运行-->", "objectType signal state target otherFrame"},
    {"if on an output edge", true, If,
     [](RecordPage* p) {
         auto* i = static_cast<IfPage*>(p);
         i->objectTypeCombo->setCurrentText(S("输出"));
         setSignalIdPreferData(i->signalCombo, S("DO1.4"));
         i->stateCombo->setCurrentText(S("上升沿"));
         i->relationCombo->setCurrentText(S("或"));
     },
     "C1_7[如果_输出_DO1.4_上升沿_或]-->", "objectType signal state relation"},
    {"jump to a state named with F", false, Jump,
     [](RecordPage* p) {
         // "Fault" starts with F like a frame but has no number after it. Reading the line must
         // clear the other-frame box again, because switching to the jump page turns it on by
         // default.
         auto* j = static_cast<JumpPage*>(p);
         j->otherFrameCheck->setChecked(false);
         j->jumpTargetEdit->setText(S("Fault"));
     },
     "L1_6[跳转]-->Fault", "target otherFrame"},
    {"jump to a frame", false, Jump, [](RecordPage* p) { static_cast<JumpPage*>(p)->otherFrameSpin->setValue(3); },
     "L1_6[跳转]-->F3", "otherFrame otherFrameNumber"},
    {"stop", false, Stop,
     [](RecordPage* p) {
         // The three spin boxes get different values so that a mix-up shows. Thread 3 and frame 12
         // give L3_12; the 9 of the sequence must not appear in the line.
         p->threadSpin()->setValue(3);
         p->frameSpin()->setValue(12);
         p->sequenceSpin()->setValue(9);
     },
     "L3_12[停止_时序停止]-->"},
    {"control a node behind a fixed input", false, Control,
     [](RecordPage* p) {
         auto* c = static_cast<ControlPage*>(p);
         // Of the three linked nodes just 电机A qualifies. 上料 is missing from the list as well, so
         // the control page filters harder than the condition page, which offers it.
         EXPECT_EQ(c->objectCombo->count(), 1) << "料仓 is linked into a user input";
         c->modeCombo->setCurrentText(S("停止"));
     },
     "L1_1[控制_电机A_停止]-->", "object control"},
};

class PageRoundTrip : public PagesTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PageRoundTrip, PageGivesTheLineAndReadsItBack)
{
    const RoundTrip& c = GetParam();
    make(c.combinational);
    select(c.type);
    RecordPage* p = editor->page(c.type);
    ASSERT_NE(p, nullptr);
    c.fill(p);
    // An assertion and not an expectation, because reading back a wrong line would only add
    // confusing failures. A refused page gives an empty line, and the joined warnings then say
    // why.
    ASSERT_EQ(editor->generateCurrentInstruction(), S(c.line)) << warnings.join('\n').toStdString();
    // Taken before the type changes, since switching away and back puts defaults into the page. It
    // is the reference for the comparison after reading.
    const InstructionRecord filled = p->record();

    // Another type in between, then the line into the page again.
    select(c.type == Stop ? Jump : Stop);
    ASSERT_TRUE(editor->parseInstructionString(S(c.line)));
    EXPECT_EQ(editor->currentInstructionType(), c.type);
    EXPECT_EQ(editor->generateCurrentInstruction(), S(c.line));
    // Compares what the line alone cannot show, such as the type chosen in a combo. Rows without
    // keys skip the loop, as splitting an empty text with SkipEmptyParts gives nothing.
    for (const QString& key : S(c.sameKeys).split(' ', Qt::SkipEmptyParts))
        EXPECT_EQ(p->record().value(key), filled.value(key)) << key.toStdString();
}

// The test name is the row's index, because googletest allows no blanks or apostrophes in names.
// Inserting a row in the middle therefore renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Pages, PageRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::to_string(info.index); });

// Lines the pages do not compose themselves (read-only choices, names
// that are not listed) are read and written back unchanged.
TEST_F(PagesTest, ReadLinesAreWrittenBackUnchanged)
{
    struct Case {
        bool combinational;
        const char* line;
    };
    const Case cases[] = {
        {false, "L1_2[等待_状态_运行_0_B1]-->"},
        {false, "L1_2[等待_传感器_光电_有料_5]-->"},
        {false, "L1_2[等待_对象_不在场_开_0_B3_非]-->"},
        {false, "L1_2[等待_输出_DO4.1_通_0]-->"},
        {false, "L1_2[触发_DO0.0~DO0.7_取出]-->"},
        {false, "L2_9[触发_标志_B3]-->"},
        {false, "L1_3[条件_B12]-->|通|A1-->"},
        {false, "L1_3[条件_S1]-->|通|F9-->"},
        {true, "C1_2[如果_传感器_门限_断_或]-->"},
        {true, "C1_2[如果_标志_B999_下降沿_与]-->"},
        {true, "C3_4[保持_保持时间_T0]-->"},
        {false, "L1_5[跳转]-->F12"},
        // A trigger without its type word keeps target, operation and form.
        {false, "L2_5[触发_DO0.1_断]-->"},
        {false, "L1_1[触发_DO0.0_存入]-->"},
        {true, "C1_2[触发_DO0.3_线网]-->"},
        {true, "C2_1[触发_B1_通]-->"},
        {false, "L1_2[触发_标志_B3_取反]-->"},
        {false, "L1_2[触发_输出_DO0.0~DO0.7_取出]-->"},
        {true, "C1_2[触发_B0~B3_线网]-->"},
        // The largest timeout the record holds.
        {false, "L1_1[等待_输入_DI0.0_通_65535]-->"},
    };
    for (const Case& c : cases) {
        // A new editor for each line keeps the fields of the previous line from filling a gap.
        // Take L2_9[触发_标志_B3], which has no operation: a leftover 断 would otherwise turn up in the
        // written text.
        make(c.combinational);
        ASSERT_TRUE(editor->parseInstructionString(S(c.line))) << c.line;
        EXPECT_EQ(editor->generateCurrentInstruction(), S(c.line)) << warnings.join('\n').toStdString();
    }
}

// ---- defaults of a switch ------------------------------------------------------------

TEST_F(PagesTest, SwitchingPutsEachFamilysDefaultsIn)
{
    make(false);
    auto* jump = page<JumpPage>(Jump);
    // Three fields are moved off their defaults here, so the checks after the switch prove that
    // the values were put back and were not simply there from the start.
    jump->otherFrameCheck->setChecked(false);
    jump->jumpTargetEdit->setText(S("状态1"));
    jump->headEdit()->setText(S("12"));
    select(Wait);
    select(Jump);
    EXPECT_TRUE(jump->otherFrameCheck->isChecked());
    EXPECT_TRUE(jump->otherFrameSpin->isEnabled());
    EXPECT_EQ(jump->jumpTargetEdit->text(), S("F1"));
    EXPECT_EQ(jump->headEdit()->text(), S("L")) << "a number is an old default";
    // A head that already begins with the section's letter is the user's own and survives the
    // switch. "12" was replaced by "L" above, whereas "L7" stays.
    jump->headEdit()->setText(S("L7"));
    select(Wait);
    select(Jump);
    EXPECT_EQ(jump->headEdit()->text(), S("L7"));

    auto* wait = page<WaitPage>(Wait);
    wait->relationCombo->setCurrentIndex(2);
    select(Jump);
    select(Wait);
    EXPECT_EQ(wait->relationCombo->currentText(), S("与"));
    // isItemOffered() tells a row that can be picked from one that is merely in the list. 传感器
    // keeps its place at index 3 so that a line naming it can still be shown.
    EXPECT_FALSE(isItemOffered(wait->objectTypeCombo, 3)) << "传感器 is read, not offered";

    auto* condition = page<ConditionPage>(Condition);
    EXPECT_FALSE(isItemOffered(condition->objectTypeCombo, 3)) << "no sensor in a sequential editor";
    EXPECT_EQ(condition->stateCombo->count(), 2) << "only 通 and 断";
    // The typed head outweighs the editor's section kind, and a small letter is enough: "c1" makes
    // the condition page offer the sensors that it held back a moment ago.
    condition->headEdit()->setText(S("c1"));
    EXPECT_TRUE(isItemOffered(condition->objectTypeCombo, 3));

    auto* trigger = page<TriggerPage>(Trigger);
    EXPECT_EQ(trigger->signalCombo->count(), 5);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(PagesTest, CombinationalEditorDefaults)
{
    make(true);
    auto* hold = page<HoldPage>(Hold);
    // The page's own numbers: frame 8 is what appears in the C1_8 lines of the hold register tests
    // below when nobody sets it.
    EXPECT_EQ(hold->sequenceSpin()->value(), 8);
    EXPECT_EQ(hold->frameSpin()->value(), 8);
    // "L2" has the letter of the other section kind, so the switch replaces it with "C". "C4" fits
    // and is kept, number included.
    hold->headEdit()->setText(S("L2"));
    select(If);
    select(Hold);
    EXPECT_EQ(hold->headEdit()->text(), S("C"));
    hold->headEdit()->setText(S("C4"));
    select(If);
    select(Hold);
    EXPECT_EQ(hold->headEdit()->text(), S("C4"));

    auto* trigger = page<TriggerPage>(Trigger);
    EXPECT_EQ(trigger->signalCombo->count(), 6);
    EXPECT_EQ(trigger->signalCombo->itemText(5), S("线网"));
    // A trigger page built before the section kind was known follows it.
    InstructionEditor early;
    early.setNodeHooks(hooks);
    early.setInstructionTypeFilter(combinationalInstructionTypes());
    early.typeCombo->setCurrentIndex(early.typeCombo->findData(Trigger));
    auto* earlyTrigger = qobject_cast<TriggerPage*>(early.page(Trigger));
    EXPECT_EQ(earlyTrigger->signalCombo->count(), 5);
    early.setSectionHeaderFormat(S("C1((组合逻辑))-->"));
    EXPECT_EQ(earlyTrigger->signalCombo->count(), 6);
    auto* ifPage = page<IfPage>(If);
    // Here the if page differs from the condition page: in a combinational section the condition
    // offers the sensors and the if does not.
    EXPECT_FALSE(isItemOffered(ifPage->objectTypeCombo, 3));
}

// A page built before the section kind changes offers what the new kind
// offers: a chosen entry the kind does not offer falls back to the first.
TEST_F(PagesTest, AChangedSectionKindTakesBackWhatItDoesNotOffer)
{
    struct Case {
        const char* name;
        bool combinationalBefore;
        int type;
        int entry;  // 执行器 of the trigger, 传感器 of the condition and the if
    };
    const Case cases[] = {
        {"trigger 执行器 from a read line", false, Trigger, 2},
        {"condition 传感器 in a combinational section", true, Condition, 3},
        {"if 传感器 in a sequential section", false, If, 3},
    };
    // The condition and the if share SignalTestPage and are reached through that base, while the
    // trigger has an object type combo of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.combinationalBefore);
        select(c.type);
        QComboBox* objectType = c.type == Trigger ? qobject_cast<TriggerPage*>(editor->page(Trigger))->objectTypeCombo
                                                  : qobject_cast<SignalTestPage*>(editor->page(c.type))->objectTypeCombo;
        // Setting the index by code works for a row that is not offered too, which is how a read
        // line brings such a row in. The assertion after it makes sure the later fall to row 0 is
        // a real change.
        objectType->setCurrentIndex(c.entry);
        ASSERT_EQ(objectType->currentIndex(), c.entry);
        // Turns the section into the other kind. The page has to react at once, with no type
        // switch and no new line in between.
        editor->setSectionHeaderFormat(c.combinationalBefore ? S("L1([时序逻辑])-->") : S("C1((组合逻辑))-->"));
        EXPECT_EQ(objectType->currentIndex(), 0);
        EXPECT_FALSE(isItemOffered(objectType, c.entry));
    }
}

// The list follows a type change at once: a reader that sets the type and
// then the signal finds the signal, and a refill keeps a listed sensor.
TEST_F(PagesTest, ConditionRefillsAtOnceAndKeepsTheSensor)
{
    make(false);
    auto* c = page<ConditionPage>(Condition);
    c->objectTypeCombo->setCurrentText(S("传感器"));
    EXPECT_EQ(c->signalLabel->text(), S("传感器名称:"));
    // 门限 is the second sensor on purpose: a refill that merely went back to the first row would
    // show 光电 and fail.
    c->signalCombo->setCurrentText(S("门限"));
    c->updateSignalOptions();
    EXPECT_EQ(c->signalCombo->currentText(), S("门限"));
    EXPECT_EQ(c->record().value(S("signal")), S("门限"));

    c->objectTypeCombo->setCurrentText(S("输出"));
    EXPECT_EQ(canonicalFromDoCombo(c->signalCombo), S("DO0.0"));
    EXPECT_EQ(c->stateCombo->currentText(), S("通")) << "通 survives a type change";
    // Both states are carried across a type change, first 通 and now 断. A refill that always picked
    // the same fixed row would fail one of the two checks.
    c->stateCombo->setCurrentText(S("断"));
    c->objectTypeCombo->setCurrentText(S("输入"));
    EXPECT_EQ(canonicalFromDiCombo(c->signalCombo), S("DI0.0")) << "an output id is no input";
    EXPECT_EQ(c->stateCombo->currentText(), S("断"));
}

// The wait and condition pages list a linked object's states as the node's
// object map keys them: the names of every linked node of that title, each
// once, in ascending order. For the own title the wait page asks the map
// first, the condition page the node's own states.
TEST_F(PagesTest, ObjectStatesComeInTheOrderOfTheObjectMap)
{
    // Two nodes share the title 电机A, with 开 and 关 in one and 停 and 开 in the other. Merged, 开
    // counts once, and ascending code points give 停 (U+505C), 关 (U+5173), 开 (U+5F00). The third
    // node has the own node's title 工位, which is where the two pages part ways.
    hooks.linkedNodes = [] {
        return QList<NodeHooks::LinkedNode>{{S("电机A"), false, 1, true, {S("开"), S("关")}, {}, false},
                                            {S("电机A"), true, 2, true, {S("停"), S("开")}, {}, false},
                                            {S("工位"), false, 3, true, {S("满")}, {}, false}};
    };
    make(false);
    struct Case {
        const char* object;
        QStringList wait;
        QStringList condition;
    };
    const Case cases[] = {
        {"电机A", {S("停"), S("关"), S("开")}, {S("停"), S("关"), S("开")}},
        {"工位", {S("满")}, {S("待机"), S("运行"), S(" Fault ")}},
    };
    auto items = [](const QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    };
    // Both pages stay usable after the editor moves on: the wait page is no longer in front once
    // the condition page is opened, yet its combos still refill when the object changes.
    auto* wait = page<WaitPage>(Wait);
    wait->objectTypeCombo->setCurrentText(S("对象"));
    auto* condition = page<ConditionPage>(Condition);
    condition->objectTypeCombo->setCurrentText(S("对象"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        wait->signalCombo->setCurrentText(S(c.object));
        EXPECT_EQ(items(wait->stateCombo), c.wait);
        EXPECT_EQ(wait->stateCombo->currentIndex(), 0);
        condition->signalCombo->setCurrentText(S(c.object));
        EXPECT_EQ(items(condition->stateCombo), c.condition);
    }
}

// An edge or a state the page does not offer stays what the line says, so
// writing it again never turns it into another state silently.
TEST_F(PagesTest, ConditionWithAnEdgeIsRefusedNotRewritten)
{
    make(false);
    // Reading succeeds, so the edge reaches the page. It is the writing that refuses: the line
    // comes back empty and one warning quotes the state that was found.
    ASSERT_TRUE(editor->parseInstructionString(S("L1_4[条件_DI0.1]-->|上升沿|F2-->")));
    EXPECT_EQ(editor->generateCurrentInstruction(), QString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.at(0), S("输入错误|条件指令的“信号状态”只能为通或断：上升沿"));
}

// ---- the target chooser -----------------------------------------------------------------

TEST_F(PagesTest, TargetChooserWritesTheChosenName)
{
    make(false);
    auto* jump = page<JumpPage>(Jump);
    QPushButton* states = nullptr;
    QPushButton* actions = nullptr;
    // The buttons are found by their caption, so renaming one on the page makes the assertion
    // below fail rather than a null pointer crash the test.
    for (QPushButton* b : jump->findChildren<QPushButton*>()) {
        if (b->text() == S("选状态"))
            states = b;
        if (b->text() == S("选动作"))
            actions = b;
    }
    ASSERT_TRUE(states && actions);
    QStringList offered;
    // Makes an answer for a dialog: it notes the three columns of the rows offered, picks the
    // given row and accepts. A negative row picks nothing. The row is captured by value since the
    // parameter is gone when the dialog opens, whereas offered is the test's own list and outlives
    // the calls.
    auto choose = [&offered](int row) {
        return [&offered, row](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>();
            offered.clear();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                offered << list->topLevelItem(i)->text(0) + "," + list->topLevelItem(i)->text(1) + "," +
                               list->topLevelItem(i)->text(2);
            if (row >= 0)
                list->setCurrentItem(list->topLevelItem(row));
            return int(QDialog::Accepted);
        };
    };
    // The answer is queued before the click, because the click does not return until the dialog
    // has been answered. Row 2 is the third state, kept as " Fault " with blanks; the list shows
    // it that way and the target field gets it trimmed.
    dialogs->dialogAnswers.push_back(choose(2));
    states->click();
    EXPECT_EQ(jump->jumpTargetEdit->text(), S("Fault")) << "trimmed";
    EXPECT_EQ(offered, (QStringList{S("1,[待机],等待上料"), S("2,运行,"), S("3, Fault ,故障")}));
    dialogs->dialogAnswers.push_back(choose(0));
    actions->click();
    EXPECT_EQ(jump->jumpTargetEdit->text(), S("a"));
    EXPECT_EQ(offered, (QStringList{S("1,a,第一"), S("2,b,第二")}));
    // Accepted without a row, or cancelled: the target stays.
    dialogs->dialogAnswers.push_back(choose(-1));
    actions->click();
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    states->click();
    EXPECT_EQ(jump->jumpTargetEdit->text(), S("a"));
    // The state chooser was opened twice, the first time and the cancelled one. The count shows
    // that the unchanged target comes from the cancel and not from a dialog that never opened.
    EXPECT_EQ(dialogs->asked.filter(S("dialog|选择状态")).size(), 2);
}

// ---- validators and guards --------------------------------------------------------------

TEST_F(PagesTest, JumpTargetRefusesFrameZeroAndRepairsItWhenSetByCode)
{
    make(false);
    auto* jump = page<JumpPage>(Jump);
    QLineEdit* edit = jump->jumpTargetEdit;
    edit->clear();
    // Typed keys pass through the validator, which takes the F and drops the 0, as frames start at
    // 1. In F12 the 1 comes first, so the same field lets it through.
    QTest::keyClicks(edit, S("F0"));
    EXPECT_EQ(edit->text(), S("F"));
    edit->clear();
    QTest::keyClicks(edit, S("F12"));
    EXPECT_EQ(edit->text(), S("F12"));
    // setText() bypasses a validator, so the repair has to happen when the edit ends. F99999999999
    // is repaired as well, since its number does not fit into an int, while 待机 is a state name and
    // must stay untouched.
    edit->setText(S("F0"));  // as a line or code puts it there
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), S("F1"));
    edit->setText(S("F99999999999"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), S("F1"));
    edit->setText(S("待机"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), S("待机"));
}

TEST_F(PagesTest, LeavingASignalComboShowsItsCanonicalItem)
{
    make(false);
    auto* wait = page<WaitPage>(Wait);
    // The text names a known input but has a wrong tail. Leaving the field must find the item by
    // the id at the front and put its full text back, with the cursor at the start so that the id
    // is visible.
    wait->signalCombo->setEditText(S("DI0.3 x"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(wait->signalCombo, &out);
    EXPECT_EQ(wait->signalCombo->currentText(), S("DI0.3 启动按钮"));
    EXPECT_EQ(wait->signalCombo->lineEdit()->cursorPosition(), 0);

    // A press refills the object list and keeps what was shown.
    wait->objectTypeCombo->setCurrentText(S("对象"));
    wait->signalCombo->setCurrentText(S("电机A"));
    // The new node comes before 电机A in the changed list. The selection therefore has to be
    // restored by name; keeping the old row number could show a different node.
    hooks.linkedNodes = [] {
        return QList<NodeHooks::LinkedNode>{{S("新节点"), false, 2, true, {}, {}, false}, {S("电机A"), false, 1, true, {}, {}, false}};
    };
    editor->setNodeHooks(hooks);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wait->signalCombo, &press);
    EXPECT_GE(wait->signalCombo->findText(S("新节点")), 0);
    EXPECT_EQ(wait->signalCombo->currentText(), S("电机A"));
}

TEST_F(PagesTest, OwnStatesFollowTheNodesEdits)
{
    QObject node;
    std::function<void()> notify;
    QList<QPair<QString, QString>> states = {{S("甲"), S("")}};
    // The hook reads the local list by reference, so assigning to it changes what the next call
    // returns. The page learns of the change only through the callback that watchStates hands
    // over.
    hooks.statesInOrder = [&states] { return states; };
    hooks.watchStates = [&notify](QObject*, std::function<void()> onChange) { notify = std::move(onChange); };
    make(false);
    auto* wait = page<WaitPage>(Wait);
    // Guards the call below, since calling an empty std::function throws. It also proves that a
    // watcher was registered by the time the wait page is open.
    ASSERT_TRUE(notify);
    wait->objectTypeCombo->setCurrentText(S("对象"));
    EXPECT_EQ(wait->stateCombo->currentText(), S("甲"));
    states = {{S("[乙]"), S("")}, {S("甲"), S("")}};
    notify();
    EXPECT_EQ(wait->stateCombo->itemText(0), S("乙"));
    EXPECT_EQ(wait->stateCombo->count(), 2);
}

TEST_F(PagesTest, RefreshedAliasesShowAndTheChoiceStays)
{
    make(false);
    auto* wait = page<WaitPage>(Wait);
    setSignalIdPreferData(wait->signalCombo, S("DI1.1"));
    EXPECT_EQ(wait->signalCombo->currentText(), S("DI1.1 门"));
    // Edits the entry inside the fake that the editor points to. Nothing tells the pages, so
    // refreshIoAliases() has to read the list again; the choice is tied to DI1.1 and just its text
    // changes.
    devices.sensorList[1].alias = S("安全门");
    editor->refreshIoAliases();
    EXPECT_EQ(wait->signalCombo->currentText(), S("DI1.1 安全门"));
}

TEST_F(PagesTest, TriggerActuatorsComeOnlyFromLines)
{
    make(false);
    ASSERT_TRUE(editor->parseInstructionString(S("L1_2[触发_执行器_电机_运行]-->")));
    auto* trigger = qobject_cast<TriggerPage*>(editor->page(Trigger));
    EXPECT_EQ(trigger->objectTypeCombo->currentText(), S("执行器"));
    EXPECT_EQ(trigger->objectLabel->text(), S("执行器名称:"));
    EXPECT_EQ(editor->generateCurrentInstruction(), S("L1_2[触发_执行器_电机_运行]-->"));
    // The row is selected and still counts as not offered: what a line brought in can be shown and
    // written, but a user cannot pick it.
    EXPECT_FALSE(isItemOffered(trigger->objectTypeCombo, 2));
    // A new head makes the page check its choices again, even though L2 is still sequential. The
    // row that came from the line then gives way to 输出, and the object list starts over at DO0.0.
    trigger->headEdit()->setText(S("L2"));
    EXPECT_EQ(trigger->objectTypeCombo->currentText(), S("输出"));
    EXPECT_EQ(canonicalFromDoCombo(trigger->objectCombo), S("DO0.0"));
}

TEST_F(PagesTest, ControlKeepsTheChosenNodeWhileItIsLinked)
{
    make(false);
    // Five links, two rows: the second 乙 is a duplicate, the next has no title, and 自己 is left out
    // because its last flag is set.
    hooks.linkedNodes = [] {
        return QList<NodeHooks::LinkedNode>{{S("甲"), false, 1, true, {}, {}, false},
                                           {S("乙"), false, 1, true, {}, {}, false},
                                           {S("乙"), false, 1, true, {}, {}, false},
                                           {S(""), false, 1, true, {}, {}, false},
                                           {S("自己"), false, 1, true, {}, {}, true}};
    };
    editor->setNodeHooks(hooks);
    auto* control = page<ControlPage>(Control);
    ASSERT_EQ(control->objectCombo->count(), 2);
    // 乙 is the second row, so coming back to the page with 甲 shown would reveal a reset.
    control->objectCombo->setCurrentText(S("乙"));
    select(Jump);
    select(Control);
    EXPECT_EQ(control->objectCombo->currentText(), S("乙"));
    hooks.linkedNodes = [] { return QList<NodeHooks::LinkedNode>{}; };
    editor->setNodeHooks(hooks);
    select(Jump);
    select(Control);
    // With no node left, the combo shows a notice in place of a name. The notice must not be taken
    // for an object, so writing gives an empty line and a warning.
    EXPECT_EQ(control->objectCombo->currentText(), S("没有检测到对象"));
    EXPECT_EQ(editor->generateCurrentInstruction(), QString());
    // value(0) gives an empty string when no warning came, so the test fails with a readable
    // message instead of running past the end of the list.
    EXPECT_EQ(warnings.value(0), S("输入错误|请先选择控制对象"));
}

TEST_F(PagesTest, ClearingTheFieldsStartsFromTheFirstType)
{
    make(false);
    auto* jump = page<JumpPage>(Jump);
    jump->threadSpin()->setValue(4);
    jump->jumpTargetEdit->setText(S("运行"));
    // Clearing reaches pages that are not in front: the jump page is reset though the editor moves
    // to Wait. The texts end up empty, unlike after a switch to the page, which would put in F1
    // and L.
    editor->clearInstructionFields();
    EXPECT_EQ(editor->currentInstructionType(), int(Wait));
    EXPECT_EQ(jump->threadSpin()->value(), 1);
    EXPECT_EQ(jump->jumpTargetEdit->text(), QString());
    EXPECT_EQ(jump->headEdit()->text(), QString());
}

// ---- the hold register, checked against the variable store -------------------

// Node "4" has T3 (global, with an alias), T5 (global) and T12 (its own).
class HoldPageTest : public pagetest::EditorPagesTest {
protected:
    // The base fixture has to be set up first, as the registers are added to its store. They are
    // in place before the editor is built, and hold belongs to the editor, so it must not be
    // deleted here.
    void SetUp() override
    {
        EditorPagesTest::SetUp();
        add("T", 3, true, "夹紧保持");
        add("T", 5, true);
        add("T", 12, false);
        editor = makeEditor(true);
        editor->show();
        hold = open<HoldPage>(*editor, Hold);
    }

    // Types the text, then ends the edit with Return; counts the edits the
    // check itself makes (typing is an edit of its own).
    int finishCounted(const char* typed)
    {
        dialogs->asked.clear();
        // The text is set before the spy exists, so the edit made by typing is not counted.
        // Emptying asked first leaves just the dialogs of this one edit; answers still queued are
        // not touched.
        hold->registerEdit->setText(S(typed));
        QSignalSpy edited(hold, &RecordPage::fieldEdited);
        QTest::keyClick(hold->registerEdit, Qt::Key_Return);
        // Lets queued work run before the count is read, so an edit reported late is not missed.
        QApplication::processEvents();
        return edited.count();
    }

    // The expected entry is "warning|title|text". The same wording covers every refusal in these
    // tests, whether the type is wrong, the number too large or the creation declined.
    static inline const QString kWarning =
        S("warning|保持寄存器 输入不合法|格式不正确！\n支持类型：T\n请输入 寄存器类型+序号，例如：T5\n"
          "（如：T5 可直接输入；或输入已定义变量名/别名）");

    std::unique_ptr<InstructionEditor> editor;
    HoldPage* hold = nullptr;
};

TEST_F(HoldPageTest, ATimerRegisterRoundTripsThroughWriterAndReader)
{
    expectRoundTrip({"hold a typed timer register", Hold, true,
                     [](RecordPage* p) {
                         auto* h = static_cast<HoldPage*>(p);
                         h->threadSpin()->setValue(2);
                         // The small letter is part of the test: "t5" has to reach the line as T5.
                         // The frame is not set, so C2_8 shows thread 2 and the page's default
                         // frame 8.
                         pagetest::finishEdit(h->registerEdit, S("t5"));
                     },
                     "C2_8[保持_保持时间_T5]-->"});
    EXPECT_TRUE(dialogs->asked.isEmpty()) << dialogs->asked.join("\n").toStdString();
}

TEST_F(HoldPageTest, ReturnFinishesOnceAndGoesNoFurther)
{
    // In a dialog, a Return that the line edit does not consume goes on to the default button.
    // That would accept the editor while the register is still being checked. The button is a
    // local child of the editor; it is destroyed first and takes itself off its parent.
    QPushButton defaultButton(editor.get());
    defaultButton.setDefault(true);
    QSignalSpy finished(hold->registerEdit, &QLineEdit::editingFinished);
    QSignalSpy clicked(&defaultButton, &QPushButton::clicked);
    hold->registerEdit->setText(S("t3"));
    QTest::keyClick(hold->registerEdit, Qt::Key_Return);
    // A line edit can report the end of an edit on Return and again when it loses focus, for
    // instance to a message box. A second report would run the check twice.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(hold->registerEdit->text(), S("T3"));
}

TEST_F(HoldPageTest, TakesExistingTimerRegistersOnly)
{
    struct Case {
        const char* typed;
        const char* kept;
        const char* written;  // the operand of the line; none when refused
        bool refused;         // emptied, marked as an edit and warned about
    };
    // The accepted rows show what is rewritten: "t5" gets its capital letter and the alias 夹紧保持
    // becomes T3, but the bare "12" stays a number in both field and line. Of the refused ones,
    // T99999999999 is too large for a register number, and 保持时间 is a word of the line itself, not
    // a known variable.
    const Case cases[] = {
        {"t5", "T5", "T5", false},
        {" T12 ", " T12 ", "T12", false},  // blanks stay in the field, not in the line
        {"12", "12", "12", false},
        {"夹紧保持", "T3", "T3", false},
        {"G5", "", "", true},
        {"保持时间", "", "", true},
        {"T99999999999", "", "", true},
        {"Ta3", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int edits = finishCounted(c.typed);
        EXPECT_EQ(hold->registerEdit->text(), S(c.kept));
        EXPECT_EQ(edits, c.refused ? 1 : 0);
        // The whole list is compared, so a refused text must bring this one warning and no offer
        // to create a variable.
        EXPECT_EQ(dialogs->asked, c.refused ? QStringList{kWarning} : QStringList{});
        if (!c.refused) {
            EXPECT_EQ(editor->generateCurrentInstruction(), S("C1_8[保持_保持时间_%1]-->").arg(S(c.written)));
        }
    }
}

TEST_F(HoldPageTest, AMissingTimerRegisterIsOfferedForCreation)
{
    const QString question = S("ask|变量未找到 - 自动创建|%1 未在变量表中找到！\n\n是否立即自动创建该变量？\n"
                               "  · 优先创建到「当前节点」的局部变量\n  · 序号固定为 %2\n  · 别名与初始值均为非必填");
    // Both answers are queued in advance, as the question and the dialog for the new variable open
    // one after the other within a single Return.
    dialogs->questionAnswers.push_back(QMessageBox::Yes);
    dialogs->dialogAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    // Unlike "t5", which gave no extra edit, a register that is created counts one edit made by
    // the check itself.
    EXPECT_EQ(finishCounted("t7"), 1);
    EXPECT_EQ(hold->registerEdit->text(), S("T7"));
    EXPECT_EQ(dialogs->asked, (QStringList{question.arg(S("T7"), S("7")), S("dialog|新建变量 T7")}));
    const VariableEntry* created = table("T")->getVariableByName(S("T7"));
    ASSERT_NE(created, nullptr);
    // The dialog was accepted without changing anything, so these are its presets: a local
    // variable of the current node, with the number fixed by what was typed.
    EXPECT_FALSE(created->isGlobal);
    EXPECT_EQ(created->nodeId, kNode);
    EXPECT_EQ(editor->generateCurrentInstruction(), S("C1_8[保持_保持时间_T7]-->"));

    // Declined: nothing is created and the entry is refused.
    dialogs->questionAnswers.push_back(QMessageBox::No);
    EXPECT_EQ(finishCounted("T8"), 1);
    EXPECT_EQ(hold->registerEdit->text(), QString());
    EXPECT_EQ(dialogs->asked, (QStringList{question.arg(S("T8"), S("8")), kWarning}));
    EXPECT_EQ(table("T")->getVariableByName(S("T8")), nullptr);
}

TEST(PageHelpers, PositiveIntCombo)
{
    QComboBox combo;
    combo.addItems({S("1"), S("2")});
    // The combo was not editable before, and lineEdit() is null for such a combo. The helper must
    // therefore make it editable as well as set the validator and the default 1.
    installPositiveIntValidatorForComboBox(&combo, 1);
    QLineEdit* edit = combo.lineEdit();
    edit->clear();
    QTest::keyClicks(edit, S("0"));
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), S("1")) << "an emptied field becomes the default";
    // 12 is not among the items and is kept all the same: the list is a suggestion, and any
    // positive number will do.
    edit->setText(S("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), S("12"));
}

TEST(PageHelpers, WheelStepsByIdFromTheTypedText)
{
    QComboBox combo;
    FakeDevices none;
    populateDoComboWithAliases(&combo, &none);
    setComboEditableNoValidator(&combo);
    // Installed twice on purpose. A second filter would step twice for one notch and end at DO1.2
    // instead of DO1.1.
    installComboBoxWheelFix(&combo);
    installComboBoxWheelFix(&combo);
    // Row and text disagree here: row 3 is DO0.3 while the field says DO1.0. Stepping from the row
    // would give DO0.4, so DO1.1 proves that the typed id is the starting point.
    combo.setCurrentIndex(3);
    combo.lineEdit()->setText(S("DO1.0"));
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &down);
    EXPECT_EQ(combo.currentText(), S("DO1.1"));
    combo.setCurrentIndex(0);
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // At the first row there is nowhere to go, but the event still has to count as handled.
    EXPECT_TRUE(QApplication::sendEvent(&combo, &up));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(PageHelpers, CanonicalFormsOfTheCombos)
{
    FakeDevices devices;
    devices.sensorList = {{S("s"), S("DI"), S("DI5.2"), S("门"), {}}};
    QComboBox di;
    populateDiComboWithAliases(&di, &devices);
    setComboEditableNoValidator(&di);
    // A text without any id falls back to the first input. An empty text, checked further down, is
    // different: it leaves the chosen row alone.
    di.setEditText(S("xyz"));
    canonicalizeDiComboDisplay(&di);
    EXPECT_EQ(canonicalFromDiCombo(&di), S("DI0.0"));
    di.setEditText(S("DI5.2 门"));
    canonicalizeDiComboDisplay(&di);
    EXPECT_EQ(di.currentData().toString(), S("DI5.2"));
    // The current row still holds DI5.2 from the step before. The id in the text must win over the
    // stored data, or a retyped input would be written as the old one.
    di.setEditText(S("DI7.7 x"));
    EXPECT_EQ(canonicalFromDiCombo(&di), S("DI7.7")) << "a retyped text names its own id";
    di.setEditText(QString());
    const int before = di.currentIndex();
    canonicalizeDiComboDisplay(&di);
    EXPECT_EQ(di.currentIndex(), before);

    FlagVariables variables;
    variables.aliases = {{S("B12"), S("启动标志"), false}};
    QComboBox flags;
    populateFlagComboWithAliases(&flags, QString(), &variables);
    setComboEditableNoValidator(&flags);
    setSignalIdPreferData(&flags, S("启动标志"));
    EXPECT_EQ(flags.currentText(), S("启动标志(全局B12)"));
    // No alias B7 exists, yet the id inside the brackets is enough to find the row. B1000 lies
    // past the last listed flag, B999, and is shown as plain text instead of being replaced by a
    // listed one.
    setSignalIdPreferData(&flags, S("(局部B7)"));
    EXPECT_EQ(flags.currentData().toString(), S("B7"));
    setSignalIdPreferData(&flags, S("B1000"));
    EXPECT_EQ(flags.currentText(), S("B1000"));
    flags.setEditText(S("abc"));
    canonicalizeFlagComboDisplay(&flags);
    EXPECT_EQ(flags.currentIndex(), 0);
}

// The id lists are given to a combo whole: a list it holds already stays
// (no row is inserted again, the choice stays), a changed alias or a list
// changed by other code gives the combo the list anew.
TEST(PageHelpers, IdListsAreFilledOnlyWhenWhatTheyShowChanges)
{
    FlagVariables variables;
    variables.aliases = {{S("B12"), S("启动标志"), false}};
    QComboBox flags;
    populateFlagComboWithAliases(&flags, QString(), &variables);
    setComboEditableNoValidator(&flags);
    ASSERT_EQ(flags.count(), 1000);
    // The flags start at B0, so the row number equals the flag number: row 12 is B12 and row 999
    // is B999.
    EXPECT_EQ(flags.itemText(12), S("启动标志(全局B12)"));
    EXPECT_EQ(flags.itemData(999).toString(), S("B999"));
    setSignalIdPreferData(&flags, S("B40"));

    // Watches the model the combo has now. A refill that gave the combo a new model would go
    // uncounted, so the helper has to fill this one.
    QSignalSpy inserted(flags.model(), &QAbstractItemModel::rowsInserted);
    populateFlagComboWithAliases(&flags, QString(), &variables);
    EXPECT_EQ(inserted.count(), 0) << "the same list is not filled again";
    EXPECT_EQ(flags.currentText(), S("B40"));

    variables.aliases = {{S("B12"), S("急停"), false}};
    populateFlagComboWithAliases(&flags, QString(), &variables);
    // The count is of signals, not rows: 1000 rows put in one by one would give 1000. Filling in
    // one go keeps a change of alias cheap.
    EXPECT_EQ(inserted.count(), 1) << "a changed alias refills the list in one step";
    EXPECT_EQ(flags.itemText(12), S("急停(全局B12)"));
    setSignalIdPreferData(&flags, S("急停"));
    EXPECT_EQ(flags.currentData().toString(), S("B12"));

    // Takes away B999 behind the helper's back. The next fill must notice that the combo no longer
    // holds the full list, although the aliases are the same as before.
    flags.removeItem(999);
    setSignalIdPreferData(&flags, S("B998"));
    EXPECT_EQ(flags.currentIndex(), 998) << "a list changed elsewhere is searched as it stands";
    populateFlagComboWithAliases(&flags, QString(), &variables);
    EXPECT_EQ(flags.count(), 1000);
    flags.clear();
    FakeDevices none;
    // The same combo now gets outputs in place of flags, so what was remembered about the flag
    // list must not stop the fill. Eight bits on each of 32 ports give 256 rows, and DO31.7 is row
    // 31 * 8 + 7 = 255.
    populateDoComboWithAliases(&flags, &none);
    EXPECT_EQ(flags.count(), 256);
    EXPECT_EQ(flags.currentText(), S("DO0.0"));
    setSignalIdPreferData(&flags, S("DO31.7"));
    EXPECT_EQ(flags.currentIndex(), 255);
}

TEST(PageHelpers, ProjectTextsAreShownAsTyped)
{
    QLabel label;
    // A label left to detect the format itself would show the name in bold and swallow the tags.
    // The plain format keeps them visible as part of the name.
    setPlainLabelText(&label, S("当前节点: <b>泵</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), S("当前节点: <b>泵</b>"));
    EXPECT_EQ(plainToolTip(S("电机")), S("电机"));
    // A tooltip has no format setting, and Qt renders text that looks like markup. Such a text is
    // therefore escaped, while 电机 has nothing to escape and comes back unchanged.
    const QString tip = plainToolTip(S("<i>x</i>"));
    EXPECT_TRUE(tip.contains(S("&lt;i&gt;x&lt;/i&gt;")));
}

}  // namespace
