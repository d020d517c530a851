/*
 * Groups cards by exact place and works out which are hidden by the cards above them. put, move
 * and take only change the piles and note the touched places; settle then walks those piles and
 * reports the changes. Until settle runs, the buried flags of remaining cards are those of the
 * last walk.
 */
#include "graph/card_piles.h"

#include <QHashFunctions>

size_t qHash(const CardPiles::Place& place, size_t seed)
{
    return qHashMulti(seed, place.rect.x(), place.rect.y(), place.rect.width(), place.rect.height(), place.sockets,
                      place.socketPlaces);
}

// The pile keeps a pointer to the entry, so the entry must already sit in m_cards with its final
// place and stacking.
void CardPiles::join(Entry& entry)
{
    Pile& pile = m_piles[entry.place];
    pile.members.emplace(entry.stacking, &entry);
    if (!entry.buried)
        ++pile.shown;
    m_touched.insert(entry.place);
}

void CardPiles::leave(const Entry& entry)
{
    const auto pile = m_piles.find(entry.place);
    if (pile == m_piles.end())
        return;
    pile->members.erase(entry.stacking);
    if (!entry.buried)
        --pile->shown;
    if (pile->members.empty())
        m_piles.erase(pile);
    m_touched.insert(entry.place);
}

void CardPiles::put(const Card& card)
{
    const std::pair<qreal, quint64> stacking(card.z, card.order);
    const auto found = m_cards.find(card.id);
    if (found == m_cards.end()) {
        Entry& entry = m_cards.emplace(card.id, Entry{card.id, card.place, stacking, card.letThrough, false}).first->second;
        join(entry);
        return;
    }
    Entry& entry = found->second;
    entry.letThrough = card.letThrough;
    // Even with place and stacking unchanged the pile is looked at again, since new colours may
    // bury or reveal the cards below.
    if (entry.place == card.place && entry.stacking == stacking) {
        m_touched.insert(entry.place);
        return;
    }
    // Leaving comes before the new values are written: leave finds the pile and the member by the
    // old ones. The buried flag travels along, so both piles count the card alike.
    leave(entry);
    entry.place = card.place;
    entry.stacking = stacking;
    join(entry);
}

void CardPiles::move(const void* id, const QRectF& rect)
{
    const auto found = m_cards.find(id);
    if (found == m_cards.end())
        return;
    const Entry& entry = found->second;
    put({id, {rect, entry.place.sockets, entry.place.socketPlaces}, entry.stacking.first, entry.stacking.second,
         entry.letThrough});
}

void CardPiles::take(const void* id)
{
    const auto found = m_cards.find(id);
    if (found == m_cards.end())
        return;
    leave(found->second);
    // The flag's last change must still reach the caller, as settle can no longer find the card
    // once its entry is erased.
    if (found->second.buried) {
        m_leftBuried.emplace_back(id, false);
        --m_buried;
    }
    m_cards.erase(found);
}

bool CardPiles::isBuried(const void* id) const
{
    const auto found = m_cards.find(id);
    return found != m_cards.end() && found->second.buried;
}

std::vector<std::pair<const void*, bool>> CardPiles::settle()
{
    // Cards that were taken come first, so if one was put back and buried again, its later entry
    // holds the current state: apply the list in order.
    std::vector<std::pair<const void*, bool>> changed = std::exchange(m_leftBuried, {});
    for (const Place& place : std::as_const(m_touched)) {
        const auto found = m_piles.find(place);
        if (found == m_piles.end())
            continue;
        Pile& pile = found.value();
        // From the top down, until what is left below is buried already:
        // a card put on a pile of thousands costs a few steps.
        double through = 1;
        // Counts the unburied cards not yet visited. At zero, with the light already below the
        // limit, the rest needs no change and the walk stops.
        int shownBelow = pile.shown;
        for (auto it = pile.members.rbegin(); it != pile.members.rend(); ++it) {
            // With cards that each let 0.1 through, the share runs 1, 0.1, 0.01, 0.001; the limit
            // is about 0.00196, so the fourth card from the top is the first one buried.
            const bool buried = through < kUnseen;
            if (buried && shownBelow == 0)
                break;
            Entry& entry = *it->second;
            if (!entry.buried)
                --shownBelow;
            through *= entry.letThrough;
            if (buried == entry.buried)
                continue;
            entry.buried = buried;
            pile.shown += buried ? -1 : 1;
            m_buried += buried ? 1 : -1;
            changed.emplace_back(entry.id, buried);
        }
    }
    m_touched.clear();
    return changed;
}
