#pragma once

#include "node_model/node_content.h"

#include <QTextEdit>

#include <functional>

class LineNumberArea;

// Whether a paste from the context menu first starts a new line: at the end
// of a non-blank line, without a selection, for clipboard text that holds a
// line break or an instruction's "[".
bool pasteStartsNewLine(bool hasSelection, bool atLineEnd, const QString& lineText, const QString& clipboardText);

// The node edit dialog's program editor: plain text with a gutter of line
// numbers in which the node's annotations appear as coloured bars, one
// column per group of non-overlapping ranges. Clicking a bar reports its
// annotation; copied text never ends in a line break.
class CodeTextEdit : public QTextEdit {
public:
    using AnnotationSource = std::function<QList<ProgramAnnotation>()>;
    using AnnotationClicked = std::function<void(const QString& id)>;

    explicit CodeTextEdit(QWidget* parent = nullptr);
    ~CodeTextEdit() override;

    // Creates and shows the gutter (once).
    void setupAnnotationArea();
    // Where the annotations come from; none shows no bars.
    void setAnnotationSource(AnnotationSource source) { m_annotationSource = std::move(source); }
    void setAnnotationClicked(AnnotationClicked handler) { m_annotationClicked = std::move(handler); }

    // Widths in pixels, measured in the editor's current font.
    int numberWidth() const;
    int lineNumberAreaWidth() const;
    // The bar column of the annotation at this index; -1 without a source.
    int columnOfAnnotation(int index) const;
    QWidget* lineNumberArea() const;
    // Re-measures the gutter and repaints it (after the annotations changed).
    void refreshGutter();

    // The annotation whose bar is under this gutter point, or empty.
    QString annotationAt(const QPoint& gutterPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    friend class LineNumberArea;

    QList<ProgramAnnotation> annotations() const;
    void paintGutter(QPaintEvent* event);
    int lineHeight(const QTextBlock& block) const;

    LineNumberArea* m_lineNumberArea = nullptr;
    AnnotationSource m_annotationSource;
    AnnotationClicked m_annotationClicked;
};
