#include "simulator/record_shapes.h"

#include "encoding/image_record_writer.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace Tessary {

namespace {

constexpr qint32 kLastTypeCode = 26;

// Field k of a reading, -1 beyond its end.
qint32 at(const QList<qint32>& v, qsizetype k) { return k >= 0 && k < v.size() ? v[k] : -1; }

// Fields of a logic or operation line by its mode (field 3); 0 for a mode
// without a fixed count, -1 for counts no line can carry.
int logicCount(const QList<qint32>& v)
{
    const bool sequential = at(v, 2) == 11;
    switch (at(v, 3)) {
    case 0: return at(v, 4) == 1 ? 11 : 12;   // function form / operation form
    case 1: return sequential && at(v, 9) != 0 ? 11 : 10;   // comparison with or without its target
    case 3: {
        // Operand pairs, the operator count, then one token per operand
        // and operator.
        const qint32 operands = at(v, 4);
        if (operands < 1 || operands > 64)
            return -1;
        const qint32 operators = at(v, 5 + 2 * operands);
        return operators < 0 ? -1 : 3 * operands + operators + 6;
    }
    default: return 0;
    }
}

// Fields of a motion line by its operation (field 3).
QList<int> motionCounts(const QList<qint32>& v)
{
    const qint32 n = at(v, 4);
    switch (at(v, 3)) {
    case 0: return {(at(v, 6 + n) == 0 ? 8 : 9) + n};      // axes, target, constant or register
    case 1: return {at(v, 7) == 0 ? 9 : 10};                // constant distance or register
    case 2: return {6 + n};                                 // axes and the state waited for
    case 3: return at(v, 5 + n) == 2 ? QList<int>{6 + n, 8 + n} : QList<int>{6 + n};   // homing may carry its mode
    case 4: return {at(v, 7) == 0 ? 8 + 2 * n : 8 + 3 * n}; // axis:distance pairs or axis:register triples
    case 5:
        if (at(v, 5) == 1)
            return {at(v, 9) == 0 ? 11 : 12};               // position control
        return {at(v, 6) == 0 ? 8 : 9};                      // speed control
    default: return {};
    }
}

// Fields of a clock line: six field descriptions, each a kind and its
// operands; -1 when a kind or a list length cannot be.
int clockCount(const QList<qint32>& v)
{
    qsizetype k = 3;
    for (int field = 0; field < 6; ++field) {
        switch (at(v, k)) {
        case 0: k += 1; break;
        case 1:
        case 4: k += 2; break;
        case 2: k += 3; break;
        case 3: {
            const qint32 n = at(v, k + 1);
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
QList<int> shapeCounts(const QList<qint32>& v)
{
    const qint32 obj = at(v, 3), b5 = at(v, 4);
    switch (at(v, 2)) {
    case 0: return {4};                                         // section record
    case 1: return {6};                                         // state, group mask size, mask
    case 2: return {4};                                         // action
    case 3: return {obj == 7 ? 6 : 10};                         // wait
    case 4:
    case 18:                                                    // trigger: single or range
        if (obj == 2 || obj == 3)
            return {b5 == 1 ? 8 : 7};
        return obj == 5 ? QList<int>{7} : QList<int>{};
    case 5:                                                     // delay by mode
        switch (obj) {
        case 1: return {5};
        case 2: return {8};
        case 3:
        case 4: return {6};
        default: return {};
        }
    case 6:                                                     // condition
    case 9: return {7};                                         // if
    case 7: return {b5 == 2 ? 8 : 7};                           // count
    case 8: return {5};                                         // jump (its line number again, target)
    case 10: return {5};                                        // hold
    case 12: return {4};                                        // stop
    case 13:                                                    // frame loop
        if (obj == 2)
            return {b5 == 1 ? 8 : 7};
        return {6};
    case 23: return {obj == 0 ? 7 : (obj == 2 ? (b5 == 1 ? 8 : 7) : 6)};
    case 14: return motionCounts(v);
    case 19:
    case 20: return {obj == 1 ? 9 : 7};                         // pipe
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

// Fields that hold a value below 256 in every record of their form: the
// operand count, operand kinds, symbol count and expression tokens of a free
// expression (everything but its register indexes) and every field of a
// clock line. A reading that puts 256 or more there is no reading of the
// record; ruling it out while reading keeps the search over the field
// boundaries short for these long records.
bool holdsAByte(const qint32* v, int field)
{
    switch (v[2]) {
    case 11:
    case 17: {
        if (v[3] != 3 || field < 4)
            return false;
        const qint32 operands = field > 4 ? v[4] : 0;
        const bool registerIndex = field >= 6 && field % 2 == 0 && field <= 2 * qint64(operands) + 4;
        return !registerIndex;
    }
    case 25: return field >= 3;
    default: return false;
    }
}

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

bool fitsRecordPrefix(const qint32* values, int count)
{
    if (count < 4)
        return true;
    if (count == 4)
        return fitsRecordHeader(QList<qint32>(values, values + 4));
    return values[count - 1] < 256 || !holdsAByte(values, count - 1);
}

bool fitsRecordShape(const QList<qint32>& fields)
{
    if (!fitsRecordHeader(fields))
        return false;
    const QList<int> counts = shapeCounts(fields);
    return counts.isEmpty() || counts.contains(int(fields.size()));
}

std::vector<int32_t> recordFields(const uint8_t* p, uint32_t n, int expectedLine,
                                  encoding::image::RecordReadBudget* given)
{
    namespace img = encoding::image;
    if (n > uint32_t(img::kLongestReadableRecord))
        return {};
    const QByteArray record = QByteArray::fromRawData(reinterpret_cast<const char*>(p), int(n));
    // One budget for every reading tried, so that no record costs more than
    // its size allows.
    img::RecordReadBudget own(record.size());
    img::RecordReadBudget& budget = given ? *given : own;
    auto best = [&](bool lineMustMatch) {
        const img::RecordFieldFilter accept = [&](const QList<qint32>& v) {
            return fitsRecordShape(v) && (!lineMustMatch || v[1] == expectedLine);
        };
        const img::RecordPrefixFilter acceptPrefix = [&](const qint32* v, int count) {
            return fitsRecordPrefix(v, count) && (count != 4 || !lineMustMatch || v[1] == expectedLine);
        };
        QList<qint32> chosen;
        int chosenWide = std::numeric_limits<int>::max();
        // Ties go to more fields, so a reading without wide values ends the search.
        for (int count = int(n); count >= 4 && chosenWide > 0 && !budget.spent(); --count) {
            const QList<qint32> v = img::decodeRecordFields(record, count, accept, acceptPrefix, &budget);
            if (!v.isEmpty() && wideValues(v) < chosenWide) {
                chosen = v;
                chosenWide = wideValues(v);
            }
        }
        return chosen;
    };
    QList<qint32> fields = expectedLine >= 0 ? best(true) : QList<qint32>();
    if (fields.isEmpty())
        fields = best(false);
    if (budget.spent())
        return {};
    return std::vector<int32_t>(fields.begin(), fields.end());
}

} // namespace Tessary
