/*
 * Lets the user pick an AI back end and edit its key, endpoint and model, with AIChatManager as
 * the source and target of the values. Switching back ends parks the typed fields in edited, so
 * they return when that back end is chosen again. The manager is written only on OK, and only with
 * the back end then shown; Cancel leaves it as it was.
 */
#include "assistant/ai_settings_dialog.h"

#include "assistant/chat_completion_request.h"
#include "dialogs/user_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

// The manager is dereferenced here and again on OK, so it must be non-null and outlive the
// dialog's use.
AISettingsDialog::AISettingsDialog(AIChatManager* manager, QWidget* parent) : QDialog(parent), manager(manager)
{
    setWindowTitle(QStringLiteral("AI设置"));
    setMinimumWidth(500);
    auto* layout = new QVBoxLayout(this);

    auto* backendGroup = new QGroupBox(QStringLiteral("AI后端"), this);
    auto* backendForm = new QFormLayout(backendGroup);
    backendCombo = new QComboBox(backendGroup);
    // Each entry carries its enum value as item data, and later code reads that data instead of
    // the index, so entries can be reordered freely.
    backendCombo->addItem(QStringLiteral("模拟模式 (Mock)"), int(AIChatManager::Mock));
    backendCombo->addItem(QStringLiteral("OpenAI API"), int(AIChatManager::OpenAI));
    backendCombo->addItem(QStringLiteral("DeepSeek API"), int(AIChatManager::DeepSeek));
    backendCombo->addItem(QStringLiteral("Claude API"), int(AIChatManager::Claude));
    backendCombo->addItem(QStringLiteral("本地模型 (Local)"), int(AIChatManager::Local));
    backendForm->addRow(QStringLiteral("后端类型:"), backendCombo);
    layout->addWidget(backendGroup);

    auto* apiGroup = new QGroupBox(QStringLiteral("API配置"), this);
    auto* apiForm = new QFormLayout(apiGroup);
    keyEdit = new QLineEdit(apiGroup);
    keyEdit->setPlaceholderText(QStringLiteral("输入API密钥"));
    keyEdit->setEchoMode(QLineEdit::Password);
    endpointEdit = new QLineEdit(apiGroup);
    endpointEdit->setPlaceholderText(QStringLiteral("例如: ") + AIChatManager::defaultEndpoint(AIChatManager::OpenAI));
    modelEdit = new QLineEdit(apiGroup);
    modelEdit->setPlaceholderText(QStringLiteral("例如: gpt-4, deepseek-chat"));
    apiForm->addRow(QStringLiteral("API密钥:"), keyEdit);
    apiForm->addRow(QStringLiteral("API端点:"), endpointEdit);
    apiForm->addRow(QStringLiteral("模型名称:"), modelEdit);
    layout->addWidget(apiGroup);

    auto* hint = new QLabel(QStringLiteral("提示：\n• OpenAI: %1\n• DeepSeek: %2\n• Claude: 需要配置相应的端点\n• 本地模型: 需要本地运行模型服务")
                                .arg(AIChatManager::defaultEndpoint(AIChatManager::OpenAI),
                                     AIChatManager::defaultEndpoint(AIChatManager::DeepSeek)),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #666; font-size: 11px;"));
    layout->addWidget(hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AISettingsDialog::applyAndAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // An unlisted back end gives -1 and falls back to the first entry. The signal is connected
    // only after the fields are filled; otherwise this selection could run onBackendSelected and
    // park empty fields under a back end not yet shown.
    const int index = backendCombo->findData(int(manager->getBackend()));
    backendCombo->setCurrentIndex(index < 0 ? 0 : index);
    shownBackend = backendCombo->currentData().toInt();
    showFieldsOf(shownBackend);
    connect(backendCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AISettingsDialog::onBackendSelected);
}

// Parked edits win over the manager's stored values, even where the user emptied a field.
void AISettingsDialog::showFieldsOf(int backend)
{
    const auto value = static_cast<AIChatManager::AIBackend>(backend);
    const Fields fields = edited.value(backend, Fields{manager->apiKeyOf(value), manager->endpointOf(value), manager->modelOf(value)});
    keyEdit->setText(fields.key);
    endpointEdit->setText(fields.endpoint);
    modelEdit->setText(fields.model);
    fillDefaults(backend);
}

void AISettingsDialog::onBackendSelected(int)
{
    // The combo has already moved on, but shownBackend still names the old entry. Going from
    // DeepSeek to Claude, the typed text is stored under DeepSeek before shownBackend becomes
    // Claude.
    edited.insert(shownBackend, Fields{keyEdit->text(), endpointEdit->text(), modelEdit->text()});
    shownBackend = backendCombo->currentData().toInt();
    showFieldsOf(shownBackend);
}

void AISettingsDialog::fillDefaults(int backend)
{
    // Mock and Local get no defaults, so their empty fields stay empty. For the others, a model
    // cleared before switching away comes back as the default on return.
    if (backend != AIChatManager::OpenAI && backend != AIChatManager::DeepSeek && backend != AIChatManager::Claude)
        return;
    const auto value = static_cast<AIChatManager::AIBackend>(backend);
    if (endpointEdit->text().isEmpty())
        endpointEdit->setText(AIChatManager::defaultEndpoint(value));
    if (modelEdit->text().isEmpty())
        modelEdit->setText(AIChatManager::defaultModel(value));
}

void AISettingsDialog::applyAndAccept()
{
    // The setters below take no back end argument, so the choice is made first.
    manager->setBackend(static_cast<AIChatManager::AIBackend>(backendCombo->currentData().toInt()));
    // An emptied key field removes the key; a key of blanks is no key.
    manager->setApiKey(keyEdit->text().trimmed());
    const QString endpoint = endpointEdit->text().trimmed();
    // Unlike the key, a blank endpoint or model is skipped and the manager keeps its value.
    if (!endpoint.isEmpty())
        manager->setEndpoint(endpoint);
    const QString model = modelEdit->text().trimmed();
    if (!model.isEmpty())
        manager->setModel(model);
    // Values are read back from the manager, so skipped blanks are logged as what is in force; the
    // key is left out.
    spdlog::info("AI设置已更新: 后端={}, 端点={}, 模型={}", static_cast<int>(manager->getBackend()),
                 chat_completion::displayUrl(QUrl(manager->getEndpoint())).toStdString(), manager->getModel().toStdString());
    userDialogs.get().information(this, QStringLiteral("成功"), QStringLiteral("AI设置已保存！\n\n现在可以使用真实的AI模型了。"));
    accept();
}
