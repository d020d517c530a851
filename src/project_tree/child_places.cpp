#include "project_tree/child_places.h"

namespace {

// The lowest set bit of a Fenwick index.
size_t lowbit(size_t index)
{
    return index & (~index + 1);
}

// Below this many stamps of children gone, they are kept: compacting costs
// a walk over every stamp.
constexpr size_t kGoneKept = 1024;

} // namespace

void ChildPlaces::appended(const QTreeWidgetItem* child)
{
    if (!child)
        return;
    removed(child);   // added again without having been taken out
    const size_t index = m_byStamp.size() + 1;   // the Fenwick index of the new stamp
    const int below = present(index - 1) - present(index - lowbit(index));
    m_stamps.insert(child, m_byStamp.size());
    m_byStamp.push_back(child);
    m_sums.push_back(1 + below);
}

void ChildPlaces::removed(const QTreeWidgetItem* child)
{
    const auto found = m_stamps.constFind(child);
    if (found == m_stamps.cend())
        return;
    const size_t stamp = found.value();
    m_stamps.erase(found);
    m_byStamp[stamp] = nullptr;
    for (size_t index = stamp + 1; index <= m_sums.size(); index += lowbit(index))
        --m_sums[index - 1];
    const size_t gone = m_byStamp.size() - size_t(m_stamps.size());
    if (gone > kGoneKept && gone > size_t(m_stamps.size()))
        compact();
}

int ChildPlaces::placeOf(const QTreeWidgetItem* child) const
{
    const auto found = m_stamps.constFind(child);
    return found == m_stamps.cend() ? -1 : present(found.value());
}

void ChildPlaces::reset(const QList<const QTreeWidgetItem*>& children)
{
    clear();
    m_byStamp.assign(children.cbegin(), children.cend());
    m_stamps.reserve(children.size());
    for (size_t stamp = 0; stamp < m_byStamp.size(); ++stamp)
        m_stamps.insert(m_byStamp[stamp], stamp);
    // Built in one pass: each entry hands its sum on to the one above it.
    m_sums.assign(m_byStamp.size(), 1);
    for (size_t index = 1; index <= m_sums.size(); ++index) {
        const size_t above = index + lowbit(index);
        if (above <= m_sums.size())
            m_sums[above - 1] += m_sums[index - 1];
    }
}

void ChildPlaces::clear()
{
    m_stamps.clear();
    m_byStamp.clear();
    m_sums.clear();
}

int ChildPlaces::present(size_t count) const
{
    int sum = 0;
    for (size_t index = count; index > 0; index -= lowbit(index))
        sum += m_sums[index - 1];
    return sum;
}

void ChildPlaces::compact()
{
    QList<const QTreeWidgetItem*> there;
    there.reserve(m_stamps.size());
    for (const QTreeWidgetItem* child : m_byStamp)
        if (child)
            there.append(child);
    reset(there);
}
