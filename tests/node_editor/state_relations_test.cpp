/*
 * Pins how a cell of row numbers such as "3,1" becomes state names and back over one shared table,
 * and how choosing partners for one state keeps the map of states mutual.
 */
#include "node_editor/state_relations.h"

#include <gtest/gtest.h>

namespace {

using staterelations::StateRow;

QString S(const char* s) { return QString::fromUtf8(s); }

const QList<StateRow> kRows = {{S("1"), S("停止")}, {S("2"), S("运行")}, {S("3"), S("报警")}, {S("4"), S("")}};

TEST(StateRelations, CellNamesTheNumberedRows)
{
    // Pieces are trimmed and empty ones dropped, so "  1,,3 " gives rows 1 and 3; the names come
    // out in the cell's order, not the table's.
    struct Case {
        const char* cell;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"  1,,3 ", {S("停止"), S("报警")}},
        {"3, 1", {S("报警"), S("停止")}},
        {"9", {}},          // no such row
        {"4,2", {S("运行")}},   // a row without a name
        {" , ,", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(staterelations::namesOfCell(S(c.cell), kRows), c.names) << c.cell;
}

TEST(StateRelations, CellOfNamesKeepsListOrderAndSkipsNamesWithoutRow)
{
    EXPECT_EQ(staterelations::cellOfNames({S("报警"), S("停止")}, kRows), S("3,1"));
    EXPECT_EQ(staterelations::cellOfNames({S("报警"), S("无"), S("运行")}, kRows), S("3,2"));
    EXPECT_EQ(staterelations::cellOfNames({}, kRows), QString());
}

TEST(StateRelations, ChoiceStaysSymmetric)
{
    QMap<QString, QStringList> mutex;
    mutex.insert(S("运行"), {S("报警")});
    // 运行 starts with 报警 as its partner and keeps it, with 停止 appended behind; 报警, absent from the
    // map until now, gets an entry of its own.
    QStringList changed = staterelations::applyChoice(mutex, S("停止"), {S("报警"), S("运行")});
    EXPECT_EQ(mutex.value(S("停止")), (QStringList{S("报警"), S("运行")}));
    EXPECT_EQ(mutex.value(S("运行")), (QStringList{S("报警"), S("停止")}));
    EXPECT_EQ(mutex.value(S("报警")), (QStringList{S("停止")}));
    EXPECT_EQ(changed, (QStringList{S("报警"), S("运行")}));

    // Unticking one removes every occurrence of the edited state there.
    mutex[S("运行")] << S("停止");
    // 报警 already lists 停止, so only 运行, where 停止 now stands twice, is reported as changed.
    changed = staterelations::applyChoice(mutex, S("停止"), {S("报警")});
    EXPECT_EQ(mutex.value(S("运行")), (QStringList{S("报警")}));
    EXPECT_EQ(changed, (QStringList{S("运行")}));

    // The same choice again changes no partner.
    EXPECT_TRUE(staterelations::applyChoice(mutex, S("停止"), {S("报警")}).isEmpty());
}

} // namespace
