#include "assistant/ai_chat_widget.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/chat_panel_parts.h"
#include "dialogs/long_text_field.h"
#include "dialogs/user_dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const kWelcome =
    "👋 您好！我是AI编程助手。\n\n我可以帮助您：\n• 分析项目结构\n• 生成代码建议\n• 优化节点连接\n• 调试问题\n\n有什么我可以帮到您的吗？";
const char* const kCleared = "对话已清空。有什么我可以帮到您的吗？";
const char* const kHistoryFilter = "JSON文件 (*.json)";

// Combo index -> back end; the back end's index is its position here.
constexpr int kBackendOfIndex[] = {AIChatManager::Mock, AIChatManager::OpenAI, AIChatManager::DeepSeek,
                                   AIChatManager::Claude, AIChatManager::Local, AIChatManager::Custom};

// The text of a bubble. The column lays a bubble out by the height its text
// needs at the column's whole width, while the bubble takes only the width of
// its text up to its maximum, so a label that answered for the width it was
// asked lost the lines it wraps into at the width it really has. This label
// is as wide as its longest line (up to its maximum width) and answers every
// height for the width it will be given.
class BubbleTextLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const int width = givenWidth();
        return QSize(width, QLabel::heightForWidth(width));
    }

    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, givenWidth())); }

    // The widest the label can be: its maximum width, and no more than its
    // bubble has inside its border and margins (the style sheet's border
    // takes a pixel on each side of what the bubble's maximum leaves).
    int widestWidth() const
    {
        int widest = maximumWidth();
        const QWidget* bubble = parentWidget();
        if (bubble && bubble->layout() && bubble->maximumWidth() < QWIDGETSIZE_MAX) {
            const QMargins frame = bubble->contentsMargins();
            const QMargins inner = bubble->layout()->contentsMargins();
            widest = std::min(widest,
                              bubble->maximumWidth() - frame.left() - frame.right() - inner.left() - inner.right());
        }
        return widest;
    }
    // The width the text's lines may take when the label is at its widest.
    int widestLineWidth() const
    {
        const QMargins margins = contentsMargins();
        return std::max(1, widestWidth() - margins.left() - margins.right() - 2 * margin());
    }

private:
    // The width of the longest line unwrapped, as the label lays it out.
    int naturalWidth() const
    {
        if (text() != measuredText || font() != measuredFont) {
            QTextDocument document;
            document.setDocumentMargin(0);
            document.setDefaultFont(font());
            document.setHtml(text());
            const QMargins margins = contentsMargins();
            measuredWidth = int(std::ceil(document.idealWidth())) + margins.left() + margins.right() + 2 * margin();
            measuredText = text();
            measuredFont = font();
        }
        return measuredWidth;
    }
    int givenWidth() const { return std::max(1, std::min(naturalWidth(), widestWidth())); }

    mutable QString measuredText;
    mutable QFont measuredFont;
    mutable int measuredWidth = 0;
};

// Where an overlong token may break: a zero-width space.
constexpr QChar kBreakHere(0x200B);

// Qt's label breaks a line only where a word may end, so a token wider than
// the label (a path, an address, a hash) would run past its right edge and be
// cut off. Such a token gets zero-width spaces between its characters, where
// it may then break; words that fit keep wrapping whole.
QString breakOverlongTokens(const QString& text, const QFontMetrics& metrics, int width)
{
    QString result;
    result.reserve(text.size());
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = lineBreaks.toNextBoundary(); end > start; end = lineBreaks.toNextBoundary()) {
        const QString token = text.mid(start, end - start);
        start = end;
        if (metrics.horizontalAdvance(token.trimmed()) <= width) {
            result += token;
            continue;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, token);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to > from; to = characters.toNextBoundary()) {
            if (from > 0)
                result += kBreakHere;
            result += token.mid(from, to - from);
            from = to;
        }
    }
    return result;
}

} // namespace

