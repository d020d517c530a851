#include "simulator/plc_wk_parser.h"

#include "encoding/checksums.h"
#include "encoding/image_layout.h"
#include "encoding/image_record_writer.h"
#include "encoding/program_image.h"
#include "simulator/record_shapes.h"

#include <algorithm>
#include <functional>
#include <map>

#include <QHash>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tessary {

namespace img = encoding::image;

uint16_t plc_wk_read_uint16_be(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

uint32_t plc_wk_read_uint32_be(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint8_t plc_wk_instr_get_type(const plc_wk_instruction_t* instr) { return instr ? instr->type() : 0; }
uint8_t plc_wk_instr_obj_type(const plc_wk_instruction_t* instr) { return instr ? instr->object() : 0; }

namespace {

uint32_t crcOf(const uint8_t* p, uint32_t n) { return encoding::crc32(reinterpret_cast<const char*>(p), n); }

} // namespace

PlcWkParser::PlcWkParser() = default;

bool PlcWkParser::fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_data.error, sizeof m_data.error, format, args);
    va_end(args);
    m_errorText = QString::fromLatin1(m_data.error);
    return false;
}

QByteArray PlcWkParser::hexStringToBytes(const QString& text)
{
    QByteArray out;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString token = piece.trimmed();
        if (token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            token = token.mid(2);
        bool ok = false;
        const uint value = token.toUInt(&ok, 16);
        if (ok && value < 256)
            out.append(char(value));
    }
    return out;
}

bool PlcWkParser::parseHexString(const QString& text, bool checkCrc)
{
    m_bytes = hexStringToBytes(text);
    if (m_bytes.isEmpty()) {
        m_data = plc_wk_data_t();
        std::snprintf(m_data.error, sizeof m_data.error, "Empty hex buffer");
        m_errorText = QStringLiteral("十六进制串为空或无有效字节");
        return false;
    }
    return parse(reinterpret_cast<const uint8_t*>(m_bytes.constData()), uint32_t(m_bytes.size()), checkCrc);
}

