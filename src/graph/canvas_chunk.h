#pragma once

#include <QGraphicsItem>
#include <QRectF>

// A run of cards, or of edges, in the order they came to the canvas, held
// under one parent item whose rectangle covers them all. Qt's scene without
// an index visits every top-level item on each repaint and each hit test; a
// chunk outside the area looked at is passed over with its whole run at
// once (its children promise to stay inside it), so that this costs in
// proportion to the chunks and to the runs in view, not to the graph.
//
// Items of one kind keep their stacking: a new one joins the newest chunk
// of its kind, and chunks stack in the order they were made. The chunk
// draws nothing, takes no mouse button and sits at the scene's origin, so
// that a member's position is its scene position.
//
// The members of a chunk of edges are drawn by the canvas, not by Qt
// (FlowChartScene::drawEdges, the view close up and far out); edges run
// across the canvas, so the rectangle of any such chunk reaches every view,
// and Qt's painting would still look at each of its members on every
// repaint, thousands of items spread over memory. Qt's painting passes over
// those chunks whole (their effect gives them no area to paint); hit tests,
// the rubber band and selection still find their members.
class CanvasChunk : public QGraphicsItem {
public:
    enum { Type = UserType + 0x4348 };
    static constexpr int kCapacity = 64;

    enum class Painting { ByQt, ByCanvas };
    explicit CanvasChunk(qreal z, Painting painting = Painting::ByQt);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // Grows the rectangle to take in `rect` (scene coordinates).
    void include(const QRectF& rect);
    // Sets the rectangle to what the members now cover (it only grows as
    // they move).
    void setBounds(const QRectF& rect);

    static bool isChunk(const QGraphicsItem* item) { return item && item->type() == Type; }

    // Whether the rectangle reaches the canvas's drawn area: the members
    // of a chunk away from it are not looked at one by one.
    bool nearDrawnArea() const { return m_nearDrawnArea; }
    void setNearDrawnArea(bool near) { m_nearDrawnArea = near; }

    // How far a member draws past its own rectangle at most (its sockets).
    static constexpr double kMemberReach = 32.0;

private:
    QRectF m_bounds;
    bool m_nearDrawnArea = true;
};
