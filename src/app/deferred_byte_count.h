#pragma once

#include <QObject>

#include <functional>
#include <optional>

// Counts the program image's bytes once per burst of changes: the first
// request of a burst starts a single-shot timer, later requests until it
// fires add nothing. The pending flag belongs to this object (a child of
// its window), so a window closed while a count is pending leaves every
// other window's counter free. While the project cannot be measured (a
// load under way, whose progress turns the event loop), the count waits a
// delay more: measuring a half-read project on every turn would make the
// load itself slow.
class DeferredByteCount : public QObject {
    Q_OBJECT

public:
    // Nothing while the project cannot be measured yet.
    using Measure = std::function<std::optional<qint64>()>;
    using Show = std::function<void(qint64 bytes)>;

    DeferredByteCount(int delayMs, Measure measure, Show show, QObject* parent);

    void request();
    bool isPending() const { return m_pending; }
    int builds() const { return m_builds; }

private:
    void run();

    int m_delayMs;
    Measure m_measure;
    Show m_show;
    bool m_pending = false;
    int m_builds = 0;
};