// ---- ChatBubble ---------------------------------------------------------------

ChatBubble::ChatBubble(const ChatMessage& message, QWidget* parent) : QFrame(parent), message(message)
{
    setupUI();
    setMessage(message);
}

void ChatBubble::setupUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    textLabel = new BubbleTextLabel(this);
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The text is escaped, so it is always shown as markup: entities render
    // as the characters they stand for and nothing the service sent is markup.
    textLabel->setTextFormat(Qt::RichText);
    textLabel->setStyleSheet(QStringLiteral("background-color: transparent;"));
    layout->addWidget(textLabel);
    timeLabel = new QLabel(this);
    timeLabel->setStyleSheet(QStringLiteral("color: #888; font-size: 10px;"));
    layout->addWidget(timeLabel, 0, Qt::AlignRight);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Ctrl+C and the menu's 复制 copy the message's text; the label itself
    // puts what it shows, break points included, into the X11 selection.
    textLabel->installEventFilter(this);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &ChatBubble::dropBreakPointsFromCopy);
}

// The label's selection as plain text, the way the label writes it (line
// breaks as line feeds, no-break spaces as spaces).
QString ChatBubble::selectionAsShown() const
{
    QString selected = textLabel->selectedText();
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::Nbsp, QLatin1Char(' '));
    return selected;
}

// A message that holds zero-width spaces of its own is copied as shown.
QString ChatBubble::selectedMessageText() const
{
    const QString shown = selectionAsShown();
    return message.content.contains(kBreakHere) ? shown : QString(shown).remove(kBreakHere);
}

void ChatBubble::copySelection() const
{
    if (textLabel->hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedMessageText());
}

