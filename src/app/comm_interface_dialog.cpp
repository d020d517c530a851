/*
 * Edits one communication interface, serial or CAN, in a modal dialog whose state can be read back
 * as a key-value record. The constructor builds the widgets, fills them from the given record and
 * only then connects the change handlers. From there the handlers for COM port, device mode and
 * communication mode keep the visible groups, the enabled fields and the generated name in step.
 * Both row tables draw their flags from one shared model. The record and the summary are read
 * straight from the widgets, and the dialog is accepted only with a name that is not empty and not
 * taken.
 */
#include "app/comm_interface_dialog.h"

#include "app/comm_interface_row_tables.h"
#include "app/comm_interface_rows.h"
#include "app/wheel_guard.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// These texts are both what the boxes show and what the handlers compare with. The two device
// modes are also written to the record, so changing their wording would stop saved records from
// matching.
const QString kSerial = QStringLiteral("串口");
const QString kCan = QStringLiteral("CAN");
const QString kMaster = QStringLiteral("主机");
const QString kSlave = QStringLiteral("从机");

// The names B0 to B999, built once per dialog and shared by all rows through the model.
QStringList flagItems()
{
    QStringList items;
    items.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        items << QStringLiteral("B%1").arg(i);
    return items;
}

// A combo box set by its text; a text it does not hold leaves the first item.
QComboBox* makeChoice(const QStringList& items, const QString& current, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(std::max(0, int(items.indexOf(current))));
    return box;
}

QSpinBox* makeSpin(int minimum, int maximum, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    // Set after the range, because a spin box clamps to the range it has at that moment: with Qt's
    // default maximum of 99, a value of 200 would be cut to 99.
    spin->setValue(value);
    return spin;
}

// The fallback stands in only for a missing key; a key that holds an empty text gives the empty
// text.
QString text(const CommInterfaceConfig& record, const char* key, const QString& fallback = QString())
{
    return record.contains(QLatin1String(key)) ? record.value(QLatin1String(key)).toString() : fallback;
}

// A value that is present but not a number becomes 0, not the fallback. The spin box then lifts it
// to its minimum, so unreadable data bits show as 5.
int number(const CommInterfaceConfig& record, const char* key, int fallback)
{
    return record.contains(QLatin1String(key)) ? record.value(QLatin1String(key)).toInt() : fallback;
}

} // namespace

