#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QPushButton;
class UserDialogs;

// The small dialog of the network download in which the user enters or
// picks the controller's address and port from the remembered ones. "下载"
// checks the entries, remembers them (whatever the download does later),
// runs the controller check the caller gave while the dialog stays up, and
// accepts; the caller then runs the download.
//
// The check talks to the controller and lets the event loop run while it
// waits, so the dialog, which keeps the rest of the window from taking
// commands meanwhile, cannot be closed under it: its entries and buttons are
// disabled and Escape, 取消 and the window's close button do nothing until
// the check has returned.
class NetworkAddressDialog : public QDialog {
    Q_OBJECT
public:
    NetworkAddressDialog(QWidget* parent, UserDialogs& dialogs);

    QString address() const { return m_address; }
    uint16_t port() const { return m_port; }

    using ControllerCheck = std::function<void(const QString& address, uint16_t port)>;
    void setControllerCheck(ControllerCheck check) { m_check = std::move(check); }
    bool isChecking() const { return m_checking; }

    QComboBox* addressBox() const { return m_addressBox; }
    QComboBox* portBox() const { return m_portBox; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void onDownloadClicked();
    void reject() override;

private:
    void setChecking(bool checking);

    UserDialogs& m_dialogs;
    QComboBox* m_addressBox = nullptr;
    QComboBox* m_portBox = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_address;
    uint16_t m_port = 0;
    ControllerCheck m_check;
    bool m_checking = false;
};
