#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QString>
#include <QTextLayout>

#include <memory>

// The title text of a card, drawn as a plain-text document would draw it:
// in the title font and colour, inside a margin of four points, wrapped at
// word boundaries (or anywhere in a word longer than the line) to the given
// width. The text is laid out the first time it is measured or drawn and
// kept until it changes. Cards keep no text document for their title: with
// thousands of cards those documents were the largest share of a project's
// memory.
class NodeTitleItem : public QGraphicsItem {
public:
    NodeTitleItem(QGraphicsItem* parent, const QFont& font, const QColor& color, qreal width);
    ~NodeTitleItem() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QFont font() const { return m_font; }

    QRectF boundingRect() const override;
    // Whether the text, however it wraps, ends within `height` of the
    // item's top; a text too short to reach that far is not laid out for it.
    bool endsWithin(qreal height) const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The margin a plain-text document keeps around its text.
    static constexpr qreal kMargin = 4;

private:
    const QTextLayout& layout() const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_width;
    qreal m_lineSpacing;   // of the font, asked once: every card's pile asks endsWithin
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable qreal m_textHeight = 0;
};
