// The editor's work on the program document it is attached to: the binding
// to the text editor, the editing state, the paste cycle, colouring and the
// deferred pass, renumbering, and reading the cursor line into the pages.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "dialogs/user_dialogs.h"
#include "language/block_colouring.h"
#include "language/cursor_parsing.h"
#include "language/frame_references.h"
#include "instruction_editor/instruction_editor.h"
#include "language/instruction_line_frame.h"
#include "language/instruction_renumbering.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/editor_message_dialog.h"
#include "language/section_structure.h"
#include "language/program_text_lines.h"

namespace {

// Marks the two extra selections of the jump-target hint, so that they can
// be taken away again while other extra selections stay.
const int kJumpHintProperty = QTextFormat::UserProperty + 0x4321;

class OwnChangeGuard {
public:
    explicit OwnChangeGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~OwnChangeGuard() { m_flag = m_previous; }

private:
    bool& m_flag;
    bool m_previous;
};

bool isPasteGesture(QObject* watched, QEvent* event, QWidget* viewport)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_V)
            return mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_Insert)
            return mods == Qt::ShiftModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
        return false;
    }
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonRelease:
        return watched == viewport && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

void setScrollValue(QScrollBar* bar, int value)
{
    if (bar && value >= 0)
        bar->setValue(qMin(value, bar->maximum()));
}

}  // namespace

void InstructionEditor::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    userDialogs.set(std::move(dialogs));
}

// ---- binding ----------------------------------------------------------------

void InstructionEditor::setTextEditor(QTextEdit* editor)
{
    if (textEditor) {
        disconnect(textEditor, nullptr, this, nullptr);
        if (textEditor->document())
            disconnect(textEditor->document(), nullptr, this, nullptr);
        textEditor->removeEventFilter(this);
        if (textEditor->viewport())
            textEditor->viewport()->removeEventFilter(this);
    }
    textEditor = editor;
    if (!textEditor)
        return;
    connect(textEditor, &QTextEdit::cursorPositionChanged, this, &InstructionEditor::onTextCursorPositionChanged);
    connect(textEditor, &QObject::destroyed, this, [this] { textEditor = nullptr; });
    if (textEditor->document())
        connect(textEditor->document(), &QTextDocument::contentsChange, this,
                &InstructionEditor::onDocumentContentsChange);
    textEditor->installEventFilter(this);
    textEditor->viewport()->installEventFilter(this);
    parseInstructionAtCursor();
    pendingFormatBlocks.clear();
    applyTextColorFormatting();
}

void InstructionEditor::setEditingState(bool editing, int line)
{
    isEditingLine = editing;
    editingLine = line;
    updateButton->setEnabled(editing);
    if (editing) {
        updateButton->setText(QStringLiteral("更新第%1行指令").arg(line + 1));
        ensureCurrentPanelFieldsEditable();
    } else {
        updateButton->setText(QStringLiteral("更新当前指令"));
        refreshTimer->stop();
    }
    fieldsEdited = false;
}

void InstructionEditor::takeSnapshotBeforePaste()
{
    pasteSnapshot = textEditor ? textEditor->toPlainText() : QString();
}

void InstructionEditor::insertPasteLineBreak()
{
    if (!textEditor)
        return;
    QTextCursor cursor = textEditor->textCursor();
    if (cursor.hasSelection() || !cursor.atBlockEnd())
        return;
    if (cursor.block().text().trimmed().isEmpty())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString pasted = clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
    if (pasted.isEmpty())
        return;
    // Pasted code starts on a line of its own below the current one.
    if (pasted.contains(QLatin1Char('\n')) || pasted.contains(QLatin1Char('\r')) || pasted.contains(QLatin1Char('['))) {
        cursor.insertText(QStringLiteral("\n"));
        textEditor->setTextCursor(cursor);
    }
}

bool InstructionEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (textEditor && (watched == textEditor || watched == textEditor->viewport()) &&
        isPasteGesture(watched, event, textEditor->viewport())) {
        takeSnapshotBeforePaste();
        insertPasteLineBreak();
        pastePending = true;
        savedVerticalScroll = textEditor->verticalScrollBar() ? textEditor->verticalScrollBar()->value() : -1;
        savedHorizontalScroll = textEditor->horizontalScrollBar() ? textEditor->horizontalScrollBar()->value() : -1;
    }
    applyPageFilterRules(watched, event);
    return QWidget::eventFilter(watched, event);
}

