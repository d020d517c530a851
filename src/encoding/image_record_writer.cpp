#include "encoding/image_record_writer.h"

#include "encoding/image_crc32.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace encoding::image {

namespace {

enum class Parse { Ok, NoValue, OutOfRange };

// A signed base-10 32-bit integer: optional sign, then digits only.
Parse parseValue(QStringView text, qint32* value)
{
    if (text.isEmpty())
        return Parse::NoValue;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return Parse::NoValue;
    qint64 v = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Parse::NoValue;
        if (!overflow) {
            v = v * 10 + (c.unicode() - '0');
            if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
                overflow = true;
        }
    }
    if (negative)
        v = -v;
    if (overflow || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return Parse::OutOfRange;
    *value = qint32(v);
    return Parse::Ok;
}

// Whether `text`, a plain decimal literal of the width rules ("0", "17"),
// is how the value is written.
bool isDecimalOf(const char* text, qint32 value)
{
    qint64 v = value;
    if (v < 0) {
        if (*text++ != '-')
            return false;
        v = -v;
    }
    qint64 parsed = 0;
    const char* digit = text;
    for (; *digit >= '0' && *digit <= '9'; ++digit)
        parsed = parsed * 10 + (*digit - '0');
    return *digit == 0 && digit != text && (text[0] != '0' || digit == text + 1) && parsed == v;
}

// The fields of one line, trimmed, with their values. Views into the line,
// which outlives the object. A reader of records builds it over values
// instead (a view as well, so that asking the rules at every step of a
// search costs no copy): every field then has its value, and its text is
// the value in decimal. It counts how often a field's value is looked at,
// the work the width rules do for a reading.
class Fields {
public:
    Fields(const qint32* values, int count) : m_valueView(values), m_count(count) {}

    explicit Fields(QStringView line)
    {
        qsizetype start = 0;
        for (;;) {
            // Fields are short: the comma is looked for in place.
            qsizetype comma = start;
            while (comma < line.size() && line[comma] != u',')
                ++comma;
            if (comma == line.size())
                comma = -1;
            const QStringView part = (comma < 0 ? line.mid(start) : line.mid(start, comma - start)).trimmed();
            qint32 v = 0;
            m_parse.append(parseValue(part, &v));
            m_text.append(part);
            m_values.append(v);
            if (comma < 0)
                break;
            start = comma + 1;
        }
        m_count = int(m_values.size());
    }

    int count() const { return m_count; }
    // Missing fields read as empty text (only lines have texts).
    QStringView text(int i) const { return !fromValues() && inRange(i) ? m_text[i] : QStringView(); }
    bool is(int i, const char* text) const
    {
        ++m_looks;
        if (!fromValues())
            return this->text(i) == QLatin1String(text);
        return inRange(i) && isDecimalOf(text, m_valueView[i]);
    }
    bool isAnyOf(int i, std::initializer_list<const char*> texts) const
    {
        for (const char* candidate : texts)
            if (is(i, candidate))
                return true;
        return false;
    }
    bool hasValue(int i) const
    {
        ++m_looks;
        return inRange(i) && (fromValues() || m_parse[i] == Parse::Ok);
    }
    bool outOfRange(int i) const { return !fromValues() && inRange(i) && m_parse[i] == Parse::OutOfRange; }
    qint32 value(int i) const { return hasValue(i) ? (fromValues() ? m_valueView[i] : m_values[i]) : 0; }
    // A field read as a number: its value, 0 without one.
    qint32 number(int i) const { return value(i); }
    // How many times a field was looked at so far.
    int looks() const { return m_looks; }

private:
    bool fromValues() const { return m_valueView != nullptr; }
    bool inRange(int i) const { return i >= 0 && i < m_count; }

