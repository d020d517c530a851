#pragma once

#include <QSet>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

// How a document numbers the new items of one kind (nodes, sockets, edges)
// so that every id it gives lies within the kind's limit, which a file
// keeps as it is: the counter's next while the counter lies below the
// limit, and once it has reached it the lowest id no item holds. A project
// the program numbered so reopens without a repair however long it lived.
// With every id up to the limit held there is no free id: the routines say
// so, and the caller decides what the new item gets.
namespace freeids {

// Hands out the ids from `smallest` to `largest` that `held` does not hold,
// each once: on from `from`, and past `largest` on from `smallest`, until
// every id of the range was looked at.
class Cursor {
public:
    Cursor(quint32 from, quint32 smallest, quint32 largest, std::function<bool(quint32)> held)
        : m_next(from), m_smallest(smallest), m_largest(largest), m_left(quint64(largest) - smallest + 1),
          m_held(std::move(held))
    {
    }

    // None once every id of the range is held or was handed out.
    std::optional<quint32> take()
    {
        while (m_left > 0) {
            if (m_next < m_smallest || m_next > m_largest)
                m_next = m_smallest;
            const quint32 id = m_next++;
            --m_left;
            if (!m_held(id))
                return id;
        }
        return std::nullopt;
    }

private:
    quint32 m_next;
    quint32 m_smallest;
    quint32 m_largest;
    quint64 m_left;   // ids not yet looked at
    std::function<bool(quint32)> m_held;
};

// The id a new item takes from `counter`: the counter's next while the
// counter lies below `largest` (the counter moves on to it); else the one
// `lowest` finds, the lowest free id (the counter stays); none when every
// id up to `largest` is held.
template <typename Lowest>
std::optional<quint32> take(quint32& counter, quint32 largest, Lowest&& lowest)
{
    if (counter < largest)
        return ++counter;
    return lowest();
}

// The ids a run of new items of one kind takes (one new item, or all that
// a paste builds), each picked as `take` picks it, the lowest free ones
// counted from 1. While the counter lies below the limit a run is the
// counter and nothing else; the ids the document's items hold are gathered
// only once the counter has reached the limit, and once for the run, so
// that a run costs one walk over the document at most. The ids the counter
// handed out before count as held with them, also where no item has them
// yet.
class Run {
public:
    Run(quint32& counter, quint32 largest, std::function<QSet<quint32>()> gatherHeld)
        : m_counter(counter), m_counterAtStart(counter), m_largest(largest), m_gatherHeld(std::move(gatherHeld))
    {
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // None once every id up to the limit is held or was handed out.
    std::optional<quint32> take()
    {
        return freeids::take(m_counter, m_largest, [this] {
            if (!m_lowest) {
                m_held = m_gatherHeld();
                // The counter moves by one from where it stood when the run
                // began, so what it handed out is the ids after that.
                const quint32 handedAfter = m_counterAtStart;
                const quint32 handedUpTo = m_counter;
                m_lowest.emplace(1, 1, m_largest, [this, handedAfter, handedUpTo](quint32 candidate) {
                    return (candidate > handedAfter && candidate <= handedUpTo) || m_held.contains(candidate);
                });
            }
            // Once the cursor hands them out, none comes twice.
            return m_lowest->take();
        });
    }

private:
    quint32& m_counter;
    quint32 m_counterAtStart;
    quint32 m_largest;
    std::function<QSet<quint32>()> m_gatherHeld;
    QSet<quint32> m_held;   // the document's, once gathered
    std::optional<Cursor> m_lowest;
};

} // namespace freeids
