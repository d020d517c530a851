/*
 * Tests how the variable store is written to JSON and read back, as an object in memory and as a
 * file on disk. Small helpers build table and entry objects, deserialize loads them into the
 * fixture's store, and the tests then inspect the tables, the captured log, the count signal and
 * the optional list of repairs. Address counters are recomputed on load, while entries, the freeze
 * flag and the next frozen index come from the document. Tests that need an empty store in the
 * middle call SetUp() again, after which store() and its table pointers must be fetched anew.
 */
#include "store_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Text that does not parse gives an empty object instead of an error, so a typo in a literal
// reaches the test as a document without members.
QJsonObject parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// The four address counters are deliberately odd fixed numbers: a store load ignores them, so none
// may show up in a result. Only the freeze flag and the next index vary. typeName, which serialize
// writes, is left out because loading works without it.
QJsonObject tableObject(const QString& code, const QJsonArray& variables, bool fixed = false, int next = 0)
{
    return QJsonObject{{"typeCode", code},          {"globalStartAddr", 9},   {"globalNextAddr", 99},
                       {"localEndAddr", 999},       {"localNextAddr", 998},   {"modbusAddressesFixed", fixed},
                       {"nextModbusStartAddress", next}, {"variables", variables}};
}

// The size is 2 for every type code, which matters when a test works out the next free address.
// Only a local entry carries a node id.
QJsonObject entryObject(const QString& code, const QString& name, int index, int address, bool global = true)
{
    return QJsonObject{{"typeCode", code}, {"name", name},          {"index", index},
                       {"address", address}, {"size", 2},           {"isGlobal", global},
                       {"nodeId", global ? "" : "1"}};
}

// Keeps list order and duplicates, so a comparison also checks the order in which entries were
// kept.
QStringList namesOf(const QList<VariableEntry*>& entries)
{
    QStringList names;
    for (const VariableEntry* entry : entries)
        names.append(entry->name);
    return names;
}

} // namespace

using VariablesDocumentTest = VariableStoreTest;

TEST_F(VariablesDocumentTest, FreshStoreWritesSeventeenEmptyTables)
{
    // The 17 tables are the catalogue's types without UNKNOWN. QJsonObject::keys() sorts, so the
    // key lists below are alphabetical.
    const QJsonObject document = store()->serialize();
    EXPECT_EQ(document.keys(), (QStringList{"poolSize", "tables"}));
    EXPECT_EQ(document.value("poolSize"), QJsonValue(65536));
    const QJsonObject tables = document.value("tables").toObject();
    EXPECT_EQ(tables.keys(), (QStringList{"Ai", "Ao", "Au", "Ax", "Ay", "Az", "B", "C", "F", "G", "K", "Pa", "Pe",
                                          "Se", "T", "V", "W"}));
    const QJsonObject ai = tables.value("Ai").toObject();
    EXPECT_EQ(ai.keys(), (QStringList{"globalNextAddr", "globalStartAddr", "localEndAddr", "localNextAddr",
                                      "modbusAddressesFixed", "nextModbusStartAddress", "typeCode", "typeName",
                                      "variables"}));
    EXPECT_EQ(ai.value("typeName"), QJsonValue(QStringLiteral("模拟量输入")));
    EXPECT_EQ(ai.value("globalStartAddr"), QJsonValue(0));
    EXPECT_EQ(ai.value("globalNextAddr"), QJsonValue(0));
    // The pool is split evenly: 65536 / 17 = 3855 whole addresses per table. Ai comes first
    // alphabetically and gets 0 to 3854. Its local counter starts at the end because local
    // addresses are handed out downwards, global ones upwards.
    EXPECT_EQ(ai.value("localEndAddr"), QJsonValue(3854));
    EXPECT_EQ(ai.value("localNextAddr"), QJsonValue(3854));
    EXPECT_EQ(ai.value("modbusAddressesFixed"), QJsonValue(false));
    EXPECT_EQ(ai.value("nextModbusStartAddress"), QJsonValue(0));
    EXPECT_EQ(ai.value("variables"), QJsonValue(QJsonArray()));

    // Adding under a code outside the catalogue still creates a table, which is written with the
    // type name of UNKNOWN.
    store()->addVariable("Zz", "odd", QString(), true, QString());
    const QJsonObject odd = store()->serialize().value("tables").toObject().value("Zz").toObject();
    EXPECT_EQ(odd.value("typeName"), QJsonValue(QStringLiteral("未知")));
}

