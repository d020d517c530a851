/*
 * Turns flowchart text into nodes and edges of the caller's model. The text is cut at line breaks,
 * pieces that end in a connector are joined with the next one, and each resulting statement is
 * searched for connectors. A chain such as "A --> B --> C" is walked from left to right, with the
 * target of one link serving as the source of the next. A side of a link is read as an id,
 * optionally followed by a bracketed text whose brackets choose the shape. Failures travel back as
 * false with errorMessage set, and what was added before the failure stays in the model.
 */
#include "diagrams/mermaid_parser.h"

#include "diagrams/diagram_log.h"
#include "diagrams/mermaid_escapes.h"

#include <algorithm>
#include <array>

namespace {

// Searched in this order; an occurrence at a start already taken by an
// earlier connector is not counted again ("-.->" is not also "-.-").
const std::array<QLatin1String, 6> kConnectors = {
    QLatin1String("==>"), QLatin1String("==="), QLatin1String("-.->"),
    QLatin1String("-.-"), QLatin1String("-->"), QLatin1String("---"),
};

// A connector's place in a line as a half-open range: in "A --> B" start is 2 and end is 5, the
// index of the first character after the arrow.
struct Occurrence {
    int start;
    int end;
    QString connector;
};

// Decides where an id stops. Hyphens, dots, equals signs, bars and brackets are excluded, so in
// "A-->B" the id ends right before the connector without needing a blank.
bool isIdChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_')
        return true;
    // Beyond ASCII, letters and numbers of other scripts are accepted. The test looks at single
    // UTF-16 units, so a character stored as a surrogate pair does not count.
    return u > 0x7F && (c.isLetter() || c.isNumber());
}

// Tells parse that a statement continues on the next piece. "A -->" continues, whereas "A
// -->|yes|" ends in a bar and is complete as it stands.
bool endsWithConnector(const QString& text)
{
    return std::any_of(kConnectors.begin(), kConnectors.end(),
                       [&](QLatin1String c) { return text.endsWith(c); });
}

// Collects the connectors table entry by table entry and then orders them by position. Two results
// can still overlap when they begin at different characters, which is why the caller compares the
// start of one with the end of its neighbour.
QList<Occurrence> findOccurrences(const QString& line)
{
    QList<Occurrence> found;
    QList<int> takenStarts;
    for (const QLatin1String connector : kConnectors) {
        int from = 0;
        while (true) {
            const int at = line.indexOf(connector, from);
            if (at < 0)
                break;
            if (!takenStarts.contains(at)) {
                found.append({at, at + int(connector.size()), QString(connector)});
                takenStarts.append(at);
            }
            // Continues behind the whole match, so one connector never matches twice within its
            // own characters.
            from = at + int(connector.size());
        }
    }
    // Needed because the search order is that of the table: in "A --> B ==> C" the "==>" at 8 is
    // found before the "-->" at 2, and the chain must be walked from left to right.
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    return found;
}

// Splits a leading "|label|" off a target part; a lone bar stays.
void takeLabel(QString& targetPart, QString& label)
{
    if (!targetPart.startsWith(QLatin1Char('|')))
        return;
    // Starts at 1 to step over the opening bar. For "|yes| B" the closing bar is at 4, so the
    // label is "yes" and the target part becomes "B". With "||B" the label is empty and the bars
    // are still removed.
    const int closing = targetPart.indexOf(QLatin1Char('|'), 1);
    if (closing < 0)
        return;
    label = targetPart.mid(1, closing - 1);
    targetPart = targetPart.mid(closing + 1).trimmed();
}

} // namespace

