// Where the children of a group stand, as ChildPlaces tells it, against a
// plain list of the group's children in their order.
#include "project_tree/child_places.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// One step of what happens to a group: children join at its end ('+', one
// already there moves to the end), leave it ('-'), the group holds exactly
// the children named from now on ('=', as after a move in the tree that the
// places learn again), or it is emptied ('0').
struct Step {
    char op;
    std::vector<int> children;
};

struct PlacesCase {
    const char* what;
    std::vector<Step> steps;
};

void PrintTo(const PlacesCase& c, std::ostream* out)
{
    testsupport::printCaseName(out, c.what);
}

std::vector<int> range(int from, int to)
{
    std::vector<int> children(size_t(to - from));
    std::iota(children.begin(), children.end(), from);
    return children;
}

std::vector<int> scrambled(int from, int to)
{
    std::vector<int> children = range(from, to);
    std::shuffle(children.begin(), children.end(), std::mt19937(96));
    return children;
}

class ChildPlacesTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(ChildPlacesTest, EachChildStandsWhereTheGroupHasIt)
{
    int named = 0;
    for (const Step& step : GetParam().steps)
        for (int child : step.children)
            named = std::max(named, child + 1);
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    for (int i = 0; i < named; ++i)
        items.push_back(std::make_unique<QTreeWidgetItem>());

    ChildPlaces places;
    std::vector<int> group;   // the children in their order
    const auto leave = [&](int child) {
        const auto found = std::find(group.begin(), group.end(), child);
        if (found != group.end())
            group.erase(found);
    };
    int stepNumber = 0;
    for (const Step& step : GetParam().steps) {
        ++stepNumber;
        switch (step.op) {
        case '+':
            for (int child : step.children) {
                leave(child);
                group.push_back(child);
                places.appended(items[size_t(child)].get());
            }
            break;
        case '-':
            for (int child : step.children) {
                leave(child);
                places.removed(items[size_t(child)].get());
            }
            break;
        case '=': {
            group = step.children;
            QList<const QTreeWidgetItem*> children;
            for (int child : step.children)
                children.append(items[size_t(child)].get());
            places.reset(children);
            break;
        }
        case '0':
            group.clear();
            places.clear();
            break;
        }
        std::vector<int> expected(static_cast<size_t>(named), -1);
        for (size_t place = 0; place < group.size(); ++place)
            expected[size_t(group[place])] = int(place);
        std::vector<int> told(static_cast<size_t>(named));
        for (int child = 0; child < named; ++child)
            told[size_t(child)] = places.placeOf(items[size_t(child)].get());
        ASSERT_EQ(told, expected) << "after step " << stepNumber;
    }
    EXPECT_EQ(places.placeOf(nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ChildPlacesTest,
    ::testing::Values(
        PlacesCase{"children leave from the front", {{'+', range(0, 6)}, {'-', {0}}, {'-', {1}}, {'-', {2}}}},
        PlacesCase{"children leave from the back", {{'+', range(0, 6)}, {'-', {5}}, {'-', {4}}, {'-', {3}}}},
        PlacesCase{"children leave from the middle out", {{'+', range(0, 9)}, {'-', {4}}, {'-', {3}}, {'-', {5}},
                                                          {'-', {2}}, {'-', {6}}}},
        // Seventeen children, so that the places of children gone count
        // across every power of two below them.
        PlacesCase{"children leave around the powers of two",
                   {{'+', range(0, 17)}, {'-', {7}}, {'-', {15}}, {'-', {0}}, {'-', {16}}, {'-', {3}}, {'+', {17}}}},
        PlacesCase{"a child that left joins again at the end", {{'+', range(0, 4)}, {'-', {1}}, {'+', {1}}, {'-', {0}}}},
        PlacesCase{"a child added again without leaving moves to the end",
                   {{'+', range(0, 4)}, {'+', {0}}, {'-', {2}}, {'+', {2}}}},
        PlacesCase{"a child that is not there leaves nothing", {{'+', {0, 1}}, {'-', {2}}, {'-', {1}}, {'-', {1}}}},
        PlacesCase{"after a move the places are learned again, then follow removals",
                   {{'+', range(0, 5)}, {'=', {4, 1, 3, 0, 2}}, {'-', {1}}, {'+', {5}}, {'-', {4}}}},
        PlacesCase{"an emptied group starts again", {{'+', range(0, 3)}, {'-', {0}}, {'0', {}}, {'+', {2, 0}}}},
        // More children gone than there, past the thousand that are kept:
        // the places are compacted on the way.
        PlacesCase{"thousands leave in a scrambled order",
                   {{'+', range(0, 3000)}, {'-', scrambled(0, 1000)}, {'-', scrambled(1000, 2000)},
                    {'+', range(3000, 3100)}, {'-', scrambled(2000, 2990)}, {'-', {3050, 2995}}}}));

} // namespace