bool PlcWkParser::parse(const uint8_t* bytes, uint32_t length, bool checkCrc)
{
    m_data = plc_wk_data_t();
    m_config.node_actions = {};
    m_errorText.clear();
    if (!bytes || length == 0)
        return fail("Invalid parameters");
    m_data.data = bytes;
    m_data.size = length;
    if (length < uint32_t(img::kHeaderSize))
        return fail("Data too small for header");
    m_data.magic[0] = bytes[0];
    m_data.magic[1] = bytes[1];
    if (bytes[0] != img::kMagic0 || bytes[1] != img::kMagic1)
        return fail("Invalid magic bytes");
    m_data.version = bytes[2];
    m_data.part_count = bytes[3];
    for (int k = 0; k < 4; ++k) {
        m_data.parts[k].offset = plc_wk_read_uint32_be(bytes + img::partOffsetField(k + 1)) + uint32_t(img::kHeaderSize);
        m_data.parts[k].length = plc_wk_read_uint32_be(bytes + img::partLengthField(k + 1));
    }
    m_data.header_crc = plc_wk_read_uint32_be(bytes + img::kHeaderCrcOffset);
    m_data.header_crc_ok = crcOf(bytes, img::kHeaderCrcOffset) == m_data.header_crc;

    if (!readResources(checkCrc))
        return false;
    // A part's offset table follows its separator, data length and count.
    auto indexTable = [this](int part) { return m_data.data + m_data.parts[part].offset + img::kPartDataOffset + 4; };

    std::vector<std::pair<const uint8_t*, uint32_t>> items;
    if (!readIndexedPart(1, "Thread", kMaxThreads, &m_data.thread_count, &items, checkCrc, &m_data.thread_crc,
                         &m_data.thread_crc_ok))
        return false;
    m_data.thread_index = indexTable(1);
    for (uint32_t i = 0; i < m_data.thread_count; ++i) {
        if (items[i].second < uint32_t(img::kThreadRowSize))
            return fail("Thread row %u out of bounds", i);
        m_data.threads[i].row = items[i].first;
    }

    if (!readIndexedPart(2, "Action", kMaxActions, &m_data.action_count, &items, checkCrc, &m_data.action_crc,
                         &m_data.action_crc_ok))
        return false;
    m_data.action_index = indexTable(2);
    for (uint32_t j = 0; j < m_data.action_count; ++j) {
        if (items[j].second < uint32_t(img::kActionEntrySize))
            return fail("Action record %u out of bounds", j);
        const uint8_t* record = items[j].first;
        m_data.actions[j] = record;
        const uint16_t node = plc_wk_read_uint16_be(record);
        if (node < 1 || node > kMaxNodes)
            return fail("Action record %u node id %u out of range 1-%d", j, node, kMaxNodes);
        plc_node_actions_t& a = m_config.node_actions[node - 1];
        a.first_action = uint16_t(j - a.action_count);
        a.last_action = uint16_t(j);
        ++a.action_count;
    }

    if (!readIndexedPart(3, "Program", kMaxInstructions, &m_data.instruction_count, &items, checkCrc,
                         &m_data.program_crc, &m_data.program_crc_ok))
        return false;
    m_data.instruction_index = indexTable(3);
    m_data.instructions.resize(m_data.instruction_count);
    // A record's line number is its place in its thread: it tells apart the
    // readings of a record whose line number may take one byte or two.
    std::vector<int> expectedLine(m_data.instruction_count, -1);
    for (uint32_t t = 0; t < m_data.thread_count; ++t) {
        const uint32_t start = plc_wk_read_uint16_be(m_data.threads[t].row + 4);
        const uint32_t end = plc_wk_read_uint16_be(m_data.threads[t].row + 6);
        for (uint32_t k = start; k >= 1 && k <= end && k <= m_data.instruction_count; ++k)
            expectedLine[k - 1] = int(k - start);
    }
    uint32_t marker = 0;
    for (uint32_t i = 0; i < m_data.instruction_count; ++i) {
        plc_wk_instruction_t& instr = m_data.instructions[i];
        instr.ptr = items[i].first;
        instr.size = items[i].second;
        if (instr.size < 5)
            return fail("Instruction %u shorter than its header (%u bytes)", i, instr.size);
        instr.fields = recordFields(instr.ptr, instr.size, expectedLine[i]);
        if (instr.type() == 0 && (instr.object() == 0xFD || instr.object() == 0xFF) && marker < m_data.thread_count)
            m_data.threads[marker++].is_sequential = instr.object() == 0xFF;
    }
    m_data.error[0] = 0;
    m_errorText.clear();
    return true;
}

bool PlcWkParser::readPartFrame(int part, uint8_t separator, const char* name, const uint8_t** dataStart,
                                uint32_t* dataLength, bool checkCrc, uint32_t* crc, bool* crcOk)
{
    const plc_wk_part_t& p = m_data.parts[part];
    const uint64_t end = uint64_t(p.offset) + p.length;
    if (end > m_data.size)
        return fail("%s section out of bounds", name);
    if (p.length < uint32_t(img::kPartFrameSize))
        return fail("%s section too small", name);
    const uint8_t* u = m_data.data + p.offset;
    if (u[0] != img::kPartSeparator || u[1] != separator) {
        if (part == 3)
            return fail("Invalid program separator");
        return fail("Invalid %c%s separator: 0x%04X", name[0] + ('a' - 'A'), name + 1, plc_wk_read_uint16_be(u));
    }
    const uint32_t d = plc_wk_read_uint32_be(u + 2);
    if (uint64_t(d) + img::kPartFrameSize > p.length)
        return fail("Cannot read %c%s CRC", name[0] + ('a' - 'A'), name + 1);
    *dataStart = u + img::kPartDataOffset;
    *dataLength = d;
    *crc = plc_wk_read_uint32_be(u + img::kPartDataOffset + d);
    *crcOk = checkCrc ? crcOf(*dataStart, d) == *crc : true;
    return true;
}

