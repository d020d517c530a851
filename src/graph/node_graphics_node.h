#pragma once

#include "graph/content_panel_effect.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QPen>
#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <functional>
#include <memory>

class Node;
class INodeContent;
class NodeTitleItem;

// The card of one node: title bar, body with the embedded content, outline.
class QDMGraphicsNode : public QGraphicsItem {
public:
    QDMGraphicsNode(std::weak_ptr<Node> node, QGraphicsItem* parent = nullptr);
    ~QDMGraphicsNode() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // True while a card is drawn so small that text and sockets are left out.
    static bool isTinyOnScreen(const QPainter* painter, const QStyleOptionGraphicsItem* option);
    // The scale below which cards are drawn plainly (see isTinyOnScreen).
    static double farOutScale();
    // Whether a view with this transform shows cards below that scale.
    static bool isFarOutTransform(const QTransform& transform);
    // The outline pen as drawn now (selected or not).
    QPen outlinePen() const { return isSelected() ? m_penSelected : m_penDefault; }

    void initTitle(const QString& title);
    // Makes and embeds the view of the node's content, once; the card asks
    // for it when first painted readable on screen where no card lies over
    // its panel (FlowChartScene::noteCardShown), a higher layer through
    // Node::getContentWidget.
    void initContent();
    // Where the content panel sits on the card (item coordinates).
    QRectF contentRect() const;
    void initUI();
    QString getTitle() const;
    void updateTitle(const QString& title);
    void setBackgroundColor(const QColor& color);
    void setTitleBackgroundColor(const QColor& color);

    // The view made for the node's content, or null when none was made yet
    // or its widget is gone.
    INodeContent* getContent() const;
    QWidget* getContentWidget() const { return m_contentWidget.data(); }
    // Whether the content panel is drawn from a picture of it that Qt keeps
    // (and makes again when the panel changes) instead of anew each paint.
    void setContentDrawnFromPicture(bool fromPicture);
    bool contentDrawnFromPicture() const;

    QColor getBackgroundColor() const { return m_brushBackground.color(); }
    QColor getTitleBackgroundColor() const { return m_brushTitle.color(); }
    NodeTitleItem* getTitleItem() const { return m_titleItem; }

    double width() const { return m_width; }
    double height() const { return m_height; }
    double edgeSize() const { return m_edgeSize; }
    double titleHeight() const { return m_titleHeight; }
    double padding() const { return m_padding; }

    // Answers the colour dialogs of the context menu (title, start colour);
    // returns an invalid colour when cancelled. Replaceable for tests.
    using ColorPrompt = std::function<QColor(const QString& title, const QColor& initial)>;
    static void setColorPrompt(ColorPrompt prompt);

    // Entries of the context menu, also run directly by tests.
    void chooseBackgroundColor();
    void chooseTitleColor();
    void applyPresetBackgroundColor(const QColor& color);
    void applyPresetTitleColor(const QColor& color);
    void resetColors();

    std::weak_ptr<Node> node;

    static QDMGraphicsNode* movingNode;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void requestContentView();

    QString m_title = QStringLiteral("undefined");
    QColor m_titleColor = Qt::white;
    QFont m_titleFont;
    double m_width = 300;
    double m_height = 400;
    double m_edgeSize = 10;
    double m_titleHeight = 22;
    double m_padding = 5;
    QPen m_penDefault;
    QPen m_penSelected;
    QBrush m_brushTitle;
    QBrush m_brushBackground;
    NodeTitleItem* m_titleItem = nullptr;   // a child item, deleted with the card
    QPointer<QGraphicsProxyWidget> m_proxy;
    QPointer<ContentPanelEffect> m_panelEffect;   // owned by the proxy
    INodeContent* m_content = nullptr;
    QPointer<QWidget> m_contentWidget;
    bool m_contentRequested = false;
    QPointF m_dragOffset;
    QPointF m_lastDragPos;
};
