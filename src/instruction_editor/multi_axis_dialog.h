#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class UserDialogs;

// Composes the parameters of a multi-axis motion line: the axes, move kind,
// direction and displacement mode, and one value row per axis. "确定" hands
// the checked parameters to the accept callback and closes the dialog when
// the callback took them.
class MultiAxisMotionDialog : public QDialog {
    Q_OBJECT
public:
    MultiAxisMotionDialog(std::function<int()> axisLimit, UserDialogs& dialogs,
                          std::function<bool(const QString& parameters)> accept, QWidget* parent = nullptr);

    // Opens the variable picker for one axis row's register (installed by
    // the editor); without it the register rows have no "选择变量".
    void setRegisterPicker(std::function<void(QLineEdit* row)> picker);
    // The window the comma warning stands over while typing (the editor
    // that opened the dialog); the dialog itself without one.
    void setTypingWarningOwner(QWidget* owner) { m_typingWarningOwner = owner; }
    void rebuildRows();
    void onOk();

    QLineEdit* axisEdit = nullptr;
    QComboBox* kindCombo = nullptr;
    QComboBox* directionCombo = nullptr;
    QComboBox* dispModeCombo = nullptr;
    QList<QLineEdit*> valueEdits;  // one per axis part, in order
    QList<QPushButton*> pickButtons;  // one per axis part while the values are registers
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void onAxisTextChanged(const QString& text);

    std::function<int()> m_axisLimit;
    UserDialogs& m_dialogs;
    std::function<bool(const QString&)> m_accept;
    std::function<void(QLineEdit*)> m_pickRegister;
    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_rows = nullptr;
    QPointer<QWidget> m_typingWarningOwner;
};
