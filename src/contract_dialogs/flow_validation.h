#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Step ③ as plain code: the flow document is completed with its emergency
// state, checked against the evidence and, while errors remain, handed to
// the assistant for at most three corrections. What is judged is always the
// completed document that will be saved.
namespace flow_validation {

constexpr int kMaxRequests = 3;

QString correctionPrompt();

// Sends one correction request; an empty answer ends the rounds.
using Ask = std::function<QString(const QJsonArray& messages)>;

struct Result {
    QJsonObject document;   // completed, stamped, with its "validation" block
    QJsonObject report;     // the validator's report of `document`
    int requests = 0;       // correction requests sent
    int corrections = 0;    // answers that replaced the document
    QString reportText;
    QString status;
};

Result run(const QJsonObject& flow, const QJsonObject& evidence, const Ask& ask);

// The schema version and, when missing or empty, the initial state: the
// first idle state, else the first state that is not the emergency state.
QJsonObject withStamps(QJsonObject document);

QString issueList(const QJsonObject& report);
QString reportText(const QJsonObject& report, int corrections);

} // namespace flow_validation