    const qint32* m_valueView = nullptr;
    int m_count = 0;
    mutable int m_looks = 0;
    QVarLengthArray<QStringView, 24> m_text;
    QVarLengthArray<Parse, 24> m_parse;
    QVarLengthArray<qint32, 24> m_values;
};

// Widths of the fields of one line; unnamed positions take the base width.
// The rules name a few fields, ranges and every second or third field of a
// list, so the widths are kept as those spans (a later span wins where two
// meet): asking them costs the same for a line of five fields and one of
// thousands.
class Widths {
public:
    explicit Widths(int count, FieldWidth base = FieldWidth::Compact) : m_count(count), m_base(base) {}
    void set(int i, FieldWidth w) { setEvery(i, i, 1, w); }
    void setRange(int from, int to, FieldWidth w) { setEvery(from, to, 1, w); }
    void setFrom(int from, FieldWidth w) { setEvery(from, m_count - 1, 1, w); }
    // Fields from, from + step, ... up to `to`.
    void setEvery(qint64 from, qint64 to, int step, FieldWidth w)
    {
        to = std::min<qint64>(to, m_count - 1);
        if (from < 0)
            from += (-from + step - 1) / step * step;
        if (from <= to)
            m_spans.append({int(from), int(to), step, w});
    }
    FieldWidth at(int i) const
    {
        for (auto span = m_spans.crbegin(); span != m_spans.crend(); ++span)
            if (i >= span->from && i <= span->to && (i - span->from) % span->step == 0)
                return span->width;
        return m_base;
    }
    int size() const { return m_count; }

private:
    struct Span {
        int from;
        int to;
        int step;
        FieldWidth width;
    };
    int m_count;
    FieldWidth m_base;
    QVarLengthArray<Span, 12> m_spans;
};

using U = FieldWidth;

void logicWidths(const Fields& f, Widths& w)
{
    const int n = f.count();
    if (f.is(3, "0")) {
        if (n >= 5 && f.is(4, "1")) {
            w.set(6, U::U16); w.set(7, U::U16); w.set(10, U::U16);
        } else {
            w.set(6, U::U16); w.set(8, U::U16); w.set(11, U::U16);
        }
    } else if (f.is(3, "1")) {
        w.set(5, U::U16); w.set(8, U::U16);
        if (n > 9 && f.number(9) != 0)
            w.set(10, U::U16);
    } else if (f.is(3, "3")) {
        const int k = n >= 5 ? f.number(4) : 0;
        if (k >= 1) {
            w.set(6, U::U16);
            w.setEvery(8, 2 * qint64(k) + 4, 2, U::U16);
        }
    }
}

// Fixed layouts: the named fields U16, every other U8.
struct FixedLayout {
    const char* type;
    std::initializer_list<int> u16;
};

const FixedLayout kFixedLayouts[] = {
    {"10", {0, 4}},      // 保持
    {"26", {0, 8, 10}},  // FPGA
    {"21", {0, 7, 9}},   // 编码
    {"22", {0, 7}},      // 慢压指令
};

void motionWidths(const Fields& f, Widths& w)
{
    const int n = f.count();
    const int last = n - 1;
    if (f.is(3, "5")) {
        if (f.is(5, "1") || f.is(5, "0")) {
            const bool position = f.is(5, "1");
            const int sourceField = position ? 9 : 6;
            w.setFrom(1, U::SmallOrU16);
            w.setRange(1, sourceField, U::U8);
            const int s = f.number(sourceField);
            if (s == 0)
                w.set(sourceField + 1, U::U32);
            else if (s == 1) {
                w.set(sourceField + 1, U::U8);
                w.set(sourceField + 2, U::U16);
            }
        }
    } else if (f.is(3, "1")) {
        if (n < 8)
            return;
        w.setRange(4, 7, U::U8);
        const int s = f.number(7);
        if (s == 0)
            w.set(8, U::U32);
        else if (s == 1) {
            w.set(8, U::U8);
            w.set(9, U::U16);
            w.set(last, U::U16);
        }
    } else if (f.is(3, "2")) {
        w.setRange(5, n - 2, U::U8);
    } else if (f.is(3, "3")) {
        if (f.is(last, "2")) {
            w.setRange(5, n - 4, U::U8);
            w.set(n - 2, U::U8);
            w.set(n - 1, U::U8);
        } else {
            w.setRange(5, n - 2, U::U8);
        }
    } else if (f.is(3, "4")) {
        if (n < 8)
            return;
        w.setRange(4, 7, U::U8);
        if (f.number(7) == 1) {
            w.setEvery(8, n - 1, 3, U::U8);
            w.setEvery(9, n - 1, 3, U::U8);
            w.setEvery(10, n - 1, 3, U::U16);
        } else {
            w.setEvery(8, n - 1, 2, U::U8);
            w.setEvery(9, n - 1, 2, U::U32);
        }
    } else if (f.is(3, "0")) {
        // The speed kind follows a variable number of axis numbers.
        int k = 5;
        for (;;) {
            if (k >= n)
                break;
            const int axis = f.number(k);
            if (axis < 1 || axis > 16)
                break;
            if (k + 1 >= n)
                break;
            const int next = f.number(k + 1);
            if (next >= 0 && next <= 2) {
                k = k + 1;
                break;
            }
            k = k + 1;
        }
        const bool found = k < n && f.number(k) >= 0 && f.number(k) <= 2 && !f.outOfRange(k);
        w.setFrom(1, U::U8);
        if (found) {
            const int speed = k + 1 < n ? f.number(k + 1) : 0;
            if (speed == 0) {
                w.set(k + 2, U::U16);
                w.set(last, U::U16);
            } else if (speed == 1) {
                w.set(k + 2, U::U8);
                w.set(k + 3, U::U16);
                w.set(last, U::U16);
            }
        } else {
            w.set(last, U::U16);
        }
    }
}

// The general rules: every type not handled above.
void generalWidths(const Fields& f, Widths& w)
{
    const int n = f.count();
    auto typeIs = [&](std::initializer_list<const char*> texts) { return f.isAnyOf(2, texts); };
    auto obj = [&](std::initializer_list<const char*> texts) { return f.isAnyOf(3, texts); };

    if (typeIs({"1"})) {
        if (f.number(4) == 2)
            w.set(5, U::U16);
    } else if (typeIs({"3"})) {
        if (n >= 6 && obj({"0", "3", "5"}))
            w.set(4, U::U16);
        if (n >= 8)
            w.set(6, U::U16);
        if (n >= 9)
            w.set(7, U::U16);
    } else if (typeIs({"4", "18"})) {
        if (obj({"3", "5"})) {
            w.set(5, U::U16);
            if (n >= 8)
                w.set(6, U::U16);
        }
    } else if (typeIs({"5"})) {
        if (obj({"1"}))
            w.set(4, U::U16);
        else if (obj({"3", "4"}))
            w.set(5, U::U16);
    } else if (typeIs({"6"})) {
        if (n >= 6 && obj({"3", "5"}))
            w.set(4, U::U16);
        w.set(6, U::U16);
    } else if (typeIs({"7", "16"})) {
        if (f.is(4, "1"))
            w.set(5, U::U16);
        else if (f.is(4, "2"))
            w.set(6, U::U16);
    } else if (typeIs({"9"})) {
        if (n >= 6 && obj({"3", "5"}))
            w.set(4, U::U16);
        else if (n >= 6 && obj({"1", "2"}))
            w.set(4, U::U8);
    } else if (typeIs({"13", "23"})) {
        if (obj({"0", "1"}) && n == 6)
            w.set(4, U::U16);
        if (typeIs({"23"}) && obj({"0"}) && n == 7) {
            w.set(4, U::U16);
            w.set(5, U::U8);
            w.set(6, U::U8);
        }
        if (obj({"2"}) && f.is(4, "0") && n >= 7)
            w.set(5, U::U16);
        if (obj({"2"}) && f.is(4, "1") && n >= 8) {
            w.set(5, U::U16);
            w.set(6, U::U16);
        }
    } else if (typeIs({"15"})) {
        const int object = f.number(3);
        if (object == 3) {
            w.setRange(1, 4, U::U8);
            w.set(5, U::U16);
        } else {
            w.setRange(1, 6, U::U8);
            w.set(7, U::U16);
            w.set(8, object == 0 ? U::U16 : U::U8);
        }
    } else if (typeIs({"19", "20"})) {
        if (obj({"0"})) {
            w.set(6, U::U16);
            if (n >= 7)
                w.set(5, U::U16);
        } else if (obj({"1"}) && typeIs({"19"}) && n >= 9) {
            w.set(5, U::U16);
            const FieldWidth pair = f.number(6) == 2 ? U::U16 : U::U8;
            w.set(7, pair);
            w.set(8, pair);
        } else if (obj({"2"}) && n >= 7) {
            w.setRange(1, 4, U::U8);
            w.setFrom(7, U::U8);
            w.set(5, U::U16);
            w.set(6, U::U16);
        } else if (obj({"3"}) && n >= 7) {
            w.setRange(1, 3, U::U8);
            w.set(5, U::U8);
            w.setFrom(7, U::U8);
            w.set(4, U::U16);
            w.set(6, U::U16);
        }
    } else if (typeIs({"24"})) {
        if (n >= 5)
            w.set(3, U::U16);
    } else if (typeIs({"14"})) {
        motionWidths(f, w);
    }
}

Widths widthsOf(const Fields& f)
{
    const int n = f.count();
    for (const FixedLayout& layout : kFixedLayouts) {
        if (f.is(2, layout.type)) {
            Widths w(n, U::U8);
            for (int i : layout.u16)
                w.set(i, U::U16);
            return w;
        }
    }
    Widths w(n, U::Compact);
    if (f.isAnyOf(2, {"11", "17"}))
        logicWidths(f, w);
    else
        generalWidths(f, w);
    w.set(0, U::U16);
    return w;
}


// Whether the value is written without loss in the width.
bool fits(FieldWidth width, qint32 v)
{
    switch (width) {
    case U::U8: return v >= 0 && v <= 0xFF;
    case U::U16:
    case U::Compact:
    case U::SmallOrU16: return v >= 0 && v <= 0xFFFF;
    case U::U32: return true;
    }
    return true;
}

void writeField(QByteArray& out, FieldWidth width, qint32 v)
{
    const quint32 u = quint32(v);
    switch (width) {
    case U::U16: writeUInt16BE(out, u); break;
    case U::U8: out.append(char(u & 0xFF)); break;
    case U::U32:
        out.append(char((u >> 24) & 0xFF));
        out.append(char((u >> 16) & 0xFF));
        writeUInt16BE(out, u);
        break;
    case U::Compact: encodeValue(out, v); break;
    case U::SmallOrU16:
        if (v < 256)
            out.append(char(u & 0xFF));
        else
            writeUInt16BE(out, u);
        break;
    }
}

} // namespace