void ChatBubble::showCopyMenu(const QPoint& globalPos)
{
    // Not a child of the label: the label's style sheet would dress the
    // menu too (its transparent background drew it black).
    auto* menu = new QMenu(textLabel->window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("复制(&C)"), this, &ChatBubble::copySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(textLabel->hasSelectedText());
    menu->popup(globalPos);
}

bool ChatBubble::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != textLabel)
        return QFrame::eventFilter(watched, event);
    const auto isCopyKey = [event] { return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy); };
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A shortcut of the window for the same keys (the main window
        // copies nodes with Ctrl+C) would otherwise take the key first.
        if (textLabel->hasSelectedText() && isCopyKey()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (isCopyKey()) {
            copySelection();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        showCopyMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void ChatBubble::dropBreakPointsFromCopy(QClipboard::Mode mode)
{
    if (!textLabel->hasSelectedText() || message.content.contains(kBreakHere))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    // Only what was copied from this label.
    if (!copied.contains(kBreakHere) || copied != selectionAsShown())
        return;
    clipboard->setText(selectedMessageText(), mode);
}

QString ChatBubble::displayText(const QString& content)
{
    QString text = content;
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return text;
}

void ChatBubble::setMessage(const ChatMessage& value)
{
    message = value;
    timeLabel->setText(formatTime(message.timestamp));
    struct Look {
        const char* bubble;
        const char* text;
    };
    static const Look user{"ChatBubble {    background-color: #E3F2FD;    border-radius: 12px;    border: 1px solid #90CAF9;}",
                           "background-color: transparent; color: #1976D2; font-size: 13px;"};
    static const Look assistant{
        "ChatBubble {    background-color: #F5F5F5;    border-radius: 12px;    border: 1px solid #E0E0E0;}",
        "background-color: transparent; color: #212121; font-size: 13px;"};
    static const Look system{"ChatBubble {    background-color: #FFF9C4;    border-radius: 12px;    border: 1px solid #FFF176;}",
                             "background-color: transparent; color: #F57F17; font-style: italic; font-size: 13px;"};
    const Look& look = message.role == ChatMessage::User ? user : message.role == ChatMessage::Assistant ? assistant : system;
    setStyleSheet(QString::fromUtf8(look.bubble));
    textLabel->setStyleSheet(QString::fromUtf8(look.text));
    showText();
}

// The text is laid out for the label's width in the label's font; the style
// sheets set the font's size and the bubble's border, so the bubble is
// polished before it is measured. A message longer than a text field shows
// (the context of a node whose description has millions of characters,
// which the label would lay out in one piece for minutes) shows its
// beginning and its length; the message itself stays whole.
void ChatBubble::showText()
{
    QString content = longtextfield::preview(message.content, longtextfield::kFieldLength);
    const auto* label = static_cast<const BubbleTextLabel*>(textLabel);
    if (label->maximumWidth() < QWIDGETSIZE_MAX) {
        ensurePolished();
        content = breakOverlongTokens(content, label->fontMetrics(), label->widestLineWidth());
    }
    const QString text = displayText(content);
    if (text != textLabel->text())
        textLabel->setText(text);
    adjustTextHeight();
}

QString ChatBubble::formatTime(qint64 timestamp)
{
    const QDateTime time = timestamp == 0 ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(timestamp);
    return time.toString(QStringLiteral("hh:mm"));
}

void ChatBubble::updateBubbleWidth(int width)
{
    setMaximumWidth(width);
    textLabel->setMaximumWidth(width - 24);
    showText();
}

// The label's hints follow its text, font and maximum width; the bubble's
// layout gives it the height of its wrapped text for the width it has.
void ChatBubble::adjustTextHeight()
{
    textLabel->updateGeometry();
}

void ChatBubble::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    adjustTextHeight();
}

// ---- AIChatWidget ---------------------------------------------------------------

AIChatWidget::AIChatWidget(QWidget* parent) : QWidget(parent)
{
    setupUI();
    setupQuickCommands();
    connectSignals();
    spdlog::info("AIChatWidget created");
}

AIChatWidget::~AIChatWidget() = default;

void AIChatWidget::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    userDialogs.set(std::move(dialogs));
}

int AIChatWidget::backendToIndex(int backend)
{
    for (int index = 1; index < int(std::size(kBackendOfIndex)); ++index) {
        if (kBackendOfIndex[index] == backend)
            return index;
    }
    return 0;
}

int AIChatWidget::indexToBackend(int index)
{
    return index >= 1 && index < int(std::size(kBackendOfIndex)) ? kBackendOfIndex[index] : AIChatManager::Mock;
}

void AIChatWidget::setupUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    headerWidget = new QWidget(this);
    headerLayout = new QHBoxLayout(headerWidget);
    headerLayout->setContentsMargins(10, 5, 10, 5);
    titleLabel = new QLabel(QStringLiteral("🤖 AI编程助手"), headerWidget);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; color: #1976D2;"));
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch();
    headerLayout->addWidget(new QLabel(QStringLiteral("后端:"), headerWidget));
    backendCombo = new QComboBox(headerWidget);
    backendCombo->addItems({QStringLiteral("模拟模式"), QStringLiteral("OpenAI API"), QStringLiteral("DeepSeek API"),
                            QStringLiteral("Claude API"), QStringLiteral("本地模型"), QStringLiteral("自定义API")});
    backendCombo->setCurrentIndex(0);
    headerLayout->addWidget(backendCombo);
    auto makeButton = [this](const QString& text, const QString& tip) {
        return chat_panel::addHeaderButton(headerWidget, headerLayout, text, tip);
    };
    clearButton = makeButton(QStringLiteral("清空"), QStringLiteral("清空对话历史"));
    saveButton = makeButton(QStringLiteral("保存"), QStringLiteral("保存对话历史"));
    loadButton = makeButton(QStringLiteral("加载"), QStringLiteral("加载对话历史"));
    chat_panel::setBarStyle(headerWidget, "QWidget { background-color: #FAFAFA; border-bottom: 1px solid #E0E0E0; }");
    mainLayout->addWidget(headerWidget);

    const chat_panel::MessageColumn column = chat_panel::makeMessageColumn(this);
    scrollArea = column.scrollArea;
    messagesWidget = column.messages;
    messagesLayout = column.layout;
    mainLayout->addWidget(scrollArea, 1);

    typingIndicator = new QWidget(this);
    typingIndicator->setFixedHeight(30);
    auto* typingLayout = new QHBoxLayout(typingIndicator);
    auto* typingLabel = new QLabel(QStringLiteral("AI正在思考..."), typingIndicator);
    typingLabel->setStyleSheet(QStringLiteral("color: #888; font-style: italic;"));
    typingLayout->addWidget(typingLabel);
    typingLayout->addStretch();
    typingIndicator->hide();
    mainLayout->addWidget(typingIndicator);

    inputArea = new QWidget(this);
    chat_panel::setBarStyle(inputArea, "QWidget { background-color: #FAFAFA; border-top: 1px solid #E0E0E0; }");
    inputLayout = new QVBoxLayout(inputArea);
    inputLayout->setContentsMargins(10, 10, 10, 10);
    inputLayout->setSpacing(5);
    inputEdit = new QTextEdit(inputArea);
    inputEdit->setPlaceholderText(QStringLiteral("输入您的问题... (Shift+Enter换行, Enter发送)"));
    inputEdit->setFixedHeight(80);
    inputEdit->setStyleSheet(QStringLiteral(
        "QTextEdit {    border: 1px solid #BDBDBD;    border-radius: 5px;    padding: 8px;    background-color: white;}"));
    inputLayout->addWidget(inputEdit);
    buttonLayout = new QHBoxLayout();
    statusLabel = new QLabel(inputArea);
    statusLabel->setStyleSheet(QStringLiteral("color: #888; font-size: 11px;"));
    buttonLayout->addWidget(statusLabel);
    buttonLayout->addStretch();
    quickCommandButton = new QToolButton(inputArea);
    quickCommandButton->setText(QStringLiteral("⚡ 快捷命令"));
    quickCommandButton->setPopupMode(QToolButton::InstantPopup);
    // The bar's top border reaches the button, so Qt draws it from the style
    // sheet, whose box is just as wide as the text: the menu arrow, drawn in
    // the lower right corner, stood over the last character. The padding is
    // the arrow's own room (as wide as the style's menu indicator).
    quickCommandButton->setStyleSheet(QStringLiteral("QToolButton { padding-right: 12px; }"));
    buttonLayout->addWidget(quickCommandButton);
    sendButton = new QPushButton(QStringLiteral("发送"), inputArea);
    sendButton->setStyleSheet(QStringLiteral(
        "QPushButton {    background-color: #1976D2;    color: white;    border: none;    border-radius: 5px;    padding: "
        "8px 20px;    font-weight: bold;}QPushButton:hover {    background-color: #1565C0;}QPushButton:pressed {    "
        "background-color: #0D47A1;}QPushButton:disabled {    background-color: #BDBDBD;}"));
    buttonLayout->addWidget(sendButton);
    inputLayout->addLayout(buttonLayout);
    mainLayout->addWidget(inputArea);

    addMessageBubble(ChatMessage::notice(ChatMessage::Assistant, QString::fromUtf8(kWelcome)));
}