void InstructionEditor::onDocumentContentsChange(int position, int charsRemoved, int charsAdded)
{
    if (applyingOwnChange || !textEditor || !formatTimer)
        return;
    QTextDocument* document = textEditor->document();
    if (!document)
        return;
    // A text set whole (the edit dialog loading the node's program) first
    // empties the document, which reads as a change that only removed text.
    // It deleted nothing the user wrote, and an emptied document has nothing
    // to renumber: were it taken for a deletion, the next pass would
    // renumber the program just loaded, or the user's first keystroke in it.
    if (charsAdded == 0 && charsRemoved > 0 && !document->isEmpty())
        deletionPending = true;
    QTextBlock first = document->findBlock(position);
    if (!first.isValid())
        first = document->firstBlock();
    QTextBlock last = document->findBlock(position + qMax(0, charsAdded));
    if (!last.isValid())
        last = document->lastBlock();
    for (int b = first.blockNumber(); b <= last.blockNumber(); ++b)
        pendingFormatBlocks.insert(b);
    formatTimer->start();
}

void InstructionEditor::onDocumentTextChangedThrottled()
{
    if (!textEditor || !formatTimer)
        return;
    const QTextBlock block = textEditor->textCursor().block();
    if (block.isValid())
        pendingFormatBlocks.insert(block.blockNumber());
    formatTimer->start();
}

bool InstructionEditor::checkOldNodeNames(const QString& oldName, const QString& newName)
{
    if (!textEditor || oldName.isEmpty())
        return false;
    const auto forget = [this, &oldName] {
        if (oldNodeNames.removeAll(oldName) > 0)
            applyTextColorFormatting();
    };
    if (oldName == newName) {
        forget();
        return false;
    }
    for (const QString& line : documentLines()) {
        if (SectionSyntax::lineContainsNodeReference(line, oldName)) {
            if (!oldNodeNames.contains(oldName))
                oldNodeNames.append(oldName);
            applyTextColorFormatting();
            return true;
        }
    }
    forget();
    return false;
}

void InstructionEditor::clearOldNodeNames()
{
    oldNodeNames.clear();
    applyTextColorFormatting();
}

// ---- colouring ----------------------------------------------------------------

void InstructionEditor::formatBlock(QTextBlock block, int sectionIndex)
{
    if (!block.isValid() || !block.layout())
        return;
    // Only headers and footers need their section's index, which costs a
    // walk over the document.
    const QString trimmed = block.text().trimmed();
    int index = sectionIndex;
    if (index < 0 && (isSectionHeader(trimmed) || isSectionFooter(trimmed)))
        index = sectionIndexForBlock(block);
    // The shade lives in the block's layout, not in the text: colouring is
    // no edit of the program and leaves its undo history alone. What a rule
    // does not set stays as the line showed it before.
    QTextLayout* layout = block.layout();
    const QList<QTextLayout::FormatRange> previous = layout->formats();
    QTextCharFormat format = previous.isEmpty() ? QTextCharFormat() : previous.first().format;
    format.merge(lineFormat(block.text(), oldNodeNames, index));
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = block.length();
    range.format = format;
    const OwnChangeGuard guard(applyingOwnChange);
    layout->setFormats({range});
    if (textEditor && textEditor->document() == block.document())
        textEditor->document()->markContentsDirty(block.position(), block.length());
}

void InstructionEditor::applyTextColorFormatting()
{
    if (!textEditor || !textEditor->document())
        return;
    QTextDocument* document = textEditor->document();
    if (!oldNodeNames.isEmpty()) {
        const QString all = document->toPlainText();
        QStringList stillNamed;
        for (const QString& name : oldNodeNames) {
            if (SectionSyntax::lineContainsNodeReference(all, name))
                stillNamed << name;
        }
        oldNodeNames = stillNamed;
    }
    const QList<int> indexes = sectionIndexesOfLines(documentLines());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int n = block.blockNumber();
        formatBlock(block, n < indexes.size() && indexes.at(n) >= 0 ? indexes.at(n) : -1);
    }
    updateInstructionCount();
}

