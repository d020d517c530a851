#include "app/simulator_dialog.h"

#include "dialogs/user_dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

SimulatorDialog::SimulatorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("仿真软件"));
    auto* layout = new QVBoxLayout(this);
    m_importButton = new QPushButton(QStringLiteral("导入编码数据"), this);
    m_importField = new QPlainTextEdit(this);
    layout->addWidget(m_importButton);
    layout->addWidget(m_importField);
    connect(m_importButton, &QPushButton::clicked, this, &SimulatorDialog::importEncodedData);
}

void SimulatorDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

UserDialogs& SimulatorDialog::dialogs()
{
    if (!m_dialogs)
        m_dialogs = std::make_shared<QtUserDialogs>();
    return *m_dialogs;
}

void SimulatorDialog::setEncodedDataProvider(EncodedDataProvider provider)
{
    m_provider = std::move(provider);
}

void SimulatorDialog::importEncodedData()
{
    if (!m_provider) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("未提供编码数据源"));
        return;
    }
    const QString text = m_provider();
    if (text.isEmpty() || text.startsWith(QStringLiteral("// 无数据"))) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前场景无可导入的编码数据"));
        return;
    }
    m_importField->setPlainText(text);
    static const QRegularExpression byteToken(QStringLiteral("0x"), QRegularExpression::CaseInsensitiveOption);
    const int bytes = int(text.count(byteToken));
    spdlog::info("{}", QStringLiteral("导入编码数据完成，共 %1 字节").arg(bytes).toStdString());
}
