/*
 * Shows the project's threads in a table and, while a serial port is open, refreshes them over
 * Modbus on a timer. Connecting reloads the threads, opens the port and starts the timer; a poll
 * walks the rows and reads one register block for each that has an address. m_state carries the
 * thread list and the connected, stopRequested and polling flags through all of this, and table
 * row i belongs to thread i of the list. Disconnecting raises the stop flag before the port goes,
 * and a running poll checks it after each read.
 */
#include "app/online_monitor_window.h"

#include "communication/modbus_master.h"
#include "communication/serial_config.h"
#include "communication/serial_manager.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_editor_title_bar.h"

#include <QComboBox>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// Doubles as the marker by which onConnect recognises and rejects the placeholder entry.
const QString kNoPort = QStringLiteral("未检测到可用串口");
const QString kWarningTitle = QStringLiteral("警告");

QSize monitorSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(600, 600);
    const QRect area = screen->availableGeometry();
    // Three fifths of the usable screen, capped: 1920 × 1040 gives 1152 × 624, cut to 1000 × 624.
    return QSize(qMin(int(area.width() * 0.6), 1000), qMin(int(area.height() * 0.6), 700));
}

} // namespace

// One static pointer for all callers, returned by reference so that a caller can set it. QPointer
// turns null when the window is destroyed, so it does not dangle.
QPointer<OnlineMonitorWindow>& OnlineMonitorWindow::instance()
{
    static QPointer<OnlineMonitorWindow> existingDialog;
    return existingDialog;
}

// The window has no parent, and CustomizeWindowHint turns off the system's default title bar
// hints; m_titleBar takes over moving to minimized, maximized and hidden through its signals.
OnlineMonitorWindow::OnlineMonitorWindow(SceneSource scene, std::shared_ptr<UserDialogs> dialogs)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint), m_scene(std::move(scene)), m_dialogs(std::move(dialogs))
{
    setWindowTitle(QStringLiteral("在线监控"));
    setSizeGripEnabled(true);
    // Closing leaves the object alive, and the title bar's close button just hides it, so the same
    // window can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_baseSize = monitorSize();
    setMinimumSize(m_baseSize);
    resize(m_baseSize);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_titleBar = new NodeEditorTitleBar(this);
    m_titleBar->setTitle(QStringLiteral("在线监控"));
    m_titleBar->setColors(QColor(QStringLiteral("#313131")), QColor());
    outer->addWidget(m_titleBar);
    auto* content = new QWidget(this);
    outer->addWidget(content, 1);

    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* row = new QHBoxLayout;
    m_status = new QLabel(QStringLiteral("通信状态：未连接"));
    m_status->setStyleSheet(QStringLiteral("QLabel { background-color: #f0f0f0; color: black; padding: 5px; }"));
    m_status->setMinimumHeight(30);
    row->addWidget(m_status, 2);
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("选择通信口:")));
    m_portBox = new QComboBox;
    m_portBox->setMinimumWidth(100);
    const QStringList ports = SerialPortCatalog::availablePorts();
    if (ports.isEmpty()) {
        m_portBox->addItem(kNoPort);
        m_portBox->setEnabled(false);
    } else {
        m_portBox->addItems(ports);
    }
    row->addWidget(m_portBox);
    row->addSpacing(10);
    m_connect = new QPushButton(QStringLiteral("连接"));
    m_connect->setMinimumWidth(70);
    m_disconnect = new QPushButton(QStringLiteral("断开"));
    m_disconnect->setMinimumWidth(70);
    m_disconnect->setEnabled(false);
    row->addWidget(m_connect);
    row->addWidget(m_disconnect);
    layout->addLayout(row);

    m_table = new QTableWidget(0, 6);
    m_table->setHorizontalHeaderLabels({QStringLiteral("节点ID"), QStringLiteral("线程号"), QStringLiteral("状态"),
                                        QStringLiteral("总帧数"), QStringLiteral("当前帧"), QStringLiteral("延时变量值")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    layout->addWidget(m_table);

    // The window is the parent of the serial manager, the master and the timer, so Qt deletes them
    // after the destructor body, which can still use them.
    m_serial = new SerialManager(this);
    m_master = new ModbusMaster(this);
    m_master->bindSerialManager(m_serial);
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollIntervalMs);

    connect(m_connect, &QPushButton::clicked, this, &OnlineMonitorWindow::onConnect);
    connect(m_disconnect, &QPushButton::clicked, this, &OnlineMonitorWindow::onDisconnect);
    connect(m_timer, &QTimer::timeout, this, &OnlineMonitorWindow::pollOnce);
    connect(m_titleBar, &NodeEditorTitleBar::minimizeRequested, this, &QWidget::showMinimized);
    connect(m_titleBar, &NodeEditorTitleBar::maximizeRequested, this, &OnlineMonitorWindow::toggleMaximized);
    connect(m_titleBar, &NodeEditorTitleBar::closeRequested, this, &QWidget::hide);

    // Comes last because it fills the table created above.
    loadThreads();
}

