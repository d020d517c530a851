#pragma once

#include <QObject>

#include <functional>

// Counts the program image's bytes once per burst of changes: the first
// request of a burst starts a single-shot timer, later requests until it
// fires add nothing. The pending flag belongs to this object (a child of
// its window), so a window closed while a count is pending leaves every
// other window's counter free. While the project cannot be measured (a
// load under way, whose progress turns the event loop), the count waits a
// delay more: measuring a half-read project on every turn would make the
// load itself slow. A measure may take several turns of the event loop (a
// large project is measured a few nodes per turn, so the window keeps
// answering); a request while it runs starts it again.
class DeferredByteCount : public QObject {
    Q_OBJECT

public:
    // What one turn of the measure gives.
    struct Turn {
        enum class State {
            Done,       // `bytes` is the count
            Wait,       // the project cannot be measured yet: again after the delay
            Continue,   // more to do: again on the next turn of the event loop
        };
        State state = State::Done;
        qint64 bytes = 0;
    };
    // `restart` is true on the first turn of a measure and after a request
    // came while it ran: the measure starts afresh then.
    using Measure = std::function<Turn(bool restart)>;
    using Show = std::function<void(qint64 bytes)>;

    DeferredByteCount(int delayMs, Measure measure, Show show, QObject* parent);

    void request();
    bool isPending() const { return m_pending; }
    int builds() const { return m_builds; }

private:
    void schedule(int delayMs);
    void run();

    int m_delayMs;
    Measure m_measure;
    Show m_show;
    bool m_pending = false;     // a turn is scheduled
    bool m_requested = false;   // changes came since the measure started
    int m_builds = 0;
};