// A part whose data is a count, an offset per item and the items; each item
// runs to the next item's offset (the last to the end of the data).
bool PlcWkParser::readIndexedPart(int part, const char* name, uint32_t maxCount, uint32_t* count,
                                  std::vector<std::pair<const uint8_t*, uint32_t>>* items, bool checkCrc,
                                  uint32_t* crc, bool* crcOk)
{
    const uint8_t* data = nullptr;
    uint32_t d = 0;
    if (!readPartFrame(part, uint8_t(part + 1), name, &data, &d, checkCrc, crc, crcOk))
        return false;
    if (d < 4)
        return fail("%s count out of bounds", name);
    const uint32_t n = plc_wk_read_uint32_be(data);
    if (n > maxCount) {
        if (part == 1)
            return fail("Too many threads");
        if (part == 2)
            return fail("Too many actions");
        return fail("Too many instructions");
    }
    if (uint64_t(4) + 4ull * n > d)
        return fail("%s index out of bounds", name);
    const uint32_t base = 4 + 4 * n;
    std::vector<uint32_t> offsets(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* entry = data + 4 + 4 * i;
        // The action index entries carry a priority flag in their first byte.
        offsets[i] = part == 2 ? (uint32_t(entry[1]) << 16 | plc_wk_read_uint16_be(entry + 2))
                               : plc_wk_read_uint32_be(entry);
        if (uint64_t(base) + offsets[i] >= d)
            return fail("%s %u offset %u out of bounds", name, i, offsets[i]);
    }
    // The items follow one another: an offset that does not pass the one
    // before would let items share bytes, and every entry that points at
    // the same long record would read it again.
    items->assign(n, {nullptr, 0});
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t next = i + 1 < n ? offsets[i + 1] : d - base;
        if (next <= offsets[i])
            return fail("%s %u offset %u out of order", name, i + 1, next);
        (*items)[i] = {data + base + offsets[i], next - offsets[i]};
    }
    *count = n;
    return true;
}

bool PlcWkParser::readResources(bool checkCrc)
{
    const plc_wk_part_t& p = m_data.parts[0];
    const uint64_t end = uint64_t(p.offset) + p.length;
    if (end > m_data.size)
        return fail("Resource section out of bounds");
    const uint32_t t = p.length;
    const uint8_t* u = m_data.data + p.offset;
    if (t < 2)
        return fail("Resource section too small");
    if (u[0] != img::kPartSeparator || u[1] != 0x01)
        return fail("Invalid resource separator: 0x%04X", plc_wk_read_uint16_be(u));
    if (t < uint32_t(img::kPartDataOffset))
        return fail("Cannot read resource data length");
    const uint32_t d = plc_wk_read_uint32_be(u + 2);
    // The resource data opens with its index: the module count and one
    // offset per module, counted from the end of the index.
    constexpr uint32_t kIndexSize = 4 + 4 * img::kModuleCount;
    if (t < img::kPartDataOffset + kIndexSize || d < kIndexSize)
        return fail("Cannot read resource index header");
    if (uint64_t(d) + img::kPartFrameSize > t)
        return fail("Cannot read resource CRC");
    const uint8_t* data = u + img::kPartDataOffset;
    const uint8_t* modules = data + kIndexSize;
    const uint8_t* dataEnd = data + d;
    uint32_t offsets[img::kModuleCount + 1];
    for (int k = 0; k < img::kModuleCount; ++k) {
        offsets[k] = plc_wk_read_uint32_be(data + 4 + 4 * k);
        if (modules + offsets[k] > dataEnd || (k > 0 && offsets[k] < offsets[k - 1]))
            return fail("Resource module %d offset %u out of bounds", k, offsets[k]);
    }
    offsets[img::kModuleCount] = uint32_t(dataEnd - modules);
    auto begin = [&](int k) { return modules + offsets[k]; };
    auto finish = [&](int k) { return modules + offsets[k + 1]; };
    if (!readFifos(begin(0), finish(0)) || !readComBlocks(begin(1), finish(1))
        || !readDeviceItems(begin(2), finish(2), true) || !readDeviceItems(begin(3), finish(3), false)
        || !readNodeHeaders(begin(4), finish(4)))
        return false;
    m_data.resource_crc = plc_wk_read_uint32_be(dataEnd);
    m_data.resource_crc_ok = checkCrc ? crcOf(data, d) == m_data.resource_crc : true;
    return true;
}

