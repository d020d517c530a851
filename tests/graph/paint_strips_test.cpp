// Pictures drawn in strips look as one draw of the whole picture would.
#include "graph/paint_strips.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

// A picture with detail in every row and column, partly transparent.
QImage patterned(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256, 128 + (x + y) % 128));
    return image;
}

QImage canvas()
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromString("#303030"));
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

struct StripCase {
    const char* what;
    QSize picture;
    QRectF target;
    bool smooth;
    int tolerance;   // largest channel difference from one draw
};

void PrintTo(const StripCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class PaintStripsTest : public testing::TestWithParam<StripCase> {};

TEST_P(PaintStripsTest, LooksAsOneDrawOfTheWholePicture)
{
    const StripCase& c = GetParam();
    const QImage picture = patterned(c.picture);
    QImage inStrips = canvas();
    QImage atOnce = canvas();
    {
        QPainter painter(&inStrips);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(3, 3);   // ignored: the target is in device pixels
        paintstrips::drawInStrips(&painter, c.target, picture, QRectF(picture.rect()));
        EXPECT_EQ(painter.worldTransform(), QTransform::fromScale(3, 3)) << "the painter is left as it was";
    }
    {
        QPainter painter(&atOnce);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
        painter.drawImage(QRectF(c.target.toRect()), picture, QRectF(picture.rect()));
    }
    EXPECT_LE(largestDifference(inStrips, atOnce), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PaintStripsTest,
    testing::Values(
        // A card picture copied pixel for pixel: exactly the same pixels.
        StripCase{"copy", QSize(300, 350), QRectF(20, 10, 300, 350), false, 0},
        StripCase{"copy, fewer rows than a strip", QSize(100, 30), QRectF(5, 7, 100, 30), false, 0},
        StripCase{"copy, whole strips", QSize(60, 3 * paintstrips::kRowsPerStrip), QRectF(0, 0, 60, 144), false, 0},
        // A panel picture scaled smoothly: strips sample the rows next to
        // them as one draw does, so no seam shows at their edges.
        StripCase{"reduced", QSize(280, 358), QRectF(10.3, 20.6, 112.5, 143.9), true, 2},
        StripCase{"enlarged a little", QSize(140, 180), QRectF(0, 0, 190, 240), true, 2}),
    [](const testing::TestParamInfo<StripCase>& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

struct BarCase {
    const char* what;
    Qt::Orientation orientation;
    QSize size;
};

void PrintTo(const BarCase& c, std::ostream* out) { testsupport::printCaseName(out, c.what); }

class StripPaintedBarTest : public testing::TestWithParam<BarCase> {};

int pixelsDiffering(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Pieced together, a scroll bar has the pixels the style gives it at once,
// but for a few smoothed pixels where a line ends near a piece's edge.
TEST_P(StripPaintedBarTest, LooksAsTheStyleDrawsIt)
{
    const BarCase& c = GetParam();
    paintstrips::StripPaintedBarStyle style;
    QScrollBar bar(c.orientation);
    bar.resize(c.size);
    bar.setRange(0, 1000);
    bar.setPageStep(120);
    bar.setValue(437);
    const QImage atOnce = bar.grab().toImage();
    bar.setStyle(&style);
    const QImage inPieces = bar.grab().toImage();
    ASSERT_EQ(inPieces.size(), atOnce.size());
    EXPECT_LE(pixelsDiffering(inPieces, atOnce), 4);
    EXPECT_LE(largestDifference(inPieces, atOnce), 24);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, StripPaintedBarTest,
    testing::Values(BarCase{"upright", Qt::Vertical, QSize(15, 1000)},
                    BarCase{"lying", Qt::Horizontal, QSize(1600, 15)},
                    BarCase{"whole_pieces", Qt::Vertical, QSize(15, 3 * paintstrips::kBarPieceLength)},
                    BarCase{"shorter_than_a_piece", Qt::Horizontal, QSize(paintstrips::kBarPieceLength - 10, 15)}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.what); });

} // namespace
