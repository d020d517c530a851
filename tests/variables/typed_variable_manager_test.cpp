/*
 * Checks the manager that holds one table for each type code: creating tables, dividing the
 * address pool, finding and removing variables, statistics and the upkeep of node ids. The manager
 * is one object for the whole process, so the fixture rebuilds its tables before a test, and table
 * pointers must be fetched after that. Entries are addressed in two ways: a position is the place
 * in a table's list and shifts when an earlier entry goes, while an index is the variable's own
 * number.
 */
#include "store_fixture.h"

#include "variables/variable_type_codes.h"

#include <QSignalSpy>

namespace {

// The codes in sorted order, in which the manager lists its tables. The place in this list also
// decides the table's part of the address pool, so one code more or less moves the ranges after
// it.
const QStringList kMapOrder = {"Ai", "Ao", "Au", "Ax", "Ay", "Az", "B", "C", "F",
                               "G",  "K",  "Pa", "Pe", "Se", "T",  "V", "W"};

QStringList codesOf(const QList<TypedVariableTable*>& tables)
{
    QStringList codes;
    for (const TypedVariableTable* table : tables)
        codes.append(table->typeCode);
    return codes;
}

QStringList namesOf(const QList<VariableEntry*>& entries)
{
    QStringList names;
    for (const VariableEntry* entry : entries)
        names.append(entry->name);
    return names;
}

QStringList spiedTexts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

} // namespace

using TypedVariableManagerTest = VariableStoreTest;

TEST(TypedVariableManagerInstance, IsOneObjectWithoutParent)
{
    TypedVariableManager* first = TypedVariableManager::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, TypedVariableManager::getInstance());
    EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(TypedVariableManagerTest, TablesAreCreatedGroupByGroupAndListedInCodeOrder)
{
    EXPECT_EQ(codesOf(store()->getAllTables()), kMapOrder);
    EXPECT_EQ(store()->getAllTypeCodes(), kMapOrder);

    // The rebuild deletes every table and creates them afresh.
    QSignalSpy added(store(), &TypedVariableManager::tableAdded);
    {
        testsupport::LogCapture quiet;
        store()->deserialize(QJsonObject());
    }
    // Creation order differs from the listing order in kMapOrder, and tableAdded follows creation.
    EXPECT_EQ(spiedTexts(added), (QStringList{"B", "C", "F", "G", "K", "T", "V", "W", "Pa", "Ai", "Ao", "Pe", "Se",
                                              "Ax", "Ay", "Az", "Au"}));

    added.clear();
    store()->initialize(0x10000);
    EXPECT_EQ(added.count(), 0);
    for (const QString& code : kMapOrder)
        EXPECT_EQ(store()->getTable(code)->parent(), store());
    EXPECT_EQ(store()->getTable("X"), nullptr);
}

TEST_F(TypedVariableManagerTest, PoolIsSharedOutInMapOrder)
{
    struct Case {
        int pool;
        int share;
    };
    // The share is the pool divided by the 17 tables, rounded down: 65536 / 17 gives 3855 and
    // 32768 / 17 gives 1927. A pool of 10 gives 0, and each range is then empty, with start 0 and
    // end -1.
    for (const Case& c : {Case{0x10000, 3855}, Case{32768, 1927}, Case{10, 0}}) {
        SCOPED_TRACE(c.pool);
        store()->initialize(c.pool);
        const QList<TypedVariableManager::AddressAllocation> allocations = store()->getAddressAllocations();
        ASSERT_EQ(allocations.size(), 17);
        const QList<TypedVariableTable*> tables = store()->getAllTables();
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(allocations[i].typeCode, kMapOrder[i]);
            EXPECT_EQ(allocations[i].startAddress, i * c.share);
            EXPECT_EQ(allocations[i].endAddress, i * c.share + c.share - 1);
            EXPECT_EQ(tables[i]->globalStartAddr, i * c.share);
            EXPECT_EQ(tables[i]->localEndAddr, i * c.share + c.share - 1);
            EXPECT_EQ(tables[i]->rangeSize, c.share);
        }
    }
    store()->initialize(0x10000);
    // W is last, at place 16: 16 * 3855 = 61680, and its range ends at 61680 + 3854 = 65534. The
    // one address the division leaves over, 65535, belongs to no table.
    EXPECT_EQ(store()->getTable("W")->globalStartAddr, 61680);
    EXPECT_EQ(store()->getTable("W")->localEndAddr, 65534);
}

