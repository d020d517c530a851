#include "graph/node_graphics_node.h"

#include "graph/FlowChartScene.h"
#include "graph/content_panel_effect.h"
#include "graph/item_retirement.h"
#include "graph/node_content_interface.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_style.h"
#include "graph/node_title_item.h"
#include "graph/paint_strips.h"

#include <QCache>
#include <QColorDialog>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

QDMGraphicsNode* QDMGraphicsNode::movingNode = nullptr;

namespace {

QDMGraphicsNode::ColorPrompt& colorPromptStorage()
{
    static QDMGraphicsNode::ColorPrompt prompt = [](const QString& title, const QColor& initial) {
        return QColorDialog::getColor(initial, nullptr, title);
    };
    return prompt;
}

struct Preset { const char* name; const char* color; };
const Preset kBackgroundPresets[] = {
    {"深灰色", "#E3212121"}, {"蓝色", "#E31E3A5F"}, {"绿色", "#E32E5339"},
    {"橙色", "#E3663300"},   {"紫色", "#E34A1A4A"}, {"红色", "#E34A1A1A"},
};
const Preset kTitlePresets[] = {
    {"深灰色", "#FF313131"}, {"蓝色", "#FF2B4A7F"}, {"绿色", "#FF3A6A4A"},
    {"橙色", "#FF884400"},   {"紫色", "#FF6A2A6A"}, {"红色", "#FF6A2A2A"},
};

} // namespace

namespace {

// Below this scale a card is a few pixels tall: its text cannot be read and
// its sockets are dots, so both are left out and the card is drawn plainly.
constexpr double kDetailLevel = 0.4;

bool tinyOnScreen(const QPainter* painter, const QStyleOptionGraphicsItem* option)
{
    return option && option->levelOfDetailFromTransform(painter->worldTransform()) < kDetailLevel;
}

// The three simplified shapes of a card. Every card has the same geometry,
// and simplifying paths is far too slow to repeat for thousands of cards on
// every repaint, so they are built once per geometry and shared.
struct CardShapes {
    double w = -1, h = -1, r = -1, t = -1;
    QPainterPath title;
    QPainterPath body;
    QPainterPath outline;
};

const CardShapes& cardShapes(double w, double h, double r, double t)
{
    static CardShapes cached;
    if (cached.w == w && cached.h == h && cached.r == r && cached.t == t)
        return cached;
    CardShapes shapes{w, h, r, t, {}, {}, {}};
    QPainterPath title;
    title.setFillRule(Qt::WindingFill);
    title.addRoundedRect(0, 0, w, t, r, r);
    title.addRect(0, t - r, r, r);
    title.addRect(w - r, t - r, r, r);
    shapes.title = title.simplified();

    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRoundedRect(0, t, w, h - t, r, r);
    body.addRect(0, t, r, r);
    body.addRect(w - r, t, r, r);
    shapes.body = body.simplified();

    QPainterPath outline;
    outline.addRoundedRect(0, 0, w, h, r, r);
    shapes.outline = outline.simplified();
    cached = shapes;
    return cached;
}

// Close up the rounded title, body and outline are large smoothed fills,
// which the raster engine hands to worker threads piece by piece; on a busy
// machine waiting for them costs more than the drawing. Every card of one
// look at one zoom is the same picture, so it is drawn once into an image
// and copied, which the engine does in one pass.
struct CardLook {
    double w, h, t, r, sx, sy, penWidth;
    QRgb title, body, outline;
    int penCap, penJoin;
    bool cosmetic, smooth;

