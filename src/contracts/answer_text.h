#pragma once

#include <QJsonDocument>
#include <QString>

// The JSON object of an assistant's answer: code fences removed, the text
// from the first "{" to the last "}".
struct AnswerJson {
    enum Outcome { NoObject, ParseError, Parsed };
    Outcome outcome = NoObject;
    QString parseError;
    QJsonDocument document;
};

AnswerJson readAnswerJson(const QString& answer);
