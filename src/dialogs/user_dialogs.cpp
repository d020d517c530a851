#include "dialogs/user_dialogs.h"

#include "dialogs/window_size.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// About the width a message box wraps its text at (it grows to some 500 px
// before it wraps, its icon beside the text), and the width of the text of
// a message too tall for one.
constexpr int kMessageTextWidth = 420;

// The text laid out as the box shows it: rich text where Qt would take it
// for that, plain otherwise.
void setMessageText(QTextDocument& document, const QString& text)
{
    if (Qt::mightBeRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
}

// Qt's message box grows with its text, and past its screen's height its
// button ends below the screen's edge (where only Enter reaches it). A
// message that takes more than half the screen's height at the box's width
// is shown in a box of the same parts, the box's icon, the text and the one
// button, whose text scrolls in a view sized to the screen.
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    const QSize room = window_size::limitFor(&box);
    const int textWidth = std::min(kMessageTextWidth, room.width() / 2);
    QTextDocument measured;
    measured.setDefaultFont(box.font());
    setMessageText(measured, text);
    measured.setTextWidth(textWidth);
    const int textHeight = int(measured.size().height());
    if (textHeight <= room.height() / 2) {
        box.exec();
        return;
    }

    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QGridLayout(&dialog);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(box.iconPixmap());
    layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    auto* view = new QTextEdit;
    view->setReadOnly(true);
    setMessageText(*view->document(), text);
    // Filling the document moves the view's cursor past the text, and the
    // view scrolls to its cursor when shown: it opens on the first line,
    // where the message begins.
    view->moveCursor(QTextCursor::Start);
    layout->addWidget(view, 0, 1);
    layout->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons, 1, 0, 1, 2);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();
    // As wide as the text wraps at and as tall as it is, with the icon, the
    // view's frame, margins and scroll bar and the button row around it, or
    // as large as the screen allows.
    const QMargins margins = layout->contentsMargins();
    const int aroundText = 2 * (view->frameWidth() + int(view->document()->documentMargin()));
    const int width = margins.left() + iconLabel->sizeHint().width() + layout->horizontalSpacing() + aroundText
                      + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) + textWidth
                      + margins.right();
    const int height = margins.top() + aroundText + textHeight + layout->verticalSpacing()
                       + buttons->sizeHint().height() + margins.bottom();
    window_size::resizeWithinScreen(&dialog, {width, height});
    dialog.exec();
}

} // namespace

QString QtUserDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

QString QtUserDialogs::getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                       const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QMessageBox::StandardButton QtUserDialogs::askSaveChanges(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::NoButton);
}

bool QtUserDialogs::confirmOverwrite(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void QtUserDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Warning, title, text);
}

void QtUserDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Information, title, text);
}

QString QtUserDialogs::getExistingDirectory(QWidget* parent, const QString& title, const QString& directory)
{
    return QFileDialog::getExistingDirectory(parent, title, directory);
}

QMessageBox::StandardButton QtUserDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

void QtUserDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Critical, title, text);
}

void QtUserDialogs::about(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::about(parent, title, text);
}

QString QtUserDialogs::getText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                               bool* ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

QString QtUserDialogs::getItem(QWidget* parent, const QString& title, const QString& label,
                               const QStringList& items, int current, bool* ok)
{
    return QInputDialog::getItem(parent, title, label, items, current, false, ok);
}

QColor QtUserDialogs::getColor(QWidget* parent, const QString& title, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent, title);
}

int QtUserDialogs::exec(QDialog& dialog)
{
    return dialog.exec();
}

void QtUserDialogs::show(QDialog& dialog)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

QList<int> QtUserDialogs::getCheckedItems(QWidget* parent, const QString& title, const QString& label,
                                          const QStringList& items, const QList<bool>& checked, bool* ok)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    QList<QCheckBox*> boxes;
    for (int i = 0; i < items.size(); ++i) {
        auto* box = new QCheckBox(items.at(i));
        box->setChecked(i < checked.size() && checked.at(i));
        innerLayout->addWidget(box);
        boxes << box;
    }
    innerLayout->addStretch();
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    QList<int> ticked;
    if (accepted)
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes.at(i)->isChecked())
                ticked << i;
    return ticked;
}

std::shared_ptr<UserDialogs> UserDialogsHolder::shared() const
{
    if (!installed)
        installed = std::make_shared<QtUserDialogs>();
    return installed;
}