void InstructionEditor::colourBlocks(const QList<int>& blocks)
{
    QTextDocument* document = textEditor->document();
    for (int n : blocks) {
        const QTextBlock block = document->findBlockByNumber(n);
        if (block.isValid())
            formatBlock(block, -1);
    }
}

void InstructionEditor::flushPendingFormat()
{
    if (!textEditor || !textEditor->document()) {
        pendingFormatBlocks.clear();
        return;
    }
    QTextDocument* document = textEditor->document();
    if (pendingFormatBlocks.isEmpty()) {
        applyTextColorFormatting();
        return;
    }
    for (int n : std::as_const(pendingFormatBlocks)) {
        const QTextBlock block = document->findBlockByNumber(n);
        if (block.isValid() && (isSectionHeader(block.text().trimmed()) || isSectionFooter(block.text().trimmed()))) {
            pendingFormatBlocks.clear();
            applyTextColorFormatting();
            return;
        }
    }
    colourBlocks(pendingFormatBlocks.values());
    pendingFormatBlocks.clear();
    updateInstructionCount();

    bool repaired = false;
    QList<int> repairedLines;
    {
        const OwnChangeGuard guard(applyingOwnChange);
        const int position = textEditor->textCursor().position();
        validateAndFixFrameZeroInDocument(document, &repaired, &repairedLines, 1);
        if (repaired) {
            QTextCursor cursor = textEditor->textCursor();
            cursor.setPosition(qMin(position, document->characterCount() - 1));
            textEditor->setTextCursor(cursor);
        }
    }
    if (repaired) {
        pendingFormatBlocks.clear();
        applyTextColorFormatting();
        dialogs().warning(this, QStringLiteral("帧号非法"), frameZeroWarningText(repairedLines));
    }

    if (pastePending) {
        pastePending = false;
        int errorLine = -1;
        QString errorMessage;
        if (!checkDocumentSegmentConsistency(&errorLine, &errorMessage)) {
            if (!pasteSnapshot.isEmpty()) {
                {
                    const OwnChangeGuard guard(applyingOwnChange);
                    QTextCursor all(document);
                    all.beginEditBlock();
                    all.select(QTextCursor::Document);
                    all.insertText(pasteSnapshot);
                    all.endEditBlock();
                }
                pasteSnapshot.clear();
                pendingFormatBlocks.clear();
                applyTextColorFormatting();
            }
            savedVerticalScroll = -1;
            savedHorizontalScroll = -1;
            QString text = errorMessage;
            if (errorLine >= 0)
                text += QStringLiteral("\n（问题出现于第 %1 行）").arg(errorLine + 1);
            dialogs().warning(this, QStringLiteral("粘贴失败"), text);
            return;
        }
        pasteSnapshot.clear();
        renumberAllInstructionsImpl(false);
        setScrollValue(textEditor->verticalScrollBar(), savedVerticalScroll);
        setScrollValue(textEditor->horizontalScrollBar(), savedHorizontalScroll);
        savedVerticalScroll = -1;
        savedHorizontalScroll = -1;
    }
    if (deletionPending) {
        deletionPending = false;
        renumberAllInstructionsImpl(false);
    }
}

// ---- renumbering ---------------------------------------------------------------

bool InstructionEditor::validateAndFixFrameZeroInDocument(QTextDocument* document, bool* changed,
                                                          QList<int>* changedLines, int frame)
{
    return repairFrameZeroInDocument(document, changed, changedLines, frame);
}

void InstructionEditor::writeBackLines(const QStringList& lines)
{
    QTextDocument* document = textEditor->document();
    QScrollBar* vertical = textEditor->verticalScrollBar();
    const int savedScroll = vertical ? vertical->value() : 0;
    const int savedBlock = textEditor->textCursor().blockNumber();
    {
        const OwnChangeGuard guard(applyingOwnChange);
        QTextCursor edit(document);
        edit.beginEditBlock();
        if (document->blockCount() == lines.size()) {
            // Only the lines that changed are rewritten: the rest keep their
            // shades and the edit stays small.
            QTextBlock block = document->begin();
            for (int i = 0; i < lines.size() && block.isValid(); ++i, block = block.next()) {
                if (block.text() == lines.at(i))
                    continue;
                edit.setPosition(block.position());
                edit.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
                edit.insertText(lines.at(i));
            }
        } else {
            edit.select(QTextCursor::Document);
            edit.insertText(lines.join(QLatin1Char('\n')));
        }
        edit.endEditBlock();
    }
    if (vertical)
        vertical->setValue(qMin(savedScroll, vertical->maximum()));
    QTextBlock target = document->findBlockByNumber(qMin(savedBlock, document->blockCount() - 1));
    QTextCursor cursor(target);
    cursor.movePosition(QTextCursor::EndOfBlock);
    textEditor->setTextCursor(cursor);
}

