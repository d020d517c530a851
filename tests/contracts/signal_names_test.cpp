// The one signal set of the contracts and the machine graph.
#include "contracts/signal_names.h"
#include "contract_test_text.h"

#include <gtest/gtest.h>

TEST(SignalNames, FindsEveryKindOnceAndOnlyWholeNames)
{
    struct Case {
        const char* text;
        QStringList delimited;
        QStringList open;
    };
    // Names come in order of first appearance, not sorted, and once each. The two searches differ
    // in what may follow a name: in "B5x" the delimited one finds nothing, while the open one
    // takes B5 and ignores the x. Neither makes anything of text without a signal.
    const Case cases[] = {
        {"写 DO1.2=1, B5=0", {S("DO1.2"), S("B5")}, {S("DO1.2"), S("B5")}},
        {"算 V5 = Ao1 + Pa2 Ai3 M4 G6 W7 DI0.1 DO3", {S("V5"), S("Ao1"), S("Pa2"), S("Ai3"), S("M4"), S("G6"), S("W7"), S("DI0.1"), S("DO3")},
         {S("V5"), S("Ao1"), S("Pa2"), S("Ai3"), S("M4"), S("G6"), S("W7"), S("DI0.1"), S("DO3")}},
        {"等待_标志_B4_通 B4", {S("B4")}, {S("B4")}},
        {"XB5 B5x", {}, {S("B5")}},
        {"B5x", {}, {S("B5")}},
        {"无信号", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignalNames::delimitedIn(S(c.text)), c.delimited) << c.text;
        EXPECT_EQ(SignalNames::openIn(S(c.text)), c.open) << c.text;
    }
}