void AIChatWidget::setupQuickCommands()
{
    quickCommandMenu = new QMenu(this);
    analyzeAction = quickCommandMenu->addAction(QStringLiteral("📊 分析项目"));
    optimizeAction = quickCommandMenu->addAction(QStringLiteral("💡 优化建议"));
    connect(analyzeAction, &QAction::triggered, this, &AIChatWidget::analyzeCurrentProject);
    connect(optimizeAction, &QAction::triggered, this, &AIChatWidget::suggestOptimization);
    quickCommandButton->setMenu(quickCommandMenu);
}

void AIChatWidget::connectSignals()
{
    connect(sendButton, &QPushButton::clicked, this, &AIChatWidget::onSendMessage);
    connect(clearButton, &QToolButton::clicked, this, &AIChatWidget::onClearHistory);
    connect(saveButton, &QToolButton::clicked, this, &AIChatWidget::onSaveHistory);
    connect(loadButton, &QToolButton::clicked, this, &AIChatWidget::onLoadHistory);
    connect(backendCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &AIChatWidget::onBackendChanged);
    connect(inputEdit, &QTextEdit::textChanged, this, &AIChatWidget::onInputTextChanged);
    inputEdit->installEventFilter(this);
    // The bubbles' widths follow the viewport, which the scroll area sizes
    // only after the panel itself was resized (on the first show too).
    scrollArea->viewport()->installEventFilter(this);
    // A new bubble makes the column taller only once its layout has run, so
    // the bar follows its growing range to the end until the user moves it.
    QScrollBar* bar = scrollArea->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (followNewest)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this, [this] { followNewest = false; });
}

