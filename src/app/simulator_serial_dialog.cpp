/*
 * Builds one page of serial settings for each of two Modbus slaves and moves the values between
 * combo boxes and SerialConfig. Slave n is entry n - 1 of m_pages throughout. The constructor
 * builds the pages, which lists the ports, and only then loads the stored settings, because a
 * setting can select nothing but an entry that is already listed. Applying reads the boxes back,
 * has the simulator store the settings and start the slaves, and reports the outcome, while
 * testing just opens a port briefly. The simulator window's commands that open this dialog and the
 * axis parameter dialog come last.
 */
#include "app/simulator_serial_dialog.h"

#include "app/simulator_axis_param_dialog.h"
#include "app/simulator_dialog.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "simulator/modbus_slave.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Parity entries and their codes, in the list's order.
const std::pair<const char*, QSerialPort::Parity> kParities[] = {
    {"无", QSerialPort::NoParity},   {"奇", QSerialPort::OddParity},   {"偶", QSerialPort::EvenParity},
    {"标记", QSerialPort::MarkParity}, {"空格", QSerialPort::SpaceParity},
};

// The box is not editable, so setCurrentText selects a matching entry and does nothing for other
// text: initial must be one of the entries, or the first one stays selected.
QComboBox* choice(QWidget* parent, const QStringList& entries, const QString& initial)
{
    auto* box = new QComboBox(parent);
    box->addItems(entries);
    box->setCurrentText(initial);
    box->setMinimumHeight(28);
    return box;
}

// Text that equals no entry, letter case included, leaves the selection as it was: a baud rate of
// 14400, which is not listed, keeps the entry chosen before.
void selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Picks the nearest of 1, 1.5 and 2 with limits midway between them: "1.5" is not below 1.25 but
// is below 1.75, so it gives OneAndHalfStop. Text that is no number converts to 0 and gives
// OneStop. The number cannot be cast directly, since Qt's code for one and a half stop bits is 3.
QSerialPort::StopBits stopBitsOf(const QString& text)
{
    const double value = text.toDouble();
    if (value < 1.25)
        return QSerialPort::OneStop;
    return value < 1.75 ? QSerialPort::OneAndHalfStop : QSerialPort::TwoStop;
}

} // namespace

// The simulator is both the Qt parent, which destroys the dialog along with itself, and the target
// of apply().
SimulatorSerialDialog::SimulatorSerialDialog(SimulatorDialog* simulator, std::shared_ptr<UserDialogs> dialogs)
    : QDialog(simulator), m_simulator(simulator)
{
    m_dialogs.set(std::move(dialogs));
    setWindowTitle(QStringLiteral("双Modbus RTU 串口配置"));
    setMinimumWidth(520);
    // Closing also deletes the dialog, so edits that were not applied are lost and the next
    // opening starts from the stored settings.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto* tabs = new QTabWidget(this);
    // Number and default port must be set before buildPage, which uses the number in its texts and
    // button handlers and the default port in its first fillPorts.
    m_pages[0].slave = 1;
    m_pages[0].defaultPort = QStringLiteral("COM1");
    m_pages[1].slave = 2;
    m_pages[1].defaultPort = QStringLiteral("COM3");
    tabs->addTab(buildPage(m_pages[0]), QStringLiteral("从机1 (默认COM1)"));
    tabs->addTab(buildPage(m_pages[1]), QStringLiteral("从机2 (默认COM3)"));
    layout->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_applyButton = new QPushButton(QStringLiteral("应用配置"), this);
    m_applyButton->setMinimumSize(100, 30);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {m_okButton, m_cancelButton})
        b->setMinimumSize(88, 30);
    buttons->addWidget(m_applyButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_applyButton, &QPushButton::clicked, this, &SimulatorSerialDialog::apply);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        // The dialog closes whatever apply() reports, so a slave that failed to start does not
        // keep it open.
        apply();
        close();
    });
    // Cancel takes nothing back: settings stored earlier with the apply button stay stored.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);

    for (int slave = 1; slave <= 2; ++slave)
        setFromConfig(slave, simulator->loadSlaveSerialConfig(slave));
    window_size::resizeWithinScreen(this, {560, 520});
}