TEST_F(TypedVariableManagerTest, SecondInitializeKeepsNewAddressesOffTheKeptEntries)
{
    for (int i = 0; i < 3; ++i) {
        store()->addVariable("G", QStringLiteral("g%1").arg(i), QString(), true, QString());
        store()->addVariable("G", QStringLiteral("l%1").arg(i), QString(), false, "4");
    }
    store()->initialize(0x10000);
    TypedVariableTable* g = store()->getTable("G");
    // Globals take addresses upwards from the start of the range and locals downwards from its
    // end. Three entries of 2 bytes move each mark by 6; if initialize put the marks back to the
    // ends, g-new would get the address g0 still holds.
    EXPECT_EQ(g->globalNextAddr, g->globalStartAddr + 6);
    EXPECT_EQ(g->localNextAddr, g->localEndAddr - 6);
    store()->addVariable("G", "g-new", QString(), true, QString());
    store()->addVariable("G", "l-new", QString(), false, "4");
    expectDistinctAddresses(store());
}

TEST_F(TypedVariableManagerTest, AddVariableCreatesAMissingTableWithoutAShare)
{
    testsupport::LogCapture log;
    QSignalSpy added(store(), &TypedVariableManager::tableAdded);
    EXPECT_EQ(store()->addVariable("Q", "q0", QString(), true, QString()), 0);
    EXPECT_TRUE(log.contains("Type table Q not found, creating it automatically"));
    EXPECT_EQ(spiedTexts(added), QStringList{"Q"});
    ASSERT_NE(store()->getTable("Q"), nullptr);
    // The new table has no share of the pool yet and starts at 0. getAllTables lists it, while
    // getAllTypeCodes does not.
    EXPECT_EQ(store()->getTable("Q")->globalStartAddr, 0);
    EXPECT_TRUE(codesOf(store()->getAllTables()).contains("Q"));
    EXPECT_FALSE(store()->getAllTypeCodes().contains("Q"));
    EXPECT_EQ(namesOf(store()->getAllVariables()), QStringList{"q0"});
}

TEST_F(TypedVariableManagerTest, LookupsAcrossTables)
{
    store()->addVariable("W", "shared", "wa", true, QString());
    store()->addVariable("B", "shared", "ba", false, "2");
    store()->addVariable("B", "", "", true, QString());
    store()->addVariable("K", "k", "ka", true, QString());

    // Names may repeat across tables, and the order of adding does not count here, since the W
    // entry came first. An empty name is looked up like any other and finds the unnamed B entry.
    EXPECT_EQ(store()->findVariable("shared")->typeCode, QStringLiteral("B"));   // B before W
    EXPECT_EQ(store()->findVariable("")->typeCode, QStringLiteral("B"));
    EXPECT_EQ(store()->findVariable("none"), nullptr);
    EXPECT_EQ(store()->findVariableByAlias("ka")->name, QStringLiteral("k"));
    EXPECT_EQ(store()->findVariableByAlias("zz"), nullptr);
    EXPECT_EQ(namesOf(store()->getAllVariables()), (QStringList{"shared", "", "k", "shared"}));
    EXPECT_EQ(store()->getAllGlobalVariables().size(), 3);
    EXPECT_EQ(namesOf(store()->getAllLocalVariables()), QStringList{"shared"});

    EXPECT_TRUE(store()->removeVariable("W", "shared"));
    EXPECT_FALSE(store()->removeVariable("W", "shared"));
    EXPECT_FALSE(store()->removeVariable("Nope", "shared"));
}

TEST_F(TypedVariableManagerTest, Statistics)
{
    TypedVariableManager::GlobalStatistics empty = store()->getGlobalStatistics();
    EXPECT_EQ(empty.totalCount, 0);
    EXPECT_EQ(empty.totalSize, 0);

    store()->addVariable("G", "a", QString(), true, QString());
    store()->addVariable("G", "b", QString(), false, "1");
    store()->addVariable("F", "c", QString(), true, QString());
    store()->getTable("F")->markUsed(0, "1");

    const auto perType = store()->getTypeStatistics();
    EXPECT_EQ(perType.size(), 17);
    EXPECT_EQ(perType.value("G").totalCount, 2);
    EXPECT_EQ(perType.value("F").typeName, QStringLiteral("单精度浮点"));

    const TypedVariableManager::GlobalStatistics all = store()->getGlobalStatistics();
    EXPECT_EQ(all.totalCount, 3);
    EXPECT_EQ(all.globalCount, 2);
    EXPECT_EQ(all.localCount, 1);
    EXPECT_EQ(all.usedCount, 1);
    EXPECT_EQ(all.unusedCount, 2);
    EXPECT_EQ(all.totalSize, 8);
    EXPECT_EQ(all.typeCounts.value("G"), 2);
    EXPECT_EQ(all.typeCounts.value("Se"), 0);
    // value gives 0 for a missing key as well, so it is the size that shows types without entries
    // are included.
    EXPECT_EQ(all.typeCounts.size(), 17);
}