void AIChatWidget::setManager(AIChatManager* value)
{
    if (manager)
        disconnect(manager, nullptr, this, nullptr);
    manager = value;
    if (!manager)
        return;
    backendCombo->setCurrentIndex(backendToIndex(manager->getBackend()));
    connect(manager, &AIChatManager::messageReceived, this, &AIChatWidget::onMessageReceived, Qt::DirectConnection);
    connect(manager, &AIChatManager::errorOccurred, this, &AIChatWidget::onError, Qt::DirectConnection);
    connect(manager, &AIChatManager::processingStarted, this, &AIChatWidget::onProcessingStarted, Qt::DirectConnection);
    connect(manager, &AIChatManager::processingFinished, this, &AIChatWidget::onProcessingFinished, Qt::DirectConnection);
    // Another writer of the setting (a dialog) changes what the combo shows.
    connect(manager, &AIChatManager::backendChanged, this, &AIChatWidget::showBackend, Qt::DirectConnection);
    spdlog::info("AIChatManager connected to widget");
}

void AIChatWidget::showBackend(int backend)
{
    const QSignalBlocker block(backendCombo);
    backendCombo->setCurrentIndex(backendToIndex(backend));
}

void AIChatWidget::onBackendChanged(int index)
{
    if (!manager)
        return;
    manager->setBackend(static_cast<AIChatManager::AIBackend>(indexToBackend(index)));
    spdlog::info("AI backend changed to: {}", index);
}

bool AIChatWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputEdit && chat_panel::isSendKey(event)) {
        onSendMessage();
        return true;
    }
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize)
        fitBubblesToViewport();
    return QWidget::eventFilter(watched, event);
}

void AIChatWidget::onSendMessage()
{
    if (!manager) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("AI管理器未初始化"));
        return;
    }
    const QString text = inputEdit->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    manager->sendMessage(text);
    inputEdit->clear();
    inputEdit->setFocus();
}

void AIChatWidget::onInputTextChanged()
{
    statusLabel->setText(QStringLiteral("%1 字符").arg(inputEdit->toPlainText().length()));
}

void AIChatWidget::onProcessingStarted()
{
    sendButton->setEnabled(false);
    inputEdit->setEnabled(false);
    statusLabel->setText(QStringLiteral("处理中..."));
    showTypingIndicator();
}

void AIChatWidget::onProcessingFinished()
{
    sendButton->setEnabled(true);
    inputEdit->setEnabled(true);
    statusLabel->clear();
    hideTypingIndicator();
}

void AIChatWidget::showTypingIndicator() { typingIndicator->show(); }
void AIChatWidget::hideTypingIndicator() { typingIndicator->hide(); }

void AIChatWidget::analyzeCurrentProject()
{
    if (manager)
        manager->sendMessage(QStringLiteral("请分析当前项目的结构"));
}

