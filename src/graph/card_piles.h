#pragma once

#include <QHash>
#include <QRectF>
#include <QSet>

#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// The cards that lie exactly on one another, one pile per place, and which
// of them lie too deep under the others to be seen. A file without
// positions puts all its cards on one spot; drawing each of thousands of
// them on every repaint there costs what drawing them all spread out
// would, although only the top ones can be seen.
//
// A card shows through the cards above it by what their colours let
// through; a card beneath cards that together let through less than half
// a step of one colour channel cannot change a pixel of what is shown, and
// is buried. Cards of one pile lie on the same rectangle with their
// sockets on the same places, so whatever a buried card draws lies under
// the cards above it. Plain data: the canvas says where its cards are and
// applies what the piles answer.
class CardPiles {
public:
    // Where a card lies: its scene rectangle and the places of its sockets.
    struct Place {
        QRectF rect;
        int sockets = 0;
        size_t socketPlaces = 0;   // a hash of the sockets' positions on the card
        bool operator==(const Place& o) const
        {
            return rect == o.rect && sockets == o.sockets && socketPlaces == o.socketPlaces;
        }
    };
    struct Card {
        const void* id = nullptr;
        Place place;
        qreal z = 0;
        quint64 order = 0;          // cards of one z-value stack in this order
        double letThrough = 1;      // share of what lies beneath that shows through the card
    };

    // Below this share what shows through cannot change a pixel.
    static constexpr double kUnseen = 0.5 / 255;

    // The card arrives or has changed (place, stacking, colours).
    void put(const Card& card);
    // The card lies on `rect` now, its sockets on the card, its stacking
    // and colours as last put; nothing for a card in no pile.
    void move(const void* id, const QRectF& rect);
    // The card leaves its pile: it is gone, hidden, or lies where nothing
    // can lie on it.
    void take(const void* id);
    // Looks again at the piles changed since the last call and returns the
    // cards whose state changed, with whether they are buried now. A card
    // taken while buried is returned as no longer buried.
    std::vector<std::pair<const void*, bool>> settle();

    bool isBuried(const void* id) const;
    int buriedCount() const { return m_buried; }

private:
    struct Entry {
        const void* id;
        Place place;
        std::pair<qreal, quint64> stacking;   // z-value, order
        double letThrough;
        bool buried;
    };
    // The members of one place from the bottom of the pile up, and how
    // many of them are not buried.
    struct Pile {
        std::map<std::pair<qreal, quint64>, Entry*> members;
        int shown = 0;
    };
    void join(Entry& entry);
    void leave(const Entry& entry);

    std::unordered_map<const void*, Entry> m_cards;   // entries stay where they are while others come and go
    QHash<Place, Pile> m_piles;
    QSet<Place> m_touched;
    std::vector<std::pair<const void*, bool>> m_leftBuried;   // taken while buried
    int m_buried = 0;
};

size_t qHash(const CardPiles::Place& place, size_t seed = 0);
