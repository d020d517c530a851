#include "graph/paint_strips.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace paintstrips {

namespace {

void drawPiece(QPainter* painter, const QRectF& target, const QImage& image, const QRectF& source)
{
    painter->drawImage(target, image, source);
}

void drawPiece(QPainter* painter, const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    painter->drawPixmap(target, pixmap, source);
}

template <typename Picture>
void drawPictureInStrips(QPainter* painter, const QRectF& target, const Picture& picture, const QRectF& source)
{
    // On whole pixels each row of a strip is one span: with fractional edges
    // a smoothing painter splits every row into three and the strip would
    // reach the engine's threshold again.
    const QRect onDevice = target.toRect();
    if (onDevice.isEmpty() || source.isEmpty())
        return;
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::Antialiasing, false);
    const double sourceRowsPerRow = source.height() / onDevice.height();
    // Each strip draws a few source rows more on either side and is clipped
    // to its own rows: a smooth draw samples the rows next to its edges, and
    // with the source cut at the strip those would be missing (a seam).
    const double margin = 2 * std::max(1.0, sourceRowsPerRow);
    for (int top = onDevice.top(); top <= onDevice.bottom(); top += kRowsPerStrip) {
        const int rows = std::min(kRowsPerStrip, onDevice.bottom() + 1 - top);
        const double fromTop = std::max(source.top(), source.top() + (top - onDevice.top()) * sourceRowsPerRow - margin);
        const double fromBottom =
            std::min(source.bottom(), source.top() + (top + rows - onDevice.top()) * sourceRowsPerRow + margin);
        const QRectF from(source.left(), fromTop, source.width(), fromBottom - fromTop);
        const QRectF piece(onDevice.left(), onDevice.top() + (fromTop - source.top()) / sourceRowsPerRow,
                           onDevice.width(), (fromBottom - fromTop) / sourceRowsPerRow);
        painter->save();
        painter->setClipRect(QRect(onDevice.left(), top, onDevice.width(), rows), Qt::IntersectClip);
        drawPiece(painter, piece, picture, from);
        painter->restore();
    }
    painter->restore();
}

} // namespace

bool copiesPictures(const QPainter* painter)
{
    const QTransform transform = painter->worldTransform();
    return painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster
           && painter->device()->devicePixelRatioF() == 1.0 && transform.type() <= QTransform::TxScale
           && transform.m11() > 0 && transform.m22() > 0 && painter->opacity() == 1.0
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

void drawInStrips(QPainter* painter, const QRectF& target, const QImage& image, const QRectF& source)
{
    drawPictureInStrips(painter, target, image, source);
}

void drawInStrips(QPainter* painter, const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    drawPictureInStrips(painter, target, pixmap, source);
}

StripPaintedBarStyle::StripPaintedBarStyle() : QProxyStyle(QApplication::style()->name()) {}

void StripPaintedBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    const QRect bar = option->rect;
    const bool upright = bar.height() > bar.width();
    const int length = upright ? bar.height() : bar.width();
    // Pieces are pixels of the device: under any other transform than a
    // move the bar is drawn at once.
    if (control != CC_ScrollBar || length <= kBarPieceLength
        || painter->worldTransform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each piece is drawn on a picture of its own size, over which the
    // style cannot reach (it sets clips of its own), and then laid over the
    // bar's place: drawing over a clear picture and laying that over the
    // background gives what drawing over the background gives.
    const QPoint origin = painter->worldTransform().map(bar.topLeft());
    for (int from = 0; from < length; from += kBarPieceLength) {
        const int span = std::min(kBarPieceLength, length - from);
        const QPoint shift = upright ? QPoint(0, from) : QPoint(from, 0);
        QImage piece(upright ? QSize(bar.width(), span) : QSize(span, bar.height()),
                     QImage::Format_ARGB32_Premultiplied);
        piece.fill(Qt::transparent);
        QPainter onPiece(&piece);
        onPiece.setRenderHints(painter->renderHints());
        onPiece.translate(-(bar.topLeft() + shift));
        QProxyStyle::drawComplexControl(control, option, &onPiece, widget);
        onPiece.end();
        painter->save();
        painter->resetTransform();
        painter->drawImage(origin + shift, piece);
        painter->restore();
    }
}

} // namespace paintstrips
