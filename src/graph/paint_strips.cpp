#include "graph/paint_strips.h"

#include <QPaintEngine>
#include <QPainter>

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

} // namespace paintstrips
