#include "diagrams/flowchart_renderer.h"

#include "diagrams/diagram_log.h"
#include "diagrams/graphics_edge.h"
#include "diagrams/graphics_node.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QWheelEvent>

FlowchartRenderer::FlowchartRenderer(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setRenderHint(QPainter::Antialiasing, true);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::NoDrag);
    setBackgroundBrush(QBrush(QColor(250, 250, 250)));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    qCDebug(lcDiagrams) << "FlowchartRenderer created, viewport size:" << viewport()->size();
}

FlowchartRenderer::~FlowchartRenderer()
{
    clearGraphicsItems();
}

void FlowchartRenderer::clearGraphicsItems()
{
    // Edges first: they unregister from their nodes.
    for (GraphicsEdge* edge : std::as_const(edgeItems)) {
        m_scene->removeItem(edge);
        delete edge;
    }
    edgeItems.clear();
    for (GraphicsNode* node : std::as_const(nodeItems)) {
        m_scene->removeItem(node);
        delete node;
    }
    nodeItems.clear();
    m_scene->clear();
}

void FlowchartRenderer::clear()
{
    clearGraphicsItems();
}

void FlowchartRenderer::saveNodePosition(const QString& nodeId, const QPointF& position)
{
    userPositions.insert(nodeId, position);
    qCDebug(lcDiagrams) << "Saved user position for node" << nodeId << ":" << position;
}

void FlowchartRenderer::linkContainment(const FlowchartModel& model)
{
    for (const FlowchartNode& node : model.nodes) {
        if (node.parentId.isEmpty())
            continue;
        GraphicsNode* item = nodeItems.value(node.id);
        // The visited set keeps a cyclic parent chain from looping.
        QSet<QString> seen;
        for (QString up = node.parentId; !up.isEmpty() && !seen.contains(up);) {
            seen.insert(up);
            const FlowchartNode* upNode = model.getFlowchartNode(up);
            if (!upNode)
                break;
            GraphicsNode* container = nodeItems.value(up);
            if (container && container != item) {
                container->children.append(item);
                if (!item->parentNode)
                    item->parentNode = container;
            }
            up = upNode->parentId;
        }
    }
}

void FlowchartRenderer::render(FlowchartModel& model)
{
    qCDebug(lcDiagrams) << "=== FlowchartRenderer::render called ===";
    clearGraphicsItems();
    if (model.nodes.isEmpty()) {
        qCDebug(lcDiagrams) << "No nodes to render!";
        return;
    }
    qCDebug(lcDiagrams) << "Number of nodes to render:" << model.nodes.size();
    layoutEngine.layout(model);

    for (auto it = model.nodes.cbegin(); it != model.nodes.cend(); ++it) {
        const FlowchartNode& node = it.value();
        qCDebug(lcDiagrams) << "Creating GraphicsNode for" << node.id << "at position" << node.pos;
        auto* item = new GraphicsNode(&node, this);
        m_scene->addItem(item);
        nodeItems.insert(node.id, item);
        const auto saved = userPositions.constFind(node.id);
        if (saved != userPositions.constEnd()) {
            const QPointF restored = saved.value();
            item->setPos(restored);
            qCDebug(lcDiagrams) << "  Restored user position:" << restored;
        }
    }
    qCDebug(lcDiagrams) << "Created" << nodeItems.size() << "graphics nodes";

    linkContainment(model);

    for (const FlowchartEdge& edge : std::as_const(model.edges)) {
        GraphicsNode* from = nodeItems.value(edge.fromId);
        GraphicsNode* to = nodeItems.value(edge.toId);
        if (!from || !to)
            continue;
        auto* item = new GraphicsEdge(&edge, from, to);
        m_scene->addItem(item);
        edgeItems.append(item);
        qCDebug(lcDiagrams) << "Created edge from" << edge.fromId << "to" << edge.toId;
    }
    qCDebug(lcDiagrams) << "Created" << edgeItems.size() << "graphics edges";

    const QRectF itemsRect = m_scene->itemsBoundingRect();
    const QRectF sceneRect = itemsRect.adjusted(-500, -500, 500, 500);
    qCDebug(lcDiagrams) << "Scene rect:" << sceneRect;
    m_scene->setSceneRect(sceneRect);

    if (firstRender) {
        fitContent();
        firstRender = false;
    } else {
        centerOn(itemsRect.center());
    }
    qCDebug(lcDiagrams) << "Render complete!";
}

