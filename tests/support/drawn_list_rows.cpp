/*
 * Judges whether rows of combo box lists, item views and menus can be read, by drawing the widget
 * into an image and counting pixels. Each check brings a row into the state to be tested, grabs
 * the widget and passes the row's rectangle to lookOf, which finds the background colour and the
 * pixels that contrast with it. Results go to gtest as expectations, so the checks belong inside a
 * running test. Views and menus must already be visible, while a combo box's list is opened and
 * closed here.
 */
#include "support/drawn_list_rows.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Channels are gamma
// encoded and must be made linear before they are weighted: grey 128 gives about 0.216, not 0.5.
double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double s = channel / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The WCAG contrast ratio, the same for either order of arguments: 1 for equal colours, 1.05 /
// 0.05 = 21 for black on white. The 0.05 also keeps the divisor above zero.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A row as drawn: the colour most of it has (its background) and how many of
// its pixels stand out from that enough to be read (its text).
struct RowLook {
    QRgb background = 0;
    int legiblePixels = 0;
};

// The row must lie inside the shot, so callers intersect it first. An empty rectangle yields no
// legible pixels and fails their expectations.
RowLook lookOf(const QImage& shot, const QRect& row)
{
    QHash<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            ++counts[shot.pixel(x, y)];
    RowLook look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            look.background = it.key();
        }
    // On white, grey 128 reaches about 3.9 and counts as text, while grey 192 stays near 1.8 and
    // does not. The background itself has a ratio of 1 and is never counted.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (contrast(it.key(), look.background) >= 3.0)
            look.legiblePixels += it.value();
    return look;
}

} // namespace

QWidget* listWindow(QComboBox* combo) { return combo->view()->window(); }

void expectRowsReadable(QComboBox* combo, const QString& where)
{
    combo->showPopup();
    QWidget* list = listWindow(combo);
    ASSERT_TRUE(list->isVisible()) << where.toStdString();
    QAbstractItemView* view = combo->view();
    // RGB32 gives every pixel the same opaque alpha, so equal colours fall under one key when they
    // are counted.
    const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto* listView = qobject_cast<QListView*>(view);
    int checked = 0;
    for (int row = 0; row < combo->count(); ++row) {
        if ((listView && listView->isRowHidden(row)) || combo->itemText(row).trimmed().isEmpty())
            continue;
        const QRect viewport = view->viewport()->rect();
        const QRect rect = view->visualRect(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()))
                               .intersected(QRect(viewport.left(), -1, viewport.width(), QWIDGETSIZE_MAX));
        if (rect.top() < viewport.top() || rect.bottom() > viewport.bottom())
            continue;  // scrolled out of the list
        // visualRect is in viewport coordinates but the shot shows the whole list window, so the
        // row is shifted by the viewport's place in it.
        const QRect inShot(view->viewport()->mapTo(list, rect.topLeft()), rect.size());
        const RowLook look = lookOf(shot, inShot.intersected(shot.rect()));
        EXPECT_GE(look.legiblePixels, 2)
            << where.toStdString() << ": row " << row << " \"" << combo->itemText(row).toStdString() << "\" on "
            << QColor(look.background).name().toStdString() << (row == combo->currentIndex() ? " (current)" : "");
        ++checked;
    }
    // Without this, a list whose rows were all skipped would pass.
    EXPECT_GT(checked, 0) << where.toStdString();
    combo->hidePopup();
}

void expectSelectedRowReadable(QAbstractItemView* view, int row, const QString& where)
{
    ASSERT_TRUE(view->isVisible()) << where.toStdString();
    const QModelIndex index = view->model()->index(row, 0);
    view->setCurrentIndex(index);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QWidget* viewport = view->viewport();
    // Widened to the viewport's full width, since visualRect covers just the cell in column 0.
    const QRect rect = view->visualRect(index).united(QRect(0, view->visualRect(index).top(), viewport->width(),
                                                             view->visualRect(index).height()));
    const auto check = [&](const char* state) {
        const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const RowLook look = lookOf(shot, rect.intersected(shot.rect()));
        EXPECT_GE(look.legiblePixels, 2) << where.toStdString() << ": row " << row << " " << state << " on "
                                         << QColor(look.background).name().toStdString();
    };
    check("selected");
    // The view marks the row under the mouse as it hovers over it.
    const QPointF inside = QRectF(view->visualRect(index)).center();
    // Sent straight to the viewport, the events need no real mouse. sendEvent returns after
    // delivery, so the next grab comes after the view has handled them.
    QHoverEvent enter(QEvent::HoverEnter, inside, inside, QPointF(-1, -1));
    QCoreApplication::sendEvent(viewport, &enter);
    QHoverEvent move(QEvent::HoverMove, inside, inside, inside);
    QCoreApplication::sendEvent(viewport, &move);
    check("selected, under the mouse");
}

void expectMenuRowsReadable(QMenu* menu, const QString& where)
{
    ASSERT_TRUE(menu->isVisible()) << where.toStdString();
    int checked = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        // One action is active at a time, so each needs its own grab to be seen highlighted.
        menu->setActiveAction(action);
        const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const RowLook look = lookOf(shot, menu->actionGeometry(action).intersected(shot.rect()));
        EXPECT_GE(look.legiblePixels, 2) << where.toStdString() << ": \"" << action->text().toStdString()
                                         << "\" under the mouse on " << QColor(look.background).name().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << where.toStdString();
}

} // namespace testsupport
