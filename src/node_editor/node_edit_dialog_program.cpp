// The node edit dialog's program editor: font size, the gutter's
// annotations and their table, the context menu with its paste, the
// section tracking of the instruction tabs and the variable index.

#include "node_editor/node_edit_dialog.h"

#include "dialogs/user_dialogs.h"
#include "instruction_editor/instruction_editor.h"
#include "node_content/node_content_widget.h"
#include "node_editor/code_text_edit.h"
#include "node_editor/program_annotations.h"
#include "node_editor/variable_index_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// Keeps the program text, the annotations in the content model, the gutter and the annotation
// table in step. An edit goes from the document through onProgramDocumentChanged, which moves the
// line ranges, and a command from the table or the menu goes through addAnnotation,
// updateAnnotation or removeAnnotation. Both paths write the model first and then call
// refreshAnnotationDisplays, because table and gutter read their data back from it. Cursor moves
// run separately: they drop the line highlight, inform the panes and may switch the instruction
// tab. connectProgramEditor needs an existing editor and sets up the signals for all this.
constexpr int kAnnotationHighlightMarker = QTextFormat::UserProperty + 0x4242;
// The zoom commands test these limits before they step; applyProgramFont itself takes any size it
// is given.
constexpr int kMinimumFontPoints = 6;
constexpr int kMaximumFontPoints = 36;

QString programStyleSheet(int points)
{
    return QStringLiteral(
               "QTextEdit {   font-family: 'Courier New', monospace;   font-size: %1pt;   background-color: #ECECEC;"
               "   color: black;   border: none;   selection-background-color: #0078d4;   selection-color: white;"
               "   padding: 4px;}QTextEdit:focus { border: none; }")
        .arg(points);
}

// The fill matters because a new pixmap starts with undefined pixels. The 10 pixel circle begins
// at (1, 1) in a 12 pixel square, so one pixel stays free on each side for the smoothed edge.
QIcon colourDot(const QColor& colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(1, 1, 10, 10));
    return QIcon(pixmap);
}

// A selection without the marker yields an invalid variant, which converts to false, so highlights
// set by other code are not taken for annotation bands.
bool isAnnotationHighlight(const QTextEdit::ExtraSelection& selection)
{
    return selection.format.property(kAnnotationHighlightMarker).toBool();
}

}  // namespace

// ---------------------------------------------------------------------------
// Wiring and font

void NodeEditDialog::connectProgramEditor()
{
    m_programEdit->setupAnnotationArea();
    // The gutter gets a function instead of a list, so it reads the model's current annotations at
    // each call and no copy has to be kept up to date. Without content it sees an empty list.
    m_programEdit->setAnnotationSource([this]() {
        return m_content ? m_content->model().annotations() : QList<ProgramAnnotation>();
    });
    // A click in the gutter opens the annotation pane and selects the row with the same id.
    // Setting the current item does not emit itemClicked, so the text cursor stays where it is.
    m_programEdit->setAnnotationClicked([this](const QString& id) {
        if (!m_rightTabs || !m_annotationTable)
            return;
        m_rightTabs->setCurrentIndex(AnnotationPane);
        for (int i = 0; i < m_annotationTable->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_annotationTable->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == id) {
                m_annotationTable->setCurrentItem(item);
                m_annotationTable->scrollToItem(item);
                return;
            }
        }
    });
    connect(m_programEdit->document(), &QTextDocument::contentsChange, this,
            &NodeEditDialog::onProgramDocumentChanged);
    // A band lasts until the cursor moves. The flag exempts the move that
    // onAnnotationTreeItemClicked makes itself.
    connect(m_programEdit, &QTextEdit::cursorPositionChanged, this, [this]() {
        if (!m_annotationNavigating)
            clearAnnotationLineHighlight();
    });
    connect(m_programEdit, &QTextEdit::cursorPositionChanged, this, &NodeEditDialog::onProgramCursorMoved);
    m_programEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_programEdit, &QWidget::customContextMenuRequested, this, &NodeEditDialog::showProgramContextMenu);
    applyProgramEditorFontSize();
    testMultiLineSelection();
}

// Applies the stored size again without changing it.
void NodeEditDialog::applyProgramEditorFontSize() { applyProgramFont(programFontSize()); }