QString widthName(FieldWidth width)
{
    switch (width) {
    case U::U8: return QStringLiteral("1 字节范围 (0-255)");
    case U::U16: return QStringLiteral("2 字节范围 (0-65535)");
    case U::U32: return QStringLiteral("4 字节范围");
    case U::Compact: return QStringLiteral("紧凑编码范围 (0-65535)");
    case U::SmallOrU16: return QStringLiteral("1 或 2 字节范围 (0-65535)");
    }
    return QString();
}

QString FieldProblem::describe() const
{
    if (!hasValue)
        return QStringLiteral("第 %1 个字段 \"%2\" 不是十进制整数").arg(QString::number(field + 1), text);
    return QStringLiteral("第 %1 个字段的值 %2 超出 %3").arg(QString::number(field + 1), text, widthName(width));
}

namespace {

QByteArray writeRecord(const Fields& fields, QList<FieldProblem>* problems)
{
    const Widths widths = widthsOf(fields);
    QByteArray out;
    out.reserve(fields.count() * 2);
    for (int i = 0; i < fields.count(); ++i) {
        if (!fields.hasValue(i)) {
            out.append('\0');
            if (problems)
                problems->append({i, fields.text(i).toString(), widths.at(i), false});
            continue;
        }
        const qint32 v = fields.value(i);
        writeField(out, widths.at(i), v);
        if (problems && !fits(widths.at(i), v))
            problems->append({i, fields.text(i).toString(), widths.at(i), true});
    }
    return out;
}

} // namespace

