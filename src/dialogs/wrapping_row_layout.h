#pragma once

#include <QLayout>
#include <QList>

// A row of widgets that wraps onto further lines, like a line of words,
// where it is narrower than its widgets side by side. A widget keeps its
// preferred width (down to its minimum on a line narrower than that), but
// one that expands sideways, such as a text field, narrows to its minimum
// before the line breaks, as in a tool bar; the room left on a line goes to
// the widgets that expand, as far as their maximum. A separator shows only
// between two widgets of one line.
// Lines are left-aligned and as high as their tallest widget, and the
// layout's height follows its width, so what lies below moves down as the
// row wraps. Its minimum width is that of its widest widget.
class WrappingRowLayout : public QLayout {
public:
    explicit WrappingRowLayout(QWidget* parent = nullptr);
    ~WrappingRowLayout() override;

    // A widget that stands between its neighbours; where they fall on two
    // lines it takes no room and is not drawn.
    void addSeparator(QWidget* separator);
    // A group that stays on one line, laid out by its own layout (a widget
    // with a stretch before its buttons, say); one that expands sideways
    // narrows and grows as a text field does.
    void addLayout(QLayout* group);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        bool separator;
    };

    // Breaks the items into lines within rect's width, gives them their
    // places there when place is set, and returns the height they take,
    // margins included.
    int arrange(const QRect& rect, bool place) const;
    int gap() const;

    QList<Entry> entries;
};
