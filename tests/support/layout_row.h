#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// The row or column a widget stands in, as the user reads it: every item of
// the layout that holds `widget` (a box layout, or a row that wraps), in
// order, each as the text it shows (a label's or a button's text),
// "<stretch>" for a stretch and the class name for any other widget. Empty
// when no layout of its parent holds it.
QStringList layoutRowOf(const QWidget* widget);

// The label or button under `root` that shows `text`; null when none does.
QWidget* widgetShowing(const QWidget* root, const QString& text);

} // namespace testsupport