void FlowchartRenderer::fitContent()
{
    const QRectF r = m_scene->sceneRect();
    const QSize viewportSize = viewport()->size();
    if (r.width() > 0 && r.height() > 0 && viewportSize.width() >= 1 && viewportSize.height() >= 1) {
        qCDebug(lcDiagrams) << "fitContent: scene rect =" << r << ", viewport =" << viewportSize;
        resetTransform();
        fitInView(r, Qt::KeepAspectRatio);
        scale(0.95, 0.95);
    } else {
        qCDebug(lcDiagrams) << "fitContent skipped: scene empty or viewport invalid";
    }
}

void FlowchartRenderer::showError(const QString& message)
{
    clearGraphicsItems();
    const QString html = QStringLiteral(
        "<div style='background-color: #ffe6e6; padding: 20px; border: 2px solid #ff0000; border-radius: 5px;'>"
        "<h2 style='color: #cc0000; margin: 0 0 10px 0;'>⚠ Parse Error</h2>"
        "<p style='color: #660000; font-size: 14px; margin: 0;'>%1</p>"
        "<p style='color: #999; font-size: 12px; margin-top: 15px;'>Please check your Mermaid syntax and try again.</p>"
        "</div>").arg(message.toHtmlEscaped());
    auto* page = new QGraphicsTextItem;
    page->setHtml(html);
    page->setPos(50, 50);
    m_scene->addItem(page);
    m_scene->setSceneRect(page->boundingRect().adjusted(-100, -100, 100, 100));
}

void FlowchartRenderer::updateIdleCursor()
{
    viewport()->setCursor(spacePressed ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void FlowchartRenderer::mousePressEvent(QMouseEvent* event)
{
    qCDebug(lcDiagrams) << "mousePressEvent: button =" << event->button()
                        << ", spacePressed =" << (spacePressed ? "true" : "false");
    QGraphicsItem* under = itemAt(event->position().toPoint());
    const bool onNode = under && under->type() == GraphicsNode::Type;
    const bool panButton = event->button() == Qt::MiddleButton
                           || (event->button() == Qt::LeftButton && spacePressed);
    if (!onNode && panButton) {
        setDragMode(QGraphicsView::ScrollHandDrag);
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(),
                          Qt::LeftButton, Qt::LeftButton, event->modifiers());
        QGraphicsView::mousePressEvent(&press);
        isDragging = true;
        qCDebug(lcDiagrams) << "  Starting drag mode with ScrollHandDrag";
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void FlowchartRenderer::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging) {
        QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::LeftButton,
                         Qt::LeftButton, event->modifiers());
        QGraphicsView::mouseMoveEvent(&move);
        event->accept();
        return;
    }
    updateIdleCursor();
    QGraphicsView::mouseMoveEvent(event);
}

void FlowchartRenderer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && isDragging)) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, event->modifiers());
        QGraphicsView::mouseReleaseEvent(&release);
        setDragMode(QGraphicsView::NoDrag);
        isDragging = false;
        updateIdleCursor();
        qCDebug(lcDiagrams) << "  Stopped dragging";
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void FlowchartRenderer::wheelEvent(QWheelEvent* event)
{
    const double factor = event->angleDelta().y() > 0 ? kZoomStep : 1.0 / kZoomStep;
    scale(factor, factor);
    event->accept();
}

void FlowchartRenderer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spacePressed = true;
        if (!isDragging)
            viewport()->setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void FlowchartRenderer::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spacePressed = false;
        if (!isDragging)
            viewport()->setCursor(Qt::ArrowCursor);
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

void FlowchartRenderer::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    qCDebug(lcDiagrams) << "ResizeEvent: new size =" << event->size();
}

void FlowchartRenderer::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    qCDebug(lcDiagrams) << "ShowEvent triggered";
}
