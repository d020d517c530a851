#include "support/layout_row.h"

#include <QAbstractButton>
#include <QBoxLayout>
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
    if (item->spacerItem())
        return QStringLiteral("<stretch>");
    QWidget* widget = item->widget();
    if (!widget)
        return QStringLiteral("<layout>");
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
        return shownText(widget);
    return QString::fromLatin1(widget->metaObject()->className());
}

const QBoxLayout* boxHolding(const QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<const QBoxLayout*>(layout);
        if (const QBoxLayout* inner = boxHolding(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

} // namespace

QStringList layoutRowOf(const QWidget* widget)
{
    const QBoxLayout* box = widget && widget->parentWidget() ? boxHolding(widget->parentWidget()->layout(), widget) : nullptr;
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << itemText(box->itemAt(i));
    return items;
}

QWidget* widgetShowing(const QWidget* root, const QString& text)
{
    for (QWidget* widget : root->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) && shownText(widget) == text)
            return widget;
    return nullptr;
}

} // namespace testsupport