// An empty record opens with the defaults: serial, COM 1, 19200 baud, 8 data bits, 1 stop bit,
// even parity, slave at station 1, named A1B1. Whether it was empty is remembered, because
// onModeChanged gives a CAN name only to an interface that started out empty.
CommInterfaceDialog::CommInterfaceDialog(const QString& title, const CommInterfaceConfig& record,
                                         const QStringList& otherNames, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_otherNames(otherNames),
      m_openedEmpty(record.isEmpty()),
      m_flagModel(std::make_unique<QStringListModel>(flagItems()))
{
    setModal(true);
    setWindowTitle(title);
    window_size::resizeWithinScreen(this, {1000, 620});
    buildWidgets();

    m_name->setText(text(record, "name", QStringLiteral("A1B1")));
    // Index 1 is CAN by the item order in buildWidgets. Any other mode, or none, opens as serial.
    m_mode->setCurrentIndex(text(record, "mode") == QStringLiteral("can") ? 1 : 0);
    m_com->setValue(number(record, "com", 1));
    // A missing rate gives 19200, but a rate the box does not list gives the first item: for
    // 250000 findText returns -1, which becomes index 0, 1200. The other boxes below treat unknown
    // texts in the same way.
    m_baud->setCurrentIndex(std::max(0, int(m_baud->findText(QString::number(number(record, "baud", 19200))))));
    m_dataBits->setValue(number(record, "databits", 8));
    m_stopBits->setValue(number(record, "stopbits", 1));
    m_parity->setCurrentIndex(std::max(0, m_parity->findText(text(record, "parity", QStringLiteral("Even")))));
    m_devMode->setCurrentIndex(std::max(0, m_devMode->findText(text(record, "devmode", kSlave))));
    m_station->setValue(number(record, "station", 1));
    m_canBaud->setCurrentIndex(std::max(0, m_canBaud->findText(text(record, "canBaud", QStringLiteral("100Kbps")))));

    loadRows(record);

    // COM 1 is always a slave port.
    if (m_com->value() == 1) {
        // Overrides a master mode that the record may carry for this port. The test reads the spin
        // box, not the record, so a port below 1, clamped to 1, counts too.
        m_devMode->setCurrentText(kSlave);
        m_devMode->setEnabled(false);
    }

    // Connected only after the fields are filled. Earlier, setting the port or the mode would run
    // the handlers, and they would replace the name from the record with a generated one.
    connect(m_com, &QSpinBox::valueChanged, this, &CommInterfaceDialog::onComChanged);
    connect(m_devMode, &QComboBox::currentTextChanged, this, &CommInterfaceDialog::onDevModeChanged);
    connect(m_mode, &QComboBox::currentTextChanged, this, &CommInterfaceDialog::onModeChanged);
    // Called by hand because nothing was connected while the mode was being set; it brings the
    // station field in line with the loaded mode.
    onDevModeChanged(m_devMode->currentText());
    // Visibility only: opening a dialog never renames the interface.
    const bool serial = !isCan();
    m_serialGroup->setVisible(serial);
    m_canGroup->setVisible(!serial);
    m_serialRowsGroup->setVisible(serial && m_devMode->currentText() == kMaster);
    m_canRowsGroup->setVisible(!serial);

    sweepWheelGuard(this);
}

// Members are destroyed before the QWidget base deletes its children, so without these deletes the
// tables would outlive the model their boxes use. Deleting a child also takes it out of its
// parent, so it is not deleted a second time.
CommInterfaceDialog::~CommInterfaceDialog()
{
    // The flag boxes use the shared model: they go before it does.
    delete m_serialRows;
    delete m_canRows;
}

// Creates every widget with a Qt parent that owns it. The values given here are only starting
// points that the constructor overwrites, so it has to run before any field is filled.
void CommInterfaceDialog::buildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;

    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* basicForm = new QFormLayout(basic);
    m_name = new QLineEdit(basic);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    // The name follows from the port or the next free CAN number, so the user cannot type one.
    m_name->setReadOnly(true);
    m_name->setPlaceholderText(QStringLiteral("自动根据COM端口生成"));
    basicForm->addRow(QStringLiteral("接口名称:"), m_name);
    m_mode = makeChoice({kSerial, kCan}, kSerial, basic);
    m_mode->setObjectName(QStringLiteral("modeCombo"));
    basicForm->addRow(QStringLiteral("通信模式:"), m_mode);

    m_serialGroup = new QGroupBox(QStringLiteral("串口连接参数"), this);
    auto* serialForm = new QFormLayout(m_serialGroup);
    m_com = makeSpin(1, 256, 1, m_serialGroup);
    m_com->setObjectName(QStringLiteral("comSpin"));
    serialForm->addRow(QStringLiteral("COM 端口:"), m_com);
    m_baud = makeChoice({"1200", "4800", "9600", "14400", "19200", "38400", "57600", "115200"}, "19200",
                        m_serialGroup);
    m_baud->setObjectName(QStringLiteral("baudCombo"));
    serialForm->addRow(QStringLiteral("波特率:"), m_baud);
    m_dataBits = makeSpin(5, 8, 8, m_serialGroup);
    m_dataBits->setObjectName(QStringLiteral("dataBitsSpin"));
    serialForm->addRow(QStringLiteral("数据位:"), m_dataBits);
    m_stopBits = makeSpin(1, 2, 1, m_serialGroup);
    m_stopBits->setObjectName(QStringLiteral("stopBitsSpin"));
    serialForm->addRow(QStringLiteral("停止位:"), m_stopBits);
    m_parity = makeChoice({"None", "Odd", "Even"}, "Even", m_serialGroup);
    m_parity->setObjectName(QStringLiteral("parityCombo"));
    serialForm->addRow(QStringLiteral("校验位:"), m_parity);
    m_devMode = makeChoice({kMaster, kSlave}, kSlave, m_serialGroup);
    m_devMode->setObjectName(QStringLiteral("devModeCombo"));
    serialForm->addRow(QStringLiteral("设备模式:"), m_devMode);
    m_station = makeSpin(1, 247, 1, m_serialGroup);
    m_station->setObjectName(QStringLiteral("stationSpin"));
    serialForm->addRow(QStringLiteral("从站地址:"), m_station);

    m_canGroup = new QGroupBox(QStringLiteral("CAN连接参数"), this);
    auto* canForm = new QFormLayout(m_canGroup);
    m_canBaud = makeChoice({"5Kbps", "10Kbps", "20Kbps", "50Kbps", "100Kbps", "125Kbps", "250Kbps", "500Kbps",
                            "800Kbps", "1000Kbps"},
                           "100Kbps", m_canGroup);
    m_canBaud->setObjectName(QStringLiteral("canBaudCombo"));
    canForm->addRow(QStringLiteral("CAN波特率:"), m_canBaud);
    m_canGroup->hide();

    // Equal stretch, and a hidden group takes no room, so the basic group and the one for the
    // current mode share the width evenly.
    groups->addWidget(basic, 1);
    groups->addWidget(m_serialGroup, 1);
    groups->addWidget(m_canGroup, 1);
    layout->addLayout(groups);

    m_serialRowsGroup = new QGroupBox(QStringLiteral("配置界面"), this);
    auto* serialRowsLayout = new QVBoxLayout(m_serialRowsGroup);
    // Needs the station box made above and the flag model, which the constructor's initialiser
    // list has already created.
    m_serialRows = new SerialConfigRowTable(m_station, m_flagModel.get(), m_serialRowsGroup);
    serialRowsLayout->addWidget(m_serialRows);
    layout->addWidget(m_serialRowsGroup, 1);

    m_canRowsGroup = new QGroupBox(QStringLiteral("CAN 配置界面"), this);
    auto* canRowsLayout = new QVBoxLayout(m_canRowsGroup);
    m_canRows = new CanConfigRowTable(m_flagModel.get(), m_canRowsGroup);
    canRowsLayout->addWidget(m_canRows);
    layout->addWidget(m_canRowsGroup, 1);
    m_canRowsGroup->hide();

    auto* buttons = new QHBoxLayout;
    auto* viewEncoding = new QPushButton(QStringLiteral("查看数据编码"), this);
    viewEncoding->setMinimumWidth(110);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setMinimumWidth(80);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setMinimumWidth(80);
    buttons->addWidget(viewEncoding);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The callback is optional; without one the button does nothing. It receives the input as it
    // stands now, before any name check.
    connect(viewEncoding, &QPushButton::clicked, this, [this] {
        if (m_showEncoding)
            m_showEncoding(record());
    });
    connect(ok, &QPushButton::clicked, this, &CommInterfaceDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CommInterfaceDialog::reject);
}

