#include "assistant/node_ai_assistant.h"

#include "assistant/ai_chat_manager.h"
#include "assistant/ai_settings_dialog.h"
#include "assistant/chat_panel_parts.h"
#include "assistant/node_context_text.h"
#include "dialogs/long_text_field.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/wrapping_row_layout.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const kIdleStatusStyle = "color: #888; font-size: 10px;";
const char* const kCopiedStyle = "color: #4CAF50; font-size: 10px;";

// How a bubble of each role looks and how wide it may grow.
struct BubbleLook {
    const char* frame;
    const char* text;
    Qt::Alignment side;
    double factor;     // of the scroll area's width
    int fallbackWidth; // while the scroll area has no width yet
};

const BubbleLook& lookOf(int role)
{
    static const BubbleLook user{
        "QFrame {    background-color: #E3F2FD;    border-radius: 10px;    border: 1px solid #90CAF9;}",
        "QTextEdit {    background-color: transparent;    color: #1976D2;    border: none;}", Qt::AlignRight, 0.9, 600};
    static const BubbleLook assistant{
        "QFrame {    background-color: #F5F5F5;    border-radius: 10px;    border: 1px solid #E0E0E0;}",
        "QTextEdit {    background-color: transparent;    color: #212121;    border: none;}", Qt::AlignLeft, 0.95, 650};
    static const BubbleLook system{
        "QFrame {    background-color: #FFF9C4;    border-radius: 10px;    border: 1px solid #FFF176;}",
        "QTextEdit {    background-color: transparent;    color: #F57F17;    font-style: italic;    border: none;}",
        Qt::AlignLeft, 0.98, 700};
    return role == ChatMessage::User ? user : role == ChatMessage::Assistant ? assistant : system;
}

// The status: it asks for the room its text takes on one line and wraps
// only where it gets less. A word-wrapped label otherwise asks for a few
// short lines, so the status stood on two lines beside the buttons however
// wide the panel was.
class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        // The text's width on one line and what the label puts beside it:
        // its contents margins, its margin on either side and its indent. A
        // label with a frame and no indent of its own indents by an x; the
        // input bar's style sheet gives this one a top border, a frame.
        ensurePolished();
        const QFontMetricsF metrics(font());
        int indent = this->indent();
        if (indent < 0 && frameWidth() > 0)
            indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) - 2 * margin();
        const QMargins beside = contentsMargins();
        const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + beside.left() + beside.right()
                          + 2 * margin() + std::max(indent, 0);
        return {width, heightForWidth(width)};
    }
};

// The narrowest a bubble is, and what its frame and margins take of its
// width beside the text.
constexpr int kMinimumBubbleWidth = 120;
constexpr int kBubbleWidthBesideText = 50;

// A bubble's text: wrapped at the width it is given, and as wide as its
// longest line up to that width (with the scroll bar it shows once it holds
// more than its height), so that the bubble around it is laid out at the
// width its text was wrapped for. A field that asked for the usual width
// of a text field instead had its lines run past the bubble's edge.
class BubbleText : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

    QSize sizeHint() const override
    {
        int width = std::min(static_cast<int>(std::ceil(document()->idealWidth())), lineWrapColumnOrWidth());
        if (document()->size().height() > maximumHeight())
            width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return {width + 2 * frameWidth(), QTextEdit::sizeHint().height()};
    }
};

// The text wraps at the given width however wide the field is laid out.
void setTextWidth(QTextEdit* text, double width)
{
    text->setLineWrapMode(QTextEdit::FixedPixelWidth);
    text->setLineWrapColumnOrWidth(static_cast<int>(width));
    text->document()->setTextWidth(width);
    text->updateGeometry();
}

int maximumBubbleWidth(int scrollWidth, const BubbleLook& look)
{
    return scrollWidth >= 1 ? qMax(320, static_cast<int>(scrollWidth * look.factor)) : look.fallbackWidth;
}

QString roleName(int role)
{
    return role == ChatMessage::User ? QStringLiteral("用户")
                                     : role == ChatMessage::Assistant ? QStringLiteral("AI助手") : QStringLiteral("系统");
}

