// The jump, stop, hold and control pages with real widgets: lines at the
// edges of their fields read into their page and written back unchanged,
// and the hold page's empty register.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "instruction_editor/flow_pages.h"
#include "page_test_support.h"

namespace {

using namespace pagetest;

class FlowPagesTest : public EditorPagesTest {};

TEST_F(FlowPagesTest, LinesComeBackUnchanged)
{
    struct Case {
        const char* line;
        bool combinational;
    };
    const Case cases[] = {
        {"L0_0[跳转]-->F1", false},
        {"L100_1000[跳转]-->F999", false},
        // Targets the frame box cannot hold, and names, stay as written.
        {"L1_2[跳转]-->F1000", false},
        {"L1_2[跳转]-->F0", false},
        {"L1_2[跳转]-->Fault", false},
        {"L65535_65535[停止_时序停止]-->", false},
        {"L0_0[停止_时序停止]-->", false},
        {"L0_3[控制_传送带_恢复]-->", false},
        {"L1_3[控制_S2_运行]-->", false},
        {"C1000_1[保持_保持时间_T0]-->", true},
        {"C1_0[保持_保持时间_T12]-->", true},
    };
    for (const Case& c : cases)
        expectKept(c.line, c.combinational);
}

// An empty hold register holds for what T0 holds.
TEST_F(FlowPagesTest, AnEmptyHoldRegisterIsT0)
{
    std::unique_ptr<InstructionEditor> comb = makeEditor(true);
    auto* hold = open<HoldPage>(*comb, Hold);
    hold->threadSpin()->setValue(2);
    hold->registerEdit->clear();
    EXPECT_EQ(comb->generateCurrentInstruction(), S("C2_8[保持_保持时间_T0]-->"));
    hold->registerEdit->setText(S(" T5 "));
    EXPECT_EQ(comb->generateCurrentInstruction(), S("C2_8[保持_保持时间_T5]-->"));
}

}  // namespace