TEST_F(VariablesDocumentTest, RoundTripRestoresVariablesAndFreezeButNotCounters)
{
    store()->addVariable("G", "g1", "别名", true, QString());
    store()->addVariable("G", "l1", QString(), false, "3");
    store()->addVariable("F", "f1", QString(), true, QString());
    store()->getTable("F")->setValue(0, 2.5f);
    // The freeze comes before g2 is added, so that g2 counts as new; the load below has to bring
    // back that isNew mark.
    store()->fixModbusAddresses();
    store()->addVariable("G", "g2", QString(), true, QString());
    const QJsonObject written = store()->serialize();

    SetUp();   // an empty store again
    // Created after SetUp so that it watches the new store and sees only the load. Loading emits
    // the signal once with the total of 4 (g1, l1, g2 and f1), not once per variable.
    QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
    store()->deserialize(written);
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 4);

    TypedVariableTable* g = store()->getTable("G");
    ASSERT_EQ(g->variables.size(), 3);
    EXPECT_EQ(g->getVariable(0)->alias, QStringLiteral("别名"));
    EXPECT_EQ(g->getVariable(1)->nodeId, QStringLiteral("3"));
    EXPECT_TRUE(g->getVariable(2)->isNew);
    EXPECT_TRUE(g->modbusAddressesFixed);
    // G holds three variables, so the next frozen index is 3, and g2's addition after the freeze
    // is included.
    EXPECT_EQ(g->nextModbusStartAddress, 3);
    // The value was set as the float 2.5 but comes back as the text "2.5"; its type is not
    // preserved.
    EXPECT_EQ(store()->getTable("F")->getValue(0), QVariant(QStringLiteral("2.5")));
    // G is tenth in alphabetical order, so nine shares lie before it: 9 * 3855 = 34695, up to
    // 38549.
    EXPECT_EQ(g->globalStartAddr, 9 * 3855);
    EXPECT_EQ(g->localEndAddr, 9 * 3855 + 3854);
    // Comparing whole documents also covers the address counters, which the load recomputes from
    // the entries and which must come out as they were.
    EXPECT_EQ(store()->serialize(), written);
}

TEST_F(VariablesDocumentTest, NewVariablesAfterALoadDoNotReuseLoadedAddresses)
{
    // The file's entries hold the bottom and top of G's share; the file's
    // counters are ignored on load, so the store must step past the entries.
    const int gStart = 9 * 3855;
    const int gEnd = gStart + 3854;
    // Every entry takes 2 addresses: a and b fill gStart to gStart + 3, so the next global one is
    // gStart + 4. The local l sits at gEnd - 2, and that address becomes the bound below which the
    // next local one must fit.
    QJsonObject tables{{"G", tableObject("G", QJsonArray{entryObject("G", "a", 0, gStart),
                                                          entryObject("G", "b", 1, gStart + 2),
                                                          entryObject("G", "l", 0, gEnd - 2, false)})}};
    store()->deserialize(QJsonObject{{"poolSize", 65536}, {"tables", tables}});
    TypedVariableTable* g = store()->getTable("G");
    EXPECT_EQ(g->globalNextAddr, gStart + 4);
    EXPECT_EQ(g->localNextAddr, gEnd - 2);

    const int global = store()->addVariable("G", "new", QString(), true, QString());
    const int local = store()->addVariable("G", "newLocal", QString(), false, "1");
    EXPECT_EQ(g->getVariable(global)->address, gStart + 4);
    // A local address is the bound minus the size: gEnd - 2 - 2 = gEnd - 4.
    EXPECT_EQ(g->getVariable(local)->address, gEnd - 4);
    expectDistinctAddresses(store());
}

