// The encoding run: nodes, global tables, validation, and every finding
// that must fail the run.
#include "encoding/program_image.h"
#include "image_fixture.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/component_kinds.h"

#include <QSignalSpy>

#include <stdexcept>

using namespace imagetest;

namespace {

// Entries are compared whole, not searched for a fragment, so an expected message must match the
// recorded one character for character.
bool containsText(const QStringList& list, const QString& text) { return list.contains(text); }

} // namespace

// Progress is sent before a node is encoded and carries the number of nodes encoded so far and the
// total. The blank node 1 counts in the total of 3 but not in the progress, so node 2 still
// reports 0 and node 3 reports 1; no signal says 3 of 3.
TEST_F(ImageTest, ProgressCountsEncodedNodes)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), QStringLiteral("   \n"));
    project.addNode(2, QStringLiteral("乙"), stopThread(1, 1));
    project.addNode(3, QStringLiteral("丙"), stopThread(1, 1));
    auto encoder = project.encoder();
    QSignalSpy progress(encoder.get(), &GlobalDataEncoder::progressUpdated);
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    // An ASSERT, because the loop below indexes three signals and would read past the end of a
    // shorter list.
    ASSERT_EQ(progress.count(), 3);
    const QList<QList<int>> expected = {{0, 3}, {0, 3}, {1, 3}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((QList<int>{progress[i][0].toInt(), progress[i][1].toInt()}), expected[i]);
    EXPECT_FALSE(encoder->hasNode(1)) << "a blank program is left out silently";
    EXPECT_EQ(encoder->getNodeIds(), (QList<int>{2, 3}));
}

// With no node encoded the run still succeeds and announces its result once. The 60 bytes are the
// variable mapping alone, which has its full size even when it counts no variables.
TEST_F(ImageTest, BlankProgramsPassAndAnnounceTheImage)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), QString());
    auto encoder = project.encoder();
    QSignalSpy generated(encoder.get(), &GlobalDataEncoder::encodingGenerated);
    EXPECT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_EQ(generated.count(), 1);
    EXPECT_TRUE(encoder->getNodeIds().isEmpty());
    EXPECT_EQ(encoder->getModuleEncoding(5), emptyModbusMapping());
    EXPECT_EQ(encoder->getTotalResourceBytes(), 60);
}

