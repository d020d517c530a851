/*
 * Answers the canvas's prompts with Qt's modal dialogs; each call blocks until the user has closed
 * the dialog or menu, and the call's return value carries the answer straight back to the caller.
 */
#include "graph/canvas_prompts.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

bool DialogCanvasPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    // Yes is the default button, so Enter confirms; a result other than Yes counts as refusal.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void DialogCanvasPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void DialogCanvasPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString DialogCanvasPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                          const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QString DialogCanvasPrompts::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void DialogCanvasPrompts::showMenu(QMenu* menu, const QPoint& globalPos)
{
    // A null menu shows nothing and returns at once.
    if (menu)
        menu->exec(globalPos);
}
