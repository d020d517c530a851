#include "app/network_address_dialog.h"

#include "app/network_download.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QComboBox* historyBox(QWidget* parent, const QString& key, const QString& defaultEntry)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(NetworkDownload::offeredHistory(QSettings().value(key).toStringList(), defaultEntry));
    box->setCurrentIndex(0);
    return box;
}

void remember(QSettings& settings, const QString& key, const QString& entry)
{
    settings.setValue(key, NetworkDownload::rememberedHistory(settings.value(key).toStringList(), entry));
}

} // namespace

NetworkAddressDialog::NetworkAddressDialog(QWidget* parent, UserDialogs& dialogs) : QDialog(parent), m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("网口下载"));
    window_size::resizeWithinScreen(this, {320, 160});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto addRow = [&](const QString& text, QComboBox* box) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(text, this);
        label->setFixedWidth(70);
        row->addWidget(label);
        row->addWidget(box);
        layout->addLayout(row);
    };
    m_addressBox = historyBox(this, NetworkDownload::ipHistoryKey(), NetworkDownload::defaultAddress());
    m_portBox = historyBox(this, NetworkDownload::portHistoryKey(), NetworkDownload::defaultPort());
    addRow(QStringLiteral("IP地址"), m_addressBox);
    addRow(QStringLiteral("端口号"), m_portBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_downloadButton = new QPushButton(QStringLiteral("下载"), this);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_downloadButton->setFixedWidth(80);
    m_cancelButton->setFixedWidth(80);
    buttons->addWidget(m_downloadButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_downloadButton, &QPushButton::clicked, this, &NetworkAddressDialog::onDownloadClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void NetworkAddressDialog::onDownloadClicked()
{
    if (m_checking)
        return;
    const QString address = m_addressBox->currentText().trimmed();
    const QString portText = m_portBox->currentText().trimmed();
    const QString title = QStringLiteral("错误");
    if (address.isEmpty() || portText.isEmpty()) {
        m_dialogs.warning(this, title, QStringLiteral("请输入IP地址和端口号"));
        return;
    }
    const std::optional<uint16_t> port = NetworkDownload::parsePort(portText);
    if (!port) {
        m_dialogs.warning(this, title, QStringLiteral("端口号格式不正确"));
        return;
    }
    QSettings settings;
    remember(settings, NetworkDownload::ipHistoryKey(), address);
    remember(settings, NetworkDownload::portHistoryKey(), portText);
    settings.sync();
    m_address = address;
    m_port = *port;
    if (m_check) {
        // Copies: whatever runs while the check waits may delete the dialog.
        const ControllerCheck check = m_check;
        const QPointer<NetworkAddressDialog> alive(this);
        setChecking(true);
        check(address, *port);
        if (!alive)
            return;
        setChecking(false);
    }
    accept();
}

void NetworkAddressDialog::reject()
{
    if (!m_checking)
        QDialog::reject();
}

void NetworkAddressDialog::setChecking(bool checking)
{
    m_checking = checking;
    for (QWidget* control : {static_cast<QWidget*>(m_addressBox), static_cast<QWidget*>(m_portBox),
                             static_cast<QWidget*>(m_downloadButton), static_cast<QWidget*>(m_cancelButton)})
        control->setEnabled(!checking);
}
