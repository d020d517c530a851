#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <vector>

class QMimeData;

// A plain-text editor for a text of any length, also one line of millions of
// characters. Qt lays a paragraph out in one piece, about a second per
// million characters and again on every keystroke, but lays out only the
// paragraphs in view; so a line longer than kPieceLength is held as pieces
// of that length, each a paragraph of its own that continues the one before
// it without a line break. text() joins them again; a piece that continues
// on the next line ends in a grey "↩" on screen. Typing, Backspace and
// Delete at a piece's edge, Enter, copy, cut, paste and drops treat the
// pieces as the one line they are. Each line keeps the end it has (LF,
// CRLF, CR, U+2028 or U+2029): text() gives back what setText() was given,
// character for character, and an edit changes only what it touches.
class LongTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // The longest piece of a line (laid out in about a millisecond).
    static constexpr int kPieceLength = 1000;

    explicit LongTextEditor(QWidget* parent = nullptr);

    // Replaces the whole text; not an undo step.
    void setText(const QString& text);
    // The text as the user edited it.
    QString text() const;
    // The length of text(), kept as the user edits.
    qsizetype textLength() const { return m_length; }

signals:
    void textLengthChanged(qsizetype length);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Keeps the paragraph at an edit's position marked as it was before:
    // where an edit takes out an empty paragraph, Qt keeps the mark of the
    // one after it.
    void keepMarkAt(int position);
    // Reads every paragraph's mark and the text's length.
    void readMarks();

    // What stands before each paragraph, as of the last edit: the line end
    // that ends the line before, or none where it continues that line.
    std::vector<int> m_breaks;
    qsizetype m_length = 0;
    bool m_keepingMark = false;
    bool m_userEdited = false;

    // Inserts `text` at the cursor, its lines cut into pieces.
    void insertPlain(const QString& text);
    // The text between two positions of the document, pieces joined.
    QString textBetween(int from, int to) const;
};
