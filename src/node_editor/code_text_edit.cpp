/*
 * Draws a gutter with line numbers and annotation bars beside a text editor and turns gutter
 * clicks into annotation ids. LineNumberArea is a thin child widget that passes painting and
 * clicks back to CodeTextEdit, which holds the geometry and the annotation source. The left
 * viewport margin and the gutter width both come from lineNumberAreaWidth() and have to agree,
 * which resizeEvent() and refreshGutter() see to. Painting and hit testing rely on the same
 * offsets and columns, so a change to one needs the other.
 */
#include "node_editor/code_text_edit.h"

#include "node_editor/program_annotations.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace {

const QColor kGutterBackground(0xF6, 0xF6, 0xF6);
const QColor kNumberColour(0x8C, 0x8C, 0x8C);
// A 4 pixel bar in a 6 pixel pitch leaves 2 pixels between neighbouring columns.
constexpr int kBarWidth = 4;
constexpr int kColumnPitch = 6;

}  // namespace

// With the cursor at the end of "L1", pasting "a[b]" gives true; on a blank line, or with a
// selection, it gives false.
bool pasteStartsNewLine(bool hasSelection, bool atLineEnd, const QString& lineText, const QString& clipboardText)
{
    return !hasSelection && atLineEnd && !lineText.trimmed().isEmpty() && !clipboardText.isEmpty()
        && (clipboardText.contains(u'\n') || clipboardText.contains(u'\r') || clipboardText.contains(u'['));
}

class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeTextEdit* editor) : QWidget(editor), m_editor(editor) {}

    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintGutter(event); }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QString id = m_editor->annotationAt(event->position().toPoint());
        if (!id.isEmpty() && m_editor->m_annotationClicked)
            m_editor->m_annotationClicked(id);
        QWidget::mousePressEvent(event);
    }

private:
    CodeTextEdit* m_editor;
};

CodeTextEdit::CodeTextEdit(QWidget* parent) : QTextEdit(parent) {}

CodeTextEdit::~CodeTextEdit() = default;

void CodeTextEdit::setupAnnotationArea()
{
    // A second call would stack another gutter and scroll connection on the first.
    if (m_lineNumberArea)
        return;
    m_lineNumberArea = new LineNumberArea(this);
    // The gutter lies outside the viewport and does not scroll with it, so it is repainted for the
    // new position.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() { m_lineNumberArea->update(); });
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
    m_lineNumberArea->show();
}

QWidget* CodeTextEdit::lineNumberArea() const { return m_lineNumberArea; }

QList<ProgramAnnotation> CodeTextEdit::annotations() const
{
    return m_annotationSource ? m_annotationSource() : QList<ProgramAnnotation>();
}

int CodeTextEdit::numberWidth() const
{
    const int digits = int(QString::number(std::max(1, document()->blockCount())).size());
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

int CodeTextEdit::lineNumberAreaWidth() const
{
    // With two bar columns the result is numberWidth() + 6 + 12 + 4.
    int width = numberWidth() + 6;
    width += kColumnPitch * annotations::barColumnCount(annotations());
    return width + 4;
}

int CodeTextEdit::columnOfAnnotation(int index) const
{
    if (!m_annotationSource)
        return -1;
    const QList<int> columns = annotations::barColumns(annotations());
    return index >= 0 && index < columns.size() ? columns.at(index) : -1;
}

void CodeTextEdit::refreshGutter()
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
    if (m_lineNumberArea) {
        const QRect contents = contentsRect();
        m_lineNumberArea->setGeometry(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height());
        m_lineNumberArea->update();
    }
}

void CodeTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    const int width = lineNumberAreaWidth();
    // Setting the margins lays out the viewport again and can bring another resize event, so an
    // unchanged width is left alone.
    if (viewportMargins().left() != width)
        setViewportMargins(width, 0, 0, 0);
    if (m_lineNumberArea) {
        const QRect contents = contentsRect();
        m_lineNumberArea->setGeometry(contents.left(), contents.top(), width, contents.height());
    }
}

void CodeTextEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (m_lineNumberArea)
        m_lineNumberArea->update(0, event->rect().top(), m_lineNumberArea->width(), event->rect().height());
}

QMimeData* CodeTextEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    if (!data || !data->hasText())
        return data;
    QString text = data->text();
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    data->setText(text);
    return data;
}

int CodeTextEdit::lineHeight(const QTextBlock& block) const
{
    const QTextLayout* layout = block.layout();
    // A block not laid out yet has no height of its own; one line of the font stands in.
    if (!layout || layout->lineCount() == 0)
        return fontMetrics().lineSpacing();
    return int(std::lround(layout->boundingRect().height()));
}

void CodeTextEdit::paintGutter(QPaintEvent* event)
{
    // Qt lets a painter open on a widget only inside that widget's paint event, so this has to be
    // reached through LineNumberArea::paintEvent().
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), kGutterBackground);
    const int numbers = numberWidth();
    painter.setPen(kNumberColour);
    painter.setFont(font());

    QTextBlock block = document()->firstBlock();
    // cursorRect() is in viewport coordinates, so top can be negative once the text is scrolled;
    // heights are then added up block by block until the area to repaint is passed.
    int top = cursorRect(QTextCursor(block)).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = lineHeight(block);
        const int bottom = top + height;
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, numbers + 2, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }

    const QList<ProgramAnnotation> list = annotations();
    const QList<int> columns = annotations::barColumns(list);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < list.size(); ++i) {
        const ProgramAnnotation& note = list.at(i);
        // Annotation lines count from 0 and endLine is included; a range reaching past the
        // document is not drawn.
        const QTextBlock first = document()->findBlockByNumber(note.startLine);
        const QTextBlock last = document()->findBlockByNumber(note.endLine);
        if (!first.isValid() || !last.isValid())
            continue;
        const int barTop = cursorRect(QTextCursor(first)).top();
        // QRect takes both corners as inside: a line at 40 with height 20 ends at 59.
        const int barBottom = cursorRect(QTextCursor(last)).top() + lineHeight(last) - 1;
        QColor colour = note.color;
        colour.setAlpha(180);
        painter.fillRect(QRect(QPoint(numbers + 8 + kColumnPitch * columns.at(i), barTop),
                               QPoint(numbers + 8 + kColumnPitch * columns.at(i) + kBarWidth - 1, barBottom)),
                         colour);
    }
}

QString CodeTextEdit::annotationAt(const QPoint& gutterPoint) const
{
    const int numbers = numberWidth();
    const int x = gutterPoint.x();
    if (x <= numbers + 6)
        return QString();
    const int line = cursorForPosition(QPoint(0, gutterPoint.y())).blockNumber();
    // Reverses the bar offset of paintGutter(): 15 pixels past the numbers gives 7 / 6, column 1.
    // The gap right of a bar counts as that bar.
    const int column = (x - numbers - 8) / kColumnPitch;
    const QList<ProgramAnnotation> list = annotations();
    const QList<int> columns = annotations::barColumns(list);
    for (int i = 0; i < list.size(); ++i) {
        const ProgramAnnotation& note = list.at(i);
        if (columns.at(i) == column && note.startLine <= line && line <= note.endLine)
            return note.id;
    }
    return QString();
}
