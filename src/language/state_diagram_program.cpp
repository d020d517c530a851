/*
 * Turns a state-diagram text into program lines, one output line per described state, and reports
 * ids that are described more than once. A Conversion holds the tables of a single run: the text
 * is read in full first, then blocks are repaired, given a role and copied, and only then is
 * anything written. The steps depend on that order, because each works on ids and targets that the
 * one before it has settled. Output follows the reading order kept in m_order, and from a state or
 * block there the transitions lead on. One visited set serves the whole output, so no state is
 * written twice.
 */
#include "language/state_diagram_program.h"

#include "language/instruction_line_frame.h"
#include "language/program_text_lines.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace {

// Accepts the same ids as fullIdRx(), which only adds the captures. The two patterns must change
// together, or an id stored by read() would fail in splitId().
const QRegularExpression& validIdRx()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Z]\\d+_\\d+$"));
    return rx;
}
// The colon must follow the id directly, so a labelled transition such as L1_0 --> L1_1 : go does
// not match here and is left for the transition rule.
const QRegularExpression& descRx()
{
    static const QRegularExpression rx(QStringLiteral("^([\\w]+)\\s*:\\s*(.+)$"));
    return rx;
}
const QRegularExpression& segHeadRx()
{
    static const QRegularExpression rx(
        QStringLiteral("^[A-Z]\\d+(?:_T\\d+)?\\(\\[.+\\]\\)-->$|^[A-Z]\\d+(?:_T\\d+)?\\(\\(.+\\)\\)-->$"));
    return rx;
}
// Differs from the head pattern only in the missing arrow: L1_T2([Main])--> is a head and
// L1_T2([Main]) is a foot. The end anchors keep one line from matching both.
const QRegularExpression& segFootRx()
{
    static const QRegularExpression rx(
        QStringLiteral("^[A-Z]\\d+(?:_T\\d+)?\\(\\[.+\\]\\)$|^[A-Z]\\d+(?:_T\\d+)?\\(\\(.+\\)\\)$"));
    return rx;
}

const QString kFinal = QStringLiteral("[*]");

// An empty target stops the chain just as [*] does. It stands for a state without a transition and
// for a copied member that led out of its block. Equality includes the label, so a labelled exit
// is not taken for a bare one.
struct Transition {
    QString target;
    QString label;
    bool operator==(const Transition& other) const { return target == other.target && label == other.label; }
};

// Members are valid state ids in reading order. The entry stays empty when the block has no [*]
// line, and it may name an id without a description, which is the case realignToEntry() handles.
struct CompositeBlock {
    QString name;
    QString entry;
    QStringList members;
};

enum class Order { State = 0, Block = 1, SectionHead = 2, SectionFoot = 3, Instruction = 4 };
// A block starts as Declared and changes its role at most once. A Copied block is written where a
// transition label names it; the others are written at their own place or earlier, when a chain
// leads into them.
enum class Role { Declared = 0, Entered = 1, Copied = 2 };

struct IdParts {
    bool ok = false;
    int thread = 0;
    int frame = 0;
};

const QRegularExpression& fullIdRx()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Z](\\d+)_(\\d+)$"));
    return rx;
}

// L1_3 gives thread 1 and frame 3; text that is not an id, including an empty entry, gives ok =
// false. Leading zeros are lost in the numbers, so lines that must show them use idTexts().
IdParts splitId(const QString& id)
{
    const auto m = fullIdRx().match(id);
    if (!m.hasMatch())
        return {};
    return {true, m.captured(1).toInt(), m.captured(2).toInt()};
}

// Thread and frame as written in the id (leading zeros kept).
QPair<QString, QString> idTexts(const QString& id)
{
    const auto m = fullIdRx().match(id);
    return {m.captured(1), m.captured(2)};
}

QString newId(int thread, int frame) { return QStringLiteral("L%1_%2").arg(thread).arg(frame); }

// Why a line is left out of the conversion, in the log's words.
void logDropped(int lineNumber, const QString& line, const char* reason)
{
    spdlog::warn("状态图转换: 第{}行{}，已忽略: {}", lineNumber, reason, line.toStdString());
}

// One conversion: the lines are read into tables, composite blocks are
// repaired and copied, then the chains are written in reading order.
class Conversion {
public:
    QString run(const QString& text);

private:
    void read(const QString& text);
    void repairBlocks();
    void realignToEntry(CompositeBlock& block);
    void assignRoles();
    void expandCopiedBlocks();
    QStringList emitLines();
    void walk(QString id, QStringList& out);
    QString lineFor(const QString& id) const;
    QString firstDescribedMember(const CompositeBlock& block) const;
    QString blockStart(const CompositeBlock& block) const;
    bool isBlock(const QString& name, Role role) const
    {
        return m_blocks.contains(name) && m_roles.value(name) == role;
    }

