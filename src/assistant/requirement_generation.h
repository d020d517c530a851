#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QUrl>

// The request and answer rules of the dataset export's generations.
namespace requirement_generation {

// The model and URL a back end's settings give (defaults when empty).
QString modelFor(const QString& model, bool deepSeek);
QUrl urlFor(const QString& endpoint, bool deepSeek);
// {"model", "messages": [system, user], "temperature": 0.2, "max_tokens": 65536}, compact.
QByteArray body(const QString& model, const QString& system, const QString& user);

struct Answer {
    QString text; // trimmed; with the warning block when cut
    bool truncated = false;
};
// The first choice's message (or delta) content; empty for anything else.
Answer parseAnswer(const QByteArray& body);
QString truncationWarningBlock();
QString truncationStatus();

// The mock answer to a request of `promptKey` over `content`.
QString mockAnswer(const QString& promptKey, const QString& content);

} // namespace requirement_generation
