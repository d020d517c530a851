// Object and action references, signal and flag operands, frame targets.
#include "encoding/signal_operands.h"
#include "node_fixture.h"

#include <gtest/gtest.h>

using namespace encoding;

TEST(SignalOperands, InputsAndOutputs)
{
    struct Case {
        const char* text;
        int index;
    };
    const Case outputs[] = {{"DO0.0", 1}, {"DO2.3", 20}, {"DO31.7", 256}, {"do2.3", 20}, {"  DO2.3 ", 20},
                            {"DO32.0", 0}, {"DO1.8", 0}, {"DO2.3x", 0}, {"DO2", 0}, {"DO", 0},
                            {"17", 17}, {"-3", -3}, {"Y5", 0}, {"", 0}, {"DO99999999999.0", 0}};
    for (const Case& c : outputs)
        EXPECT_EQ(parseDoIndex(QString::fromUtf8(c.text)), c.index) << c.text;
    EXPECT_EQ(parseDiIndex(QStringLiteral("DI0.3")), 4);
    EXPECT_EQ(parseDiIndex(QStringLiteral("X5")), 0);
    EXPECT_EQ(parseDiIndex(QStringLiteral("DO0.3")), 0);

    EXPECT_EQ(formatDoFromIndex(1), QStringLiteral("DO0.0"));
    EXPECT_EQ(formatDoFromIndex(9), QStringLiteral("DO1.0"));
    EXPECT_EQ(formatDoFromIndex(256), QStringLiteral("DO31.7"));
    for (int out : {0, 257, -1})
        EXPECT_EQ(formatDoFromIndex(out), QStringLiteral("DO0.0"));
    EXPECT_EQ(formatDiFromIndex(20), QStringLiteral("DI2.3"));
}

TEST(SignalOperands, Flags)
{
    FlagTable flags;
    flags.global.insert(QStringLiteral("B5"), 9);
    flags.global.insert(QStringLiteral("b12"), 30);
    flags.global.insert(QStringLiteral("5"), 44);
    flags.global.insert(QStringLiteral("气压"), 2);
    flags.local[QStringLiteral("3")].insert(QStringLiteral("气压"), 8);
    const auto resolver = flags.resolver();

    struct Case {
        const char* text;
        const char* nodeId;
        int index;
    };
    const Case cases[] = {
        {"B12", "", 12},
        {"气压(局部B7)", "", 7},
        {"气压(B7)", "", 7},
        {"b12", "", 30},
        {"B5", "", 5},            // the pattern comes before the alias
        {"气压", "3", 8},          // the node's own flag first
        {"气压", "", 2},
        {"气压", "4", 2},
        {" 5 ", "", 44},
        {"6", "", 6},
        {"", "", -1},
        {"   ", "", -1},
        {"无此标志", "", -1},
        {"B99999999999", "", -1},   // does not fit: unresolved, not 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFlagIndex(QString::fromUtf8(c.text), QString::fromUtf8(c.nodeId), resolver), c.index)
            << c.text << " node " << c.nodeId;
}

namespace {

// Owner 1 "控制器"; 泵A (id 4, title with blanks) on an input; 阀 (id 6) on an
// input without content and again on an output with content; 泵A also on
// an output; two nodes titled 同名 (ids 8 and 9).
struct ReferenceWorld {
    std::shared_ptr<FixtureNode> self = makeNode();
    std::shared_ptr<FixtureNode> pump = makeNode();
    std::shared_ptr<FixtureNode> valve = makeNode();
    std::shared_ptr<FixtureNode> twin = makeNode();
    InstructionEncoder encoder;

    ReferenceWorld()
    {
        self->owner = {1, QStringLiteral("控制器")};
        pump->action(QStringLiteral("[启动]")).action(QStringLiteral("停止")).action(QStringLiteral("[]"));
        valve->action(QStringLiteral("[停止]")).action(QStringLiteral("停止"));
        self->connect(4, QStringLiteral("  泵A "), pump);
        self->connect(6, QStringLiteral("阀"), nullptr);
        self->connect(8, QStringLiteral("同名"), twin);
        self->connect(9, QStringLiteral("同名"), twin);
        self->connect(6, QStringLiteral("阀"), valve, false);
        self->connect(4, QStringLiteral("  泵A "), pump, false);
        encoder.setNodeSource(self);
    }
};

} // namespace

TEST(References, ObjectIds)
{
    ReferenceWorld w;
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {
        {"泵A", 4}, {" 泵A", 4}, {"控制器", 1}, {"阀", 6}, {"同名", 8},
        {"S12", 12}, {"电机S3", 3}, {"Sx", 0}, {"无此对象", 0}, {"S99999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.encoder.getObjectId(QString::fromUtf8(c.name)), c.id) << c.name;

    EXPECT_EQ(w.encoder.getObjectName(4), QStringLiteral("  泵A "));
    EXPECT_EQ(w.encoder.getObjectName(1), QString());    // the owner itself is not considered
    EXPECT_EQ(w.encoder.getObjectName(12), QString());
    EXPECT_EQ(w.encoder.getObjectName(0), QString());
}

TEST(References, ActionIds)
{
    ReferenceWorld w;
    // Titles compare exactly for actions.
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("泵A"), QStringLiteral("启动")), 0);
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("  泵A "), QStringLiteral("启动")), 2);
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("  泵A "), QStringLiteral("停止")), 1);
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("  泵A "), QStringLiteral("[启动]")), 0);
    EXPECT_EQ(w.encoder.getActionName(QStringLiteral("  泵A "), 1), QStringLiteral("停止"));
    EXPECT_EQ(w.encoder.getActionName(QStringLiteral("  泵A "), 3), QString());
    EXPECT_EQ(w.encoder.getActionName(QStringLiteral("  泵A "), 0), QString());
    // 阀 on the input side has no content: its output-side twin is used.
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("阀"), QStringLiteral("停止")), 1);
    EXPECT_EQ(w.encoder.getActionName(QStringLiteral("阀"), 2), QStringLiteral("停止"));
    EXPECT_EQ(w.encoder.getActionId(QStringLiteral("控制器"), QStringLiteral("停止")), 0);

    InstructionEncoder bare;
    EXPECT_EQ(bare.getObjectId(QStringLiteral("泵A")), 0);
    EXPECT_EQ(bare.getActionId(QStringLiteral("泵A"), QStringLiteral("停止")), 0);
    EXPECT_EQ(bare.getObjectName(4), QString());
    EXPECT_EQ(bare.getActionName(QStringLiteral("泵A"), 1), QString());

    // A node that is gone reads as no node.
    w.self->hasOwner = false;
    EXPECT_EQ(w.encoder.getObjectId(QStringLiteral("泵A")), 0);
}