// Empties the model and the last message, then prepares the statements for parseFlowchart. Text
// without any pieces is a success with an empty model, so a caller that needs a diagram has to
// check the nodes as well as the result.
bool MermaidParser::parse(const QString& text, FlowchartModel& model)
{
    model.clear();
    errorMessage.clear();
    qCDebug(lcDiagrams) << "MermaidParser::parse input:" << text << "length:" << text.size();

    // Must come before the split, so that written line breaks separate statements just as real
    // ones do.
    const QString unescaped = mermaid::replaceWrittenEscapes(text);
    qCDebug(lcDiagrams) << "After escape processing:" << unescaped;
    QStringList pieces = unescaped.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qCDebug(lcDiagrams) << "Pieces:" << pieces;
    if (pieces.isEmpty())
        return true;

    // Only the first piece is tested as a header. SkipEmptyParts drops zero-length pieces but
    // keeps one made of blanks, so a header may come second; without a connector in it, parseLine
    // passes over it.
    const QString first = pieces.first().trimmed();
    if (first.startsWith(QLatin1String("flowchart")) || first.startsWith(QLatin1String("graph")))
        pieces.removeFirst();

    // A statement may be broken after a connector, and only there.
    QStringList statements;
    // Holds the statement collected so far. "A -->" followed by "B" becomes "A --> B", and a
    // comment or blank piece between the two is skipped without ending the statement.
    QString pending;
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty() || piece.startsWith(QLatin1String("%%")))
            continue;
        pending += QLatin1Char(' ') + piece;
        const QString current = pending.trimmed();
        if (endsWithConnector(current))
            continue;
        statements.append(current);
        pending.clear();
    }
    // Text that ends in a connector with nothing after it is still handed on, so that it is
    // reported as an invalid target instead of vanishing.
    if (!pending.trimmed().isEmpty())
        statements.append(pending.trimmed());
    qCDebug(lcDiagrams) << "Merged statements:" << statements;

    return parseFlowchart(statements, model);
}

// Adds to the model without clearing it, so a direct caller decides what it starts with. Trimming
// and skipping comments are repeated here for lines that did not come through parse.
bool MermaidParser::parseFlowchart(const QStringList& lines, FlowchartModel& model)
{
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("%%")))
            continue;
        if (!parseLine(line, model)) {
            qCDebug(lcDiagrams) << "!!! Parse failed at line:" << line;
            qCDebug(lcDiagrams) << "!!! Error message:" << errorMessage;
            return false;
        }
    }
    return true;
}

// A line without a connector counts as success and adds nothing. A node that stands alone, such as
// "A[Start]", therefore does not enter the model; nodes come in only as sides of a connection.
bool MermaidParser::parseLine(const QString& line, FlowchartModel& model)
{
    const bool hasConnector = std::any_of(kConnectors.begin(), kConnectors.end(),
                                          [&](QLatin1String c) { return line.contains(c); });
    return hasConnector ? parseChainedConnections(line, model) : true;
}

// The first mention of an id wins: after "A --> B", a later "B[Stop] --> C" leaves B with the text
// "B". The argument idEnd is the index behind the id in part, as set by extractNodeId.
void MermaidParser::addSideNode(const QString& part, const QString& id, int idEnd,
                                FlowchartModel& model)
{
    if (model.nodes.contains(id))
        return;
    // Something follows the id, so it has to be a readable definition. If it is not, no node is
    // added here, though the calling method still goes on to add its edge.
    if (idEnd < part.size()) {
        QString definedId;
        QString text;
        FlowchartNodeShape shape = FlowchartNodeShape::Rectangle;
        if (parseNodeDefinition(part, definedId, text, shape))
            model.addFlowchartNode(FlowchartNode(definedId, text, shape));
        return;
    }
    model.addFlowchartNode(FlowchartNode(id, id, FlowchartNodeShape::Rectangle));
}