// Every kind of finding fails the run, whichever step recorded it, and the
// messages are kept for the caller.
TEST_F(ImageTest, EveryRecordedFindingFailsTheRun)
{
    // The listed messages need only be among those recorded, so a case may cause further findings
    // without failing the test.
    struct Case {
        const char* name;
        std::function<void(Project&)> build;
        QStringList messages;   // each must be among validationErrors
    };
    const Case cases[] = {
        {"comment-only program",
         [](Project& p) { p.addNode(1, QStringLiteral("甲"), QStringLiteral("// 说明\n// 再说明")); },
         {QStringLiteral("节点 1 (甲): 编码字段数无效 (0)"), QStringLiteral("节点 1 (甲): 没有有效的线程定义")}},
        {"node without content",
         [](Project& p) {
             p.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
             // The last argument leaves node 3 without content. That is a finding, unlike a blank
             // program, which is skipped silently.
             p.addNode(3, QStringLiteral("丙"), QString(), false);
         },
         {QStringLiteral("节点 3 (丙): 没有内容组件")}},
        {"line the instruction encoder refuses",
         [](Project& p) {
             p.addNode(1, QStringLiteral("甲"),
                       joinedLines({"L1_T1([段头])-->", "L1_1[停止]-->", "L1_2[未知指令]-->", "E1_T1([段尾])"}));
         },
         {QStringLiteral("节点 1 (甲): 第 3 行无法编码: L1_2[未知指令]-->（不支持的指令）")}},
        {"thread keys that meet across nodes",
         [](Project& p) {
             // A thread key is node id × 1000 + thread. Node 1 with thread 1005 and node 2 with
             // thread 5 both give 2005, and the clash is reported for node 2, the later one.
             p.addNode(1, QStringLiteral("甲"), stopThread(1005, 1));
             p.addNode(2, QStringLiteral("乙"), stopThread(5, 1));
         },
         {QStringLiteral("线程号 5 在节点 2 (乙) 中重复定义")}},
        {"node id wider than two bytes",
         [](Project& p) { p.addNode(70000, QStringLiteral("大"), stopThread(1, 1)); },
         {QStringLiteral("节点 70000 (大): 节点ID超出2字节范围 (0-65535)"),
          QStringLiteral("线程 1 (节点 70000: 大): NodeID 值 70000 超出2字节范围 (0-65535)")}},
        {"titles holding placeholders stay as typed",
         [](Project& p) {
             // Titles that look like QString::arg placeholders catch messages built by chained
             // arg() calls, where a later call would replace the %3 that an earlier one had
             // inserted.
             p.addNode(1, QStringLiteral("%3"), QStringLiteral("// 说明"));
             p.addNode(70000, QStringLiteral("%3%5"), stopThread(1, 1));
         },
         {QStringLiteral("节点 1 (%3): 编码字段数无效 (0)"),
          QStringLiteral("线程 1 (节点 70000: %3%5): NodeID 值 70000 超出2字节范围 (0-65535)")}},
        {"node pointer start of 300 in the action table",
         [](Project& p) {
             // Three threads of 100 records each (frames stay below 256).
             p.addNode(1, QStringLiteral("甲"),
                       stopThread(1, 98) + QLatin1Char('\n') + stopThread(2, 98) + QLatin1Char('\n') + stopThread(3, 98));
             // Node 1 fills pointers 0 to 299, so node 2 starts at 300, too much for the one byte
             // the action table has for it. The action added next is what brings node 2 into that
             // table.
             auto second = p.addNode(2, QStringLiteral("乙"), stopThread(1, 1));
             second->node->action(QStringLiteral("启动"));
         },
         {QStringLiteral("动作表 (节点 2, 动作序号 1): NodePtrStart 值 300 超出1字节范围 (0-255)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        c.build(project);
        auto encoder = project.encoder();
        QSignalSpy failed(encoder.get(), &GlobalDataEncoder::errorOccurred);
        // Declared before the run and alive to the end of the loop body, so the log output of the
        // expected failure is captured.
        testsupport::LogCapture quiet;
        EXPECT_FALSE(encoder->generateGlobalEncoding());
        // The signal comes once however many findings there are; its text is general and the
        // details stay in validationErrors. The ASSERT also guards failed[0] below.
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed[0][0].toString(), QStringLiteral("Encoding validation failed"));
        for (const QString& message : c.messages)
            EXPECT_TRUE(containsText(encoder->validationErrors, message))
                << message.toStdString() << "\n in:\n" << encoder->validationErrors.join('\n').toStdString();
    }
}

// validate() can be called again after a good run. It does not clear the list first: the message
// added by hand must make it fail and must still stand first afterwards.
TEST_F(ImageTest, ValidateFailsOnMessagesRecordedBeforeIt)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_TRUE(encoder->validate());
    encoder->addValidationError(QStringLiteral("执行器 1 (电机) 编码失败: x"));
    EXPECT_FALSE(encoder->validate());
    EXPECT_EQ(encoder->validationErrors.first(), QStringLiteral("执行器 1 (电机) 编码失败: x"));
}

TEST_F(ImageTest, LaterNodeWithTheSameIdWinsAndReRunsForgetDeletedNodes)
{
    Project project;
    project.addNode(4, QStringLiteral("先"), stopThread(1, 1));
    project.addNode(4, QStringLiteral("后"), stopThread(1, 2));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding());
    EXPECT_EQ(encoder->getNodeEncoding(4).nodeTitle, QStringLiteral("后"));
    // Four instructions are the section head, two stops and the tail, so this is the second node
    // 4; the first one would give three.
    EXPECT_EQ(encoder->getNodeEncoding(4).instructionCount, 4);

    Project two;
    two.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    two.addNode(2, QStringLiteral("乙"), stopThread(2, 1));
    auto e2 = two.encoder();
    ASSERT_TRUE(e2->generateGlobalEncoding());
    // 2002 is node 2 × 1000 + thread 2.
    EXPECT_TRUE(e2->hasThread(2002));
    // The same encoder runs again on the shorter scene, so anything kept from the first run would
    // show up here as node 2.
    two.scene->nodes.removeLast();
    ASSERT_TRUE(e2->generateGlobalEncoding());
    EXPECT_FALSE(e2->hasNode(2));
    EXPECT_FALSE(e2->hasThread(2002));
    EXPECT_EQ(e2->getModuleEncoding(4).toHex(), QByteArray("000100000000")) << "only node 1's trigger header";
}

