/*
 * Runs a Python chat-completion server as a child process and exchanges data with it through a
 * temporary directory: the replies go in as a script file, the received requests come back as a
 * record file. Construction blocks until the child reports its port, which stays 0 on failure, so
 * tests check ok() before they use url().
 */
#include "chat_server.h"

#include "support/test_paths.h"

#include <QFile>
#include <QJsonDocument>

ChatServer::ChatServer(const QJsonArray& replies)
{
    QFile script(m_dir.filePath(QStringLiteral("script.json")));
    if (!script.open(QIODevice::WriteOnly))
        return;
    script.write(QJsonDocument(replies).toJson());
    // Closing flushes the script to disk before the child process reads it.
    script.close();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {testsupport::sourceDir() + QStringLiteral("/tests/assistant/peers/chat_server.py"), script.fileName(),
                     m_dir.filePath(QStringLiteral("record.jsonl"))});
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(10000))
        return;
    const QByteArray line = m_process.readLine().trimmed();
    // "PORT 40123" gives 40123; text that is no valid port number gives 0, which ok() reports as
    // failure.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toUShort();
}

ChatServer::~ChatServer()
{
    // Waiting after kill() lets the child end before the members, and with them its directory, are
    // destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString ChatServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QList<QJsonObject> ChatServer::requests() const
{
    QList<QJsonObject> result;
    QFile record(m_dir.filePath(QStringLiteral("record.jsonl")));
    if (!record.open(QIODevice::ReadOnly))
        return result;
    while (!record.atEnd()) {
        // One JSON object per line, in the order received.
        const QByteArray line = record.readLine().trimmed();
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

QJsonObject ChatServer::answer(const QString& content)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    return QJsonObject{{QStringLiteral("json"), QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}}};
}