bool PlcWkParser::readFifos(const uint8_t* at, const uint8_t* end)
{
    for (int i = 0; at + 16 <= end && i < kMaxFifos; ++i, at += 16) {
        m_data.fifos[i] = at;
        m_data.fifo_count = uint16_t(i + 1);
        plc_fifo_config_t& c = m_config.sfbasic.fifo_config[i];
        c.valid = 1;
        c.data_type = at[4];
        c.head_index = at[7];
        c.tail_index = at[10];
        c.location_index = at[13];
        c.empty_flag = at[15];
    }
    return true;
}

bool PlcWkParser::readComBlocks(const uint8_t* at, const uint8_t* end)
{
    for (plc_com_config_t& c : m_config.com) {
        c.valid = 0;
        c.row_count = 0;
    }
    int taken = 0;
    while (end - at >= 3) {
        const uint32_t l = plc_wk_read_uint16_be(at);
        if (l == 0 || at + 2 + l > end)
            return fail("COM/CAN block exceeds section or empty");
        const uint8_t* b = at;   // b[2] kind, b[3..] the block's fields
        const uint8_t kind = b[2];
        if (kind == 1) {
            if (l < 12)
                return fail("COM block too short");
            if (taken < 2) {
                plc_com_config_t& c = m_config.com[taken++];
                c.valid = 1;
                c.length_low = uint8_t(l);
                c.com = b[3];
                c.kind = 1;
                c.baud = plc_wk_read_uint32_be(b + 4);
                c.data_bits = b[8];
                c.stop_bits = b[9];
                c.parity = b[10];
                c.is_slave = b[11];
                c.station = b[12];
                c.row_count = b[13];
                if (!c.is_slave && c.row_count) {
                    if (l < 13u * c.row_count + 12)
                        return fail("COM block row data truncated");
                    if (c.row_count > kMaxThreads)
                        return fail("Too many master rows on COM%u", c.com);
                    auto& rows = c.com == 2 ? m_config.sfbasic.com2_rows : m_config.sfbasic.com1_rows;
                    for (int r = 0; r < c.row_count; ++r) {
                        const uint8_t* row = b + 14 + 13 * r;
                        rows[r] = {row[4], uint8_t(plc_wk_read_uint16_be(row)), uint8_t(plc_wk_read_uint16_be(row + 11)),
                                   row[9], row[10], plc_wk_read_uint16_be(row + 7), plc_wk_read_uint16_be(row + 2)};
                    }
                    (c.com == 2 ? m_config.sfbasic.com2_last_row : m_config.sfbasic.com1_last_row) =
                        uint16_t(c.row_count - 1);
                }
            }
        } else if (kind == 2) {
            if (l < 4)
                return fail("CAN block too short");
            m_config.sys_parm.can_baud_kbps = plc_wk_read_uint16_be(b + 3);
            const uint32_t n = std::min<uint32_t>(b[5], kMaxThreads);
            // A block too short for its rows keeps its baud rate and loses
            // the rows without failing the image.
            if (l >= 11 * n + 4) {
                for (uint32_t r = 0; r < n; ++r) {
                    const uint8_t* row = b + 6 + 11 * r;
                    plc_can_row_t& c = m_config.sfbasic.can_rows[r];
                    c.enable = plc_wk_read_uint16_be(row);
                    c.direction = row[2];
                    c.ext_function = row[3];
                    c.ext_address = plc_wk_read_uint16_be(row + 4);
                    c.std_id = plc_wk_read_uint16_be(row + 6);
                    c.data_length = row[8];
                    c.error_flag = plc_wk_read_uint16_be(row + 9);
                }
                m_config.sfbasic.can_last_row = n ? uint8_t(n - 1) : 0xFF;
            }
        }
        at += 2 + l;
    }
    for (int k = 0; k < taken; ++k) {
        const plc_com_config_t& c = m_config.com[k];
        plc_sys_parm_t& s = m_config.sys_parm;
        if (c.com == 1) {
            s.com1_station = c.station;
            s.com1_baud = c.baud;
            s.com1_data_bits = c.data_bits;
            s.com1_stop_bits = c.stop_bits;
            s.com1_parity = c.parity;
        } else if (c.com == 2) {
            s.com2_baud = c.baud;
            s.com2_data_bits = c.data_bits;
            s.com2_stop_bits = c.stop_bits;
            s.com2_parity = c.parity;
        }
    }
    return true;
}