void InstructionEditor::renumberAllInstructionsImpl(bool showMessage)
{
    if (getNodeType() == QLatin1String("STATE_DIAGRAM") || !textEditor)
        return;
    const RenumberResult result = renumberProgramLines(splitProgramLines(textEditor->toPlainText()));
    if (result.changed) {
        writeBackLines(result.lines);
        applyTextColorFormatting();
    }
    if (showMessage)
        dialogs().information(this, QStringLiteral("整理完成"), renumberResultMessage(result));
}

void InstructionEditor::showRenumberedLineNumbers()
{
    if (!textEditor || !isEditingLine || editingLine < 0 || textEditor->textCursor().blockNumber() != editingLine)
        return;
    RecordPage* shown = page(currentInstructionType());
    if (!shown || !shown->threadSpin() || !shown->frameSpin())
        return;
    const QTextBlock block = textEditor->document()->findBlockByNumber(editingLine);
    if (const std::optional<LabelNumbers> label = labelNumbersOfLine(block.text()))
        shown->showLineNumbers(label->thread, label->frame);
}

void InstructionEditor::renumberSubsequentInstructions()
{
    if (!textEditor)
        return;
    const RenumberResult result = renumberLinesAfter(splitProgramLines(textEditor->toPlainText()),
                                                     textEditor->textCursor().blockNumber());
    if (result.changed) {
        writeBackLines(result.lines);
        applyTextColorFormatting();
    }
}

void InstructionEditor::setSequenceToLineNumber(int line)
{
    // The types whose pages carry a sequence and a node head.
    static const QSet<int> numbered = {0, 1, 2, 3, 4, 6, 8, 9, 10};
    const int type = currentInstructionType();
    if (numbered.contains(type) && type < pages.size()) {
        if (RecordPage* shown = pages.at(type)) {   // only a page that was built
            if (QSpinBox* sequence = shown->sequenceSpin())
                sequence->setValue(line + 1);
            if (QLineEdit* head = shown->headEdit())
                head->setText(QString::number(line + 1));
        }
    }
    autoFillSectionThreadNumber();
}

QString InstructionEditor::generateNextSectionHeader() const
{
    if (headPrefix.isEmpty())
        return sectionHeaderFormat;
    const int next = getMaxSectionNumber(headPrefix) + 1;
    QString header = sectionHeaderFormat;
    header.replace(QRegularExpression(QStringLiteral("^%1\\d+").arg(QRegularExpression::escape(headPrefix))),
                   headPrefix + QString::number(next));
    return header;
}

void InstructionEditor::onRenumberInstructions()
{
    if (!textEditor)
        return;
    if (textEditor->toPlainText().trimmed().isEmpty()) {
        dialogs().exec(*renumberEmptyNotice(this));
        return;
    }
    if (dialogs().exec(*renumberConfirmation(this)) == QDialog::Accepted) {
        renumberAllInstructionsImpl(true);
        showRenumberedLineNumbers();
    }
}

void InstructionEditor::advanceFrameIdForStateDiagram()
{
    if (getNodeType() != QLatin1String("STATE_DIAGRAM") || !textEditor)
        return;
    RecordPage* wait = page(Wait);
    if (!wait || !wait->frameSpin())
        return;
    QSpinBox* threadSpin = wait->threadSpin();
    const StateDiagramFrame proposal =
        proposeStateDiagramFrame(documentLines(), cursorBlockNumber(), threadSpin ? threadSpin->value() : 1);
    // A proposal is no edit of the page's fields.
    if (threadSpin && threadSpin->value() != proposal.thread) {
        const QSignalBlocker blocker(threadSpin);
        threadSpin->setValue(proposal.thread);
    }
    const QSignalBlocker blocker(wait->frameSpin());
    wait->frameSpin()->setValue(proposal.frame);
}

