#pragma once

#include "assistant/chat_message.h"
#include "dialogs/user_dialogs.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AIChatManager;
class AISettingsDialog;
class Node;
class QAction;
class QDMNodeContentWidget;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// A conversation with the assistant about one node: every question carries
// the node's description text. A standalone widget, so any host (the node
// edit dialog, the node editor page) embeds it in a tab and hands it the
// node, its content view and a chat service.
class NodeAIAssistant : public QWidget {
    Q_OBJECT

public:
    explicit NodeAIAssistant(QWidget* parent = nullptr);
    ~NodeAIAssistant() override;

    // The panel of the node edit dialog's tab: about `node` and its content
    // view, over the process-wide chat service.
    static NodeAIAssistant* forNodeEditDialog(std::shared_ptr<Node> node, QDMNodeContentWidget* content,
                                              QWidget* parent);

    void setManager(AIChatManager* manager);
    void setNode(std::shared_ptr<Node> node);
    void setContentWidget(QDMNodeContentWidget* widget);
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs) { userDialogs.set(std::move(dialogs)); }
    // Runs the settings dialog; modal by default (tests fill it in instead).
    using SettingsRunner = std::function<void(AISettingsDialog&)>;
    void setSettingsRunner(SettingsRunner runner) { settingsRunner = std::move(runner); }

    // The node description text of the current node; empty without one.
    // What an open edit dialog has not written back yet is written first.
    QString buildNodeContext();

    // Copies a bubble's text, or the whole conversation, to the clipboard.
    void copyBubbleText(QFrame* bubble);
    void copyAllMessages();

    // For hosts and tests.
    QLabel* titleTextLabel() const { return titleLabel; }
    QLabel* statusTextLabel() const { return statusLabel; }
    QLabel* charCountTextLabel() const { return charCountLabel; }
    QTextEdit* inputField() const { return inputEdit; }
    QPushButton* sendPushButton() const { return sendButton; }
    QPushButton* summaryPushButton() const { return summaryButton; }
    QToolButton* clearToolButton() const { return clearButton; }
    QScrollArea* messagesScrollArea() const { return scrollArea; }
    const QList<QFrame*>& messageBubbles() const { return bubbles; }
    QList<QAction*> quickActions() const;
    bool isProcessing() const { return processing; }
    // The ⚙️ button's settings dialog over the panel's service.
    void showAISettings();

signals:
    void codeGenerated(const QString& code);

public slots:
    void onSendMessage();
    void onClearChat();
    void onGenerateSummary();
    void onMessageReceived(const ChatMessage& msg);
    void onError(const QString& error);
    void onProcessing(bool started);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUI();
    void setupQuickActions();
    void connectSignals();
    void updateCharCount();
    void addMessageBubble(const ChatMessage& message);
    void showBubbleContextMenu(const QPoint& pos, QFrame* bubble);
    void scrollToBottom();
    void analyzeNodeActionsAndFunctions();
    void generateControlSummary(const QString& code);
    void sendQuickAction(QString (*prompt)(const QString&));
    void showCopied(const QString& text);
    void fitTextHeight(QTextEdit* text) const;
    // The widest a bubble of the role may be in the column as it is now.
    int bubbleWidthFor(int role) const;
    void fitBubble(QFrame* bubble, int role) const;
    void fitBubbles();
    UserDialogs& dialogs() { return userDialogs.get(); }

    AIChatManager* manager = nullptr;
    std::weak_ptr<Node> node;
    QPointer<QDMNodeContentWidget> contentWidget;
    QVBoxLayout* mainLayout = nullptr;
    QWidget* headerWidget = nullptr;
    QLabel* titleLabel = nullptr;
    QToolButton* quickActionButton = nullptr;
    QToolButton* settingsButton = nullptr;
    QToolButton* clearButton = nullptr;
    QMenu* quickActionMenu = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* messagesWidget = nullptr;
    QVBoxLayout* messagesLayout = nullptr;
    QList<QFrame*> bubbles;
    QWidget* inputArea = nullptr;
    QTextEdit* inputEdit = nullptr;
    QPushButton* summaryButton = nullptr;
    QPushButton* sendButton = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* charCountLabel = nullptr;
    QAction* analyzeAction = nullptr;
    QAction* generateCodeAction = nullptr;
    QAction* optimizeAction = nullptr;
    QAction* explainAction = nullptr;
    QAction* connectAction = nullptr;
    bool processing = false;
    UserDialogsHolder userDialogs;
    SettingsRunner settingsRunner;
};
