/*
 * Reads a widget's surroundings back as text from its layout. A search from the parent's top
 * layout finds the nested layout that holds the widget directly, and each item there becomes one
 * string. The lookup by text goes through the widget tree instead, so it needs no layout.
 */
#include "support/layout_row.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace testsupport {

namespace {

QString shownText(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

QString itemText(QLayoutItem* item)
{
    // A spacer item has no widget, so it is told apart before the null check that stands for a
    // nested layout.
    if (item->spacerItem())
        return QStringLiteral("<stretch>");
    QWidget* widget = item->widget();
    if (!widget)
        return QStringLiteral("<layout>");
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
        return shownText(widget);
    return QString::fromLatin1(widget->metaObject()->className());
}

const QLayout* layoutHolding(const QLayout* layout, const QWidget* widget)
{
    // Ends the recursion: item->layout() is null for an item that is no layout.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return layout;
        if (const QLayout* inner = layoutHolding(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

} // namespace

QStringList layoutRowOf(const QWidget* widget)
{
    const QLayout* holder =
        widget && widget->parentWidget() ? layoutHolding(widget->parentWidget()->layout(), widget) : nullptr;
    QStringList items;
    for (int i = 0; holder && i < holder->count(); ++i)
        items << itemText(holder->itemAt(i));
    return items;
}

QWidget* widgetShowing(const QWidget* root, const QString& text)
{
    // The type check matters for an empty `text`: shownText() gives an empty string for other
    // widgets too, which would then match.
    for (QWidget* widget : root->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) && shownText(widget) == text)
            return widget;
    return nullptr;
}

} // namespace testsupport