const char* backendName(int backend)
{
    switch (backend) {
    case AIChatManager::OpenAI:
        return "OpenAI";
    case AIChatManager::Claude:
        return "Claude";
    case AIChatManager::DeepSeek:
        return "DeepSeek";
    default:
        return "未知";
    }
}

} // namespace

NodeAIAssistant::NodeAIAssistant(QWidget* parent) : QWidget(parent)
{
    setupUI();
    setupQuickActions();
    connectSignals();
    spdlog::info("NodeAIAssistant created");
}

NodeAIAssistant::~NodeAIAssistant() = default;

NodeAIAssistant* NodeAIAssistant::forNodeEditDialog(std::shared_ptr<Node> node, QDMNodeContentWidget* content,
                                                    QWidget* parent)
{
    auto* panel = new NodeAIAssistant(parent);
    panel->setContentWidget(content);
    if (AIChatManager* manager = AIChatManager::getInstance()) {
        panel->setManager(manager);
        spdlog::info("NodeContentWidget: AI助手已连接到AI管理器");
    } else {
        spdlog::warn("NodeContentWidget: 无法获取AI管理器单例");
    }
    panel->setNode(std::move(node));
    return panel;
}

void NodeAIAssistant::setupUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(5, 5, 5, 5);
    mainLayout->setSpacing(5);

    headerWidget = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(headerWidget);
    headerLayout->setContentsMargins(5, 3, 5, 3);
    titleLabel = new QLabel(QStringLiteral("💡 节点AI助手"), headerWidget);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #1976D2;"));
    // The title, which names the node, wraps and has all the room the buttons
    // leave, so they stay at the right: in the node edit dialog's narrow
    // column it is wider than that room, and on one line it was cut.
    titleLabel->setWordWrap(true);
    headerLayout->addWidget(titleLabel, 1);
    auto makeButton = [&](const QString& text, const QString& tip) {
        return chat_panel::addHeaderButton(headerWidget, headerLayout, text, tip);
    };
    quickActionButton = makeButton(QStringLiteral("⚡"), QStringLiteral("快捷操作"));
    quickActionButton->setPopupMode(QToolButton::InstantPopup);
    settingsButton = makeButton(QStringLiteral("⚙️"), QStringLiteral("AI设置"));
    clearButton = makeButton(QStringLiteral("🗑"), QStringLiteral("清空对话"));
    chat_panel::setBarStyle(headerWidget, "QWidget { background-color: #F5F5F5; border-bottom: 1px solid #E0E0E0; }");
    mainLayout->addWidget(headerWidget);

    const chat_panel::MessageColumn column = chat_panel::makeMessageColumn(this);
    scrollArea = column.scrollArea;
    messagesWidget = column.messages;
    messagesLayout = column.layout;
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Where the host gives the panel less height than it asks (the node edit
    // dialog at its smallest), the conversation, which scrolls, gives way
    // first: the input field, the status and the buttons keep their room.
    scrollArea->setSizePolicy(scrollArea->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    mainLayout->addWidget(scrollArea, 1);

    inputArea = new QWidget(this);
    chat_panel::setBarStyle(inputArea, "QWidget { background-color: #FAFAFA; border-top: 1px solid #E0E0E0; }");
    auto* inputLayout = new QVBoxLayout(inputArea);
    inputLayout->setContentsMargins(5, 5, 5, 5);
    inputLayout->setSpacing(3);
    inputEdit = new QTextEdit(inputArea);
    inputEdit->setPlaceholderText(QStringLiteral("询问关于此节点的问题..."));
    inputEdit->setFixedHeight(60);
    inputEdit->setStyleSheet(QStringLiteral(
        "QTextEdit {    border: 1px solid #BDBDBD;    border-radius: 3px;    padding: 5px;    background-color: white;}"));
    inputLayout->addWidget(inputEdit);
    // The status, the count and the buttons share one row where it has
    // room; in a narrower panel the buttons move onto a line of their own
    // (the stretch before them keeps them at the right) and the status wraps
    // beside the count, so nothing is cut or drawn over the input field.
    statusLabel = new StatusLabel(inputArea);
    statusLabel->setWordWrap(true);
    statusLabel->setStyleSheet(QString::fromUtf8(kIdleStatusStyle));
    charCountLabel = new QLabel(QStringLiteral("0字"), inputArea);
    charCountLabel->setStyleSheet(QString::fromUtf8(kIdleStatusStyle));
    charCountLabel->setToolTip(QStringLiteral("输入字数统计"));
    summaryButton = new QPushButton(QStringLiteral("📊 生成分析报告"), inputArea);
    summaryButton->setToolTip(QStringLiteral("生成节点分析报告"));
    summaryButton->setStyleSheet(QStringLiteral(
        "QPushButton {    background-color: #4CAF50;    color: white;    border: none;    border-radius: 3px;    padding: 5px "
        "15px;    font-weight: bold;}QPushButton:hover { background-color: #45a049; }QPushButton:pressed { "
        "background-color: #3d8b40; }QPushButton:disabled { background-color: #BDBDBD; }"));
    sendButton = new QPushButton(QStringLiteral("发送"), inputArea);
    sendButton->setStyleSheet(QStringLiteral(
        "QPushButton {    background-color: #1976D2;    color: white;    border: none;    border-radius: 3px;    padding: 5px "
        "15px;    font-weight: bold;}QPushButton:hover { background-color: #1565C0; }QPushButton:pressed { "
        "background-color: #0D47A1; }QPushButton:disabled { background-color: #BDBDBD; }"));
    auto* row = new WrappingRowLayout;
    inputLayout->addLayout(row);
    auto* info = new QHBoxLayout;
    info->addWidget(statusLabel);
    info->addWidget(charCountLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(summaryButton);
    buttons->addWidget(sendButton);
    row->addLayout(info);
    row->addLayout(buttons);
    mainLayout->addWidget(inputArea);
}

void NodeAIAssistant::setupQuickActions()
{
    quickActionMenu = new QMenu(this);
    analyzeAction = quickActionMenu->addAction(QStringLiteral("🔍 分析节点动作需求与功能"));
    quickActionMenu->addSeparator();
    generateCodeAction = quickActionMenu->addAction(QStringLiteral("⚙️ 生成控制代码"));
    optimizeAction = quickActionMenu->addAction(QStringLiteral("💡 优化节点配置"));
    explainAction = quickActionMenu->addAction(QStringLiteral("📖 解释节点功能"));
    connectAction = quickActionMenu->addAction(QStringLiteral("🔗 建议连接方式"));
    quickActionButton->setMenu(quickActionMenu);
}

QList<QAction*> NodeAIAssistant::quickActions() const
{
    return {analyzeAction, generateCodeAction, optimizeAction, explainAction, connectAction};
}

void NodeAIAssistant::connectSignals()
{
    connect(summaryButton, &QPushButton::clicked, this, &NodeAIAssistant::onGenerateSummary);
    connect(sendButton, &QPushButton::clicked, this, &NodeAIAssistant::onSendMessage);
    connect(clearButton, &QToolButton::clicked, this, &NodeAIAssistant::onClearChat);
    connect(settingsButton, &QToolButton::clicked, this, &NodeAIAssistant::showAISettings);
    connect(inputEdit, &QTextEdit::textChanged, this, &NodeAIAssistant::updateCharCount);
    connect(analyzeAction, &QAction::triggered, this, &NodeAIAssistant::analyzeNodeActionsAndFunctions);
    connect(generateCodeAction, &QAction::triggered, this, [this] { sendQuickAction(&node_prompts::generateCode); });
    connect(optimizeAction, &QAction::triggered, this, [this] { sendQuickAction(&node_prompts::optimize); });
    connect(explainAction, &QAction::triggered, this, [this] { sendQuickAction(&node_prompts::explain); });
    connect(connectAction, &QAction::triggered, this, [this] { sendQuickAction(&node_prompts::suggestConnections); });
    inputEdit->installEventFilter(this);
    // The column narrows without the panel being resized when its scroll
    // bar appears; the bubbles follow it.
    scrollArea->viewport()->installEventFilter(this);
}

bool NodeAIAssistant::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputEdit && chat_panel::isSendKey(event)) {
        onSendMessage();
        return true;
    }
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize)
        fitBubbles();
    return QWidget::eventFilter(watched, event);
}