// Fills both tables whatever the mode is, so switching modes in the open dialog finds rows in the
// other table as well. A missing list reads as an empty one, and an empty list gets one default
// row.
void CommInterfaceDialog::loadRows(const CommInterfaceConfig& record)
{
    const QVariantList serialRows = record.value(QStringLiteral("configRows")).toList();
    for (const QVariant& element : serialRows) {
        const QVariantMap row = element.toMap();
        // Missing texts stay empty here, while length and slave station fall back to 1. The CAN
        // rows below have fallbacks of their own.
        m_serialRows->addSerialConfigRow(text(row, "enable"), text(row, "localData"), text(row, "direction"),
                                         text(row, "slaveData"), number(row, "length", 1),
                                         number(row, "slaveStation", 1), text(row, "errorFlag"));
    }
    if (serialRows.isEmpty())
        m_serialRows->addDefaultRow();

    const QVariantList canRows = record.value(QStringLiteral("canConfigRows")).toList();
    for (const QVariant& element : canRows) {
        const QVariantMap row = element.toMap();
        // The address and length are passed on as variants, so a missing one arrives as an invalid
        // value and not as a number.
        m_canRows->addCanConfigRow(text(row, "enable", QStringLiteral("B79")),
                                   text(row, "direction", QStringLiteral("接收")),
                                   text(row, "extFunction", QStringLiteral("输入端口扩展")),
                                   row.value(QStringLiteral("extAddress")), number(row, "stdId", 1),
                                   row.value(QStringLiteral("length")),
                                   text(row, "errorFlag", QStringLiteral("B78")));
    }
    if (canRows.isEmpty())
        m_canRows->addDefaultRow();
}

void CommInterfaceDialog::onComChanged(int com)
{
    if (com == 1) {
        // If this changes the text, onDevModeChanged runs and hides the serial rows. Moving to
        // another port later unlocks the box but leaves it on slave; an earlier choice of master
        // is not brought back.
        m_devMode->setCurrentText(kSlave);
        m_devMode->setEnabled(false);
    } else {
        m_devMode->setEnabled(true);
    }
    // COM 3 gives A3B3, as arg replaces both markers. In CAN mode the port has no say in the name.
    if (m_mode->currentText() == kSerial)
        m_name->setText(QStringLiteral("A%1B%1").arg(com));
}