    bool operator==(const CardLook& o) const
    {
        return w == o.w && h == o.h && t == o.t && r == o.r && sx == o.sx && sy == o.sy && penWidth == o.penWidth
               && title == o.title && body == o.body && outline == o.outline && penCap == o.penCap
               && penJoin == o.penJoin && cosmetic == o.cosmetic && smooth == o.smooth;
    }
};

size_t qHash(const CardLook& k, size_t seed = 0)
{
    return qHashMulti(seed, k.w, k.h, k.sx, k.sy, k.title, k.body, k.outline, k.penWidth, k.smooth);
}

// Bounded by size: close up one picture is a few megabytes.
constexpr int kCardPictureBudgetKiB = 64 * 1024;
constexpr qint64 kLargestCardPictureBytes = 16 * 1024 * 1024;

QCache<CardLook, QImage>& cardPictures()
{
    // Images, not pixmaps: they may outlive the application at exit and be
    // drawn from any thread.
    static QCache<CardLook, QImage> pictures(kCardPictureBudgetKiB);
    return pictures;
}

void drawCardShapes(QPainter* painter, const CardShapes& shapes, const QBrush& title, const QBrush& body,
                    const QPen& outline)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(title);
    painter->drawPath(shapes.title);
    painter->setBrush(body);
    painter->drawPath(shapes.body);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shapes.outline);
}

// Draws the card from its picture where that gives the same pixels: on a
// raster device without scaling for the screen, a transform that only
// scales and moves, full opacity and plain colours. Vector devices (print,
// export) keep the shapes. The picture sits on whole device pixels, at most
// half a pixel from where the shapes would be drawn.
bool drawCardPicture(QPainter* painter, const CardShapes& shapes, const QBrush& title, const QBrush& body,
                     const QPen& outline)
{
    const QTransform transform = painter->worldTransform();
    if (!paintstrips::copiesPictures(painter) || title.style() != Qt::SolidPattern || body.style() != Qt::SolidPattern
        || outline.style() != Qt::SolidLine || outline.brush().style() != Qt::SolidPattern)
        return false;
    const CardLook look{shapes.w, shapes.h, shapes.t, shapes.r, transform.m11(), transform.m22(), outline.widthF(),
                        title.color().rgba(), body.color().rgba(), outline.color().rgba(), int(outline.capStyle()),
                        int(outline.joinStyle()), outline.isCosmetic(),
                        painter->testRenderHint(QPainter::Antialiasing)};
    const double penOnDevice = std::max(1.0, outline.isCosmetic() ? outline.widthF()
                                                                  : outline.widthF() * std::max(look.sx, look.sy));
    const int pad = int(std::ceil(penOnDevice / 2)) + 2;
    QImage* picture = cardPictures().object(look);
    if (!picture) {
        const QSize size(int(std::ceil(look.w * look.sx)) + 2 * pad, int(std::ceil(look.h * look.sy)) + 2 * pad);
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (bytes > kLargestCardPictureBytes)
            return false;
        auto made = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        QPainter onPicture(made.get());
        onPicture.setRenderHint(QPainter::Antialiasing, look.smooth);
        onPicture.translate(pad, pad);
        onPicture.scale(look.sx, look.sy);
        drawCardShapes(&onPicture, shapes, title, body, outline);
        onPicture.end();
        picture = made.get();
        if (!cardPictures().insert(look, made.release(), int(bytes / 1024) + 1))
            return false;   // too large for the budget; the cache has dropped it
    }
    const QPoint at(qRound(transform.dx()) - pad, qRound(transform.dy()) - pad);
    painter->save();
    painter->setWorldTransform(QTransform());
    // A copy pixel for pixel, on whole pixels: smoothing could not change
    // it, but with smooth pixmap transforms on the raster engine leaves its
    // direct copy and blends span by span on worker threads, and waking them
    // for each card costs more than the copy.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    paintstrips::drawInStrips(painter, QRectF(at, picture->size()), *picture, QRectF(picture->rect()));
    painter->restore();
    return true;
}

} // namespace

