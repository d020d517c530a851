/*
 * Shows a form of combo boxes for one calibration and turns the choices into a ClockRequest when
 * the confirm button is pressed. The item texts double as data: onConfirm hands them unchanged to
 * readRequest and lets inputProblem judge the result. Nothing is sent from here; the request is
 * there to be fetched once the dialog has been accepted.
 */
#include "app/controller_clock_dialog.h"

#include "communication/serial_config.h"
#include "dialogs/user_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* comboOf(const QStringList& items, const QString& initial)
{
    auto* box = new QComboBox;
    box->addItems(items);
    // On a box that is not editable this selects the item with exactly that text and changes
    // nothing if there is none, so the initial text has to be spelled as in the list.
    box->setCurrentText(initial);
    return box;
}

QStringList numbersFromOneTo(int last)
{
    QStringList items;
    for (int i = 1; i <= last; ++i)
        items << QString::number(i);
    return items;
}

} // namespace

ControllerClockDialog::ControllerClockDialog(QWidget* parent, UserDialogs& dialogs) : QDialog(parent), m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("校时对话框"));
    setModal(true);
    setMinimumWidth(520);

    const QStringList ports = controllerclock::portItems(SerialPortCatalog::availablePorts());
    // first() needs a list with at least one entry, which portItems ensures by adding COM1 to
    // COM5.
    m_port = comboOf(ports, ports.first());
    m_station = comboOf(numbersFromOneTo(16), QStringLiteral("1"));
    m_baud = comboOf({"9600", "19200", "38400", "57600", "115200"}, QStringLiteral("19200"));
    // parityFromText knows three of these texts; 2_Mark and 4_Space can be picked but are refused
    // on confirming.
    m_parity = comboOf({"0_None", "1_Odd", "2_Mark", "3_Even", "4_Space"}, QStringLiteral("3_Even"));
    m_pause = comboOf({"0", "50", "100", "200", "500", "1000"}, QStringLiteral("0"));
    // readRequest compares with "是", so a changed wording here would turn an initial calibration
    // into a normal one.
    m_initial = comboOf({QStringLiteral("否"), QStringLiteral("是")}, QStringLiteral("否"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 20);
    outer->setSpacing(14);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setFormAlignment(Qt::AlignLeft);
    form->addRow(QStringLiteral("选择COM端口"), m_port);
    form->addRow(QStringLiteral("PLC工作站号"), m_station);
    form->addRow(QStringLiteral("波特率"), m_baud);
    form->addRow(QStringLiteral("校验位"), m_parity);
    form->addRow(QStringLiteral("通信时间"), m_pause);
    auto* initialRow = new QWidget;
    auto* initialLayout = new QHBoxLayout(initialRow);
    initialLayout->setContentsMargins(0, 0, 0, 0);
    initialLayout->setSpacing(8);
    initialLayout->addWidget(m_initial);
    auto* note = new QLabel(QStringLiteral("注:清除补偿时间时才用"));
    note->setStyleSheet(QStringLiteral("color: #555;"));
    initialLayout->addWidget(note, 1);
    form->addRow(QStringLiteral("初始校时"), initialRow);
    outer->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_confirm = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    for (QPushButton* button : {m_confirm, cancel}) {
        button->setMinimumWidth(110);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);
    // Confirming goes to onConfirm instead of straight to accept, so that bad input can keep the
    // dialog open.
    connect(m_confirm, &QPushButton::clicked, this, &ControllerClockDialog::onConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ControllerClockDialog::onConfirm()
{
    const controllerclock::ClockRequest request =
        controllerclock::readRequest(m_port->currentText(), m_station->currentText(), m_baud->currentText(),
                                     m_parity->currentText(), m_pause->currentText(), m_initial->currentText());
    const QString problem = controllerclock::inputProblem(request);
    if (!problem.isEmpty()) {
        // Every box of the calibration stands over the main window, as its report does.
        m_dialogs.warning(parentWidget(), controllerclock::kInputProblemTitle, problem);
        return;
    }
    // The request is stored before accept() ends the dialog; until then request() returns the
    // defaults, with station 0.
    m_request = request;
    accept();
}
