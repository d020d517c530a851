#include "encoding/program_image.h"

#include "encoding/image_crc32.h"
#include "encoding/image_record_writer.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <optional>

namespace encoding::image {

namespace {

void frame(QByteArray& out, int partNumber, const QByteArray& data)
{
    out.append(char(kPartSeparator));
    out.append(char(partNumber));
    writeUInt32BE(out, uint32_t(data.size()));
    out.append(data);
    writeUInt32BE(out, calculate_crc32(data));
}

struct RangeCheck {
    const char* field;
    int value;
    int max;
};

// One problem line per field of a row that does not fit; `name` names the
// row and is only called when one does not.
template <size_t N, typename Name>
void checkRanges(QStringList* problems, const RangeCheck (&checks)[N], const Name& name)
{
    QString what;
    for (const RangeCheck& c : checks) {
        if (c.value >= 0 && c.value <= c.max)
            continue;
        if (what.isEmpty())
            what = name();
        // One fill: the row's name carries a node title as the user typed it.
        problems->append(QStringLiteral("%1: %2 值 %3 超出%4字节范围 (0-%5)")
                             .arg(what, QLatin1String(c.field), QString::number(c.value),
                                  QString::number(c.max == 0xFF ? 1 : 2), QString::number(c.max)));
    }
}

// --- fields of one numeric line as the action pairing reads them --------

// What the pairing reads of a line: the number of fields and fields 0 to 3
// as numbers where they convert.
struct LineFields {
    int fieldCount = 0;
    std::optional<int> fields[4];

