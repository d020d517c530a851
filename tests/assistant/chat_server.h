#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The scripted chat-completion server of peers/chat_server.py, started on
// 127.0.0.1 with a free port for one test and stopped when this ends.
class ChatServer {
public:
    // One reply object per request, in order (the last repeats).
    explicit ChatServer(const QJsonArray& replies);
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    bool ok() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString& path = QStringLiteral("/v1/chat/completions")) const;
    // The requests received so far: method, path, headers, body.
    QList<QJsonObject> requests() const;

    // A reply with status 200 whose first choice says `content`.
    static QJsonObject answer(const QString& content);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