QDMGraphicsNode::QDMGraphicsNode(std::weak_ptr<Node> nodeRef, QGraphicsItem* parent)
    : QGraphicsItem(parent), node(std::move(nodeRef)), m_titleFont(QStringLiteral("Ubuntu"), 10),
      m_penDefault(QColor::fromString("#7F000000")), m_penSelected(QColor::fromString("#FFFFA637")),
      m_brushTitle(QColor::fromString("#FF313131")), m_brushBackground(QColor::fromString("#E3212121"))
{
    // The card shows its node: the node's size and colours, and the kind's
    // outline and title font.
    const std::shared_ptr<Node> owner = node.lock();
    const NodeStyle style = NodeStyleRegistry::instance().getStyle(owner ? owner->nodeType : QString());
    m_brushBackground = QBrush(owner ? owner->getBackgroundColor() : style.backgroundColor);
    m_brushTitle = QBrush(owner ? owner->getTitleColor() : style.titleColor);
    if (owner) {
        m_width = owner->getSize().width();
        m_height = owner->getSize().height();
    }
    m_penDefault = style.outlinePen;
    m_penSelected = style.selectedOutlinePen;
    m_titleFont = style.titleFont;
    m_titleColor = style.titleTextColor;
    initUI();
    initTitle(owner ? owner->getTitle() : QString());
}

QDMGraphicsNode::~QDMGraphicsNode()
{
    itemretirement::forget(this);
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        canvas->untrackItem(this);
    if (m_contentWidget)
        delete m_contentWidget.data();
    if (movingNode == this)
        movingNode = nullptr;
}

void QDMGraphicsNode::setColorPrompt(ColorPrompt prompt)
{
    colorPromptStorage() = std::move(prompt);
}

void QDMGraphicsNode::initUI()
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemIsMovable);
    // The canvas learns of moves to keep its list of drawn cards right.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

QVariant QDMGraphicsNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemSceneChange:
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->untrackItem(this);
        break;
    case ItemSceneHasChanged:
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->trackItem(this);
        break;
    case ItemPositionHasChanged:
        // Dragged, or moved by the view's commands: the node keeps the place.
        if (const std::shared_ptr<Node> owner = node.lock())
            owner->followCardPosition(pos());
        if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
            canvas->trackedItemMoved(this);
        break;
    case ItemSelectedHasChanged:
        FlowChartScene::itemSelectionChanged(this);
        break;
    case ItemVisibleHasChanged:
    case ItemChildAddedChange:   // sockets come and go
    case ItemChildRemovedChange:
        FlowChartScene::itemLookChanged(this);
        break;
    default:
        break;
    }
    return QGraphicsItem::itemChange(change, value);
}

void QDMGraphicsNode::initTitle(const QString& title)
{
    m_titleItem = new NodeTitleItem(this, m_titleFont, m_titleColor, m_width - 2 * m_padding);
    m_titleItem->setPos(m_padding, 0);
    m_title = title;
    m_titleItem->setText(title);
}

void QDMGraphicsNode::initContent()
{
    if (m_contentWidget)
        return;
    const NodeContentFactory& factory = Node::contentFactory();
    if (!factory)
        return;
    m_content = factory(node);
    QWidget* widget = m_content ? m_content->widget() : nullptr;
    if (!widget) {
        m_content = nullptr;
        return;
    }
    m_contentWidget = widget;
    m_proxy = new QGraphicsProxyWidget(this);
    const QRectF panel = contentRect();
    widget->setGeometry(int(panel.x()), int(panel.y()), int(panel.width()), int(panel.height()));
    m_proxy->setFlag(QGraphicsItem::ItemIsFocusable);
    m_proxy->setWidget(widget);
    // The content stands before the sockets among the card's children (they
    // sit beside it, at the card's sides), so that dropping the last sockets
    // never takes it off the card (Node::dropSockets).
    for (QGraphicsItem* child : childItems()) {
        if (child != m_titleItem && child != m_proxy) {
            m_proxy->stackBefore(child);
            break;
        }
    }
    m_panelEffect = new ContentPanelEffect(m_proxy);
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene()))
        setContentDrawnFromPicture(canvas->contentDrawnFromPictures());
}