bool PlcWkParser::readDeviceItems(const uint8_t* at, const uint8_t* end, bool sensors)
{
    const uint8_t** table = sensors ? m_data.sensors : m_data.actuators;
    uint32_t& count = sensors ? m_data.sensor_count : m_data.actuator_count;
    if (end - at <= 2)
        return true;
    while (end - at >= 3) {
        const uint8_t* item = at;
        if (item + 3 + item[2] > end)
            return fail(sensors ? "Sensor item exceeds section bounds" : "Actuator item exceeds section bounds");
        if (count == kMaxDevices)
            return fail(sensors ? "Too many sensors" : "Too many actuators");
        table[count++] = item;
        at += 3 + item[2];
    }
    return true;
}

namespace {

// Mask bytes of a group of `count` flags: one for none.
int flagBytes(qint32 count) { return count <= 0 ? 1 : (count + 7) / 8; }

// A node header is a line of the record writer: node id, state count, the
// state mask bytes, action count, the action mask bytes. The controller
// holds each count in a byte, so a header has at most this many fields; and
// the writer takes the line's widths from its first mask byte as from a
// type code, so each of them may take the widest width of any record, four
// bytes.
constexpr int kMostFlags = 255;
constexpr int kMostHeaderFields = 3 + 2 * ((kMostFlags + 7) / 8);
constexpr uint32_t kLongestHeader = 4 * kMostHeaderFields;

// The field count of the header that the first `count` fields of a reading
// begin; 0 while they do not decide it, -1 when no header begins so: every
// field after the node id holds a byte.
int headerFieldCount(const qint32* v, int count)
{
    if (count >= 2 && v[count - 1] > 255)
        return -1;
    const int actionsAt = count >= 2 ? 2 + flagBytes(v[1]) : 0;
    if (count < 2 || count <= actionsAt)
        return 0;
    return actionsAt + 1 + flagBytes(v[actionsAt]);
}

// One way to read the node header at the start of some bytes.
struct HeaderReading {
    QList<qint32> fields;
    uint32_t length = 0;
};

// The readings of the node header at the start of some bytes, shortest
// first, found as they are asked for: most headers have one, and the others
// are looked for only when the headers after the first one do not read.
class HeaderReadings {
public:
    // A header's field count follows from its first fields, whose widths
    // depend on the field count in turn (the header is written as any
    // line): a count is tried where the readings of the first fields, with
    // their widths in a line of that many fields, decide that very count.
    HeaderReadings(const QByteArray& rest, encoding::image::RecordReadBudget& budget) : m_rest(rest), m_budget(budget)
    {
        for (int count = 5; count <= kMostHeaderFields && count < rest.size() && !budget.spent(); ++count) {
            bool decides = false;
            encoding::image::walkRecordPrefixes(
                rest, count,
                [&](const qint32* v, int read) {
                    const int fields = headerFieldCount(v, read);
                    decides = decides || fields == count;
                    return fields == 0 && !decides;
                },
                budget);
            if (decides)
                m_counts.append(count);
        }
    }

