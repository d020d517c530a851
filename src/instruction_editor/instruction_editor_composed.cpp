// The insertion commands that put free text into the program: the custom
// operation windows of the logic and operation pages and the module
// instruction wizard's line.
#include "instruction_editor/instruction_editor.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include "language/composed_line.h"
#include "instruction_editor/editor_text.h"
#include "instruction_editor/custom_operation_dialog.h"
#include "instruction_editor/insertion_hooks.h"
#include "language/instruction_line_frame.h"
#include "instruction_editor/record_page.h"

void InstructionEditor::onInsertModuleInstruction()
{
    if (const ModuleInstructionWizard& wizard = moduleInstructionWizard())
        wizard(this);
}

void InstructionEditor::onLogicCustomOperationClicked()
{
    openCustomOperationDialog(true);
}

void InstructionEditor::onCombLogicCustomOperationClicked()
{
    openCustomOperationDialog(false);
}

void InstructionEditor::openCustomOperationDialog(bool logicPage)
{
    QPointer<CustomOperationDialog>& held = logicPage ? logicCustomDialog : combCustomDialog;
    if (held) {
        held->show();
        held->raise();
        held->activateWindow();
        return;
    }
    const QString nodeId = contentWidget && nodeHooks.nodeId ? nodeHooks.nodeId() : QString();
    auto* dialog = new CustomOperationDialog(logicPage ? CustomOperationFamily::Logic : CustomOperationFamily::Operation,
                                             nodeId);
    held = dialog;
    // A top-level window: it goes with the editor, never outlives it.
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    connect(dialog, &CustomOperationDialog::insertRequested, this,
            [this, dialog](const QString& expression) { insertCustomOperation(dialog, expression); });
    // The logic page's window is made anew on every click; closing the
    // operation page's window only hides it with its expression.
    if (logicPage)
        connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    else
        connect(dialog, &CustomOperationDialog::cancelled, dialog, &QObject::deleteLater);
    dialog->show();
}

void InstructionEditor::insertCustomOperation(CustomOperationDialog* dialog, const QString& expression)
{
    auto finish = [dialog] {
        dialog->accept();
        dialog->deleteLater();
    };
    if (expression.trimmed().isEmpty() || !textEditor) {
        finish();
        return;
    }
    const bool logic = dialog->family() == CustomOperationFamily::Logic;
    RecordPage* p = page(logic ? Logic : CombLogic);
    if (!p || !p->headEdit() || !p->threadSpin() || !p->frameSpin()) {
        finish();
        return;
    }
    const QStringList lines = documentLines();
    const QString head = processNodeHead(p->headEdit()->text(), &lines, cursorBlockNumber(), headPrefix);
    const ComposedLine composed = composeCustomOperationLine(dialog->family(), head, p->threadSpin()->value(),
                                                             p->frameSpin()->value(), expression);
    if (!composed.ok()) {
        // The window stays open with the expression, so it can be mended.
        showWarning(QStringLiteral("输入错误"), composed.error);
        return;
    }
    if (insertComposedLine(composed.line, true))
        finish();
}

bool InstructionEditor::insertComposedLine(const QString& line, bool checkFirst)
{
    if (!textEditor) {
        showWarning(QStringLiteral("警告"), QStringLiteral("未设置目标文本编辑器"));
        return false;
    }
    if (checkFirst) {
        const QString refusal =
            sectionRuleRefusal(detectCurrentSegmentCategory(textEditor->textCursor()), detectInstructionCategory(line));
        if (!refusal.isEmpty()) {
            showWarning(QStringLiteral("插入失败"), refusal);
            return false;
        }
        if (const QString finding = checkComposedLine(line, contentWidget); !finding.isEmpty()) {
            showWarning(QStringLiteral("插入失败"),
                        fillTemplate(QStringLiteral("指令未通过检查，未插入：\n%1\n%2"), {line, finding}));
            return false;
        }
    }

    QScrollBar* vertical = textEditor->verticalScrollBar();
    QScrollBar* horizontal = textEditor->horizontalScrollBar();
    const int v = vertical ? vertical->value() : -1;
    const int h = horizontal ? horizontal->value() : -1;
    emit instructionAboutToInsert();
    // The line and the renumbering it causes are one step of the text's undo.
    QTextCursor step(textEditor->document());
    step.beginEditBlock();
    placeLineAtCursor(*textEditor, line);
    renumberAllInstructionsImpl(false);
    step.endEditBlock();
    textEditor->setFocus();
    parseTimer->stop();
    parseInstructionAtCursor();
    seatCursorOnInstructionLine(*textEditor);
    textEditor->ensureCursorVisible();
    updateInstructionCount();
    emit instructionInserted();
    if (vertical && v >= 0)
        vertical->setValue(qMin(v, vertical->maximum()));
    if (horizontal && h >= 0)
        horizontal->setValue(qMin(h, horizontal->maximum()));
    return true;
}