// ---- service and node ----------------------------------------------------------------

void NodeAIAssistant::setManager(AIChatManager* value)
{
    if (manager)
        disconnect(manager, nullptr, this, nullptr);
    manager = value;
    if (!manager) {
        spdlog::warn("NodeAIAssistant: AI管理器为空");
        return;
    }
    const bool connected =
        connect(manager, &AIChatManager::messageReceived, this, &NodeAIAssistant::onMessageReceived, Qt::QueuedConnection)
        && connect(manager, &AIChatManager::errorOccurred, this, &NodeAIAssistant::onError, Qt::QueuedConnection)
        && connect(manager, &AIChatManager::processingStarted, this, [this] { onProcessing(true); }, Qt::QueuedConnection)
        && connect(manager, &AIChatManager::processingFinished, this, [this] { onProcessing(false); },
                   Qt::QueuedConnection);
    if (!connected) {
        spdlog::error("NodeAIAssistant: AI管理器连接失败，信号连接失败");
        return;
    }
    spdlog::info("NodeAIAssistant: AI管理器已连接，信号连接成功");
    const int backend = manager->getBackend();
    if (backend == AIChatManager::Mock) {
        statusLabel->setText(QStringLiteral("⚠️ 当前为模拟模式，请配置真实AI后端"));
    } else {
        statusLabel->setText(QStringLiteral("✅ AI后端: %1 | 模型: %2").arg(QString::fromUtf8(backendName(backend)), manager->getModel()));
        spdlog::info("NodeAIAssistant: 当前AI后端={}, 模型={}", backendName(backend), manager->getModel().toStdString());
    }
}