    // Reading `i`, searched for when it is the next one; null when there is
    // none.
    const HeaderReading* at(qsizetype i)
    {
        while (m_found.size() <= i && findNext()) {
        }
        return i < m_found.size() ? &m_found[i] : nullptr;
    }

private:
    bool findNext()
    {
        const encoding::image::RecordPrefixFilter decided = [this](const qint32* v, int count) {
            const int fields = headerFieldCount(v, count);
            return fields == 0 || fields == m_counts[m_countAt];
        };
        const encoding::image::RecordFieldFilter whole = [](const QList<qint32>& v) {
            return headerFieldCount(v.constData(), int(v.size())) == v.size();
        };
        for (; m_length <= m_rest.size() && !m_budget.spent(); ++m_length, m_countAt = 0) {
            for (; m_countAt < m_counts.size(); ++m_countAt) {
                // Field 0 takes two bytes, the others one to four.
                const int count = m_counts[m_countAt];
                if (m_length < count + 1 || m_length > 4 * qsizetype(count) - 2)
                    continue;
                QList<qint32> fields =
                    encoding::image::decodeRecordFields(m_rest.left(m_length), count, whole, decided, &m_budget);
                if (!fields.isEmpty()) {
                    m_found.append({std::move(fields), uint32_t(m_length)});
                    ++m_countAt;
                    return true;
                }
            }
        }
        return false;
    }

    const QByteArray m_rest;
    encoding::image::RecordReadBudget& m_budget;
    QList<int> m_counts;
    QList<HeaderReading> m_found;
    qsizetype m_length = 5;
    qsizetype m_countAt = 0;
};

} // namespace

// The headers stand one after another with nothing between them, and the
// writer's widths decide where each one ends: where a header has several
// readings, the one after which the headers that follow read to the end of
// the module is taken.
bool PlcWkParser::readNodeHeaders(const uint8_t* at, const uint8_t* end)
{
    img::RecordReadBudget budget(end - at);
    // The headers read so far, and the most that were ever read in a row:
    // when the module does not read to its end, those are kept and the one
    // after them is named.
    std::vector<HeaderReading> chosen, longest;
    // Each place is read once, and a place from which the rest does not
    // read is not tried again with as many headers before it.
    std::map<qsizetype, HeaderReadings> readingsAt;
    QHash<qsizetype, size_t> failsAfter;
    std::function<bool(const uint8_t*)> readFrom = [&](const uint8_t* from) {
        if (from == end)
            return true;
        const qsizetype place = from - at;
        if (chosen.size() == size_t(kMaxNodes)
            || (failsAfter.contains(place) && failsAfter.value(place) <= chosen.size()))
            return false;
        auto readings = readingsAt.find(place);
        if (readings == readingsAt.end()) {
            const uint32_t left = std::min(uint32_t(end - from), kLongestHeader);
            const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char*>(from), int(left));
            readings = readingsAt.emplace(place, HeaderReadings(rest, budget)).first;
        }
        for (qsizetype i = 0; const HeaderReading* reading = readings->second.at(i); ++i) {
            chosen.push_back(*reading);
            if (chosen.size() > longest.size())
                longest = chosen;
            if (readFrom(from + reading->length))
                return true;
            chosen.pop_back();
        }
        failsAfter.insert(place, chosen.size());
        return false;
    };
    const bool read = readFrom(at);
    for (const HeaderReading& reading : read ? chosen : longest) {
        const QList<qint32>& f = reading.fields;
        const int stateBytes = flagBytes(f[1]);
        plc_wk_node_header_t& h = m_data.node_headers[m_data.node_count++];
        h.node_id = uint16_t(f[0]);
        h.state_count = uint8_t(f[1]);
        h.state_mask = 0;
        for (int k = 0; k < stateBytes && k < 4; ++k)
            h.state_mask |= uint32_t(f[2 + k] & 0xFF) << (8 * k);
        h.action_count = uint8_t(f[2 + stateBytes]);
    }
    if (read)
        return true;
    if (m_data.node_count == uint32_t(kMaxNodes))
        return fail("Too many nodes");
    return fail("Node header %u exceeds section bounds", m_data.node_count);
}

} // namespace Tessary
