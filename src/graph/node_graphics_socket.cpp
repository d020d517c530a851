/*
 * Draws the sockets of a node card as outlined circles and tells the scene when one moves on its
 * card. Painting first tries a cached picture shared by all sockets of the same look, and falls
 * back to drawing the ellipse whenever that path returns false. Both routes end in the same shape
 * routine, so they show the same circle. Colours come from a fixed table indexed by socket type
 * and are set at construction.
 */
#include "graph/item_retirement.h"
#include "graph/node_graphics_socket.h"

#include "graph/FlowChartScene.h"
#include "graph/node_graphics_node.h"

#include "graph/paint_strips.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {
const std::array<const char*, 5> kSocketColors = {"#FFFF7700", "#FF52e220", "#FFa86db1", "#FF0056a6", "#FFb54747"};

// A card shows eight sockets, a view hundreds of them, all of a few looks:
// each look at one zoom is drawn once into a picture and copied (a smoothed
// ellipse costs several times the copy).
struct SocketLook {
    int radius;
    double outline, sx, sy;
    QRgb fill, pen;
    bool smooth;

    // The doubles are compared exactly, so every zoom factor gets its own entry. A property that
    // alters the drawing must be added here and to the hash, or two different looks would share
    // one picture.
    bool operator==(const SocketLook& o) const
    {
        return radius == o.radius && outline == o.outline && sx == o.sx && sy == o.sy && fill == o.fill
               && pen == o.pen && smooth == o.smooth;
    }
};

size_t qHash(const SocketLook& k, size_t seed = 0)
{
    return qHashMulti(seed, k.radius, k.outline, k.sx, k.sy, k.fill, k.pen, k.smooth);
}

// Created on first use and shared by all sockets. Each entry costs 1 by default, so beyond 256 the
// least recently used pictures are deleted. QCache does no locking, so its callers must stay on
// one thread.
QCache<SocketLook, QImage>& socketPictures()
{
    // Counted in pictures; a close-up one is a few kilobytes.
    static QCache<SocketLook, QImage> pictures(256);
    return pictures;
}

void drawSocketShape(QPainter* painter, int r, const QBrush& brush, const QPen& pen)
{
    painter->setBrush(brush);
    painter->setPen(pen);
    painter->drawEllipse(QRect(-r, -r, 2 * r, 2 * r));
}

// The picture sits on whole device pixels, at most half a pixel from where
// the shape would be drawn, as the cards' pictures do.
bool drawSocketPicture(QPainter* painter, int r, const QBrush& brush, const QPen& pen)
{
    // The key holds only the colours of brush and pen, so gradients, patterns and dashed lines
    // must be drawn directly.
    if (!paintstrips::copiesPictures(painter) || brush.style() != Qt::SolidPattern || pen.style() != Qt::SolidLine
        || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QTransform transform = painter->worldTransform();
    const SocketLook look{r, pen.widthF(), transform.m11(), transform.m22(), brush.color().rgba(), pen.color().rgba(),
                          painter->testRenderHint(QPainter::Antialiasing)};
    // Leaves room for half the outline plus two spare pixels. With radius 6, outline 1 and scale
    // 1.5 the pad is 1 + 2 = 3, and the picture is 18 + 6 = 24 pixels wide.
    const int pad = int(std::ceil(std::max(1.0, pen.widthF() * std::max(look.sx, look.sy)) / 2)) + 2;
    const QSize size(int(std::ceil(2 * r * look.sx)) + 2 * pad, int(std::ceil(2 * r * look.sy)) + 2 * pad);
    if (size.width() > 512 || size.height() > 512)
        return false;   // far too close for a picture to pay
    QImage* picture = socketPictures().object(look);
    if (!picture) {
        auto made = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        QPainter onPicture(made.get());
        onPicture.setRenderHint(QPainter::Antialiasing, look.smooth);
        onPicture.translate(size.width() / 2.0, size.height() / 2.0);
        onPicture.scale(look.sx, look.sy);
        drawSocketShape(&onPicture, r, brush, pen);
        // Painting must end before the cache takes the image, since the insert may delete it.
        onPicture.end();
        picture = made.get();
        // The cache owns the picture from here on; on failure it has already deleted it, so the
        // pointer must not be used.
        if (!socketPictures().insert(look, made.release()))
            return false;
    }
    const QPoint at(qRound(transform.dx() - size.width() / 2.0), qRound(transform.dy() - size.height() / 2.0));
    painter->save();
    // The picture already contains the scale and the position is in device pixels; keeping the
    // transform would apply both twice.
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(at, *picture);
    painter->restore();
    return true;
}

} // namespace

QColor QDMGraphicsSocket::colorForType(int type)
{
    if (type < 0 || type >= int(kSocketColors.size()))
        type = 0;
    return QColor::fromString(kSocketColors[size_t(type)]);
}

QDMGraphicsSocket::QDMGraphicsSocket(std::weak_ptr<Socket> socket, SOCKETTYPE type, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_pen(QColor::fromString("#FF000000")), m_brush(colorForType(int(type))),
      m_socket(std::move(socket))
{
    m_pen.setWidthF(m_outlineWidth);
    // Without this flag Qt does not report position changes to itemChange.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

QDMGraphicsSocket::QDMGraphicsSocket(std::weak_ptr<Socket> socket, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_pen(QColor::fromString("#FF000000")), m_brush(colorForType(0)),
      m_socket(std::move(socket))
{
    m_pen.setWidthF(m_outlineWidth);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

QDMGraphicsSocket::~QDMGraphicsSocket()
{
    itemretirement::forget(this);
}

QRectF QDMGraphicsSocket::boundingRect() const
{
    // With radius 6 and outline 1 this reaches 7 each way, while the centred outline ends at 6.5.
    const double extent = m_radius + m_outlineWidth;
    return QRectF(-extent, -extent, 2 * extent, 2 * extent);
}

void QDMGraphicsSocket::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (QDMGraphicsNode::isTinyOnScreen(painter, option))
        return;   // a dot of a pixel or two on a card too small to read
    const int r = int(m_radius);
    if (!drawSocketPicture(painter, r, m_brush, m_pen))
        drawSocketShape(painter, r, m_brush, m_pen);
}

QVariant QDMGraphicsSocket::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A socket without a parent has no card to report, so its moves pass silently.
    if (change == ItemPositionHasChanged && parentItem())
        FlowChartScene::itemLookChanged(parentItem());
    return QGraphicsItem::itemChange(change, value);
}

void QDMGraphicsSocket::setToolTip(const QString& text)
{
    QGraphicsItem::setToolTip(text);
}

void QDMGraphicsSocket::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mousePressEvent(event);
}