void NodeAIAssistant::setNode(std::shared_ptr<Node> value)
{
    node = value;
    if (!value)
        return;
    titleLabel->setText(QStringLiteral("💡 %1 - AI助手").arg(value->getTitle()));
    spdlog::info("NodeAIAssistant: 设置节点 - {}", value->getTitle().toStdString());
}

void NodeAIAssistant::setContentWidget(QDMNodeContentWidget* widget)
{
    contentWidget = widget;
}

QString NodeAIAssistant::buildNodeContext()
{
    const std::shared_ptr<Node> current = node.lock();
    if (!current)
        return QString();
    // The view shows the open edit dialog's fields, but its property and
    // object tables and its socket counts reach the node only with the
    // dialog's write-back: taken first, the assistant is told the node the
    // user sees.
    if (const std::shared_ptr<Scene> scene = current->getScene().lock())
        scene->commitPendingEdits();
    return nodeContextText(NodeContextSource::of(*current, contentWidget.data()));
}

// ---- requests -------------------------------------------------------------------------

void NodeAIAssistant::onSendMessage()
{
    if (!manager) {
        statusLabel->setText(QStringLiteral("AI管理器未初始化"));
        spdlog::warn("NodeAIAssistant: 尝试发送消息，但AI管理器未初始化");
        return;
    }
    const QString question = inputEdit->toPlainText().trimmed();
    if (question.isEmpty()) {
        spdlog::debug("NodeAIAssistant: 输入为空，忽略发送");
        return;
    }
    spdlog::info("NodeAIAssistant: 发送消息，内容长度={}", question.length());
    QString message = question;
    if (!node.expired()) {
        const QString context = buildNodeContext();
        message = node_prompts::questionWithContext(question, context);
        const QString code = contentWidget ? contentWidget->getProgramCode() : QString();
        if (code.isEmpty())
            spdlog::info("NodeAIAssistant: 已添加节点上下文（无程序代码），总长度={} 字符", message.length());
        else if (context.contains(code.left(100)))
            spdlog::info("NodeAIAssistant: 已添加节点上下文（包含程序代码），总长度={} 字符", message.length());
        else
            spdlog::error("NodeAIAssistant: 警告！程序代码未正确包含在上下文中");
    }
    manager->sendMessage(message);
    inputEdit->clear();
}

