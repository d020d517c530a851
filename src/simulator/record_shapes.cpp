#include "simulator/record_shapes.h"

#include "encoding/image_record_writer.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <limits>

namespace Tessary {

namespace {

constexpr qint32 kLastTypeCode = 26;

// The fields of a reading, or of the first fields of one, as the form
// rules below ask them: a field beyond the end reads as -1, and a prefix
// notes that it was asked one it does not have yet (its form is then not
// decided by the fields read so far).
class Reading {
public:
    Reading(const qint32* values, int count) : m_values(values), m_count(count) {}
    explicit Reading(const QList<qint32>& values) : Reading(values.constData(), int(values.size())) {}

    qint32 operator[](qint64 k) const
    {
        if (k < 0)
            return -1;
        if (k >= m_count) {
            m_beyond = true;
            return -1;
        }
        return m_values[k];
    }
    bool askedBeyond() const { return m_beyond; }

private:
    const qint32* m_values;
    int m_count;
    mutable bool m_beyond = false;
};

// Fields of a logic or operation line by its mode (field 3); 0 for a mode
// without a fixed count, -1 for counts no line can carry.
int logicCount(const Reading& v)
{
    const bool sequential = v[2] == 11;
    switch (v[3]) {
    case 0: return v[4] == 1 ? 11 : 12;   // function form / operation form
    case 1: return sequential && v[9] != 0 ? 11 : 10;   // comparison with or without its target
    case 3: {
        // Operand pairs, the operator count, then one token per operand
        // and operator.
        const qint32 operands = v[4];
        if (operands < 1)
            return -1;
        const qint32 operators = v[5 + 2 * qint64(operands)];
        const qint64 count = 3 * qint64(operands) + operators + 6;
        return operators < 0 || count > std::numeric_limits<int>::max() ? -1 : int(count);
    }
    default: return 0;
    }
}

// Fields of a motion line by its operation (field 3).
QList<int> motionCounts(const Reading& v)
{
    const qint32 n = v[4];
    switch (v[3]) {
    case 0: return {(v[6 + qint64(n)] == 0 ? 8 : 9) + n};   // axes, target, constant or register
    case 1: return {v[7] == 0 ? 9 : 10};                      // constant distance or register
    case 2: return {6 + n};                                   // axes and the state waited for
    case 3: return v[5 + qint64(n)] == 2 ? QList<int>{6 + n, 8 + n} : QList<int>{6 + n};   // homing may carry its mode
    case 4: return {v[7] == 0 ? 8 + 2 * n : 8 + 3 * n};       // axis:distance pairs or axis:register triples
    case 5:
        if (v[5] == 1)
            return {v[9] == 0 ? 11 : 12};                     // position control
        return {v[6] == 0 ? 8 : 9};                           // speed control
    default: return {};
    }
}

// Fields of a clock line: six field descriptions, each a kind and its
// operands; -1 when a kind or a list length cannot be.
int clockCount(const Reading& v)
{
    qint64 k = 3;
    for (int field = 0; field < 6; ++field) {
        switch (v[k]) {
        case 0: k += 1; break;
        case 1:
        case 4: k += 2; break;
        case 2: k += 3; break;
        case 3: {
            const qint32 n = v[k + 1];
            if (n < 1 || n > 60)
                return -1;
            k += 2 + n;
            break;
        }
        default: return -1;
        }
    }
    return int(k);
}

// The field counts the form allows; empty for a form without a fixed count.
QList<int> shapeCounts(const Reading& v)
{
    // Asked only where the form depends on them, so that a prefix decides
    // its count as soon as it can.
    auto obj = [&v] { return v[3]; };
    auto b5 = [&v] { return v[4]; };
    switch (v[2]) {
    case 0: return {4};                                     // section record
    case 1: return {6};                                     // state, group mask size, mask
    case 2: return {4};                                     // action
    case 3: return {obj() == 7 ? 6 : 10};                   // wait
    case 4:
    case 18:                                                // trigger: single or range
        if (obj() == 2 || obj() == 3)
            return {b5() == 1 ? 8 : 7};
        return obj() == 5 ? QList<int>{7} : QList<int>{};
    case 5:                                                 // delay by mode
        switch (obj()) {
        case 1: return {5};
        case 2: return {8};
        case 3:
        case 4: return {6};
        default: return {};
        }
    case 6:                                                 // condition
    case 9: return {7};                                     // if
    case 7: return {b5() == 2 ? 8 : 7};                     // count
    case 8: return {5};                                     // jump (its line number again, target)
    case 10: return {5};                                    // hold
    case 12: return {4};                                    // stop
    case 13:                                                // frame loop
        if (obj() == 2)
            return {b5() == 1 ? 8 : 7};
        return {6};
    case 23: return {obj() == 0 ? 7 : (obj() == 2 ? (b5() == 1 ? 8 : 7) : 6)};
    case 14: return motionCounts(v);
    case 19:
    case 20: return {obj() == 1 ? 9 : 7};                   // pipe
    case 11:
    case 17: {
        const int n = logicCount(v);
        return n ? QList<int>{n} : QList<int>{};
    }
    case 25: {
        const int n = clockCount(v);
        return n ? QList<int>{n} : QList<int>{};
    }
    default: return {};
    }
}

} // namespace

// Of a free expression the operand kinds hold a byte; its tokens name the
// operands in the order they stand (0, 1, 2, ...) or one of the ten symbols
// numbered from the operand count on. Every field of a clock line holds a
// byte. A reading that puts anything else there is no reading of the
// record; ruling it out while reading keeps the search over the field
// boundaries short for these long records, whose two-byte values could
// otherwise be read as two one-byte ones and back in ever more ways.
bool RecordPrefixCheck::operator()(const qint32* v, int count)
{
    if (count < 4)
        return true;
    if (count == 4)
        return fitsRecordHeader(QList<qint32>(v, v + 4));
    const int field = count - 1;
    const qint32 value = v[field];
    switch (v[2]) {
    case 11:
    case 17: {
        if (v[3] != 3 || field < 5)
            return true;
        const qint64 operands = v[4];
        const qint64 firstToken = 6 + 2 * operands;
        if (field < firstToken - 1)
            return field % 2 == 0 || value < 256;   // register indexes are two bytes wide
        if (field == firstToken - 1)
            return true;                            // the symbol count
        if (m_operandsNamed.size() < size_t(count))
            m_operandsNamed.resize(size_t(count));
        const qint32 named = field > firstToken ? m_operandsNamed[size_t(field - 1)] : 0;
        if (value < operands) {
            m_operandsNamed[size_t(field)] = named + 1;
            return value == named;
        }
        m_operandsNamed[size_t(field)] = named;
        return value < operands + 10;
    }
    case 25: return field < 3 || value < 256;
    default: return true;
    }
}

namespace {

int wideValues(const QList<qint32>& v)
{
    return int(std::count_if(v.begin(), v.end(), [](qint32 x) { return x >= 256; }));
}

} // namespace

bool fitsRecordHeader(const QList<qint32>& fields)
{
    // The type codes run from 0 (section records) to 26; the object type
    // (or section marker) is one byte, except in a jump, which repeats its
    // line number there.
    if (fields.size() < 4 || fields[2] < 0 || fields[2] > kLastTypeCode || fields[3] < 0)
        return false;
    return fields[2] == 8 ? fields[3] == fields[1] : fields[3] <= 255;
}

std::optional<QList<int>> prefixShapeCounts(const qint32* values, int count)
{
    if (count < 4)
        return std::nullopt;
    const Reading prefix(values, count);
    const QList<int> counts = shapeCounts(prefix);
    if (prefix.askedBeyond())
        return std::nullopt;
    return counts;
}

bool fitsRecordShape(const QList<qint32>& fields)
{
    if (!fitsRecordHeader(fields))
        return false;
    const QList<int> counts = shapeCounts(Reading(fields));
    return counts.isEmpty() || counts.contains(int(fields.size()));
}

std::vector<int32_t> recordFields(const uint8_t* p, uint32_t n, int expectedLine,
                                  encoding::image::RecordReadBudget* given)
{
    namespace img = encoding::image;
    const QByteArray record = QByteArray::fromRawData(reinterpret_cast<const char*>(p), int(n));
    // One budget for every reading tried, so that no record costs more than
    // its size allows.
    img::RecordReadBudget own(record.size());
    img::RecordReadBudget& budget = given ? *given : own;

    // The field counts the record's form can have, from the readings of its
    // first fields (with their widths in a record of one field per byte, as
    // many as a record can have). Every count from the size down is left to
    // try when one of them has a form without a fixed count, when none
    // decides, or when no reading has one of the counts found.
    QList<int> shaped;
    bool unshaped = false;
    RecordPrefixCheck probeCheck;
    img::walkRecordPrefixes(
        record, int(n),
        [&](const qint32* v, int count) {
            if (!probeCheck(v, count))
                return false;
            const std::optional<QList<int>> decided = prefixShapeCounts(v, count);
            if (!decided)
                return true;
            unshaped = unshaped || decided->isEmpty();
            shaped += *decided;
            return false;
        },
        budget);
    std::sort(shaped.begin(), shaped.end(), std::greater<int>());
    shaped.erase(std::unique(shaped.begin(), shaped.end()), shaped.end());
    QList<int> every;
    for (int count = int(n); count >= 4; --count)
        every.append(count);

    int trying = 0;
    auto best = [&](const QList<int>& counts, bool lineMustMatch) {
        const img::RecordFieldFilter accept = [&](const QList<qint32>& v) {
            return fitsRecordShape(v) && (!lineMustMatch || v[1] == expectedLine);
        };
        // A prefix whose form decides the count ends a reading of any other.
        RecordPrefixCheck check;
        const img::RecordPrefixFilter acceptPrefix = [&](const qint32* v, int count) {
            if (!check(v, count) || (count == 4 && lineMustMatch && v[1] != expectedLine))
                return false;
            const std::optional<QList<int>> decided = prefixShapeCounts(v, count);
            return !decided || decided->isEmpty() || decided->contains(trying);
        };
        QList<qint32> chosen;
        int chosenWide = std::numeric_limits<int>::max();
        // Ties go to more fields, so a reading without wide values ends the search.
        for (int i = 0; i < counts.size() && chosenWide > 0 && !budget.spent(); ++i) {
            trying = counts[i];
            if (trying < 4 || trying > int(n))
                continue;
            const QList<qint32> v = img::decodeRecordFields(record, trying, accept, acceptPrefix, &budget);
            if (!v.isEmpty() && wideValues(v) < chosenWide) {
                chosen = v;
                chosenWide = wideValues(v);
            }
        }
        return chosen;
    };
    auto read = [&](const QList<int>& counts) {
        QList<qint32> fields = expectedLine >= 0 ? best(counts, true) : QList<qint32>();
        return fields.isEmpty() ? best(counts, false) : fields;
    };
    const bool byShape = !unshaped && !shaped.isEmpty();
    QList<qint32> fields = read(byShape ? shaped : every);
    if (fields.isEmpty() && byShape)
        fields = read(every);
    if (budget.spent())
        return {};
    return std::vector<int32_t>(fields.begin(), fields.end());
}

} // namespace Tessary
