#include "graph/node_title_item.h"

#include "graph/node_graphics_node.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

NodeTitleItem::NodeTitleItem(QGraphicsItem* parent, const QFont& font, const QColor& color, qreal width)
    : QGraphicsItem(parent), m_font(font), m_color(color), m_width(width),
      m_lineSpacing(QFontMetricsF(font).lineSpacing())
{
}

NodeTitleItem::~NodeTitleItem() = default;

void NodeTitleItem::setText(const QString& text)
{
    if (text == m_text)
        return;
    prepareGeometryChange();
    m_text = text;
    m_layout.reset();
}

const QTextLayout& NodeTitleItem::layout() const
{
    if (m_layout)
        return *m_layout;
    // A plain-text document breaks its blocks at line feeds; one layout
    // does the same at line separators.
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const qreal lineWidth = std::max<qreal>(0, m_width - 2 * kMargin);
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_textHeight = y;
    return *m_layout;
}

QRectF NodeTitleItem::boundingRect() const
{
    layout();
    return QRectF(0, 0, m_width, m_textHeight + 2 * kMargin);
}

bool NodeTitleItem::endsWithin(qreal height) const
{
    if (!m_layout) {
        // Each line holds one character at least; a line separator starts
        // one more line.
        const qreal longest = (m_text.size() + 1) * m_lineSpacing + 2 * kMargin;
        if (longest <= height)
            return true;
    }
    return boundingRect().height() <= height;
}

void NodeTitleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // Left out while the card is too small to read it.
    if (m_text.isEmpty() || QDMGraphicsNode::isTinyOnScreen(painter, option))
        return;
    painter->setPen(m_color);
    layout().draw(painter, QPointF(kMargin, kMargin));
}
