#pragma once

#include <QString>

class QAbstractButton;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class UserDialogsHolder;

// Texts of any length in text fields, tooltips and cells. Qt lays a
// paragraph out in one piece, about a second per million characters and
// again on every resize and keystroke, so a node description of ten
// million characters stopped the window for minutes. A field shows at most
// kFieldLength characters: a longer text shows a note of its length above
// its beginning, read-only, and the field still stands for the whole text,
// which nothing shortens unless the user edits it. A field that offers its
// whole text (offerWholeText) then has a button "编辑全文…" that opens the
// whole text in a LongTextEditor, which edits a text of any length at once.
namespace longtextfield {

// The longest text a field shows and edits as it is (laid out in about a
// fiftieth of a second).
inline constexpr qsizetype kFieldLength = 20000;
// The longest text a tooltip, a cell or a message shows of a longer one.
inline constexpr qsizetype kPreviewLength = 200;

bool isTooLong(const QString& text);

// Shows `text` in `field`: as it is when it is no longer than kFieldLength,
// editable as the field was; otherwise its beginning under a note, the
// field read-only with the note as its tooltip. The field's textChanged
// comes once either way.
void show(QTextEdit* field, const QString& text);
void show(QPlainTextEdit* field, const QString& text);
// The text the field stands for: what it shows, or the whole text it shows
// the beginning of.
QString textOf(const QTextEdit* field);
QString textOf(const QPlainTextEdit* field);
// Whether the field shows only the beginning of its text.
bool showsBeginningOnly(const QWidget* field);

// While `field` shows only the beginning of its text and was editable, a
// button "编辑全文…" at its lower right opens the whole text in a dialog
// "编辑全文" through `dialogs`, which must outlive the field; its 确定 shows
// the edited text in the field (textChanged comes once), 取消 leaves the
// field as it was.
void offerWholeText(QTextEdit* field, const UserDialogsHolder& dialogs);
void offerWholeText(QPlainTextEdit* field, const UserDialogsHolder& dialogs);
// The button of a field that offers its whole text; null for other fields.
QAbstractButton* wholeTextButton(const QWidget* field);

// For a tooltip, a cell or a message: the text, or its first `length`
// characters and a note of its whole length.
QString preview(const QString& text, qsizetype length = kPreviewLength);

} // namespace longtextfield