// Nodes are laid out by ascending id, not in the order 3, 1, 2 in which they are added. A node
// starts after all records before it: node 1 has two threads of three records, so node 2 starts at
// 6 and node 3 at 6 + 3 = 9.
TEST_F(ImageTest, ThreadsAreRebasedOntoTheGlobalPointerTable)
{
    Project project;
    project.addNode(3, QStringLiteral("丙"), stopThread(1, 1));
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1) + QLatin1Char('\n') + stopThread(2, 1));
    project.addNode(2, QStringLiteral("乙"), stopThread(1, 1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    EXPECT_EQ(encoder->getNodeIds(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(encoder->getNodePointerStarts(), (QMap<int, int>{{1, 0}, {2, 6}, {3, 9}}));
    // Records of five bytes each, laid end to end.
    EXPECT_EQ(encoder->getGlobalPointerList().size(), 12);
    // Pointer 6 is the first record of node 2; six records of five bytes lie before it, hence 30.
    EXPECT_EQ(encoder->getGlobalPointerList().value(6), 30);
    // Positions inside a node count from 1: thread 2 follows the three records of thread 1, so it
    // starts at 4. Node 1 begins at pointer 0, so local and global values agree here. Node 3 below
    // shows the shift: 9 + 1 = 10 for the start and 9 + 3 = 12 for the end.
    const GlobalThreadInfo t2 = encoder->getThreadInfo(1002);
    EXPECT_EQ(t2.localStart, 4);
    EXPECT_EQ(t2.startPointer, 4);
    EXPECT_EQ(t2.endPointer, 6);
    const GlobalThreadInfo n3 = encoder->getThreadInfo(3001);
    EXPECT_EQ(n3.nodePointerStart, 9);
    EXPECT_EQ(n3.startPointer, 10);
    EXPECT_EQ(n3.endPointer, 12);
    EXPECT_EQ(n3.instructionCount, 3);
    EXPECT_EQ(encoder->getThreadNumbers(), (QList<GlobalDataEncoder::ThreadKey>{1001, 1002, 2001, 3001}));
    EXPECT_EQ(encoder->getTotalInstructions(), 12);
    // Twelve records with four fields each.
    EXPECT_EQ(encoder->getTotalFields(), 48);
}

TEST_F(ImageTest, NodeIdsBeyondTheThreadKeyOfAnIntKeepTheirOwnRows)
{
    // node id × 1000 + thread does not fit an int from node 2,147,484 on.
    Project project;
    // An int ends at 2,147,483,647. Node 2147483 with thread 2 gives 2147483002, which still fits;
    // node 2147484 with thread 1 gives 2147484001, which would wrap to a negative key and sort
    // before the other.
    project.addNode(2147484, QStringLiteral("大"), stopThread(1, 1));
    project.addNode(2147483, QStringLiteral("小"), stopThread(2, 1));
    auto encoder = project.encoder();
    // The run fails because both ids exceed 65535, yet their threads must still be registered
    // under the full keys.
    EXPECT_FALSE(encoder->generateGlobalEncoding());
    EXPECT_EQ(encoder->getThreadNumbers(),
              (QList<GlobalDataEncoder::ThreadKey>{2147483002LL, 2147484001LL}));
    EXPECT_EQ(encoder->getThreadInfo(GlobalDataEncoder::threadKey(2147484, 1)).nodeId, 2147484);
    EXPECT_TRUE(containsText(encoder->validationErrors,
                             QStringLiteral("节点 2147484 (大): 节点ID超出2字节范围 (0-65535)")))
        << encoder->validationErrors.join('\n').toStdString();

    GlobalDataEncoder direct;
    direct.registerThread(7, 2157484, QStringLiteral("甲"), 1, 3, 0);
    // The second identical call records exactly one finding, and the thread can still be looked
    // up.
    direct.registerThread(7, 2157484, QStringLiteral("甲"), 1, 3, 0);
    EXPECT_EQ(direct.getThreadInfo(GlobalDataEncoder::threadKey(2157484, 7)).endPointer, 3);
    EXPECT_EQ(direct.validationErrors,
              (QStringList{QStringLiteral("线程号 7 在节点 2157484 (甲) 中重复定义")}));
}

// --- resource modules ------------------------------------------------------

TEST_F(ImageTest, DataPipelineEntriesAndDuplicateNumbers)
{
    ResourceManager* registry = ResourceManager::getInstance();
    // The pipe number comes from the digits of the title, here 3, not from the id comp_1.
    auto pipe3 = std::make_shared<DataPipelineComponent>(QStringLiteral("comp_1"), QStringLiteral("管道3"));
    pipe3->setDataType(QStringLiteral("G"));
    pipe3->setDataHead(QStringLiteral("G10"));
    pipe3->setDataTail(QStringLiteral("G11"));
    pipe3->setDataLocation(QStringLiteral("W2"));
    pipe3->setPipeEmptyFlag(QStringLiteral("M80"));
    ASSERT_TRUE(registry->registerComponent(pipe3));

    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    {
        auto encoder = project.encoder();
        ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
        // One pipe takes 16 bytes. A register is a type byte and a two-byte number, high byte
        // first: G10 is 02 00 0A, G11 is 02 00 0B and W2 is 03 00 02. The flag M80 closes the
        // record as 00 50.
        EXPECT_EQ(encoder->getModuleEncoding(0).toHex(' ').toUpper(),
                  QByteArray("03 00 0D 03 02 02 00 0A 02 00 0B 03 00 02 00 50"));
    }

    // A title without digits counts as number 1, so Pipe collides with 管道1.
    auto other = std::make_shared<DataPipelineComponent>(QStringLiteral("comp_2"), QStringLiteral("Pipe"));
    auto first = std::make_shared<DataPipelineComponent>(QStringLiteral("comp_3"), QStringLiteral("管道1"));
    other->setDataHead(QString());
    other->setPipeEmptyFlag(QStringLiteral("M"));
    ASSERT_TRUE(registry->registerComponent(other));
    ASSERT_TRUE(registry->registerComponent(first));
    auto encoder = project.encoder();
    EXPECT_FALSE(encoder->generateGlobalEncoding());
    EXPECT_TRUE(containsText(encoder->validationErrors, QStringLiteral("数据管道 Pipe 与 管道1 的管道编号 1 重复")))
        << encoder->validationErrors.join('\n').toStdString();
    // "Pipe": number 1, no head, pipe-empty flag of one character.
    const QByteArray pipe = encoder->getModuleEncoding(0).mid(16, 16);
    // Records follow the order of registration, so Pipe is the second block of 16 bytes, and it is
    // laid out although the run fails. An empty head becomes FF 00 00, and the flag M without a
    // number gives 00 50, the same bytes as M80.
    EXPECT_EQ(pipe.left(4).toHex(' ').toUpper(), QByteArray("01 00 0D 01"));
    EXPECT_EQ(pipe.mid(5, 3).toHex(' ').toUpper(), QByteArray("FF 00 00"));
    EXPECT_EQ(pipe.right(2).toHex(' ').toUpper(), QByteArray("00 50"));
}

TEST_F(ImageTest, DevicesAreNumberedInSignalTypeOrder)
{
    ResourceManager* registry = ResourceManager::getInstance();
    // A null signal leaves the parameter unset, which the default case needs. EXPECT is used
    // because ASSERT returns without a value and cannot stand in a lambda that returns one.
    auto sensor = [&](const char* id, const char* signal) {
        auto s = std::make_shared<DistanceSensor>(QString::fromLatin1(id), QString::fromLatin1(id));
        if (signal)
            s->setParameter(QStringLiteral("plcSignalType"), QString::fromLatin1(signal));
        EXPECT_TRUE(registry->registerSensor(s));
        return s;
    };
    auto ai = sensor("sensor_1", "AI");
    auto di = sensor("sensor_2", "DI");
    auto enc = sensor("sensor_3", "ENCODER");
    auto plain = sensor("sensor_4", nullptr);

    // An axis of 0 leaves axisNumber unset, so the devices without an axis must be ordered by
    // something else.
    auto actuator = [&](const char* id, const char* signal, int axis) {
        auto a = BaseActuator::createActuator(BaseActuator::MOTOR, QString::fromLatin1(id), QString::fromLatin1(id));
        if (signal)
            a->setParameter(QStringLiteral("plcSignalType"), QString::fromLatin1(signal));
        if (axis > 0)
            a->setConfigValue(QStringLiteral("axisNumber"), axis);
        EXPECT_TRUE(registry->registerActuator(a));
        return a;
    };
    // ec3 is registered before ec1 and st10 before st9, so registry order cannot give the expected
    // result. ETHERCAT devices go by axis number; the steppers go by the number in the id, as
    // plain text order would put 10 before 9.
    auto ec3 = actuator("actuator_a_1", "ETHERCAT", 3);
    auto ec1 = actuator("actuator_a_2", "ETHERCAT", 1);
    auto st10 = actuator("actuator_motor_10", "STEPPER", 0);
    auto st9 = actuator("actuator_motor_9", "STEPPER", 0);
    auto dout = actuator("actuator_do_1_7", "DO", 0);

    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();

    // DI first; the sensor without the parameter counts as DI and keeps its
    // registry place after sensor_2.
    const QByteArray sensors = di->generateDataEncoding(1) + plain->generateDataEncoding(2)
                             + ai->generateDataEncoding(3) + enc->generateDataEncoding(4);
    // The module is the records laid end to end, so comparing it with the joined records checks
    // both the order and the number handed to each device.
    EXPECT_EQ(encoder->getModuleEncoding(2).toHex(), sensors.toHex());
    EXPECT_EQ(encoder->getSensorCount(), 4);

    const QByteArray actuators = dout->generateDataEncoding(1) + st9->generateDataEncoding(2)
                               + st10->generateDataEncoding(3) + ec1->generateDataEncoding(4)
                               + ec3->generateDataEncoding(5);
    EXPECT_EQ(encoder->getModuleEncoding(3).toHex(), actuators.toHex());
    EXPECT_EQ(encoder->getActuatorCount(), 5);
}

TEST_F(ImageTest, VariableTypeMappingCountsTheProjectsVariables)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    {
        testsupport::LogCapture quiet;
        store->addVariable(QStringLiteral("G"), QStringLiteral("G1"), QString(), true, QString());
        store->addVariable(QStringLiteral("G"), QStringLiteral("G2"), QString(), true, QString());
        // Pa1 goes into the G table but is not counted as G: five variables are added there and
        // the expected count is 4.
        store->addVariable(QStringLiteral("G"), QStringLiteral("Pa1"), QString(), true, QString());
        store->addVariable(QStringLiteral("G"), QStringLiteral("G3"), QString(), false, QStringLiteral("1"));
        store->addVariable(QStringLiteral("G"), QStringLiteral("G4"), QString(), false, QStringLiteral("2"));
        store->addVariable(QStringLiteral("W"), QStringLiteral("W1"), QString(), true, QString());
        // K0 to K2 are added with true, K3 and K4 with false; both kinds count, which makes 5.
        for (int i = 0; i < 5; ++i)
            store->addVariable(QStringLiteral("K"), QStringLiteral("K%1").arg(i), QString(), i < 3, i < 3 ? QString() : QStringLiteral("1"));
    }
    Project project;
    auto encoder = project.encoder();
    encoder->generateVariableTypeModbusMapping();
    const QByteArray mapping = encoder->getModuleEncoding(5);
    ASSERT_EQ(mapping.size(), 60);
    // An entry opens with the ASCII letter of its type, 47 for G and 57 for W, and then the count
    // in two bytes, high byte first.
    EXPECT_EQ(mapping.left(6).toHex(' ').toUpper(), QByteArray("47 00 04 10 75 30"));
    EXPECT_EQ(mapping.mid(6, 6).toHex(' ').toUpper(), QByteArray("57 00 01 10 88 B8"));
    // K has four entries, one for each axis, at offsets 36, 42, 48 and 54. Each carries the whole
    // count of 5, not a share of it.
    for (int axis = 0; axis < 4; ++axis)
        EXPECT_EQ(mapping.mid(36 + 6 * axis, 3).toHex(' ').toUpper(), QByteArray("4B 00 05"));
}

// The value is written as two bytes, high byte first, so 999 becomes 03E7. Values of 1000 or -1
// give FFFF, and so does an encoder built without a project.
TEST_F(ImageTest, SystemParameterModule)
{
    const std::pair<int, const char*> cases[] = {{0, "0000"}, {999, "03e7"}, {1000, "ffff"}, {-1, "ffff"}};
    for (const auto& [restore, bytes] : cases) {
        Project project;
        project.scene->powerOnRestoreM = restore;
        auto encoder = project.encoder();
        EXPECT_EQ(encoder->encodeSystemParameterModule().toHex(), QByteArray(bytes)) << restore;
    }
    EXPECT_EQ(GlobalDataEncoder().encodeSystemParameterModule().toHex(), QByteArray("ffff"));
}

// --- failures inside a node's or a device's own encoding -------------------

namespace {

// stateTriggered() is called while the trigger header of the node is built, so the exception rises
// in the middle of a node's encoding.
class ThrowingContent : public FixtureContent {
public:
    QMap<QString, bool> stateTriggered() const override { throw std::runtime_error("boom"); }
};

// A device can fail in two ways, by an exception or by returning an empty record. The run must
// report both, with different reasons.
class OddSensor : public DistanceSensor {
public:
    enum Mode { Throws, Empty };
    OddSensor(const QString& id, Mode mode) : DistanceSensor(id, id), m_mode(mode) {}
    QByteArray generateDataEncoding(int) const override
    {
        if (m_mode == Throws)
            throw std::runtime_error("坏的配置");
        return QByteArray();
    }

private:
    Mode m_mode;
};

} // namespace

TEST_F(ImageTest, ExceptionsOfANodeLeaveItOut)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"), QString(), false);
    // The throwing content replaces the missing one after addNode. Its program is valid, so the
    // exception alone keeps the node out.
    auto content = std::make_shared<ThrowingContent>();
    content->node->program = stopThread(1, 1);
    project.scene->nodes.first()->content = content;
    auto encoder = project.encoder();
    EXPECT_FALSE(encoder->generateGlobalEncoding());
    EXPECT_EQ(encoder->validationErrors.first(), QStringLiteral("节点 1 (甲): 生成触发标志头部时发生异常 - boom"));
    EXPECT_FALSE(encoder->hasNode(1));

    // A null node gives false and a recorded finding, so the caller learns of it in the same way
    // as of other failures.
    EXPECT_FALSE(encoder->encodeNode(nullptr));
    EXPECT_EQ(encoder->validationErrors.last(), QStringLiteral("内部错误：节点指针为空"));
}

TEST_F(ImageTest, DevicesThatFailAreReportedAndLeftOut)
{
    ResourceManager* registry = ResourceManager::getInstance();
    auto bad = std::make_shared<OddSensor>(QStringLiteral("sensor_1"), OddSensor::Throws);
    auto empty = std::make_shared<OddSensor>(QStringLiteral("sensor_2"), OddSensor::Empty);
    auto good = std::make_shared<DistanceSensor>(QStringLiteral("sensor_3"), QStringLiteral("好"));
    ASSERT_TRUE(registry->registerSensor(bad));
    ASSERT_TRUE(registry->registerSensor(empty));
    ASSERT_TRUE(registry->registerSensor(good));

    Project project;
    project.addNode(1, QStringLiteral("甲"), stopThread(1, 1));
    auto encoder = project.encoder();
    EXPECT_FALSE(encoder->generateGlobalEncoding());
    // Both messages say sensor 1, because the sensor that throws does not use up the number; the
    // id in brackets tells them apart.
    EXPECT_TRUE(containsText(encoder->validationErrors, QStringLiteral("传感器 1 (sensor_1) 编码失败: 坏的配置")))
        << encoder->validationErrors.join('\n').toStdString();
    EXPECT_TRUE(containsText(encoder->validationErrors,
                             QStringLiteral("传感器 1 (sensor_2) 编码失败: 记录为空（字段超出范围）")));
    // The throwing sensor used no index; the empty one used index 1.
    EXPECT_EQ(encoder->getModuleEncoding(2).toHex(), good->generateDataEncoding(2).toHex());
    // The count covers records written, so it is 1 although the good sensor carries number 2.
    EXPECT_EQ(encoder->getSensorCount(), 1);
}

// Encoding has a side effect on the variable store: a run over a program with this FPGA line adds
// variables to the W table.
TEST_F(ImageTest, BuildingTheImageCommitsFpgaVariables)
{
    Project project;
    project.addNode(1, QStringLiteral("甲"),
                    joinedLines({"L1_T1([段头])-->", "L1_1[FPGA_回零参数设置_1_统一设置_方向负_有效侧正_是_启动_10_1000_200_3]-->",
                           "E1_T1([段尾])"}));
    TypedVariableTable* w = TypedVariableManager::getInstance()->getTable(QStringLiteral("W"));
    ASSERT_NE(w, nullptr);
    // The table must be empty beforehand, or the names found later would not prove that the run
    // created them.
    ASSERT_TRUE(w->getAllVariables().isEmpty());

    auto encoder = project.encoder();
    ASSERT_TRUE(encoder->generateGlobalEncoding()) << encoder->validationErrors.join('\n').toStdString();
    QStringList names;
    for (const VariableEntry* entry : w->getAllVariables())
        names.append(entry->name);
    // Sorted, so that the check does not depend on the order in which the table lists its
    // variables.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("W10"), QStringLiteral("W11"), QStringLiteral("W12")}));
}