// Interleaved entries, so that a removal by a stale position would hit a
// neighbour: locals of nodes 3 and 4 and globals, some used.
class StoreRemovalTest : public VariableStoreTest {
protected:
    void SetUp() override
    {
        // The base SetUp deletes and recreates the tables, so g must be fetched after it. The
        // entries then stand at l3-a 0, g-5 1, l4-a 2, l3-b 3, g-1 4, l3-c 5 and l4-b 6, and the
        // tests rely on these positions. Index 5 can occur twice because the scopes differ.
        VariableStoreTest::SetUp();
        g = store()->getTable("G");
        add("l3-a", false, "3", 5);
        add("g-5", true, "", 5);
        add("l4-a", false, "4", 0);
        add("l3-b", false, "3", 1);
        add("g-1", true, "", 1);
        add("l3-c", false, "3", 9);
        add("l4-b", false, "4", 7);
    }
    void add(const QString& name, bool global, const QString& node, int index)
    {
        // A failed ASSERT leaves only this helper; SetUp goes on with the next entry.
        ASSERT_GE(store()->addVariable("G", name, QString(), global, node, index), 0);
    }
    TypedVariableTable* g = nullptr;
};

TEST_F(StoreRemovalTest, ClearNodeVariablesRemovesExactlyThatNodesLocals)
{
    store()->addVariable("F", "f3", QString(), false, "3");
    QSignalSpy removed(g, &TypedVariableTable::variableRemoved);
    // Three entries in G and f3 in F make 4; the spy listens to table G alone, so it hears three.
    EXPECT_EQ(store()->clearNodeVariables("3"), 4);
    EXPECT_EQ(namesOf(store()->getAllVariables()), (QStringList{"g-5", "l4-a", "g-1", "l4-b"}));
    // Highest variable index first (9, 5, 1), each at the place it has when
    // it goes: l3-b stood at 3 until l3-a before it went.
    QList<int> positions;
    for (const QList<QVariant>& call : std::as_const(removed))
        positions.append(call.at(0).toInt());
    EXPECT_EQ(positions, (QList<int>{5, 0, 2}));

    // An empty id is not matched literally: the two locals of node 4 go and the globals stay.
    EXPECT_EQ(store()->clearNodeVariables(""), 2);
    EXPECT_EQ(namesOf(store()->getAllVariables()), (QStringList{"g-5", "g-1"}));
    EXPECT_EQ(store()->clearNodeVariables("missing"), 0);
}

TEST_F(StoreRemovalTest, ClearUnusedKeepsEveryUsedEntry)
{
    g->markUsed(1, "3");   // g-5
    g->markUsed(5, "3");   // l3-c
    EXPECT_EQ(store()->clearUnusedVariables(), 5);
    EXPECT_EQ(namesOf(store()->getAllVariables()), (QStringList{"g-5", "l3-c"}));

    // After the clearing g-5 and l3-c stand at 0 and 1, so the positions 1 and 5 used above no
    // longer apply.
    g->unmarkUsed(0, "3");
    g->unmarkUsed(1, "3");
    EXPECT_EQ(store()->clearUnusedVariables(), 2);
    EXPECT_TRUE(store()->getAllVariables().isEmpty());
}

TEST_F(TypedVariableManagerTest, ClearAllEmptiesEveryTableAndKeepsThem)
{
    store()->addVariable("G", "a", QString(), true, QString());
    store()->addVariable("Q", "q", QString(), true, QString());
    store()->fixModbusAddresses();
    QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
    store()->clearAll();
    // However many tables are emptied, the count is reported once, and the added table Q is kept
    // along with the 17 others.
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 0);
    EXPECT_EQ(store()->getAllTables().size(), 18);
    for (TypedVariableTable* table : store()->getAllTables()) {
        EXPECT_TRUE(table->variables.isEmpty());
        EXPECT_FALSE(table->modbusAddressesFixed);
        EXPECT_EQ(table->globalNextAddr, table->globalStartAddr);
    }
    // With 18 tables the pool is shared out 18 ways.
    EXPECT_EQ(store()->getTable("Q")->rangeSize, 65536 / 18);
}

