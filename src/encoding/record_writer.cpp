#include "encoding/record_writer.h"

#include "encoding/numeric_text.h"

#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <initializer_list>

namespace encoding {
namespace {

// The fields of one line; numbered from 1 as the controller documentation does.
class Fields {
public:
    explicit Fields(const QString& line)
    {
        const QStringView text(line);
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u',') {
                m_texts.append(text.mid(start, i - start));
                start = i + 1;
            }
        }
    }

    int count() const { return int(m_texts.size()); }
    QStringView text(int k) const { return m_texts[k - 1]; }

    // Field k holds exactly the decimal text of c (untrimmed, so " 11" is not 11).
    bool is(int k, int c) const
    {
        if (k < 1 || k > count())
            return false;
        const QStringView t = text(k);
        // The canonical decimal text of c: no sign but a minus, no leading zero.
        if (t.isEmpty() || t[0] == u'+' || (t.size() > 1 && t[0] == u'0')
            || (t.size() > 2 && t[0] == u'-' && t[1] == u'0') || t == u"-0")
            return false;
        const auto v = readDecimalInt(t);
        return v && *v == c;
    }

    bool isAnyOf(int k, std::initializer_list<int> codes) const
    {
        for (int c : codes)
            if (is(k, c))
                return true;
        return false;
    }

    // Field k trimmed read as a number, 0 when absent or unreadable.
    int value(int k) const
    {
        if (k < 1 || k > count())
            return 0;
        return readTrimmedDecimalInt(text(k)).value_or(0);
    }

private:
    QVarLengthArray<QStringView, 32> m_texts;
};

using Widths = QVarLengthArray<int, 32>;

void widen(Widths& w, int field, int bytes)
{
    if (field >= 1 && field < w.size())
        w[field] = bytes;
}

// One width rule: the type codes it applies to, its condition and the fields
// it widens. Rules that read field values instead of texts are handled by
// the `apply` hook.
struct WidthRule {
    std::initializer_list<int> types;
    bool (*applies)(const Fields&);
    void (*apply)(const Fields&, Widths&);
};

const WidthRule kWidthRules[] = {
    // 等待: flag number or object id; time-out and warning flag number.
    {{3}, [](const Fields& f) { return f.isAnyOf(4, {3, 5}) && f.count() >= 6; },
     [](const Fields&, Widths& w) { widen(w, 5, 2); }},
    {{3}, [](const Fields& f) { return f.count() >= 10; },
     [](const Fields&, Widths& w) { widen(w, 7, 2); widen(w, 8, 2); }},
    // 触发 / 组合触发: first flag number or object id; last flag of a range.
    {{4, 18}, [](const Fields& f) { return f.isAnyOf(4, {3, 5}); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); }},
    {{4, 18}, [](const Fields& f) { return f.is(4, 3) && f.is(5, 1); },
     [](const Fields&, Widths& w) { widen(w, 7, 2); }},
    // 延时: count of the value mode; register index of the register modes.
    {{5}, [](const Fields& f) { return f.is(4, 1); },
     [](const Fields&, Widths& w) { widen(w, 5, 2); }},
    {{5}, [](const Fields& f) { return f.isAnyOf(4, {3, 4}); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); }},
    // 条件 / 如果: flag number or object id.
    {{6, 9}, [](const Fields& f) { return f.isAnyOf(4, {3, 5}) && f.count() >= 6; },
     [](const Fields&, Widths& w) { widen(w, 5, 2); }},
    // 计数 / 组合计数: fixed preset; register index.
    {{7, 16}, [](const Fields& f) { return f.is(5, 1); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); }},
    {{7, 16}, [](const Fields& f) { return f.is(5, 2); },
     [](const Fields&, Widths& w) { widen(w, 7, 2); }},
    // 保持: register index (fields 5 and 6).
    {{10}, [](const Fields&) { return true; },
     [](const Fields&, Widths& w) { widen(w, 5, 2); widen(w, 6, 2); }},
    // 逻辑 / 运算: assignments and comparisons.
    {{11, 17}, [](const Fields& f) { return f.is(4, 0) && f.is(5, 1); },
     [](const Fields&, Widths& w) { widen(w, 7, 2); widen(w, 8, 2); widen(w, 11, 2); }},
    {{11, 17}, [](const Fields& f) { return f.is(4, 0) && !f.is(5, 1); },
     [](const Fields&, Widths& w) { widen(w, 7, 2); widen(w, 9, 2); widen(w, 12, 2); }},
    {{11}, [](const Fields& f) { return f.is(4, 1); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); widen(w, 9, 2); widen(w, 11, 2); }},
    {{17}, [](const Fields& f) { return f.is(4, 1); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); widen(w, 9, 2); }},
    // 帧环 / 组合帧环: thread numbers.
    {{13, 23}, [](const Fields& f) { return f.isAnyOf(4, {0, 1}) && f.count() >= 6; },
     [](const Fields&, Widths& w) { widen(w, 5, 2); }},
    {{13, 23}, [](const Fields& f) { return f.is(4, 2) && f.is(5, 0) && f.count() >= 7; },
     [](const Fields&, Widths& w) { widen(w, 6, 2); }},
    {{13, 23}, [](const Fields& f) { return f.is(4, 2) && f.is(5, 1) && f.count() >= 8; },
     [](const Fields&, Widths& w) { widen(w, 6, 2); widen(w, 7, 2); }},
    // 运动, 速度控制: the speed value (or register type and index) after the axis list.
    {{14}, [](const Fields& f) { return f.is(4, 0); },
     [](const Fields& f, Widths& w) {
         const int s = 6 + f.value(5);
         widen(w, s + 2, 2);
         widen(w, s + 3, 2);
     }},
    // 运动, EtherCAT speed and position control: value or register index by the register flag.
    {{14}, [](const Fields& f) { return f.is(4, 5) && f.is(6, 0); },
     [](const Fields& f, Widths& w) {
         if (f.value(7) == 0)
             widen(w, 8, 4);
         else if (f.value(7) == 1)
             widen(w, 9, 2);
     }},
    {{14}, [](const Fields& f) { return f.is(4, 5) && f.is(6, 1); },
     [](const Fields& f, Widths& w) {
         if (f.value(10) == 0)
             widen(w, 11, 4);
         else if (f.value(10) == 1)
             widen(w, 12, 2);
     }},
    // 插补: coordinate indexes and the axis count of the coordinate switch.
    {{15}, [](const Fields& f) { return f.isAnyOf(4, {0, 1, 2}); },
     [](const Fields&, Widths& w) { widen(w, 8, 2); }},
    {{15}, [](const Fields& f) { return f.is(4, 3); },
     [](const Fields&, Widths& w) { widen(w, 6, 2); }},
    {{15}, [](const Fields& f) { return f.is(4, 3) && f.count() >= 8; },
     [](const Fields&, Widths& w) { widen(w, 8, 2); }},
    // 编码: the two speed ratio register indexes.
    {{21}, [](const Fields& f) { return f.count() >= 10; },
     [](const Fields&, Widths& w) { widen(w, 8, 2); widen(w, 10, 2); }},
    // 控制: the object id.
    {{24}, [](const Fields& f) { return f.count() >= 5; },
     [](const Fields&, Widths& w) { widen(w, 4, 2); }},
};

