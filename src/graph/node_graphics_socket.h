#pragma once

#include "graph/node_socket.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QPen>

#include <memory>

// A socket drawn as a small filled circle, child of its node's item.
class QDMGraphicsSocket : public QGraphicsItem {
public:
    QDMGraphicsSocket(std::weak_ptr<Socket> socket, SOCKETTYPE type, QGraphicsItem* parent = nullptr);
    QDMGraphicsSocket(std::weak_ptr<Socket> socket, QGraphicsItem* parent = nullptr);
    ~QDMGraphicsSocket() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    std::weak_ptr<Socket> getSocket() const { return m_socket; }
    void setToolTip(const QString& text);

    QColor fillColor() const { return m_brush.color(); }
    QPen pen() const { return m_pen; }

    // Fill colour for a socket type value; values outside the table give
    // the colour of a socket without type.
    static QColor colorForType(int type);

protected:
    // A socket that moves on its card changes how the card is drawn.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double m_radius = 6.0;
    double m_outlineWidth = 1.0;
    QPen m_pen;
    QBrush m_brush;
    std::weak_ptr<Socket> m_socket;
};
