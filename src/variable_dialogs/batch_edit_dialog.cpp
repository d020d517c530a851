#include "variable_dialogs/batch_edit_dialog.h"

#include "dialogs/window_size.h"
#include "variable_dialogs/variable_list_operations.h"
#include "variables/typed_variable_manager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

BatchEditDialog::BatchEditDialog(const QList<VariableEntry*>& variables, QWidget* parent)
    : QDialog(parent), m_variables(variables)
{
    setupUi();
    setWindowTitle(QStringLiteral("批量编辑 - %1 个变量").arg(m_variables.size()));
    window_size::resizeWithinScreen(this, {400, 300});
}

void BatchEditDialog::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* operationGroup = new QGroupBox(QStringLiteral("选择操作"));
    m_operationCombo = new QComboBox;
    m_operationCombo->addItems({QStringLiteral("设置别名前缀"), QStringLiteral("设置描述"), QStringLiteral("设置默认值"),
                                QStringLiteral("切换只读状态")});
    (new QVBoxLayout(operationGroup))->addWidget(m_operationCombo);
    layout->addWidget(operationGroup);

    auto* parameterGroup = new QGroupBox(QStringLiteral("参数"));
    auto* parameterLayout = new QVBoxLayout(parameterGroup);
    m_prefixEdit = new QLineEdit;
    m_prefixEdit->setPlaceholderText(QStringLiteral("输入前缀..."));
    m_descriptionEdit = new QTextEdit;
    m_descriptionEdit->setPlaceholderText(QStringLiteral("输入描述..."));
    m_defaultValueEdit = new QLineEdit;
    m_defaultValueEdit->setPlaceholderText(QStringLiteral("输入默认值..."));
    parameterLayout->addWidget(m_prefixEdit);
    parameterLayout->addWidget(m_descriptionEdit);
    parameterLayout->addWidget(m_defaultValueEdit);
    layout->addWidget(parameterGroup);

    m_previewLabel = new QLabel(QStringLiteral("预览: 无"));
    layout->addWidget(m_previewLabel);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* apply = new QPushButton(QStringLiteral("应用"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_operationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BatchEditDialog::onOperationChanged);
    updateOperationWidget();
}

void BatchEditDialog::onOperationChanged(int index)
{
    m_operation = index;
    updateOperationWidget();
}

void BatchEditDialog::updateOperationWidget()
{
    m_prefixEdit->setVisible(m_operation == VariableListOperations::AliasPrefix);
    m_descriptionEdit->setVisible(m_operation == VariableListOperations::Description);
    m_defaultValueEdit->setVisible(m_operation == VariableListOperations::DefaultValue);
}

QString BatchEditDialog::getOperationValue() const
{
    switch (m_operation) {
    case VariableListOperations::AliasPrefix: return m_prefixEdit->text();
    case VariableListOperations::Description: return m_descriptionEdit->toPlainText();
    case VariableListOperations::DefaultValue: return m_defaultValueEdit->text();
    default: return QString();
    }
}

int BatchEditDialog::applyToVariables() const
{
    return VariableListOperations::applyBatch(*TypedVariableManager::getInstance(), m_variables, m_operation,
                                              getOperationValue());
}
