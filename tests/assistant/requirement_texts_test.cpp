// The plain texts of the dataset export: the result cache and its blocks,
// the node data text and knowledge prompt, the prompts by key, and the
// answer and mock rules of a generation.
#include "assistant/dataset_source_text.h"
#include "assistant/requirement_cache.h"
#include "assistant/requirement_generation.h"
#include "assistant/requirement_prompts.h"
#include "resources/base_actuator.h"
#include "resources/base_component.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "simulator/plc_axis_motion.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Checks the text side of the dataset export piece by piece: cache blocks joined and extracted
// again, node and knowledge sources turned into text, prompts chosen by key, and answers parsed or
// mocked. Most sources are plain structs filled here, so the expected texts follow from the values
// beside them. The axis and alias tests instead read process-wide state, the simulator's axis
// table and the ResourceManager singleton, and must put back or clear what they change. S decodes
// the UTF-8 literals.
QString S(const char* text) { return QString::fromUtf8(text); }
// The cache blocks and the source texts both use this rule of 40 signs. It is longer than the 20
// that count as a separator, so extraction recognises it.
const QString kRule(40, QLatin1Char('='));

// Levels count from 0 here while the headers count from one: level 0 carries 【一级需求】 and level 1
// 【二级需求】.
QString preset(int level, const char* answer)
{
    return requirement_cache::block(requirement_cache::level(level).presetHeader, S(answer));
}

TEST(RequirementCache, BlocksAreSeparatedByOneEmptyLine)
{
    // Appending to an empty cache puts no empty line in front, and an answer without a final line
    // break is given one.
    QString cache = requirement_cache::appended(QString(), preset(0, "第1步 等待"));
    EXPECT_EQ(cache, kRule + S("\n【一级需求】(提示词: 程序注解) 项目程序代码→中文注解\n") + kRule + S("\n第1步 等待\n"));
    // This answer brings its own line break and gets no second one, so the cache ends in a single
    // break in both cases.
    cache = requirement_cache::appended(cache, preset(1, "流程\n"));
    EXPECT_TRUE(cache.contains(S("第1步 等待\n\n") + kRule + S("\n【二级需求】(提示词: 自然语言) 基于一级程序注解的连贯流程说明\n")));
    EXPECT_TRUE(cache.endsWith(S("流程\n")));
}

TEST(RequirementCache, ExtractionKeepsEveryBlockOfTheLevelInOrder)
{
    QString cache;
    cache = requirement_cache::appended(cache, preset(0, "一号"));
    cache = requirement_cache::appended(cache, preset(1, "二号"));
    cache = requirement_cache::appended(
        cache, requirement_cache::block(requirement_cache::level(0).customHeader, S("自定义一号")));
    // Both the preset and the custom header belong to level 0. A block with a body gets one more
    // line break after its own lines: the first block, which already includes the empty line
    // between blocks, ends in three breaks, and the last one in two.
    const QString first = requirement_cache::extractBlocks(cache, 0);
    EXPECT_EQ(first, kRule + S("\n【一级需求】(提示词: 程序注解) 项目程序代码→中文注解\n") + kRule + S("\n一号\n\n\n") + kRule
                         + S("\n【一级需求】(提示词: 自定义) 项目程序代码→中文注解\n") + kRule + S("\n自定义一号\n\n"));
    EXPECT_FALSE(first.contains(S("二号")));
    EXPECT_EQ(requirement_cache::extractBlocks(cache, 2), QString());
}

struct ExtractCase {
    const char* name;
    QString text;
    QString expected;
};

