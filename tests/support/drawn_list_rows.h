#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QMenu;
class QWidget;

namespace testsupport {

// The window Qt shows a combo's list in (the container around its view).
QWidget* listWindow(QComboBox* combo);

// Opens the combo's list, grabs it as drawn and checks each row shown in it,
// the current one included: some of the row's pixels stand out from the
// row's background (a contrast of at least 3 to 1), so its text can be read.
// `where` names the list in the failures.
void expectRowsReadable(QComboBox* combo, const QString& where);

// One row of a shown item view, as drawn while it is current and selected,
// and also while the mouse rests on it: its text stands out from its
// background in both.
void expectSelectedRowReadable(QAbstractItemView* view, int row, const QString& where);

// The same for a menu that is shown: each entry that can be chosen, grabbed
// while it is the one under the mouse.
void expectMenuRowsReadable(QMenu* menu, const QString& where);

} // namespace testsupport