void NodeAIAssistant::sendQuickAction(QString (*prompt)(const QString&))
{
    if (manager)
        manager->sendMessage(prompt(buildNodeContext()));
}

void NodeAIAssistant::analyzeNodeActionsAndFunctions()
{
    if (!manager) {
        statusLabel->setText(QStringLiteral("AI管理器未初始化"));
        spdlog::warn("NodeAIAssistant: AI管理器未初始化，无法分析节点");
        addMessageBubble(ChatMessage::notice(ChatMessage::System,
                                             QStringLiteral("❌ 错误: AI管理器未初始化，无法进行分析。请检查AI配置。")));
        return;
    }
    const std::shared_ptr<Node> current = node.lock();
    if (!current) {
        statusLabel->setText(QStringLiteral("节点未设置"));
        spdlog::warn("NodeAIAssistant: 节点未设置，无法分析");
        addMessageBubble(ChatMessage::notice(ChatMessage::System,
                                             QStringLiteral("❌ 错误: 节点未设置，无法进行分析。请先选择一个节点。")));
        return;
    }
    spdlog::info("NodeAIAssistant: 开始分析节点动作需求与功能，节点ID={}", current->id);
    const QString context = buildNodeContext();
    spdlog::info("NodeAIAssistant: 节点上下文长度={} 字符", context.length());
    const QString code = contentWidget ? contentWidget->getProgramCode() : QString();
    if (!code.isEmpty())
        spdlog::info("NodeAIAssistant: 节点上下文包含程序代码，代码长度={} 字符", code.length());
    else
        spdlog::warn("NodeAIAssistant: 节点上下文不包含程序代码（代码为空）");
    if (spdlog::should_log(spdlog::level::debug))
        spdlog::debug("NodeAIAssistant: 节点上下文内容:\n{}", context.toStdString());
    const QString request = node_prompts::analysis(context);
    spdlog::info("NodeAIAssistant: 发送分析请求，提示词长度={}", request.length());
    manager->sendMessage(request);
}

void NodeAIAssistant::onGenerateSummary()
{
    if (!manager) {
        statusLabel->setText(QStringLiteral("AI管理器未初始化"));
        spdlog::warn("NodeAIAssistant: 尝试生成分析报告，但AI管理器未初始化");
        return;
    }
    const QString code = contentWidget ? contentWidget->getProgramCode() : QString();
    if (code.trimmed().isEmpty()) {
        statusLabel->setText(QStringLiteral("程序代码为空，无法生成分析报告"));
        spdlog::info("NodeAIAssistant: 程序代码为空，无法生成分析报告");
        return;
    }
    spdlog::info("NodeAIAssistant: 用户点击生成分析报告按钮");
    generateControlSummary(code);
}

void NodeAIAssistant::generateControlSummary(const QString& code)
{
    if (!manager) {
        spdlog::warn("NodeAIAssistant: AI管理器未初始化，无法生成控制总结");
        return;
    }
    if (code.trimmed().isEmpty()) {
        spdlog::info("NodeAIAssistant: 程序代码为空，跳过控制总结生成");
        return;
    }
    spdlog::info("NodeAIAssistant: 开始生成控制总结，程序代码长度: {}", code.length());
    manager->sendMessage(node_prompts::controlSummary(buildNodeContext(), code));
}

// ---- what the service tells ------------------------------------------------------------

void NodeAIAssistant::onMessageReceived(const ChatMessage& msg)
{
    spdlog::debug("NodeAIAssistant: 收到消息，角色={}, 内容长度={}", static_cast<int>(msg.role), msg.content.length());
    addMessageBubble(msg);
    QTimer::singleShot(50, this, &NodeAIAssistant::scrollToBottom);
    if (msg.role == ChatMessage::Assistant && msg.content.contains(QStringLiteral("```")))
        emit codeGenerated(msg.content);
}

void NodeAIAssistant::onError(const QString& error)
{
    addMessageBubble(chat_panel::errorNotice(error));
}