void QDMGraphicsNode::setContentDrawnFromPicture(bool fromPicture)
{
    if (m_panelEffect)
        m_panelEffect->setDrawnFromPicture(fromPicture);
}

bool QDMGraphicsNode::contentDrawnFromPicture() const
{
    return m_panelEffect && m_panelEffect->drawnFromPicture();
}

QRectF QDMGraphicsNode::contentRect() const
{
    return QRectF(m_edgeSize, m_titleHeight + m_edgeSize, m_width - 2 * m_edgeSize,
                  m_height - 2 * m_edgeSize - m_titleHeight);
}

INodeContent* QDMGraphicsNode::getContent() const
{
    return m_contentWidget ? m_content : nullptr;
}

void QDMGraphicsNode::requestContentView()
{
    if (!Node::contentFactory() || !scene())
        return;
    // On the canvas the card is one of the cards shown by this paint, some
    // of which may lie over it: the canvas makes the views of those that
    // show their panel once the paint is through.
    if (auto* canvas = qobject_cast<FlowChartScene*>(scene())) {
        canvas->noteCardShown(this);
        return;
    }
    // Made after this paint, not inside it: adding the proxy changes the
    // scene, which painting must not do. The node is held weakly, as the
    // card may be gone by then.
    if (m_contentRequested || m_contentWidget)
        return;
    m_contentRequested = true;
    QTimer::singleShot(0, scene(), [weakNode = node]() {
        if (const std::shared_ptr<Node> owner = weakNode.lock())
            if (QDMGraphicsNode* item = owner->getGrNode())
                item->initContent();
    });
}

QString QDMGraphicsNode::getTitle() const
{
    return m_title;
}

void QDMGraphicsNode::updateTitle(const QString& title)
{
    m_title = title;
    if (m_titleItem)
        m_titleItem->setText(title);
    // A title of many lines reaches past the card.
    FlowChartScene::itemLookChanged(this);
}

void QDMGraphicsNode::setBackgroundColor(const QColor& color)
{
    if (m_brushBackground.color() == color)
        return;
    m_brushBackground.setColor(color);
    FlowChartScene::itemLookChanged(this);
    update();
}

void QDMGraphicsNode::setTitleBackgroundColor(const QColor& color)
{
    if (m_brushTitle.color() == color)
        return;
    m_brushTitle.setColor(color);
    FlowChartScene::itemLookChanged(this);
    update();
}

QRectF QDMGraphicsNode::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height).normalized();
}


bool QDMGraphicsNode::isTinyOnScreen(const QPainter* painter, const QStyleOptionGraphicsItem* option)
{
    return tinyOnScreen(painter, option);
}

double QDMGraphicsNode::farOutScale()
{
    return kDetailLevel;
}

bool QDMGraphicsNode::isFarOutTransform(const QTransform& transform)
{
    return !transform.isRotating() && std::max(std::abs(transform.m11()), std::abs(transform.m22())) < kDetailLevel;
}

void QDMGraphicsNode::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const double w = m_width;
    const double h = m_height;
    const double t = m_titleHeight;
    const bool tiny = tinyOnScreen(painter, option);
    if (!tiny)
        requestContentView();
    if (tiny) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRectF(0, 0, w, t), m_brushTitle);
        painter->fillRect(QRectF(0, t, w, h - t), m_brushBackground);
        QPen outline = isSelected() ? m_penSelected : m_penDefault;
        outline.setWidth(1);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(0, 0, w, h));
        painter->restore();
        return;
    }

    const CardShapes& shapes = cardShapes(w, h, m_edgeSize, t);
    const QPen& outline = isSelected() ? m_penSelected : m_penDefault;
    if (!drawCardPicture(painter, shapes, m_brushTitle, m_brushBackground, outline))
        drawCardShapes(painter, shapes, m_brushTitle, m_brushBackground, outline);
}

void QDMGraphicsNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragOffset = pos() - event->scenePos();
    m_lastDragPos = event->scenePos();
    if (!isSelected() && !(event->modifiers() & Qt::ControlModifier) && scene())
        scene()->clearSelection();
    setSelected(true);
}

