/*
 * Runs one chat turn at a time: sendMessage records the user's message and callAI picks the back
 * end. A local answer comes back at once and goes to onApiResponse; a web request is posted and
 * its finished handler ends the turn later. Both routes close through onApiResponse or onApiError,
 * which clear the processing flag and emit the signals a panel listens to. currentReply marks the
 * one live request, and a handler called for another reply does nothing.
 */
#include "assistant/ai_chat_manager.h"

#include "assistant/chat_completion_request.h"
#include "assistant/chat_history_file.h"
#include "assistant/mock_replies.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <spdlog/spdlog.h>

AIChatManager* AIChatManager::s_instance = nullptr;

namespace {

// The log calls format std::string, so Qt texts are converted first.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

AIChatManager::AIChatManager(QObject* parent) : QObject(parent)
{
    // Lets a ChatMessage be carried as a signal argument through queued connections.
    qRegisterMetaType<ChatMessage>();
    networkManager = new QNetworkAccessManager(this);
    spdlog::info("AIChatManager initialized");
}

AIChatManager::~AIChatManager()
{
    if (currentReply) {
        // Disconnect before abort: abort emits finished, which would otherwise run a handler on an
        // object that is being destroyed.
        currentReply->disconnect(this);
        currentReply->abort();
        currentReply->deleteLater();
        currentReply = nullptr;
    }
}

// Made without a parent and not deleted here. A service built through the public constructor is
// separate and does not become this instance.
AIChatManager* AIChatManager::getInstance()
{
    if (!s_instance)
        s_instance = new AIChatManager();
    return s_instance;
}

// Kept as a weak pointer, so the service does not prolong the scene's life. Once the scene is
// gone, lock() returns null and the code behaves as if none had been set.
void AIChatManager::setScene(std::shared_ptr<Scene> value)
{
    scene = value;
    spdlog::debug("Scene set in AIChatManager");
}

// Not owned; this class only tests whether the pointer is null.
void AIChatManager::setProjectManager(ProjectManager* manager)
{
    projectManager = manager;
    spdlog::debug("ProjectManager set in AIChatManager");
}

// ---- settings --------------------------------------------------------------

QString AIChatManager::defaultEndpoint(AIBackend value)
{
    // The default case serves DeepSeek and also the back ends without a web address of their own,
    // as well as numbers that name no back end.
    switch (value) {
    case OpenAI:
        return QStringLiteral("https://api.openai.com/v1/chat/completions");
    case Claude:
        return QStringLiteral("https://api.anthropic.com/v1/messages");
    default:
        return QStringLiteral("https://api.deepseek.com/v1/chat/completions");
    }
}

QString AIChatManager::defaultModel(AIBackend value)
{
    switch (value) {
    case OpenAI:
        return QStringLiteral("gpt-4");
    case Claude:
        return QStringLiteral("claude-3-5-sonnet-20241022");
    default:
        return QStringLiteral("deepseek-chat");
    }
}

// Creates the entry with its default endpoint and model on first use, so a setter can change one
// field and leave the others usable. The reference points into the hash; do not hold it across a
// call that may insert another entry.
AIChatManager::BackendSettings& AIChatManager::settingsOf(AIBackend value)
{
    auto it = backendSettings.find(value);
    if (it == backendSettings.end())
        it = backendSettings.insert(value, BackendSettings{QString(), defaultEndpoint(value), defaultModel(value)});
    return it.value();
}

// Returns a copy and stores nothing, so reading the settings of an untouched back end shows the
// defaults without adding an entry.
AIChatManager::BackendSettings AIChatManager::settingsOf(AIBackend value) const
{
    return backendSettings.value(value, BackendSettings{QString(), defaultEndpoint(value), defaultModel(value)});
}

// Setting the current value again emits nothing, so a listener that writes the value back cannot
// start a loop. A request already on its way keeps the finished handler it was given.
void AIChatManager::setBackend(AIBackend value)
{
    if (backend == value)
        return;
    backend = value;
    emit backendChanged(backend);
}

QString AIChatManager::getApiKey() const { return apiKeyOf(backend); }
QString AIChatManager::getEndpoint() const { return endpointOf(backend); }
QString AIChatManager::getModel() const { return modelOf(backend); }
// A key of blanks only is stored as empty, which callAI treats as no key.
void AIChatManager::setApiKey(const QString& key) { settingsOf(backend).apiKey = key.trimmed(); }
void AIChatManager::setEndpoint(const QString& url) { settingsOf(backend).endpoint = url; }
void AIChatManager::setModel(const QString& name) { settingsOf(backend).model = name; }
QString AIChatManager::apiKeyOf(AIBackend value) const { return settingsOf(value).apiKey; }
QString AIChatManager::endpointOf(AIBackend value) const { return settingsOf(value).endpoint; }
QString AIChatManager::modelOf(AIBackend value) const { return settingsOf(value).model; }

// ---- conversation ------------------------------------------------------------

void AIChatManager::sendMessage(const QString& message)
{
    // Emits the signal directly and not through onApiError, which would clear the flag of the turn
    // still running. The refused message is not added to the history.
    if (processing) {
        spdlog::warn("AIChatManager: AI仍在处理上一个请求");
        emit errorOccurred(QStringLiteral("AI正在处理中，请稍候..."));
        return;
    }
    if (message.trimmed().isEmpty()) {
        spdlog::warn("AIChatManager: 尝试发送空消息，已忽略");
        return;
    }
    // The project context every reply is given reads the nodes as their
    // open edit dialogs show them.
    if (const std::shared_ptr<Scene> project = scene.lock())
        project->commitPendingEdits();
    spdlog::info("AIChatManager: 收到用户消息，长度={} 字符", message.length());
    const ChatMessage userMessage = ChatMessage::create(ChatMessage::User, message);
    // Must come before callAI: callDeepSeek takes the last history entry to be the current message
    // and leaves it out of the earlier turns.
    addMessageToHistory(userMessage);
    spdlog::debug("AIChatManager: 发送用户消息到UI");
    emit messageReceived(userMessage);
    emit processingStarted();
    // Must be set before callAI. A synchronous answer passes through onApiResponse inside that
    // call and clears the flag; setting it afterwards would leave the service busy with no turn
    // running.
    processing = true;
    spdlog::info("AIChatManager: 开始调用AI，后端类型={}", static_cast<int>(backend));
    callAI(message);
}

// Synchronous replies fall through to the end and are delivered there. The web back ends return
// straight from their case, because their result arrives later in a finished handler. Without a
// key, the three web services answer from the mock.
QString AIChatManager::callAI(const QString& message)
{
    QString reply;
    const bool hasKey = !getApiKey().isEmpty();
    switch (backend) {
    case Local:
        spdlog::info("AIChatManager: 调用本地模型");
        reply = callLocalModel(message);
        break;
    case OpenAI:
        spdlog::info("AIChatManager: 调用OpenAI API（异步）");
        if (hasKey)
            return callOpenAI(message);
        spdlog::error("AIChatManager: OpenAI API密钥为空，回退到Mock模式");
        reply = callMockAI(message);
        break;
    case Claude:
        spdlog::info("AIChatManager: 调用Claude API（异步）");
        if (hasKey)
            return callClaude(message);
        spdlog::error("AIChatManager: Claude API密钥为空，回退到Mock模式");
        reply = callMockAI(message);
        break;
    case DeepSeek:
        spdlog::info("AIChatManager: 调用DeepSeek API（异步）");
        if (hasKey)
            return callDeepSeek(message);
        spdlog::error("AIChatManager: DeepSeek API密钥为空，回退到Mock模式");
        reply = callMockAI(message);
        break;
    case Custom:
        spdlog::info("AIChatManager: 调用自定义API");
        reply = QStringLiteral("自定义API功能待实现");
        break;
    // Takes Mock and any number that names no back end.
    default:
        spdlog::warn("AIChatManager: 调用Mock AI（模拟模式）- 后端类型={}", static_cast<int>(backend));
        reply = callMockAI(message);
        break;
    }
    // The local model returns an empty text after onApiError has already ended the turn, so only a
    // non-empty reply is delivered here.
    if (!reply.isEmpty()) {
        spdlog::info("AIChatManager: 收到同步响应，长度={} 字符", reply.length());
        onApiResponse(reply);
    } else {
        spdlog::warn("AIChatManager: 收到空响应");
    }
    return reply;
}

// Ends the turn with an error at once; the empty return tells callAI that there is nothing more to
// deliver.
QString AIChatManager::callLocalModel(const QString&)
{
    onApiError(QStringLiteral("本地模型功能待实现"));
    return QString();
}

// Reached only with a key set. It sends no request and ends the turn through onApiError.
QString AIChatManager::callClaude(const QString&)
{
    onApiError(QStringLiteral("Claude API功能待实现"));
    return QString();
}

// A request for a node analysis is answered from the message text alone; other messages also get
// the current project context.
QString AIChatManager::callMockAI(const QString& message)
{
    spdlog::debug("Mock AI called with: {}", utf8(message));
    if (mock_replies::asksForNodeAnalysis(message))
        return analyzeNodeActionsAndFunctions(message);
    return mock_replies::reply(message, getCurrentContext());
}

QString AIChatManager::analyzeNodeActionsAndFunctions(const QString& text) const
{
    return mock_replies::nodeAnalysisReport(text);
}

// Ends a turn with an answer. The flag is cleared before the first signal, so a listener that asks
// isProcessing sees the turn as over, and the answer is in the history before messageReceived goes
// out.
void AIChatManager::onApiResponse(const QString& response)
{
    processing = false;
    emit processingFinished();
    const ChatMessage answer = ChatMessage::create(ChatMessage::Assistant, response);
    addMessageToHistory(answer);
    spdlog::info("AIChatManager: 发送AI响应，长度={} 字符", response.length());
    emit messageReceived(answer);
    spdlog::debug("AIChatManager: messageReceived信号已发送");
    spdlog::debug("AI response received: {} chars", response.length());
}

// Ends a turn without an answer. The error is not added to the history, so it is not sent along as
// an earlier turn in a later request. Masking happens here, which is why callers may pass a
// service's error text as it came.
void AIChatManager::onApiError(const QString& error)
{
    processing = false;
    emit processingFinished();
    const QString shown = safe(error);
    spdlog::error("AIChatManager: 发生错误 - {}", utf8(shown));
    emit errorOccurred(shown);
    spdlog::debug("AIChatManager: errorOccurred信号已发送");
}

void AIChatManager::addMessageToHistory(const ChatMessage& message)
{
    history.append(message);
    // A loop and not a single removal, because loadHistory does not trim. With 150 loaded
    // messages, the next one makes 151 and the loop drops the oldest 51 to get back to 100.
    while (history.size() > maxHistory)
        history.removeFirst();
}

void AIChatManager::clearHistory()
{
    history.clear();
    spdlog::info("Chat history cleared");
}

// The reason is logged in either case and copied out only when the caller passed a pointer for it.
bool AIChatManager::saveHistory(const QString& filePath, QString* error) const
{
    QString reason;
    if (!chat_history::write(filePath, history, &reason)) {
        spdlog::error("Failed to save chat history: {}", utf8(filePath));
        spdlog::error("{}", utf8(reason));
        if (error)
            *error = reason;
        return false;
    }
    spdlog::info("Chat history saved to: {}", utf8(filePath));
    return true;
}

// Replaces the conversation instead of adding to it, and only once the file has been read
// successfully. No signal is emitted, so a view has to rebuild itself from getHistory.
bool AIChatManager::loadHistory(const QString& filePath, QString* error)
{
    QString reason;
    const std::optional<QList<ChatMessage>> messages = chat_history::read(filePath, &reason);
    if (!messages) {
        spdlog::error("Failed to load chat history: {}", utf8(filePath));
        spdlog::error("{}", utf8(reason));
        if (error)
            *error = reason;
        return false;
    }
    history = *messages;
    spdlog::info("Chat history loaded: {} messages", history.size());
    return true;
}

// ---- project context -----------------------------------------------------------

ProjectContext AIChatManager::getCurrentContext() const
{
    ProjectContext context;
    if (const std::shared_ptr<Scene> project = scene.lock()) {
        const QList<std::shared_ptr<Node>> nodes = project->getNodes();
        context.nodeCount = nodes.size();
        context.connectionCount = project->getEdges().size();
        // Collects distinct titles: three nodes, two of them with the same title, give a nodeCount
        // of 3 but two node types. The set has no fixed order, so the list may come out in a
        // different order from run to run.
        QSet<QString> titles;
        for (const std::shared_ptr<Node>& node : nodes) {
            if (node)
                titles.insert(node->getTitle());
        }
        context.nodeTypes = QStringList(titles.begin(), titles.end());
    }
    if (projectManager)
        context.projectStructure = QStringLiteral("项目结构信息待实现");
    return context;
}

QString AIChatManager::buildContextPrompt() const
{
    return assistant_prompts::contextPrompt(getCurrentContext());
}

QString AIChatManager::buildSystemPrompt() const
{
    return assistant_prompts::systemPrompt();
}

QString AIChatManager::analyzeProject() const
{
    return assistant_prompts::projectAnalysis(getCurrentContext());
}

// ---- web requests --------------------------------------------------------------

QString AIChatManager::safe(const QString& text) const
{
    // Goes through the keys of all stored back ends and not just the current one, since the user
    // may switch back ends while a request is still running.
    QString result = text;
    for (const BackendSettings& settings : backendSettings)
        result = chat_completion::redacted(result, settings.apiKey);
    return chat_completion::redacted(result, QString());
}

QString AIChatManager::timeoutText() const
{
    // Dividing by 1000.0 keeps fractions: 1500 ms is shown as 1.5, the default 600000 ms as 600.
    return QStringLiteral("AI服务响应超时：%1 秒内没有收到应答").arg(requestTimeoutMs / 1000.0);
}

void AIChatManager::releaseReply()
{
    if (!currentReply)
        return;
    // Disconnected first, so that the finished signal from abort does not reach a handler and end
    // a turn with a false timeout.
    currentReply->disconnect(this);
    currentReply->abort();
    currentReply->deleteLater();
    currentReply = nullptr;
}

// Drops any earlier request before starting the new one, so at most one is live. The key is that
// of the back end current at this moment. Callers connect their handlers after this returns, using
// currentReply.
void AIChatManager::post(const QUrl& url, const QByteArray& userAgent, const QByteArray& body)
{
    releaseReply();
    currentReply = networkManager->post(chat_completion::request(url, getApiKey(), userAgent, requestTimeoutMs), body);
}

QString AIChatManager::callDeepSeek(const QString& message)
{
    if (getApiKey().isEmpty()) {
        onApiError(QStringLiteral("DeepSeek API密钥未配置"));
        return QString();
    }
    // The order is system prompt, project context, earlier turns, then the current message.
    QJsonArray messages;
    messages.append(chat_completion::message(QStringLiteral("system"), buildSystemPrompt()));
    messages.append(chat_completion::message(QStringLiteral("system"), buildContextPrompt()));
    // Up to three turns before the current message, which is the history's last entry.
    const int earlier = qMax(0, history.size() - 1);
    // With six history entries, earlier is 5 and window is 3, so entries 2, 3 and 4 are sent and
    // entry 5, the current message, is added below. With only the current message there are no
    // earlier turns.
    const int window = qMin(3, earlier);
    for (int i = earlier - window; i < earlier; ++i)
        messages.append(chat_completion::message(ChatMessage::roleText(history[i].role), history[i].content));
    // Counted before the user's message is added, so the log shows the two system messages plus
    // the earlier turns.
    const int before = messages.size();
    messages.append(chat_completion::message(QStringLiteral("user"), message));

    const QString model = getModel().isEmpty() ? QStringLiteral("deepseek-chat") : getModel();
    spdlog::info("DeepSeek API请求: 模型={}, 消息数={}, 提示词长度={}, 历史对话={}条", utf8(model), before,
                 message.length(), window);
    const QByteArray body = chat_completion::body(model, messages, 0.7, 32768, QJsonDocument::Indented);

    // setEndpoint stores whatever it is given, so an endpoint cleared by the user falls back to
    // the default address here.
    const QString endpointText = getEndpoint().isEmpty() ? defaultEndpoint(DeepSeek) : getEndpoint();
    const QUrl url(endpointText, QUrl::TolerantMode);
    if (!url.isValid()) {
        spdlog::error("DeepSeek API端点URL无效: {}", utf8(endpointText));
        onApiError(QStringLiteral("API端点URL无效: %1").arg(endpointText));
        return QString();
    }
    // Checked before post, so a refused endpoint never receives the key or the conversation.
    if (const QString problem = chat_completion::endpointProblem(url); !problem.isEmpty()) {
        onApiError(problem);
        return QString();
    }
    spdlog::debug("DeepSeek API请求详情:");
    spdlog::debug("  - 端点: {}", utf8(chat_completion::displayUrl(url)));
    spdlog::debug("  - 请求数据长度: {} 字节", body.size());
    post(url, QByteArrayLiteral("Orvanta/1.0"), body);
    // The handler captures this pointer, not the member, so that it can later tell whether its own
    // reply is still the current one.
    QNetworkReply* reply = currentReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onDeepSeekFinished(reply); });
    // Only logs. The finished signal follows an error and ends the turn there; doing it here too
    // would report the failure twice.
    connect(reply, &QNetworkReply::errorOccurred, this, [](QNetworkReply::NetworkError code) {
        spdlog::error("DeepSeek API网络错误发生: {}", static_cast<int>(code));
    });
    spdlog::info("DeepSeek API请求已发送到: {}", utf8(chat_completion::displayUrl(url)));
    return QString();
}

