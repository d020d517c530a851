#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// The row of a dialog's accept and reject buttons at its right, in that
// order on every desktop, which a QDialogButtonBox would reorder by
// platform. The reject button closes the dialog; the caller connects the
// accept button, as what it takes differs from dialog to dialog.
namespace dialog_button_row {

struct Buttons {
    QPushButton* accept = nullptr;
    QPushButton* reject = nullptr;
};

Buttons add(QDialog& dialog, QBoxLayout& layout, const QString& acceptText,
            const QString& rejectText = QStringLiteral("取消"));

} // namespace dialog_button_row