    // Keyed by state id. An id is treated as existing only when it has an entry here, whatever
    // transitions mention it.
    QMap<QString, QString> m_descriptions;
    // Keyed by the source state, so a state has at most one way out.
    QMap<QString, Transition> m_transitions;
    QMap<QString, CompositeBlock> m_blocks;
    // The text is the line itself for section and instruction entries, the id for a state and the
    // name for a block.
    QList<QPair<Order, QString>> m_order;
    QMap<QString, Role> m_roles;
    // Block name to a map from member id to the id of that member's copy.
    QMap<QString, QMap<QString, QString>> m_renames;
    QSet<QString> m_visited;
};

// The first rule that matches takes the line. Targets and labels are stored as written, because a
// transition may name a state or block that appears further down and can be resolved only after
// the last line.
void Conversion::read(const QString& text)
{
    static const QRegularExpression transRx(
        QStringLiteral("^([\\w]+)\\s*-->\\s*(\\[\\*\\]|[\\w]+)(?:\\s*:\\s*(.*))?$"));
    static const QRegularExpression instrLineRx(QStringLiteral("^\\w+\\[[^\\]]+\\]-->$"));
    static const QRegularExpression compOpenRx(QStringLiteral("^state\\s+(.+?)\\s*\\{$"));
    static const QRegularExpression compEntryRx(QStringLiteral("^\\[\\*\\]\\s*-->\\s*([\\w]+)$"));

    QString openBlock;
    bool blockOpen = false;
    int lineNumber = 0;
    for (const QString& raw : splitProgramLines(text)) {
        // Counted before any line is skipped, so that comments and other ignored lines still
        // advance the number shown in the log.
        ++lineNumber;
        if (raw.isEmpty())
            continue;
        const QString line = stripInlineUserComment(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("stateDiagram")))
            continue;
        if (const auto m = compOpenRx.match(line); m.hasMatch()) {
            openBlock = m.captured(1).trimmed();
            blockOpen = true;
            m_blocks.insert(openBlock, CompositeBlock{openBlock, {}, {}});
            // The block takes its place in the output at its opening line, before its members are
            // known.
            m_order.append({Order::Block, openBlock});
            continue;
        }
        if (line == QLatin1String("}")) {
            blockOpen = false;
            continue;
        }
        // The entry form counts only inside an open block. Outside one, a [*] --> line matches
        // none of the later rules and is logged as dropped.
        if (blockOpen) {
            if (const auto m = compEntryRx.match(line); m.hasMatch()) {
                m_blocks[openBlock].entry = m.captured(1);
                continue;
            }
        }
        if (segHeadRx().match(line).hasMatch()) {
            m_order.append({Order::SectionHead, line});
            continue;
        }
        if (segFootRx().match(line).hasMatch()) {
            m_order.append({Order::SectionFoot, line});
            continue;
        }
        if (instrLineRx.match(line).hasMatch()) {
            m_order.append({Order::Instruction, line});
            continue;
        }
        if (const auto m = descRx().match(line); m.hasMatch()) {
            const QString id = m.captured(1);
            if (!validIdRx().match(id).hasMatch()) {
                logDropped(lineNumber, line, "的状态ID无效");
            } else if (m_descriptions.contains(id)) {
                logDropped(lineNumber, line, "重复描述已有的状态ID");
            } else {
                m_descriptions.insert(id, m.captured(2).trimmed());
                // A member gets no place of its own in m_order, since its block already holds one.
                // Its line is reached through the block's chain.
                if (blockOpen)
                    m_blocks[openBlock].members.append(id);
                else
                    m_order.append({Order::State, id});
            }
            continue;
        }
        if (const auto m = transRx.match(line); m.hasMatch()) {
            const QString source = m.captured(1);
            // The source must be a state id, so a block cannot have a transition of its own. The
            // way out of a block is the transition of one of its members.
            if (!validIdRx().match(source).hasMatch())
                logDropped(lineNumber, line, "的转移起点不是状态ID");
            else if (m_transitions.contains(source))
                logDropped(lineNumber, line, "重复了该状态已有的转移");
            else
                m_transitions.insert(source, Transition{m.captured(2).trimmed(), m.captured(3).trimmed()});
            continue;
        }
        logDropped(lineNumber, line, "不符合任何规则");
    }
}