namespace {

QString targetProgram()
{
    return QStringList{QStringLiteral("待机[1_1_状态]-->"), QStringLiteral("L1_2[跳转]-->运行"),
                       QStringLiteral("运行[1_3_状态]-->"), QStringLiteral("//停止[1_4_状态]-->"),
                       QStringLiteral("启动[1_6_动作_附加]-->"), QStringLiteral("运行[2_1_状态]-->")}
        .join(QLatin1Char('\n'));
}

} // namespace

TEST(FrameTargets, FindTargetFrameNumber)
{
    auto node = makeNode();
    node->program = targetProgram();
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("运行")), 3);
    EXPECT_EQ(encoder.findTargetFrameNumber(2, QStringLiteral("运行")), 1);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("停止")), 0);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral(" 运行")), 0);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("启动")), 6);

    node->program = targetProgram() + QStringLiteral("\n运行[1_7_状态]-->\n待机1_8[状态]-->");
    // The program text changed: what was learned from the old text is dropped.
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("运行")), 7);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("待机")), 8);

    InstructionEncoder bare;
    EXPECT_EQ(bare.findTargetFrameNumber(1, QStringLiteral("运行")), 0);
    EXPECT_EQ(bare.findNodeHeadByFrameNumber(1, 1), QString());
}

TEST(FrameTargets, NodeHeadByFrameNumberAndJumpRefresh)
{
    auto node = makeNode();
    node->program = targetProgram();
    {
        InstructionEncoder encoder;
        encoder.setNodeSource(node);
        EXPECT_EQ(encoder.findNodeHeadByFrameNumber(1, 2), QStringLiteral("L"));
    }
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.findNodeHeadByFrameNumber(1, 1), QStringLiteral("待机"));
    // The head of a jump line was learned above; it is still no jump target.
    EXPECT_EQ(encoder.findNodeHeadByFrameNumber(1, 2), QStringLiteral("L"));
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("L")), 0);
    EXPECT_EQ(encoder.findNodeHeadByFrameNumber(1, 9), QString());
    // After the partial map, a name it lacks makes the thread be scanned again.
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("运行")), 3);
    encoder.updateJumpTargetFrameNumbers(1);
    EXPECT_EQ(encoder.findTargetFrameNumber(1, QStringLiteral("运行")), 3);
    encoder.updateJumpTargetFrameNumbers(2);   // no jump lines in thread 2
    EXPECT_EQ(encoder.findTargetFrameNumber(2, QStringLiteral("运行")), 1);
}

#include "support/log_capture.h"
#include "variables/typed_variable_manager.h"

#include <QJsonObject>

// Flag aliases through the process-wide variable store, as the encoder
// resolves them by default.
TEST(SignalOperands, FlagAliasesFromTheVariableStore)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    ASSERT_NE(store, nullptr);
    {
        testsupport::LogCapture quiet;
        store->deserialize(QJsonObject());
        store->clearAll();
        store->initialize(0x10000);
    }
    ASSERT_GE(store->addVariable(QStringLiteral("B"), QStringLiteral("B20"), QStringLiteral(" 气压 "), true, QString(), 20), 0);
    ASSERT_GE(store->addVariable(QStringLiteral("B"), QStringLiteral("B21"), QStringLiteral("气压"), false,
                                 QStringLiteral("3"), 21),
              0);
    EXPECT_EQ(parseFlagIndex(QStringLiteral("气压"), QStringLiteral("3")), 21);
    EXPECT_EQ(parseFlagIndex(QStringLiteral("气压"), QString()), 20);
    EXPECT_EQ(parseFlagIndex(QStringLiteral("气压"), QStringLiteral("4")), 20);
    EXPECT_EQ(parseFlagIndex(QStringLiteral("湿度"), QString()), -1);

    // The encoder resolves through the store unless told otherwise.
    auto node = makeNode();
    node->owner = {3, QStringLiteral("工位")};
    InstructionEncoder encoder;
    encoder.setNodeSource(node);
    EXPECT_EQ(encoder.encodeInstructionToNumeric(QStringLiteral("L1_1[触发_气压_通]-->")), QStringLiteral("1,1,4,3,0,21,1"));
    {
        testsupport::LogCapture quiet;
        store->clearAll();
    }
}
