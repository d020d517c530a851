#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QDialog;
class QWidget;

// Every modal question a window or dialog asks goes through this seam, so
// tests can answer it without a dialog; the default one shows Qt's dialogs.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual QString getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                                    const QString& filter) = 0;
    // Never asks about overwriting: the caller asks about the final name.
    virtual QString getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                    const QString& filter) = 0;
    virtual QString getExistingDirectory(QWidget* parent, const QString& title, const QString& directory) = 0;
    // Save, Discard or Cancel; Cancel also when the box is closed.
    virtual QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& title,
                                                       const QString& text) = 0;
    // True to replace the existing file.
    virtual bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with the given buttons; the default button is the answer to
    // Enter, and closing the box answers the escape button Qt picks.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // The program's about box: its text beside the application's icon, one
    // button.
    virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
    // One line of text; *ok is false when the user cancels.
    virtual QString getText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                            bool* ok) = 0;
    // An item of the list (editable = false); *ok is false when the user cancels.
    virtual QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                            int current, bool* ok) = 0;
    // An invalid colour when the user cancels.
    virtual QColor getColor(QWidget* parent, const QString& title, const QColor& initial) = 0;
    // Runs a dialog the caller built, modally: QDialog::Accepted or Rejected.
    virtual int exec(QDialog& dialog) = 0;
    // Shows a dialog the caller built as a window of its own, without
    // blocking; the caller decides how long it lives (usually until it
    // finishes).
    virtual void show(QDialog& dialog) = 0;

    // One check box per item, ticked as `checked` says, under a label; the
    // indices ticked when the user confirms; *ok is false when the user cancels.
    virtual QList<int> getCheckedItems(QWidget* parent, const QString& title, const QString& label,
                                       const QStringList& items, const QList<bool>& checked, bool* ok) = 0;
};

class QtUserDialogs : public UserDialogs {
public:
    QString getOpenFileName(QWidget* parent, const QString& title, const QString& directory,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                            const QString& filter) override;
    QString getExistingDirectory(QWidget* parent, const QString& title, const QString& directory) override;
    QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& title, const QString& text) override;
    bool confirmOverwrite(QWidget* parent, const QString& title, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void critical(QWidget* parent, const QString& title, const QString& text) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
    QString getText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                    bool* ok) override;
    QString getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                    int current, bool* ok) override;
    QColor getColor(QWidget* parent, const QString& title, const QColor& initial) override;
    int exec(QDialog& dialog) override;
    void show(QDialog& dialog) override;

    QList<int> getCheckedItems(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                               const QList<bool>& checked, bool* ok) override;
};

// The dialogs installed on a window or dialog, or Qt's own boxes, made on
// first use, when none were installed.
class UserDialogsHolder {
public:
    void set(std::shared_ptr<UserDialogs> dialogs) { installed = std::move(dialogs); }
    UserDialogs& get() const { return *shared(); }
    // For handing the same dialogs on to a child window.
    std::shared_ptr<UserDialogs> shared() const;
    // True once dialogs were installed or made.
    explicit operator bool() const { return installed != nullptr; }

private:
    // Made on first use, also from a const caller.
    mutable std::shared_ptr<UserDialogs> installed;
};
