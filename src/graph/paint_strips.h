#pragma once

#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QRectF>

class QPainter;

// Draws `source` of a picture onto `target`, both in device pixels (the
// painter's transform is ignored), in strips of a few dozen rows. The raster
// engine spreads one draw of a hundred rows or more over worker threads and
// waits for them; for pictures of the size of a card, waking the threads
// costs several times the draw itself. The target is rounded to whole
// pixels, so the strips join without seams whatever the scale.
namespace paintstrips {

// Rows per strip: well under the hundred at which the engine hands the rows
// of one draw to worker threads.
constexpr int kRowsPerStrip = 48;

void drawInStrips(QPainter* painter, const QRectF& target, const QImage& image, const QRectF& source);

// Whether a picture of a shape, drawn once and copied on whole device
// pixels, gives what `painter` would draw of the shape: a raster device at
// its own resolution, a transform that only scales (up) and moves, full
// opacity and plain source-over drawing. Vector devices (print, export)
// keep their shapes.
bool copiesPictures(const QPainter* painter);
void drawInStrips(QPainter* painter, const QRectF& target, const QPixmap& pixmap, const QRectF& source);

// The application's style, except that scroll bars are drawn in pieces
// along their length, each the whole bar clipped to at most
// kBarPieceLength pixels. A line along a bar reaches the engine as a span
// per pixel and a fill across it as one per row; a canvas's bars are as
// long as the window, so each such line and fill would otherwise wake the
// worker threads at every zoom step, which moves the sliders. Set on the
// bars with QWidget::setStyle; it does not own them.
constexpr int kBarPieceLength = 90;

class StripPaintedBarStyle : public QProxyStyle {
public:
    // Over the style the application uses now.
    StripPaintedBarStyle();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace paintstrips
