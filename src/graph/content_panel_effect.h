#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPixmapCache>
#include <QSize>

class QGraphicsProxyWidget;

// Draws a card's content panel: anew, sharp at any scale, or, while
// `setDrawnFromPicture(true)` (the view sets it below scale 1 and while the
// user zooms), from a picture of the panel at its own size, made again when
// the panel changes, scaled smoothly to the view's scale and drawn in strips (see
// paintstrips): panels then cost little to show however often the view is
// zoomed or moved. The picture scaled to each size it was shown at is kept
// too, so returning to a zoom level copies it. The pictures live in the
// pixmap cache, so only those of recently shown panels take memory.
class ContentPanelEffect : public QGraphicsEffect {
public:
    // Set on `proxy`, which then owns it.
    explicit ContentPanelEffect(QGraphicsProxyWidget* proxy);
    ~ContentPanelEffect() override;

    void setDrawnFromPicture(bool fromPicture);
    bool drawnFromPicture() const { return m_fromPicture; }

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    void dropPicture();
    bool pictureFits(const QTransform& transform) const;
    QPixmap pictureAt(const QSize& size, const QPixmap& picture) const;
    static quint64 nextGeneration();

    QGraphicsProxyWidget* m_proxy;
    bool m_fromPicture = false;
    QPixmapCache::Key m_pictureKey;   // the picture at the panel's own size
    quint64 m_generation = nextGeneration();   // of the pictures made from it
};
