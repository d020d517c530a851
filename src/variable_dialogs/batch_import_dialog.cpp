#include "variable_dialogs/batch_import_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

BatchImportDialog::BatchImportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量导入变量"));
    window_size::resizeWithinScreen(this, {600, 500});
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件:")));
    m_pathEdit = new QLineEdit;
    m_pathEdit->setReadOnly(true);
    fileRow->addWidget(m_pathEdit);
    auto* browse = new QPushButton(QStringLiteral("浏览..."));
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("格式:")));
    m_formatCombo = new QComboBox;
    m_formatCombo->addItems({QStringLiteral("CSV"), QStringLiteral("Excel")});
    formatRow->addWidget(m_formatCombo);
    formatRow->addStretch();
    layout->addLayout(formatRow);

    m_previewTable = new QTableWidget;
    layout->addWidget(m_previewTable);
    m_logEdit = new QTextEdit;
    m_logEdit->setReadOnly(true);
    m_logEdit->setMaximumHeight(100);
    layout->addWidget(m_logEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &BatchImportDialog::onSelectFile);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &BatchImportDialog::onImport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void BatchImportDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void BatchImportDialog::onSelectFile()
{
    const QString path = dialogs().getOpenFileName(this, QStringLiteral("选择导入文件"), QString(),
                                                   QStringLiteral("CSV Files (*.csv);;Excel Files (*.xlsx)"));
    if (path.isEmpty())
        return;
    m_pathEdit->setText(path);
    if (path.endsWith(QLatin1String(".csv")))
        parseCSV(path);
    else if (path.endsWith(QLatin1String(".xlsx")))
        parseExcel(path);
}

void BatchImportDialog::onImport()
{
    m_logEdit->append(QStringLiteral("导入功能待实现"));
    accept();
}

void BatchImportDialog::parseCSV(const QString&)
{
    m_logEdit->append(QStringLiteral("CSV解析功能待实现"));
}

void BatchImportDialog::parseExcel(const QString&)
{
    m_logEdit->append(QStringLiteral("Excel解析功能待实现"));
}
