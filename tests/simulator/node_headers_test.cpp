// The node trigger headers of an image, as the simulated controller reads
// them back: each is a line of the record writer (node id, state count, the
// state mask bytes, action count, the action mask bytes) whose widths the
// writer takes from its first mask byte as from a type code, and they stand
// one after another with nothing between them. Every header the encoder
// writes reads back, however many flags it carries and whatever its first
// mask byte selects.
#include "sim_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using simtest::Project;

struct HeaderCase {
    const char* name;
    int states;
    int actions;
    int flags;   // bit i: state i and action i are triggered
};

std::ostream& operator<<(std::ostream& out, const HeaderCase& c) { return out << c.name; }

class NodeHeaders : public simtest::SimulatorTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(NodeHeaders, ReadBackForEveryNode)
{
    const HeaderCase& c = GetParam();
    Project project;
    for (int id = 1; id <= 2; ++id) {
        auto content = project.addNode(id, QStringLiteral("节点%1").arg(id),
                                       simtest::program({QStringLiteral("L%1_1[停止]-->").arg(id)}, id));
        // Names that sort as they are numbered, so bit i is the i-th name.
        for (int s = 0; s < c.states; ++s) {
            const QString name = QStringLiteral("状态%1").arg(s, 3, 10, QLatin1Char('0'));
            content->node->state(name);
            if (s < 31 && (c.flags >> s) & 1)
                content->node->stateFlags.insert(name, true);
        }
        for (int a = 0; a < c.actions; ++a) {
            const QString name = QStringLiteral("动作%1").arg(a, 3, 10, QLatin1Char('0'));
            content->node->action(name);
            if (a < 31 && (c.flags >> a) & 1)
                content->node->actionFlags.insert(name, true);
        }
    }
    const uint32_t stateMask = c.states >= 32 ? uint32_t(c.flags) : uint32_t(c.flags) & ((1u << c.states) - 1);
    Tessary::PlcWkParser parser;
    ASSERT_TRUE(parser.parseHexString(imageOf(project), true)) << parser.errorText().toStdString();
    ASSERT_EQ(parser.data().node_count, 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        const Tessary::plc_wk_node_header_t& h = parser.data().node_headers[k];
        EXPECT_EQ(h.node_id, k + 1);
        EXPECT_EQ(h.state_count, c.states);
        EXPECT_EQ(h.state_mask, stateMask);
        EXPECT_EQ(h.action_count, c.actions);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, NodeHeaders,
    ::testing::Values(HeaderCase{"EightStatesNoAction", 8, 0, 0x5},
                      // Headers longer than a reading was once searched for
                      // (the two nodes' actions fill the action table).
                      HeaderCase{"ManyActions", 4, 128, 0x3},
                      HeaderCase{"ThirtyTwoStatesAndManyActions", 32, 128, 0x13},
                      // A first mask byte of 13 reads as a frame-loop line.
                      HeaderCase{"MaskReadAsAFrameLoop", 9, 0, 13},
                      // 23 with seven fields takes a two-byte field 4: the
                      // widths depend on the header's own field count.
                      HeaderCase{"WidthsByTheHeadersOwnCount", 9, 9, 23},
                      // 19 and 20 (pipe lines) give readings that end early;
                      // the next header then does not read.
                      HeaderCase{"MaskReadAsAPipe", 17, 3, 19},
                      HeaderCase{"MaskReadAsAPipeRung", 17, 0, 20}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

} // namespace