TEST_F(TypedVariableManagerTest, RemapNodeIdsSwapsOwnersAndUsers)
{
    store()->addVariable("G", "l1", QString(), false, "1");
    store()->addVariable("G", "l2", QString(), false, "2");
    store()->addVariable("F", "g", QString(), true, "1");
    store()->getTable("F")->markUsed(0, "1");
    store()->getTable("F")->markUsed(0, "2");
    store()->getTable("F")->markUsed(0, "3");

    QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
    {
        testsupport::LogCapture log;
        store()->remapNodeIds({});
        EXPECT_TRUE(log.texts().isEmpty());
    }
    // Both pairs have to apply in one step: one after the other, l1 would go from 1 to 2 and back
    // to 1. The user list keeps its order, so 1, 2, 3 becomes 2, 1, 3, as node 3 is not in the
    // map.
    store()->remapNodeIds({{"1", "2"}, {"2", "1"}});
    EXPECT_EQ(store()->findVariable("l1")->nodeId, QStringLiteral("2"));
    EXPECT_EQ(store()->findVariable("l2")->nodeId, QStringLiteral("1"));
    EXPECT_EQ(store()->findVariable("g")->nodeId, QStringLiteral("1"));   // globals keep theirs
    EXPECT_EQ(store()->findVariable("g")->usedByNodes, (QStringList{"2", "1", "3"}));
    // One signal for the two calls so far: the empty map stayed silent. Its argument is the number
    // of variables in the store.
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);

    // Ids no variable carries change nothing.
    store()->remapNodeIds({{"7", "8"}});
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(store()->findVariable("l1")->nodeId, QStringLiteral("2"));
}

TEST_F(TypedVariableManagerTest, RenameNodeVariablesMovesOnlyOwners)
{
    store()->addVariable("G", "l1", QString(), false, "1");
    store()->addVariable("T", "t1", QString(), false, "1");
    store()->addVariable("G", "l2", QString(), false, "2");
    store()->getTable("G")->markUsed(0, "1");
    // Unlike remapNodeIds, this leaves usedByNodes as it is: l1 then belongs to node 9 but is
    // still listed as used by node 1.
    store()->renameNodeVariables("1", "9");
    EXPECT_EQ(store()->findVariable("l1")->nodeId, QStringLiteral("9"));
    EXPECT_EQ(store()->findVariable("t1")->nodeId, QStringLiteral("9"));
    EXPECT_EQ(store()->findVariable("l2")->nodeId, QStringLiteral("2"));
    EXPECT_EQ(store()->findVariable("l1")->usedByNodes, QStringList{"1"});
    // An empty old id is not compared literally either: l2 moves to 0 although its owner was 2.
    store()->renameNodeVariables("", "0");
    EXPECT_EQ(store()->findVariable("l2")->nodeId, QStringLiteral("0"));
}

TEST_F(TypedVariableManagerTest, FixModbusAddressesFreezesEachTableAtItsCount)
{
    store()->addVariable("G", "a", QString(), true, QString());
    store()->addVariable("G", "b", QString(), false, "1");
    store()->addVariable("G", "c", QString(), false, "2");
    store()->fixModbusAddresses();
    EXPECT_TRUE(store()->getTable("Se")->modbusAddressesFixed);
    // The next number is the table's entry count at the time of freezing: 0 for the empty Se, 3
    // for G.
    EXPECT_EQ(store()->getTable("Se")->nextModbusStartAddress, 0);
    EXPECT_EQ(store()->getTable("G")->nextModbusStartAddress, 3);

    store()->removeVariable("G", "a");
    const int position = store()->addVariable("G", "d", QString(), true, QString());
    // After the removal two entries are left, yet d gets index 3 from the frozen counter; a number
    // taken from the current count would be 2.
    EXPECT_EQ(store()->getTable("G")->getVariable(position)->index, 3);
    EXPECT_TRUE(store()->getTable("G")->getVariable(position)->isNew);
}
