/*
 * Turns UTF-8 literals into Qt strings and JSON values for the contract tests, and turns results
 * back into compact text, so documents are compared as plain strings and failures print readable
 * QString values.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Compact JSON, keys sorted: what a test compares documents as.
inline std::string compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
inline std::string compact(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

// Malformed text, or a top-level array, gives an empty object here instead of a failure.
inline QJsonObject J(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }
inline QJsonArray JA(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }
