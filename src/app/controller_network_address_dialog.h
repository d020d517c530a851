#pragma once

#include <QDialog>
#include <QSerialPort>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class UserDialogs;

// The rows both network-address dialogs share: port, baud rate and parity,
// and opening the chosen port for one exchange.
class NetworkSerialRows {
public:
    void addTo(QWidget* dialog, QVBoxLayout* layout);
    // False when the box holds no available port.
    bool hasPort() const;
    // Opens a new port for reading and writing; errorText tells why not.
    bool open(QSerialPort& port, QString& errorText) const;

    QComboBox* portBox = nullptr;
    QComboBox* baudBox = nullptr;
    QComboBox* parityBox = nullptr;
};

// "查看网口IP与端口号": reads the controller's address and port and shows them
// together with every step in its status box.
class NetworkInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit NetworkInfoDialog(QWidget* parent);

    NetworkSerialRows& serialRows() { return m_rows; }
    QTextEdit* statusBox() const { return m_status; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* portEdit() const { return m_port; }
    QPushButton* readButton() const { return m_read; }

public slots:
    void onRead();

private:
    void failRead(const QString& status);

    NetworkSerialRows m_rows;
    QTextEdit* m_status = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_read = nullptr;
};

// "修改IP地址与端口号": writes a new address and port and tells the controller
// to apply them; accepted once all writes went through.
class NetworkModifyDialog : public QDialog {
    Q_OBJECT
public:
    NetworkModifyDialog(QWidget* parent, UserDialogs& dialogs);

    NetworkSerialRows& serialRows() { return m_rows; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* portEdit() const { return m_port; }
    QPushButton* modifyButton() const { return m_modify; }

public slots:
    void onModify();

private:
    UserDialogs& m_dialogs;
    NetworkSerialRows m_rows;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_modify = nullptr;
};