QByteArray encodeCSVLineToBinary(const QString& line, QList<FieldProblem>* problems)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
        return QByteArray();
    return writeRecord(Fields{QStringView(line)}, problems);
}

void encodeValue(QByteArray& out, int value)
{
    const quint32 u = quint32(value);
    if (u <= 0xFF) {
        out.append(char(u));
    } else if (u <= 0xFFFF) {
        writeUInt16BE(out, u);
    } else if (value < 0) {
        out.append('\0');
    } else {
        out.append(char(0xFF));
        out.append(char(0xFF));
    }
}

QByteArray encodeThreadTableRowToBinary(const QString& row)
{
    const QString trimmed = row.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
        return QByteArray();
    const Fields fields{QStringView(trimmed)};
    QByteArray out;
    for (int i = 0; i < fields.count(); ++i)
        writeUInt16BE(out, fields.hasValue(i) ? quint32(fields.value(i)) : 0u);
    return out;
}

int calculateFieldCount(const QString& numericCode)
{
    if (numericCode.trimmed().isEmpty())
        return 0;
    int count = 0;
    for (const QString& line : instructionLines(numericCode))
        count += int(line.count(QLatin1Char(','))) + 1;
    return count;
}

int typeCodeToValue(const QString& typeLetters)
{
    static const QList<std::pair<QString, int>> kCodes = {
        {QStringLiteral("G"), 2}, {QStringLiteral("W"), 3}, {QStringLiteral("V"), 4},
        {QStringLiteral("Pe"), 12}, {QStringLiteral("Se"), 13},
    };
    for (const auto& code : kCodes)
        if (code.first == typeLetters)
            return code.second;
    return 0;
}

