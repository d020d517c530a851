#pragma once

#include "dialogs/user_dialogs.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QDialog>
#include <QRegularExpression>
#include <QStringList>

#include <deque>
#include <functional>

// Answers every modal question from queues and records what was asked, one
// "kind|title|text" line per question. An empty queue gives the answer a
// user closing the box would give.
class ScriptedUserDialogs : public UserDialogs {
public:
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> directoryAnswers;
    std::deque<QMessageBox::StandardButton> saveChangesAnswers;
    std::deque<bool> overwriteAnswers;
    std::deque<QMessageBox::StandardButton> questionAnswers;
    std::deque<QString> textAnswers;   // an answer is given with ok = true
    std::deque<QString> itemAnswers;   // an answer is given with ok = true
    std::deque<QColor> colorAnswers;
    // Each runs against a dialog shown modally (fill it, press its buttons)
    // and returns the dialog's result; none left answers Rejected.
    std::deque<std::function<int(QDialog&)>> dialogAnswers;
    std::deque<QList<int>> checkAnswers;   // ticked indices, given with ok = true
    QList<QStringList> checkItemsOffered;  // the items of each check-list question
    QList<QList<bool>> checkStatesOffered; // and how they were ticked
    QStringList asked;
    QList<QWidget*> warningParents;   // the window each warning stood over

    // The recorded lines that start with "kind|".
    QStringList askedOf(const QString& kind) const { return asked.filter(QRegularExpression("^" + kind + "\\|")); }

    QString getOpenFileName(QWidget*, const QString& title, const QString& directory, const QString& filter) override
    {
        asked << "open|" + title + "|" + directory + "|" + filter;
        return take(openAnswers, QString());
    }
    QString getSaveFileName(QWidget*, const QString& title, const QString& startPath, const QString&) override
    {
        asked << "save|" + title + "|" + startPath;
        return take(saveAnswers, QString());
    }
    QString getExistingDirectory(QWidget*, const QString& title, const QString& directory) override
    {
        asked << "directory|" + title + "|" + directory;
        return take(directoryAnswers, QString());
    }
    QMessageBox::StandardButton askSaveChanges(QWidget*, const QString& title, const QString& text) override
    {
        asked << "question|" + title + "|" + text;
        return take(saveChangesAnswers, QMessageBox::Cancel);
    }
    bool confirmOverwrite(QWidget*, const QString& title, const QString& text) override
    {
        asked << "overwrite|" + title + "|" + text;
        return take(overwriteAnswers, false);
    }
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton) override
    {
        asked << "ask|" + title + "|" + text;
        // Closing the box answers No or Cancel, whichever the box offers.
        const QMessageBox::StandardButton closed =
            buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
        return take(questionAnswers, closed);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        warningParents << parent;
        asked << "warning|" + title + "|" + text;
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        asked << "information|" + title + "|" + text;
    }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        asked << "critical|" + title + "|" + text;
    }
    void about(QWidget*, const QString& title, const QString& text) override
    {
        asked << "about|" + title + "|" + text;
    }
    QString getText(QWidget*, const QString& title, const QString& label, const QString&, bool* ok) override
    {
        asked << "text|" + title + "|" + label;
        return answer(textAnswers, ok);
    }
    QString getItem(QWidget*, const QString& title, const QString& label, const QStringList&, int,
                    bool* ok) override
    {
        asked << "item|" + title + "|" + label;
        return answer(itemAnswers, ok);
    }
    QColor getColor(QWidget*, const QString& title, const QColor&) override
    {
        asked << "color|" + title;
        return take(colorAnswers, QColor());
    }
    int exec(QDialog& dialog) override
    {
        asked << "dialog|" + dialog.windowTitle();
        if (dialogAnswers.empty())
            return QDialog::Rejected;
        const std::function<int(QDialog&)> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer(dialog);
    }
    // A window that does not block is shown for real; a queued dialog
    // answer acts on it at once, as a user would, and what it deleted on
    // closing is deleted before this returns. Without an answer it stays
    // open for the test to use.
    void show(QDialog& dialog) override
    {
        asked << "window|" + dialog.windowTitle();
        dialog.show();
        if (dialogAnswers.empty())
            return;
        const std::function<int(QDialog&)> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        answer(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<int> getCheckedItems(QWidget*, const QString& title, const QString& label, const QStringList& items,
                               const QList<bool>& checked, bool* ok) override
    {
        asked << "check|" + title + "|" + label;
        checkItemsOffered << items;
        checkStatesOffered << checked;
        if (ok)
            *ok = !checkAnswers.empty();
        return take(checkAnswers, QList<int>());
    }

private:
    template <typename T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
    static QString answer(std::deque<QString>& queue, bool* ok)
    {
        if (ok)
            *ok = !queue.empty();
        return take(queue, QString());
    }
};
