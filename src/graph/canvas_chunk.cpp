#include "graph/canvas_chunk.h"

CanvasChunk::CanvasChunk(qreal z)
{
    setZValue(z);
    setAcceptedMouseButtons(Qt::NoButton);
    // Painting and hit tests pass over the children of a chunk whose
    // rectangle is outside the area they look at.
    setFlag(QGraphicsItem::ItemContainsChildrenInShape);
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
