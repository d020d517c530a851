#include "module_dialogs/module_instruction_wizard.h"

#include "dialogs/user_dialogs.h"
#include "instruction_editor/instruction_editor.h"
#include "language/instruction_line_checker.h"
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
        moduleId = chooser.chosenModuleId();
    }
    if (moduleId.isEmpty()) {
        dialogs->information(editor, QStringLiteral("提示"), QStringLiteral("未选择任何模块。"));
        return nullptr;
    }
    const ParameterModule* chosen = library->findById(moduleId);
    if (!chosen)
        return nullptr;
    // Said before the form is filled: the checker refuses such a line, so
    // the program would not compile.
    if (const QString problem = linecheck::moduleTypeProblem(chosen->name); !problem.isEmpty()) {
        const QString text = QStringLiteral("控制器无法执行模块“%1”的指令：%2\n插入后该行无法通过编译检查。是否仍要填写参数？")
                                 .arg(chosen->name, problem);
        if (dialogs->question(editor, QStringLiteral("模块指令"), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
            return nullptr;
    }
    auto* form = new ModuleParameterDialog(moduleId, editor, dialogs);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}
