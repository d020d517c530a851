/*
 * Validates a merged flow document against the candidate evidence and has the assistant repair it
 * in a bounded number of rounds. run() completes the protective states, validates, and while
 * errors remain sends evidence, document and issue list through the ask callback. A parsed answer
 * replaces the whole document and is validated again. The loop ends on zero errors, at the request
 * limit, or on an empty or unparsable answer; the document held then is stamped and returned with
 * its last report.
 */
#include "contract_dialogs/flow_validation.h"

#include "assistant/chat_completion_request.h"
#include "contract_dialogs/contract_json.h"
#include "contracts/machine_contract_generator.h"

#include <QJsonDocument>

namespace flow_validation {

namespace {

QString indented(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// A missing key or one that holds no array gives an empty string, so the headings in reportText()
// then stand alone.
QString lines(const QJsonObject& report, const char* key, const QString& mark)
{
    QString text;
    for (const QJsonValue& entry : report.value(QLatin1String(key)).toArray())
        text += mark + entry.toString() + QLatin1Char('\n');
    return text;
}

// A missing or non-numeric count reads as 0, which for error_count ends the correction loop.
int count(const QJsonObject& report, const char* key)
{
    return report.value(QLatin1String(key)).toInt(0);
}

} // namespace

// The answer replaces the whole document instead of being merged into it, which is why the prompt
// insists on all four parts and on one bare JSON object.
QString correctionPrompt()
{
    return QStringLiteral(
        "你是 PLC 业务流程建模工程师。你上一版归并结果经程序校验存在错误，请根据校验报告修正归并。\n"
        "规则：只修改校验报告中指出的有错误部分，不得改动校验通过的部分；保持 states/transitions/action_flows/behaviors 四部分结构完整。\n"
        "行为 effects 的 signal_id 必须真实存在于该状态证据线程指令中；找不到真实信号的动作步骤不要落成信号写入（缺项不写，不编造、不借用其他线程信号）。\n"
        "只输出一个 JSON 对象，不要任何解释文字。");
}

QString issueList(const QJsonObject& report)
{
    return QStringLiteral("错误 %1 个，警告 %2 个：\n").arg(count(report, "error_count")).arg(count(report, "warning_count")) +
           lines(report, "errors", QStringLiteral("  ✗ ")) + lines(report, "warnings", QStringLiteral("  ⚠ "));
}

QString reportText(const QJsonObject& report, int corrections)
{
    // The counts are turned into strings so that one arg() call fills all eight places in a single
    // pass; a percent sequence inside the result text is then not taken for a placeholder.
    return QStringLiteral("校验结果：%1（自动修正 %2 轮）\n状态 %3 个，迁移 %4 条，动作图 %5 个，行为 %6 个\n错误 %7 个，警告 %8 个\n\n【错误】\n")
               .arg(report.value(QStringLiteral("result")).toString(), QString::number(corrections),
                    QString::number(count(report, "state_count")), QString::number(count(report, "transition_count")),
                    QString::number(count(report, "action_flow_count")),
                    QString::number(count(report, "behavior_count")), QString::number(count(report, "error_count")),
                    QString::number(count(report, "warning_count"))) +
           lines(report, "errors", QStringLiteral("  ✗ ")) + QStringLiteral("\n【警告】\n") +
           lines(report, "warnings", QStringLiteral("  ⚠ "));
}

QJsonObject withStamps(QJsonObject document)
{
    document.insert(QStringLiteral("schema_version"), QStringLiteral("2.0"));
    const QJsonValue initial = document.value(QStringLiteral("initial_state_id"));
    // An initial state already named is kept without checking that it occurs in states.
    if (initial.isString() && !initial.toString().isEmpty())
        return document;
    const QJsonArray states = document.value(QStringLiteral("states")).toArray();
    QString chosen;
    // The first idle state wins, wherever it stands. With state_emergency, s1 and an idle s2, the
    // choice is s2; if s2 were not idle, the second pass would skip state_emergency and take s1.
    for (const QJsonValue& value : states) {
        if (value.toObject().value(QStringLiteral("role")).toString() == QStringLiteral("idle")) {
            chosen = value.toObject().value(QStringLiteral("id")).toString();
            break;
        }
    }
    if (chosen.isEmpty()) {
        for (const QJsonValue& value : states) {
            const QString id = value.toObject().value(QStringLiteral("id")).toString();
            if (id != QStringLiteral("state_emergency")) {
                chosen = id;
                break;
            }
        }
    }
    // With no states, or state_emergency alone, an empty string is stored.
    document.insert(QStringLiteral("initial_state_id"), chosen);
    return document;
}

Result run(const QJsonObject& flow, const QJsonObject& evidence, const Ask& ask, const Show& show)
{
    Result result;
    const auto shown = [&show](const QJsonObject& document) {
        if (show)
            show(document);
    };
    result.document = machine_contract_generator::buildProtectiveStates(flow, evidence);
    shown(result.document);
    result.report = machine_contract_generator::validateStateMachine(result.document, evidence);

    // requests goes up before asking, corrections only once an answer has replaced the document,
    // so an unparsable first answer leaves 1 and 0. Warnings alone start no round.
    while (count(result.report, "error_count") > 0 && result.requests < kMaxRequests) {
        ++result.requests;
        const QString user = QStringLiteral("候选证据：\n") + indented(evidence) + QStringLiteral("\n\n当前归并结果：\n") +
                             indented(result.document) + QStringLiteral("\n\n校验报告：\n") + issueList(result.report);
        const QJsonArray messages{chat_completion::message(QStringLiteral("system"), correctionPrompt()),
                                  chat_completion::message(QStringLiteral("user"), user)};
        const QString answer = ask(messages);
        if (answer.isEmpty())
            break;
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(contract_json::correctionSpan(answer), &error);
        // Stopping here leaves the previous document and its report in place, so a bad answer
        // costs nothing already gained.
        if (error.error != QJsonParseError::NoError || !parsed.isObject())
            break;
        result.document = parsed.object();
        shown(result.document);
        // The assistant is judged on its answer as it came; the emergency
        // state is completed again only after that.
        result.report = machine_contract_generator::validateStateMachine(result.document, evidence);
        result.document = machine_contract_generator::buildProtectiveStates(result.document, evidence);
        shown(result.document);
        ++result.corrections;
    }

    result.reportText = reportText(result.report, result.corrections);
    // Only errors decide the status; a document with warnings still counts as passed.
    result.status = count(result.report, "error_count") != 0
                        ? QStringLiteral("流程段：③校验仍有错误（已自动修正 %1 轮）").arg(result.corrections)
                        : QStringLiteral("流程段：③校验通过（可交付，自动修正 %1 轮）").arg(result.corrections);
    // Stamped after the loop, because each answer replaces the whole object and would drop fields
    // added earlier.
    result.document = withStamps(result.document);
    result.document.insert(QStringLiteral("validation"), result.report.value(QStringLiteral("validation")).toObject());
    return result;
}

} // namespace flow_validation