QStringList instructionLines(const QString& numericCode)
{
    QStringList lines;
    for (const QString& piece : numericCode.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
            continue;
        lines.append(trimmed);
    }
    return lines;
}

// --- reading records back --------------------------------------------------

namespace {

// A depth-first walk over the field boundaries: the width of field i is
// asked of the writer's rules with the values found so far (later fields
// read as 0), value-sized fields try one byte first, and a candidate only
// counts when the writer turns it into the very same bytes. The walk keeps
// its place in a table, one entry per field, instead of one call per field,
// so a record of thousands of fields needs no deeper stack than one of five.
class RecordDecoder {
public:
    // A whole reading has `fieldCount` fields and ends with the record; an
    // open walk only offers the prefixes it finds (of up to `fieldCount`
    // fields, with their widths in a record of that many) to `acceptPrefix`.
    RecordDecoder(const QByteArray& record, int fieldCount, bool whole, const RecordFieldFilter& accept,
                  const RecordPrefixFilter& acceptPrefix, RecordReadBudget& budget)
        : m_record(record), m_whole(whole), m_values(fieldCount, 0), m_places(fieldCount), m_accept(accept),
          m_acceptPrefix(acceptPrefix), m_budget(budget)
    {
    }

    bool run()
    {
        // Setting up the table of a whole reading costs a step per field: a
        // reader may try every count up to the record's size.
        if (m_whole && !m_budget.take(fieldCount()))
            return false;
        Entry entry = enter(0, 0);
        int field = 0;
        while (entry != Entry::Done && !m_budget.spent()) {
            if (entry == Entry::Open && placeNext(field)) {
                entry = enter(field + 1, m_places[field].at + m_places[field].size);
                if (entry == Entry::Open)
                    ++field;
                else if (entry == Entry::Dead)
                    entry = Entry::Open;   // the field's next width, if it has one
                continue;
            }
            // Every width of this field was tried: back to the field before.
            if (entry != Entry::Open || field == 0)
                return false;
            --field;
        }
        return entry == Entry::Done;
    }

    QList<qint32> values() const { return QList<qint32>(m_values.begin(), m_values.end()); }

private:
    enum class Entry { Dead, Open, Done };
    // Where a field starts, its width, the next of its sizes to try and the
    // size it holds.
    struct Place {
        int at = 0;
        FieldWidth width = FieldWidth::Compact;
        int option = 0;
        int size = 0;
    };

    int fieldCount() const { return int(m_values.size()); }
    Fields fields() const { return Fields(m_values.constData(), fieldCount()); }

    quint32 bytesAt(int at, int count) const
    {
        quint32 v = 0;
        for (int k = 0; k < count; ++k)
            v = (v << 8) | quint8(m_record[at + k]);
        return v;
    }

