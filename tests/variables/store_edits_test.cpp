// The store's one rule for indexes (whatever asks, an index outside its
// type's register block is refused, so nothing it makes is dropped by the
// next load) and the edits it reports to the project.
#include "store_fixture.h"
#include "support/case_name.h"

#include "variables/project_variable_keys.h"
#include "variables/register_map.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Type, index, scope and node of every entry, the form a reload must keep.
QStringList identities(TypedVariableManager* store)
{
    QStringList out;
    for (const VariableEntry* e : store->getAllVariables())
        out << QStringLiteral("%1%2 %3 %4 %5")
                   .arg(e->typeCode)
                   .arg(e->index)
                   .arg(e->isGlobal ? QStringLiteral("global") : QStringLiteral("local"), e->nodeId, e->name);
    out.sort();
    return out;
}

// Writes the store as a project file does and reads it back; what the
// reader dropped or repaired.
QStringList saveAndReopen()
{
    QJsonObject project;
    ProjectVariableKeys::writeVariables(project);
    TypedVariableManager::getInstance()->clearAll();
    QStringList repairs;
    testsupport::LogCapture quiet;
    ProjectVariableKeys::readVariables(project, &repairs);
    return repairs;
}

struct ExplicitIndexCase {
    const char* code;
    int index;
    bool taken;   // false: refused, the block ends before the index
};

void PrintTo(const ExplicitIndexCase& c, std::ostream* out) { testsupport::printCaseName(out, c.code, c.index); }

class ExplicitIndexTest : public VariableStoreTest, public ::testing::WithParamInterface<ExplicitIndexCase> {};

} // namespace

// The table and the manager take an explicit index only inside the type's
// block; what they took is read back as it was.
TEST_P(ExplicitIndexTest, IsTakenOnlyInsideTheBlockAndSurvivesAReload)
{
    const ExplicitIndexCase& c = GetParam();
    const QString code = QString::fromUtf8(c.code);
    const QString name = code + QString::number(c.index);
    const std::function<int()> ways[] = {
        [&] { return store()->getTable(code)->addVariable(name, QString(), true, QString(), c.index); },
        [&] { return store()->addVariable(code, name, QString(), false, QStringLiteral("3"), c.index); },
    };
    for (const std::function<int()>& add : ways) {
        testsupport::LogCapture log;
        const int position = add();
        EXPECT_EQ(position >= 0, c.taken) << name.toStdString();
        if (!c.taken) {
            EXPECT_TRUE(log.containsPart(QStringLiteral("addVariable 拒绝：序号 %1 超出范围（%2）")
                                             .arg(c.index)
                                             .arg(RegisterMap::indexRangeText(code))))
                << name.toStdString();
        }
    }
    const QStringList before = identities(store());
    EXPECT_EQ(before.size(), c.taken ? 2 : 0) << name.toStdString();
    EXPECT_EQ(saveAndReopen(), QStringList()) << name.toStdString();
    EXPECT_EQ(identities(store()), before) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ExplicitIndexTest,
    ::testing::Values(ExplicitIndexCase{"G", 4999, true}, ExplicitIndexCase{"G", 5000, false},
                      ExplicitIndexCase{"W", 12999, true}, ExplicitIndexCase{"W", 13000, false},
                      ExplicitIndexCase{"V", 499, true}, ExplicitIndexCase{"V", 600, false},
                      ExplicitIndexCase{"F", 249, true}, ExplicitIndexCase{"F", 250, false},
                      ExplicitIndexCase{"T", 99, true}, ExplicitIndexCase{"T", 100, false},
                      ExplicitIndexCase{"C", 0, true}, ExplicitIndexCase{"C", 2147483647, false},
                      ExplicitIndexCase{"K", 31, true}, ExplicitIndexCase{"K", 32, false},
                      // Types without a block of their own take any index.
                      ExplicitIndexCase{"Pa", 100000, true}, ExplicitIndexCase{"Ax", 40, true}));

