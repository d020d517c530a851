// The editor of a text of any length: a long line is held in pieces, and
// what the user types, deletes, pastes and takes back at the pieces' edges
// is the text the editor gives back, as one line.
#include "dialogs/long_text_editor.h"
#include "long_text_sample.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks an editor that keeps a long line as several document paragraphs but reports it as one
// line. A test loads a text with setText, drives the editor by cursor placement, key events and
// the clipboard, and compares text() and textLength() with a string cut from the original text.
// Cursor places are given in paragraphs, expected texts in characters of the whole line, so
// offsets in paragraph 1 appear as kPiece plus the offset. The cases of one test share one editor,
// and setText at the start of a case replaces what the previous case left.
constexpr int kPiece = LongTextEditor::kPieceLength;

// The narrow literals must be UTF-8, which is how fromUtf8 reads them; it stops at the first null
// byte, so a sample cannot hold one.
QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

using longtextsample::textOfLength;

// gtest builds a new fixture for each TEST_F, so neither text nor undo history passes from one
// test to another. The clipboard belongs to the application and does outlive a fixture, so a test
// that pastes fills it first.
class LongTextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(500, 300);
        editor.show();
    }
    // Puts the cursor at character `offset` of paragraph `block`, selecting
    // from `anchor` of `anchorBlock` when given.
    void place(int block, int offset, int anchorBlock = -1, int anchor = 0)
    {
        // This cursor is separate from the editor's own; nothing moves in the editor until
        // setTextCursor hands it over.
        QTextCursor cursor(editor.document());
        // The anchor has to be set first, since a plain setPosition drops any selection. Document
        // positions count one extra for each paragraph break, also between pieces, so paragraph 1
        // of a long line starts at kPiece + 1; going through the block's position avoids that sum.
        if (anchorBlock >= 0)
            cursor.setPosition(editor.document()->findBlockByNumber(anchorBlock).position() + anchor);
        // With KeepAnchor only the moving end goes here: place(1, 5, 0, 990) selects from offset
        // 990 of paragraph 0 to offset 5 of paragraph 1.
        cursor.setPosition(editor.document()->findBlockByNumber(block).position() + offset,
                           anchorBlock >= 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        editor.setTextCursor(cursor);
    }
    LongTextEditor editor;
};

TEST_F(LongTextEditorTest, ALongLineIsHeldInPiecesAndGivenBackWhole)
{
    const QString pair = QStringLiteral("😀");
    struct Case {
        const char* what;
        QString text;
        int paragraphs;
        QString given;
    };
    // Cut into kPiece, kPiece and 500 characters, this fills three paragraphs; the short line
    // after it makes the fourth.
    const QString line = textOfLength(2 * kPiece + 500);
    // The emoji's high surrogate sits at index kPiece - 1 and its low one at kPiece, so a cut at
    // exactly kPiece would split it.
    const QString pairAtTheEdge = textOfLength(kPiece - 1) + pair + textOfLength(10);
    for (const Case& c : {
             Case{"empty", QString(), 1, QString()},
             Case{"short lines", S("一\n\n二"), 3, S("一\n\n二")},
             Case{"a line of two and a half pieces and a short one", line + "\n" + S("尾"), 4, line + "\n" + S("尾")},
             Case{"a pair of surrogates at a piece's edge stays whole", pairAtTheEdge, 2, pairAtTheEdge},
             Case{"CRLF and CR end lines and stay as they are", S("甲\r\n乙\r丙"), 3, S("甲\r\n乙\r丙")},
         }) {
        editor.setText(c.text);
        EXPECT_EQ(editor.document()->blockCount(), c.paragraphs) << c.what;
        EXPECT_EQ(editor.text(), c.given) << c.what;
        // The length counts UTF-16 units with line ends as given: "甲\r\n乙\r丙" is 6, although CRLF
        // makes a single paragraph break.
        EXPECT_EQ(editor.textLength(), c.given.size()) << c.what;
        // Loading a text must leave no undo step. The undo loops of the other tests depend on
        // this: they undo until nothing is left and expect to land on the loaded text.
        EXPECT_FALSE(editor.document()->isUndoAvailable()) << c.what;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            EXPECT_FALSE(block.text().endsWith(QChar::highSurrogate(0x1F600))) << c.what;
    }
}