// ---- the cursor line ------------------------------------------------------------

void InstructionEditor::onTextCursorPositionChanged()
{
    if (!textEditor)
        return;
    const int block = cursorBlockNumber();
    if (isEditingLine && editingLine >= 0 && editingLine != block)
        refreshTimer->stop();
    parseTimer->start();
    highlightJumpTargetHint();
    if (getNodeType() == QLatin1String("STATE_DIAGRAM"))
        advanceFrameIdForStateDiagram();
}

void InstructionEditor::parseInstructionAtCursor()
{
    if (!textEditor)
        return;
    parseLineAt(textEditor->textCursor());
}

void InstructionEditor::forceParseInstructionAtCursor()
{
    parseTimer->stop();
    parseInstructionAtCursor();
}

void InstructionEditor::parseLineAt(const QTextCursor& cursor)
{
    const int b = cursor.blockNumber();
    QString text;
    bool selection = false;
    int selectedLines = 0;
    if (cursor.hasSelection()) {
        // Block separators come as U+2029, line feeds as themselves.
        static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{2029}]"));
        QStringList parts;
        // Only empty lines are passed over: a line of blanks is a line of
        // the selection, read (and so passed over) when it comes first.
        for (const QString& part : cursor.selectedText().split(lineBreak)) {
            if (!part.isEmpty())
                parts << part;
        }
        if (!parts.isEmpty()) {
            text = parts.first();
            selection = true;
            selectedLines = parts.size();
        }
    }
    if (!selection) {
        if (!cursor.atBlockEnd())
            return;
        QTextCursor line = cursor;
        line.select(QTextCursor::LineUnderCursor);
        text = line.selectedText();
    }

    const QString kept = text.trimmed();
    const QString code = stripInlineUserComment(kept).trimmed();
    if (code.isEmpty() || code.startsWith(QLatin1String("//")) || code.startsWith(QLatin1Char('%')) ||
        kept.startsWith(QLatin1String("-----")) || isSectionHeader(code) || isSectionFooter(code)) {
        userCommentEdit->clear();
        return;
    }
    if (!parseInstructionString(cutLineForReading(code, selection))) {
        setEditingState(false, -1);
        refreshTimer->stop();
        fieldsEdited = false;
        userCommentEdit->clear();
        return;
    }
    setEditingState(true, b);
    autoFillSectionThreadNumber();
    const QTextBlock next = textEditor->document()->findBlockByNumber(b + 1);
    const QString nextText = next.isValid() ? next.text() : QString();
    userCommentEdit->setText(extractInlineUserComment(kept, next.isValid() ? &nextText : nullptr));
    if (selectedLines > 1 && nodeHooks.showMultiLineSelectionHint)
        nodeHooks.showMultiLineSelectionHint(selectedLines);
}

void InstructionEditor::highlightJumpTargetHint()
{
    if (!textEditor || !textEditor->document())
        return;
    QList<QTextEdit::ExtraSelection> selections;
    for (const QTextEdit::ExtraSelection& s : textEditor->extraSelections()) {
        if (!s.format.boolProperty(kJumpHintProperty))
            selections << s;
    }
    textEditor->setToolTip(QString());
    textEditor->setStatusTip(QString());

    const QTextBlock own = textEditor->textCursor().block();
    const JumpSource source = jumpSourceOfLine(own.text());
    const JumpTarget target = source.valid ? findJumpTarget(documentLines(), own.blockNumber(), source) : JumpTarget();
    if (target.line >= 0 && target.frame > 0) {
        const auto hintSelection = [](const QTextBlock& block, const QColor& colour) {
            QTextEdit::ExtraSelection s;
            s.cursor = QTextCursor(block);
            s.format.setBackground(colour);
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            s.format.setProperty(kJumpHintProperty, true);
            return s;
        };
        selections << hintSelection(own, QColor(100, 150, 220, 150))
                   << hintSelection(textEditor->document()->findBlockByNumber(target.line), QColor(173, 216, 230, 160));
        const QString hint = jumpHintText(source, target);
        textEditor->setToolTip(hint);
        textEditor->setStatusTip(hint);
    }
    textEditor->setExtraSelections(selections);
}

