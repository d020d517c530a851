/*
 * Holds two process-wide functions, a line check and a wizard, each empty until its setter
 * replaces it; while no check is installed, checkComposedLine returns an empty string, which means
 * no finding.
 */
#include "instruction_editor/insertion_hooks.h"

namespace {

ComposedLineCheck& lineCheck()
{
    static ComposedLineCheck check;
    return check;
}

ModuleInstructionWizard& wizard()
{
    static ModuleInstructionWizard installed;
    return installed;
}

} // namespace

void setComposedLineCheck(ComposedLineCheck check)
{
    lineCheck() = std::move(check);
}

QString checkComposedLine(const QString& line, QWidget* contentWidget)
{
    return lineCheck() ? lineCheck()(line, contentWidget) : QString();
}

void setModuleInstructionWizard(ModuleInstructionWizard installed)
{
    wizard() = std::move(installed);
}

const ModuleInstructionWizard& moduleInstructionWizard()
{
    return wizard();
}