// Sets the size in three places, as the style sheet, the document's default font and the widget
// font each carry one; a change to only one of them would let them disagree.
void NodeEditDialog::applyProgramFont(int points)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(points);
    // The cast gives both list entries the same pointer type, which the braced list needs. Either
    // editor may be null and is then skipped.
    for (QTextEdit* editor : {static_cast<QTextEdit*>(m_programEdit), m_stateDiagramView}) {
        if (!editor)
            continue;
        editor->setStyleSheet(programStyleSheet(points));
        editor->document()->setDefaultFont(font);
        editor->setFont(font);
    }
    // The gutter is measured in the editor's font.
    if (m_programEdit)
        m_programEdit->refreshGutter();
}

void NodeEditDialog::onProgramFontZoomIn()
{
    // At 35 points the step leads to 36; at 36 nothing happens.
    if (programFontSize() < kMaximumFontPoints)
        setProgramFontSize(programFontSize() + 1);
}

void NodeEditDialog::onProgramFontZoomOut()
{
    // Mirror of zooming in: 7 points become 6, and 6 stay 6.
    if (programFontSize() > kMinimumFontPoints)
        setProgramFontSize(programFontSize() - 1);
}

// Logs what the editor lets the user select and edit, then makes a sample selection. It is run
// once while the editor is being wired and again from the context menu.
void NodeEditDialog::testMultiLineSelection()
{
    if (!m_programEdit) {
        spdlog::warn("程序编辑器未初始化，无法测试多行选择");
        return;
    }
    spdlog::info("开始测试多行选择功能...");
    const Qt::TextInteractionFlags flags = m_programEdit->textInteractionFlags();
    spdlog::info("当前文本交互标志: {}", int(flags));
    const struct {
        Qt::TextInteractionFlag flag;
        const char* yes;
        const char* no;
    } checks[] = {{Qt::TextSelectableByMouse, "✓ 支持鼠标选择", "✗ 不支持鼠标选择"},
                  {Qt::TextSelectableByKeyboard, "✓ 支持键盘选择", "✗ 不支持键盘选择"},
                  {Qt::TextEditable, "✓ 支持文本编辑", "✗ 不支持文本编辑"}};
    for (const auto& check : checks) {
        if (flags.testFlag(check.flag))
            spdlog::info(check.yes);
        else
            spdlog::warn(check.no);
    }
    spdlog::info("行换行模式: {}", int(m_programEdit->lineWrapMode()));
    QTextCursor cursor = m_programEdit->textCursor();
    spdlog::info("当前光标位置: 行 {}, 列 {}", cursor.blockNumber(), cursor.positionInBlock());
    cursor.movePosition(QTextCursor::Start);
    // The anchor stays at the start of the text while the position goes two lines down, so the
    // first two lines end up selected. Handing the cursor back replaces the user's selection and
    // emits the cursor signals.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    m_programEdit->setTextCursor(cursor);
}

// ---------------------------------------------------------------------------
// Annotations following the text

void NodeEditDialog::onProgramDocumentChanged(int, int charsRemoved, int charsAdded)
{
    if (!m_programEdit || !m_content)
        return;
    const QTextDocument* document = m_programEdit->document();
    const int count = document->blockCount();
    const int chars = document->characterCount();
    // The old counts are taken before the members are overwritten, since the comparison below
    // needs the state on both sides of the edit. The members are updated even when the annotations
    // are left alone, so the next edit compares with the right text.
    const int previousLines = m_lastBlockCount;
    const int previousChars = m_lastCharacterCount;
    m_lastBlockCount = count;
    m_lastCharacterCount = chars;
    // A negative line count means there is no earlier state to compare with, so the first change
    // only records the counts. A replacement of the whole text is no edit of single lines, and the
    // annotations keep their ranges.
    if (previousLines < 0 || annotations::isWholeTextReplacement(previousChars, chars, charsRemoved, charsAdded))
        return;
    QList<ProgramAnnotation> list = m_content->model().annotations();
    const QTextCursor cursor = m_programEdit->textCursor();
    // Works on a local copy of the list. A false result leaves the model untouched and saves
    // rebuilding the table, which matters because this slot runs on every keystroke.
    if (!annotations::followLineChange(list, {previousLines, count, cursor.blockNumber(), cursor.positionInBlock()}))
        return;
    // Must come before the refresh, which reads the model again.
    m_content->model().setAnnotations(list);
    refreshAnnotationDisplays();
}

// ---------------------------------------------------------------------------
// Annotation list and table

QColor NodeEditDialog::nextAnnotationColor() { return annotations::nextColor(m_content->model()); }

