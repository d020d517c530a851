#pragma once

#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QVector>

#include <memory>
#include <vector>

class Edge;
class QStyleOptionGraphicsItem;

// One edge on the canvas: its path, pens, hit shape and selection; the
// concrete kinds build the path. The canvas draws it (paint draws it alone
// onto any painter).
class QDMGraphicsEdge : public QGraphicsPathItem {
public:
    QDMGraphicsEdge(std::weak_ptr<Edge> edge, QGraphicsItem* parent = nullptr);
    ~QDMGraphicsEdge() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setPosSource(QPointF point);
    void setPosDestination(QPointF point);
    QPointF getPosSource() const { return m_posSource; }
    QPointF getPosDestination() const { return m_posDestination; }
    std::weak_ptr<Edge> getEdge() const { return m_edge; }
    bool intersectsWith(QPointF p1, QPointF p2);

    // The pen the edge is drawn with now: selected, plain, or dashed while
    // it has no end.
    const QPen& currentPen() const;
    // Whether the edge has no end socket (it is being drawn by the user):
    // dashed then. The edge says so whenever its end changes, so painting
    // reads a flag instead of the edge and its socket.
    void setLoose(bool loose);
    bool isLoose() const { return m_loose; }
    // The pieces of a path drawn through `itemToDevice` that come into
    // `deviceRect`, flattened on the device, appended to `segments` (device
    // coordinates). It only reads the path, so painters on several threads
    // may share one.
    static void appendVisibleSegments(const QPainterPath& path, const QTransform& itemToDevice,
                                      const QRectF& deviceRect, QVector<QLineF>& segments);
    // A pen equal to `pen` that shares no data with it. A painter writes
    // into the pen it draws with: a dashed pen makes its dash pattern when
    // first drawn with, in the data all its copies share. Painters drawing
    // at once on several threads each take a pen of their own, made on
    // their own thread.
    static QPen unsharedPen(const QPen& pen);
    // Whether the drawn line (not just its bounding rectangle) comes near
    // the scene rectangle: a long curved edge's rectangle covers much more.
    bool comesNear(const QRectF& sceneRect) const;
    // The same for the item at the scene position `at` (known to the caller).
    bool comesNear(const QRectF& sceneRect, QPointF at) const;

    virtual void updatePath() = 0;

    // How the edge is drawn onto a device through `itemToDevice` while
    // `painted` (device coordinates) of `viewport` is painted: flattened on
    // the device within `area`, or as its path. It holds copies and only
    // reads its path, so that painters on other threads can draw it (each
    // a part of the device).
    struct Stroke {
        QPen pen;                   // on the device's scale when flattened there
        bool onDevice = false;
        bool unsmoothed = false;
        QPainterPath path;
        QTransform itemToDevice;
        QRectF area;                // device coordinates: where a flattened stroke is drawn
    };
    // The pen of an edge on a device of one scale, worked out once for the
    // edges drawn one after another with one pen.
    struct DevicePen {
        QPen pen;            // the edge's pen it was made from
        double scale = -1;
        QPen onDevice;
        double width = 0;    // on the device, before a hairline is made of it
        bool hairline = false;
        bool unsmoothed = false;
    };
    // `bounds` is where the drawn edge lies on the device (its scene
    // rectangle mapped there): an edge wholly in the viewport keeps its
    // path. It reads the edge only, so threads may stroke edges at once.
    Stroke strokeOnDevice(const QTransform& itemToDevice, const QPen& pen, const QRect& viewport,
                          const QRectF& painted, const QRectF& bounds, DevicePen* lastPen = nullptr) const;
    // Draws the strokes in their order where they reach `within` (device
    // coordinates of the gathering; the painter is clipped to it), with the
    // painter's state as it was afterwards; `shift` moves the device
    // coordinates onto the painter's device.
    static void drawStrokes(QPainter* painter, const std::vector<Stroke>& strokes, const QRectF& within,
                            QPointF shift = QPointF());

    // Strokes flattened on the device once for a whole painted box, in
    // parts that threads flatten at once, and then drawn by the painters of
    // the box's rows, each taking the pieces that reach its rows: the same
    // pieces drawStrokes would flatten for those rows.
    class FlattenedStrokes {
    public:
        FlattenedStrokes(const std::vector<Stroke>& strokes, const QRectF& within, int parts);
        // Flattens the part-th share of the strokes; distinct parts may be
        // flattened on different threads at once.
        void flattenPart(int part);
        // The strokes [first, second) that part flattens.
        std::pair<size_t, size_t> partRange(int part) const;
        // As drawStrokes does, for `strokes` (the strokes flattened, or
        // copies of them in the same order) where they reach `rows`.
        void draw(QPainter* painter, const std::vector<Stroke>& strokes, const QRectF& rows, QPointF shift) const;

    private:
        struct Run {
            int part = 0;
            int first = 0;
            int count = 0;
        };
        const std::vector<Stroke>& m_strokes;
        QRectF m_within;
        int m_parts;
        std::vector<Run> m_runs;                    // per stroke: its pieces
        std::vector<QVector<QLineF>> m_pieces;     // per part
    };

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void applyPath(const QPainterPath& newPath);

    QColor m_color;
    QColor m_colorSelected;
    QPen m_pen;
    QPen m_penSelected;
    QPen m_penDragging;
    std::weak_ptr<Edge> m_edge;
    bool m_loose = true;
    bool m_selected = false;   // as Qt last said; read by every paint
    QPainterPath m_path;
    QPointF m_posSource;
    QPointF m_posDestination;
};

class QDMGraphicsEdgeDirect : public QDMGraphicsEdge {
public:
    using QDMGraphicsEdge::QDMGraphicsEdge;
    ~QDMGraphicsEdgeDirect() override;
    void updatePath() override;
};

class QDMGraphicsEdgeBezier : public QDMGraphicsEdge {
public:
    using QDMGraphicsEdge::QDMGraphicsEdge;
    ~QDMGraphicsEdgeBezier() override;
    void updatePath() override;
};
