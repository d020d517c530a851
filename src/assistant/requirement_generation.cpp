/*
 * Builds the request of a generation for one of two back ends and turns the raw reply into an
 * Answer. Blank settings fall back to the back end's own model and URL, and the body carries a
 * system message followed by a user message. A reply that hit the token limit keeps its text but
 * gets a warning block appended and a flag set. The functions share no state, so they can be
 * called in any order.
 */
#include "assistant/requirement_generation.h"

#include "assistant/chat_completion_request.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace requirement_generation {

QString modelFor(const QString& model, bool deepSeek)
{
    const QString trimmed = model.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return deepSeek ? QStringLiteral("deepseek-chat") : QStringLiteral("gpt-4o-mini");
}

QUrl urlFor(const QString& endpoint, bool deepSeek)
{
    const QString trimmed = endpoint.trimmed();
    if (!trimmed.isEmpty())
        return QUrl(trimmed, QUrl::TolerantMode);
    return QUrl(deepSeek ? QStringLiteral("https://api.deepseek.com/chat/completions")
                         : QStringLiteral("https://api.openai.com/v1/chat/completions"));
}

QByteArray body(const QString& model, const QString& system, const QString& user)
{
    QJsonArray messages;
    messages.append(chat_completion::message(QStringLiteral("system"), system));
    messages.append(chat_completion::message(QStringLiteral("user"), user));
    return chat_completion::body(model, messages, 0.2, 65536, QJsonDocument::Compact);
}

QString truncationWarningBlock()
{
    const QString rule(64, QLatin1Char('-'));
    return QStringLiteral("\n\n⚠️ ") + rule
        + QStringLiteral("\n⚠️ 警告：AI输出已达到模型当前 max_tokens 上限，注解可能不完整！\n"
                         "⚠️ 建议：把大项目按节点拆分成多次生成，或选择支持更长上下文的模型。\n⚠️ ")
        + rule + QStringLiteral("\n");
}

QString truncationStatus()
{
    return QStringLiteral("⚠️ AI返回被截断（finish_reason=length），注解可能不完整！请重试/换模型。");
}

Answer parseAnswer(const QByteArray& data)
{
    Answer answer;
    const chat_completion::Reply reply = chat_completion::readReply(data);
    if (!reply.hasChoice)
        return answer;
    const QJsonObject& choice = reply.firstChoice;
    QString text;
    // The message wins whenever its key is present, even with empty content; the delta is looked
    // at only when there is no message key.
    if (choice.contains(QStringLiteral("message")))
        text = reply.content;
    else if (choice.contains(QStringLiteral("delta")))
        text = choice.value(QStringLiteral("delta")).toObject().value(QStringLiteral("content")).toString();
    // Trimmed before the block is added, so that the block keeps its leading blank line and final
    // newline. A cut reply without content still yields the block as its text.
    answer.text = text.trimmed();
    if (choice.value(QStringLiteral("finish_reason")).toString() == QStringLiteral("length")) {
        answer.text += truncationWarningBlock();
        answer.truncated = true;
    }
    return answer;
}

QString mockAnswer(const QString& promptKey, const QString& content)
{
    QString text = QStringLiteral("【MOCK示例 - %1】\n\n").arg(promptKey);
    text += QStringLiteral("基于用户输入的内容，本项目的自动化控制流程如下：\n\n");
    // Up to 150 characters are quoted with their inner line breaks; from 151 on, the first 150 go
    // on one line followed by "...". Short content that is blank gets no summary.
    if (content.size() < 151) {
        if (!content.trimmed().isEmpty())
            text += QStringLiteral("内容摘要：") + content.trimmed() + QStringLiteral("\n\n");
    } else {
        QString head = content.left(150);
        head.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("内容摘要：") + head + QStringLiteral("...\n\n");
    }
    text += QStringLiteral("1. 系统接收触发信号，按节点逻辑顺序执行；\n");
    text += QStringLiteral("2. 每个节点完成自身状态判断、条件检查、动作输出；\n");
    text += QStringLiteral("3. 上下游节点通过端口传输信号，保证流程正确性；\n");
    text += QStringLiteral("4. 异常情况通过复位与停止动作进行保护处理。\n\n");
    text += QStringLiteral("（注：当前为Mock示例，配置有效API Key后由大模型生成真实内容。）\n");
    return text;
}

} // namespace requirement_generation
