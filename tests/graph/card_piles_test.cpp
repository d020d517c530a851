// Which cards of a pile on one spot lie too deep to be seen: by what the
// cards above let through, in the order the cards stack, and again after a
// card of the pile leaves, moves or comes back.
#include "graph/card_piles.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A card of a case, in the order the cards came: where it lies (one of a
// few places), how much it lets through and its z-value.
struct PiledCard {
    int place = 0;
    double letThrough = 0.11;   // the default body colour "#E3212121"
    qreal z = 0;
};

CardPiles::Place placeNumber(int place)
{
    // Places 0 and 1 share a rectangle; place 1 has its sockets elsewhere.
    if (place == 1)
        return {QRectF(0, 0, 300, 400), 4, 77};
    return {QRectF(500.0 * place, 0, 300, 400), 4, 42};
}

// Cards 0, 1, ... by their number in a case.
const void* idOf(int number)
{
    static char cards[64];
    return &cards[number];
}

struct PileCase {
    const char* what;
    std::vector<PiledCard> cards;
    std::vector<int> buried;
};

void PrintTo(const PileCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

std::vector<PiledCard> many(int count, PiledCard card = {})
{
    return std::vector<PiledCard>(size_t(count), card);
}

std::vector<int> numbers(int from, int to)
{
    std::vector<int> all;
    for (int n = from; n <= to; ++n)
        all.push_back(n);
    return all;
}

std::vector<PiledCard> joined(std::vector<PiledCard> a, const std::vector<PiledCard>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PileTest : public ::testing::TestWithParam<PileCase> {
protected:
    static std::vector<int> buriedOf(const CardPiles& piles, int count)
    {
        std::vector<int> buried;
        for (int n = 0; n < count; ++n) {
            if (piles.isBuried(idOf(n)))
                buried.push_back(n);
        }
        return buried;
    }
};

TEST_P(PileTest, CardsUnderWhatCannotLetThroughAPixelAreBuried)
{
    const PileCase& c = GetParam();
    CardPiles piles;
    for (size_t n = 0; n < c.cards.size(); ++n) {
        const PiledCard& card = c.cards[n];
        piles.put({idOf(int(n)), placeNumber(card.place), card.z, quint64(n), card.letThrough});
    }
    const auto changed = piles.settle();
    EXPECT_EQ(buriedOf(piles, int(c.cards.size())), c.buried);
    EXPECT_EQ(piles.buriedCount(), int(c.buried.size()));
    EXPECT_EQ(changed.size(), c.buried.size()) << "only the buried are told, once each";
}

INSTANTIATE_TEST_SUITE_P(
    Piles, PileTest,
    ::testing::Values(
        // 0.11 ^ 3 is less than half a step of a colour channel, 0.11 ^ 2 is not.
        PileCase{"ten cards of the default colours leave the top three", many(10), numbers(0, 6)},
        PileCase{"ten opaque cards leave the top one", many(10, {0, 0.0}), numbers(0, 8)},
        PileCase{"cards that let everything through bury nothing", many(10, {0, 1.0}), {}},
        // 0.5 ^ 9 = 0.00195 lies just below 0.5 / 255 = 0.00196, 0.5 ^ 8 well above.
        PileCase{"half-through cards bury what lies under nine of them", many(12, {0, 0.5}), numbers(0, 2)},
        PileCase{"a card that lets everything through covers nothing",
                 joined(many(5, {0, 0.0}), many(1, {0, 1.0})), numbers(0, 3)},
        PileCase{"cards on places of their own bury nothing",
                 {{0, 0.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}}, {}},
        PileCase{"a card on the same rectangle with its sockets elsewhere is not under the others",
                 joined(many(1, {1, 0.0}), many(3, {0, 0.0})), numbers(1, 2)},
        PileCase{"a higher z-value stacks above the cards that came later",
                 joined(many(3, {0, 0.0, 1}), many(3, {0, 0.0, 0})), {0, 1, 3, 4, 5}}));

TEST(PileChangesTest, ACardThatLeavesUncoversWhatItBuriedAndTellsItself)
{
    CardPiles piles;
    for (int n = 0; n < 5; ++n)
        piles.put({idOf(n), placeNumber(0), 0, quint64(n), 0.0});
    piles.settle();
    ASSERT_EQ(piles.buriedCount(), 4);

    // The top card goes: the one beneath it is seen now, and only it.
    piles.take(idOf(4));
    auto changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(3), false)));

    // A buried card that goes is told as no longer buried; the others stay.
    piles.take(idOf(1));
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(1), false)));
    EXPECT_EQ(piles.buriedCount(), 2);

    // A card that moves away and back in one pass lies in its pile once;
    // moved away for good, it uncovers the next one.
    piles.put({idOf(3), placeNumber(2), 0, 3, 0.0});
    piles.put({idOf(3), placeNumber(0), 0, 3, 0.0});
    EXPECT_TRUE(piles.settle().empty());
    EXPECT_EQ(piles.buriedCount(), 2);
    piles.put({idOf(3), placeNumber(2), 0, 3, 0.0});
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(2), false)));

    // A card coming back on top buries the top one again.
    piles.put({idOf(3), placeNumber(0), 0, 3, 0.0});
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(2), true)));

    // Moved, a card takes its sockets, stacking and colours along: away it
    // uncovers the top card, back on top it buries it again.
    piles.move(idOf(3), placeNumber(2).rect);
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(2), false)));
    piles.move(idOf(3), placeNumber(0).rect);
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(2), true)));
    // A card in no pile stays out of them.
    piles.move(idOf(9), placeNumber(0).rect);
    EXPECT_TRUE(piles.settle().empty());
    EXPECT_FALSE(piles.isBuried(idOf(9)));

    // A card whose colours come to let everything through covers nothing.
    piles.put({idOf(3), placeNumber(0), 0, 3, 1.0});
    changed = piles.settle();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (std::pair<const void*, bool>(idOf(2), false)));
}

} // namespace