void NodeAIAssistant::onProcessing(bool started)
{
    processing = started;
    for (QWidget* widget : {static_cast<QWidget*>(summaryButton), static_cast<QWidget*>(sendButton),
                            static_cast<QWidget*>(inputEdit), static_cast<QWidget*>(clearButton)})
        widget->setEnabled(!started);
    if (started) {
        statusLabel->setText(QStringLiteral("💭 AI正在思考..."));
        statusLabel->setStyleSheet(QStringLiteral("color: #1976D2; font-size: 10px; font-weight: bold;"));
    } else {
        statusLabel->clear();
        statusLabel->setStyleSheet(QString::fromUtf8(kIdleStatusStyle));
    }
}

void NodeAIAssistant::updateCharCount()
{
    const int count = inputEdit->toPlainText().length();
    charCountLabel->setText(QStringLiteral("%1字").arg(count));
    if (count > 1000) {
        charCountLabel->setStyleSheet(QStringLiteral("color: #F57C00; font-size: 10px; font-weight: bold;"));
        charCountLabel->setToolTip(QStringLiteral("当前字数: %1 (建议控制在1000字以内)").arg(count));
    } else {
        charCountLabel->setStyleSheet(QString::fromUtf8(kIdleStatusStyle));
        charCountLabel->setToolTip(QStringLiteral("当前字数: %1").arg(count));
    }
}

// ---- bubbles ----------------------------------------------------------------------------

void NodeAIAssistant::fitTextHeight(QTextEdit* text) const
{
    const int height = static_cast<int>(text->document()->size().height()) + 20;
    text->setMinimumHeight(qBound(25, height, 500));
}

// The widest a bubble of the role may be: the share of the scroll area its
// role asks for, but no wider than the column has inside its margins, so its
// text and time stay in view in a narrow panel.
int NodeAIAssistant::bubbleWidthFor(int role) const
{
    const int asked = maximumBubbleWidth(scrollArea->width(), lookOf(role));
    const int column = scrollArea->viewport()->width();
    if (scrollArea->width() < 1 || column < 1)
        return asked;
    const QMargins margins = messagesLayout->contentsMargins();
    return qMax(kMinimumBubbleWidth, qMin(asked, column - margins.left() - margins.right()));
}

void NodeAIAssistant::fitBubble(QFrame* bubble, int role) const
{
    const int maximum = bubbleWidthFor(role);
    bubble->setMaximumWidth(maximum);
    if (auto* text = bubble->findChild<QTextEdit*>()) {
        setTextWidth(text, maximum - kBubbleWidthBesideText);
        fitTextHeight(text);
    }
}