void AIChatWidget::suggestOptimization()
{
    if (manager)
        manager->sendMessage(QStringLiteral("请提供项目优化建议"));
}

void AIChatWidget::onMessageReceived(const ChatMessage& msg)
{
    addMessageBubble(msg);
    scrollToBottom();
}

void AIChatWidget::onError(const QString& error)
{
    addMessageBubble(chat_panel::errorNotice(error));
    scrollToBottom();
}

int AIChatWidget::bubbleWidthLimit(const ChatMessage& message) const
{
    const int viewport = scrollArea->viewport()->width();
    return static_cast<int>(viewport * (message.role == ChatMessage::User ? 0.75 : 0.85));
}

void AIChatWidget::addMessageBubble(const ChatMessage& message)
{
    auto* bubble = new ChatBubble(message, messagesWidget);
    const Qt::Alignment side = message.role == ChatMessage::User ? Qt::AlignRight : Qt::AlignLeft;
    chat_panel::appendBubble(messagesLayout, bubble, side);
    bubble->updateBubbleWidth(bubbleWidthLimit(message));
    bubbles.append(bubble);
    while (bubbles.size() > maxBubbles)
        chat_panel::removeBubble(messagesLayout, bubbles.takeFirst());
}

void AIChatWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitBubblesToViewport();
}

void AIChatWidget::fitBubblesToViewport()
{
    for (ChatBubble* bubble : bubbles)
        bubble->updateBubbleWidth(bubbleWidthLimit(bubble->chatMessage()));
}

void AIChatWidget::scrollToBottom()
{
    if (!autoScroll)
        return;
    followNewest = true;
    scrollArea->verticalScrollBar()->setValue(scrollArea->verticalScrollBar()->maximum());
}

void AIChatWidget::removeAllBubbles()
{
    chat_panel::removeBubbles(messagesLayout, bubbles);
}

void AIChatWidget::clearChat()
{
    removeAllBubbles();
    if (manager)
        manager->clearHistory();
    addMessageBubble(ChatMessage::notice(ChatMessage::Assistant, QString::fromUtf8(kCleared)));
}

void AIChatWidget::onClearHistory()
{
    if (dialogs().question(this, QStringLiteral("确认"), QStringLiteral("确定要清空对话历史吗？"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        clearChat();
}

void AIChatWidget::onSaveHistory()
{
    const QString path =
        dialogs().getSaveFileName(this, QStringLiteral("保存对话历史"), QString(), QString::fromUtf8(kHistoryFilter));
    if (path.isEmpty() || !manager)
        return;
    if (QFileInfo::exists(path)
        && !dialogs().confirmOverwrite(this, QStringLiteral("保存对话历史"),
                                       QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName())))
        return;
    QString error;
    if (!manager->saveHistory(path, &error)) {
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("保存对话历史失败：\n%1").arg(error));
        return;
    }
    dialogs().information(this, QStringLiteral("成功"), QStringLiteral("对话历史已保存"));
}

// The file is read first; only a good file replaces what the panel and the
// service hold.
void AIChatWidget::onLoadHistory()
{
    const QString path =
        dialogs().getOpenFileName(this, QStringLiteral("加载对话历史"), QString(), QString::fromUtf8(kHistoryFilter));
    if (path.isEmpty() || !manager)
        return;
    QString error;
    if (!manager->loadHistory(path, &error)) {
        dialogs().critical(this, QStringLiteral("错误"), QStringLiteral("加载对话历史失败：\n%1").arg(error));
        return;
    }
    removeAllBubbles();
    addMessageBubble(ChatMessage::notice(ChatMessage::Assistant, QString::fromUtf8(kCleared)));
    for (const ChatMessage& message : manager->getHistory())
        addMessageBubble(message);
    scrollToBottom();
    dialogs().information(this, QStringLiteral("成功"), QStringLiteral("对话历史已加载"));
}
