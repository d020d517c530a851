/*
 * Reads flowchart text line by line into its own node and edge lists and then gives every node a
 * grid position. A line with a known connector becomes an edge and creates the nodes it names;
 * other lines are tried as a single node definition. Nodes keep the order of first mention, and an
 * index from id to list position prevents duplicates. The layout runs last because it needs the
 * complete lists. Each parse starts by discarding the previous results.
 */
#include "diagrams/qt_mermaid_parser.h"

#include "diagrams/diagram_log.h"
#include "diagrams/mermaid_escapes.h"

#include <QQueue>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace {

// One bracket style: an anchored pattern that has to match the entire node text, and the shape it
// stands for.
struct NodeForm {
    QRegularExpression pattern;
    MermaidNodeShape shape;
};

// Tried in this order; group 1 is the optional id, group 2 the text.
const std::array<NodeForm, 6>& nodeForms()
{
    // Stadium has to precede RoundRect, whose pattern would also accept "([x])" and return "[x]"
    // as its text. The patterns are static so that they are built only once.
    static const std::array<NodeForm, 6> forms = {{
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\(\(([^\)]+)\)\)$)rx")), MermaidNodeShape::Circle},
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\{\{([^\}]+)\}\}$)rx")), MermaidNodeShape::Hexagon},
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\(\[([^\]]+)\]\)$)rx")), MermaidNodeShape::Stadium},
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\{([^\}]+)\}$)rx")), MermaidNodeShape::Rhombus},
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\("?([^\)"]+)"?\)$)rx")), MermaidNodeShape::RoundRect},
        {QRegularExpression(QStringLiteral(R"rx(^([A-Za-z0-9_]+)?\["?([^\]"]+)"?\]$)rx")), MermaidNodeShape::Rectangle},
    }};
    return forms;
}

} // namespace

void QtMermaidParser::clear()
{
    m_nodes.clear();
    m_edges.clear();
    m_nodeIndex.clear();
    m_errorString.clear();
}

// A line that cannot be read is logged and does not stop the reading. The error string is set only
// for blank text, so false with an empty error string means that no line produced a node.
bool QtMermaidParser::parse(const QString& text)
{
    clear();
    if (text.trimmed().isEmpty()) {
        m_errorString = QStringLiteral("Empty mermaid code");
        return false;
    }

    static const QRegularExpression openingFence(QStringLiteral("^```mermaid\\s*"),
                                                 QRegularExpression::MultilineOption);
    static const QRegularExpression closingFence(QStringLiteral("^```\\s*$"),
                                                 QRegularExpression::MultilineOption);
    QString copy = text;
    // Fences go first, while they still stand at the start of a real line. MultilineOption lets
    // "^" and "$" match at every line instead of only at the ends of the text.
    copy.remove(openingFence);
    copy.remove(closingFence);
    copy = mermaid::replaceWrittenEscapes(copy);

    // The fence is listed again because one that follows a written line break reaches the start of
    // a line only after the escapes have been replaced.
    static const QLatin1String kSkipped[] = {QLatin1String("%%"), QLatin1String("graph"),
                                             QLatin1String("flowchart"), QLatin1String("classDef"),
                                             QLatin1String("```")};
    const QStringList pieces = copy.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : pieces) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        bool skip = false;
        for (const QLatin1String prefix : kSkipped)
            skip = skip || line.startsWith(prefix);
        if (skip)
            continue;
        if (!parseLine(line))
            qCDebug(lcDiagrams) << "Failed to parse line:" << line;
    }

    calculateLayout();
    qCDebug(lcDiagrams) << "Parsed" << m_nodes.size() << "nodes and" << m_edges.size() << "edges";
    return !m_nodes.isEmpty();
}

// Only these four connectors mark an edge. "A === B" or "A -.- B" is tried as a node definition
// and fails there.
bool QtMermaidParser::parseLine(const QString& line)
{
    static const QLatin1String kConnectors[] = {QLatin1String("-->"), QLatin1String("---"),
                                                QLatin1String("-.->"), QLatin1String("==>")};
    for (const QLatin1String connector : kConnectors) {
        if (line.contains(connector))
            return parseEdgeDefinition(line);
    }
    return parseNodeDefinition(line);
}