// Saves the current state before the model changes, as the other three changing methods do; in the
// reverse order the saved state would already hold the new annotation. Content must exist, and the
// caller refreshes the displays.
QString NodeEditDialog::addAnnotation(int firstLine, int lastLine, const QString& content)
{
    saveCurrentState();
    return annotations::add(m_content->model(), firstLine, lastLine, content);
}

// Callers change one property at a time: the text commands pass an invalid colour, the colour
// command passes a null string.
void NodeEditDialog::updateAnnotation(const QString& id, const QString& content, const QColor& color)
{
    saveCurrentState();
    annotations::update(m_content->model(), id, content, color);
}

void NodeEditDialog::removeAnnotation(const QString& id)
{
    saveCurrentState();
    annotations::remove(m_content->model(), id);
}

// Stores an empty list in one step, after saving the state; the displays are not refreshed here.
void NodeEditDialog::clearAnnotations()
{
    saveCurrentState();
    m_content->model().setAnnotations({});
}

// Unlike the changing methods, this can be called without content and then returns an empty list.
QList<ProgramAnnotation> NodeEditDialog::annotationsForLine(int line) const
{
    return m_content ? annotations::forLine(m_content->model().annotations(), line) : QList<ProgramAnnotation>();
}

QWidget* NodeEditDialog::buildAnnotationPane()
{
    // The page has no parent yet, so the caller has to place it in a widget that owns it. Table
    // and buttons become its children through the layout.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    m_annotationTable = new QTreeWidget;
    m_annotationTable->setObjectName(QStringLiteral("annotationTable"));
    m_annotationTable->setColumnCount(3);
    m_annotationTable->setHeaderLabels({QString(), QStringLiteral("行区间"), QStringLiteral("说明")});
    m_annotationTable->setRootIsDecorated(false);
    // Rows stay in the order of the model's list.
    m_annotationTable->setSortingEnabled(false);
    m_annotationTable->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_annotationTable->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_annotationTable->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_annotationTable, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Pairs each caption with its slot, so a further button needs only one more entry here.
    const struct {
        const char* text;
        void (NodeEditDialog::*run)();
    } commands[] = {{"编辑", &NodeEditDialog::onAnnotationEditClicked},
                    {"删除", &NodeEditDialog::onAnnotationDeleteClicked},
                    {"改颜色", &NodeEditDialog::onAnnotationColorClicked}};
    for (const auto& command : commands) {
        auto* button = new QPushButton(QString::fromUtf8(command.text));
        connect(button, &QPushButton::clicked, this, command.run);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // A double click is preceded by a click, so the editor jumps to the annotated lines before the
    // text dialog opens.
    connect(m_annotationTable, &QTreeWidget::itemClicked, this, &NodeEditDialog::onAnnotationTreeItemClicked);
    connect(m_annotationTable, &QTreeWidget::itemDoubleClicked, this, &NodeEditDialog::onAnnotationTreeDoubleClicked);
    return page;
}

void NodeEditDialog::refreshAnnotationPanel()
{
    if (!m_annotationTable || !m_content)
        return;
    // Deletes all the rows, and with them the current row. Item pointers taken before a refresh
    // must not be used after it.
    m_annotationTable->clear();
    for (const ProgramAnnotation& note : m_content->model().annotations()) {
        auto* item = new QTreeWidgetItem(m_annotationTable);
        item->setIcon(0, colourDot(note.color));
        // The id is the link from a row back to the model. The gutter click and the edit, delete
        // and colour commands read it from this column and role.
        item->setData(0, Qt::UserRole, note.id);
        // The model counts lines from zero, the table from one: a range of 0 to 2 shows as "1-3".
        item->setText(1, QStringLiteral("%1-%2").arg(note.startLine + 1).arg(note.endLine + 1));
        item->setText(2, note.content);
        // Tool tips take rich text; the annotation's own text is shown as written.
        item->setToolTip(2, Qt::convertFromPlainText(note.content));
    }
}

// To be called after every change of the annotations in the model. Both parts cope with a widget
// that does not exist yet.
void NodeEditDialog::refreshAnnotationDisplays()
{
    refreshAnnotationPanel();
    if (m_programEdit)
        m_programEdit->refreshGutter();
}

void NodeEditDialog::highlightAnnotationLines(int startLine, int endLine, const QColor& color)
{
    if (!m_programEdit)
        return;
    // Starts from the selections already set and takes out only marked ones, so other highlights
    // survive and there is at most one annotation band.
    QList<QTextEdit::ExtraSelection> selections = m_programEdit->extraSelections();
    selections.erase(std::remove_if(selections.begin(), selections.end(), isAnnotationHighlight), selections.end());
    const QTextDocument* document = m_programEdit->document();
    const QTextBlock first = document->findBlockByNumber(startLine);
    const QTextBlock last = document->findBlockByNumber(endLine);
    // A line number beyond the end of the text gives an invalid block. Then no new band is drawn,
    // but the old one is still removed.
    if (first.isValid() && last.isValid()) {
        QTextEdit::ExtraSelection band;
        band.format.setBackground(color);
        // Colours the band across the full width of the editor instead of only behind the
        // characters.
        band.format.setProperty(QTextFormat::FullWidthSelection, true);
        band.format.setProperty(kAnnotationHighlightMarker, true);
        band.cursor = QTextCursor(m_programEdit->document());
        band.cursor.setPosition(first.position());
        // A block's length includes its separator, hence the minus one: a last block at position
        // 20 with length 6 ends the band at 25, behind its five characters. The maximum keeps the
        // end from falling before the start if the range is reversed; the selection is then empty.
        band.cursor.setPosition(std::max(first.position(), last.position() + last.length() - 1),
                                QTextCursor::KeepAnchor);
        selections.append(band);
    }
    m_programEdit->setExtraSelections(selections);
}

void NodeEditDialog::clearAnnotationLineHighlight()
{
    if (!m_programEdit)
        return;
    QList<QTextEdit::ExtraSelection> selections = m_programEdit->extraSelections();
    const auto kept = std::remove_if(selections.begin(), selections.end(), isAnnotationHighlight);
    // This runs on cursor moves, mostly with no band present, so the selections are set again only
    // if something was removed.
    if (kept == selections.end())
        return;
    selections.erase(kept, selections.end());
    m_programEdit->setExtraSelections(selections);
}

void NodeEditDialog::onAnnotationTreeItemClicked(QTreeWidgetItem* item, int)
{
    if (!item || !m_programEdit || !m_content)
        return;
    // Kept in a local variable because the pointer found below refers to an entry of a list, which
    // has to outlive its use.
    const QList<ProgramAnnotation> list = m_content->model().annotations();
    const ProgramAnnotation* note = annotations::find(list, item->data(0, Qt::UserRole).toString());
    if (!note)
        return;
    const QTextBlock block = m_programEdit->document()->findBlockByNumber(note->startLine);
    if (block.isValid()) {
        // Setting the cursor emits cursorPositionChanged at once, inside this call. The flag stops
        // that slot from clearing the old band, which highlightAnnotationLines then swaps for the
        // new one; the panes and the section tracking still follow the move.
        m_annotationNavigating = true;
        m_programEdit->setTextCursor(QTextCursor(block));
        m_programEdit->ensureCursorVisible();
        m_annotationNavigating = false;
    }
    // Changes a copy, so the annotation keeps its own colour. An alpha of 60 out of 255 leaves the
    // text readable under the band.
    QColor band = note->color;
    band.setAlpha(60);
    highlightAnnotationLines(note->startLine, note->endLine, band);
}

// The text comes back even if the user cancels, so the caller has to look at ok first. The pointer
// is written without a test and must not be null.
QString NodeEditDialog::askAnnotationText(const QString& title, const QString& label, const QString& initial, bool* ok)
{
    // A multi-line text input, asked through the dialog seam.
    QInputDialog input(this);
    input.setWindowTitle(title);
    input.setLabelText(label);
    input.setInputMode(QInputDialog::TextInput);
    input.setOption(QInputDialog::UsePlainTextEditForTextInput, true);
    input.setTextValue(initial);
    *ok = ask().exec(input) == QDialog::Accepted;
    return input.textValue();
}

void NodeEditDialog::onAddAnnotationRequested()
{
    if (!m_programEdit)
        return;
    const QTextCursor cursor = m_programEdit->textCursor();
    // Without a selection the range is the cursor's own line.
    int first = cursor.blockNumber();
    int last = first;
    if (cursor.hasSelection()) {
        const QTextDocument* document = m_programEdit->document();
        first = document->findBlock(cursor.selectionStart()).blockNumber();
        last = document->findBlock(cursor.selectionEnd()).blockNumber();
    }
    bool ok = false;
    const QString text = askAnnotationText(QStringLiteral("添加注释"),
                                           QStringLiteral("为第 %1~%2 行添加注释说明：").arg(first + 1).arg(last + 1),
                                           QString(), &ok)
                             .trimmed();
    // A new annotation needs some text, while an existing one may be emptied when edited.
    if (!ok || text.isEmpty())
        return;
    addAnnotation(first, last, text);
    refreshAnnotationDisplays();
}

void NodeEditDialog::onAnnotationTreeDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    // The id is copied before the dialog opens, so the update does not depend on the row still
    // being there when the dialog closes.
    const QString id = item->data(0, Qt::UserRole).toString();
    if (id.isEmpty())
        return;
    bool ok = false;
    const QString text = askAnnotationText(QStringLiteral("编辑注释"), QStringLiteral("注释说明："), item->text(2), &ok);
    if (!ok)
        return;
    // Only blanks left: the annotation stays with an empty text.
    updateAnnotation(id, text.trimmed(), QColor());
    refreshAnnotationDisplays();
}

