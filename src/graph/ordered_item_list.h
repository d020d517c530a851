#pragma once

#include <QHash>
#include <QList>

#include <memory>

// The document's nodes or edges in the order they were added (the order the
// project file keeps). Removing one costs the same however many there are:
// its slot is emptied and the list is closed up later, when it is read or
// when half of it is empty. Reading after a removal pays for that once.
template <typename Item>
class OrderedItemList {
public:
    bool contains(const Item* item) const { return m_position.contains(item); }
    qsizetype size() const { return m_position.size(); }
    bool isEmpty() const { return m_position.isEmpty(); }

    // False when the item is already held.
    bool append(std::shared_ptr<Item> item)
    {
        if (!item || contains(item.get()))
            return false;
        m_position.insert(item.get(), m_slots.size());
        m_slots.append(std::move(item));
        return true;
    }

    // False when the item is not held. The list lets go of it at once.
    bool remove(const Item* item)
    {
        const auto found = m_position.constFind(item);
        if (found == m_position.cend())
            return false;
        const qsizetype slot = found.value();
        m_position.erase(found);
        if (slot + 1 == m_slots.size()) {
            m_slots.removeLast();
            while (!m_slots.isEmpty() && !m_slots.constLast()) {
                m_slots.removeLast();
                --m_holes;
            }
        } else {
            m_slots[slot].reset();
            ++m_holes;
            if (m_holes > kHolesKept && m_holes * 2 > m_slots.size())
                closeUp();
        }
        return true;
    }

    // The last item added that is still held; null when none is.
    std::shared_ptr<Item> last() const { return m_slots.isEmpty() ? nullptr : m_slots.constLast(); }

    const QList<std::shared_ptr<Item>>& items() const
    {
        if (m_holes > 0)
            closeUp();
        return m_slots;
    }

    void clear()
    {
        m_slots.clear();
        m_position.clear();
        m_holes = 0;
    }

private:
    // Holes left in place before a removal closes the list up by itself.
    static constexpr qsizetype kHolesKept = 64;

    void closeUp() const
    {
        QList<std::shared_ptr<Item>> packed;
        packed.reserve(m_position.size());
        for (std::shared_ptr<Item>& item : m_slots) {
            if (!item)
                continue;
            m_position[item.get()] = packed.size();
            packed.append(std::move(item));
        }
        m_slots = std::move(packed);
        m_holes = 0;
    }

    // Reading closes the list up, so the slots change behind const.
    mutable QList<std::shared_ptr<Item>> m_slots;
    mutable QHash<const Item*, qsizetype> m_position;
    mutable qsizetype m_holes = 0;
};
