/*
 * Opens the variable picker for register fields and writes the chosen variable back to the page. A
 * selection made of a type combo, an index spin box and a display field is filled by
 * pickIntoSelection, a field whose text is the register itself by pickIntoText. Both ignore a
 * choice without a variable and run the page's picked callback last. The remaining functions
 * supply the title, prompt, allowed types, scope and modality for each kind of field, which
 * optionsOf turns into picker options.
 */
#include "instruction_editor/register_pickers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/page_pickers.h"
#include "instruction_editor/register_field_check.h"
#include "instruction_editor/record_page.h"
#include "variables/typed_variable_manager.h"

namespace {

const QString kNoRegister = QStringLiteral("（当前节点没有可用的寄存器变量）");

// The two flags default to a picker that also lists global variables and is not modal. The %1 in
// the prompts is passed on unfilled.
RegisterPickerTexts texts(const char* title, const char* prompt, QStringList types, bool localOnly = false,
                          bool modal = false)
{
    return {QString::fromUtf8(title), QString::fromUtf8(prompt), std::move(types), localOnly, modal};
}

VariablePickerOptions optionsOf(const RegisterPickerTexts& t)
{
    VariablePickerOptions options;
    options.title = t.title;
    options.prompt = t.prompt;
    options.types = t.types;
    options.scope = t.localOnly ? PickerScope::LocalOnly : PickerScope::GlobalAndLocal;
    options.modal = t.modal;
    // The special wording applies when T is the sole type; a list that holds T among others gets
    // the general text.
    options.emptyText = t.types == QStringList{QStringLiteral("T")} ? QStringLiteral("（当前节点没有可用的T类型寄存器变量）")
                                                                    : kNoRegister;
    return options;
}

}  // namespace

void pickIntoSelection(PageContext& context, const RegisterPickerTexts& t, QWidget* page, QComboBox* typeCombo,
                       QSpinBox* indexSpin, QLineEdit* display, std::function<void()> picked)
{
    // Starts the picker at the register the page currently selects.
    const auto preselect = [typeCombo, indexSpin](VariablePickerDialog& picker) {
        picker.preselect(typeCombo->currentText(), indexSpin->value());
    };
    openPagePicker(context, optionsOf(t), page, preselect,
                   [&context, typeCombo, indexSpin, display, picked](const PagePickerChoice& choice) {
                       // Without a variable in the choice, the selection, the shown text and the
                       // callback are all left alone.
                       if (!choice.hasVariable)
                           return;
                       // The index holder would clamp a larger index into another register.
                       if (choice.row.index > indexSpin->maximum()) {
                           // This return comes before the first write, so the old selection stays
                           // complete. With a maximum of 999, picking G1000 would otherwise store
                           // G999.
                           context.dialogs().warning(context.dialogParent(), QStringLiteral("输入错误"),
                                                     indexBeyondFieldText(choice.row.registerText(), indexSpin->maximum()));
                           return;
                       }
                       {
                           // Both widgets are blocked together because they change one after the
                           // other. Going from G5 to W8, a handler would otherwise see W5 in
                           // between.
                           const QSignalBlocker a(typeCombo), b(indexSpin);
                           // Letter case matters in the match, so the type Pa does not select an
                           // entry spelled PA.
                           const int item =
                               typeCombo->findText(choice.row.type, Qt::MatchExactly | Qt::MatchCaseSensitive);
                           if (item >= 0)
                               typeCombo->setCurrentIndex(item);
                           indexSpin->setValue(choice.row.index);
                       }
                       // Shown with its text-changed signal: a changed register is an edit.
                       showPickedVariable(display, choice.row, choice.nodeId);
                       // Runs after the type, index and display agree, so the page can read any of
                       // them in the callback.
                       if (picked)
                           picked();
                   });
}

void pickIntoText(PageContext& context, const RegisterPickerTexts& t, QLineEdit* field, bool withToolTip,
                  std::function<void()> picked)
{
    // The callbacks hold the field by plain pointer, so it has to be alive when the choice
    // arrives.
    openPagePicker(
        context, optionsOf(t), field, [field](VariablePickerDialog& picker) { picker.preselectText(field->text()); },
        [field, withToolTip, picked](const PagePickerChoice& choice) {
            if (!choice.hasVariable)
                return;
            // setText sends the text-changed signal, so the page sees an edit. It does not send
            // editingFinished, so this write does not itself start a check bound to that signal.
            field->setText(choice.row.registerText());
            // The tooltip is replaced when the picked variable can still be found in the store;
            // otherwise the previous one stays.
            if (withToolTip)
                if (const VariableEntry* entry = pickedEntry(TypedVariableManager::getInstance(), choice.row, choice.nodeId))
                    field->setToolTip(plainToolTip(pickedVariableToolTip(*entry, choice.row.type, choice.row.index)));
            if (picked)
                picked();
        });
}

RegisterPickerTexts delayRegisterPicker()
{
    return texts("选择延时寄存器变量",
                 "当前节点: %1\n选择用于延时的寄存器变量（仅支持 G 类型）\n（包括全局和当前节点的局部变量）", {QStringLiteral("G")});
}

// Same type and scope as the delay picker; the wording alone differs.
RegisterPickerTexts countRegisterPicker()
{
    return texts("选择计数寄存器变量",
                 "当前节点: %1\n选择用于计数的寄存器变量（仅支持 G 类型）\n（包括全局和当前节点的局部变量）", {QStringLiteral("G")});
}

// The two trailing flags are localOnly and modal, in that order: this picker lists the node's own
// variables and is modal.
RegisterPickerTexts combCountRegisterPicker()
{
    return texts("选择计数寄存器变量", "当前节点: %1\n选择用于计数的寄存器变量（支持 C 类型）", {QStringLiteral("C")}, true,
                 true);
}

// Modal as well, but global variables are listed too. Its single type T selects the special empty
// text in optionsOf.
RegisterPickerTexts holdRegisterPicker()
{
    return texts("选择保持寄存器变量", "当前节点: %1\n选择用于保持的寄存器变量（支持 T 类型）", {QStringLiteral("T")}, false,
                 true);
}

RegisterPickerTexts pipeDataRegisterPicker()
{
    return texts("选择数据寄存器变量", "当前节点: %1\n选择用于数据转位的寄存器变量（支持 V、G、W 类型）",
                 {QStringLiteral("V"), QStringLiteral("G"), QStringLiteral("W")});
}

RegisterPickerTexts pipeInRegisterPicker()
{
    return texts("选择管道数据变量", "当前节点: %1\n选择用于数据入管的寄存器变量（支持 V、G、W、Pa 类型）",
                 {QStringLiteral("V"), QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("Pa")});
}

// Allows the same four types as the picker for data going in, but in another order; the order is
// handed to the picker unchanged.
RegisterPickerTexts pipeOutRegisterPicker()
{
    return texts("选择管道数据变量", "当前节点: %1\n选择用于数据出管的寄存器变量（支持 G、W、V、Pa 类型）",
                 {QStringLiteral("G"), QStringLiteral("W"), QStringLiteral("V"), QStringLiteral("Pa")});
}
