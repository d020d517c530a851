/*
 * Provides two dialogs over the same serial rows: one reads the controller's address and port, the
 * other writes new ones. Each press of the action button checks the inputs, opens a QSerialPort
 * local to the handler, runs the netaddress exchanges one after another and closes the port. The
 * reading dialog reports in its status box, the writing one through message boxes. Since the
 * exchanges process events, the button stays disabled until the handler returns.
 */
#include "app/controller_network_address_dialog.h"

#include "app/controller_network_address.h"
#include "communication/serial_config.h"
#include "dialogs/user_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// This text is both the item shown and the mark by which hasPort recognises that there is no port.
const QString kNoPort = QStringLiteral("未检测到可用串口");

void addRow(QVBoxLayout* layout, const QString& label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    // The label needs no parent here: adding the row to the dialog's layout makes the dialog its
    // owner.
    row->addWidget(new QLabel(label));
    row->addWidget(field, 1);
    layout->addLayout(row);
}

void setUpDialog(QDialog* dialog, QVBoxLayout* layout, const QString& title)
{
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    dialog->setMinimumWidth(400);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);
}

// Cancel is connected here, while the action button is returned for the caller to connect to its
// own handler.
QPushButton* addButtons(QDialog* dialog, QVBoxLayout* layout, const QString& action)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* button = new QPushButton(action);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    row->addWidget(button);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return button;
}

// Keeps a button disabled while its exchange runs: the exchange lets the
// application process events, and a second press would start a second
// exchange on the same line.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QPushButton* button) : m_button(button) { m_button->setEnabled(false); }
    // Enabling in the destructor covers every return of the handler, early failures included.
    ~DisabledWhileRunning() { m_button->setEnabled(true); }
    // A copy would enable the button as soon as it was destroyed, with the exchange still running,
    // so copying is ruled out.
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QPushButton* m_button;
};

QSerialPort::Parity parityOf(int data)
{
    // The numbers are the item data set in addTo, where 1 is even and 2 is odd. They are not the
    // numbers in the calibration dialog's parity texts, where 1 is odd.
    switch (data) {
    case 0:
        return QSerialPort::NoParity;
    case 1:
        return QSerialPort::EvenParity;
    default:
        return QSerialPort::OddParity;
    }
}

} // namespace

// Creates the three boxes that hasPort and open read, so it has to run before either of them.
void NetworkSerialRows::addTo(QWidget* dialog, QVBoxLayout* layout)
{
    portBox = new QComboBox(dialog);
    const QStringList ports = SerialPortCatalog::availablePorts();
    if (ports.isEmpty()) {
        portBox->addItem(kNoPort);
        // A disabled box still returns its current text, so hasPort goes on seeing the
        // placeholder.
        portBox->setEnabled(false);
    } else {
        portBox->addItems(ports);
    }
    baudBox = new QComboBox(dialog);
    // The rate is stored as item data besides its text, and open takes the number from there
    // without parsing.
    for (int rate : {9600, 19200, 38400, 57600, 115200})
        baudBox->addItem(QString::number(rate), rate);
    parityBox = new QComboBox(dialog);
    parityBox->addItem(QStringLiteral("无校验"), 0);
    parityBox->addItem(QStringLiteral("偶校验"), 1);
    parityBox->addItem(QStringLiteral("奇校验"), 2);
    addRow(layout, QStringLiteral("COM端口:"), portBox);
    addRow(layout, QStringLiteral("波特率:"), baudBox);
    addRow(layout, QStringLiteral("校验位:"), parityBox);
}

bool NetworkSerialRows::hasPort() const
{
    const QString text = portBox->currentText();
    // An empty text is refused as well, which covers a box with no current item.
    return !text.isEmpty() && text != kNoPort;
}

bool NetworkSerialRows::open(QSerialPort& port, QString& errorText) const
{
    SerialConfig config;
    config.portName = portBox->currentText();
    config.baudRate = baudBox->currentData().toInt();
    config.parity = parityOf(parityBox->currentData().toInt());
    // The settings are put on the port before it is opened, so they hold from the first byte.
    applySerialConfig(port, config);
    if (port.open(QIODevice::ReadWrite))
        return true;
    // The text is set only on failure; after a success errorText is as the caller left it.
    errorText = port.errorString();
    return false;
}

NetworkInfoDialog::NetworkInfoDialog(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    setUpDialog(this, layout, QStringLiteral("查看网口IP与端口号"));
    m_status = new QTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setMaximumHeight(80);
    m_status->setPlaceholderText(QStringLiteral("通信状态提示..."));
    m_status->setPlainText(QStringLiteral("通信状态：等待连接..."));
    layout->addWidget(m_status);
    m_rows.addTo(this, layout);
    m_address = new QLineEdit(this);
    m_port = new QLineEdit(this);
    addRow(layout, QStringLiteral("IP地址:"), m_address);
    addRow(layout, QStringLiteral("端口号:"), m_port);
    m_read = addButtons(this, layout, QStringLiteral("连接查看"));
    connect(m_read, &QPushButton::clicked, this, &NetworkInfoDialog::onRead);
}

void NetworkInfoDialog::failRead(const QString& status)
{
    // Both fields are emptied, so values from an earlier read do not stand beside a failure
    // message. This also holds when the address was read and only the port number failed.
    m_status->setPlainText(status);
    m_address->clear();
    m_port->clear();
}