void InstructionEditor::refreshCurrentInstruction()
{
    if (!isEditingLine || editingLine < 0 || !textEditor || !fieldsEdited)
        return;
    if (textEditor->textCursor().blockNumber() != editingLine)
        return;
    const QTextBlock block = textEditor->document()->findBlockByNumber(editingLine);
    const QString category = refreshCategoryOfType(currentInstructionType());
    // Only a line of the pages' own kind is rewritten from them.
    if (category.isEmpty() || categoryOfLine(block.text().trimmed()) != category)
        return;
    QScrollBar* vertical = textEditor->verticalScrollBar();
    QScrollBar* horizontal = textEditor->horizontalScrollBar();
    const int savedV = vertical ? vertical->value() : -1;
    const int savedH = horizontal ? horizontal->value() : -1;
    // The line keeps the thread and frame it carries: the renumbering may
    // have changed them since the page read it (an inserted line is read
    // before it is renumbered), and the page's would point it elsewhere.
    const QString line = writePageLine(labelNumbersOfLine(block.text()));
    if (line.isEmpty() || textEditor->textCursor().blockNumber() != editingLine)
        return;
    const QString text = block.text();
    const int cut = text.indexOf(QLatin1String("-----"));
    const QString rewritten = line + (cut >= 0 ? text.mid(cut) : QString());
    if (rewritten != text) {
        emit instructionAboutToInsert();
        QTextCursor edit(block);
        edit.beginEditBlock();
        edit.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        edit.insertText(rewritten);
        edit.endEditBlock();
    }
    QTextCursor cursor(textEditor->document()->findBlockByNumber(editingLine));
    cursor.movePosition(QTextCursor::EndOfLine);
    textEditor->setTextCursor(cursor);
    textEditor->ensureCursorVisible();
    fieldsEdited = false;
    setScrollValue(vertical, savedV);
    setScrollValue(horizontal, savedH);
}

void InstructionEditor::onRefreshParseClicked()
{
    if (!textEditor) {
        showCustomMessageBox(QStringLiteral("警告"), QStringLiteral("文本编辑器未初始化"), true);
        return;
    }
    QTextCursor cursor = textEditor->textCursor();
    QTextCursor lineCursor = cursor;
    lineCursor.select(QTextCursor::LineUnderCursor);
    const QString line = lineCursor.selectedText().trimmed();
    const int n = cursor.blockNumber() + 1;
    const auto hint = [this, n](const char* text) {
        showCustomMessageBox(QStringLiteral("提示"), QString::fromUtf8(text).arg(n), false);
    };
    if (line.isEmpty()) {
        hint("当前行为空行（第 %1 行）\n\n刷新解析仅用于解析已有指令。\n如需在空行创建新指令，请点击【编辑当前行】按钮。");
        return;
    }
    if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1Char('%')) || line.startsWith(QLatin1String("-----"))) {
        hint("当前行为注释行（第 %1 行）\n\n注释行不能作为指令解析。");
        return;
    }
    if (isSectionHeader(line)) {
        hint("当前行为程序段头（第 %1 行）\n\n程序段头不能作为指令解析。");
        return;
    }
    if (isSectionFooter(line)) {
        hint("当前行为程序段尾（第 %1 行）\n\n程序段尾不能作为指令解析。");
        return;
    }
    const bool before = isEditingLine;
    parseTimer->stop();
    // The command reads the cursor's line whole, wherever in it the cursor stands.
    if (!cursor.hasSelection())
        cursor.movePosition(QTextCursor::EndOfBlock);
    parseLineAt(cursor);
    const bool after = isEditingLine;
    if (before && after) {
        showCustomMessageBox(QStringLiteral("成功"), QStringLiteral("刷新解析成功！（第 %1 行）\n\n指令参数已重新加载。").arg(n),
                             false);
    } else if (after) {
        showCustomMessageBox(QStringLiteral("成功"),
                             QStringLiteral("解析成功！（第 %1 行）\n\n指令参数已加载到编辑器。\n您可以修改参数后点击【更新当前指令】。")
                                 .arg(n),
                             false);
    } else {
        showCustomMessageBox(QStringLiteral("解析失败"), parseFailureMessage(line, n), true);
    }
}
