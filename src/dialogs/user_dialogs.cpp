#include "dialogs/user_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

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
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void QtUserDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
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
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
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