QString Conversion::firstDescribedMember(const CompositeBlock& block) const
{
    for (const QString& member : block.members)
        if (m_descriptions.contains(member))
            return member;
    return QString();
}

// Returns an empty string when no member is described either, which both callers treat as nothing
// to walk.
QString Conversion::blockStart(const CompositeBlock& block) const
{
    if (m_descriptions.contains(block.entry))
        return block.entry;
    return firstDescribedMember(block);
}

// Members numbered from elsewhere move to the frames that follow the entry,
// in member order, each leading to the next and the last out of the block.
void Conversion::realignToEntry(CompositeBlock& block)
{
    if (m_descriptions.contains(block.entry) || block.members.isEmpty())
        return;
    QStringList described;
    for (const QString& member : block.members)
        if (m_descriptions.contains(member))
            described.append(member);
    const IdParts entry = splitId(block.entry);
    const IdParts first = described.isEmpty() ? IdParts{} : splitId(described.first());
    if (!entry.ok || !first.ok)
        return;

    // With entry L1_5 and members L1_8 and L1_9, L1_8 becomes L1_5 and L1_9 becomes L1_6. Only the
    // frame comes from the entry; the thread is that of the first member.
    QMap<QString, QString> renamed;
    for (int i = 0; i < described.size(); ++i)
        renamed.insert(described.at(i), newId(first.thread, entry.frame + i));
    // The first member is about to take over the entry's id. A bare exit left on that id would win
    // over the member's own transition below and cut the block off after one line.
    if (m_transitions.contains(block.entry) && m_transitions.value(block.entry) == Transition{kFinal, QString()})
        m_transitions.remove(block.entry);

    // All old texts are taken out before a new one goes in, because old and new ids can overlap.
    // With entry L1_1 and members L1_2 and L1_3, the new L1_2 would otherwise be found occupied by
    // the old one.
    QStringList texts;
    for (const QString& member : described)
        texts.append(m_descriptions.take(member));
    for (int i = 0; i < described.size(); ++i) {
        const QString id = renamed.value(described.at(i));
        if (!m_descriptions.contains(id))
            m_descriptions.insert(id, texts.at(i));
    }

    // Transitions move in two passes for the same reason as the texts.
    QList<Transition> moved;
    for (int i = 0; i < described.size(); ++i) {
        const Transition old = m_transitions.take(described.at(i));
        // A target inside the block follows its rename, so a jump or loop between members
        // survives. Any other target, or none, is replaced by the next member, or by [*] after the
        // last one. The label is kept in both cases.
        const QString target = renamed.value(old.target);
        Transition next{QString(), old.label};
        if (!target.isEmpty() && m_descriptions.contains(target))
            next.target = target;
        else
            next.target = i + 1 < described.size() ? renamed.value(described.at(i + 1)) : kFinal;
        moved.append(next);
    }
    for (int i = 0; i < described.size(); ++i) {
        const QString id = renamed.value(described.at(i));
        if (!m_transitions.contains(id))
            m_transitions.insert(id, moved.at(i));
    }

    QStringList members;
    for (const QString& member : described)
        members.append(renamed.value(member));
    block.members = members;
    spdlog::debug("复合块「{}」帧号错位修正: {} 帧, 从 {} 开始", block.name.toStdString(), described.size(),
                  block.entry.toStdString());
}

void Conversion::repairBlocks()
{
    // The reference lets the realignment change the stored block, so the steps after it see the
    // new member ids.
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        CompositeBlock& block = it.value();
        if (block.entry.isEmpty())
            continue;
        realignToEntry(block);
        // An entry that stands for no line has no exit either.
        if (!m_descriptions.contains(block.entry) && m_transitions.contains(block.entry)
            && m_transitions.value(block.entry) == Transition{kFinal, QString()})
            m_transitions.remove(block.entry);
        // The block's last line leads out of the block when its target exists nowhere.
        QString last;
        for (const QString& member : block.members)
            if (m_descriptions.contains(member))
                last = member;
        if (!last.isEmpty() && m_transitions.contains(last)) {
            Transition& exit = m_transitions[last];
            // If the last member has L1_4 --> L1_9 and L1_9 is neither described nor a block, the
            // target becomes [*]. A target that does exist is left alone, so a block may lead on
            // into another chain.
            if (exit.target != kFinal && !m_descriptions.contains(exit.target) && !m_blocks.contains(exit.target)) {
                spdlog::debug("复合块「{}」末尾悬空出口修复: {} --> {} → [*]", block.name.toStdString(),
                              last.toStdString(), exit.target.toStdString());
                exit.target = kFinal;
            }
        }
    }
}