TEST_F(VariablesDocumentTest, UnusableTablesObjectRebuildsAMinimalStore)
{
    store()->addVariable("G", "old", QString(), true, QString());
    store()->addVariable("Zz", "odd", QString(), true, QString());
    // Undefined stands for a document without the member; the others are present but are not
    // objects.
    const QJsonValue unusable[] = {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonArray{1}), QJsonValue("x"),
                                   QJsonValue(QJsonValue::Null)};
    // One store goes through all four rounds. The count stays at 4 each time, which shows that a
    // rebuild clears what the previous one created instead of adding to it.
    for (const QJsonValue& tables : unusable) {
        // QJsonDocument can only hold an array or an object, so the bare value is wrapped in an
        // array to print it.
        SCOPED_TRACE(QJsonDocument(QJsonArray{tables}).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject document{{"poolSize", 65536}};
        if (!tables.isUndefined())
            document.insert("tables", tables);
        QSignalSpy counts(store(), &TypedVariableManager::variableCountChanged);
        testsupport::LogCapture log;
        store()->deserialize(document);
        EXPECT_TRUE(log.contains("JSON中缺少tables对象或格式不正确"));
        EXPECT_EQ(store()->getAllTables().size(), 17);
        ASSERT_EQ(counts.count(), 1);
        EXPECT_EQ(counts.at(0).at(0).toInt(), 4);

        const QList<VariableEntry*> all = store()->getAllVariables();
        ASSERT_EQ(all.size(), 4);
        for (int k = 1; k <= 4; ++k) {
            // Names, aliases and indexes count from 1 but list positions from 0, so Pa1 with index
            // 1 is found at position 0.
            const VariableEntry* pa = all[k - 1];
            EXPECT_EQ(pa->typeCode, QStringLiteral("Pa"));
            EXPECT_EQ(pa->name, QStringLiteral("Pa%1").arg(k));
            EXPECT_EQ(pa->alias, QStringLiteral("轴%1物理位置").arg(k));
            EXPECT_EQ(pa->index, k);
            EXPECT_TRUE(pa->isGlobal);
            EXPECT_EQ(pa->address, -1);
        }
        TypedVariableTable* pa = store()->getTable("Pa");
        // Four Pa variables of 4 bytes each advance the counter by 16, although the entries
        // themselves carry the address -1.
        EXPECT_EQ(pa->globalNextAddr, pa->globalStartAddr + 16);
    }
}

TEST_F(VariablesDocumentTest, EmptyTablesObjectDropsOnlyUnknownCodes)
{
    store()->addVariable("G", "kept", QString(), true, QString());
    store()->addVariable("Zz", "odd", QString(), true, QString());
    // An empty object is still a usable one, so nothing is rebuilt: tables of known types that the
    // document omits keep their variables, and only the table of the unknown code Zz goes.
    store()->deserialize(parse(R"({"poolSize": 65536, "tables": {}})"));
    EXPECT_EQ(store()->getTable("Zz"), nullptr);
    EXPECT_EQ(store()->getAllTables().size(), 17);
    ASSERT_NE(store()->findVariable("kept"), nullptr);
    expectDistinctAddresses(store());
}

TEST_F(VariablesDocumentTest, BadMembersAreSkippedWithWarnings)
{
    store()->addVariable("G", "g-old", QString(), true, QString());
    store()->addVariable("Pa", "pa-old", QString(), true, QString());
    store()->addVariable("T", "t-old", QString(), true, QString());

    // Entries are judged by their own type code. An empty one and "Q" are rejected, but "G" is
    // valid and stays in table F although it names another type. The bare 7 is no object and is
    // reported by its place counted from 1, hence number 4.
    const QJsonArray fVariables{entryObject("", "noCode", 0, 0), entryObject("Q", "badCode", 1, 0),
                                entryObject("G", "otherCode", 2, 0), QJsonValue(7)};
    QJsonObject wrongCode = tableObject("X9", QJsonArray{});
    const QJsonObject tables{{"G", 5}, {"Pa", 5}, {"Nope", QJsonObject()}, {"F", tableObject("F", fVariables)},
                             {"K", wrongCode}};
    // Starts after the setup calls so that the exact list of warnings below contains only those of
    // the load.
    testsupport::LogCapture log;
    store()->deserialize(QJsonObject{{"poolSize", "big"}, {"tables", tables}});

    EXPECT_EQ(store()->getPoolSize(), 65536);
    // The same bad value 5 has different effects: the G table is emptied, whereas the Pa table
    // keeps its old variable.
    EXPECT_TRUE(store()->getTable("G")->variables.isEmpty());
    EXPECT_NE(store()->findVariable("pa-old"), nullptr);
    EXPECT_NE(store()->findVariable("t-old"), nullptr);   // not in the document: untouched
    EXPECT_EQ(store()->getTable("Nope"), nullptr);
    // The table stays under the key K but takes over the type code written inside it, even one
    // that is unknown.
    EXPECT_EQ(store()->getTable("K")->typeCode, QStringLiteral("X9"));
    EXPECT_EQ(namesOf(store()->getTable("F")->getAllVariables()), QStringList{"otherCode"});
    // The order is part of the check: pool size first, then the tables in alphabetical key order,
    // F, G, Nope, Pa. K loads without a warning.
    EXPECT_EQ(log.texts("warning"),
              (QStringList{"变量数据的“poolSize”不是整数，已按 65536 读取", "跳过无效的变量条目：类型代码= ",
                           "跳过无效的变量条目：类型代码= Q", "变量表 F 的第 4 个变量不是JSON对象，已丢弃",
                           "类型 G 的数据格式不正确", "跳过无效的类型代码: Nope", "类型 Pa 的数据格式不正确"}));
}

