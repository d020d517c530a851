#pragma once

#include "graph/card_piles.h"
#include "graph/node_graphics_edge.h"

#include <QGraphicsScene>
#include <QHash>
#include <QSet>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <vector>

class CanvasChunk;
class Scene;

// The canvas scene of the node editor: dark background with a two-level grid.
//
// Qt's scene without an index visits every top-level item, and every child
// of one it does not pass over, on each repaint and hit test, which would
// cost in proportion to the whole graph. Cards and edges therefore sit in
// chunks (CanvasChunk) that Qt passes over whole where they are away from
// what it looks at, and within the chunks near the drawn area the ones
// outside it are made fully transparent, so that painting and hit tests
// skip them (with their children) at once. The drawn area is what the views
// show plus a wide margin; hit tests happen where the user points, which is
// inside it. The scene keeps a flat list of its cards and edges with their
// rectangles for this and for the views' own drawing of edges and of the
// far-out graph.
class FlowChartScene : public QGraphicsScene {
    Q_OBJECT

public:
    FlowChartScene(std::shared_ptr<Scene> scene, QObject* parent = nullptr);
    ~FlowChartScene() override;

    // The least scene rectangle: width by height around the origin. The
    // scene rectangle grows past it to hold the cards and edges with room
    // around each (so that any of them can be scrolled to and centred), and
    // goes back to it when the last of them leaves the canvas; in between
    // it never shrinks.
    void setSceneRange(double width, double height);
    QRectF leastSceneRect() const { return m_leastRect; }
    // What a fit shows: the shown cards with their sockets and the shown
    // edges, in scene coordinates; null on an empty canvas.
    QRectF graphBounds() const;
    // Whether every shown card lies inside `area` (scene coordinates) with
    // its sockets: what a fit must not cut.
    bool cardsWithin(const QRectF& area) const;
    void setGridVisible(bool visible);
    bool isGridVisible() const;
    void setGridSize(int size);
    int getGridSize() const;

    std::shared_ptr<Scene> getScene() const { return m_scene; }

    // The grid lines for one exposed rectangle, split into minor and major
    // lines; drawBackground paints them. Exposed for tests.
    void gridLines(const QRectF& rect, QVector<QLine>& minor, QVector<QLine>& major) const;

    // Puts a card or an edge on the canvas under the newest chunk of its
    // kind (see CanvasChunk); any other item is added as it is.
    void placeItem(QGraphicsItem* item);
    // Below scale 1 the cards' content panels are drawn from pictures of
    // them at their own size, made again when a panel changes: drawn anew,
    // a panel of widgets costs a frame's share on every zoom step and pan.
    // Close up they are drawn anew, sharp at any scale.
    void setContentDrawnFromPictures(bool fromPictures);
    bool contentDrawnFromPictures() const { return m_contentFromPictures; }

    // Deletes the chunks left without members.
    void dropEmptyChunks();
    int chunkCount() const { return int(m_chunks.size()); }

    // Cards and edges register while they are on this canvas and report
    // when they move or change shape.
    void trackItem(QGraphicsItem* item);
    void untrackItem(QGraphicsItem* item);
    void trackedItemMoved(QGraphicsItem* item);
    // A card or an edge on some canvas is drawn differently now (colour,
    // pen, title, sockets, shown or hidden): a card's pile is looked at
    // again.
    static void itemLookChanged(const QGraphicsItem* item);
    // A card or an edge on some canvas was selected or let go. Its place
    // and colours stay, and with them whatever pile a card lies in.
    static void itemSelectionChanged(const QGraphicsItem* item);

    // A card painted readable tells the canvas so. Once the paints of this
    // pass are through, the canvas makes the content views of the cards so
    // painted whose panel no card stacked above them covers: a panel under
    // another card is not seen, and the cards of a file without positions
    // all lie on one spot, where each would otherwise make its view.
    void noteCardShown(QGraphicsItem* card);
    // Whether the card lies so deep in a pile of cards on one spot that it
    // cannot be seen, and is left out of painting (see CardPiles); it is
    // still hit, selected and moved like any other.
    bool isBuried(const QGraphicsItem* card) const { return m_piles.isBuried(card); }
    // Looks at the piles of the cards that arrived, moved or changed since
    // the last look; nothing when none did. It runs on the next pass of the
    // event loop after a change, and the views run it before they paint, so
    // that a card put on a pile is never drawn before it is buried.
    void settlePiles();

    // Brings the drawn area up to what the shown views see; `extra` (scene
    // coordinates) is kept drawn as well, e.g. a rubber band reaching past
    // the viewport. Cheap while the views stay inside the last area.
    void updateDrawnArea(const QRectF& extra = QRectF());
    // Whether the item is left out of drawing now (tests).
    bool isCulled(const QGraphicsItem* item) const;
    QRectF drawnArea() const { return m_drawnArea; }

