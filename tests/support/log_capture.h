#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace testsupport {

// Captures what the code under test logs, so a test can assert an exact
// message: every spdlog line of the default logger (the message text alone,
// without the time stamp) and every Qt debug, warning and critical message.
// Construct one on the stack; it restores the previous handlers when it ends.
class LogCapture {
public:
    struct Line {
        QString level;   // "debug", "info", "warning", "error", "critical"
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const;
    QStringList texts() const;                      // all lines, any level
    QStringList texts(const QString& level) const;  // lines of one level
    bool contains(const QString& text) const;       // an exact line
    bool containsPart(const QString& fragment) const;
    void clear();

    struct State;   // shared with the sinks, which may outlive a moment of use

private:
    std::shared_ptr<State> m_state;
};

} // namespace testsupport
