#include "app/communication_dialog.h"

#include "app/held_edits_text.h"
#include "communication/modbus_tcp_client.h"
#include "communication/serial_config.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

struct BoxItem {
    const char* text;
    QVariant data;
};

void fillBox(QComboBox* box, const QList<BoxItem>& items, const QString& selected)
{
    for (const BoxItem& item : items)
        box->addItem(QString::fromUtf8(item.text), item.data);
    box->setCurrentIndex(box->findText(selected));
}

} // namespace

CommunicationDialog::CommunicationDialog(QWidget* parent) : QDialog(parent)
{
    setupUI();
    fillBoxes();
    m_serialPort = new QSerialPort(this);
    m_exchange.setSerialPort(m_serialPort);
    m_download.slaveAddressSource = [this]() { return getSlaveAddress(); };
    m_download.messageHook = [this](const ControllerDownload::Message& message) { showDownloadMessage(message); };
    m_download.progressHook = [this](int value) { m_progressBar->setValue(value); };
    m_download.progressVisibleHook = [this](bool visible) {
        if (visible)
            showProgressBar();
        else
            hideProgressBar();
    };
}

CommunicationDialog::~CommunicationDialog()
{
    m_exchange.setSerialPort(nullptr);
}

void CommunicationDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void CommunicationDialog::setupUI()
{
    setWindowTitle(QStringLiteral("通信配置"));
    window_size::setMinimumWithinScreen(this, {500, 450});
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    auto addRow = [&](const QString& label, QWidget* control) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(label, this);
        m_serialLabels << text;
        row->addWidget(text);
        row->addWidget(control);
        layout->addLayout(row);
    };
    m_portBox = new QComboBox(this);
    m_baudBox = new QComboBox(this);
    m_parityBox = new QComboBox(this);
    m_dataBitsBox = new QComboBox(this);
    m_stopBitsBox = new QComboBox(this);
    m_slaveAddressBox = new QSpinBox(this);
    m_slaveAddressBox->setRange(1, 247);
    m_slaveAddressBox->setValue(1);
    addRow(QStringLiteral("COM端口:"), m_portBox);
    addRow(QStringLiteral("波特率:"), m_baudBox);
    addRow(QStringLiteral("校验位:"), m_parityBox);
    addRow(QStringLiteral("数据位:"), m_dataBitsBox);
    addRow(QStringLiteral("停止位:"), m_stopBitsBox);
    addRow(QStringLiteral("从站地址:"), m_slaveAddressBox);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->hide();
    layout->addWidget(m_progressBar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &CommunicationDialog::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &CommunicationDialog::onCancelClicked);
}

void CommunicationDialog::fillBoxes()
{
    const QStringList ports = SerialPortCatalog::availablePorts();
    if (ports.isEmpty()) {
        m_portBox->addItem(noPortText());
        m_portBox->setEnabled(false);
    } else {
        m_portBox->addItems(ports);
        m_portBox->setCurrentIndex(0);
    }
    fillBox(m_baudBox,
            {{"4800", 4800}, {"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200}},
            QStringLiteral("19200"));
    fillBox(m_parityBox, {{"1_None", "None"}, {"2_Odd", "Odd"}, {"3_Even", "Even"}}, QStringLiteral("3_Even"));
    fillBox(m_dataBitsBox, {{"7", 7}, {"8", 8}}, QStringLiteral("8"));
    fillBox(m_stopBitsBox, {{"1", 1}, {"2", 2}}, QStringLiteral("1"));
}

void CommunicationDialog::setGlobalData(const QByteArray& image)
{
    m_download.setGlobalData(image);
}

QString CommunicationDialog::getComPort() const
{
    return m_portBox->currentText();
}

int CommunicationDialog::getBaudRate() const
{
    return m_baudBox->currentData().toInt();
}

QString CommunicationDialog::getParity() const
{
    return m_parityBox->currentData().toString();
}

int CommunicationDialog::getDataBits() const
{
    return m_dataBitsBox->currentData().toInt();
}

int CommunicationDialog::getStopBits() const
{
    return m_stopBitsBox->currentData().toInt();
}

int CommunicationDialog::getSlaveAddress() const
{
    return m_slaveAddressBox->value();
}

void CommunicationDialog::showProgressBar()
{
    m_progressBar->show();
}

void CommunicationDialog::hideProgressBar()
{
    m_progressBar->hide();
    m_progressBar->setValue(0);
}

void CommunicationDialog::setProgress(int value)
{
    m_progressBar->setValue(value);
    QCoreApplication::processEvents();
}

void CommunicationDialog::updateDownloadStatus(const QString& text)
{
    m_exchange.updateDownloadStatus(text);
}

void CommunicationDialog::showDownloadMessage(const ControllerDownload::Message& message)
{
    if (message.kind == ControllerDownload::MessageKind::Critical)
        dialogs().critical(this, message.title, message.text);
    else if (!m_heldEdits.isEmpty())
        // The download's one information is its success, which holds for
        // the program the nodes store, not for the one their dialogs show.
        dialogs().warning(this, heldedits::notInTitle(heldedits::Product::Download),
                          heldedits::reportWithout(message.text, heldedits::Product::Download, m_heldEdits));
    else
        dialogs().information(this, message.title, message.text);
}

bool CommunicationDialog::downloadPlcProtocol()
{
    return m_download.downloadPlcProtocol();
}

bool CommunicationDialog::buildFrames()
{
    return m_download.buildFrames();
}

void CommunicationDialog::applyPortSettings()
{
    SerialConfig config;
    config.portName = getComPort();
    config.baudRate = getBaudRate();
    config.dataBits = getDataBits() == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
    config.parity = m_serialPort->parity();
    const QString parity = getParity();
    if (parity == QLatin1String("None"))
        config.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("Odd"))
        config.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("Even"))
        config.parity = QSerialPort::EvenParity;
    config.stopBits = m_serialPort->stopBits();
    if (getStopBits() == 1)
        config.stopBits = QSerialPort::OneStop;
    else if (getStopBits() == 2)
        config.stopBits = QSerialPort::TwoStop;
    config.flowControl = QSerialPort::NoFlowControl;
    applySerialConfig(*m_serialPort, config);
}