constexpr int kStateType = 1;

bool fits(qint64 value, int bytes)
{
    // Signed and unsigned readings of the same bytes are both legitimate
    // (a state mask with bit 31 set is written as a negative number).
    const qint64 bits = 8 * bytes;
    const qint64 low = -(qint64(1) << (bits - 1));
    const qint64 high = (qint64(1) << bits) - 1;
    return value >= low && value <= high;
}

QString fieldError(const QString& line, int k, QStringView text, const QString& what)
{
    return QStringLiteral("数值编码行「%1」第 %2 个字段「%3」%4").arg(line).arg(k).arg(text.toString(), what);
}

} // namespace

namespace {

RecordResult write(const QString& numericLine, bool headerLine)
{
    RecordResult result;
    const QString trimmed = numericLine.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//")))
        return result;

    const Fields fields(numericLine);
    const int n = fields.count();

    QVarLengthArray<int, 32> values(n + 1);
    for (int k = 1; k <= n; ++k) {
        const QStringView text = fields.text(k).trimmed();
        if (text.isEmpty()) {
            result.error = fieldError(trimmed, k, fields.text(k), QStringLiteral("为空"));
            return result;
        }
        const auto v = readDecimalInt(text);
        if (!v) {
            result.error = fieldError(trimmed, k, fields.text(k), QStringLiteral("不是 32 位十进制整数"));
            return result;
        }
        values[k] = *v;
    }

    Widths widths(n + 1);
    for (int k = 1; k <= n; ++k)
        widths[k] = 1;
    widths[1] = 2;

    const bool typeKnown = n >= 3 && fields.is(3, values[3]);
    if (typeKnown && values[3] == kStateType && n >= 6) {
        const int declared = values[5];
        if (declared >= 1 && declared <= 4) {
            widths[6] = declared;
        } else if (!headerLine) {
            result.error = fieldError(trimmed, 5, fields.text(5),
                                      QStringLiteral("给出的掩码字节数不在 1 到 4 之间"));
            return result;
        }
        // In a header line the field is an action count; field 6 keeps one byte.
    }
    if (typeKnown) {
        for (const WidthRule& rule : kWidthRules) {
            bool forType = false;
            for (int t : rule.types)
                forType = forType || t == values[3];
            if (forType && rule.applies(fields))
                rule.apply(fields, widths);
        }
    }

    QByteArray bytes;
    bytes.reserve(n * 2);
    for (int k = 1; k <= n; ++k) {
        const int w = widths[k];
        if (!fits(values[k], w)) {
            result.error = fieldError(trimmed, k, fields.text(k),
                                      QStringLiteral("的值超出 %1 字节的范围").arg(w));
            return result;
        }
        const quint32 u = quint32(values[k]);
        for (int b = w - 1; b >= 0; --b)
            bytes.append(char((u >> (8 * b)) & 0xFF));
    }
    result.bytes = bytes;
    return result;
}

} // namespace

RecordResult writeRecord(const QString& numericLine) { return write(numericLine, false); }

RecordResult writeTriggerHeaderRecord(const QString& headerLine) { return write(headerLine, true); }

} // namespace encoding