void NodeEditDialog::onAnnotationEditClicked()
{
    // Reuses the double click handler, which ignores the column. With no current row nothing
    // happens, whereas delete and colour show a message.
    if (m_annotationTable && m_annotationTable->currentItem())
        onAnnotationTreeDoubleClicked(m_annotationTable->currentItem(), 0);
}

// An empty result tells the caller to stop. If no row is current, the user has already seen the
// given message by then.
QString NodeEditDialog::currentAnnotationId(const QString& missingRowText)
{
    if (!m_annotationTable || !m_annotationTable->currentItem()) {
        ask().information(this, QStringLiteral("提示"), missingRowText);
        return QString();
    }
    return m_annotationTable->currentItem()->data(0, Qt::UserRole).toString();
}

void NodeEditDialog::onAnnotationDeleteClicked()
{
    const QString id = currentAnnotationId(QStringLiteral("请先在列表中选择要删除的注释。"));
    if (id.isEmpty())
        return;
    removeAnnotation(id);
    refreshAnnotationDisplays();
}

void NodeEditDialog::onAnnotationColorClicked()
{
    const QString id = currentAnnotationId(QStringLiteral("请先在列表中选择要改颜色的注释。"));
    if (id.isEmpty())
        return;
    // The model is asked for the present colour so the colour dialog can start with it; if the id
    // is not found, it starts with an invalid colour.
    const QList<ProgramAnnotation> list = m_content->model().annotations();
    const ProgramAnnotation* note = annotations::find(list, id);
    const QColor chosen =
        ask().getColor(this, QStringLiteral("选择注释颜色"), note ? note->color : QColor());
    // Cancelling the colour dialog returns an invalid colour.
    if (!chosen.isValid())
        return;
    updateAnnotation(id, QString(), chosen);
    refreshAnnotationDisplays();
}