// Each case edits a line of two and a half pieces and a short second line
// (paragraphs 0, 1 and 2 hold the first, 3 the second) and says what the
// text is after the edit; undo gives the text back, redo the edit again.
TEST_F(LongTextEditorTest, EditsAtThePiecesEdgesAreEditsOfTheOneLine)
{
    const QString first = textOfLength(2 * kPiece + 500);
    const QString second = S("第二行");
    const QString start = first + "\n" + second;
    // The edit is stored and runs only after the loop has loaded the start text, so its places
    // refer to that text's paragraphs.
    struct Case {
        const char* what;
        std::function<void()> edit;
        QString after;
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&editor, k, modifiers);
    };
    // As a keyboard or an input method types it.
    const auto type = [this](const QString& text) {
        // The character travels as the event's text, because no Qt::Key stands for a Chinese
        // character. sendEvent delivers it before returning, which an event on the stack needs.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
    };
    // An edge between pieces is no character, so a key pressed there must reach past it: Backspace
    // at (1, 0) removes character kPiece - 1 of the line. The literal offset 990 in the cut case
    // needs kPiece to be at least that large.
    const Case cases[] = {
        {"Backspace at a piece's start takes the last character of the piece before",
         [&] { place(1, 0); key(Qt::Key_Backspace); }, first.left(kPiece - 1) + first.mid(kPiece) + "\n" + second},
        {"Delete at a piece's end takes the first character of the next piece",
         [&] { place(0, kPiece); key(Qt::Key_Delete); }, first.left(kPiece) + first.mid(kPiece + 1) + "\n" + second},
        {"typing at a piece's edge", [&] { place(1, 0); type(S("改")); },
         first.left(kPiece) + S("改") + first.mid(kPiece) + "\n" + second},
        {"Enter in a piece breaks the line there", [&] { place(1, 10); key(Qt::Key_Return); },
         first.left(kPiece + 10) + "\n" + first.mid(kPiece + 10) + "\n" + second},
        {"Enter at a piece's start, then Backspace", [&] { place(1, 0); key(Qt::Key_Return); key(Qt::Key_Backspace); },
         start},
        {"Shift+Enter breaks the line too", [&] { place(2, 0); key(Qt::Key_Return, Qt::ShiftModifier); },
         first.left(2 * kPiece) + "\n" + first.mid(2 * kPiece) + "\n" + second},
        {"a selection from a piece's start into the next line", [&] { place(3, 2, 1, 0); key(Qt::Key_Delete); },
         first.left(kPiece) + second.mid(2)},
        {"a selection from a line's start over its pieces", [&] { place(2, 5, 0, 0); key(Qt::Key_Delete); },
         first.mid(2 * kPiece + 5) + "\n" + second},
        {"a piece emptied, then Backspace twice", [&] {
             // Selects the whole of paragraph 1 from its end to its start. Once it is deleted, the
             // two Backspaces must take characters kPiece - 1 and kPiece - 2, leaving
             // first.left(kPiece - 2) joined to first.mid(2 * kPiece).
             place(1, kPiece, 1, 0);
             key(Qt::Key_Delete);
             key(Qt::Key_Backspace);
             key(Qt::Key_Backspace);
         },
         first.left(kPiece - 2) + first.mid(2 * kPiece) + "\n" + second},
        {"the line break before the second line taken out", [&] { place(3, 0); key(Qt::Key_Backspace); },
         first + second},
        {"select all and Delete clears it", [&] { key(Qt::Key_A, Qt::ControlModifier); key(Qt::Key_Delete); }, QString()},
        {"Ctrl+Shift+End and Delete cuts off the rest", [&] {
             place(0, 7);
             // The selection runs to the document's end, over the remaining pieces and the real
             // line break, so just the 7 characters before the cursor stay.
             key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             key(Qt::Key_Delete);
         },
         first.left(7)},
        {"a long line with a line break pasted into a piece", [&] {
             // The pasted line is itself longer than a piece and then takes on the rest of the
             // broken line, kPiece + 497 characters, so it has to be cut into pieces anew.
             QApplication::clipboard()->setText(S("贴\n") + textOfLength(kPiece + 100));
             place(1, 3);
             editor.paste();
         },
         first.left(kPiece + 3) + S("贴\n") + textOfLength(kPiece + 100) + first.mid(kPiece + 3) + "\n" + second},
        {"cut over two pieces", [&] { place(1, 5, 0, 990); editor.cut(); },
         first.left(990) + first.mid(kPiece + 5) + "\n" + second},
    };
    for (const Case& c : cases) {
        editor.setText(start);
        c.edit();
        EXPECT_EQ(editor.text(), c.after) << c.what;
        EXPECT_EQ(editor.textLength(), c.after.size()) << c.what;
        // One case may leave several undo steps, as when three keys are pressed. The limit of 50
        // ends the loop if undo never runs out, and the check after it then reports the case.
        for (int i = 0; i < 50 && editor.document()->isUndoAvailable(); ++i)
            editor.undo();
        EXPECT_FALSE(editor.document()->isUndoAvailable()) << c.what;
        EXPECT_EQ(editor.text(), start) << c.what << ", undone";
        EXPECT_EQ(editor.textLength(), start.size()) << c.what << ", undone";
        // Redo starts from the fully undone text, so it must replay all the steps to arrive at the
        // edited text again.
        for (int i = 0; i < 50 && editor.document()->isRedoAvailable(); ++i)
            editor.redo();
        EXPECT_EQ(editor.text(), c.after) << c.what << ", redone";
    }
}

