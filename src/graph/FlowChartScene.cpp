#include "graph/FlowChartScene.h"

#include <QPainter>

#include <spdlog/spdlog.h>

#include <cmath>

FlowChartScene::FlowChartScene(std::shared_ptr<Scene> scene, QObject* parent)
    : QGraphicsScene(parent), m_scene(std::move(scene)), m_minorPen(QColor::fromString("#2f2f2f"), 1),
      m_majorPen(QColor::fromString("#292929"), 2)
{
    // Edges change shape whenever a node moves and may span the whole
    // canvas; a spatial index would file a long edge under thousands of
    // cells and update them on every move.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    setSceneRect(-15000, -15000, 30000, 30000);
    setBackgroundBrush(QColor::fromString("#393939"));
    spdlog::info("流程图场景创建成功");
}

FlowChartScene::~FlowChartScene()
{
    spdlog::info("流程图场景删除成功");
}

void FlowChartScene::setSceneRange(double width, double height)
{
    setSceneRect(-width / 2, -height / 2, width, height);
}

void FlowChartScene::setGridVisible(bool visible)
{
    if (visible == m_gridVisible)
        return;
    m_gridVisible = visible;
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

bool FlowChartScene::isGridVisible() const
{
    return m_gridVisible;
}

void FlowChartScene::setGridSize(int size)
{
    if (size <= 0 || size == m_gridSize)
        return;
    m_gridSize = size;
    if (m_gridVisible)
        invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

int FlowChartScene::getGridSize() const
{
    return m_gridSize;
}

void FlowChartScene::gridLines(const QRectF& rect, QVector<QLine>& minor, QVector<QLine>& major) const
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.left() + rect.width()));
    const int bottom = int(std::ceil(rect.top() + rect.height()));
    const int majorStep = m_gridSize * m_majorInterval;
    for (int x = left - (left % m_gridSize); x < right; x += m_gridSize)
        (x % majorStep == 0 ? major : minor).append(QLine(x, top, x, bottom));
    for (int y = top - (top % m_gridSize); y < bottom; y += m_gridSize)
        (y % majorStep == 0 ? major : minor).append(QLine(left, y, right, y));
}

void FlowChartScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!m_gridVisible)
        return;
    QVector<QLine> minor;
    QVector<QLine> major;
    gridLines(rect, minor, major);
    painter->setPen(m_minorPen);
    painter->drawLines(minor);
    painter->setPen(m_majorPen);
    painter->drawLines(major);
}
