#pragma once

#include <QString>
#include <functional>

class InstructionEditor;
class QWidget;

// What the insertion commands need of higher layers, installed by the
// application. Without an installed function the command does without it.

// The instruction-line checker for a line the editor composed from free
// text, for the node of this content widget (may be null): empty when the
// line is fine, else the checker's finding.
using ComposedLineCheck = std::function<QString(const QString& line, QWidget* contentWidget)>;
void setComposedLineCheck(ComposedLineCheck check);
QString checkComposedLine(const QString& line, QWidget* contentWidget);

// The module instruction wizard, started by the editor's "插入\n指令" button.
using ModuleInstructionWizard = std::function<void(InstructionEditor* editor)>;
void setModuleInstructionWizard(ModuleInstructionWizard wizard);
const ModuleInstructionWizard& moduleInstructionWizard();