// ---------------------------------------------------------------------------
// Context menu and paste

QMenu* NodeEditDialog::createProgramContextMenu()
{
    // The editor is the parent, but showProgramContextMenu deletes the menu as soon as it closes;
    // otherwise each right click would leave one behind until the editor goes.
    auto* menu = new QMenu(m_programEdit);
    // Takes the handler as auto because each lambda has its own type. UnknownKey marks an entry
    // without a shortcut.
    const auto entry = [this, menu](const QString& text, QKeySequence::StandardKey key, auto run) {
        QAction* action = menu->addAction(text);
        if (key != QKeySequence::UnknownKey)
            action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    CodeTextEdit* editor = m_programEdit;
    entry(QStringLiteral("全选"), QKeySequence::SelectAll, [editor]() { editor->selectAll(); });
    menu->addSeparator();
    entry(QStringLiteral("测试多行选择"), QKeySequence::UnknownKey, [this]() { testMultiLineSelection(); });
    entry(QStringLiteral("选择当前行"), QKeySequence::UnknownKey, [editor]() {
        QTextCursor cursor = editor->textCursor();
        // Selects the line as displayed: if a long line is wrapped, only the visible row under the
        // cursor is taken, not the whole block.
        cursor.select(QTextCursor::LineUnderCursor);
        editor->setTextCursor(cursor);
    });
    entry(QStringLiteral("选择当前单词"), QKeySequence::UnknownKey, [editor]() {
        QTextCursor cursor = editor->textCursor();
        cursor.select(QTextCursor::WordUnderCursor);
        editor->setTextCursor(cursor);
    });
    menu->addSeparator();
    entry(QStringLiteral("复制"), QKeySequence::Copy, [editor]() { editor->copy(); });
    entry(QStringLiteral("剪切"), QKeySequence::Cut, [editor]() { editor->cut(); });
    // Goes through pasteIntoProgram, which may start a new line first, and not straight to the
    // editor's paste.
    entry(QStringLiteral("粘贴"), QKeySequence::Paste, [this]() { pasteIntoProgram(); });
    menu->addSeparator();
    // The editor's own text undo, not the dialog's snapshots.
    entry(QStringLiteral("撤销"), QKeySequence::Undo, [editor]() { editor->undo(); });
    entry(QStringLiteral("重做"), QKeySequence::Redo, [editor]() { editor->redo(); });
    menu->addSeparator();
    entry(QStringLiteral("添加注释"), QKeySequence::UnknownKey, [this]() { onAddAnnotationRequested(); });
    return menu;
}

void NodeEditDialog::showProgramContextMenu(const QPoint& position)
{
    QMenu* menu = createProgramContextMenu();
    // Blocks until the menu closes, and a chosen action has run by then, so deleting the menu
    // afterwards is in order.
    menu->exec(m_programEdit->mapToGlobal(position));
    delete menu;
}

void NodeEditDialog::pasteIntoProgram()
{
    QTextCursor cursor = m_programEdit->textCursor();
    const QString clipboard = QApplication::clipboard()->text();
    // The decision needs the selection, the cursor's place in its line, that line's text and the
    // clipboard, so it is made before anything is inserted.
    if (pasteStartsNewLine(cursor.hasSelection(), cursor.atBlockEnd(), cursor.block().text(), clipboard)) {
        cursor.insertText(QStringLiteral("\n"));
        // The cursor is a copy; handing it back makes the paste below begin on the new line.
        m_programEdit->setTextCursor(cursor);
    }
    m_programEdit->paste();
}

// ---------------------------------------------------------------------------
// Section tracking

void NodeEditDialog::onProgramCursorMoved()
{
    // The panes are told about every move, before and independently of the section tracking, which
    // has several early exits.
    notifyPanesOfCursorLine(m_programEdit->textCursor().blockNumber());
    followSectionAtCursor();
}

void NodeEditDialog::followSectionAtCursor()
{
    if (!m_instructionTabs || !m_content)
        return;
    InstructionEditor* sequential = m_content->getSequentialEditor();
    const QString line = m_programEdit->textCursor().block().text().trimmed();
    // On a header or footer line the tabs stay as they are; only lines inside a section cause a
    // switch.
    if (sequential->isSectionHeader(line) || sequential->isSectionFooter(line))
        return;
    const QString header = sequential->findSectionHeaderAtCursor();
    if (header.isEmpty())
        return;
    // Filled in by extractSectionInfo; only the kind is used further.
    int section = 0;
    int thread = -1;
    QString kind;
    if (!sequential->extractSectionInfo(header, section, thread, kind))
        return;
    int target = -1;
    // L belongs to tab 0 and C to tab 1. A target is set only if that tab is not showing: with tab
    // 0 open, a C section gives 1, while an L section leaves -1 and ends here, without a forced
    // parse.
    if (kind == QStringLiteral("L") && m_instructionTabs->currentIndex() != 0)
        target = 0;
    else if (kind == QStringLiteral("C") && m_instructionTabs->currentIndex() != 1)
        target = 1;
    if (target < 0)
        return;
    spdlog::info("光标所在段前缀={}, 自动切换左侧子Tab到: {}", kind.toStdString(),
                 target == 0 ? "时序逻辑" : "组合逻辑");
    // A state-diagram node shows the sequential page only: the
    // combinational editor still reads its line.
    if (target < m_instructionTabs->count())
        m_instructionTabs->setCurrentIndex(target);
    // Chosen by target and not by the visible tab. With a single page, a C section gives target 1
    // at every cursor move: no tab changes, yet the combinational editor parses each time.
    InstructionEditor* editor = target == 0 ? sequential : m_content->getCombinationalEditor();
    editor->forceParseInstructionAtCursor();
}

// ---------------------------------------------------------------------------
// Variable index

void NodeEditDialog::showVariableIndex()
{
    if (!m_content)
        return;
    QList<QTextEdit*> editors;
    // An editor that is missing or has no text widget is left out, so the window may receive two,
    // one or no editors.
    for (InstructionEditor* editor : {m_content->getSequentialEditor(), m_content->getCombinationalEditor()})
        if (editor && editor->getTextEditor())
            editors.append(editor->getTextEditor());
    // Each call creates another window; an open one is not looked up.
    auto* window = new VariableIndexWindow(this, editors);
    window->show();
    window->raise();
    window->activateWindow();
}
