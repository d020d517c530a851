#include "graph/content_panel_effect.h"

#include "graph/paint_strips.h"

#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

ContentPanelEffect::ContentPanelEffect(QGraphicsProxyWidget* proxy) : m_proxy(proxy)
{
    proxy->setGraphicsEffect(this);
}

ContentPanelEffect::~ContentPanelEffect()
{
    dropPicture();
}

void ContentPanelEffect::setDrawnFromPicture(bool fromPicture)
{
    if (m_fromPicture == fromPicture)
        return;
    m_fromPicture = fromPicture;
    // The picture is kept: zooming closer draws from it again, and any
    // change of the panel drops it.
    update();
}

void ContentPanelEffect::sourceChanged(ChangeFlags flags)
{
    // Any repaint the panel asks for, a new size or a new panel.
    if (flags & (SourceInvalidated | SourceBoundingRectChanged | SourceAttached | SourceDetached))
        dropPicture();
}

void ContentPanelEffect::dropPicture()
{
    if (m_pictureKey.isValid())
        QPixmapCache::remove(m_pictureKey);
    m_pictureKey = QPixmapCache::Key();
    // The pictures at other sizes are reached through the generation only;
    // those of an old one are never drawn again and leave the cache in time.
    m_generation = nextGeneration();
}

quint64 ContentPanelEffect::nextGeneration()
{
    static quint64 generations = 0;
    return ++generations;
}

// The panel's picture at `size` device pixels, scaled once from the picture
// at its own size and kept for the zoom levels the user returns to.
QPixmap ContentPanelEffect::pictureAt(const QSize& size, const QPixmap& picture) const
{
    const QString key = QStringLiteral("orvanta-panel:%1:%2x%3").arg(m_generation).arg(size.width()).arg(size.height());
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    scaled = QPixmap(size);
    scaled.fill(Qt::transparent);
    QPainter onScaled(&scaled);
    onScaled.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paintstrips::drawInStrips(&onScaled, QRectF(scaled.rect()), picture, QRectF(picture.rect()));
    onScaled.end();
    QPixmapCache::insert(key, scaled);
    return scaled;
}

// The picture stands for the panel alone, scaled and moved: anything drawn
// with it (an open popup of the panel) or another transform is drawn anew.
bool ContentPanelEffect::pictureFits(const QTransform& transform) const
{
    if (!m_fromPicture || !m_proxy->widget() || transform.type() > QTransform::TxScale || transform.m11() <= 0
        || transform.m22() <= 0)
        return false;
    const QList<QGraphicsItem*> children = m_proxy->childItems();
    return std::none_of(children.begin(), children.end(), [](const QGraphicsItem* child) { return child->isVisible(); });
}

void ContentPanelEffect::draw(QPainter* painter)
{
    const QTransform transform = painter->worldTransform();
    if (!pictureFits(transform)) {
        drawSource(painter);
        return;
    }
    QWidget* panel = m_proxy->widget();
    QPixmap picture;
    if (!QPixmapCache::find(m_pictureKey, &picture)) {
        picture = QPixmap(panel->size());
        picture.fill(Qt::transparent);
        panel->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_pictureKey = QPixmapCache::insert(picture);
    }
    const QRectF onItem(m_proxy->subWidgetRect(panel).topLeft(), QSizeF(panel->size()));
    const QRect onDevice = transform.mapRect(onItem).toRect();
    if (onDevice.isEmpty())
        return;
    const QPixmap scaled = onDevice.size() == picture.size() ? picture : pictureAt(onDevice.size(), picture);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    paintstrips::drawInStrips(painter, QRectF(onDevice), scaled, QRectF(scaled.rect()));
    painter->restore();
}
