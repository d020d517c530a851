#pragma once

#include "assistant/ai_chat_manager.h"
#include "dialogs/user_dialogs.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QComboBox;
class QLineEdit;

// The assistant settings of one chat service: back end, key (password
// echo), endpoint and model. Each back end shows its own key, endpoint and
// model, so switching the back end never carries one service's key or
// address over to another. OK writes the chosen back end's settings.
class AISettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit AISettingsDialog(AIChatManager* manager, QWidget* parent = nullptr);
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs) { userDialogs.set(std::move(dialogs)); }

    QComboBox* backendBox() const { return backendCombo; }
    QLineEdit* keyField() const { return keyEdit; }
    QLineEdit* endpointField() const { return endpointEdit; }
    QLineEdit* modelField() const { return modelEdit; }

    // The OK button: writes the settings, confirms, accepts.
    void applyAndAccept();

private:
    struct Fields {
        QString key;
        QString endpoint;
        QString model;
    };
    void onBackendSelected(int index);
    void showFieldsOf(int backend);
    void fillDefaults(int backend);

    AIChatManager* manager;
    QComboBox* backendCombo = nullptr;
    QLineEdit* keyEdit = nullptr;
    QLineEdit* endpointEdit = nullptr;
    QLineEdit* modelEdit = nullptr;
    int shownBackend = AIChatManager::Mock;
    QHash<int, Fields> edited;   // fields of back ends left in this dialog
    UserDialogsHolder userDialogs;
};
