/*
 * Turns program text into Mermaid text in two passes. Reader first sorts the lines into sections
 * of nodes, or into a loose list while no section is open, and gives if nodes their branch
 * targets. The writers then walk those lists and emit one edge per line, drawing a node's shape
 * and label where an edge leads to it. Node ids must be formed the same way for heads and branch
 * targets, or the edges would not meet.
 */
#include "language/program_flowchart.h"

#include "language/family_declarations.h"
#include "language/instruction_line_frame.h"
#include "language/line_pattern.h"
#include "language/parsed_line.h"
#include "language/program_text_lines.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace {

enum class Kind { Instruction = 0, State = 1, Action = 2, If = 3 };

// The two targets are filled for if nodes only; an empty one means that no such branch was found.
struct InstrNode {
    QString id;
    QString label;
    Kind kind = Kind::Instruction;
    QString trueTarget;
    QString falseTarget;
};

struct Section {
    QString id;
    QString label;
    QList<InstrNode> nodes;
    QString headId() const { return id + QStringLiteral("_HEAD"); }
    QString tailId() const { return id + QStringLiteral("_TAIL"); }
    QString headLabel() const { return label.isEmpty() ? id : label; }
};

// Must stay paired with closing(): both choose the shape by the same kind, and the label stands in
// double quotes between them.
QString opening(Kind kind)
{
    switch (kind) {
    case Kind::State: return QStringLiteral("([\"");
    case Kind::If: return QStringLiteral("{\"");
    default: return QStringLiteral("[\"");
    }
}

QString closing(Kind kind)
{
    switch (kind) {
    case Kind::State: return QStringLiteral("\"])");
    case Kind::If: return QStringLiteral("\"}");
    default: return QStringLiteral("\"]");
    }
}

// The node as an edge target: id, then its shape around its text.
QString drawn(const InstrNode& node) { return node.id + opening(node.kind) + node.label + closing(node.kind); }

// Mermaid ids may not start with a digit.
QString nodeId(const QString& head)
{
    // Applied to line heads and branch targets alike, so "1_5" becomes "N1_5" on both ends of an
    // edge.
    if (!head.isEmpty() && head.at(0).isDigit())
        return QStringLiteral("N") + head;
    return head;
}

QString nodeText(QString text)
{
    // The leading numbers go first, while their underscores still stand: "1_5_运动_单轴运动" becomes "运动
    // 单轴运动". Double quotes turn into single ones because they would end the quoted label.
    static const QRegularExpression leadDigits(QStringLiteral("^\\d+_\\d+_"));
    text.remove(leadDigits);
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text.trimmed();
}

// What has been read so far. currentSection is an index into sections, -1 outside of them; an
// index stays valid when the list grows, which a pointer would not.
struct Reader {
    QList<Section> sections;
    QList<InstrNode> loose;
    int currentSection = -1;
    int stateActionCount = 0;

    void append(InstrNode node)
    {
        if (currentSection >= 0)
            sections[currentSection].nodes.append(std::move(node));
        else
            loose.append(std::move(node));
    }

    void read(const QStringList& lines);
};