// Adds one edge per connector and creates the nodes on the way. A source node is added before its
// target is checked, so it remains in the model when the target turns out to be invalid.
bool MermaidParser::parseChainedConnections(const QString& line, FlowchartModel& model)
{
    const QList<Occurrence> occurrences = findOccurrences(line);
    if (occurrences.isEmpty()) {
        errorMessage = QStringLiteral("No connector found");
        return false;
    }

    // Each round either stores a non-empty id here or returns, so only the first connector reads
    // its source from the text. "A --> B --> C" yields A to B, then B to C.
    QString previousTarget;
    for (int i = 0; i < occurrences.size(); ++i) {
        const Occurrence& occurrence = occurrences[i];
        const int partStart = i == 0 ? 0 : occurrences[i - 1].end;

        QString sourceId;
        if (!previousTarget.isEmpty()) {
            sourceId = previousTarget;
        } else {
            const bool overlapsPrevious = i > 0 && occurrence.start < occurrences[i - 1].end;
            const QString nodePart = (overlapsPrevious ? line.mid(partStart)
                                                       : line.mid(partStart, occurrence.start - partStart))
                                         .trimmed();
            qCDebug(lcDiagrams) << "  Node part:" << nodePart;
            if (nodePart.isEmpty()) {
                errorMessage = QStringLiteral("Invalid connection syntax");
                return false;
            }
            int pos = 0;
            sourceId = extractNodeId(nodePart, pos);
            if (sourceId.isEmpty()) {
                errorMessage = QStringLiteral("Invalid source node");
                return false;
            }
            addSideNode(nodePart, sourceId, pos, model);
        }

        const bool hasNext = i + 1 < occurrences.size();
        // When the next connector begins inside this one there is no text between the two, and the
        // target part then takes the rest of the line.
        const bool nextOverlaps = hasNext && occurrences[i + 1].start < occurrence.end;
        // In "A --> B ==> C" the first connector ends at 5 and the next starts at 8, so the three
        // characters " B " are cut out and trimmed to "B".
        QString targetPart = (hasNext && !nextOverlaps
                                  ? line.mid(occurrence.end, occurrences[i + 1].start - occurrence.end)
                                  : line.mid(occurrence.end))
                                 .trimmed();
        qCDebug(lcDiagrams) << "  Target part:" << targetPart;
        QString label;
        // Has to happen before the id is read: a bar is no id character, so a label still in front
        // would give an empty id.
        takeLabel(targetPart, label);
        if (!label.isEmpty())
            qCDebug(lcDiagrams) << "  Label:" << label;

        int pos = 0;
        const QString targetId = extractNodeId(targetPart, pos);
        if (targetId.isEmpty()) {
            qCDebug(lcDiagrams) << "    Error: toId is empty!";
            errorMessage = QStringLiteral("Invalid target node");
            return false;
        }
        addSideNode(targetPart, targetId, pos, model);

        model.addFlowchartEdge(FlowchartEdge(sourceId, targetId, label, getEdgeType(occurrence.connector)));
        qCDebug(lcDiagrams) << "  Added edge" << sourceId << "->" << targetId << label;
        previousTarget = targetId;
    }
    return true;
}

// Reads one link only and, unlike the chained form, checks both ids before it adds anything, so a
// failure leaves the model as it was.
bool MermaidParser::parseConnection(const QString& line, FlowchartModel& model)
{
    qCDebug(lcDiagrams) << "parseConnection: line =" << line;
    QString connector;
    // The table order matters: "-.->" is tried before "-.-", otherwise the target of "A -.-> B"
    // would begin with ">" and have no id.
    for (const QLatin1String candidate : kConnectors) {
        if (line.contains(candidate)) {
            connector = candidate;
            break;
        }
    }
    if (connector.isEmpty()) {
        qCDebug(lcDiagrams) << "  Error: No connector found";
        errorMessage = QStringLiteral("Invalid connection syntax");
        return false;
    }
    const int at = line.indexOf(connector);
    const QString sourcePart = line.left(at).trimmed();
    QString targetPart = line.mid(at + connector.size()).trimmed();

    int sourceEnd = 0;
    const QString sourceId = extractNodeId(sourcePart, sourceEnd);
    if (sourceId.isEmpty()) {
        errorMessage = QStringLiteral("Invalid source node");
        return false;
    }
    QString label;
    takeLabel(targetPart, label);
    int targetEnd = 0;
    const QString targetId = extractNodeId(targetPart, targetEnd);
    if (targetId.isEmpty()) {
        errorMessage = QStringLiteral("Invalid target node");
        return false;
    }
    addSideNode(sourcePart, sourceId, sourceEnd, model);
    addSideNode(targetPart, targetId, targetEnd, model);
    model.addFlowchartEdge(FlowchartEdge(sourceId, targetId, label, getEdgeType(connector)));
    return true;
}

// Splits "A[Start]" into id, text and shape. A bare id and empty brackets such as "A[]" both
// return false, but id has been written by then, so callers should use the outputs only on true.
bool MermaidParser::parseNodeDefinition(const QString& part, QString& id, QString& text,
                                        FlowchartNodeShape& shape)
{
    int pos = 0;
    id = extractNodeId(part, pos);
    if (id.isEmpty() || pos >= part.size())
        return false;
    text = extractNodeText(part, pos, shape);
    return !text.isEmpty();
}

// Always reads from the beginning of part; the incoming value of pos is ignored. On return pos is
// the index behind the id: "  A1[Start]" gives "A1" and 4. The result is empty when the first
// non-blank character cannot belong to an id.
QString MermaidParser::extractNodeId(const QString& part, int& pos)
{
    pos = 0;
    while (pos < part.size() && part.at(pos).isSpace())
        ++pos;
    const int start = pos;
    while (pos < part.size() && isIdChar(part.at(pos)))
        ++pos;
    return part.mid(start, pos - start);
}

