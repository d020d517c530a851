#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every modal question the main window asks goes through this seam, so tests
// can answer it without a dialog; the default one shows Qt's dialogs.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual QString getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                                    const QString& filter) = 0;
    // Never asks about overwriting: the caller asks about the final name.
    virtual QString getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                    const QString& filter) = 0;
    // Save, Discard or Cancel; Cancel also when the box is closed.
    virtual QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& title,
                                                       const QString& text) = 0;
    // True to replace the existing file.
    virtual bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
};

class QtUserDialogs : public UserDialogs {
public:
    QString getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                            const QString& filter) override;
    QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& title, const QString& text) override;
    bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
};
