/*
 * Checks the scan that reads node programs and records in the store which variables they use.
 * Apart from the last test, the tests add variables, scan pairs of node id and program text, and
 * then read the usage marks from the entries. A scan rebuilds the marks from the programs of that
 * call alone, so nothing carries over from an earlier one. The last test covers the step before
 * it, collecting the programs from a scene.
 */
#include "variable_dialogs/variable_usage_scan.h"
#include "support/case_name.h"

#include "variables/store_fixture.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <gtest/gtest.h>

namespace {

class VariableUsageScanTest : public VariableStoreTest {
protected:
    VariableEntry* add(const QString& code, int index, bool global = true, const QString& node = QString(),
                       const QString& name = QString())
    {
        // isNull, not isEmpty: an omitted name becomes code and index, such as G12, while
        // QString("") is empty but not null and is kept, which makes an unconfigured variable.
        const QString n = name.isNull() ? code + QString::number(index) : name;
        const int position = store()->addVariable(code, n, QString(), global, node, index);
        EXPECT_GE(position, 0);
        return store()->getTable(code)->getVariable(position);
    }
    VariableUsageScan::Result scan(const QList<VariableUsageScan::NodeProgram>& programs)
    {
        testsupport::LogCapture quiet;
        return VariableUsageScan::run(*store(), programs);
    }
};

struct OperandCase {
    const char* line;
    bool counts;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OperandCase; otherwise the parameter would be printed as raw bytes.
void PrintTo(const OperandCase& c, std::ostream* out) { testsupport::printCaseName(out, c.line); }

class OperandTest : public VariableUsageScanTest, public ::testing::WithParamInterface<OperandCase> {};

TEST_P(OperandTest, MarksG12OnlyWhereItStandsAsAnOperand)
{
    VariableEntry* g12 = add("G", 12);
    scan({{"3", QString::fromUtf8(GetParam().line)}});
    g12 = store()->getTable("G")->getVariableByIndex(12);
    EXPECT_EQ(g12->isUsed, GetParam().counts) << GetParam().line;
}

// An underscore or a leading zero before the number still gives index 12. A Latin letter right
// before or after rules the match out, but a Chinese character before it or a full stop after it
// does not. Text after // is skipped, and an index too large for int must not end up on an
// existing entry.
INSTANTIATE_TEST_SUITE_P(
    Lines, OperandTest,
    ::testing::Values(OperandCase{"1:G12=5", true}, OperandCase{"G_12", true}, OperandCase{"G012", true},
                      OperandCase{"中G12", true}, OperandCase{"(G12)", true}, OperandCase{"G12.", true},
                      OperandCase{"g12", false}, OperandCase{"XG12", false}, OperandCase{"G12A", false},
                      OperandCase{"G12B3", false}, OperandCase{"1:V3=1 // G12", false},
                      OperandCase{"G99999999999", false}, OperandCase{"G13", false}));

TEST_F(VariableUsageScanTest, SectionHeaderAndFooterIdentifiersAreNoOperands)
{
    // T2, C3, T1 and F3 all exist in the store, so a scanner that took the header and footer lines
    // for operands would mark them and fail the test.
    add("T", 2);
    add("C", 3);
    add("T", 1);
    add("F", 3);
    add("G", 4);
    scan({{"1", "L1_T2([时序逻辑])-->\n1:G4=1\nE1_T2([时序逻辑])\nC3_T1((组合逻辑))-->\nF3_T1((组合逻辑))\n"}});
    EXPECT_TRUE(store()->getTable("G")->getVariableByIndex(4)->isUsed);
    for (const char* code : {"T", "C", "F"})
        for (VariableEntry* entry : store()->getTable(code)->getAllVariables())
            EXPECT_FALSE(entry->isUsed) << entry->name.toStdString();
}

TEST_F(VariableUsageScanTest, CountsEachNodeOnceAndRebuildsFromScratch)
{
    add("G", 12);
    // Node 1 names G12 three times but gives one link, and node 3 has no program text, so both
    // counts are 2.
    const VariableUsageScan::Result first = scan({{"1", "G12\nG12+G12"}, {"2", "G12"}, {"3", ""}});
    VariableEntry* g12 = store()->getTable("G")->getVariableByIndex(12);
    EXPECT_EQ(first.nodesWithProgram, 2);
    EXPECT_EQ(first.newLinks, 2);
    EXPECT_EQ(g12->usedByNodes, QStringList({"1", "2"}));
    EXPECT_EQ(g12->referenceCount, 2);
    EXPECT_TRUE(first.changed);

    EXPECT_FALSE(scan({{"1", "G12"}, {"2", "G12"}}).changed);
    EXPECT_TRUE(scan({{"2", "V1"}}).changed);
    EXPECT_FALSE(g12->isUsed);
    EXPECT_EQ(g12->referenceCount, 0);
    EXPECT_TRUE(g12->usedByNodes.isEmpty());
}

// A global G5 and the local G5 of node 7: node 7's program names its own.
TEST_F(VariableUsageScanTest, AnOperandNamesTheNodesOwnLocalVariableFirst)
{
    add("G", 5, true);
    add("G", 5, false, "7");
    add("G", 5, false, "8");
    scan({{"7", "G5"}});
    for (VariableEntry* entry : store()->getTable("G")->getAllVariables())
        EXPECT_EQ(entry->isUsed, !entry->isGlobal && entry->nodeId == "7") << entry->nodeId.toStdString();

    // Node 9 has no G5 of its own, so the global one is meant, and node 7's mark from the scan
    // before is gone.
    scan({{"9", "G5"}});
    for (VariableEntry* entry : store()->getTable("G")->getAllVariables())
        EXPECT_EQ(entry->isUsed, entry->isGlobal);

    // Clearing what is not in use keeps the variable node 7 uses.
    scan({{"7", "G5"}});
    {
        testsupport::LogCapture quiet;
        store()->clearUnusedVariables();
    }
    ASSERT_EQ(store()->getTable("G")->getAllVariables().size(), 1);
    EXPECT_EQ(store()->getTable("G")->getAllVariables().first()->nodeId, "7");
}

TEST_F(VariableUsageScanTest, UnconfiguredVariablesAreNeverMarked)
{
    add("G", 6, true, QString(), QString(""));
    scan({{"1", "G6"}});
    EXPECT_FALSE(store()->getTable("G")->getVariableByIndex(6)->isUsed);
}

// A node without a program is still listed, with empty text; leaving it out of nodesWithProgram is
// up to run.
TEST_F(VariableUsageScanTest, ReadsTheProgramsOfTheScenesNodes)
{
    auto scene = std::make_shared<Scene>();
    auto first = std::make_shared<Node>(scene, "a");
    auto second = std::make_shared<Node>(scene, "b");
    first->content().setProgramCode("1:G12=1");
    scene->addNode(first);
    scene->addNode(second);
    const QList<VariableUsageScan::NodeProgram> programs = VariableUsageScan::programsOf(*scene);
    ASSERT_EQ(programs.size(), 2);
    EXPECT_EQ(programs[0].nodeId, QString::number(first->id));
    EXPECT_TRUE(programs[0].program.contains("G12"));
    EXPECT_TRUE(programs[1].program.isEmpty());
}

}  // namespace