// Creates the widgets of one page and keeps those needed later in the page's pointers. The widgets
// are owned by their Qt parents, so the pointers are valid as long as the dialog lives.
QWidget* SimulatorSerialDialog::buildPage(SlavePage& page)
{
    auto* widget = new QWidget(this);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("配置 Modbus RTU 从机 #%1 的串口通信参数").arg(page.slave), widget);
    QFont font = title->font();
    font.setWeight(QFont::Bold);
    font.setPointSize(font.pointSize() + 1);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: rgb(0, 120, 0);"));
    column->addWidget(title);

    auto* group = new QGroupBox(QStringLiteral("串口设置"), widget);
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #888888; border-radius: 6px; margin-top: 10px; "
                                        "padding: 12px; }QGroupBox::title { subcontrol-origin: margin; left: 10px; "
                                        "padding: 0 4px; }"));
    auto* form = new QFormLayout(group);
    form->setSpacing(12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(8);
    page.port = new QComboBox(group);
    page.port->setMinimumHeight(28);
    page.refresh = new QPushButton(QStringLiteral("刷新"), group);
    page.refresh->setMinimumHeight(28);
    portRow->addWidget(page.port, 1);
    portRow->addWidget(page.refresh);
    form->addRow(QStringLiteral("串口:"), portRow);
    page.baud = choice(group,
                       {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"},
                       "19200");
    form->addRow(QStringLiteral("波特率:"), page.baud);
    page.dataBits = choice(group, {"5", "6", "7", "8"}, "8");
    form->addRow(QStringLiteral("数据位:"), page.dataBits);
    // The names are added in table order, so a list index is also an index into kParities;
    // setFromConfig and configOf depend on that.
    QStringList parities;
    for (const auto& [name, code] : kParities)
        parities << QString::fromUtf8(name);
    page.parity = choice(group, parities, QStringLiteral("偶"));
    form->addRow(QStringLiteral("校验位:"), page.parity);
    page.stopBits = choice(group, {"1", "1.5", "2"}, "1");
    form->addRow(QStringLiteral("停止位:"), page.stopBits);
    // The order matters: configOf casts the index to QSerialPort::FlowControl, whose codes are 0
    // for none, 1 for hardware and 2 for software.
    page.flow = choice(group, {QStringLiteral("无"), QStringLiteral("硬件(RTS/CTS)"), QStringLiteral("软件(XON/XOFF)")},
                       QStringLiteral("无"));
    form->addRow(QStringLiteral("流控制:"), page.flow);
    column->addWidget(group);

    page.test = new QPushButton(QStringLiteral("测试从机%1连接").arg(page.slave), widget);
    page.test->setMinimumHeight(30);
    column->addWidget(page.test);
    column->addStretch();

    // The handlers capture the number by value and look the page up again, so they hold no
    // reference to this function's parameter.
    const int slave = page.slave;
    connect(page.refresh, &QPushButton::clicked, this, [this, slave] { fillPorts(slave); });
    connect(page.test, &QPushButton::clicked, this, [this, slave] { testPort(slave); });
    // Must come after page.port is created, since fillPorts reads and fills that box.
    fillPorts(slave);
    return widget;
}

// Lists the ports present now and chooses one: the previous selection if it is still there, else
// the page's default, else the first. With COM7 selected and then unplugged, slave 1 falls back to
// COM1 if that exists. Without ports the box stays empty.
void SimulatorSerialDialog::fillPorts(int slave)
{
    SlavePage& page = m_pages[size_t(slave - 1)];
    // Read before clear(), which discards the selection. On the first fill it is empty, and the
    // default port is tried.
    const QString remembered = page.port->currentText();
    page.port->clear();
    page.port->addItems(SerialPortCatalog::availablePorts());
    if (page.port->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 && !remembered.isEmpty())
        selectText(page.port, remembered);
    else if (page.port->findText(page.defaultPort, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        selectText(page.port, page.defaultPort);
    else if (page.port->count() > 0)
        page.port->setCurrentIndex(0);
}

void SimulatorSerialDialog::setFromConfig(int slave, const SerialConfig& c)
{
    SlavePage& page = m_pages[size_t(slave - 1)];
    // With no stored name, or one whose port is not present now, the port that fillPorts chose
    // stays selected.
    if (!c.portName.isEmpty())
        selectText(page.port, c.portName);
    selectText(page.baud, QString::number(c.baudRate));
    selectText(page.dataBits, QString::number(int(c.dataBits)));
    // The parity is looked up because list positions differ from Qt's codes: odd parity is entry 1
    // but has code 3.
    int parity = 2;   // "偶" for a code no entry has
    for (int i = 0; i < int(std::size(kParities)); ++i)
        if (kParities[i].second == c.parity)
            parity = i;
    page.parity->setCurrentIndex(parity);
    page.stopBits->setCurrentText(c.stopBits == QSerialPort::TwoStop          ? QStringLiteral("2")
                                  : c.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                                                                              : QStringLiteral("1"));
    page.flow->setCurrentIndex(c.flowControl == QSerialPort::HardwareControl   ? 1
                               : c.flowControl == QSerialPort::SoftwareControl ? 2
                                                                               : 0);
}

// Reads a page back into a SerialConfig, the reverse of setFromConfig, without storing or opening
// anything.
SerialConfig SimulatorSerialDialog::configOf(int slave) const
{
    const SlavePage& page = m_pages[size_t(slave - 1)];
    SerialConfig c;
    c.portName = page.port->currentText().trimmed();
    c.baudRate = page.baud->currentText().toInt();
    c.dataBits = QSerialPort::DataBits(page.dataBits->currentText().toInt());
    // A combo box without a selection reports -1; max turns that into entry 0, no parity, and
    // keeps the index inside the table.
    c.parity = kParities[size_t(std::max(0, page.parity->currentIndex()))].second;
    c.stopBits = stopBitsOf(page.stopBits->currentText());
    c.flowControl = QSerialPort::FlowControl(page.flow->currentIndex());
    return c;
}

// Stores both settings before starting either slave, so they are handed over for storing even if a
// start then fails.
void SimulatorSerialDialog::apply()
{
    if (!m_simulator)
        return;
    const SerialConfig first = configOf(1);
    const SerialConfig second = configOf(2);
    m_simulator->saveSlaveSerialConfig(1, first);
    m_simulator->saveSlaveSerialConfig(2, second);
    // Two separate statements, so the second slave is started even when the first fails and the
    // summary can tell the result of each.
    const bool firstStarted = m_simulator->startModbusSlave(1, first);
    const bool secondStarted = m_simulator->startModbusSlave(2, second);
    auto summary = [](int n, bool started, const SerialConfig& c) {
        // Gives for example "[从机1]启动成功 COM1@19200". All four values are put in by one arg call, so
        // a percent sign in a port name is not taken for a placeholder.
        return QStringLiteral("[从机%1]%2 %3@%4")
            .arg(QString::number(n), started ? QStringLiteral("启动成功") : QStringLiteral("启动失败"), c.portName,
                 QString::number(c.baudRate));
    };
    const QString one = summary(1, firstStarted, first);
    const QString two = summary(2, secondStarted, second);
    m_simulator->logMessage(QStringLiteral("[串口配置]已应用：%1 | %2").arg(one, two));
    const QString body = one + QLatin1Char('\n') + two;
    const QString title = QStringLiteral("应用配置");
    if (firstStarted && secondStarted)
        dialogs().information(this, title, QStringLiteral("双 Modbus 从机启动成功。\n") + body);
    else if (!firstStarted && !secondStarted)
        dialogs().critical(this, title, QStringLiteral("从机均未启动，请检查串口是否被占用。\n") + body);
    else
        dialogs().warning(this, title, QStringLiteral("部分从机启动失败。\n") + body);
}

// Opens the port with the values now on the page, applied or not, and closes it at once.
// QSerialPort opens with exclusive access, so a port already in use elsewhere is reported as a
// failure with Qt's error text.
void SimulatorSerialDialog::testPort(int slave)
{
    const SlavePage& page = m_pages[size_t(slave - 1)];
    const QString name = page.port->currentText();
    // The name is empty when no port is listed, so there is nothing to open.
    if (name.isEmpty()) {
        dialogs().warning(this, QStringLiteral("测试失败"), QStringLiteral("请先选择有效的串口"));
        return;
    }
    SerialConfig c = configOf(slave);
    c.portName = name;
    QSerialPort port;
    applySerialConfig(port, c);
    if (port.open(QIODevice::ReadWrite)) {
        // Closed before the message appears, so the port is not held while the user reads it.
        port.close();
        dialogs().information(this, QStringLiteral("连接成功"),
                              QStringLiteral("从机%1：串口 %2 打开成功！").arg(slave).arg(name));
    } else {
        dialogs().critical(this, QStringLiteral("连接失败"),
                           QStringLiteral("从机%1：无法打开串口 %2\n%3").arg(slave).arg(name, port.errorString()));
    }
}

// ---- the simulator window's commands that open these dialogs --------------

void SimulatorDialog::onSerialConfig()
{
    // An open dialog is brought to the front instead of creating a second one that edits the same
    // settings.
    if (m_serialConfigDialog) {
        m_serialConfigDialog->raise();
        m_serialConfigDialog->activateWindow();
        return;
    }
    auto* dialog = new SimulatorSerialDialog(this, m_dialogs.shared());
    m_serialConfigDialog = dialog;
    dialog->show();
}

// Unlike the serial dialog, a new dialog is created on each call, and axis 1 is loaded before it
// is shown.
void SimulatorDialog::onAxisParamConfig()
{
    logMessage(QStringLiteral("打开轴参数设置"));
    auto* dialog = new SimulatorAxisParamDialog(this, m_dialogs.shared());
    dialog->showAxis(1);
    dialog->show();
}