void CommInterfaceDialog::onDevModeChanged(const QString& devmode)
{
    // The station is the device's own address as a slave; as a master, each row names the slave
    // station it talks to. The field keeps its value while disabled, and record() still writes it.
    m_station->setEnabled(devmode != kMaster);
    m_serialRowsGroup->setVisible(m_mode->currentText() == kSerial && devmode == kMaster);
}

void CommInterfaceDialog::onModeChanged(const QString& mode)
{
    const bool serial = mode == kSerial;
    m_serialGroup->setVisible(serial);
    m_canGroup->setVisible(!serial);
    m_serialRowsGroup->setVisible(serial && m_devMode->currentText() == kMaster);
    m_canRowsGroup->setVisible(!serial);
    if (mode == kCan) {
        // An interface opened from an existing record keeps its name when switched to CAN.
        if (!m_openedEmpty)
            return;
        // Takes the lowest free number: with CAN1 and CAN3 in use, the name becomes CAN2. The loop
        // ends because the list of names is finite.
        int n = 1;
        while (m_otherNames.contains(QStringLiteral("CAN%1").arg(n)))
            ++n;
        m_name->setText(QStringLiteral("CAN%1").arg(n));
        return;
    }
    m_name->setText(QStringLiteral("A%1B%1").arg(m_com->value()));
}

bool CommInterfaceDialog::isCan() const
{
    return m_mode->currentText() == kCan;
}

int CommInterfaceDialog::station() const
{
    return m_station->value();
}

// Writes only the keys of the current mode, so settings of the other mode are dropped: a CAN
// record has no port and no serial rows. The keys and the "can" value must match what the
// constructor and loadRows read.
CommInterfaceConfig CommInterfaceDialog::record() const
{
    CommInterfaceConfig out;
    out.insert(QStringLiteral("name"), m_name->text().trimmed());
    if (isCan()) {
        out.insert(QStringLiteral("mode"), QStringLiteral("can"));
        out.insert(QStringLiteral("canBaud"), m_canBaud->currentText());
        out.insert(QStringLiteral("canConfigRows"), m_canRows->collectCanConfigRows());
        return out;
    }
    out.insert(QStringLiteral("mode"), QStringLiteral("serial"));
    out.insert(QStringLiteral("com"), m_com->value());
    bool ok = false;
    // The box holds text while the record stores a number; text that does not convert is stored as
    // 0.
    const int baud = m_baud->currentText().toInt(&ok);
    out.insert(QStringLiteral("baud"), ok ? baud : 0);
    out.insert(QStringLiteral("databits"), m_dataBits->value());
    out.insert(QStringLiteral("stopbits"), m_stopBits->value());
    out.insert(QStringLiteral("parity"), m_parity->currentText());
    out.insert(QStringLiteral("devmode"), m_devMode->currentText());
    out.insert(QStringLiteral("station"), m_station->value());
    // Collected for a slave as well, although the table is hidden then.
    out.insert(QStringLiteral("configRows"), m_serialRows->collectSerialConfigRows());
    return out;
}

QString CommInterfaceDialog::summary() const
{
    if (isCan())
        return comminterface::canSummary(m_canBaud->currentText());
    return comminterface::serialSummary(m_com->value(), m_baud->currentText().toInt(), m_dataBits->value(),
                                        m_stopBits->value(), m_parity->currentText(), m_devMode->currentText(),
                                        m_station->value());
}

// Trims the name as record() does, so the name tested is the one that would be saved. The
// comparison is case-sensitive. A new serial interface starts as A1B1 without a look at the other
// names, so if that is taken it is refused here until another port or mode gives a different name.
bool CommInterfaceDialog::nameIsAcceptable()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_dialogs.warning(this, QStringLiteral("提示"), QStringLiteral("请输入通信接口名称"));
        return false;
    }
    if (m_otherNames.contains(name)) {
        m_dialogs.warning(this, QStringLiteral("提示"),
                          QStringLiteral("通信接口\"%1\"已存在，请使用其他名称").arg(name));
        return false;
    }
    return true;
}

void CommInterfaceDialog::accept()
{
    // Checked before the dialog closes, so a refused name keeps the input.
    if (nameIsAcceptable())
        QDialog::accept();
}
