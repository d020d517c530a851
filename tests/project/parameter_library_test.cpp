// The parameter library: its built-in module, project JSON, removal and the
// binding of registers to the rows after an index register.
#include "project/parameter_library.h"

#include "variables/typed_variable_manager.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// Drives the parameter library through its shared instance: each fixture test reloads it, feeds it
// project JSON or direct calls, then checks the modules it holds and how often modulesChanged
// fired. Binding a register writes into the rows of the module it is given and into the aliases of
// the variable store, which is shared as well, so the binding test prepares and clears that store
// itself. The last test needs no instance; it runs the static row binding on a bare module.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class ParameterLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets the same object, so load() has to drop what an earlier test left in it.
        // Tests that count on exactly one module depend on this.
        library = ParameterLibrary::getInstance();
        library->load();
    }
    ParameterLibrary* library = nullptr;
};

TEST_F(ParameterLibraryTest, FreshLibraryHoldsTheSlowPressModule)
{
    // Reading the module back from the serialized form checks the JSON as well. The built-in flag
    // is asked of the live module further down, because the JSON does not carry it.
    const QJsonArray modules = library->serialize().value(QStringLiteral("modules")).toArray();
    ASSERT_EQ(modules.size(), 1);
    const ParameterModule module = ParameterModule::fromJson(modules[0].toObject());
    EXPECT_EQ(module.id, QStringLiteral("builtin.slow_press"));
    EXPECT_EQ(module.name, QStringLiteral("慢压指令"));
    EXPECT_EQ(module.category, QStringLiteral("伺服压机"));
    EXPECT_EQ(module.description, QStringLiteral("伺服压机专用指令模块"));
    ASSERT_EQ(module.params.size(), 10);
    EXPECT_EQ(module.params[0].name, QStringLiteral("轴号"));
    EXPECT_EQ(module.params[0].defaultValue, QStringLiteral("1"));
    EXPECT_EQ(module.params[0].desc, QStringLiteral("选择运动轴，范围在1-4"));
    EXPECT_EQ(module.params[1].type, ParameterType::Enum);
    EXPECT_EQ(module.params[1].range, QStringLiteral("正向,负向"));
    EXPECT_EQ(module.params[9].name, QStringLiteral("目标值"));
    // Row 2 holds the index register, and the seven rows after it take their values from
    // registers.
    for (int r = 3; r <= 9; ++r)
        EXPECT_TRUE(module.isBoundValueRow(r)) << r;
    EXPECT_TRUE(library->findById(QStringLiteral("builtin.slow_press"))->isBuiltin);
    // Compares addresses: both lookups must lead to the same stored module, not to equal copies.
    EXPECT_EQ(library->findByName(QStringLiteral("慢压指令")), library->findById(QStringLiteral("builtin.slow_press")));
}