    // Field `field` starting at byte `at`: Open when it can take a value
    // there, Done when the reading is complete and the writer's bytes, Dead
    // otherwise.
    Entry enter(int field, int at)
    {
        if (!m_budget.take(1))
            return Entry::Dead;
        const int n = fieldCount();
        const int left = int(m_record.size()) - at;
        if (field == n) {
            if (!m_whole || left != 0 || !m_budget.take(n))
                return Entry::Dead;
            return writeRecord(fields(), nullptr) == m_record && (!m_accept || m_accept(values())) ? Entry::Done
                                                                                                 : Entry::Dead;
        }
        if (m_whole) {
            if (left < n - field)
                return Entry::Dead;
            // No field takes more than two bytes but the four-byte values of
            // motion records (type code 14).
            const qint64 widest = field > 2 && m_values[2] != 14 ? 2 : 4;
            if (left > widest * (n - field))
                return Entry::Dead;
        } else if (left == 0) {
            return Entry::Dead;
        }
        // The rules look at a score of fields for most forms and at a whole
        // list for some: beyond that score, looking costs steps as well.
        const Fields values = fields();
        const FieldWidth width = widthsOf(values).at(field);
        if (!m_budget.take(values.looks() / RecordReadBudget::kLooksPerStep))
            return Entry::Dead;
        m_places[field] = {at, width, 0, 0};
        return Entry::Open;
    }

    // Gives the field the next of its sizes that the bytes and the prefix
    // filter allow; false (and the field back to 0) when none is left.
    bool placeNext(int field)
    {
        Place& place = m_places[field];
        const bool valueSized = place.width == U::Compact || place.width == U::SmallOrU16;
        const int left = int(m_record.size()) - place.at;
        while (place.option < (valueSized ? 2 : 1)) {
            const int option = place.option++;
            const int size = valueSized ? option + 1 : (place.width == U::U8 ? 1 : (place.width == U::U16 ? 2 : 4));
            if (size > left)
                break;
            const quint32 v = bytesAt(place.at, size);
            // A value-sized field takes two bytes only for 256 and more.
            if (valueSized && size == 2 && v < 256)
                continue;
            m_values[field] = qint32(v);
            if (!m_acceptPrefix || m_acceptPrefix(m_values.constData(), field + 1)) {
                place.size = size;
                return true;
            }
        }
        m_values[field] = 0;
        return false;
    }

    const QByteArray& m_record;
    const bool m_whole;
    QVarLengthArray<qint32, 24> m_values;
    QVarLengthArray<Place, 24> m_places;
    const RecordFieldFilter& m_accept;
    const RecordPrefixFilter& m_acceptPrefix;
    RecordReadBudget& m_budget;
};

} // namespace

QList<qint32> decodeRecordFields(const QByteArray& record, int fieldCount, const RecordFieldFilter& accept,
                                 const RecordPrefixFilter& acceptPrefix, RecordReadBudget* budget)
{
    if (record.isEmpty())
        return {};
    RecordReadBudget own(record.size());
    RecordReadBudget& steps = budget ? *budget : own;
    if (fieldCount > 0) {
        RecordDecoder decoder(record, fieldCount, true, accept, acceptPrefix, steps);
        return decoder.run() ? decoder.values() : QList<qint32>();
    }
    // Without a count, the reading with the fewest values of 256 or more
    // wins (ties: more fields): a wide value is the exception in a record.
    QList<qint32> best;
    int bestWide = std::numeric_limits<int>::max();
    for (int n = int(record.size()); n >= 1 && !steps.spent(); --n) {
        RecordDecoder decoder(record, n, true, accept, acceptPrefix, steps);
        if (!decoder.run())
            continue;
        const QList<qint32> values = decoder.values();
        const int wide = int(std::count_if(values.begin(), values.end(), [](qint32 v) { return v >= 256; }));
        if (wide < bestWide) {
            best = values;
            bestWide = wide;
        }
    }
    return steps.spent() ? QList<qint32>() : best;
}

void walkRecordPrefixes(const QByteArray& record, int fieldCount, const RecordPrefixFilter& acceptPrefix,
                        RecordReadBudget& budget)
{
    if (record.isEmpty() || fieldCount <= 0 || !acceptPrefix)
        return;
    RecordDecoder(record, fieldCount, false, {}, acceptPrefix, budget).run();
}

} // namespace encoding::image
