#include "graph/item_retirement.h"
#include "graph/node_graphics_socket.h"

#include "graph/node_graphics_node.h"

#include <QPainter>

#include <array>

namespace {
const std::array<const char*, 5> kSocketColors = {"#FFFF7700", "#FF52e220", "#FFa86db1", "#FF0056a6", "#FFb54747"};
}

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
}

QDMGraphicsSocket::QDMGraphicsSocket(std::weak_ptr<Socket> socket, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_pen(QColor::fromString("#FF000000")), m_brush(colorForType(0)),
      m_socket(std::move(socket))
{
    m_pen.setWidthF(m_outlineWidth);
}

QDMGraphicsSocket::~QDMGraphicsSocket()
{
    itemretirement::forget(this);
}

QRectF QDMGraphicsSocket::boundingRect() const
{
    const double extent = m_radius + m_outlineWidth;
    return QRectF(-extent, -extent, 2 * extent, 2 * extent);
}

void QDMGraphicsSocket::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (QDMGraphicsNode::isTinyOnScreen(painter, option))
        return;   // a dot of a pixel or two on a card too small to read
    const int r = int(m_radius);
    painter->setBrush(m_brush);
    painter->setPen(m_pen);
    painter->drawEllipse(QRect(-r, -r, 2 * r, 2 * r));
}

void QDMGraphicsSocket::setToolTip(const QString& text)
{
    QGraphicsItem::setToolTip(text);
}

void QDMGraphicsSocket::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mousePressEvent(event);
}