void PrintTo(const ExtractCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class RequirementExtraction : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(RequirementExtraction, ReadsTheLevelOneBlocks)
{
    EXPECT_EQ(requirement_cache::extractBlocks(GetParam().text, 0), GetParam().expected);
}

// Spelled out instead of read from requirement_cache::level(0), so that a changed header shows up
// as failing cases.
const QString kHead = S("【一级需求】(提示词: 程序注解) 项目程序代码→中文注解");

// The cut case uses exactly 20 signs, the shortest run that ends an answer: 前 is kept and 后 is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequirementExtraction,
    ::testing::Values(
        // An answer ends at its first line of 20 or more "=".
        ExtractCase{"cut", kRule + "\n" + kHead + "\n" + kRule + S("\n前\n") + QString(20, '=') + S("\n后\n"),
                    kRule + "\n" + kHead + "\n" + kRule + S("\n前\n\n")},
        // A header indented by a blank starts no block.
        ExtractCase{"indented", kRule + "\n " + kHead + "\n" + kRule + S("\n前\n"), QString()},
        // A header without its closing separator gives its two lines only.
        ExtractCase{"open", kRule + "\n" + kHead + S("\n正文\n更多\n"), kRule + "\n" + kHead + "\n"},
        // A marker not after a separator is plain text.
        ExtractCase{"loose", S("文字\n") + kHead + "\n" + kRule + S("\n前\n"), QString()},
        ExtractCase{"empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

TEST(RequirementCache, SeparatorNeedsTwentyEqualSigns)
{
    EXPECT_TRUE(requirement_cache::isSeparator(QString(20, '=')));
    // Blanks around the run don't count, but any other character on the line, like the x below,
    // makes it ordinary text.
    EXPECT_TRUE(requirement_cache::isSeparator(S("  ") + QString(25, '=') + S(" ")));
    EXPECT_FALSE(requirement_cache::isSeparator(QString(19, '=')));
    EXPECT_FALSE(requirement_cache::isSeparator(QString(20, '=') + S("x")));
}

// ---- source texts -------------------------------------------------------------

TEST(DatasetNodeText, WithoutNodesOnlyTheHeads)
{
    // Even an empty project gets the instruction, the input heading and the opening rule.
    EXPECT_EQ(dataset_text::nodeDataText({}), S("【指令】\n根据描述以及程序生成需求\n\n【输入】\n") + kRule + "\n");
}

TEST(DatasetNodeText, WritesEveryPartOfANodeAndItsFallbacks)
{
    // hasContent stays false, so the text has a generated description marked 无内容组件 and no type,
    // port or program lines.
    dataset_text::NodeSource bare;
    bare.title = S("空");
    dataset_text::NodeSource loader;
    loader.title = S("上料");
    loader.hasContent = true;
    loader.nodeType = S("普通类型");
    loader.inputCount = 1;
    loader.outputCount = 2;
    loader.actions.insert(S("夹紧"), S("夹住工件"));
    // The pair holds the value first and the type second, while the text puts the type in brackets
    // before the value: 速度(int) = 100.
    loader.properties.insert(S("速度"), {S("100"), S("int")});
    loader.objects.insert(S("气缸"), {S("执行器"), S("主气缸")});
    loader.programCode = S("L1_1[等待_输入_DI0.0_断]-->");
    // Annotation lines count from 0 and the end line is included; the text counts from 1, so 0 and
    // 4 become 第1~5行.
    loader.annotations.append(ProgramAnnotation{S("id"), S("等待原点"), 0, 4, QColor()});
    dataset_text::NodeSource plain;
    plain.title = S("空程序");
    plain.hasContent = true;
    // A description of its own replaces the generated one, 节点4-空程序.
    plain.description = S("说明");

    // Nodes are numbered by their place in the list. The bare node given twice moves the loader to
    // number 3 and shows that equal titles aren't merged.
    const QString text = dataset_text::nodeDataText({bare, bare, loader, plain});
    const QString dashes(40, '-');
    EXPECT_TRUE(text.contains(S("【节点1】空\n") + dashes + S("\n节点描述：节点1-空（无内容组件）\n") + kRule + S("\n\n")));
    EXPECT_TRUE(text.contains(S("【节点3】上料\n") + dashes
                              + S("\n节点描述：节点3-上料\n节点类型：普通类型\n输入端口数：1\n输出端口数：2\n"
                                  "动作列表：\n  - 夹紧：夹住工件\n属性列表：\n  - 速度(int) = 100\n"
                                  "对象列表：\n  - 气缸[执行器]：主气缸\n控制程序：\nL1_1[等待_输入_DI0.0_断]-->\n"
                                  "【用户注释】\n第1~5行：等待原点\n")
                              + kRule + S("\n\n")));
    // Empty lists and an empty program write no heading.
    EXPECT_TRUE(text.contains(S("节点描述：说明\n节点类型：\n输入端口数：0\n输出端口数：0\n") + kRule));
    // No node here has states, so the heading must be missing from the whole text, not just from
    // one node.
    EXPECT_FALSE(text.contains(S("状态列表")));
}

// Three types (the unknown one, one with an English name and size, one
// without) and a store holding the variable B1.
dataset_text::KnowledgeSource typesAndOneVariable()
{
    dataset_text::KnowledgeSource source;
    // The type "?" is left out of the list. G repeats its name in the English field and has size
    // 0, so its line is just "G = 通用", without brackets or a byte count.
    source.types = {{S("?"), S("未知"), QString(), QString(), 0},
                    {S("B"), S("标志"), S("Flag"), S("开关量"), 1},
                    {S("G"), S("通用"), S("通用"), QString(), 0}};
    source.hasVariableStore = true;
    // The default value is a valid QVariant holding 0, and it is written as 默认值=0; zero isn't
    // treated as missing.
    source.variables = {{S("B1"), S("B"), S("启动"), S("启动标志"), QVariant(0)}};
    return source;
}

TEST(DatasetKnowledge, ListsTypesVariablesDevicesAliasesAndAxes)
{
    dataset_text::KnowledgeSource source = typesAndOneVariable();
    // A variable without a name writes no line: the expected section still ends right after B1.
    source.variables.append({QString(), S("B"), {}, {}, {}});
    source.hasDeviceRegistry = true;
    // The lower limit is a valid 0 and the upper one an invalid QVariant, which gives the
    // half-open range "0~".
    source.sensors = {{S("光电"), S("光电传感器"), S("检测"), S("mm"), QVariant(0), QVariant()}};
    source.digitalInputs = {{S("3"), S("启动按钮")}};
    // The index counts from 0, so axes[1] is written as 轴2. The record's order isn't the text's:
    // it starts with acceleration 10, deceleration 20 and rated speed 1000, while the line starts
    // with the rated speed. The eighth and ninth values, 400 and 50, are the fast and slow homing
    // speeds and stand before the backlash, the seventh.
    source.axes[1] = dataset_text::AxisRecord{10, 20, 1000, 5, 1, 2, 3, 400, 50};

    const QString text = dataset_text::knowledgePromptText(source);
    EXPECT_TRUE(text.startsWith(S("【知识/共识】以下是系统内置的通用定义")));
    EXPECT_FALSE(text.contains(S("  - ? =")));
    EXPECT_TRUE(text.contains(S("一、变量类型定义：\n  - B = 标志（Flag），占1字节：开关量\n  - G = 通用\n\n")));
    EXPECT_TRUE(text.contains(S("二、本项目变量清单（名称 [类型] 别名 描述）：\n  - B1 [B] 别名=启动 默认值=0 启动标志\n\n")));
    EXPECT_TRUE(text.contains(S("三、设备清单（名称 [类型] 描述）：\n  - 光电 [光电传感器] 单位=mm 范围=0~ 检测\n\n")));
    EXPECT_TRUE(text.contains(S("四、IO 别名（DI/DO 设备语义名）：\n  数字输入（DI）：\n  - DI3 = 启动按钮\n\n")));
    // A direction without aliases writes no subheading, though section 四 itself is there for the
    // input.
    EXPECT_FALSE(text.contains(S("数字输出")));
    EXPECT_TRUE(text.contains(S("五、轴配置：\n  - 轴2：额定速度=1000，加速时间=10，减速时间=20，急停减速度=5，电子齿轮=1/2，"
                                "回零快搜速度=400，回零慢搜速度=50，反向间隙=3\n\n")
                              + kRule));
    EXPECT_FALSE(text.contains(S("轴1：")));
}

TEST(DatasetKnowledge, AllZeroAxesLeaveTheHeadingOnly)
{
    // A default source has neither a variable store nor a device registry, so sections 二 to 四
    // disappear with their headings, while the axis heading stays even when no axis is listed.
    const QString text = dataset_text::knowledgePromptText(dataset_text::KnowledgeSource{});
    EXPECT_TRUE(text.endsWith(S("五、轴配置：\n\n") + kRule + "\n"));
    EXPECT_FALSE(text.contains(S("二、")));
    EXPECT_FALSE(text.contains(S("三、")));
    EXPECT_FALSE(text.contains(S("四、")));
}

// Both source texts whole, for a project that fills every part of them.
TEST(DatasetTexts, NodeDataTextWhole)
{
    dataset_text::NodeSource loader;
    loader.title = S("上料");
    loader.hasContent = true;
    loader.nodeType = S("通用节点");
    loader.inputCount = 1;
    loader.outputCount = 2;
    loader.actions = {{S("取料"), S("取一个工件")}};
    loader.states = {{S("就绪"), S("等待")}};
    loader.properties = {{S("速度"), {S("100"), S("int")}}};
    loader.objects = {{S("气缸"), {S("执行器"), S("夹爪")}}};
    // The program has no final line break, yet the annotation heading must start on a line of its
    // own, so the text adds one.
    loader.programCode = S("L1_1[等待_输入_DI0.0_断]-->\nL1_2[跳转_1]-->");
    ProgramAnnotation annotation;
    annotation.content = S("等待并跳回");
    // With an inclusive end line, 0 and 1 become 第1~2行. The annotation's remaining fields keep
    // their defaults and don't show in the text.
    annotation.startLine = 0;
    annotation.endLine = 1;
    loader.annotations = {annotation};
    dataset_text::NodeSource bare;
    bare.title = S("检测");

    const QString dashes(40, QLatin1Char('-'));
    // The bare node comes second here, which also checks that the rule and empty line after the
    // first node's annotations are closed properly before the next heading.
    EXPECT_EQ(dataset_text::nodeDataText({loader, bare}),
              S("【指令】\n根据描述以及程序生成需求\n\n【输入】\n") + kRule + S("\n【节点1】上料\n") + dashes
                  + S("\n节点描述：节点1-上料\n节点类型：通用节点\n输入端口数：1\n输出端口数：2\n"
                      "动作列表：\n  - 取料：取一个工件\n状态列表：\n  - 就绪：等待\n属性列表：\n  - 速度(int) = 100\n"
                      "对象列表：\n  - 气缸[执行器]：夹爪\n控制程序：\nL1_1[等待_输入_DI0.0_断]-->\nL1_2[跳转_1]-->\n"
                      "【用户注释】\n第1~2行：等待并跳回\n")
                  + kRule + S("\n\n【节点2】检测\n") + dashes + S("\n节点描述：节点2-检测（无内容组件）\n") + kRule + S("\n\n"));
}

TEST(DatasetTexts, KnowledgePromptWhole)
{
    dataset_text::KnowledgeSource source = typesAndOneVariable();
    source.hasDeviceRegistry = true;
    // Without unit and limits the line has no 单位 or 范围 part. The actuator below lacks a
    // description as well, so its line ends with the bracketed type.
    source.components = {{S("料仓"), S("Custom"), S("上料区"), {}, {}, {}}};
    source.sensors = {{S("光电"), S("Photoelectric"), S("检测"), S("mm"), QVariant(0), QVariant(50)}};
    source.actuators = {{S("气缸"), S("Pneumatic"), QString(), {}, {}, {}}};
    source.digitalInputs = {{S("3"), S("启动按钮")}};
    source.digitalOutputs = {{S("1"), S("报警灯")}};
    source.axes[0] = dataset_text::AxisRecord{10, 20, 1000, 5, 1, 2, 3, 400, 50};

    // Devices are listed by kind, components, then sensors, then actuators, whatever their names.
    EXPECT_EQ(dataset_text::knowledgePromptText(source),
              S("【知识/共识】以下是系统内置的通用定义（来自 Orvanta 变量类型系统与资源管理器），用于正确理解程序中对象的含义，"
                "请以此为准，不要凭名称猜测。\n\n"
                "一、变量类型定义：\n  - B = 标志（Flag），占1字节：开关量\n  - G = 通用\n\n"
                "二、本项目变量清单（名称 [类型] 别名 描述）：\n  - B1 [B] 别名=启动 默认值=0 启动标志\n\n"
                "三、设备清单（名称 [类型] 描述）：\n  - 料仓 [Custom] 上料区\n  - 光电 [Photoelectric] 单位=mm 范围=0~50 检测\n"
                "  - 气缸 [Pneumatic]\n\n"
                "四、IO 别名（DI/DO 设备语义名）：\n  数字输入（DI）：\n  - DI3 = 启动按钮\n  数字输出（DO）：\n  - DO1 = 报警灯\n\n"
                "五、轴配置：\n  - 轴1：额定速度=1000，加速时间=10，减速时间=20，急停减速度=5，电子齿轮=1/2，回零快搜速度=400，"
                "回零慢搜速度=50，反向间隙=3\n\n")
                  + kRule + S("\n"));
}

// ---- axes of the simulator ---------------------------------------------------------

// The simulator's process-wide axis table, put back after each case.
class DatasetAxes : public ::testing::Test {
protected:
    // gtest calls this after a failed assertion too, so a failing case doesn't leave its axes to
    // the tests that follow.
    void TearDown() override { Tessary::g_axis_parm = saved; }
    // Copied when gtest constructs the fixture, before the test body writes to the table. The type
    // must stay that of g_axis_parm, size included, for the copy back to compile.
    const std::array<Tessary::plc_axis_param_t, 4> saved = Tessary::g_axis_parm;
};

TEST_F(DatasetAxes, TheKnowledgePromptListsTheAxesTheSimulatorRuns)
{
    // All the axes are zeroed first, because an earlier test in the same process may have run the
    // simulator and left values that would add lines.
    for (Tessary::plc_axis_param_t& axis : Tessary::g_axis_parm)
        axis = Tessary::plc_axis_param_t{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // acceleration, deceleration, rated speed, emergency deceleration, gear
    // numerator and denominator, backlash, homing fast and slow speed
    Tessary::g_axis_parm[2] = Tessary::plc_axis_param_t{80, 90, 1200, 15, 4, 5, 2, 2000, 300};
    // A gear of 1/1 alone is a configured axis (the simulator writes every
    // axis it starts, a zero gear as 1).
    Tessary::g_axis_parm[3] = Tessary::plc_axis_param_t{0, 0, 0, 0, 1, 1, 0, 0, 0};
    // collectKnowledge may bring in types, variables and devices that this test doesn't set, so
    // only the end of the text is compared. Starting that end at the axis heading also shows that
    // axes 1 and 2 write nothing.
    const QString text =
        dataset_text::knowledgePromptText(dataset_text::collectKnowledge(dataset_text::simulatorAxes()));
    EXPECT_TRUE(text.endsWith(S("五、轴配置：\n  - 轴3：额定速度=1200，加速时间=80，减速时间=90，急停减速度=15，电子齿轮=4/5，"
                                "回零快搜速度=2000，回零慢搜速度=300，反向间隙=2\n"
                                "  - 轴4：额定速度=0，加速时间=0，减速时间=0，急停减速度=0，电子齿轮=1/1，"
                                "回零快搜速度=0，回零慢搜速度=0，反向间隙=0\n\n")
                              + kRule + "\n"))
        << text.right(300).toStdString();
}

TEST_F(DatasetAxes, BeforeASimulationTheAxisSectionIsItsHeadingOnly)
{
    for (Tessary::plc_axis_param_t& axis : Tessary::g_axis_parm)
        axis = Tessary::plc_axis_param_t{0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Devices in the registry are no axes the simulator runs.
    ResourceManager* registry = ResourceManager::getInstance();
    // The registry is one instance for the whole process, so it is emptied both before and after
    // the servo is registered.
    registry->clear();
    std::shared_ptr<BaseActuator> servo = BaseActuator::createActuator(BaseActuator::SERVO, S("x"), S("x"));
    // A servo with an axis number and a speed is the device most easily taken for an axis; the
    // section must still stay empty.
    servo->setConfig(QJsonObject{{"axisNumber", 1}, {"speed", 800}});
    registry->registerActuator(servo);
    const QString text =
        dataset_text::knowledgePromptText(dataset_text::collectKnowledge(dataset_text::simulatorAxes()));
    // Cleared once the text is built and before the check, so the outcome of the check can't leave
    // the servo behind.
    registry->clear();
    EXPECT_TRUE(text.endsWith(S("五、轴配置：\n\n") + kRule + "\n")) << text.right(200).toStdString();
}

// ---- IO aliases of the registry --------------------------------------------------

struct AliasCase {
    // Decides more than the case name shown by gtest: a name starting with "do" registers an
    // actuator, any other a sensor. A new case must be named to match its device.
    const char* name;
    // Set on the device one by one after the configuration; where a key is here, the configuration
    // isn't needed for it.
    QVariantMap parameters;
    QJsonObject config;
    const char* line; // the alias line it contributes; null: none
};

void PrintTo(const AliasCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class DatasetIoAliases : public ::testing::TestWithParam<AliasCase> {};

TEST_P(DatasetIoAliases, ComeFromTheParameterElseTheConfiguration)
{
    ResourceManager* registry = ResourceManager::getInstance();
    registry->clear();
    const bool output = QString::fromLatin1(GetParam().name).startsWith(QLatin1String("do"));
    if (output) {
        std::shared_ptr<BaseActuator> actuator = BaseActuator::createActuator(BaseActuator::LED, S("lamp"), S("灯"));
        actuator->setConfig(GetParam().config);
        for (auto it = GetParam().parameters.cbegin(); it != GetParam().parameters.cend(); ++it)
            actuator->setParameter(it.key(), it.value());
        registry->registerActuator(actuator);
    } else {
        std::shared_ptr<BaseSensor> sensor = BaseSensor::createSensor(BaseSensor::PROXIMITY, S("button"), S("按钮"));
        sensor->setConfig(GetParam().config);
        for (auto it = GetParam().parameters.cbegin(); it != GetParam().parameters.cend(); ++it)
            sensor->setParameter(it.key(), it.value());
        registry->registerSensor(sensor);
    }
    // No axes are passed, so the alias section is followed just by the empty axis heading.
    const dataset_text::KnowledgeSource source = dataset_text::collectKnowledge({});
    const QString text = dataset_text::knowledgePromptText(source);
    registry->clear();
    // A null line expects the whole section 四 to be missing, not merely its alias line.
    if (!GetParam().line) {
        EXPECT_FALSE(text.contains(S("四、IO 别名"))) << text.toStdString();
        return;
    }
    const QString group = output ? S("  数字输出（DO）：\n") : S("  数字输入（DI）：\n");
    // Heading, group, line and empty line are matched as one piece, which also proves that the
    // alias is the only one in its group.
    EXPECT_TRUE(text.contains(S("四、IO 别名（DI/DO 设备语义名）：\n") + group + S(GetParam().line) + S("\n\n")))
        << text.toStdString();
}

// An alias needs signal type, index and alias name together; without the index or the name there
// is no line. The signal type is compared with its case, so "di" gives nothing, but blanks around
// the values are trimmed. A configured type that is the number 1 isn't read as text, and an
// actuator marked DI adds no output alias.
INSTANTIATE_TEST_SUITE_P(
    Devices, DatasetIoAliases,
    ::testing::Values(
        AliasCase{"diParameters", {{"plcSignalType", "DI"}, {"inputIndex", "3"}, {"alias", S("启动按钮")}}, {},
                  "  - DI3 = 启动按钮"},
        AliasCase{"diLowerCase", {{"plcSignalType", "di"}, {"inputIndex", "3"}, {"alias", S("启动按钮")}}, {}, nullptr},
        AliasCase{"diTrimmed", {{"plcSignalType", " DI "}, {"inputIndex", " 4 "}, {"alias", S(" 急停 ")}}, {},
                  "  - DI4 = 急停"},
        AliasCase{"diFromConfig", {}, QJsonObject{{"plcSignalType", "DI"}, {"inputIndex", "5"}, {"alias", S("门禁")}},
                  "  - DI5 = 门禁"},
        AliasCase{"diConfigNotAString", {{"inputIndex", "5"}, {"alias", S("门禁")}}, QJsonObject{{"plcSignalType", 1}},
                  nullptr},
        AliasCase{"diWithoutIndex", {{"plcSignalType", "DI"}, {"alias", S("启动按钮")}}, {}, nullptr},
        AliasCase{"diWithoutAlias", {{"plcSignalType", "DI"}, {"inputIndex", "3"}}, {}, nullptr},
        AliasCase{"doParameters", {{"plcSignalType", "DO"}, {"outputIndex", "2"}, {"alias", S("报警灯")}}, {},
                  "  - DO2 = 报警灯"},
        AliasCase{"doNotDi", {{"plcSignalType", "DI"}, {"outputIndex", "2"}, {"alias", S("报警灯")}}, {}, nullptr}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// ---- prompts ------------------------------------------------------------------

struct PromptCase {
    const char* key;
    // Compared with the start of the prompt only; the full wording is held by other tests, so this
    // needs just enough to tell the prompts apart.
    const char* systemStart;
    const char* userStart;
    // What follows the content in the user prompt, so a text put after the content by mistake
    // shows here.
    const char* userEnd;
};

void PrintTo(const PromptCase& c, std::ostream* out) { testsupport::printCaseName(out, c.key); }

class RequirementPromptKeys : public ::testing::TestWithParam<PromptCase> {};

TEST_P(RequirementPromptKeys, SelectTheSystemAndUserPrompt)
{
    const PromptCase& c = GetParam();
    // The content is a short marker that no prompt start or end in the table contains, which makes
    // its place in the user prompt easy to check.
    const requirement_prompts::Prompts prompts = requirement_prompts::forKey(S(c.key), S("《内容》"));
    EXPECT_TRUE(prompts.system.startsWith(S(c.systemStart))) << prompts.system.left(80).toStdString();
    EXPECT_TRUE(prompts.user.startsWith(S(c.userStart))) << prompts.user.left(80).toStdString();
    EXPECT_TRUE(prompts.user.endsWith(S("《内容》") + S(c.userEnd))) << prompts.user.right(80).toStdString();
}

// Keys are compared with their case. The last entry differs from the first by a small l and gets
// the general system prompt, with the key itself used as the opening of the user prompt.
INSTANTIATE_TEST_SUITE_P(
    Keys, RequirementPromptKeys,
    ::testing::Values(
        PromptCase{"L1_program_annotation", "你是PLC/运动控制领域的资深程序注解工程师，擅长把控制程序的每一行翻译成中文的逐步骤说明。",
                   "请把以下项目中所有节点的【控制程序】逐行翻译成中文程序注解。",
                   "\n\n====== 输入结束 ======\n请直接输出完整的中文程序注解（按节点分组，逐行对应）：\n"},
        PromptCase{"L2_natural", "你是PLC/运动控制领域的系统架构师，精通从程序逻辑中抽象状态机。\n状态机由两个要素构成：",
                   "请基于下面这份【一级程序注解】，完成以下任务：", "\n\n====== 输入结束 ======\n\n请输出：\n"},
        PromptCase{"L3_full",
                   "你是PLC/运动控制领域的资深需求分析师，擅长把程序注解整理成结构化、面向产品与工艺人员的三级需求文档。\n"
                   "严格按指定格式输出，不要自由发挥。",
                   "请基于下面这份【一级程序注解】，生成完整的三级需求文档，严格包含以下4个部分：",
                   "\n\n====== 输入结束 ======\n\n请输出完整的三级需求文档：\n"},
        PromptCase{"l1_program_annotation", "你是自动化控制系统专家。输出中文。",
                   "l1_program_annotation\n\n====== 用户输入内容 ======\n\n", "\n\n====== 输入结束 ======\n请输出：\n"}));

// ---- answers ------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    const char* body;
    // The text before any warning is added; the test appends the warning block itself when
    // truncated is set.
    const char* text;
    bool truncated;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { testsupport::printCaseName(out, c.name); }

class RequirementAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RequirementAnswers, ReadTheFirstChoice)
{
    const requirement_generation::Answer answer = requirement_generation::parseAnswer(QByteArray(GetParam().body));
    // A cut answer carries the warning inside its text as well as in the flag, so whoever stores
    // just the text keeps the warning.
    const QString expected = GetParam().truncated ? S(GetParam().text) + requirement_generation::truncationWarningBlock()
                                                  : S(GetParam().text);
    EXPECT_EQ(answer.text, expected);
    EXPECT_EQ(answer.truncated, GetParam().truncated);
}

// The content comes from message or, in its place, from delta, and is trimmed. A finish_reason of
// "length" marks the answer as cut. Missing or empty choices, an array at the top level and broken
// JSON all give an empty text without the flag.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RequirementAnswers,
    ::testing::Values(AnswerCase{"message", R"({"choices":[{"message":{"content":"  答案 \n"}}]})", "答案", false},
                      AnswerCase{"delta", R"({"choices":[{"delta":{"content":"增量"}}]})", "增量", false},
                      AnswerCase{"length", R"({"choices":[{"message":{"content":"截"},"finish_reason":"length"}]})", "截",
                                 true},
                      AnswerCase{"noChoices", R"({"id":"x"})", "", false},
                      AnswerCase{"emptyChoices", R"({"choices":[]})", "", false},
                      AnswerCase{"array", R"([1,2])", "", false}, AnswerCase{"broken", R"({"choices":)", "", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(RequirementGeneration, TruncationBlockHasTwoRulesOfSixtyFourDashes)
{
    const QString rule(64, '-');
    EXPECT_EQ(requirement_generation::truncationWarningBlock(),
              S("\n\n⚠️ ") + rule + S("\n⚠️ 警告：AI输出已达到模型当前 max_tokens 上限，注解可能不完整！\n"
                                    "⚠️ 建议：把大项目按节点拆分成多次生成，或选择支持更长上下文的模型。\n⚠️ ")
                  + rule + S("\n"));
}

TEST(RequirementGeneration, MockSummarisesShortAndLongContent)
{
    const QString shortText = requirement_generation::mockAnswer(S("L2_natural"), S("  短内容 \n"));
    EXPECT_TRUE(shortText.startsWith(S("【MOCK示例 - L2_natural】\n\n基于用户输入的内容，本项目的自动化控制流程如下：\n\n内容摘要：短内容\n\n1. ")));
    EXPECT_TRUE(shortText.endsWith(S("4. 异常情况通过复位与停止动作进行保护处理。\n\n（注：当前为Mock示例，配置有效API Key后由大模型生成真实内容。）\n")));
    // Content of blanks alone counts as none, and the summary line is left out instead of standing
    // empty.
    EXPECT_FALSE(requirement_generation::mockAnswer(S("k"), S("   ")).contains(S("内容摘要")));

    // 100 + 1 + 99 makes 200 characters. The line break becomes a blank and the summary is cut at
    // 150, so 100 + 1 + 49 characters remain, followed by "...". The count is in characters, not
    // bytes, or the Chinese part would be cut earlier.
    const QString longContent = QString(100, QChar(0x4E00)) + S("\n") + QString(99, 'x');
    const QString longText = requirement_generation::mockAnswer(S("k"), longContent);
    EXPECT_TRUE(longText.contains(S("内容摘要：") + QString(100, QChar(0x4E00)) + S(" ") + QString(49, 'x') + S("...\n\n")));
}

TEST(RequirementGeneration, DefaultsOfModelAndEndpointFollowTheBackEnd)
{
    // A model name of blanks counts as not given, and the flag then picks the default. A given
    // name wins whatever the flag says, with its blanks trimmed.
    EXPECT_EQ(requirement_generation::modelFor(S("  "), true), S("deepseek-chat"));
    EXPECT_EQ(requirement_generation::modelFor(QString(), false), S("gpt-4o-mini"));
    EXPECT_EQ(requirement_generation::modelFor(S(" m1 "), true), S("m1"));
    EXPECT_EQ(requirement_generation::urlFor(QString(), true).path(), S("/chat/completions"));
    EXPECT_EQ(requirement_generation::urlFor(QString(), false).path(), S("/v1/chat/completions"));
    // A given address is used as it stands apart from trimming: no completions path is added to
    // /x.
    EXPECT_EQ(requirement_generation::urlFor(S(" http://127.0.0.1:9/x "), false), QUrl(S("http://127.0.0.1:9/x")));

    const QJsonObject body = QJsonDocument::fromJson(requirement_generation::body(S("m"), S("系统"), S("用户"))).object();
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")).toInt(), 65536);
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.2);
    // One message for the system text and one for the user text.
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray().size(), 2);
    // The JSON is compact, on a single line; Qt's indented form would contain line breaks.
    EXPECT_FALSE(requirement_generation::body(S("m"), S("a"), S("b")).contains('\n'));
}

} // namespace