// Sorts the outcome of a request: first the replies that arrived without a network error, then
// timeouts, then other failures. Each path past the first check ends the turn exactly once.
void AIChatManager::onDeepSeekFinished(QNetworkReply* reply)
{
    if (reply != currentReply)
        return;
    const QByteArray data = reply->readAll();
    const QString bodyText = safe(QString::fromUtf8(data));
    const QNetworkReply::NetworkError code = reply->error();
    // Cleared before the turn is ended. A listener may send the next message from within the
    // signals, and post must then not abort this finished reply.
    currentReply = nullptr;
    // Deletion waits for the event loop, so the error text and the attributes can still be read
    // further down.
    reply->deleteLater();

    if (code == QNetworkReply::NoError) {
        spdlog::debug("DeepSeek API响应原始数据长度: {} 字节", data.size());
        const chat_completion::Reply answer = chat_completion::readReply(data);
        if (!answer.json) {
            spdlog::error("DeepSeek API响应JSON解析失败");
            spdlog::debug("响应内容: {}", utf8(bodyText));
            onApiError(QStringLiteral("DeepSeek API响应格式错误：无法解析JSON"));
            return;
        }
        spdlog::debug("DeepSeek API响应JSON对象键: {}", utf8(answer.object.keys().join(QStringLiteral(", "))));
        // A service may report an error in the body although the transfer itself succeeded, so
        // this is tested before the choices.
        if (answer.hasError) {
            spdlog::error("DeepSeek API返回错误: type={}, message={}", utf8(safe(answer.errorType)),
                          utf8(safe(answer.errorMessage)));
            onApiError(QStringLiteral("DeepSeek API错误 [%1]: %2").arg(answer.errorType, answer.errorMessage));
            return;
        }
        if (answer.hasChoices) {
            // hasChoices says that the field is there, hasChoice that it holds an entry; an empty
            // array gets its own message.
            if (!answer.hasChoice) {
                spdlog::error("DeepSeek API返回的choices数组为空");
                onApiError(QStringLiteral("DeepSeek API返回空响应"));
                return;
            }
            // An empty answer ends as an error, so no blank bubble appears and no blank turn
            // enters the history.
            if (answer.content.isEmpty()) {
                spdlog::warn("DeepSeek API返回空内容");
                onApiError(QStringLiteral("DeepSeek API返回空内容"));
                return;
            }
            spdlog::info("DeepSeek API成功返回，内容长度: {} 字符", answer.content.length());
            onApiResponse(answer.content);
            return;
        }
        spdlog::error("DeepSeek API响应中缺少choices字段");
        spdlog::debug("DeepSeek API响应内容: {}", utf8(bodyText));
        onApiError(QStringLiteral("DeepSeek API返回格式错误：缺少choices字段"));
        return;
    }

    // Requests cancelled by this class are disconnected first, so a cancellation seen here comes
    // from the transfer timeout.
    if (code == QNetworkReply::OperationCanceledError) {
        spdlog::error("DeepSeek API请求超时");
        onApiError(timeoutText());
        return;
    }
    const QString errorText = safe(reply->errorString());
    spdlog::error("DeepSeek API网络错误: {} (错误代码: {})", utf8(errorText), static_cast<int>(code));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // There is no status when the failure came before any HTTP response, such as an unknown host.
    if (status.isValid())
        spdlog::error("HTTP状态码: {}", status.toInt());
    if (!data.isEmpty()) {
        spdlog::error("DeepSeek API错误响应: {}", utf8(bodyText));
        // A failed request often carries a JSON error from the service, which says more than Qt's
        // general text and is therefore preferred.
        const chat_completion::Reply answer = chat_completion::readReply(data);
        if (answer.hasError) {
            spdlog::error("DeepSeek API错误详情: type={}, message={}", utf8(safe(answer.errorType)),
                          utf8(safe(answer.errorMessage)));
            onApiError(QStringLiteral("DeepSeek API错误 [%1]: %2").arg(answer.errorType, answer.errorMessage));
            return;
        }
        // The three texts are filled in by one arg call, so a "%1" inside the server's response is
        // not taken for a placeholder.
        onApiError(QStringLiteral("网络错误: %1 (代码: %2)\n响应: %3")
                       .arg(errorText, QString::number(static_cast<int>(code)), bodyText));
        return;
    }
    // Reached only when the response had no body; otherwise the service's own text has been shown
    // above.
    if (code == QNetworkReply::AuthenticationRequiredError) {
        onApiError(QStringLiteral("认证失败: 请检查API密钥是否正确。"));
        return;
    }
    onApiError(QStringLiteral("网络错误: %1 (代码: %2)").arg(errorText, QString::number(static_cast<int>(code))));
}

