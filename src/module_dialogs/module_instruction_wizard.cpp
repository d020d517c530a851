/*
 * Checks what the wizard needs before any dialog opens, then passes from the modal chooser to the
 * parameter form by module id alone. The null results also cover a cancelled chooser, which ends
 * without a message.
 */
#include "module_dialogs/module_instruction_wizard.h"

#include "dialogs/user_dialogs.h"
#include "instruction_editor/instruction_editor.h"
#include "module_dialogs/module_chooser_dialog.h"
#include "module_dialogs/module_parameter_dialog.h"
#include "project/parameter_library.h"

ModuleParameterDialog* runModuleInstructionWizard(InstructionEditor* editor, std::shared_ptr<UserDialogs> dialogs)
{
    if (!editor || !dialogs)
        return nullptr;
    if (!editor->getTextEditor()) {
        dialogs->warning(editor, QStringLiteral("警告"), QStringLiteral("未设置目标文本编辑器"));
        return nullptr;
    }
    ParameterLibrary* library = ParameterLibrary::getInstance();
    if (library->getModules().isEmpty()) {
        dialogs->information(editor, QStringLiteral("提示"), QStringLiteral("指令库为空。请先在 工具 → 指令库 中定义模块。"));
        return nullptr;
    }
    QString moduleId;
    {
        ModuleChooserDialog chooser(editor);
        if (dialogs->exec(chooser) != QDialog::Accepted)
            return nullptr;
        // The id is copied out because the chooser is destroyed at the end of this block, before
        // the form opens.
        moduleId = chooser.chosenModuleId();
    }
    if (moduleId.isEmpty()) {
        dialogs->information(editor, QStringLiteral("提示"), QStringLiteral("未选择任何模块。"));
        return nullptr;
    }
    // Every module opens its form, user modules included: whether the
    // controller runs the line is judged when the program is compiled.
    if (!library->findById(moduleId))
        return nullptr;
    // The form has no parent and deletes itself on close, so a caller that keeps the returned
    // pointer has to watch for its destruction.
    auto* form = new ModuleParameterDialog(moduleId, editor, dialogs);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}
