#include "dialogs/long_text_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// What stands before a paragraph: the index in kLineEnds of the line end
// that ends the line before it, or kContinues where the paragraph continues
// that line without a break. A paragraph without the property follows a
// line feed.
constexpr int kBreakBefore = QTextFormat::UserProperty + 1;
constexpr int kContinues = -1;
constexpr int kLineFeed = 0;
const QString kContinuesMark = QStringLiteral("↩");

// Everything the document ends a paragraph at: the line ends of a text
// (the first kTypedLineEnds, the ones a new line break may get) and the two
// marks of a frame's edges, which a paragraph cannot hold either. Each
// paragraph keeps the one it followed, so the text comes back as it was.
constexpr QStringView kLineEnds[] = {u"\n", u"\r\n", u"\r", u"\u2028", u"\u2029", u"\uFDD0", u"\uFDD1"};
constexpr int kTypedLineEnds = 5;

int breakBefore(const QTextBlock& block)
{
    const QVariant value = block.blockFormat().property(kBreakBefore);
    return value.isValid() ? value.toInt() : kLineFeed;
}

bool continues(const QTextBlock& block)
{
    return breakBefore(block) == kContinues;
}

QTextBlockFormat formatFor(QTextBlockFormat format, int before)
{
    if (before == kLineFeed)
        format.clearProperty(kBreakBefore);
    else
        format.setProperty(kBreakBefore, before);
    return format;
}

// The line end that starts at `at`, or -1 where none does.
int lineEndAt(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    int found = -1;
    for (int end = 0; end < int(std::size(kLineEnds)); ++end)
        if (kLineEnds[end].front() == c && text.mid(at).startsWith(kLineEnds[end])
            && (found < 0 || kLineEnds[end].size() > kLineEnds[found].size()))
            found = end;
    return found;
}

// One line of a text and the line end after it (-1 after the last line).
struct Line {
    QStringView text;
    int end;
};

std::vector<Line> linesOf(QStringView text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const int end = lineEndAt(text, at);
        if (end < 0)
            continue;
        lines.push_back({text.mid(start, at - start), end});
        at += kLineEnds[end].size() - 1;
        start = at + 1;
    }
    lines.push_back({text.mid(start), -1});
    return lines;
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

// The paragraphs of a text: each piece of each line and what stands
// before it.
struct Paragraph {
    QString text;
    int before;
};

std::vector<Paragraph> paragraphsOf(QStringView text)
{
    std::vector<Paragraph> paragraphs;
    int before = kLineFeed;
    for (const Line& line : linesOf(text)) {
        const QStringList pieces = piecesOf(line.text);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            paragraphs.push_back({pieces.at(i), i > 0 ? kContinues : before});
        before = line.end;
    }
    return paragraphs;
}

// The line end a new line break in `block`'s line gets: the one that ends
// the line, or for the last line the one before it, so that a text keeps
// the line ends it has; a line feed in a text of one line.
int lineEndForBreakIn(const QTextBlock& block)
{
    int end = -1;
    for (QTextBlock next = block.next(); next.isValid() && end < 0; next = next.next())
        if (!continues(next))
            end = breakBefore(next);
    QTextBlock first = block;
    while (first.previous().isValid() && continues(first))
        first = first.previous();
    if (end < 0 && first.previous().isValid())
        end = breakBefore(first);
    return end >= 0 && end < kTypedLineEnds ? end : kLineFeed;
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
    const QTextDocument* doc = document();
    m_breaks.clear();
    m_breaks.reserve(doc->blockCount());
    // The paragraphs' characters, each paragraph's break counted by the
    // line end it stands for (the first one's by nothing).
    qsizetype length = doc->characterCount() - doc->blockCount();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int before = breakBefore(block);
        m_breaks.push_back(before);
        if (block.blockNumber() > 0 && before != kContinues)
            length += kLineEnds[before].size();
    }
    if (length != std::exchange(m_length, length))
        emit textLengthChanged(m_length);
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
    if (edited && block.isValid() && number < m_breaks.size() && breakBefore(block) != m_breaks[number]) {
        m_keepingMark = true;
        QTextCursor cursor(block);
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(formatFor(block.blockFormat(), m_breaks[number]));
        cursor.endEditBlock();
        m_keepingMark = false;
        m_userEdited = false;
    }
    readMarks();
}

void LongTextEditor::setText(const QString& text)
{
    const std::vector<Paragraph> paragraphs = paragraphsOf(text);
    // The paragraphs go in at once, each with the mark most of them have
    // (so a text of many short lines marks none one by one); then the
    // others are marked, all outside the undo steps.
    std::vector<qsizetype> counts(std::size(kLineEnds) + 1);
    QString joined;
    joined.reserve(text.size() + qsizetype(paragraphs.size()));
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            joined += QLatin1Char('\n');
        joined += paragraphs[i].text;
        ++counts[std::size_t(paragraphs[i].before + 1)];
    }
    const int common = int(std::max_element(counts.begin(), counts.end()) - counts.begin()) - 1;
    m_keepingMark = true;
    setPlainText(QString());
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setBlockFormat(formatFor(cursor.blockFormat(), common));
    cursor.insertText(joined);
    std::size_t index = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && index < paragraphs.size(); block = block.next(), ++index)
        if (paragraphs[index].before != common) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(formatFor(block.blockFormat(), paragraphs[index].before));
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
            text += kLineEnds[breakBefore(block)];
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        text += QStringView(block.text()).mid(start, end - start);
    }
    return text;
}

void LongTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    // A new line never continues the piece it was cut from; it ends as the
    // lines around it do.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(formatFor(cursor.blockFormat(), lineEndForBreakIn(cursor.block())));
        cursor.endEditBlock();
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
    for (const Paragraph& paragraph : paragraphsOf(text)) {
        if (!first)
            cursor.insertBlock(formatFor(cursor.blockFormat(), paragraph.before));
        first = false;
        cursor.insertText(paragraph.text);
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