    explicit LineFields(const QString& line)
    {
        const QStringView view(line);
        qsizetype start = 0;
        for (;;) {
            const qsizetype comma = view.indexOf(QLatin1Char(','), start);
            if (fieldCount < 4) {
                const QStringView part = comma < 0 ? view.mid(start) : view.mid(start, comma - start);
                bool ok = false;
                const int v = part.toInt(&ok, 10);
                if (ok)
                    fields[fieldCount] = v;
            }
            ++fieldCount;
            if (comma < 0)
                break;
            start = comma + 1;
        }
    }
    int count() const { return fieldCount; }
    std::optional<int> number(int i) const { return i < 4 && i < fieldCount ? fields[i] : std::nullopt; }
    bool numberIs(int i, int n) const
    {
        const auto v = number(i);
        return v && *v == n;
    }
    std::optional<int> thread() const
    {
        const auto t = number(0);
        return t && *t > 0 ? t : std::nullopt;
    }
    bool isSection(int marker) const
    {
        return count() >= 4 && numberIs(2, 0) && numberIs(3, marker) && thread().has_value();
    }
    bool isHead() const { return isSection(255); }
    bool isFoot() const { return isSection(254); }
};

} // namespace

namespace {

// The count of the blocks, the offset of each in the area that follows, and
// the blocks one after the other.
template <typename Blocks>
QByteArray blockPartData(const Blocks& blocks)
{
    QByteArray data;
    writeUInt32BE(data, uint32_t(blocks.size()));
    uint32_t offset = 0;
    for (const QByteArray& block : blocks) {
        writeUInt32BE(data, offset);
        offset += uint32_t(block.size());
    }
    for (const QByteArray& block : blocks)
        data.append(block);
    return data;
}

} // namespace

QByteArray resourcePartData(const std::array<QByteArray, kModuleCount>& modules)
{
    return blockPartData(modules);
}

QByteArray threadPartData(const QList<ThreadRow>& rows)
{
    QByteArray data;
    writeUInt32BE(data, uint32_t(rows.size()));
    QByteArray area;
    for (const ThreadRow& row : rows) {
        writeUInt32BE(data, uint32_t(area.size()));
        for (int field : {row.nodeId, row.threadNumber, row.startPointer, row.endPointer})
            writeUInt16BE(area, field);
    }
    data.append(area);
    return data;
}

QByteArray actionPartData(const QList<ActionStateMapping>& entries)
{
    QByteArray data;
    writeUInt32BE(data, uint32_t(entries.size()));
    QByteArray area;
    for (const ActionStateMapping& e : entries) {
        const uint32_t offset = uint32_t(area.size());
        data.append(char(e.PriorityTriggerFlag ? 1 : 0));
        data.append(char((offset >> 16) & 0xFF));
        data.append(char((offset >> 8) & 0xFF));
        data.append(char(offset & 0xFF));
        writeUInt16BE(area, e.NodeID);
        writeUInt16BE(area, e.ThreadNum);
        area.append(char(e.NodePtrStart & 0xFF));
        area.append(char(e.ActionSeq & 0xFF));
        area.append(char(e.ActionGlobalIndex & 0xFF));
        area.append(char(e.StateGlobalIndex & 0xFF));
        area.append(char(e.IndexDiff & 0xFF));
    }
    data.append(area);
    return data;
}

QByteArray programPartData(const QList<QByteArray>& records)
{
    return blockPartData(records);
}

QByteArray assembleImage(const ImageParts& parts, QStringList* problems)
{
    if (problems) {
        // The name of a row is only made for a row with a problem: a large
        // project has hundreds of thousands of rows that fit.
        for (const ThreadRow& row : parts.threads) {
            const RangeCheck checks[] = {{"NodeID", row.nodeId, 0xFFFF},
                                         {"ThreadNum", row.threadNumber, 0xFFFF},
                                         {"ThreadStartIdx", row.startPointer, 0xFFFF},
                                         {"ThreadEndIdx", row.endPointer, 0xFFFF}};
            checkRanges(problems, checks, [&] {
                return QStringLiteral("线程 %1 (节点 %2: %3)")
                    .arg(QString::number(row.threadNumber), QString::number(row.nodeId), row.nodeTitle);
            });
        }
        auto actionName = [](const ActionStateMapping& e) {
            return QStringLiteral("动作表 (节点 %1, 动作序号 %2)").arg(e.NodeID).arg(e.ActionSeq);
        };
        for (const ActionStateMapping& e : parts.actions) {
            const RangeCheck checks[] = {{"NodeID", e.NodeID, 0xFFFF},
                                         {"ThreadNum", e.ThreadNum, 0xFFFF},
                                         {"NodePtrStart", e.NodePtrStart, 0xFF},
                                         {"ActionSeq", e.ActionSeq, 0xFF},
                                         {"ActionGlobalIndex", e.ActionGlobalIndex, 0xFF},
                                         {"StateGlobalIndex", e.StateGlobalIndex, 0xFF},
                                         {"IndexDiff", e.IndexDiff, 0xFF}};
            checkRanges(problems, checks, [&] { return actionName(e); });
        }
        // The entry area must stay within what a 3-byte offset reaches; the
        // first entry that ends beyond it names the node that reached it.
        if (qint64(parts.actions.size()) * kActionEntrySize > 0xFFFFFF) {
            const qsizetype first = 0xFFFFFF / kActionEntrySize;
            problems->append(QStringLiteral("%1: 条目偏移量超出3字节范围 (%2 个条目)")
                                 .arg(actionName(parts.actions.at(first)), QString::number(parts.actions.size())));
        }
    }

    const std::array<QByteArray, kPartCount> data = {
        resourcePartData(parts.modules),
        threadPartData(parts.threads),
        actionPartData(parts.actions),
        programPartData(parts.programRecords),
    };

    QByteArray image;
    image.reserve(kHeaderSize + kPartCount * kPartFrameSize + data[0].size() + data[1].size() + data[2].size()
                  + data[3].size());
    image.append(char(kMagic0));
    image.append(char(kMagic1));
    image.append(char(kVersion));
    image.append(char(kPartCount));
    uint32_t offset = 0;
    for (const QByteArray& d : data) {
        const uint32_t length = uint32_t(d.size()) + kPartFrameSize;
        writeUInt32BE(image, offset);
        writeUInt32BE(image, length);
        offset += length;
    }
    writeUInt32BE(image, calculate_crc32(image.left(kHeaderCrcOffset)));
    for (int n = 0; n < kPartCount; ++n)
        frame(image, n + 1, data[size_t(n)]);
    return image;
}

QString rawText(const QByteArray& image)
{
    if (image.isEmpty())
        return QStringLiteral("// 无数据");
    static const char kDigits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(image.size() * 6);
    for (int i = 0; i < image.size(); ++i) {
        if (i > 0)
            text.append(QLatin1String(", "));
        const auto b = static_cast<uint8_t>(image[i]);
        text.append(QLatin1String("0X"));
        text.append(QLatin1Char(kDigits[b >> 4]));
        text.append(QLatin1Char(kDigits[b & 0xF]));
    }
    return text;
}

QList<ActionStateMapping> buildActionTable(const QMap<int, QString>& numericCodeByNode,
                                           const QMap<int, QList<int>>& threadNumbersByNode,
                                           const QList<ThreadStart>& threadStarts,
                                           const QList<ActionNodeContent>& sceneNodes)
{
    // The first record of (node, thread) in thread key order wins.
    QHash<QPair<int, int>, int> starts;
    for (const ThreadStart& s : threadStarts)
        if (!starts.contains({s.nodeId, s.threadNumber}))
            starts.insert({s.nodeId, s.threadNumber}, s.nodePointerStart);
    auto baseOf = [&](int nodeId, int thread) { return starts.value({nodeId, thread}, 0); };

    // Only nodes that have actions get entries, so only they are paired.
    QSet<int> withActions;
    for (const ActionNodeContent& node : sceneNodes)
        if (node.hasContent && !node.actionNames.isEmpty())
            withActions.insert(node.nodeId);

    // node id -> action number -> pair
    QMap<int, QMap<int, ActionStateMapping>> pairs;

    for (auto node = numericCodeByNode.cbegin(); node != numericCodeByNode.cend(); ++node) {
        const int nodeId = node.key();
        if (!withActions.contains(nodeId))
            continue;
        QList<LineFields> lines;
        for (const QString& line : instructionLines(node.value()))
            lines.append(LineFields(line));

        // Positions of the lines of sequential threads.
        QMap<int, QMap<int, int>> position;   // thread -> sequence -> position
        {
            QMap<int, int> sequence;
            int counter = 0;
            for (const LineFields& f : lines) {
                if (f.count() < 3)
                    continue;
                if (f.isHead()) {
                    const int t = *f.thread();
                    sequence[t] = 1;
                    position[t][1] = counter++;
                    continue;
                }
                const auto t = f.thread();
                if (t && sequence.contains(*t)) {
                    const int s = ++sequence[*t];
                    position[*t][s] = counter++;
                }
            }
        }

        // The lines of each sequential thread with their sequence numbers.
        QMap<int, QList<std::pair<int, LineFields>>> threadLines;
        {
            QMap<int, int> sequence;
            for (const LineFields& f : lines) {
                if (f.count() < 3)
                    continue;
                if (f.isHead()) {
                    const int t = *f.thread();
                    sequence[t] = 1;
                    if (!threadLines.contains(t))
                        threadLines.insert(t, {});
                    continue;
                }
                const auto t = f.thread();
                if (!t || !sequence.contains(*t))
                    continue;
                const int s = ++sequence[*t];
                if (f.isFoot())
                    continue;
                threadLines[*t].append({s, f});
            }
        }

        QMap<int, ActionStateMapping>& nodePairs = pairs[nodeId];
        for (auto thread = threadLines.cbegin(); thread != threadLines.cend(); ++thread) {
            const int t = thread.key();
            const int base = baseOf(nodeId, t);
            std::optional<std::pair<int, int>> pending;   // (action number, sequence)
            for (const auto& [s, f] : thread.value()) {
                const auto type = f.number(2);
                if (!type)
                    continue;
                if (*type == 2 && f.count() >= 4) {
                    const auto a = f.number(3);
                    if (a && *a > 0)
                        pending = std::make_pair(*a, s);
                } else if (*type == 1 && f.count() >= 4) {
                    const auto state = f.number(3);
                    if (!state || *state < 0 || !pending || pending->second >= s)
                        continue;
                    const auto& positions = position.value(t);
                    if (!positions.contains(pending->second) || !positions.contains(s))
                        continue;
                    const int pa = positions.value(pending->second);
                    const int ps = positions.value(s);
                    const int a = pending->first;
                    if (!nodePairs.contains(a)) {
                        ActionStateMapping m;
                        m.NodeID = nodeId;
                        m.ThreadNum = t;
                        m.NodePtrStart = base;
                        m.ActionSeq = a;
                        m.ActionGlobalIndex = base + pa;
                        m.StateGlobalIndex = base + ps;
                        m.IndexDiff = ps - pa + 1;
                        nodePairs.insert(a, m);
                    }
                    pending.reset();
                }
            }
        }
    }

    QList<ActionStateMapping> entries;
    for (const ActionNodeContent& node : sceneNodes) {
        if (!numericCodeByNode.contains(node.nodeId) || !node.hasContent || node.actionNames.isEmpty())
            continue;
        const QList<int> threads = threadNumbersByNode.value(node.nodeId);
        if (threads.isEmpty())
            continue;
        const int base = baseOf(node.nodeId, threads.first());
        const QMap<int, ActionStateMapping> nodePairs = pairs.value(node.nodeId);
        for (int i = 0; i < node.actionNames.size(); ++i) {
            ActionStateMapping e;
            e.NodeID = node.nodeId;
            e.NodePtrStart = base;
            e.ActionSeq = i + 1;
            e.PriorityTriggerFlag = i < node.priorityFlags.size() && node.priorityFlags[i];
            const auto pair = nodePairs.constFind(i + 1);
            if (pair != nodePairs.cend()) {
                e.ThreadNum = pair->ThreadNum;
                e.ActionGlobalIndex = pair->ActionGlobalIndex;
                e.StateGlobalIndex = pair->StateGlobalIndex;
                e.IndexDiff = pair->IndexDiff;
            }
            entries.append(e);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const ActionStateMapping& a, const ActionStateMapping& b) {
        if (a.NodeID != b.NodeID)
            return a.NodeID < b.NodeID;
        if (a.ActionSeq != b.ActionSeq)
            return a.ActionSeq < b.ActionSeq;
        return a.ActionGlobalIndex < b.ActionGlobalIndex;
    });
    return entries;
}

} // namespace encoding::image
