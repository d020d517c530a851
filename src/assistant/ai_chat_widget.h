#pragma once

#include "assistant/chat_message.h"
#include "dialogs/user_dialogs.h"

#include <QClipboard>
#include <QFrame>
#include <QList>
#include <QWidget>

#include <memory>

class AIChatManager;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// One message of the chat panel: a rounded frame coloured by role with the
// escaped text and the time.
class ChatBubble : public QFrame {
    Q_OBJECT

public:
    ChatBubble(const ChatMessage& message, QWidget* parent = nullptr);

    void setMessage(const ChatMessage& message);
    void updateBubbleWidth(int width);
    const ChatMessage& chatMessage() const { return message; }
    QLabel* textLabelWidget() const { return textLabel; }
    QLabel* timeLabelWidget() const { return timeLabel; }

    static QString formatTime(qint64 timestamp);
    // The text as the label shows it: &, < and > escaped, line feeds as <br>.
    static QString displayText(const QString& content);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The label's copy keys and its context menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUI();
    // Puts the message's text into the label, breakable where it is wider
    // than the label.
    void showText();
    void adjustTextHeight();
    QString selectionAsShown() const;
    // The selected text without the break points showText put into
    // overlong tokens.
    QString selectedMessageText() const;
    void copySelection() const;
    // The label's menu: "复制(&C)", enabled while text is selected.
    void showCopyMenu(const QPoint& globalPos);
    // What the label itself copied (into the X11 selection) without those
    // break points.
    void dropBreakPointsFromCopy(QClipboard::Mode mode);

    ChatMessage message;
    QLabel* textLabel = nullptr;
    QLabel* timeLabel = nullptr;
    QVBoxLayout* layout = nullptr;
};

// The main window's chat panel: the conversation of a chat service as
// bubbles, the back-end choice, the input field, two quick commands, and
// clearing, saving and loading the history.
class AIChatWidget : public QWidget {
    Q_OBJECT

public:
    explicit AIChatWidget(QWidget* parent = nullptr);
    ~AIChatWidget() override;

    void setManager(AIChatManager* manager);
    // Modal questions go through this seam (tests answer them).
    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);

    // For the host and tests.
    QComboBox* backendComboBox() const { return backendCombo; }
    QTextEdit* inputField() const { return inputEdit; }
    QPushButton* sendPushButton() const { return sendButton; }
    QLabel* statusTextLabel() const { return statusLabel; }
    QWidget* typingIndicatorWidget() const { return typingIndicator; }
    QScrollArea* messagesScrollArea() const { return scrollArea; }
    const QList<ChatBubble*>& chatBubbles() const { return bubbles; }
    QAction* analyzeCommand() const { return analyzeAction; }
    QAction* optimizeCommand() const { return optimizeAction; }

    // Combo index <-> back end.
    static int backendToIndex(int backend);
    static int indexToBackend(int index);

public slots:
    void onSendMessage();
    void onMessageReceived(const ChatMessage& msg);
    void onError(const QString& error);
    void onProcessingStarted();
    void onProcessingFinished();
    void onBackendChanged(int index);
    void onClearHistory();
    void onSaveHistory();
    void onLoadHistory();
    void onInputTextChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUI();
    void setupQuickCommands();
    void connectSignals();
    void addMessageBubble(const ChatMessage& message);
    void removeAllBubbles();
    void clearChat();
    void scrollToBottom();
    void showTypingIndicator();
    void hideTypingIndicator();
    void analyzeCurrentProject();
    void suggestOptimization();
    void showBackend(int backend);
    int bubbleWidthLimit(const ChatMessage& message) const;
    void fitBubblesToViewport();
    UserDialogs& dialogs() { return userDialogs.get(); }

    AIChatManager* manager = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QWidget* headerWidget = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QLabel* titleLabel = nullptr;
    QComboBox* backendCombo = nullptr;
    QToolButton* clearButton = nullptr;
    QToolButton* saveButton = nullptr;
    QToolButton* loadButton = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* messagesWidget = nullptr;
    QVBoxLayout* messagesLayout = nullptr;
    QList<ChatBubble*> bubbles;
    QWidget* inputArea = nullptr;
    QVBoxLayout* inputLayout = nullptr;
    QTextEdit* inputEdit = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QPushButton* sendButton = nullptr;
    QToolButton* quickCommandButton = nullptr;
    QMenu* quickCommandMenu = nullptr;
    QLabel* statusLabel = nullptr;
    QWidget* typingIndicator = nullptr;
    QAction* analyzeAction = nullptr;
    QAction* optimizeAction = nullptr;
    bool autoScroll = true;
    // Set by a scroll to the newest bubble, cleared when the user scrolls.
    bool followNewest = false;
    int maxBubbles = 100;
    UserDialogsHolder userDialogs;
};