TEST_F(ParameterLibraryTest, ReadingAProjectMergesByIdAndAlwaysSignals)
{
    QSignalSpy changed(library, &ParameterLibrary::modulesChanged);
    // The entry with the built-in id replaces the name and rows but keeps the built-in flag. The
    // second user.a replaces the first one whole, so the row p is gone instead of being merged in.
    library->deserialize(object(R"({"modules":[
        {"id":"builtin.slow_press","name":"X","params":[]},
        {"id":"user.a","name":"A1","params":[{"name":"p"}]},
        {"id":"user.a","name":"A2","params":[]},
        5]})"));
    const QList<ParameterModule> modules = library->getModules();
    ASSERT_EQ(modules.size(), 3);   // the built-in one, user.a, and an empty module from the element 5
    EXPECT_EQ(modules[0].name, QStringLiteral("X"));
    EXPECT_TRUE(modules[0].params.isEmpty());
    EXPECT_TRUE(modules[0].isBuiltin);
    EXPECT_EQ(modules[1].name, QStringLiteral("A2"));
    EXPECT_TRUE(modules[1].params.isEmpty());
    EXPECT_FALSE(library->removeModule(QStringLiteral("builtin.slow_press")));
    // The refused removal just above must not signal; the one count comes from reading the
    // project.
    EXPECT_EQ(changed.count(), 1);

    // Without a modules key the library falls back to the built-in module with its ten original
    // rows, so the name X and the empty row list do not survive. The signal still fires.
    library->deserialize(object(R"({"other":1})"));
    EXPECT_EQ(library->getModules().size(), 1);
    EXPECT_EQ(library->getModules()[0].params.size(), 10);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ParameterLibraryTest, RemovingModules)
{
    library->deserialize(object(R"({"modules":[{"id":"user.a"},{"id":"user.b"}]})"));
    // Created after deserialize, which signals too and would otherwise be counted.
    QSignalSpy changed(library, &ParameterLibrary::modulesChanged);
    EXPECT_FALSE(library->removeModule(QStringLiteral("nope")));
    EXPECT_TRUE(library->removeModule(QStringLiteral("user.a")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(library->findById(QStringLiteral("user.a")), nullptr);
    EXPECT_NE(library->findById(QStringLiteral("user.b")), nullptr);
}

TEST_F(ParameterLibraryTest, StubsChangeNothing)
{
    ParameterModule module;
    module.id = QStringLiteral("user.new");
    EXPECT_TRUE(library->addModule(module).isEmpty());
    EXPECT_TRUE(library->duplicateModule(QStringLiteral("builtin.slow_press")).isEmpty());
    EXPECT_EQ(library->getModules().size(), 1);
    EXPECT_TRUE(library->save());
    EXPECT_TRUE(ParameterLibrary::configFilePath().endsWith(QStringLiteral("/orvanta/parameter_modules.json")));
}

TEST_F(ParameterLibraryTest, BindingRegistersToTheRowsAfterTheIndexRow)
{
    TypedVariableManager* store = TypedVariableManager::getInstance();
    store->initialize(0x10000);
    store->clearAll();
    // G10 to G16 serve the seven rows 3 to 9. G9 lies just below that range, so only the alias
    // rule can change it.
    for (int i = 9; i <= 16; ++i)
        ASSERT_GE(store->addVariable(QStringLiteral("G"), QStringLiteral("G%1").arg(i), QString(), true, QString(), i), 0);
    // G9 already carries one of the aliases and must give it up.
    store->getTable(QStringLiteral("G"))->setAliasByName(QStringLiteral("G9"), QStringLiteral("目标值"));

    ParameterModule* module = library->findById(QStringLiteral("builtin.slow_press"));
    // Blanks and lower case are accepted: " g10 " binds from G10.
    EXPECT_TRUE(library->syncBoundRegisterBindings(module, 2, QStringLiteral(" g10 ")));
    const QStringList names{"调整压力", "提前减速值", "提前减速速度", "压力提前停止值", "补偿速度", "补偿位移", "目标值"};
    for (int r = 3; r <= 9; ++r) {
        // Row r gets register 10 + r - 3, so row 3 has G10 and row 9 has G16.
        EXPECT_EQ(module->params[r].defaultValue, QStringLiteral("G%1").arg(10 + r - 3));
        EXPECT_EQ(store->getTable(QStringLiteral("G"))->getVariableByName(QStringLiteral("G%1").arg(10 + r - 3))->alias,
                  names[r - 3]);
    }
    // An alias belongs to one variable of the table at a time. Row 9 claims it for G16, so G9
    // loses it.
    EXPECT_TRUE(store->getTable(QStringLiteral("G"))->getVariableByName(QStringLiteral("G9"))->alias.isEmpty());

    struct Case { ParameterModule* module; int row; const char* text; };
    // In turn: a letter after the digits, no prefix, no module, the row just past the last of ten,
    // and a negative row.
    const Case refused[] = {{module, 2, "G10A"}, {module, 2, "10"}, {nullptr, 2, "G10"}, {module, 10, "G10"},
                            {module, -1, "G10"}};
    for (const Case& c : refused)
        EXPECT_FALSE(library->syncBoundRegisterBindings(c.module, c.row, QString::fromLatin1(c.text))) << c.text;
    // A refused call leaves the earlier binding in place.
    EXPECT_EQ(module->params[3].defaultValue, QStringLiteral("G10"));

    // Without a table of that prefix only the defaults change.
    EXPECT_FALSE(library->syncBoundRegisterBindings(module, 8, QStringLiteral("Q5")));
    // Row 9 is the only row after row 8. Its default is written although the call returned false,
    // so false does not mean that nothing changed.
    EXPECT_EQ(module->params[9].defaultValue, QStringLiteral("Q5"));
    store->clearAll();
}

TEST(ParameterLibraryBindingTest, TheRowsAfterTheIndexRowCountOnFromItsRegister)
{
    // Digits that do not fit an int start at 0; a start at the int's limit
    // counts on past it.
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{" w05 ", "W5", "W6"},
                          {"G2147483647", "G2147483647", "G2147483648"},
                          {"W3000000000", "W0", "W1"},
                          {"v99999999999999999999", "V0", "V1"}};
    for (const Case& c : cases) {
        ParameterModule module;
        module.params.resize(3);
        ASSERT_TRUE(ParameterLibrary::bindFollowingRows(module, 0, QString::fromLatin1(c.text))) << c.text;
        // The index row itself is not written; only the rows after it are.
        EXPECT_EQ(module.params[0].defaultValue, QString()) << c.text;
        EXPECT_EQ(module.params[1].defaultValue, QString::fromLatin1(c.first)) << c.text;
        EXPECT_EQ(module.params[2].defaultValue, QString::fromLatin1(c.second)) << c.text;
    }
}

} // namespace
