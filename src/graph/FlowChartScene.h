#pragma once

#include <QGraphicsScene>
#include <QPen>

#include <memory>

class Scene;

// The canvas scene of the node editor: dark background with a two-level grid.
class FlowChartScene : public QGraphicsScene {
    Q_OBJECT

public:
    FlowChartScene(std::shared_ptr<Scene> scene, QObject* parent = nullptr);
    ~FlowChartScene() override;

    void setSceneRange(double width, double height);
    void setGridVisible(bool visible);
    bool isGridVisible() const;
    void setGridSize(int size);
    int getGridSize() const;

    std::shared_ptr<Scene> getScene() const { return m_scene; }

    // The grid lines for one exposed rectangle, split into minor and major
    // lines; drawBackground paints them. Exposed for tests.
    void gridLines(const QRectF& rect, QVector<QLine>& minor, QVector<QLine>& major) const;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    std::shared_ptr<Scene> m_scene;
    QPen m_minorPen;
    QPen m_majorPen;
    int m_gridSize = 40;
    int m_majorInterval = 5;
    bool m_gridVisible = true;
};