// The first use of a block decides its role, since both tests ask for Declared. Transitions come
// in string order of their source id, where L1_10 stands before L1_2, and not in reading order.
void Conversion::assignRoles()
{
    for (const QString& name : m_blocks.keys())
        m_roles.insert(name, Role::Declared);
    for (auto it = m_transitions.cbegin(); it != m_transitions.cend(); ++it) {
        const Transition& t = it.value();
        // The target is tested before the label, so a transition that names the same block in both
        // places enters it.
        if (isBlock(t.target, Role::Declared))
            m_roles[t.target] = Role::Entered;
        if (isBlock(t.label, Role::Declared))
            m_roles[t.label] = Role::Copied;
    }
}

void Conversion::expandCopiedBlocks()
{
    // Taken over the described ids of all threads, so that a new frame meets no id in use,
    // whichever thread the copy belongs to.
    int highestFrame = 0;
    for (const QString& id : m_descriptions.keys())
        if (const IdParts parts = splitId(id); parts.ok)
            highestFrame = std::max(highestFrame, parts.frame);

    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        if (m_roles.value(it.key()) != Role::Copied)
            continue;
        const CompositeBlock& block = it.value();
        const IdParts first = block.members.isEmpty() ? IdParts{} : splitId(block.members.first());
        const int thread = first.ok ? first.thread : 1;
        // The map is filled for the whole block before a transition is copied, because a member
        // may lead to one that comes later.
        QMap<QString, QString>& rename = m_renames[block.name];
        // With 7 as the highest frame, a block of three members gets frames 8 to 10, and the next
        // copied block starts at 11.
        for (int i = 0; i < block.members.size(); ++i)
            rename.insert(block.members.at(i), newId(thread, highestFrame + 1 + i));
        const int firstFrame = highestFrame + 1;
        highestFrame += int(block.members.size());
        for (const QString& member : block.members) {
            const QString copy = rename.value(member);
            if (!m_descriptions.contains(copy) && m_descriptions.contains(member))
                m_descriptions.insert(copy, m_descriptions.value(member));
            if (m_transitions.contains(member) && !m_transitions.contains(copy)) {
                const Transition old = m_transitions.value(member);
                // A target outside the block has no rename and becomes empty, so the copy ends
                // there and control returns to the chain that called it. The label stays, which
                // lets a copied block call another one.
                const QString target = old.target == kFinal ? kFinal : rename.value(old.target);
                m_transitions.insert(copy, Transition{target, old.label});
            }
        }
        spdlog::info("复合转移「{}」展开：{} 条子指令，帧号 {}-{}", block.name.toStdString(), block.members.size(),
                     firstFrame, highestFrame);
    }
}

// Descriptions with the state or action prefix are rewritten into a named line and ignore the
// transition label. Any other description keeps its id in front and has the label appended.
QString Conversion::lineFor(const QString& id) const
{
    static const QRegularExpression timeoutWarnRx(QStringLiteral("^\\d+_\\S+$"));
    const QString description = m_descriptions.value(id);
    const auto [thread, frame] = idTexts(id);
    const bool state = description.startsWith(QStringLiteral("状态_"));
    if (state || description.startsWith(QStringLiteral("转移_"))) {
        // Both prefixes are three characters long. For id L1_3, 状态_S2 gives S2[1_3_状态]-->, and
        // 转移_T1_ABC gives T1[1_3_动作_ABC]-->; without a second part the last underscore is left out
        // too.
        const QString rest = description.mid(3);
        const int underscore = rest.indexOf(QLatin1Char('_'));
        const QString name = underscore < 0 ? rest : rest.left(underscore);
        if (state)
            return QStringLiteral("%1[%2_%3_状态]-->").arg(name, thread, frame);
        const QString part = underscore < 0 ? QString() : rest.mid(underscore + 1);
        if (!part.isEmpty())
            return QStringLiteral("%1[%2_%3_动作_%4]-->").arg(name, thread, frame, part);
        return QStringLiteral("%1[%2_%3_动作]-->").arg(name, thread, frame);
    }
    // A label that names a copied block is a call to that block, which walk() carries out, so it
    // must not appear in the line's text.
    QString label = m_transitions.value(id).label;
    if (isBlock(label, Role::Copied))
        label.clear();
    // For these descriptions a label such as 5_B2 is kept, while one such as done is replaced by
    // 0_B0. An empty label stays empty.
    if (description.startsWith(QStringLiteral("等待_状态_")) && !label.isEmpty()
        && !timeoutWarnRx.match(label).hasMatch())
        label = QStringLiteral("0_B0");
    const QString body = label.isEmpty() ? description : description + QLatin1Char('_') + label;
    return QStringLiteral("%1[%2]-->").arg(id, body);
}