// Finds the bracket pair that follows the id and returns the text up to the first matching closer,
// with blanks and quotes kept. For "A[(Store)]" and start 1, the opener "[(" puts the text at 3,
// the closer is found at 8, and "Store" is returned as a Cylinder. An empty result means no
// opener, no closer or no text, and shape is written only once a closer is found.
QString MermaidParser::extractNodeText(const QString& part, int start, FlowchartNodeShape& shape)
{
    struct Bracket {
        QLatin1String opener;
        QLatin1String closer;
        FlowchartNodeShape shape;
    };
    // Two-character openers are tested before the one-character ones they start with.
    static const Bracket kTwo[] = {
        {QLatin1String("[["), QLatin1String("]]"), FlowchartNodeShape::Subroutine},
        {QLatin1String("[("), QLatin1String(")]"), FlowchartNodeShape::Cylinder},
        {QLatin1String("(("), QLatin1String("))"), FlowchartNodeShape::Circle},
        {QLatin1String("{{"), QLatin1String("}}"), FlowchartNodeShape::Hexagon},
        {QLatin1String("(["), QLatin1String("])"), FlowchartNodeShape::Stadium},
        {QLatin1String("[/"), QLatin1String("/]"), FlowchartNodeShape::Parallelogram},
        {QLatin1String("[\\"), QLatin1String("\\]"), FlowchartNodeShape::Trapezoid},
    };
    static const Bracket kOne[] = {
        {QLatin1String("["), QLatin1String("]"), FlowchartNodeShape::Rectangle},
        {QLatin1String("("), QLatin1String(")"), FlowchartNodeShape::RoundedRect},
        {QLatin1String("{"), QLatin1String("}"), FlowchartNodeShape::Rhombus},
        {QLatin1String(">"), QLatin1String("]"), FlowchartNodeShape::Asymmetric},
    };

    int pos = std::max(0, start);
    while (pos < part.size() && part.at(pos).isSpace())
        ++pos;
    if (pos >= part.size())
        return QString();

    const QStringView rest = QStringView(part).mid(pos);
    // A missing closer ends the whole search, because callers return this result directly: "[(a)
    // b]" opens as a Cylinder, finds no ")]" and is not retried as a Rectangle.
    const auto between = [&](const Bracket& bracket) -> QString {
        const int textStart = pos + int(bracket.opener.size());
        const int closing = part.indexOf(bracket.closer, textStart);
        if (closing < 0)
            return QString();
        shape = bracket.shape;
        return part.mid(textStart, closing - textStart);
    };

    if (rest.size() >= 2) {
        for (const Bracket& bracket : kTwo) {
            if (!rest.startsWith(bracket.opener))
                continue;
            if (bracket.shape == FlowchartNodeShape::Parallelogram) {
                // "[/" closes with whichever of "/]" and "\]" comes first.
                const int textStart = pos + 2;
                const int slash = part.indexOf(QLatin1String("/]"), textStart);
                const int backslash = part.indexOf(QLatin1String("\\]"), textStart);
                if (slash < 0 && backslash < 0)
                    return QString();
                // For "A[/In\]" there is no "/]" and "\]" is at 5, so the text from 3 is "In" and
                // the shape becomes a Trapezoid.
                const bool slashFirst = backslash < 0 || (slash >= 0 && slash < backslash);
                shape = slashFirst ? FlowchartNodeShape::Parallelogram : FlowchartNodeShape::Trapezoid;
                const int closing = slashFirst ? slash : backslash;
                return part.mid(textStart, closing - textStart);
            }
            return between(bracket);
        }
    }
    for (const Bracket& bracket : kOne) {
        if (rest.startsWith(bracket.opener))
            return between(bracket);
    }
    return QString();
}

// Open is the answer for "---" and also for any string that holds none of the other connectors.
FlowchartEdgeType MermaidParser::getEdgeType(const QString& connector)
{
    if (connector.contains(QLatin1String("==>")) || connector.contains(QLatin1String("===")))
        return FlowchartEdgeType::Thick;
    if (connector.contains(QLatin1String("-.->")) || connector.contains(QLatin1String("-.-")))
        return FlowchartEdgeType::Dotted;
    if (connector.contains(QLatin1String("-->")))
        return FlowchartEdgeType::Arrow;
    return FlowchartEdgeType::Open;
}

QString MermaidParser::trim(const QString& text)
{
    return text.trimmed();
}
