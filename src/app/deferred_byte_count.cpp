/*
 * Folds a burst of requests into one measure: request() arms a single-shot timer, and run() takes
 * one turn and schedules itself again until the measure reports Done.
 */
#include "app/deferred_byte_count.h"

#include <QPointer>
#include <QTimer>

DeferredByteCount::DeferredByteCount(int delayMs, Measure measure, Show show, QObject* parent)
    : QObject(parent), m_delayMs(delayMs), m_measure(std::move(measure)), m_show(std::move(show))
{
}

void DeferredByteCount::request()
{
    m_requested = true;
    if (!m_pending)
        schedule(m_delayMs);
}

void DeferredByteCount::schedule(int delayMs)
{
    m_pending = true;
    QPointer<DeferredByteCount> self(this);
    QTimer::singleShot(delayMs, this, [self]() {
        if (self)
            self->run();
    });
}

void DeferredByteCount::run()
{
    m_pending = false;
    // Read and cleared before measuring, so a request that comes between two turns reaches the
    // next turn as a restart and is not lost.
    const bool restart = m_requested;
    m_requested = false;
    const Turn turn = m_measure(restart);
    switch (turn.state) {
    case Turn::State::Wait:
        m_requested = true;   // start afresh once it can be measured
        schedule(m_delayMs);
        return;
    case Turn::State::Continue:
        schedule(0);
        return;
    case Turn::State::Done:
        ++m_builds;
        m_show(turn.bytes);
        return;
    }
}
