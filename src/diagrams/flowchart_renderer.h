#pragma once

#include "diagrams/flowchart_model.h"
#include "diagrams/layout_engine.h"

#include <QGraphicsView>
#include <QList>
#include <QMap>
#include <QPointF>

class GraphicsEdge;
class GraphicsNode;
class QGraphicsScene;

// Shows a laid-out FlowchartModel: one item per node and edge, a fit on the
// first render, wheel zoom, panning with the middle button or space and the
// left button, and an error page. Remembers every position the user gave a
// node, so a redraw after an edit keeps it in place.
class FlowchartRenderer : public QGraphicsView {
    Q_OBJECT
public:
    explicit FlowchartRenderer(QWidget* parent = nullptr);
    ~FlowchartRenderer() override;

    void render(FlowchartModel& model);
    void clear();
    void showError(const QString& message);
    void fitContent();
    void saveNodePosition(const QString& nodeId, const QPointF& position);
    void clearGraphicsItems();

    const QMap<QString, GraphicsNode*>& nodeItemsById() const { return nodeItems; }
    const QList<GraphicsEdge*>& edgeItemList() const { return edgeItems; }
    const QMap<QString, QPointF>& savedPositions() const { return userPositions; }

    static constexpr double kZoomStep = 1.15;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void linkContainment(const FlowchartModel& model);
    void updateIdleCursor();

    QGraphicsScene* m_scene;   // owned as a child object
    LayoutEngine layoutEngine;
    QMap<QString, GraphicsNode*> nodeItems;
    QList<GraphicsEdge*> edgeItems;
    bool firstRender = true;
    bool isDragging = false;
    bool spacePressed = false;
    QMap<QString, QPointF> userPositions;
};
