#pragma once

#include "communication/controller_download.h"
#include "communication/download_frame_exchange.h"
#include "dialogs/user_dialogs.h"
#include "graph/held_edit.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

class ModbusTcpClient;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSerialPort;
class QSpinBox;

// The modal dialog through which a program image reaches the controller.
// In serial mode the user picks the port, its settings and the slave
// address and presses Ok; in Modbus TCP mode (the network download) only
// the progress bar and Cancel are shown. The download itself is the plain
// ControllerDownload over a DownloadFrameExchange; the dialog hosts them,
// puts their messages into boxes (through the UserDialogs seam) and their
// progress into its bar.
class CommunicationDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommunicationDialog(QWidget* parent = nullptr);
    ~CommunicationDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    void setGlobalData(const QByteArray& image);
    QByteArray globalData() const { return m_download.globalData(); }
    // What open node edit dialogs show and the image lacks: the box that
    // reports a finished download names it.
    void setHeldEdits(const QList<HeldEdit>& edits) { m_heldEdits = edits; }

    void setTransportTcp(const QString& host, quint16 port, quint8 unitId);
    bool startTcpDownload();
    int transport() const { return m_exchange.transport(); }

    // The serial settings as chosen in the boxes.
    QString getComPort() const;
    int getBaudRate() const;
    QString getParity() const;
    int getDataBits() const;
    int getStopBits() const;
    int getSlaveAddress() const;

    void showProgressBar();
    void hideProgressBar();
    void setProgress(int value);
    void updateDownloadStatus(const QString& text);

    // Record-only mode: the whole download without any port; the frames it
    // would send are collected (slave, function, data, no CRC).
    void setRecordOnly(bool on) { m_exchange.setRecordOnly(on); }
    bool isRecordOnly() const { return m_exchange.isRecordOnly(); }
    QList<QByteArray> getRecordedFrames() const { return m_exchange.getRecordedFrames(); }
    void clearRecordedFrames() { m_exchange.clearRecordedFrames(); }
    bool buildFrames();

    bool downloadPlcProtocol();
    bool sendVariables() { return m_download.sendVariables(); }
    bool sendCommandAndWait(const QByteArray& frame, int timeoutMs, const QString& stepName)
    {
        return m_exchange.sendCommandAndWait(frame, timeoutMs, stepName);
    }
    bool sendCommandAndWaitTcp(const QByteArray& frame, int timeoutMs, const QString& stepName)
    {
        return m_exchange.sendCommandAndWaitTcp(frame, timeoutMs, stepName);
    }
    // Appends the CRC and writes the frame to the serial port.
    void sendFrame(QByteArray frame) { m_exchange.sendFrame(std::move(frame)); }

    // The sequence and the exchange, for callers that set their timing or
    // their variable source (tests, benchmarks).
    ControllerDownload& download() { return m_download; }
    DownloadFrameExchange& exchange() { return m_exchange; }

    // Controls, for tests and for the caller that arranges the window.
    QComboBox* portBox() const { return m_portBox; }
    QComboBox* baudBox() const { return m_baudBox; }
    QComboBox* parityBox() const { return m_parityBox; }
    QComboBox* dataBitsBox() const { return m_dataBitsBox; }
    QComboBox* stopBitsBox() const { return m_stopBitsBox; }
    QSpinBox* slaveAddressBox() const { return m_slaveAddressBox; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QProgressBar* progressBar() const { return m_progressBar; }

    static QString noPortText() { return QStringLiteral("未检测到可用串口"); }

public slots:
    void onOkClicked();
    void onCancelClicked();
    void reject() override;
    void onSerialDataReceived() { m_exchange.onSerialDataReceived(); }
    void onResponseTimeout() { m_exchange.onResponseTimeout(); }

private:
    void setupUI();
    void fillBoxes();
    void applyPortSettings();
    void showDownloadMessage(const ControllerDownload::Message& message);
    UserDialogs& dialogs() { return m_dialogs.get(); }

    QComboBox* m_portBox = nullptr;
    QComboBox* m_baudBox = nullptr;
    QComboBox* m_parityBox = nullptr;
    QComboBox* m_dataBitsBox = nullptr;
    QComboBox* m_stopBitsBox = nullptr;
    QSpinBox* m_slaveAddressBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QList<QLabel*> m_serialLabels;

    QSerialPort* m_serialPort = nullptr;
    DownloadFrameExchange m_exchange;
    ControllerDownload m_download{&m_exchange};

    QPointer<ModbusTcpClient> m_tcpClient;
    QString m_tcpHost;
    quint16 m_tcpPort = 0;
    quint8 m_tcpUnitId = 1;
    QList<HeldEdit> m_heldEdits;

    UserDialogsHolder m_dialogs;
};