OnlineMonitorWindow::~OnlineMonitorWindow()
{
    // The timer stops first so that no further poll starts; then the master lets go of the serial
    // manager before closePort deletes the port.
    m_state.stopRequested = true;
    m_timer->stop();
    m_master->unbindSerialManager();
    closePort();
}

void OnlineMonitorWindow::toggleMaximized()
{
    if (!isMaximized()) {
        showMaximized();
        m_titleBar->setMaximized(true);
    } else {
        showNormal();
        // Leaving the maximized state goes back to the initial size, not to one the user had
        // dragged the window to.
        resize(m_baseSize);
        m_titleBar->setMaximized(false);
    }
}

void OnlineMonitorWindow::loadThreads()
{
    qDebug().noquote() << QStringLiteral("=== 开始加载节点线程信息 ===");
    m_state.threads.clear();
    // The source is asked anew on each load, so a scene replaced in the meantime is picked up.
    const std::shared_ptr<Scene> scene = m_scene ? m_scene() : nullptr;
    if (!scene) {
        qDebug().noquote() << QStringLiteral("场景为空");
        return;
    }
    m_state.threads = onlinemonitor::loadThreads(scene);
    m_table->setRowCount(int(m_state.threads.size()));
    for (int i = 0; i < m_state.threads.size(); ++i) {
        const onlinemonitor::NodeThreadInfo& info = m_state.threads.at(i);
        setCell(i, 0, onlinemonitor::rowLabel(info));
        setCell(i, 1, QString::number(info.threadId));
        // Dashes wipe the values of an earlier connection. A row without an address then gets its
        // mark in the state column, which polling leaves alone.
        for (int column = 2; column < 6; ++column)
            setCell(i, column, QStringLiteral("-"));
        if (!info.address)
            setCell(i, 2, onlinemonitor::kNotMonitorable);
    }
}

void OnlineMonitorWindow::setCell(int row, int column, const QString& text)
{
    // An existing item is reused; a new one passes into the table's ownership through setItem.
    if (QTableWidgetItem* item = m_table->item(row, column))
        item->setText(text);
    else
        m_table->setItem(row, column, new QTableWidgetItem(text));
}

void OnlineMonitorWindow::setStatus(const QString& text, const QString& colour)
{
    m_status->setText(QStringLiteral("通信状态：%1").arg(text));
    m_status->setStyleSheet(QStringLiteral("QLabel { background-color: #f0f0f0; color: %1; padding: 5px; }").arg(colour));
}

void OnlineMonitorWindow::onConnect()
{
    const QString portName = m_portBox->currentText();
    if (portName.isEmpty() || portName == kNoPort) {
        m_dialogs->warning(this, kWarningTitle, QStringLiteral("请选择有效的串口"));
        return;
    }
    // Reloading before the port is opened takes in edits made since the last load, and a document
    // without threads ends here with the port still closed.
    loadThreads();
    if (m_state.threads.isEmpty()) {
        m_dialogs->warning(this, kWarningTitle, QStringLiteral("当前文档没有节点或节点没有程序"));
        return;
    }
    // Fields not set here keep SerialConfig's own defaults.
    SerialConfig config;
    config.portName = portName;
    config.baudRate = 19200;
    config.parity = QSerialPort::EvenParity;
    qDebug().noquote() << QStringLiteral("在线监控串口配置:") << portName << QStringLiteral("波特率:") << config.baudRate
                       << QStringLiteral("校验:Even");
    // On failure no flag or button has been changed yet, so the user can try again or pick another
    // port.
    if (!m_serial->openPort(config)) {
        m_dialogs->critical(this, QStringLiteral("错误"), QStringLiteral("无法打开串口: ") + portName);
        setStatus(QStringLiteral("串口打开失败"), QStringLiteral("red"));
        return;
    }
    qDebug().noquote() << QStringLiteral("串口打开成功，isOpen:") << m_serial->serialPort->isOpen();
    // A new number for each successful connection lets a poll begun under an earlier one notice
    // that it is out of date.
    ++m_connection;
    m_state.connected = true;
    m_state.stopRequested = false;
    setStatus(QStringLiteral("已连接"), QStringLiteral("green"));
    m_connect->setEnabled(false);
    m_portBox->setEnabled(false);
    m_disconnect->setEnabled(true);
    m_timer->start();
    spdlog::info("在线监控已连接，串口: {}, 节点数: {}", portName.toStdString(), m_state.threads.size());
}

void OnlineMonitorWindow::closePort()
{
    // The null test lets the destructor call this after a disconnect has already deleted the port.
    if (!m_serial->serialPort)
        return;
    m_serial->serialPort->close();
    delete m_serial->serialPort;
    m_serial->serialPort = nullptr;
}

