#pragma once

#include <memory>

class InstructionEditor;
class UserDialogs;
class ModuleParameterDialog;

// The editor's "插入\n指令" command: choose a library module (modal), then
// fill its parameters in a non-modal form that inserts the module line.
// Returns the open form, or null when the command ended before it.
ModuleParameterDialog* runModuleInstructionWizard(InstructionEditor* editor, std::shared_ptr<UserDialogs> dialogs);