void CommunicationDialog::onOkClicked()
{
    const QString name = getComPort();
    // The port may have gone between the listing and now; the dialog keeps
    // the user's settings so the user can pick another one.
    if (!SerialPortCatalog::availablePorts().contains(name)) {
        dialogs().critical(this, kErrorTitle, QStringLiteral("%1 没有被发现，或被其他设备占用").arg(name));
        return;
    }
    applyPortSettings();
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        dialogs().critical(this, kErrorTitle,
                           QStringLiteral("无法打开串口 %1: %2").arg(name, m_serialPort->errorString()));
        return;
    }
    m_okButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_exchange.setTransport(DownloadFrameExchange::SerialTransport);
    m_exchange.setCancelled(false);
    const bool downloaded = downloadPlcProtocol();
    if (m_serialPort->isOpen())
        m_serialPort->close();
    m_okButton->setEnabled(true);
    m_cancelButton->setEnabled(true);
    if (downloaded && !m_exchange.isCancelled())
        accept();
}

void CommunicationDialog::onCancelClicked()
{
    reject();
}

void CommunicationDialog::reject()
{
    // Whatever closes the dialog (Cancel, Escape, the window's close button)
    // stops a running download at its next frame.
    m_exchange.setCancelled(true);
    QDialog::reject();
}

void CommunicationDialog::setTransportTcp(const QString& host, quint16 port, quint8 unitId)
{
    m_exchange.setTransport(DownloadFrameExchange::TcpTransport);
    m_tcpHost = host;
    m_tcpPort = port;
    m_tcpUnitId = unitId;
    setWindowTitle(QStringLiteral("网口下载 - %1:%2").arg(host, QString::number(port)));
    setMinimumHeight(120);
    for (QWidget* control : {static_cast<QWidget*>(m_portBox), static_cast<QWidget*>(m_baudBox),
                             static_cast<QWidget*>(m_parityBox), static_cast<QWidget*>(m_dataBitsBox),
                             static_cast<QWidget*>(m_stopBitsBox), static_cast<QWidget*>(m_slaveAddressBox)})
        control->hide();
    for (QLabel* label : std::as_const(m_serialLabels))
        label->hide();
    m_okButton->hide();
    showProgressBar();
}

bool CommunicationDialog::startTcpDownload()
{
    if (m_exchange.transport() != DownloadFrameExchange::TcpTransport)
        return false;
    if (m_tcpHost.isEmpty() || m_tcpPort == 0) {
        dialogs().critical(this, kErrorTitle, QStringLiteral("TCP 参数未设置"));
        return false;
    }
    m_tcpClient = new ModbusTcpClient(this);
    if (!m_tcpClient->connectToDevice(m_tcpHost, m_tcpPort, 3000)) {
        delete m_tcpClient;
        dialogs().critical(this, kErrorTitle, QStringLiteral("TCP 连接失败：%1:%2").arg(m_tcpHost, QString::number(m_tcpPort)));
        return false;
    }
    m_exchange.setTcpClient(m_tcpClient);
    m_exchange.setCancelled(false);
    const bool downloaded = downloadPlcProtocol();
    m_exchange.setTcpClient(nullptr);
    m_tcpClient->disconnectFromDevice();
    delete m_tcpClient;
    return downloaded && !m_exchange.isCancelled();
}
