#include "graph/canvas_chunk.h"

#include <QGraphicsEffect>

namespace {

// Qt's painting judges an item with an effect by the effect's rectangle,
// and passes over one outside what it paints with all its children (which
// the chunk keeps inside it); hit tests judge the item by its own.
class LeftOutOfPainting : public QGraphicsEffect {
public:
    QRectF boundingRectFor(const QRectF&) const override { return QRectF(); }

protected:
    void draw(QPainter*) override {}
};

} // namespace

CanvasChunk::CanvasChunk(qreal z, Painting painting)
{
    setZValue(z);
    setAcceptedMouseButtons(Qt::NoButton);
    // Painting and hit tests pass over the children of a chunk whose
    // rectangle is outside the area they look at.
    setFlag(QGraphicsItem::ItemContainsChildrenInShape);
    if (painting == Painting::ByCanvas)
        setGraphicsEffect(new LeftOutOfPainting);
}

void CanvasChunk::include(const QRectF& rect)
{
    if (rect.isEmpty() || m_bounds.contains(rect))
        return;
    prepareGeometryChange();
    m_bounds = m_bounds.isEmpty() ? rect : m_bounds.united(rect);
}

void CanvasChunk::setBounds(const QRectF& rect)
{
    if (rect == m_bounds)
        return;
    prepareGeometryChange();
    m_bounds = rect;
}
