#pragma once

#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

// Everything the canvas asks of the user or shows modally: Yes/No questions,
// message boxes, file names and the canvas menu. The view talks to the user
// only through this, so that a test can answer instead of a person.
class CanvasPrompts {
public:
    virtual ~CanvasPrompts() = default;

    // A question with Yes and No, Yes the default; true on Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // A message with the single button OK.
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // Chosen file names; empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filter) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // Runs a menu modally at a screen position.
    virtual void showMenu(QMenu* menu, const QPoint& globalPos) = 0;
};

// The real dialogs: QMessageBox, QFileDialog and QMenu::exec.
class DialogCanvasPrompts : public CanvasPrompts {
public:
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    void showMenu(QMenu* menu, const QPoint& globalPos) override;
};