namespace {

struct StoreEditCase {
    const char* what;
    std::function<void(TypedVariableManager&)> change;
    bool edited;   // whether the project hears of it
};

void PrintTo(const StoreEditCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class StoreEditTest : public VariableStoreTest, public ::testing::WithParamInterface<StoreEditCase> {};

// G5 global and L5 (index 5) local to node 3 before every case.
VariableEntry& g5(TypedVariableManager& store)
{
    return *store.getTable(QStringLiteral("G"))->getVariableByName(QStringLiteral("G5"));
}

int g5Position(TypedVariableManager& store)
{
    return store.getTable(QStringLiteral("G"))->findIndexByName(QStringLiteral("G5"));
}

// G5 with one field changed by `change`, written back with updateEntry.
std::function<void(TypedVariableManager&)> rewrite(std::function<void(VariableEntry&)> change)
{
    return [change](TypedVariableManager& store) {
        VariableEntry edited = g5(store);
        change(edited);
        store.getTable(QStringLiteral("G"))->updateEntry(g5Position(store), edited);
    };
}

} // namespace

// Every change of what the project file holds is told once it is made;
// reading a document, a new store and a refused change are not edits.
TEST_P(StoreEditTest, TellsTheProjectOfEveryChangeItHolds)
{
    const StoreEditCase& c = GetParam();
    ASSERT_GE(store()->addVariable("G", "G5", QString(), true, QString(), 5), 0);
    ASSERT_GE(store()->addVariable("G", "L5", QString(), false, "3", 5), 0);
    QSignalSpy edited(store(), &TypedVariableManager::contentEdited);
    testsupport::LogCapture quiet;
    c.change(*store());
    EXPECT_EQ(!edited.isEmpty(), c.edited) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, StoreEditTest,
    ::testing::Values(
        StoreEditCase{"add", [](TypedVariableManager& s) { s.addVariable("V", "V1", QString(), true, QString(), 1); },
                      true},
        StoreEditCase{"refused add", [](TypedVariableManager& s) { s.addVariable("V", "V600", QString(), true, QString(), 600); },
                      false},
        StoreEditCase{"remove", [](TypedVariableManager& s) { s.removeVariable("G", "G5"); }, true},
        StoreEditCase{"value", [](TypedVariableManager& s) { s.getTable("G")->setValue(g5Position(s), 9); }, true},
        StoreEditCase{"alias", [](TypedVariableManager& s) { s.getTable("G")->setAliasByName("G5", "速度"); }, true},
        StoreEditCase{"usage mark", [](TypedVariableManager& s) { s.getTable("G")->markUsed(g5Position(s), "3"); }, true},
        StoreEditCase{"fields rewritten", rewrite([](VariableEntry& e) { e.description = "新描述"; }), true},
        StoreEditCase{"scope moved", rewrite([](VariableEntry& e) { e.isGlobal = false; e.nodeId = "4"; }), true},
        StoreEditCase{"fields rewritten as they were", rewrite([](VariableEntry&) {}), false},
        StoreEditCase{"same value in another form", rewrite([](VariableEntry& e) { e.value = QString("0"); }), false},
        StoreEditCase{"scope moved onto a held index",
                      rewrite([](VariableEntry& e) { e.isGlobal = false; e.nodeId = "3"; e.name = "x"; }), false},
        StoreEditCase{"coordinate slot given new values",
                      [](TypedVariableManager& s) { EXPECT_TRUE(s.setCoordinate(5, {1, 2, 3, 4})); }, true},
        StoreEditCase{"coordinate slot written as it was",
                      [](TypedVariableManager& s) {
                          CoordinateTable::setCoordinate(5, 1, 2, 3, 4);
                          EXPECT_FALSE(s.setCoordinate(5, {1, 2, 3, 4}));
                      },
                      false},
        StoreEditCase{"missing coordinate slot written as zeros",
                      [](TypedVariableManager& s) { EXPECT_FALSE(s.setCoordinate(17, {})); }, false},
        StoreEditCase{"node's variables cleared", [](TypedVariableManager& s) { s.clearNodeVariables("3"); }, true},
        StoreEditCase{"unused cleared", [](TypedVariableManager& s) { s.clearUnusedVariables(); }, true},
        StoreEditCase{"document read",
                      [](TypedVariableManager& s) { s.deserialize(QJsonObject{{"poolSize", 65536}}); }, false},
        StoreEditCase{"store emptied", [](TypedVariableManager& s) { s.clearAll(); }, false},
        StoreEditCase{"Modbus numbering frozen", [](TypedVariableManager& s) { s.fixModbusAddresses(); }, true},
        StoreEditCase{"Modbus numbering frozen again",
                      [](TypedVariableManager& s) {
                          s.fixModbusAddresses();
                          QSignalSpy later(&s, &TypedVariableManager::contentEdited);
                          s.fixModbusAddresses();
                          EXPECT_TRUE(later.isEmpty());
                      },
                      true}));

// updateEntry writes only the fields a user edits; the index, the address
// and the usage stay, and a scope that holds the index already refuses it.
TEST_F(VariableStoreTest, UpdateEntryKeepsWhatNamesTheEntryAndRefusesAHeldIndex)
{
    TypedVariableTable* table = store()->getTable("G");
    ASSERT_GE(table->addVariable("G5", QString(), true, QString(), 5), 0);
    ASSERT_GE(table->addVariable("L5", QString(), false, "3", 5), 0);
    const VariableEntry before = *table->getVariable(0);
    QSignalSpy edited(table, &TypedVariableTable::entryEdited);

    VariableEntry wanted = before;
    wanted.index = 77;
    wanted.address = 1234;
    wanted.isUsed = true;
    wanted.alias = "新别名";
    EXPECT_TRUE(table->updateEntry(0, wanted));
    const VariableEntry& after = *table->getVariable(0);
    EXPECT_EQ(after.alias, "新别名");
    EXPECT_EQ(after.index, 5);
    EXPECT_EQ(after.address, before.address);
    EXPECT_FALSE(after.isUsed);
    EXPECT_GE(after.modifiedTime, before.modifiedTime);
    EXPECT_EQ(edited.size(), 1);

    wanted = after;
    wanted.isGlobal = false;
    wanted.nodeId = "3";
    EXPECT_FALSE(table->updateEntry(0, wanted));
    EXPECT_TRUE(table->getVariable(0)->isGlobal);
    EXPECT_FALSE(table->updateEntry(0, *table->getVariable(0)));
    EXPECT_FALSE(table->updateEntry(9, wanted));
    EXPECT_EQ(edited.size(), 1);
}