// Unlike callDeepSeek, this sends no earlier turns: the messages are the two system prompts and
// the current message, so each question stands alone.
QString AIChatManager::callOpenAI(const QString& message)
{
    if (getApiKey().isEmpty()) {
        onApiError(QStringLiteral("OpenAI API密钥未配置"));
        return QString();
    }
    QJsonArray messages;
    messages.append(chat_completion::message(QStringLiteral("system"), buildSystemPrompt()));
    messages.append(chat_completion::message(QStringLiteral("system"), buildContextPrompt()));
    messages.append(chat_completion::message(QStringLiteral("user"), message));
    const QByteArray body = chat_completion::body(getModel(), messages, 0.7, 32768, QJsonDocument::Indented);

    const QUrl url(getEndpoint());
    // An unusable URL fails in transport; a usable one must be safe for the key.
    if (url.isValid() && !url.isEmpty()) {
        if (const QString problem = chat_completion::endpointProblem(url); !problem.isEmpty()) {
            onApiError(problem);
            return QString();
        }
    }
    post(url, QByteArray(), body);
    QNetworkReply* reply = currentReply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onOpenAIFinished(reply); });
    return QString();
}

// Follows the same steps as the DeepSeek handler but with fewer distinctions: a network failure
// shows Qt's error text, and the response body is not used for it.
void AIChatManager::onOpenAIFinished(QNetworkReply* reply)
{
    if (reply != currentReply)
        return;
    const QByteArray data = reply->readAll();
    const QNetworkReply::NetworkError code = reply->error();
    const QString errorText = reply->errorString();
    currentReply = nullptr;
    reply->deleteLater();

    if (code == QNetworkReply::OperationCanceledError) {
        onApiError(timeoutText());
        return;
    }
    if (code != QNetworkReply::NoError) {
        onApiError(errorText);
        return;
    }
    const chat_completion::Reply answer = chat_completion::readReply(data);
    // One check covers the replies that hold no usable choice, whatever the cause.
    if (!answer.hasChoice) {
        onApiError(QStringLiteral("OpenAI API响应格式错误：缺少有效的choices字段"));
        return;
    }
    onApiResponse(answer.content);
}
