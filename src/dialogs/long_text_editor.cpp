#include "dialogs/long_text_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace {

// Set on a paragraph that continues the one before it without a line break.
constexpr int kContinues = QTextFormat::UserProperty + 1;
const QString kContinuesMark = QStringLiteral("↩");

bool continues(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kContinues);
}

QTextBlockFormat formatFor(QTextBlockFormat format, bool continuing)
{
    if (continuing)
        format.setProperty(kContinues, true);
    else
        format.clearProperty(kContinues);
    return format;
}

// Line breaks as the document makes them: CRLF, CR and the paragraph
// separator each end a line, as they do in every text field.
QString withPlainLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The pieces of one line, a pair of surrogates kept together.
QStringList piecesOf(QStringView line)
{
    QStringList pieces;
    do {
        qsizetype length = std::min<qsizetype>(line.size(), LongTextEditor::kPieceLength);
        if (length < line.size() && line.at(length - 1).isHighSurrogate())
            --length;
        pieces << line.left(length).toString();
        line = line.mid(length);
    } while (!line.isEmpty());
    return pieces;
}

} // namespace

LongTextEditor::LongTextEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Qt tells an edit of the user's (not an undo or redo step) before it
    // tells the change of the text.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this]() { m_userEdited = true; });
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) { keepMarkAt(position); });
    readMarks();
}

void LongTextEditor::readMarks()
{
    m_continues.clear();
    m_continues.reserve(document()->blockCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        m_continues.push_back(continues(block));
}

void LongTextEditor::keepMarkAt(int position)
{
    if (m_keepingMark)
        return;
    // Undo and redo give every paragraph back its own mark; only an edit
    // the user made now is mended.
    const bool edited = std::exchange(m_userEdited, false);
    const QTextBlock block = document()->findBlock(position);
    const auto number = static_cast<std::size_t>(block.blockNumber());
    if (edited && block.isValid() && number < m_continues.size() && continues(block) != m_continues[number]) {
        m_keepingMark = true;
        QTextCursor cursor(block);
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(formatFor(block.blockFormat(), m_continues[number]));
        cursor.endEditBlock();
        m_keepingMark = false;
        m_userEdited = false;
    }
    readMarks();
}

void LongTextEditor::setText(const QString& text)
{
    // The pieces go in as lines, which Qt reads at once; then the pieces
    // that continue a line are marked, outside the undo steps.
    QStringList lines;
    QList<bool> continuing;
    const QString plain = withPlainLineEnds(text);
    for (QStringView line : QStringView(plain).split(QLatin1Char('\n'))) {
        const QStringList pieces = piecesOf(line);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            lines << pieces.at(i);
            continuing << (i > 0);
        }
    }
    m_keepingMark = true;
    setPlainText(lines.join(QLatin1Char('\n')));
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    qsizetype index = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && index < continuing.size(); block = block.next(), ++index)
        if (continuing.at(index)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(formatFor(block.blockFormat(), true));
        }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    m_keepingMark = false;
    readMarks();
    setTextCursor(QTextCursor(doc));
}

QString LongTextEditor::text() const
{
    return textBetween(0, document()->characterCount() - 1);
}

QString LongTextEditor::textBetween(int from, int to) const
{
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The break before this paragraph lies between the two positions.
        if (block.position() > from && !continues(block))
            text += QLatin1Char('\n');
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        text += QStringView(block.text()).mid(start, end - start);
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void LongTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    // A new line never continues the piece it was cut from.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        cursor.insertBlock(formatFor(cursor.blockFormat(), false));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // The edge between two pieces is no character: Backspace and Delete
    // take the character beyond it.
    if (!cursor.hasSelection()) {
        const QTextBlock block = cursor.block();
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && cursor.atBlockStart()
            && continues(block) && block.previous().length() > 1) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            cursor.deletePreviousChar();
            setTextCursor(cursor);
            return;
        }
        if (event->matches(QKeySequence::Delete) && cursor.atBlockEnd() && block.next().isValid()
            && continues(block.next()) && block.next().length() > 1) {
            cursor.movePosition(QTextCursor::NextCharacter);
            cursor.deleteChar();
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LongTextEditor::insertPlain(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    bool first = true;
    const QString plain = withPlainLineEnds(text);
    for (QStringView line : QStringView(plain).split(QLatin1Char('\n'))) {
        const QStringList pieces = piecesOf(line);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!first)
                cursor.insertBlock(formatFor(cursor.blockFormat(), i > 0));
            first = false;
            cursor.insertText(pieces.at(i));
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* LongTextEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool LongTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void LongTextEditor::insertFromMimeData(const QMimeData* source)
{
    if (!isReadOnly() && source && source->hasText())
        insertPlain(source->text());
}

void LongTextEditor::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QFontMetricsF metrics(font());
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > event->rect().bottom())
            break;
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || !layout || layout->lineCount() == 0 || !block.next().isValid()
            || !continues(block.next()))
            continue;
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const QRectF line = last.naturalTextRect().translated(box.topLeft());
        painter.drawText(QRectF(line.right() + 1, line.top(), metrics.horizontalAdvance(kContinuesMark) + 2,
                                line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, kContinuesMark);
    }
}
