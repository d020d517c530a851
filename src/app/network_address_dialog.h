#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QComboBox;
class QPushButton;
class UserDialogs;

// The small dialog of the network download in which the user enters or
// picks the controller's address and port from the remembered ones. "下载"
// checks the entries, remembers them (whatever the download does later) and
// accepts; the caller then runs the download.
class NetworkAddressDialog : public QDialog {
    Q_OBJECT
public:
    NetworkAddressDialog(QWidget* parent, UserDialogs& dialogs);

    QString address() const { return m_address; }
    uint16_t port() const { return m_port; }

    QComboBox* addressBox() const { return m_addressBox; }
    QComboBox* portBox() const { return m_portBox; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void onDownloadClicked();

private:
    UserDialogs& m_dialogs;
    QComboBox* m_addressBox = nullptr;
    QComboBox* m_portBox = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QString m_address;
    uint16_t m_port = 0;
};
