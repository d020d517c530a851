/*
 * Pins the register map of the variable types: the address text shown for an index, the highest
 * index of each type, and the absence of overlaps between blocks. The first two are checked
 * against literal tables, while the last computes register spans from blockOf and compares them
 * pairwise. A changed block start or size therefore has to be matched in the tables here, and must
 * still leave the spans disjoint.
 */
#include "variable_dialogs/register_blocks.h"
#include "support/case_name.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* code;
    int index;
    const char* text;
};

// Prints code and index together, so a failing case is named by the variable it concerns.
void PrintTo(const AddressCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.index); }

class ModbusAddressTextTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ModbusAddressTextTest, GivesTheRegisterOfTheIndexInsideItsBlock)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(calculateModbusAddress(QString::fromUtf8(c.code), c.index), QString::fromUtf8(c.text))
        << c.code << c.index;
}

// The number after 4X is the block start plus index times registers per index, and the hex value
// is the same number: W3 gives 35000 + 2 * 3 = 35006 = 0X88BE. K has four axis blocks, so K5 gives
// 11000 + 2 * 5 = 11010 for X and the same offset for the others. Among the refused ones, T100
// would land on 61100, the first register of C, and T4536 on 65536, past 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Registers, ModbusAddressTextTest,
    ::testing::Values(AddressCase{"G", 0, "0X7530 (4X30000)"}, AddressCase{"W", 3, "0X88BE (4X35006)"},
                      AddressCase{"V", 10, "0X0FAA (4X4010)"}, AddressCase{"V", 499, "0X1193 (4X4499)"},
                      AddressCase{"F", 2, "0X1198 (4X4504)"}, AddressCase{"C", 0, "0XEEAC (4X61100)"},
                      AddressCase{"G", 4999, "0X88B7 (4X34999)"}, AddressCase{"T", 99, "0XEEAB (4X61099)"},
                      AddressCase{"C", 4435, "0XFFFF (4X65535)"},
                      AddressCase{"K", 0, "X:4x11000, Y:4x12000, Z:4x13000, U:4x14000"},
                      AddressCase{"K", 5, "X:4x11010, Y:4x12010, Z:4x13010, U:4x14010"},
                      AddressCase{"K", 31, "X:4x11062, Y:4x12062, Z:4x13062, U:4x14062"},
                      // Outside the block: another type's register or a wrap, so no address.
                      AddressCase{"T", 100, "N/A"}, AddressCase{"T", 4536, "N/A"}, AddressCase{"C", 4436, "N/A"},
                      AddressCase{"F", 250, "N/A"}, AddressCase{"F", 3250, "N/A"}, AddressCase{"G", 5000, "N/A"},
                      AddressCase{"V", 500, "N/A"}, AddressCase{"K", 32, "N/A"}, AddressCase{"G", -1, "N/A"},
                      // Types without a block of their own.
                      AddressCase{"B", 0, "N/A"}, AddressCase{"Ax", 0, "N/A"}, AddressCase{"Pa", 1, "N/A"},
                      AddressCase{"Se", 1, "N/A"}, AddressCase{"Z", 0, "N/A"}, AddressCase{"g", 0, "N/A"},
                      AddressCase{"", 0, "N/A"}));

struct LimitCase {
    const char* code;
    int maxIndex;
};

void PrintTo(const LimitCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code); }

class IndexLimitTest : public ::testing::TestWithParam<LimitCase> {};

// The last index of a block lies just below the next block of the register
// map; the next index is refused.
TEST_P(IndexLimitTest, KeepsEachTypeInsideItsBlock)
{
    const LimitCase& c = GetParam();
    const QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(RegisterBlocks::maxIndex(code), c.maxIndex) << c.code;
    EXPECT_TRUE(RegisterBlocks::isIndexAllowed(code, 0));
    EXPECT_TRUE(RegisterBlocks::isIndexAllowed(code, c.maxIndex));
    EXPECT_FALSE(RegisterBlocks::isIndexAllowed(code, c.maxIndex + 1));
    // Negative indexes are refused separately from the upper limit, as they would point below the
    // block start.
    EXPECT_FALSE(RegisterBlocks::isIndexAllowed(code, -1));
}

// W takes two registers per index, so W12999 covers 60998 and 60999, right below T at 61000. B and
// Pa have a limit too, although the address cases above give them no register.
INSTANTIATE_TEST_SUITE_P(Blocks, IndexLimitTest,
                         ::testing::Values(LimitCase{"G", 4999}, LimitCase{"W", 12999}, LimitCase{"V", 499},
                                           LimitCase{"F", 249}, LimitCase{"T", 99}, LimitCase{"C", 4435},
                                           LimitCase{"K", 31}, LimitCase{"B", 9999}, LimitCase{"Pa", 9999}));

TEST(RegisterBlocksTest, NoTwoVariableTypesShareARegister)
{
    // Both ends are inclusive, hence the - 1 where spans are built.
    struct Span {
        QString code;
        int first;
        int last;
    };
    QList<Span> spans;
    for (const char* code : {"G", "W", "V", "F", "T", "C"}) {
        RegisterBlocks::Block b;
        // An assertion rather than an expectation, since b would hold no usable block if the
        // lookup failed.
        ASSERT_TRUE(RegisterBlocks::blockOf(QString::fromUtf8(code), &b));
        spans.append({b.typeCode, b.firstRegister, b.firstRegister + b.indexCount * b.registersPerIndex - 1});
    }
    // K is entered by hand as four spans, one per axis, 1000 apart; 32 indexes of two registers
    // make X run from 11000 to 11063.
    for (int axis = 0; axis < 4; ++axis)
        spans.append({QStringLiteral("K"), 11000 + 1000 * axis, 11000 + 1000 * axis + 2 * 32 - 1});
    for (int i = 0; i < spans.size(); ++i) {
        EXPECT_LE(spans[i].last, 0xFFFF) << spans[i].code.toStdString();
        // Inclusive spans are disjoint only if one ends strictly before the other begins, as T
        // ending at 61099 and C starting at 61100 do. Starting j at i + 1 tests each pair once and
        // never a span against itself.
        for (int j = i + 1; j < spans.size(); ++j)
            EXPECT_TRUE(spans[i].last < spans[j].first || spans[j].last < spans[i].first)
                << spans[i].code.toStdString() << " and " << spans[j].code.toStdString();
    }
}

}  // namespace