// Each line keeps its own end, whichever it is: the editor gives back what
// it was given, character for character, and an edit changes only the
// lines it touches. Each case says where the cursor goes (paragraph and
// offset), what the user does there, and the text after it; undo gives the
// text back as it was.
TEST_F(LongTextEditorTest, EachLineKeepsItsOwnEnd)
{
    const QString line = textOfLength(2 * kPiece + 500);
    // The end after 丙 opens an empty last paragraph, so this text has four paragraphs and 9
    // characters.
    const QString crlf = S("甲\r\n乙\r\n丙\r\n");
    const QString cr = S("甲\r乙\r丙");
    const QString lineSeparators = S("甲\u2028乙\u2028丙");
    const QString paragraphSeparators = S("甲\u2029乙\u2029丙");
    // A long line in pieces, then lines ended in every way, an empty one
    // among them.
    const QString mixed = line + S("\r\n乙\r\r\n丙\u2029丁\n");
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&editor, k, modifiers);
    };
    const auto type = [this](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
    };
    struct Case {
        const char* what;
        QString text;
        std::function<void()> edit;
        QString after;
    };
    // An empty lambda rather than an empty std::function, which would throw when the loop calls
    // it.
    const auto none = [] {};
    // A new break takes the kind of end the text's lines have: CRLF in the CRLF text, CR in the CR
    // text, and a line feed where there is no line end to follow. Pasted breaks keep their own
    // kind instead.
    const Case cases[] = {
        {"CRLF, no edit", crlf, none, crlf},
        {"CR, no edit", cr, none, cr},
        {"U+2028, no edit", lineSeparators, none, lineSeparators},
        {"U+2029, no edit", paragraphSeparators, none, paragraphSeparators},
        {"mixed, no edit", mixed, none, mixed},
        {"the marks Qt takes for a frame's edges, no edit", S("甲\uFDD0乙\uFDD1丙"), none, S("甲\uFDD0乙\uFDD1丙")},
        {"CRLF, typed in the second line", crlf, [&] { place(1, 1); type(S("改")); }, S("甲\r\n乙改\r\n丙\r\n")},
        {"CR, the last character taken", cr, [&] { place(2, 1); key(Qt::Key_Backspace); }, S("甲\r乙\r")},
        {"U+2028, a character of the first line taken", lineSeparators, [&] { place(0, 0); key(Qt::Key_Delete); },
         S("\u2028乙\u2028丙")},
        {"U+2029, typed at the start", paragraphSeparators, [&] { place(0, 0); type(S("改")); },
         S("改甲\u2029乙\u2029丙")},
        {"mixed, typed at a piece's edge", mixed, [&] { place(1, 0); type(S("改")); },
         line.left(kPiece) + S("改") + line.mid(kPiece) + S("\r\n乙\r\r\n丙\u2029丁\n")},
        {"mixed, the empty line taken out by Backspace after it", mixed, [&] { place(5, 0); key(Qt::Key_Backspace); },
         line + S("\r\n乙\r丙\u2029丁\n")},
        {"mixed, the empty line taken out by Delete in it", mixed, [&] { place(4, 0); key(Qt::Key_Delete); },
         line + S("\r\n乙\r丙\u2029丁\n")},
        {"CRLF, a line break taken out", crlf, [&] { place(1, 0); key(Qt::Key_Backspace); }, S("甲乙\r\n丙\r\n")},
        {"CRLF, Enter breaks a line as the others end", crlf, [&] { place(1, 1); key(Qt::Key_Return); },
         S("甲\r\n乙\r\n\r\n丙\r\n")},
        {"CR, Enter in the last line", cr, [&] { place(2, 0); key(Qt::Key_Return); }, S("甲\r乙\r\r丙")},
        {"a single line, Enter breaks it with a line feed", S("甲乙"), [&] { place(0, 1); key(Qt::Key_Return); },
         S("甲\n乙")},
        {"pasted lines keep their ends", cr, [&] {
             // Pasted after 乙 and before its CR, so the pasted U+2029 is directly followed by that
             // CR, with an empty line between them.
             QApplication::clipboard()->setText(S("贴\r\n上\u2029"));
             place(1, 1);
             editor.paste();
         },
         S("甲\r乙贴\r\n上\u2029\r丙")},
        {"select all and Delete", mixed, [&] { key(Qt::Key_A, Qt::ControlModifier); key(Qt::Key_Delete); }, QString()},
    };
    for (const Case& c : cases) {
        editor.setText(c.text);
        c.edit();
        // Comparing inside EXPECT_TRUE makes a failure print the case's name without the two
        // texts, which can be thousands of characters long.
        EXPECT_TRUE(editor.text() == c.after) << c.what;
        EXPECT_EQ(editor.textLength(), c.after.size()) << c.what;
        for (int i = 0; i < 50 && editor.document()->isUndoAvailable(); ++i)
            editor.undo();
        EXPECT_TRUE(editor.text() == c.text) << c.what << ", undone";
        EXPECT_EQ(editor.textLength(), c.text.size()) << c.what << ", undone";
    }
}

TEST_F(LongTextEditorTest, CopiedTextHasNoBreaksBetweenPieces)
{
    // Exactly two full pieces, so the real line break falls right at a piece's end and must still
    // be copied, while the edge between the pieces must not.
    const QString text = textOfLength(2 * kPiece) + "\n" + S("尾");
    editor.setText(text);
    editor.selectAll();
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    // Selects the last 10 characters of paragraph 0 and the first 10 of paragraph 1; the clipboard
    // must hold those 20 characters and no break in the middle.
    place(1, 10, 0, kPiece - 10);
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(kPiece - 10, 20));
}

} // namespace
