#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Step ③ as plain code: the flow document is completed with its emergency
// state, checked against the evidence and, while errors remain, handed to
// the assistant for at most three corrections; each answer is judged as it
// came and then completed again. The last report's verdict is stamped into
// the document with its schema version and initial state.
namespace flow_validation {

constexpr int kMaxRequests = 3;

QString correctionPrompt();

// Sends one correction request; an empty answer ends the rounds.
using Ask = std::function<QString(const QJsonArray& messages)>;

struct Result {
    QJsonObject document;   // completed, stamped, with its "validation" block
    QJsonObject report;     // the last report: of the completed document, or of the last answer as it came
    int requests = 0;       // correction requests sent
    int corrections = 0;    // answers that replaced the document
    QString reportText;
    QString status;
};

// Called with the document each time it is replaced: completed, as the
// assistant answered, completed again. The stamped result is not shown.
using Show = std::function<void(const QJsonObject& document)>;

Result run(const QJsonObject& flow, const QJsonObject& evidence, const Ask& ask, const Show& show = {});

// The schema version and, when missing or empty, the initial state: the
// first idle state, else the first state that is not the emergency state.
QJsonObject withStamps(QJsonObject document);

QString issueList(const QJsonObject& report);
QString reportText(const QJsonObject& report, int corrections);

} // namespace flow_validation