void QDMGraphicsNode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF delta = event->scenePos() - m_lastDragPos;
    m_lastDragPos = event->scenePos();
    const std::shared_ptr<Node> owner = node.lock();
    if (isSelected()) {
        if (movingNode || !scene())
            return;
        movingNode = this;
        for (QGraphicsItem* item : scene()->selectedItems()) {
            if (auto* card = dynamic_cast<QDMGraphicsNode*>(item))
                card->setPos(card->pos() + delta);
        }
        if (owner) {
            if (const std::shared_ptr<Scene> document = owner->getScene().lock()) {
                for (const std::shared_ptr<Node>& other : document->getNodes()) {
                    if (other->getGrNode() && other->getGrNode()->isSelected())
                        other->updateConnectedEdge();
                }
            }
        }
        movingNode = nullptr;
    } else {
        setPos(event->scenePos() + m_dragOffset);
        if (owner)
            owner->updateConnectedEdge();
    }
}

void QDMGraphicsNode::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
}

void QDMGraphicsNode::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    initContent();
    if (INodeContent* content = getContent())
        content->showEditDialog();
    QGraphicsItem::mouseDoubleClickEvent(event);
}

void QDMGraphicsNode::chooseBackgroundColor()
{
    const QColor color = colorPromptStorage()(QStringLiteral("选择背景颜色"), m_brushBackground.color());
    if (color.isValid())
        applyPresetBackgroundColor(color);
}

void QDMGraphicsNode::chooseTitleColor()
{
    const QColor color = colorPromptStorage()(QStringLiteral("选择标题颜色"), m_brushTitle.color());
    if (color.isValid())
        applyPresetTitleColor(color);
}

void QDMGraphicsNode::applyPresetBackgroundColor(const QColor& color)
{
    if (const std::shared_ptr<Node> owner = node.lock())
        owner->setBackgroundColor(color);
}

void QDMGraphicsNode::applyPresetTitleColor(const QColor& color)
{
    if (const std::shared_ptr<Node> owner = node.lock())
        owner->setTitleColor(color);
}

void QDMGraphicsNode::resetColors()
{
    const std::shared_ptr<Node> owner = node.lock();
    if (!owner)
        return;
    const NodeStyle style = NodeStyleRegistry::instance().getStyle(owner->nodeType);
    owner->setBackgroundColor(style.backgroundColor);
    owner->setTitleColor(style.titleColor);
}

void QDMGraphicsNode::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    QMenu menu;
    QAction* background = menu.addAction(QStringLiteral("设置背景颜色"));
    QAction* title = menu.addAction(QStringLiteral("设置标题颜色"));
    menu.addSeparator();
    QMenu* backgroundPresets = menu.addMenu(QStringLiteral("预设背景颜色"));
    for (const Preset& preset : kBackgroundPresets)
        backgroundPresets->addAction(QString::fromUtf8(preset.name))->setData(QColor::fromString(preset.color));
    QMenu* titlePresets = menu.addMenu(QStringLiteral("预设标题颜色"));
    for (const Preset& preset : kTitlePresets)
        titlePresets->addAction(QString::fromUtf8(preset.name))->setData(QColor::fromString(preset.color));
    menu.addSeparator();
    QAction* reset = menu.addAction(QStringLiteral("重置为默认颜色"));

    QAction* chosen = menu.exec(event->screenPos());
    if (!chosen || node.expired())
        return;
    if (chosen == background)
        chooseBackgroundColor();
    else if (chosen == title)
        chooseTitleColor();
    else if (chosen == reset)
        resetColors();
    else if (backgroundPresets->actions().contains(chosen))
        applyPresetBackgroundColor(chosen->data().value<QColor>());
    else if (titlePresets->actions().contains(chosen))
        applyPresetTitleColor(chosen->data().value<QColor>());
}
