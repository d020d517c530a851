#include "dialogs/wrapping_row_layout.h"

#include <QWidget>

#include <algorithm>

WrappingRowLayout::WrappingRowLayout(QWidget* parent) : QLayout(parent) {}

WrappingRowLayout::~WrappingRowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addSeparator(QWidget* separator)
{
    addChildWidget(separator);
    entries.append({new QWidgetItem(separator), true});
    invalidate();
}

void WrappingRowLayout::addLayout(QLayout* group)
{
    addChildLayout(group);
    addItem(group);
}

void WrappingRowLayout::addItem(QLayoutItem* item)
{
    entries.append({item, false});
    invalidate();
}

int WrappingRowLayout::count() const
{
    return int(entries.size());
}

QLayoutItem* WrappingRowLayout::itemAt(int index) const
{
    return index >= 0 && index < entries.size() ? entries.at(index).item : nullptr;
}

QLayoutItem* WrappingRowLayout::takeAt(int index)
{
    if (index < 0 || index >= entries.size())
        return nullptr;
    QLayoutItem* item = entries.takeAt(index).item;
    invalidate();
    return item;
}

// The row takes the width it is given and the height that width needs; it
// asks for no more room in either direction.
Qt::Orientations WrappingRowLayout::expandingDirections() const
{
    return {};
}

bool WrappingRowLayout::hasHeightForWidth() const
{
    return true;
}

int WrappingRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const
{
    QSize widest(0, 0);
    for (const Entry& entry : entries)
        if (!entry.separator && !entry.item->isEmpty())
            widest = widest.expandedTo(entry.item->minimumSize());
    const QMargins margins = contentsMargins();
    return widest + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Every widget on one line, each separator between its neighbours.
QSize WrappingRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    bool lineStarted = false;
    const QLayoutItem* separator = nullptr;
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        if (entry.separator) {
            if (lineStarted)
                separator = entry.item;
            continue;
        }
        if (separator) {
            width += gap() + separator->sizeHint().width();
            height = std::max(height, separator->sizeHint().height());
            separator = nullptr;
        }
        width += (lineStarted ? gap() : 0) + entry.item->sizeHint().width();
        height = std::max(height, entry.item->sizeHint().height());
        lineStarted = true;
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRowLayout::gap() const
{
    return std::max(0, spacing());
}

int WrappingRowLayout::arrange(const QRect& rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    struct Placed {
        QLayoutItem* item;
        int width;
        bool grows;
    };
    QList<Placed> line;
    int lineWidth = 0;   // of the items on the line and the gaps between them
    int top = area.top();
    bool firstLine = true;

    const auto collapse = [&](QLayoutItem* separator) {
        if (place && separator)
            separator->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
    };
    const auto endLine = [&] {
        if (line.isEmpty())
            return;
        int spare = area.width() - lineWidth;
        for (Placed& placed : line) {
            if (spare <= 0)
                break;
            if (!placed.grows)
                continue;
            const int grow = std::min(spare, placed.item->maximumSize().width() - placed.width);
            if (grow > 0) {
                placed.width += grow;
                spare -= grow;
            }
        }
        int height = 0;
        for (const Placed& placed : line)
            height = std::max(height, placed.item->hasHeightForWidth() ? placed.item->heightForWidth(placed.width)
                                                                       : placed.item->sizeHint().height());
        if (!firstLine)
            top += gap();
        firstLine = false;
        if (place) {
            int left = area.left();
            for (const Placed& placed : line) {
                placed.item->setGeometry(QRect(left, top, placed.width, height));
                left += placed.width + gap();
            }
        }
        top += height;
        line.clear();
        lineWidth = 0;
    };

    QLayoutItem* separator = nullptr;   // waits for the widget after it
    for (const Entry& entry : entries) {
        if (entry.item->isEmpty())
            continue;
        if (entry.separator) {
            collapse(separator);
            separator = nullptr;
            if (line.isEmpty())
                collapse(entry.item);
            else
                separator = entry.item;
            continue;
        }
        // A widget that expands sideways (a text field) narrows to its
        // minimum before the line breaks, as in a tool bar; the others keep
        // their preferred width while the line is not narrower than that.
        const bool grows = entry.item->expandingDirections() & Qt::Horizontal;
        const int width = std::max(entry.item->minimumSize().width(),
                                   grows ? 0 : std::min(entry.item->sizeHint().width(), area.width()));
        const int separatorWidth = separator ? gap() + separator->sizeHint().width() : 0;
        if (!line.isEmpty() && lineWidth + separatorWidth + gap() + width > area.width()) {
            collapse(separator);
            separator = nullptr;
            endLine();
        }
        if (separator) {
            line.append({separator, separator->sizeHint().width(), false});
            lineWidth += separatorWidth;
            separator = nullptr;
        }
        if (!line.isEmpty())
            lineWidth += gap();
        line.append({entry.item, width, grows});
        lineWidth += width;
    }
    collapse(separator);
    endLine();
    return top - rect.top() + margins.bottom();
}
