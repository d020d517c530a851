#pragma once

// Answers for the variable pickers that the pages run through the dialog
// seam: pick a row by its text, type a constant, or look and cancel.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "instruction_editor/variable_picker_dialog.h"

namespace pickers {

inline VariablePickerDialog& picker(QDialog& dialog)
{
    return static_cast<VariablePickerDialog&>(dialog);
}

// Makes the row with this text current and presses "确定"; `seen` (if
// given) looks at the picker first.
inline std::function<int(QDialog&)> chooseRow(const QString& rowText,
                                              std::function<void(VariablePickerDialog&)> seen = {})
{
    return [rowText, seen](QDialog& dialog) {
        VariablePickerDialog& p = picker(dialog);
        if (seen)
            seen(p);
        const QList<QListWidgetItem*> found = p.list()->findItems(rowText, Qt::MatchExactly);
        if (!found.isEmpty())
            p.list()->setCurrentItem(found.first());
        p.okButton()->click();
        return p.result();
    };
}

// Types a constant on the second tab and presses "确定" (the page's rule
// for the constant is applied once the picker has closed).
inline std::function<int(QDialog&)> typeConstant(const QString& constant)
{
    return [constant](QDialog& dialog) {
        VariablePickerDialog& p = picker(dialog);
        p.tabs()->setCurrentIndex(1);
        p.constantEdit()->setText(constant);
        p.okButton()->click();
        return p.result();
    };
}

// Looks at the picker and cancels it.
inline std::function<int(QDialog&)> look(std::function<void(VariablePickerDialog&)> seen)
{
    return [seen](QDialog& dialog) {
        seen(picker(dialog));
        picker(dialog).cancelButton()->click();
        return picker(dialog).result();
    };
}

inline QStringList rowTexts(const VariablePickerDialog& p)
{
    QStringList out;
    for (int i = 0; i < p.list()->count(); ++i)
        out << p.list()->item(i)->text();
    return out;
}

}  // namespace pickers