TEST_F(VariablesDocumentTest, TableReaderTakesDefaultsForMistypedCounters)
{
    TypedVariableTable table(QStringLiteral("G"));
    // Here the table reads itself without a store, so the counters are taken from the text: 12 and
    // 3 arrive. 1.5 is not whole, "4" is a string and 5e10 exceeds a 32-bit int, so each becomes
    // 0. The flag must be a real boolean, so 1 reads as false, and "variables" must be an array.
    // With no typeCode given, the constructor's code stays.
    table.deserialize(parse(R"({"globalStartAddr": 1.5, "globalNextAddr": "4", "localEndAddr": 5e10,
                                "localNextAddr": 12, "modbusAddressesFixed": 1,
                                "nextModbusStartAddress": 3, "variables": {}})"));
    EXPECT_EQ(table.typeCode, QStringLiteral("G"));
    EXPECT_EQ(table.globalStartAddr, 0);
    EXPECT_EQ(table.globalNextAddr, 0);
    EXPECT_EQ(table.localEndAddr, 0);
    EXPECT_EQ(table.localNextAddr, 12);
    EXPECT_FALSE(table.modbusAddressesFixed);
    EXPECT_EQ(table.nextModbusStartAddress, 3);
    EXPECT_TRUE(table.variables.isEmpty());
}

TEST_F(VariablesDocumentTest, SmallerPoolFromTheDocument)
{
    store()->deserialize(parse(R"({"poolSize": 32768, "tables": {}})"));
    EXPECT_EQ(store()->getPoolSize(), 32768);
    // 32768 / 17 = 1927.5, rounded down to 1927 per table; Ao is second alphabetically and starts
    // after one share.
    EXPECT_EQ(store()->getTable("Ao")->globalStartAddr, 1927);
    EXPECT_EQ(store()->getTable("Ao")->rangeSize, 1927);
}

