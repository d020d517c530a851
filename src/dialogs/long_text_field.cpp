#include "dialogs/long_text_field.h"

#include "dialogs/long_text_editor.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>

namespace longtextfield {

namespace {

// Kept on the field while it shows the beginning of a longer text.
constexpr char kWholeText[] = "longTextFieldWholeText";
constexpr char kWasReadOnly[] = "longTextFieldWasReadOnly";
constexpr char kButtonName[] = "longTextFieldEditWhole";

// The first `length` characters, a pair of surrogates kept together.
QString beginningOf(const QString& text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QAbstractButton* buttonOf(const QWidget* field)
{
    return field ? field->findChild<QAbstractButton*>(QLatin1String(kButtonName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// Whether the field shows the beginning of a text the user may edit whole.
bool editsWhole(const QWidget* field)
{
    return buttonOf(field) && showsBeginningOnly(field) && !field->property(kWasReadOnly).toBool();
}

QString noteFor(const QString& text, bool editable)
{
    const QString how = editable ? QStringLiteral("点“编辑全文…”可修改全文") : QStringLiteral("不能在此编辑");
    return QStringLiteral("（全文共 %1 个字符，过长，这里只显示开头 %2 个字符，%3；全文仍完整保存在项目中）")
        .arg(text.size())
        .arg(beginningOf(text, kFieldLength).size())
        .arg(how);
}

// The button at the lower right of the field's text area, above the text.
void placeOver(const QAbstractScrollArea* field, QAbstractButton* button)
{
    const QRect area = field->viewport()->geometry();
    const QSize size = button->sizeHint();
    button->setGeometry(area.right() - size.width() - 2, area.bottom() - size.height() - 2, size.width(),
                        size.height());
    button->raise();
}

// Keeps the button in its place when the field is resized or its scroll
// bar comes or goes.
class ButtonPlacer : public QObject {
public:
    ButtonPlacer(QAbstractScrollArea* field, QAbstractButton* button)
        : QObject(field), m_field(field), m_button(button)
    {
        field->installEventFilter(this);
        field->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Move)
            placeOver(m_field, m_button);
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractScrollArea* m_field;
    QAbstractButton* m_button;
};

void placeButton(QAbstractScrollArea* field)
{
    QAbstractButton* button = buttonOf(field);
    if (!button)
        return;
    button->setVisible(editsWhole(field));
    placeOver(field, button);
}

// The window a dialog of the field belongs to. A field on a canvas card
// lives in a window embedded in the scene, which would embed the dialog as
// well: there it is the window of the canvas's view.
QWidget* windowOf(QWidget* field)
{
    QWidget* window = field->window();
    if (QGraphicsProxyWidget* proxy = window->graphicsProxyWidget()) {
        const QGraphicsScene* scene = proxy->scene();
        return scene && !scene->views().isEmpty() ? scene->views().constFirst()->window() : nullptr;
    }
    return window;
}

template <typename Field>
void showIn(Field* field, const QString& text)
{
    if (!field)
        return;
    const bool showingPart = showsBeginningOnly(field);
    if (!isTooLong(text)) {
        if (showingPart) {
            field->setReadOnly(field->property(kWasReadOnly).toBool());
            field->setProperty(kWholeText, QVariant());
            field->setProperty(kWasReadOnly, QVariant());
            field->setToolTip(QString());
        }
        placeButton(field);
        field->setPlainText(text);
        return;
    }
    if (!showingPart)
        field->setProperty(kWasReadOnly, field->isReadOnly());
    // Set before the text, so that a reader woken by textChanged reads it.
    field->setProperty(kWholeText, text);
    field->setReadOnly(true);
    placeButton(field);
    const QString note = noteFor(text, editsWhole(field));
    field->setToolTip(note);
    field->setPlainText(note + QLatin1Char('\n') + beginningOf(text, kFieldLength));
}

template <typename Field>
QString textIn(const Field* field)
{
    if (!field)
        return QString();
    const QVariant whole = field->property(kWholeText);
    return whole.isValid() ? whole.toString() : field->toPlainText();
}

// The whole text of the field in an editor of its own; 确定 shows what the
// user made of it in the field.
template <typename Field>
void editWholeText(Field* field, const UserDialogsHolder& dialogs)
{
    const QString whole = textIn(field);
    QDialog dialog(windowOf(field));
    dialog.setWindowTitle(QStringLiteral("编辑全文"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* note = new QLabel(&dialog);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* editor = new LongTextEditor(&dialog);
    // The count follows the text as the user edits it.
    const auto showCount = [note](qsizetype length) {
        note->setText(
            QStringLiteral("全文共 %1 个字符。很长的一行分段显示，行尾的 ↩ 表示该行与下一行相连，不是换行。").arg(length));
    };
    QObject::connect(editor, &LongTextEditor::textLengthChanged, note, showCount);
    editor->setText(whole);
    showCount(editor->textLength());
    layout->addWidget(editor, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    window_size::resizeWithinScreen(&dialog, QSize(720, 480));
    editor->setFocus();

    const QPointer<Field> guard(field);
    if (dialogs.get().exec(dialog) != QDialog::Accepted || !guard)
        return;
    const QString edited = editor->text();
    if (edited != textIn(field))
        showIn(field, edited);
}

template <typename Field>
void offerIn(Field* field, const UserDialogsHolder& dialogs)
{
    if (!field || buttonOf(field))
        return;
    auto* button = new QPushButton(QStringLiteral("编辑全文…"), field);
    button->setObjectName(QLatin1String(kButtonName));
    button->setCursor(Qt::ArrowCursor);
    // It lies over the text: opaque, whatever the window's style sheet
    // gives its buttons.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(button-text); background-color: palette(button); border: 1px solid palette(mid);"
        " border-radius: 3px; padding: 2px 8px; } QPushButton:hover { background-color: palette(light); }"));
    button->hide();
    new ButtonPlacer(field, button);
    QObject::connect(button, &QPushButton::clicked, field, [field, &dialogs]() { editWholeText(field, dialogs); });
    if (showsBeginningOnly(field)) {
        // Only the note changes; the text the field stands for stays.
        const QSignalBlocker blocker(field);
        showIn(field, textIn(field));
    }
}

} // namespace

bool isTooLong(const QString& text)
{
    return text.size() > kFieldLength;
}

void show(QTextEdit* field, const QString& text)
{
    showIn(field, text);
}

void show(QPlainTextEdit* field, const QString& text)
{
    showIn(field, text);
}

QString textOf(const QTextEdit* field)
{
    return textIn(field);
}

QString textOf(const QPlainTextEdit* field)
{
    return textIn(field);
}

bool showsBeginningOnly(const QWidget* field)
{
    return field && field->property(kWholeText).isValid();
}

void offerWholeText(QTextEdit* field, const UserDialogsHolder& dialogs)
{
    offerIn(field, dialogs);
}

void offerWholeText(QPlainTextEdit* field, const UserDialogsHolder& dialogs)
{
    offerIn(field, dialogs);
}

QAbstractButton* wholeTextButton(const QWidget* field)
{
    return buttonOf(field);
}

QString preview(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return beginningOf(text, length) + QStringLiteral("…（共 %1 个字符）").arg(text.size());
}

} // namespace longtextfield
