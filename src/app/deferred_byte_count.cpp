#include "app/deferred_byte_count.h"

#include <QPointer>
#include <QTimer>

DeferredByteCount::DeferredByteCount(int delayMs, Measure measure, Show show, QObject* parent)
    : QObject(parent), m_delayMs(delayMs), m_measure(std::move(measure)), m_show(std::move(show))
{
}

void DeferredByteCount::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QPointer<DeferredByteCount> self(this);
    QTimer::singleShot(m_delayMs, this, [self]() {
        if (self)
            self->run();
    });
}

void DeferredByteCount::run()
{
    m_pending = false;
    const std::optional<qint64> bytes = m_measure();
    if (!bytes) {
        request();
        return;
    }
    ++m_builds;
    m_show(*bytes);
}