TEST_F(VariablesDocumentTest, FileRoundTripAndFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("vars.json");
    store()->addVariable("V", "v1", QString(), true, QString());
    ASSERT_TRUE(store()->saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    EXPECT_TRUE(text.contains("\n    \"poolSize\": 65536"));   // indented

    // Empties the store so that v1 can only have come from the file.
    SetUp();
    ASSERT_TRUE(store()->loadFromFile(path));
    EXPECT_NE(store()->findVariable("v1"), nullptr);

    testsupport::LogCapture log;
    // The directory "none" does not exist. Reading fails as expected, and saving fails too because
    // it does not create directories.
    const QString missing = dir.filePath("none/vars.json");
    EXPECT_FALSE(store()->loadFromFile(missing));
    EXPECT_TRUE(log.contains("Failed to open file for reading: " + missing));
    EXPECT_FALSE(store()->saveToFile(missing));
    EXPECT_TRUE(log.contains("Failed to open file for writing: " + missing));

    const QString broken = dir.filePath("broken.json");
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{ not json");
    // Closing flushes the buffered text to disk; otherwise the load could find an empty file.
    out.close();
    EXPECT_FALSE(store()->loadFromFile(broken));
    EXPECT_TRUE(log.contains("Failed to parse JSON: " + broken));
    EXPECT_NE(store()->findVariable("v1"), nullptr);   // untouched

    const QString array = dir.filePath("array.json");
    QFile arrayFile(array);
    ASSERT_TRUE(arrayFile.open(QIODevice::WriteOnly));
    arrayFile.write("[1, 2]");
    arrayFile.close();
    // Valid JSON with the wrong root counts as success: an array holds no tables object, so the
    // store is rebuilt and v1 is lost. Text that does not parse, as above, returns false and
    // leaves the store alone.
    EXPECT_TRUE(store()->loadFromFile(array));
    EXPECT_EQ(store()->getAllVariables().size(), 4);   // the rebuild's Pa1 to Pa4
}

// A file's index outside its type's block (V1926, T1926) is dropped with a
// warning naming the variable, and a frozen numbering that stands past the
// block goes on after the largest index read; every repair is reported.
TEST_F(VariablesDocumentTest, OutOfBlockIndexesAndFrozenStartsAreRepairedAtLoad)
{
    const QJsonObject tables{
        {"V", tableObject("V", QJsonArray{entryObject("V", "V1926", 1926, 0), entryObject("V", "V3", 3, 0)})},
        {"T", tableObject("T", QJsonArray{entryObject("T", "T1926", 1926, 0)})},
        {"G", tableObject("G", QJsonArray{entryObject("G", "G7", 7, 0)}, true, 2147483647)},
        {"W", tableObject("W", QJsonArray{}, true, -5)},
        {"C", tableObject("C", QJsonArray{}, true, 4436)}};   // one past the end: full, not damaged
    testsupport::LogCapture log;
    QStringList repairs;
    store()->deserialize(QJsonObject{{"poolSize", 65536}, {"tables", tables}}, &repairs);

    const QStringList expected{"变量 T1926 的序号 1926 超出范围（T 类型的序号应在 0 到 99 之间），已丢弃",
                               "变量 V1926 的序号 1926 超出范围（V 类型的序号应在 0 到 499 之间），已丢弃",
                               "G 类型的下一个序号 2147483647 超出范围（G 类型的序号应在 0 到 4999 之间），已改为 8",
                               "W 类型的下一个序号 -5 超出范围（W 类型的序号应在 0 到 12999 之间），已改为 0"};
    // Repairs are listed in table order, G, T, V, W, while the expected lines are written in
    // another order, hence the indexing. C is absent because its 4436 is accepted.
    EXPECT_EQ(repairs, QStringList({expected[2], expected[0], expected[1], expected[3]}));
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    EXPECT_EQ(namesOf(store()->getTable("V")->getAllVariables()), QStringList{"V3"});
    EXPECT_TRUE(store()->getTable("T")->variables.isEmpty());
    // The next index may equal the end of the block, one past the last usable 4435, and is kept as
    // it was read.
    EXPECT_EQ(store()->getTable("C")->nextModbusStartAddress, 4436);

    const int position = store()->addVariable("G", "next", QString(), true, QString());
    ASSERT_GE(position, 0);
    // addVariable returns a position in the list, not the index. The new variable takes index 8,
    // following G7, which proves that the replaced start value is really used.
    EXPECT_EQ(store()->getTable("G")->getVariable(position)->index, 8);

    // Without a list to fill the reader still reads and warns.
    SetUp();
    store()->deserialize(QJsonObject{{"poolSize", 65536}, {"tables", tables}});
    EXPECT_EQ(namesOf(store()->getTable("V")->getAllVariables()), QStringList{"V3"});
}

// Each part of the variables document the reader could not use is one line
// of the load's report.
TEST_F(VariablesDocumentTest, UnreadablePartsAreReported)
{
    // The last document comes from the fresh store while the array is being built, before the loop
    // loads anything, so it must produce no line. The first three have no poolSize, and that
    // absence is not reported.
    const struct {
        QJsonObject document;
        QStringList repairs;
    } cases[] = {
        {QJsonObject{{"tables", QJsonArray{}}}, {"变量数据缺少变量表“tables”或其格式不正确，已重建为默认变量"}},
        {QJsonObject{{"tables", QJsonObject{{"G", 5}, {"Nope", QJsonObject()}}}},
         {"变量表 G 的格式不正确，未读取", "未知的变量类型“Nope”，其变量表未读取"}},
        {QJsonObject{{"tables", QJsonObject{{"F", tableObject("F", QJsonArray{entryObject("Q", "bad", 1, 0)})}}}},
         {"变量 bad 的类型代码“Q”无效，已丢弃"}},
        {store()->serialize(), {}},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture quiet;
        // A new list for every case keeps lines of an earlier load out of the comparison.
        QStringList repairs;
        store()->deserialize(c.document, &repairs);
        EXPECT_EQ(repairs, c.repairs) << c.repairs.join(", ").toStdString();
    }
}