    // Far out, where cards are drawn plainly, a view draws the whole graph
    // in one pass instead of item by item: the edges as hairlines, then the
    // cards as filled rectangles with their outlines, grouped by colour.
    // The graph is gathered in one pass over the items and then drawn at any
    // scale by any number of painters, each on its own part of a picture and
    // from any thread: it holds copies, no item, and its painters only read
    // them. Scene coordinates throughout.
    struct FarOutGraph {
        struct Line {
            QPainterPath path;
            QTransform itemToScene;
            QRectF box;   // the edge's scene bounding rectangle
        };
        std::vector<std::pair<QPen, std::vector<Line>>> linesByPen;   // hairline pens
        QHash<QRgb, QVector<QRectF>> titles;                           // by colour
        QHash<QRgb, QVector<QRectF>> bodies;
        QHash<QRgb, QVector<QRectF>> outlines;
    };
    FarOutGraph gatherFarOut() const;
    // Counts the arrivals, departures, moves and changes of look of cards
    // and edges: what was gathered before a change is stale.
    quint64 revision() const { return m_revision; }

    // A shown edge as the canvas keeps it: where it stands and the scene
    // rectangle it covers.
    struct PlacedEdge {
        const QDMGraphicsEdge* edge;
        QPointF at;
        QRectF rect;
    };
    // Close up, the shown edges that reach `painted` of the viewport
    // (device coordinates), in the order the items stack.
    std::vector<PlacedEdge> edgesReachingPainted(const QTransform& sceneToDevice, const QRect& painted) const;
    // How one of them is stroked onto the viewport while `painted` is
    // painted (QDMGraphicsEdge::strokeOnDevice). It reads the edge and
    // what the canvas keeps of it only, so threads may stroke edges at once.
    static QDMGraphicsEdge::Stroke strokeOf(const PlacedEdge& placed, const QTransform& sceneToDevice,
                                            const QRect& viewport, const QRect& painted,
                                            QDMGraphicsEdge::DevicePen* lastPen);
    // The strokes of all of them, in their order.
    std::vector<QDMGraphicsEdge::Stroke> gatherEdgeStrokes(const QTransform& sceneToDevice, const QRect& viewport,
                                                           const QRect& painted) const;
    // The painter maps the scene; what reaches `exposed` is drawn.
    static void paintFarOut(QPainter* painter, const FarOutGraph& graph, const QRectF& exposed);

    // The background colour and the grid lines, without smoothing.
    void drawGrid(QPainter* painter, const QRectF& rect);
    // The edges that reach `rect` (scene coordinates), in the order they
    // came: they lie beneath every card.
    void drawEdges(QPainter* painter, const QRectF& rect) const;

protected:
    // The grid, then the edges.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum class Kind { Card, Edge, Other };
    struct Tracked {
        QGraphicsItem* item;
        bool culled;
        Kind kind;
        quint64 order;   // when it came: items of one z-value stack in that order
        QRectF rect;     // the item's scene bounding rectangle, kept as it moves
        QPointF at;      // its scene position, likewise
        CanvasChunk* chunk;
        bool visible;    // kept as it is shown or hidden
    };
    QRectF shownByViews() const;
    // Grows the scene rectangle where a card or an edge at `rect` (scene
    // coordinates) lacks room.
    void makeRoomFor(const QRectF& rect);
    void setDrawnArea(const QRectF& area);
    void applyCulling(Tracked& entry);
    // The shown edges not left out whose rectangles reach `rect`, in the
    // order they came (the order they stack in).
    std::vector<const Tracked*> edgesReaching(const QRectF& rect) const;
    void fitLooseChunks();
    void cullMembersOf(CanvasChunk* chunk);
    void makeContentOfUncoveredCards();
    // A card arrived or changed (or, without one, a card left): its pile
    // is looked at again on the next pass of the event loop, before the
    // next paint.
    void cardPlaceChanged(const QGraphicsItem* card);
    // A card moved, unchanged: it takes its pile entry to its new place.
    void cardMoved(const QGraphicsItem* card);
    void settleSoon();
    static void leaveOutOfPainting(QGraphicsItem* card, bool out);

    std::shared_ptr<Scene> m_scene;
    QPen m_minorPen;
    QPen m_majorPen;
    int m_gridSize = 40;
    int m_majorInterval = 5;
    bool m_gridVisible = true;
    QRectF m_leastRect;

    std::vector<Tracked> m_tracked;
    QHash<const QGraphicsItem*, size_t> m_trackedIndex;
    quint64 m_nextOrder = 0;
    quint64 m_revision = 0;
    bool m_contentFromPictures = false;
    std::vector<CanvasChunk*> m_chunks;   // in the order they were made
    QSet<CanvasChunk*> m_looseChunks;     // grown by members' moves since they were last fitted
    CanvasChunk* m_openChunk[2] = {nullptr, nullptr};   // the newest of cards and of edges
    QRectF m_drawnArea;   // null while nothing is culled (no view has shown the canvas yet)
    QSet<const QGraphicsItem*> m_shownCards;   // painted readable since the last look at them
    bool m_contentLookDue = false;
    bool m_contentWaitsForRelease = false;
    CardPiles m_piles;
    QSet<const QGraphicsItem*> m_placeChanged;   // cards whose pile is to be looked at again
    QSet<const QGraphicsItem*> m_moved;          // cards that only moved since
    bool m_pileLookDue = false;
};
