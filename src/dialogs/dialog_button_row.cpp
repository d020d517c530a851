/*
 * Builds two buttons owned by the dialog, appends their row to the caller's layout and returns
 * both.
 */
#include "dialogs/dialog_button_row.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace dialog_button_row {

Buttons add(QDialog& dialog, QBoxLayout& layout, const QString& acceptText, const QString& rejectText)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The dialog deletes its child buttons, so the returned pointers are valid only while it
    // lives.
    Buttons buttons{new QPushButton(acceptText, &dialog), new QPushButton(rejectText, &dialog)};
    row->addWidget(buttons.accept);
    row->addWidget(buttons.reject);
    layout.addLayout(row);
    QObject::connect(buttons.reject, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace dialog_button_row
