#include "dialogs/user_dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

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
