#include "resource_dialogs/device_record_window.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DeviceRecordWindow::DeviceRecordWindow(const QString& kindWord, const QString& deviceName,
                                       const QString& signalTypeText, const QByteArray& record, const QString& hex,
                                       const QStringList& explanation, std::shared_ptr<UserDialogs> dialogs)
    : m_dialogs(std::move(dialogs))
{
    setWindowTitle(QStringLiteral("%1数据编码").arg(kindWord));
    window_size::resizeWithinScreen(this, {600, 500});
    auto* layout = new QVBoxLayout(this);

    m_summary = new QLabel(QStringLiteral("<b>%1名称：</b>%2<br><b>信号类型：</b>%3<br><b>编码长度：</b>%4 字节")
                               .arg(kindWord, deviceName.toHtmlEscaped(), signalTypeText.toHtmlEscaped(),
                                    QString::number(record.size())),
                           this);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto* hexGroup = new QGroupBox(QStringLiteral("16进制编码"), this);
    auto* hexLayout = new QVBoxLayout(hexGroup);
    m_hex = new QTextEdit(hexGroup);
    m_hex->setReadOnly(true);
    m_hex->setPlainText(hex);
    m_hex->setMaximumHeight(80);
    m_hex->setFont(QFont(QStringLiteral("Courier New"), 10));
    hexLayout->addWidget(m_hex);
    layout->addWidget(hexGroup);

    auto* explainGroup = new QGroupBox(QStringLiteral("编码解析"), this);
    auto* explainLayout = new QVBoxLayout(explainGroup);
    m_explanation = new QTextEdit(explainGroup);
    m_explanation->setReadOnly(true);
    QString text;
    for (const QString& line : explanation)
        text += line + QLatin1Char('\n');
    m_explanation->setPlainText(text);
    m_explanation->setFont(QFont(QStringLiteral("Courier New"), 9));
    explainLayout->addWidget(m_explanation);
    layout->addWidget(explainGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* copy = new QPushButton(QStringLiteral("复制编码"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &DeviceRecordWindow::copyHex);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QString DeviceRecordWindow::summaryText() const
{
    return m_summary->text();
}

QString DeviceRecordWindow::hexText() const
{
    return m_hex->toPlainText();
}

QString DeviceRecordWindow::explanationText() const
{
    return m_explanation->toPlainText();
}

void DeviceRecordWindow::copyHex()
{
    QApplication::clipboard()->setText(hexText());
    if (m_dialogs)
        m_dialogs->information(nullptr, QStringLiteral("提示"), QStringLiteral("编码已复制到剪贴板"));
}
