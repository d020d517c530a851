/*
 * Parses a form of an instruction line into pieces and uses that one list both to read lines and
 * to write them. The constructor splits the pattern text into literals and slots, and match then
 * walks the pieces by recursion, giving each slot the shortest text that lets the remaining pieces
 * fit. The values and the rest are views into the text passed to match, so that text must outlive
 * the result. After construction the pattern is only read, so one object can serve many lines.
 */
#include "language/line_pattern.h"

#include <algorithm>

bool isGrammarBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

bool onlyGrammarBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isGrammarBlank);
}

bool hasGrammarBlank(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isGrammarBlank);
}

bool onlyDigits(QStringView text)
{
    // all_of is true for an empty range, so emptiness is tested separately.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

bool allowed(LinePattern::SlotClass slotClass, QChar c)
{
    switch (slotClass) {
    case LinePattern::SlotClass::Field:
        return c != u'_' && c != u']';
    case LinePattern::SlotClass::Rest:
        return c != u']';
    case LinePattern::SlotClass::Digits:
        return c >= u'0' && c <= u'9';
    case LinePattern::SlotClass::NonBlank:
        return !isGrammarBlank(c);
    case LinePattern::SlotClass::Label:
        return c != u'|';
    }
    return false;
}

int shortest(LinePattern::SlotClass slotClass)
{
    // Digits and NonBlank need at least one character, while the other classes also match nothing,
    // so an empty field between two underscores still reads.
    return slotClass == LinePattern::SlotClass::Digits || slotClass == LinePattern::SlotClass::NonBlank ? 1 : 0;
}

}  // namespace

LinePattern::LinePattern(const QString& text) : m_text(text)
{
    QString literal;
    // Empty literals are never stored, so matchFrom may look at the first character of a literal
    // piece without a length check.
    auto flush = [&] {
        if (!literal.isEmpty())
            m_pieces.append({false, literal, SlotClass::Field});
        literal.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Doubled braces are tested before a slot is opened, so "{{" adds one brace to the
        // literal. A single "}" outside a slot is plain text too.
        if ((c == u'{' || c == u'}') && i + 1 < text.size() && text.at(i + 1) == c) {
            literal += c;
            ++i;
            continue;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        const int close = int(text.indexOf(u'}', i + 1));
        Q_ASSERT(close > i);
        QString name = text.mid(i + 1, close - i - 1);
        SlotClass slotClass = SlotClass::Field;
        if (name.endsWith(u'*'))
            slotClass = SlotClass::Rest;
        else if (name.endsWith(u'#'))
            slotClass = SlotClass::Digits;
        else if (name.endsWith(u'~'))
            slotClass = SlotClass::NonBlank;
        else if (name.endsWith(u'|'))
            slotClass = SlotClass::Label;
        if (slotClass != SlotClass::Field)
            name.chop(1);
        // The literal collected so far must become a piece before the slot is appended, or the
        // pieces would be out of order.
        flush();
        // A name written twice reads and writes its first slot's value.
        int slot = int(m_slotNames.indexOf(name));
        // Each slot appends its name, even a repeated one, so the list size is the index a new
        // name gets: "{a}_{a}_{b}" yields 0, 0 and 2.
        if (slot < 0)
            slot = int(m_slotNames.size());
        m_pieces.append({true, name, slotClass, slot});
        m_slotNames.append(name);
        i = close;
    }
    flush();
    if (!m_pieces.isEmpty() && !m_pieces.first().slot)
        m_leading = m_pieces.first().text;
}

std::optional<LinePattern::Match> LinePattern::match(QStringView text) const
{
    // Most forms a line is tried against part at their first literal.
    if (!m_leading.isEmpty() && !text.startsWith(m_leading))
        return std::nullopt;
    Match out;
    // Sized up front because matchFrom assigns by slot index instead of appending. This also lets
    // a later attempt overwrite what a failed one left behind.
    out.values.resize(m_slotNames.size());
    if (!matchFrom(0, text, 0, out))
        return std::nullopt;
    return out;
}

// Matches the pieces from the given one on against the text from position at. False sends the
// caller back to try a longer slot.
bool LinePattern::matchFrom(int piece, QStringView text, int at, Match& out) const
{
    if (piece == m_pieces.size()) {
        out.rest = text.mid(at);
        return true;
    }
    const Piece& p = m_pieces.at(piece);
    if (!p.slot) {
        if (!text.mid(at).startsWith(p.text))
            return false;
        return matchFrom(piece + 1, text, at + int(p.text.size()), out);
    }
    int end = at;
    while (end < text.size() && allowed(p.slotClass, text.at(end)))
        ++end;
    const int slot = p.slotIndex;
    const int least = at + shortest(p.slotClass);
    if (piece + 1 == m_pieces.size()) {
        // The last slot takes all it may: nothing after it needs a share.
        if (end < least)
            return false;
        out.values[slot] = text.mid(at, end - at);
        out.rest = text.mid(end);
        return true;
    }
    // A literal after the slot can only start where its first character stands.
    const Piece& next = m_pieces.at(piece + 1);
    const QChar nextFirst = next.slot ? QChar() : next.text.at(0);
    // With "A{x*}_{y}]" and "A1_2_3]", x first takes "1", but y then stops at "_" where "]" is
    // needed. The loop goes on to x = "1_2", which leaves "3" for y.
    for (int stop = least; stop <= end; ++stop) {
        if (!next.slot && (stop == text.size() || text.at(stop) != nextFirst))
            continue;
        out.values[slot] = text.mid(at, stop - at);
        if (matchFrom(piece + 1, text, stop, out))
            return true;
    }
    return false;
}

QString LinePattern::write(const std::function<QString(const QString&)>& valueOf) const
{
    QString out;
    out.reserve(m_text.size() + 32);
    for (const Piece& p : m_pieces)
        out += p.slot ? valueOf(p.text) : p.text;
    return out;
}
