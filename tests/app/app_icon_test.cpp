// The application icon at the sizes the title bar and the task bar show it
// (16, 24 and 32 pixels): the two cards, their title strips and the wire
// between them each stand apart in colours of their own, on whole pixels,
// where a picture scaled down from the large one blurs them into one smudge.
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

enum class Part { Tile, Card, FirstTitle, SecondTitle, Wire, Blend };

double distance(QRgb a, QRgb b)
{
    return std::hypot(std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b)), qBlue(a) - qBlue(b));
}

// What a pixel shows, told by its colour: one of the icon's own colours
// (the tile's anywhere between its top and bottom colours), or a blend.
Part partOf(QRgb pixel)
{
    constexpr double kClose = 24;
    const struct {
        QRgb colour;
        Part part;
    } colours[] = {{qRgb(0xf4, 0xf7, 0xfa), Part::Card},
                   {qRgb(0x27, 0xae, 0x60), Part::FirstTitle},
                   {qRgb(0x8e, 0x44, 0xad), Part::SecondTitle},
                   {qRgb(0xf5, 0xb0, 0x41), Part::Wire}};
    for (const auto& c : colours)
        if (distance(pixel, c.colour) < kClose)
            return c.part;
    const QRgb top = qRgb(0x2b, 0x5d, 0x8c);
    const QRgb bottom = qRgb(0x16, 0x2f, 0x4d);
    for (int step = 0; step <= 16; ++step) {
        const auto mix = [step](int from, int to) { return from + (to - from) * step / 16; };
        if (distance(pixel, qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)),
                                 mix(qBlue(top), qBlue(bottom))))
            < kClose)
            return Part::Tile;
    }
    return Part::Blend;
}

// The pixels of the icon, each told as a part; a pixel not wholly opaque
// (the tile's rounded corners) is the tile.
struct Picture {
    explicit Picture(const QImage& image)
        : side(image.width())
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb pixel = image.pixel(x, y);
                parts.push_back(qAlpha(pixel) < 255 ? Part::Tile : partOf(pixel));
                translucent += qAlpha(pixel) < 255 && !inCorner(x, y);
            }
    }
    Part at(int x, int y) const { return parts[std::size_t(y * side + x)]; }
    bool inCorner(int x, int y) const
    {
        const int reach = side / 5;
        return (x < reach || x >= side - reach) && (y < reach || y >= side - reach);
    }
    // The 4-connected regions of one part, as sets of pixel indices.
    std::vector<std::set<int>> regionsOf(Part part) const
    {
        std::vector<std::set<int>> regions;
        std::vector<bool> seen(parts.size());
        for (int start = 0; start < int(parts.size()); ++start) {
            if (seen[std::size_t(start)] || parts[std::size_t(start)] != part)
                continue;
            std::set<int> region;
            std::vector<int> open{start};
            seen[std::size_t(start)] = true;
            while (!open.empty()) {
                const int at = open.back();
                open.pop_back();
                region.insert(at);
                for (const int next : neighbours(at))
                    if (!seen[std::size_t(next)] && parts[std::size_t(next)] == part) {
                        seen[std::size_t(next)] = true;
                        open.push_back(next);
                    }
            }
            regions.push_back(region);
        }
        return regions;
    }
    std::vector<int> neighbours(int at) const
    {
        std::vector<int> result;
        const int x = at % side;
        const int y = at / side;
        if (x > 0)
            result.push_back(at - 1);
        if (x + 1 < side)
            result.push_back(at + 1);
        if (y > 0)
            result.push_back(at - side);
        if (y + 1 < side)
            result.push_back(at + side);
        return result;
    }
    // How many pairs of side-by-side pixels join the two regions.
    int touching(const std::set<int>& a, const std::set<int>& b) const
    {
        int pairs = 0;
        for (const int at : a)
            for (const int next : neighbours(at))
                pairs += b.count(next) > 0;
        return pairs;
    }
    // The mean of a region's pixels, as x + y: smaller is nearer the top left.
    double placeOf(const std::set<int>& region) const
    {
        double sum = 0;
        for (const int at : region)
            sum += at % side + at / side;
        return sum / double(region.size());
    }

    int side;
    std::vector<Part> parts;
    int translucent = 0;
};

TEST(AppIconTest, AtTheTitleAndTaskBarSizesCardsAndWireStandApart)
{
    const QIcon icon(QStringLiteral(":/img/app.ico"));
    for (const int side : {16, 24, 32}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        const Picture picture(image);
        EXPECT_EQ(picture.translucent, 0) << "the tile fills the picture to its edges";
        const auto blends = std::count(picture.parts.begin(), picture.parts.end(), Part::Blend);
        EXPECT_LE(blends, side / 2) << "pixels of no part's colour";

        const auto cards = picture.regionsOf(Part::Card);
        const auto wires = picture.regionsOf(Part::Wire);
        const auto firstTitles = picture.regionsOf(Part::FirstTitle);
        const auto secondTitles = picture.regionsOf(Part::SecondTitle);
        ASSERT_EQ(cards.size(), 2u) << "two cards";
        ASSERT_EQ(wires.size(), 1u) << "one wire";
        ASSERT_EQ(firstTitles.size(), 1u);
        ASSERT_EQ(secondTitles.size(), 1u);
        EXPECT_GE(int(wires[0].size()), side) << "a wire that shows";
        // The wire joins the two cards at its ends only, no wider than it is
        // thick; elsewhere the tile shows between them.
        for (const auto& card : cards) {
            EXPECT_GE(picture.touching(wires[0], card), 1) << "the wire reaches each card";
            EXPECT_LE(picture.touching(wires[0], card), side / 8) << "the wire runs apart from the cards";
        }
        // The green-titled card at the top left, the purple one at the
        // bottom right, each strip on its card.
        const bool firstIsUpper = picture.placeOf(cards[0]) < picture.placeOf(cards[1]);
        const auto& upper = firstIsUpper ? cards[0] : cards[1];
        const auto& lower = firstIsUpper ? cards[1] : cards[0];
        EXPECT_GE(picture.touching(firstTitles[0], upper), 2);
        EXPECT_GE(picture.touching(secondTitles[0], lower), 2);
        EXPECT_EQ(picture.touching(firstTitles[0], lower), 0);
        EXPECT_EQ(picture.touching(secondTitles[0], upper), 0);
    }
}

} // namespace