void NodeAIAssistant::addMessageBubble(const ChatMessage& message)
{
    const int width = scrollArea->width();
    const BubbleLook& look = lookOf(message.role);
    auto* bubble = new QFrame(messagesWidget);
    bubble->setFrameStyle(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(bubble);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(5);

    auto* text = new BubbleText(bubble);
    text->setReadOnly(true);
    text->setFrameStyle(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A message longer than a text field shows (the context of this node,
    // whose description may have millions of characters) shows its
    // beginning and its length; the bubble keeps the whole for copying.
    text->setPlainText(longtextfield::preview(message.content, longtextfield::kFieldLength));
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setTextWidth(text, width >= 1 ? (width - 50) * 0.9 : 500);
    fitTextHeight(text);
    text->setMaximumHeight(500);
    layout->addWidget(text);

    auto* time = new QLabel(QDateTime::fromMSecsSinceEpoch(message.timestamp).toString(QStringLiteral("hh:mm")), bubble);
    time->setStyleSheet(QStringLiteral("color: #888; font-size: 9px;"));
    layout->addWidget(time, 0, Qt::AlignRight);

    bubble->setStyleSheet(QString::fromUtf8(look.frame));
    text->setStyleSheet(QString::fromUtf8(look.text));
    chat_panel::appendBubble(messagesLayout, bubble, look.side);
    bubble->setMinimumWidth(kMinimumBubbleWidth);
    fitBubble(bubble, message.role);

    bubble->setProperty("messageRole", static_cast<int>(message.role));
    bubble->setProperty("messageContent", message.content);
    bubble->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bubble, &QWidget::customContextMenuRequested, this,
            [this, bubble](const QPoint& pos) { showBubbleContextMenu(pos, bubble); });
    bubble->setCursor(Qt::PointingHandCursor);
    bubbles.append(bubble);
    messagesWidget->adjustSize();
}

void NodeAIAssistant::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitBubbles();
}

void NodeAIAssistant::fitBubbles()
{
    if (scrollArea->width() >= 1) {
        for (QFrame* bubble : bubbles)
            fitBubble(bubble, bubble->property("messageRole").toInt());
    }
    messagesWidget->adjustSize();
}

void NodeAIAssistant::scrollToBottom()
{
    if (!scrollArea || !messagesWidget)
        return;
    messagesWidget->adjustSize();
    QScrollBar* bar = scrollArea->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
}

void NodeAIAssistant::onClearChat()
{
    if (bubbles.isEmpty()) {
        statusLabel->setText(QStringLiteral("对话已经是空的"));
        return;
    }
    if (dialogs().question(this, QStringLiteral("确认清空"), QStringLiteral("确定要清空所有对话记录吗？\n此操作不可撤销。"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes) {
        spdlog::info("NodeAIAssistant: 用户取消清空对话");
        return;
    }
    chat_panel::removeBubbles(messagesLayout, bubbles);
    if (manager)
        manager->clearHistory();
    statusLabel->setText(QStringLiteral("对话已清空"));
    spdlog::info("NodeAIAssistant: 清空对话");
}

void NodeAIAssistant::showBubbleContextMenu(const QPoint& pos, QFrame* bubble)
{
    if (bubble->property("messageContent").toString().isEmpty())
        return;
    QMenu menu(this);
    QAction* copyOne = menu.addAction(QStringLiteral("📋 复制消息"));
    copyOne->setToolTip(QStringLiteral("复制此消息内容到剪贴板"));
    menu.addSeparator();
    QAction* copyAll = menu.addAction(QStringLiteral("📄 复制所有对话"));
    copyAll->setToolTip(QStringLiteral("复制所有对话内容到剪贴板"));
    QAction* chosen = menu.exec(bubble->mapToGlobal(pos));
    if (chosen == copyOne)
        copyBubbleText(bubble);
    else if (chosen == copyAll)
        copyAllMessages();
}

void NodeAIAssistant::copyBubbleText(QFrame* bubble)
{
    const QString text = bubble->property("messageContent").toString();
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    showCopied(QStringLiteral("✓ 已复制到剪贴板"));
    spdlog::info("NodeAIAssistant: 已复制消息到剪贴板，长度={}", text.length());
}

void NodeAIAssistant::copyAllMessages()
{
    QString all;
    for (QFrame* bubble : bubbles)
        all += QStringLiteral("[%1]: %2\n\n")
                   .arg(roleName(bubble->property("messageRole").toInt()), bubble->property("messageContent").toString());
    QApplication::clipboard()->setText(all);
    showCopied(QStringLiteral("✓ 已复制 %1 条消息").arg(bubbles.size()));
    spdlog::info("NodeAIAssistant: 已复制所有对话到剪贴板，共{}条消息", bubbles.size());
}

void NodeAIAssistant::showCopied(const QString& text)
{
    statusLabel->setText(text);
    statusLabel->setStyleSheet(QString::fromUtf8(kCopiedStyle));
    QTimer::singleShot(3000, this, [this] {
        if (processing)
            return;
        statusLabel->clear();
        statusLabel->setStyleSheet(QString::fromUtf8(kIdleStatusStyle));
    });
}

// ---- settings ---------------------------------------------------------------------------

void NodeAIAssistant::showAISettings()
{
    if (!manager) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("AI管理器未初始化"));
        return;
    }
    AISettingsDialog dialog(manager);
    dialog.setUserDialogs(userDialogs.shared());
    if (settingsRunner)
        settingsRunner(dialog);
    else
        dialog.exec();
}