// Writes the chain from one state until it reaches [*], an empty target, an id without a
// description or a state already written. The last case is what ends a loop in the diagram.
void Conversion::walk(QString id, QStringList& out)
{
    while (!id.isEmpty() && id != kFinal) {
        if (m_visited.contains(id))
            return;
        m_visited.insert(id);
        if (!m_descriptions.contains(id))
            return;
        out.append(lineFor(id));
        const Transition next = m_transitions.value(id);
        // The copy is written between this line and the line of the target. Its own chain ends at
        // [*] or an empty target, and the recursion then returns here to go on.
        if (isBlock(next.label, Role::Copied)) {
            const CompositeBlock& block = m_blocks[next.label];
            const QString start = block.entry.isEmpty() ? block.members.value(0) : block.entry;
            const QString copy = m_renames.value(block.name).value(start);
            if (!copy.isEmpty())
                walk(copy, out);
        }
        id = next.target;
        // A block name is no state id, so it has to be replaced by the block's first line before
        // the loop looks it up.
        if (!id.isEmpty() && id != kFinal && isBlock(id, Role::Entered))
            id = blockStart(m_blocks[id]);
    }
}

QStringList Conversion::emitLines()
{
    QStringList out;
    for (const auto& [kind, text] : m_order) {
        switch (kind) {
        case Order::SectionHead:
        case Order::SectionFoot:
        case Order::Instruction: out.append(text); break;
        case Order::State: walk(text, out); break;
        case Order::Block:
            // A copied block leaves nothing at its own place, since its lines belong where the
            // label calls it. For other blocks the visited set prevents a repeat when a chain has
            // been through them before.
            if (m_roles.value(text) != Role::Copied) {
                const QString start = blockStart(m_blocks[text]);
                if (!start.isEmpty())
                    walk(start, out);
            }
            break;
        }
    }
    return out;
}

QString Conversion::run(const QString& text)
{
    read(text);
    const bool anyInstruction = std::any_of(m_order.cbegin(), m_order.cend(),
                                            [](const auto& entry) { return entry.first == Order::Instruction; });
    // Section lines alone do not count as something to convert, so a text with nothing else is
    // returned as it was, including lines that read() dropped.
    if (m_descriptions.isEmpty() && m_blocks.isEmpty() && !anyInstruction)
        return text;
    // Repair comes before the roles because it can change targets, and the roles before the copies
    // because only Copied blocks are expanded.
    repairBlocks();
    assignRoles();
    expandCopiedBlocks();
    return emitLines().join(QLatin1Char('\n'));
}

} // namespace

QString stateDiagramToProgram(const QString& stateDiagram) { return Conversion().run(stateDiagram); }

// Skips comments, titles and section lines as read() does, so that the ids counted here are those
// the conversion would meet.
QStringList duplicateStateIdWarnings(const QString& stateDiagram)
{
    QMap<QString, int> counts;
    QMap<QString, QString> firstDescriptions;
    for (const QString& part : splitProgramLines(stateDiagram, Qt::SkipEmptyParts)) {
        const QString line = stripInlineUserComment(part).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("stateDiagram"))
            || segHeadRx().match(line).hasMatch() || segFootRx().match(line).hasMatch())
            continue;
        const auto m = descRx().match(line);
        if (!m.hasMatch() || !validIdRx().match(m.captured(1)).hasMatch())
            continue;
        // The text is stored only at the first occurrence, which is also the one the conversion
        // keeps.
        if (++counts[m.captured(1)] == 1)
            firstDescriptions.insert(m.captured(1), m.captured(2).trimmed());
    }
    QStringList warnings;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= 2)
            warnings.append(QStringLiteral("⚠ 重复ID [%1]：出现 %2 次指令行，仅使用第一条「%3」，其余被忽略。请为每条指令使用独立的帧号。")
                                .arg(it.key(), QString::number(it.value()), firstDescriptions.value(it.key())));
    return warnings;
}

QString programToEncode(const QString& nodeType, const QString& storedProgram)
{
    // The type is compared exactly, including case.
    if (nodeType == QLatin1String(kStateDiagramNodeType))
        return stateDiagramToProgram(storedProgram);
    return storedProgram;
}