void Reader::read(const QStringList& lines)
{
    // Every pattern is anchored at both ends. Headers end in "-->" and footers do not, which keeps
    // an "E…" or "F…" footer from being read as a new header.
    static const QRegularExpression seqHeadRx(QStringLiteral("^([A-Z]\\w*)\\(\\[([^\\]]*)\\]\\)-->$"));
    static const QRegularExpression combHeadRx(QStringLiteral("^([A-Z]\\w*)\\(\\(([^)]*)\\)\\)-->$"));
    static const QRegularExpression seqFootRx(QStringLiteral("^(E\\w*)\\(\\[[^\\]]*\\]\\)$"));
    static const QRegularExpression combFootRx(QStringLiteral("^(F\\w*)\\(\\([^)]*\\)\\)$"));
    static const QRegularExpression ifFirstRx(QStringLiteral("^([A-Z]?\\w+)\\[\\d+_\\d+_\\d+_如果_([^\\]]+)\\]$"));
    static const QRegularExpression ifTrueRx(QStringLiteral("^([A-Z]?\\w+)-->\\|真\\|([A-Z]?\\w+)$"));
    static const QRegularExpression ifFalseRx(QStringLiteral("^([A-Z]?\\w+)-->\\|假\\|([A-Z]?\\w+)$"));
    static const QRegularExpression instrRx(QStringLiteral("^([A-Z]?\\w+)\\[([^\\]]+)\\]-->(.*)$"));

    for (int i = 0; i < lines.size(); ++i) {
        const QString line = stripInlineUserComment(lines.at(i)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("-----")))
            continue;

        QRegularExpressionMatch m = seqHeadRx.match(line);
        if (!m.hasMatch())
            m = combHeadRx.match(line);
        if (m.hasMatch()) {
            sections.append(Section{m.captured(1), nodeText(m.captured(2)), {}});
            // A header also ends a section that had no footer, since later nodes go to the newest
            // one.
            currentSection = int(sections.size()) - 1;
            continue;
        }
        if (seqFootRx.match(line).hasMatch() || combFootRx.match(line).hasMatch()) {
            // The footer only closes the section. Its tail node is drawn from the section's id,
            // whether or not a footer was read.
            currentSection = -1;
            continue;
        }
        if (m = ifFirstRx.match(line); m.hasMatch()) {
            const QString head = m.captured(1);
            InstrNode node{nodeId(head), nodeText(m.captured(2)), Kind::If, {}, {}};
            // The branches may stand in either order within the next three lines. One that is not
            // found leaves its target empty, and no edge is written for it.
            for (int k = i + 1; k <= i + 3 && k < lines.size(); ++k) {
                const QString next = lines.at(k).trimmed();
                if (const auto t = ifTrueRx.match(next); t.hasMatch())
                    node.trueTarget = nodeId(t.captured(2));
                else if (const auto f = ifFalseRx.match(next); f.hasMatch())
                    node.falseTarget = nodeId(f.captured(2));
            }
            append(std::move(node));
            // The branch lines belong to the if node and draw nothing of their own.
            const QString ownEdge = head + QStringLiteral("-->");
            while (i + 1 < lines.size()) {
                const QString next = lines.at(i + 1).trimmed();
                if (!ifTrueRx.match(next).hasMatch() && !ifFalseRx.match(next).hasMatch()
                    && !(next.startsWith(ownEdge) && next.endsWith(QLatin1String("-->"))))
                    break;
                // Leaves i on the last line taken; the for loop then steps to the first line after
                // the branches.
                ++i;
            }
            continue;
        }
        // A state or action line with nothing after its word and a name of one word.
        const DeclarationLines& declarations = declarationLines();
        const ParsedLine parsed(line);
        // Tested before the general instruction pattern, which a declaration ending in "-->" could
        // match too. A declaration refused here can still be drawn as a plain instruction below.
        if (const auto d = declarations.read(parsed); d && d->more.isNull() && !hasGrammarBlank(d->name)) {
            // Counts through the whole program without a reset, so SA1, SA2 and so on stay
            // distinct across sections.
            ++stateActionCount;
            const Kind kind = d->word == declarations.stateWord ? Kind::State : Kind::Action;
            append(InstrNode{QStringLiteral("SA%1").arg(stateActionCount), d->name.toString(), kind, {}, {}});
            continue;
        }
        if (m = instrRx.match(line); m.hasMatch())
            append(InstrNode{nodeId(m.captured(1)), nodeText(m.captured(2)), Kind::Instruction, {}, {}});
    }
}

// The first node of a section under each id, so branch targets are found in
// one step however long the section is.
QHash<QString, const InstrNode*> indexById(const QList<InstrNode>& nodes)
{
    // Holds pointers into the given list, so the list must outlive the index and stay unchanged
    // while it is used. With duplicate ids the first node wins.
    QHash<QString, const InstrNode*> index;
    index.reserve(nodes.size());
    for (const InstrNode& node : nodes)
        if (!index.contains(node.id))
            index.insert(node.id, &node);
    return index;
}

