#pragma once

#include "communication/download_frame_exchange.h"
#include "communication/variable_download.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Pauses of the download sequence; record-only runs skip them.
struct ControllerDownloadTiming {
    int frameTimeoutMs = 2000;
    int startPauseMs = 500;
    int fragmentPauseMs = 50;
    int variablePauseMs = 50;
};

// The whole controller download over a frame exchange: the variable-type
// map, the axis parameters of the motor actuators, the variables, the
// start request, the image in fragments of 240 bytes and the end request.
// It stops at the first frame that is not acknowledged and reports that
// step's failure. Plain code: the dialog shows the progress and the
// messages through the hooks.
class ControllerDownload : public QObject {
    Q_OBJECT
public:
    enum class MessageKind { Critical, Information };
    struct Message {
        MessageKind kind;
        QString title;
        QString text;
    };

    explicit ControllerDownload(DownloadFrameExchange* exchange, QObject* parent = nullptr);

    void setGlobalData(const QByteArray& image) { m_image = image; }
    QByteArray globalData() const { return m_image; }
    void setSlaveAddress(int address) { m_slaveAddress = address; }
    int slaveAddress() const { return m_slaveAddress; }
    void setTiming(const ControllerDownloadTiming& timing) { m_timing = timing; }

    // The slave address of each frame, asked anew for every frame (the
    // dialog's address box); the set address when unset.
    std::function<int()> slaveAddressSource;
    // Where the variables come from; by default the typed variable store.
    std::function<QList<DownloadVariable>()> variableSource;
    // Coordinates of K variables; the static coordinate table when unset.
    CoordinateLookup coordinateLookup;
    // Message boxes of the download; by default they are only logged.
    std::function<void(const Message&)> messageHook;
    // Progress bar value and visibility.
    std::function<void(int)> progressHook;
    std::function<void(bool)> progressVisibleHook;

    bool downloadPlcProtocol();
    bool buildFrames();
    bool sendVariables();

    DownloadFrameExchange* exchange() const { return m_exchange; }
    QList<Message> messages() const { return m_messages; }
    int lastFragmentCount() const { return m_fragmentCount; }

private:
    bool runSequence();
    bool sendStep(const QByteArray& frame, const QString& stepName, const QString& statusText,
                  const QString& messageText);
    void showMessage(MessageKind kind, const QString& title, const QString& text);
    void critical(const QString& text) { showMessage(MessageKind::Critical, QStringLiteral("错误"), text); }
    void setProgress(int value);
    void setProgressVisible(bool visible);
    void pause(int ms) const;
    uint8_t slave() const { return static_cast<uint8_t>(slaveAddressSource ? slaveAddressSource() : m_slaveAddress); }

    DownloadFrameExchange* m_exchange;
    QByteArray m_image;
    int m_slaveAddress = 1;
    ControllerDownloadTiming m_timing;
    QList<Message> m_messages;
    int m_fragmentCount = 0;
};
