/*
 * Collects log lines from two sources into one shared State: a sink added to spdlog's default
 * logger and a Qt message handler. Both call State::add(), so lines keep their order of arrival
 * across the sources. The handler and its target are globals, so one capture is meant to be active
 * at a time.
 */
#include "support/log_capture.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace testsupport {

struct LogCapture::State {
    // The sink's own mutex covers spdlog calls only; Qt messages and readers come in without it,
    // so the list has its own lock.
    std::mutex mutex;
    QList<Line> lines;
    void add(const QString& level, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.append({level, text});
    }
};

namespace {

QString levelName(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return QStringLiteral("debug");
    case spdlog::level::info: return QStringLiteral("info");
    case spdlog::level::warn: return QStringLiteral("warning");
    case spdlog::level::err: return QStringLiteral("error");
    default: return QStringLiteral("critical");
    }
}

class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CaptureSink(std::shared_ptr<LogCapture::State> state) : m_state(std::move(state)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The payload is a view with a length and need not end in a null character, so the size is
        // passed along.
        m_state->add(levelName(msg.level),
                     QString::fromUtf8(msg.payload.data(), static_cast<int>(msg.payload.size())));
    }
    void flush_() override {}

private:
    std::shared_ptr<LogCapture::State> m_state;
};

// Qt's handler is a plain function, so the active capture lives here.
std::weak_ptr<LogCapture::State> g_qtTarget;
QtMessageHandler g_previousQtHandler = nullptr;

void qtHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The lock keeps State alive until the line is added; once the capture is gone, the message is
    // dropped.
    auto state = g_qtTarget.lock();
    if (!state)
        return;
    switch (type) {
    case QtDebugMsg:
    // Qt info messages count as "debug", while spdlog's info lines keep "info".
    case QtInfoMsg: state->add(QStringLiteral("debug"), text); break;
    case QtWarningMsg: state->add(QStringLiteral("warning"), text); break;
    default: state->add(QStringLiteral("critical"), text); break;
    }
}

} // namespace

LogCapture::LogCapture() : m_state(std::make_shared<State>())
{
    auto logger = spdlog::default_logger();
    logger->sinks().push_back(std::make_shared<CaptureSink>(m_state));
    g_qtTarget = m_state;
    g_previousQtHandler = qInstallMessageHandler(qtHandler);
}

LogCapture::~LogCapture()
{
    // Sinks are found by type, so the logger's other sinks stay in place.
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(),
                               [](const spdlog::sink_ptr& sink) {
                                   return dynamic_cast<CaptureSink*>(sink.get()) != nullptr;
                               }),
                sinks.end());
    qInstallMessageHandler(g_previousQtHandler);
    g_qtTarget.reset();
}

QList<LogCapture::Line> LogCapture::lines() const
{
    // The copy is made under the lock, so callers can loop over the result while other code goes
    // on logging.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lines;
}

QStringList LogCapture::texts() const
{
    QStringList out;
    for (const Line& line : lines())
        out << line.text;
    return out;
}

QStringList LogCapture::texts(const QString& level) const
{
    QStringList out;
    for (const Line& line : lines())
        if (line.level == level)
            out << line.text;
    return out;
}

bool LogCapture::contains(const QString& text) const
{
    // Compares whole lines: "abc" does not match a line "abcd", which containsPart() would find.
    return texts().contains(text);
}

bool LogCapture::containsPart(const QString& fragment) const
{
    for (const QString& text : texts())
        if (text.contains(fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->lines.clear();
}

} // namespace testsupport
