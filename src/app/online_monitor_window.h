#pragma once

#include "app/online_monitor.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class ModbusMaster;
class NodeEditorTitleBar;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class Scene;
class SerialManager;
class UserDialogs;

// The online monitor's window: one row per thread of the project, polled
// over Modbus RTU every 200 ms while connected. It only reads.
class OnlineMonitorWindow : public QDialog {
    Q_OBJECT
public:
    using SceneSource = std::function<std::shared_ptr<Scene>()>;

    OnlineMonitorWindow(SceneSource scene, std::shared_ptr<UserDialogs> dialogs);
    ~OnlineMonitorWindow() override;

    // The one monitor window of the process; null until the first opening
    // and again once the window is destroyed.
    static QPointer<OnlineMonitorWindow>& instance();

    static constexpr int kPollIntervalMs = 200;
    static constexpr int kReadTimeoutMs = 2000;
    // How long one thread's read waits for its reply; tests shorten it.
    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }

    // Reloads the rows from the project (at opening and at every connect).
    void loadThreads();

    const QList<onlinemonitor::NodeThreadInfo>& threads() const { return m_state.threads; }
    bool isConnected() const { return m_state.connected; }
    // A polling cycle is under way (its read may be waiting for a reply).
    bool isPolling() const { return m_state.polling; }
    QLabel* statusLabel() const { return m_status; }
    QComboBox* portBox() const { return m_portBox; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* disconnectButton() const { return m_disconnect; }
    QTableWidget* table() const { return m_table; }
    NodeEditorTitleBar* titleBar() const { return m_titleBar; }
    QSize baseSize() const { return m_baseSize; }

public slots:
    void onConnect();
    void onDisconnect();
    void pollOnce();

private:
    void setStatus(const QString& text, const QString& colour);
    void setCell(int row, int column, const QString& text);
    void closePort();
    void toggleMaximized();

    SceneSource m_scene;
    std::shared_ptr<UserDialogs> m_dialogs;
    SerialManager* m_serial = nullptr;
    ModbusMaster* m_master = nullptr;
    QTimer* m_timer = nullptr;
    NodeEditorTitleBar* m_titleBar = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_portBox = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QTableWidget* m_table = nullptr;
    QSize m_baseSize;

    // What every handler of the window shares: the connection, a stop the
    // user asked for, a running poll cycle and the rows' threads.
    struct MonitorState {
        bool connected = false;
        bool stopRequested = false;   // an active cycle stops after its current read
        bool polling = false;         // a cycle runs; guards against re-entry
        QList<onlinemonitor::NodeThreadInfo> threads;   // element i is table row i
    };
    MonitorState m_state;
    int m_readTimeoutMs = kReadTimeoutMs;
    // Counts connections, so that a cycle whose read outlived a disconnect
    // and a new connect leaves the new list alone.
    quint64 m_connection = 0;
};
