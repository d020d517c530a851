#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSerialPort;
class ModbusTcpClient;

// Pauses and attempt counts of the exchange; tests shorten the pauses.
struct FrameExchangeTiming {
    int serialAttempts = 5;
    int serialRetryPauseMs = 100;
    int tcpAttempts = 11;
    int tcpRetryPauseMs = 300;
    int tcpConnectionErrorLimit = 3;
};

// Carries one frame of the download protocol to the controller and decides
// whether the reply acknowledges it: over the serial port (CRC appended,
// the reply assembled to its full length, at most 256 bytes, and its CRC
// checked before it is judged; whole replies of another function are late
// answers and are skipped), over Modbus TCP (the reply judged as on the
// serial line, the unit identifier aside), or in record-only mode, where
// frames are only collected.
class DownloadFrameExchange : public QObject {
    Q_OBJECT
public:
    enum Transport { SerialTransport = 0, TcpTransport = 1 };

    explicit DownloadFrameExchange(QObject* parent = nullptr);

    // The serial port belongs to the caller; the exchange listens to its
    // readyRead while it is set.
    void setSerialPort(QSerialPort* port);
    QSerialPort* serialPort() const { return m_serialPort; }
    void setTcpClient(ModbusTcpClient* client) { m_tcpClient = client; }
    ModbusTcpClient* tcpClient() const { return m_tcpClient; }
    void setTransport(int transport) { m_transport = transport; }
    int transport() const { return m_transport; }
    void setTiming(const FrameExchangeTiming& timing) { m_timing = timing; }

    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool isCancelled() const { return m_cancelled; }

    // Status texts of the download ("下载状态:" lines); replaceable so a
    // dialog can show them.
    std::function<void(const QString&)> statusHook;
    void updateDownloadStatus(const QString& text);

    bool sendCommandAndWait(const QByteArray& frame, int timeoutMs, const QString& stepName);
    bool sendCommandAndWaitTcp(const QByteArray& frame, int timeoutMs, const QString& stepName);
    void sendFrame(QByteArray frame);

    void setRecordOnly(bool on);
    bool isRecordOnly() const { return m_recordOnly; }
    QList<QByteArray> getRecordedFrames() const { return m_recordedFrames; }
    void clearRecordedFrames() { m_recordedFrames.clear(); }

    QString currentStepName() const { return m_stepName; }
    int lastAttemptCount() const { return m_lastAttempts; }

public slots:
    void onSerialDataReceived();
    void onResponseTimeout();

private:
    bool sendCommandAndWaitSerial(const QByteArray& frame, int timeoutMs);
    // "" when the reply acknowledges the frame, else why not.
    QString judgeSerialReply(const QByteArray& frame) const;

    QSerialPort* m_serialPort = nullptr;
    QMetaObject::Connection m_readyRead;
    ModbusTcpClient* m_tcpClient = nullptr;
    int m_transport = SerialTransport;
    FrameExchangeTiming m_timing;
    QTimer m_responseTimer;
    QByteArray m_lastReply;      // bytes of the reply being assembled
    bool m_replyComplete = false;
    bool m_replyTooLong = false;   // kMaxSerialReplySize bytes without a whole reply
    uint8_t m_pendingFunction = 0;
    bool m_waiting = false;
    bool m_replyDone = false;
    bool m_cancelled = false;
    bool m_recordOnly = false;
    QString m_stepName;
    QList<QByteArray> m_recordedFrames;
    int m_lastAttempts = 0;
};