void OnlineMonitorWindow::onDisconnect()
{
    // Raised first, so that a poll still inside a read gives up when the read returns, before it
    // writes to a row.
    m_state.stopRequested = true;
    m_timer->stop();
    closePort();
    m_state.connected = false;
    setStatus(QStringLiteral("已断开"), QStringLiteral("black"));
    m_connect->setEnabled(true);
    m_portBox->setEnabled(true);
    m_disconnect->setEnabled(false);
    for (int i = 0; i < m_table->rowCount(); ++i) {
        // Rows without an address keep their mark. The others show the stopped text and frame 0,
        // while total frames and delay keep the last values read.
        if (i < m_state.threads.size() && !m_state.threads.at(i).address)
            continue;
        setCell(i, 2, QStringLiteral("停止"));
        setCell(i, 4, QStringLiteral("0"));
    }
    spdlog::info("在线监控已断开连接");
}

void OnlineMonitorWindow::pollOnce()
{
    // A tick that arrives while an earlier poll is still waiting is dropped, not queued, so two
    // rounds do not overlap.
    if (!m_state.connected || m_state.stopRequested || m_state.polling)
        return;
    m_state.polling = true;
    const quint64 connection = m_connection;
    bool allRead = true;
    for (int i = 0; i < m_state.threads.size(); ++i) {
        // Copied rather than referenced, since a reload during the read would replace the list.
        const onlinemonitor::NodeThreadInfo info = m_state.threads.at(i);
        if (!info.address)
            continue;   // marked in its row when it was loaded
        const uint16_t address = *info.address;
        qDebug().noquote() << QStringLiteral("准备读取节点%1线程%2, 从站地址:%3, 寄存器地址:%4(0x%5), 数量:5")
                                  .arg(info.nodeId)
                                  .arg(info.threadId)
                                  .arg(onlinemonitor::kSlave)
                                  .arg(address)
                                  .arg(address, 4, 16, QLatin1Char('0'));
        const QByteArray data = m_master->readInputRegistersSync(onlinemonitor::kSlave, address,
                                                                 onlinemonitor::kRegistersPerThread, m_readTimeoutMs);
        // The stop flag alone is not enough: disconnecting and connecting again during the read
        // raises and then clears it, but the connection number has changed. The polling flag must
        // be cleared on this way out too, or later ticks would all return at once.
        if (m_state.stopRequested || connection != m_connection) {
            m_state.polling = false;
            return;
        }
        qDebug().noquote() << QStringLiteral("节点%1线程%2原始数据: %3")
                                  .arg(info.nodeId)
                                  .arg(info.threadId)
                                  .arg(QString::fromLatin1(data.toHex(' ').toUpper()));
        const std::optional<onlinemonitor::ThreadReading> reading = onlinemonitor::decodeReading(data);
        if (!reading) {
            // A failed row does not end the round: its cells keep their previous values and the
            // rows after it are still read.
            allRead = false;
            if (data.isEmpty())
                qDebug().noquote() << QStringLiteral("节点%1线程%2读取失败，数据为空").arg(info.nodeId).arg(info.threadId);
            else
                qDebug().noquote() << QStringLiteral("节点%1线程%2读取数据不完整，地址:%3，长度:%4")
                                          .arg(info.nodeId)
                                          .arg(info.threadId)
                                          .arg(address)
                                          .arg(data.size());
            continue;
        }
        onlinemonitor::NodeThreadInfo& record = m_state.threads[i];
        record.status = reading->status;
        record.totalFrames = reading->totalFrames;
        record.currentFrame = reading->currentFrame;
        record.delayValue = reading->delayValue;
        const QString state = onlinemonitor::stateText(reading->status);
        setCell(i, 2, state);
        setCell(i, 3, QString::number(reading->totalFrames));
        setCell(i, 4, QString::number(reading->currentFrame));
        setCell(i, 5, onlinemonitor::delayText(reading->delayValue));
        qDebug().noquote() << QStringLiteral("节点%1线程%2读取成功: 状态=%3(%4), 总帧=%5, 当前帧=%6, 延时=%7")
                                  .arg(info.nodeId)
                                  .arg(info.threadId)
                                  .arg(reading->status)
                                  .arg(state)
                                  .arg(reading->totalFrames)
                                  .arg(reading->currentFrame)
                                  .arg(reading->delayValue);
    }
    // Judged once per round: one failed read among ten is enough for the orange text, and the next
    // complete round clears it. Rows without an address do not count as failed.
    if (allRead)
        setStatus(QStringLiteral("通信正常"), QStringLiteral("green"));
    else
        setStatus(QStringLiteral("部分读取失败"), QStringLiteral("orange"));
    m_state.polling = false;
}