// Reads one node text in either bracketed or bare form. "A[Start]:::hot" loses its class suffix
// and gives id "A", text "Start" and Rectangle. The outputs are left untouched when the result is
// false.
bool QtMermaidParser::extractNodeInfo(const QString& part, QString& id, QString& text,
                                      MermaidNodeShape& shape)
{
    static const QRegularExpression classSuffix(QStringLiteral(":::.*$"));
    static const QRegularExpression bareId(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString cleaned = part.trimmed();
    cleaned.remove(classSuffix);
    cleaned = cleaned.trimmed();

    for (const NodeForm& form : nodeForms()) {
        const QRegularExpressionMatch match = form.pattern.match(cleaned);
        if (!match.hasMatch())
            continue;
        text = match.captured(2).trimmed();
        const QString matchedId = match.captured(1).trimmed();
        // Brackets without an id, as in "[Start]", use their text as the id, so the same text
        // elsewhere refers to the same node.
        id = matchedId.isEmpty() ? text : matchedId;
        shape = form.shape;
        return true;
    }
    if (bareId.match(cleaned).hasMatch()) {
        id = cleaned;
        text = cleaned;
        shape = MermaidNodeShape::Rectangle;
        return true;
    }
    return false;
}

// Later mentions of an id change nothing here, so an edge never alters a node that exists.
void QtMermaidParser::appendNodeIfNew(const QString& id, const QString& text, MermaidNodeShape shape)
{
    if (m_nodeIndex.contains(id))
        return;
    // Taken before the append, when the size equals the position the new node is about to get.
    m_nodeIndex.insert(id, int(m_nodes.size()));
    m_nodes.append(MermaidNode{id, text, shape, QPointF(0, 0)});
}

// Unlike an edge, a definition on its own line can update a known node. After "A --> B" the text
// of A is "A"; a later "A[Start]" is longer, 5 characters against 1, and replaces text and shape.
// "A{x}" is no longer than "A" and changes neither.
bool QtMermaidParser::parseNodeDefinition(const QString& line)
{
    QString id;
    QString text;
    MermaidNodeShape shape = MermaidNodeShape::Rectangle;
    if (!extractNodeInfo(line, id, text, shape)) {
        qCDebug(lcDiagrams) << "Failed to parse node definition:" << line;
        return false;
    }
    const auto known = m_nodeIndex.constFind(id);
    if (known == m_nodeIndex.constEnd()) {
        appendNodeIfNew(id, text, shape);
        qCDebug(lcDiagrams) << "Added node:" << id << "text:" << text;
        return true;
    }
    // A longer text is taken to be the fuller definition of the same node.
    MermaidNode& node = m_nodes[known.value()];
    if (text.size() > node.text.size()) {
        node.text = text;
        node.shape = shape;
    }
    return true;
}

// Reads exactly one link. The nodes are appended as soon as their side is understood, so the
// source stays in the list even when the target fails and no edge is added.
bool QtMermaidParser::parseEdgeDefinition(const QString& line)
{
    struct Connector {
        QLatin1String text;
        int style;
    };
    static const Connector kConnectors[] = {
        {QLatin1String("==>"), 3}, {QLatin1String("-.->"), 2}, {QLatin1String("---"), 1}, {QLatin1String("-->"), 0},
    };
    const Connector* chosen = nullptr;
    for (const Connector& connector : kConnectors) {
        if (line.contains(connector.text)) {
            chosen = &connector;
            break;
        }
    }
    if (!chosen)
        return false;

    const QStringList pieces = line.split(chosen->text);
    // A chain such as "A --> B --> C" splits into three pieces and is rejected as a whole, before
    // any node is added.
    if (pieces.size() != 2)
        return false;

    QString fromId;
    QString fromText;
    MermaidNodeShape fromShape = MermaidNodeShape::Rectangle;
    if (!extractNodeInfo(pieces[0].trimmed(), fromId, fromText, fromShape))
        return false;
    appendNodeIfNew(fromId, fromText, fromShape);

    static const QRegularExpression labelRx(QStringLiteral(R"rx(\|([^|]+)\|)rx"));
    QString targetPart = pieces[1].trimmed();
    QString label;
    // The label has to be cut out before the target is read, since the node patterns match from
    // start to end: "|yes| B" gives the label "yes" and leaves "B".
    const QRegularExpressionMatch labelMatch = labelRx.match(targetPart);
    if (labelMatch.hasMatch()) {
        label = labelMatch.captured(1).trimmed();
        targetPart.remove(labelRx);
        targetPart = targetPart.trimmed();
    }

    QString toId;
    QString toText;
    MermaidNodeShape toShape = MermaidNodeShape::Rectangle;
    if (!extractNodeInfo(targetPart, toId, toText, toShape))
        return false;
    appendNodeIfNew(toId, toText, toShape);

    m_edges.append(MermaidEdge{fromId, toId, label, chosen->style});
    return true;
}

// Assigns columns by topological order: a node is placed once all its predecessors are, one column
// to the right of the last of them. With A to B, A to C and B to C, the levels are 0, 1 and 2.
// Every call recomputes all positions from the current lists.
void QtMermaidParser::calculateLayout()
{
    if (m_nodes.isEmpty())
        return;

    QMap<QString, QStringList> successors;
    QMap<QString, int> inDegree;
    for (const MermaidNode& node : std::as_const(m_nodes))
        inDegree.insert(node.id, 0);
    // Repeated edges are counted in both maps, so the countdown below still reaches zero.
    for (const MermaidEdge& edge : std::as_const(m_edges)) {
        successors[edge.from].append(edge.to);
        ++inDegree[edge.to];
    }

    QMap<QString, int> level;
    QQueue<QString> queue;
    for (const MermaidNode& node : std::as_const(m_nodes)) {
        if (inDegree.value(node.id) == 0) {
            queue.enqueue(node.id);
            level.insert(node.id, 0);
        }
    }
    QMap<QString, int> remaining = inDegree;
    while (!queue.isEmpty()) {
        const QString id = queue.dequeue();
        for (const QString& next : successors.value(id)) {
            // Reaches zero only at the last incoming edge. Nodes on a cycle, or reachable only
            // through one, never get there, so the loop ends without giving them a level.
            if (--remaining[next] == 0) {
                level.insert(next, level.value(id) + 1);
                queue.enqueue(next);
            }
        }
    }

    QMap<int, QList<int>> groups;   // level -> node indexes in node order
    // Nodes without a level fall back to column 0.
    for (int i = 0; i < m_nodes.size(); ++i)
        groups[level.value(m_nodes[i].id, 0)].append(i);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QList<int>& members = it.value();
        const double n = members.size();
        for (int i = 0; i < members.size(); ++i) {
            // Columns are 250 apart and rows 170, made of 150 plus the 20 from the spread term.
            // Two nodes on level 1 get x 300 and y 30 and 200; a single node gets y 40.
            const double x = it.key() * 250.0 + 50.0;
            const double y = i * 150.0 + 50.0 + (i - n * 0.5) * 20.0;
            m_nodes[members[i]].position = QPointF(x, y);
        }
    }
}
