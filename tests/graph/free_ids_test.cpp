// How new items of one kind are numbered within a limit, at limits small
// enough to hold every id: the counter's next below the limit, then the
// lowest free id, and none once every id up to the limit is held.
#include "graph/free_ids.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>

#include <optional>

namespace {

using Ids = QList<std::optional<quint32>>;

struct TakeCase {
    const char* what;
    quint32 counter;
    quint32 largest;
    QSet<quint32> held;
    std::optional<quint32> taken;
    quint32 counterAfter;
};

TEST(FreeIdsTest, TakeGivesTheCountersNextThenTheLowestFreeThenNone)
{
    const TakeCase cases[] = {
        {"below the limit", 2, 5, {1, 2}, 3, 3},
        {"one below the limit", 4, 5, {1, 2, 3, 4}, 5, 5},
        {"at the limit, one free", 5, 5, {1, 2, 4, 5}, 3, 5},
        {"at the limit, every id held", 5, 5, {1, 2, 3, 4, 5}, std::nullopt, 5},
        {"past the limit, every id held", 7, 5, {1, 2, 3, 4, 5}, std::nullopt, 7},
    };
    for (const TakeCase& c : cases) {
        quint32 counter = c.counter;
        const std::optional<quint32> taken = freeids::take(counter, c.largest, [&c] {
            return freeids::Cursor(1, 1, c.largest, [&c](quint32 id) { return c.held.contains(id); }).take();
        });
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(counter, c.counterAfter) << c.what;
    }
}

struct RunCase {
    const char* what;
    quint32 counter;
    quint32 largest;
    QSet<quint32> held;   // by the document's items
    Ids taken;            // what the run hands out, one after another
};

// A run holds what it handed out: none comes twice, also once the counter
// has reached the limit during the run, and none lies beyond the limit.
TEST(FreeIdsTest, ARunHandsOutEachFreeIdOnceWithinTheLimit)
{
    const RunCase cases[] = {
        {"at the limit", 5, 5, {2, 4}, {1, 3, 5, std::nullopt, std::nullopt}},
        {"reaching the limit", 3, 5, {1, 3}, {4, 5, 2, std::nullopt}},
        {"reaching the limit, every id held", 3, 5, {1, 2, 3}, {4, 5, std::nullopt}},
        {"with nothing held", 0, 3, {}, {1, 2, 3, std::nullopt}},
    };
    for (const RunCase& c : cases) {
        quint32 counter = c.counter;
        int gathered = 0;
        freeids::Run run(counter, c.largest, [&] {
            ++gathered;
            return c.held;
        });
        Ids taken;
        for (qsizetype i = 0; i < c.taken.size(); ++i)
            taken << run.take();
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_LE(counter, c.largest) << c.what;
        // The document's ids are gathered once, and only at the limit.
        EXPECT_EQ(gathered, c.taken.size() > qsizetype(c.largest - c.counter) ? 1 : 0) << c.what;
    }
}

// The cursor goes on from where it starts, wraps to the smallest id and
// stops once every id of the range was looked at.
TEST(FreeIdsTest, TheCursorWrapsOnceAroundTheRange)
{
    const QSet<quint32> held{2, 5};
    freeids::Cursor cursor(4, 1, 5, [&held](quint32 id) { return held.contains(id); });
    Ids taken;
    for (int i = 0; i < 5; ++i)
        taken << cursor.take();
    EXPECT_EQ(taken, (Ids{4, 1, 3, std::nullopt, std::nullopt}));
}

} // namespace