void writeBranch(QString& out, const InstrNode& from, const QString& label, const QString& target,
                 const QHash<QString, const InstrNode*>& section)
{
    // A target in the same section is drawn with its shape and label. One from elsewhere, or with
    // an empty label, is written as a bare id.
    const InstrNode* to = section.value(target, nullptr);
    out += QStringLiteral("    ") + from.id + QStringLiteral(" -->|") + label + QStringLiteral("| ")
        + (to && !to->label.isEmpty() ? drawn(*to) : target) + QLatin1Char('\n');
}

void writeSections(QString& out, const QList<Section>& sections)
{
    for (int s = 0; s < sections.size(); ++s) {
        const Section& section = sections.at(s);
        const QList<InstrNode>& nodes = section.nodes;
        const QHash<QString, const InstrNode*> byId = indexById(nodes);
        if (nodes.isEmpty()) {
            // The three values go into one arg() call, which fills them in a single pass; in
            // chained calls a "%1" inside a label would be taken for a placeholder.
            out += QStringLiteral("    %1([%2]) --> %3([end])\n")
                       .arg(section.headId(), section.headLabel(), section.tailId());
        } else {
            out += QStringLiteral("    %1([%2]) --> ").arg(section.headId(), section.headLabel()) + drawn(nodes.first())
                + QLatin1Char('\n');
        }
        for (int n = 0; n < nodes.size(); ++n) {
            const InstrNode& node = nodes.at(n);
            // An if node leaves by its branches alone: it gets no edge to the following node, nor
            // to the tail when it stands last.
            if (node.kind == Kind::If) {
                if (!node.trueTarget.isEmpty())
                    writeBranch(out, node, QStringLiteral("真"), node.trueTarget, byId);
                if (!node.falseTarget.isEmpty())
                    writeBranch(out, node, QStringLiteral("假"), node.falseTarget, byId);
            } else if (n + 1 < nodes.size()) {
                out += QStringLiteral("    ") + node.id + QStringLiteral(" --> ") + drawn(nodes.at(n + 1))
                    + QLatin1Char('\n');
            } else {
                out += QStringLiteral("    %1 --> %2([end])\n").arg(node.id, section.tailId());
            }
        }
        // Sections are joined tail to head in reading order, whatever their ids are.
        if (s + 1 < sections.size()) {
            const Section& next = sections.at(s + 1);
            out += QStringLiteral("    %1 --> %2([%3])\n").arg(section.tailId(), next.headId(), next.headLabel());
        }
    }
}

// Needs at least one node, because first() is called before the loop; the caller checks this.
void writeLoose(QString& out, const QList<InstrNode>& nodes)
{
    out += QStringLiteral("    PROG_START([开始]) --> ") + drawn(nodes.first()) + QLatin1Char('\n');
    for (int n = 0; n < nodes.size(); ++n) {
        const InstrNode& node = nodes.at(n);
        if (node.kind == Kind::If) {
            if (!node.trueTarget.isEmpty())
                out += QStringLiteral("    %1 -->|真| %2\n").arg(node.id, node.trueTarget);
            if (!node.falseTarget.isEmpty())
                out += QStringLiteral("    %1 -->|假| %2\n").arg(node.id, node.falseTarget);
        } else if (n + 1 < nodes.size()) {
            out += QStringLiteral("    ") + node.id + QStringLiteral(" --> ") + drawn(nodes.at(n + 1)) + QLatin1Char('\n');
        } else {
            out += QStringLiteral("    %1 --> PROG_END([结束])\n").arg(node.id);
            return;
        }
    }
}

} // namespace

QString programToFlowchart(const QString& program)
{
    QString text = program;
    // A backslash followed by the letter n counts as a line end too, so it is replaced before the
    // text is split.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    Reader reader;
    reader.read(splitProgramLines(text, Qt::SkipEmptyParts));

    QString out = QStringLiteral("flowchart LR\n");
    // Once there is a section, loose nodes are not drawn, including those read before the first
    // header.
    if (!reader.sections.isEmpty())
        writeSections(out, reader.sections);
    else if (!reader.loose.isEmpty())
        writeLoose(out, reader.loose);
    else
        out += QStringLiteral("    INFO[\"请添加程序段头和指令\"]\n");
    return out;
}