void NetworkInfoDialog::onRead()
{
    if (!m_rows.hasPort()) {
        m_status->setPlainText(QStringLiteral("通信状态：请选择有效的COM端口"));
        return;
    }
    m_status->setPlainText(QStringLiteral("通信状态：正在连接..."));
    // Declared before the port and so destroyed after it: the button comes back only once the port
    // object is gone.
    const DisabledWhileRunning busy(m_read);
    QSerialPort port;
    QString error;
    if (!m_rows.open(port, error)) {
        m_status->setPlainText(
            QStringLiteral("通信状态：无法打开串口\n错误：%1\n请确认波特率/校验位是否与设备当前参数一致").arg(error));
        return;
    }
    m_status->setPlainText(QStringLiteral("通信状态：正在读取IP地址..."));
    QByteArray addressData;
    // The four octet registers 260 to 263 are fetched in one request, which gives 8 data bytes on
    // success.
    if (!netaddress::readRegisters(port, netaddress::kAddressRegister, 4, addressData)) {
        port.close();
        failRead(QStringLiteral("通信状态：读取IP地址失败"));
        return;
    }
    m_status->setPlainText(QStringLiteral("通信状态：正在读取端口号..."));
    QByteArray portData;
    // The result is kept in a variable so that one close() serves success and failure alike.
    const bool portRead = netaddress::readRegisters(port, netaddress::kPortRegister, 1, portData);
    port.close();
    if (!portRead) {
        failRead(QStringLiteral("通信状态：读取端口号失败"));
        return;
    }
    // The fields are filled only from here on, when both reads have succeeded, so an address never
    // appears without its port number.
    const QString address = netaddress::addressFromRegisters(addressData);
    // The high byte comes first: 1F 90 gives 31 × 256 + 144 = 8080. The casts keep bytes from 0x80
    // up from turning negative, and a good reply for one register holds exactly these two bytes.
    const int tcpPort = uint8_t(portData.at(0)) << 8 | uint8_t(portData.at(1));
    m_address->setText(address);
    m_port->setText(QString::number(tcpPort));
    m_status->setPlainText(QStringLiteral("通信状态：读取成功\nIP地址：%1\n端口号：%2").arg(address).arg(tcpPort));
}

NetworkModifyDialog::NetworkModifyDialog(QWidget* parent, UserDialogs& dialogs) : QDialog(parent), m_dialogs(dialogs)
{
    auto* layout = new QVBoxLayout(this);
    setUpDialog(this, layout, QStringLiteral("修改IP地址与端口号"));
    m_rows.addTo(this, layout);
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(QStringLiteral("请输入IP地址，如: 192.168.1.100"));
    m_port = new QLineEdit(this);
    m_port->setPlaceholderText(QStringLiteral("请输入端口号，如: 8080"));
    addRow(layout, QStringLiteral("IP地址:"), m_address);
    addRow(layout, QStringLiteral("端口号:"), m_port);
    m_modify = addButtons(this, layout, QStringLiteral("确认修改"));
    connect(m_modify, &QPushButton::clicked, this, &NetworkModifyDialog::onModify);
}

void NetworkModifyDialog::onModify()
{
    const QString errorTitle = QStringLiteral("错误");
    // The port choice and the entries are checked before the port is opened, so a refusal here
    // sends nothing to the controller.
    if (!m_rows.hasPort()) {
        m_dialogs.warning(this, errorTitle, QStringLiteral("请选择有效的COM端口"));
        return;
    }
    const netaddress::NetworkEntries entries = netaddress::checkEntries(m_address->text(), m_port->text());
    if (!entries.ok()) {
        m_dialogs.warning(this, errorTitle, entries.problem);
        return;
    }
    const DisabledWhileRunning busy(m_modify);
    QSerialPort port;
    QString error;
    if (!m_rows.open(port, error)) {
        m_dialogs.warning(this, errorTitle,
                          QStringLiteral("无法打开串口\n错误：%1\n请确认波特率/校验位是否与设备当前参数一致").arg(error));
        return;
    }
    // Octets first, then the port, and the apply command only after all of
    // them were accepted.
    QList<std::pair<uint16_t, uint16_t>> writes;
    for (int i = 0; i < 4; ++i)
        writes.append({uint16_t(netaddress::kAddressRegister + i), entries.address.octets[size_t(i)]});
    writes.append({netaddress::kPortRegister, entries.address.port});
    writes.append({netaddress::kApplyRegister, 1});
    bool allWritten = true;
    for (const auto& [reg, value] : writes) {
        // Each write has to be echoed before the next one starts. The first failure ends the loop,
        // so the 1 for register 299 goes out only if the five writes before it succeeded.
        if (!netaddress::writeRegister(port, reg, value)) {
            allWritten = false;
            break;
        }
    }
    // The port is closed before a message box opens, so the line is not held while the box waits
    // for the user.
    port.close();
    if (!allWritten) {
        m_dialogs.warning(this, QStringLiteral("失败"), QStringLiteral("修改失败，请检查设备连接和参数设置"));
        return;
    }
    m_dialogs.information(this, QStringLiteral("成功"), QStringLiteral("IP地址与端口号修改成功！\n设备将重启以应用新配置。"));
    // Only a full success closes the dialog; after a warning it stays open with its entries, ready
    // for another try.
    accept();
}
