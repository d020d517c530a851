/*
 * Answers the dialog interface with Qt's static, modal dialogs, each of which returns once the
 * user has decided. File choosers give an empty string when cancelled.
 */
#include "app/user_dialogs.h"

#include <QFileDialog>

QString QtUserDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

QString QtUserDialogs::getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                       const QString& filter)
{
    // Qt's own overwrite question is switched off, so the user is not asked twice when the caller
    // goes on to confirmOverwrite.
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
    // No is the default button, so pressing Enter without choosing keeps the existing file;
    // anything but Yes counts as a refusal.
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
