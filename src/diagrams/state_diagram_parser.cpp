/*
 * Builds a flowchart model from state-diagram text in one pass over the lines, followed by a short
 * pass over the sections it found. A line goes to the first rule it fits, in the order the rules
 * stand. Two contexts travel along: the stack of open composites, which gives new nodes their
 * parent, and the current section, which collects the states between a header and a footer line.
 * The edge from a section's head to its first state is settled last, because a start marker
 * further down may already supply one.
 */
#include "diagrams/state_diagram_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace {

// Only two things about the members count later: whether there are any, and which came first. A
// repeated entry therefore changes nothing.
struct Section {
    QString headId;
    QString tailId;        // empty until the footer line
    QStringList members;   // states met inside the section, in order
};

// Header and footer lines differ only in the closing arrow: "N10_T2([Main])-->" opens a section,
// "N10([Done])" ends one. segId takes "N10" from both and drops the "_T2".
struct Patterns {
    QRegularExpression segHead{QStringLiteral(
        R"(^[A-Z]\d+(?:_T\d+)?\(\[.+\]\)-->$|^[A-Z]\d+(?:_T\d+)?\(\(.+\)\)-->$)")};
    QRegularExpression segFoot{QStringLiteral(
        R"(^[A-Z]\d+(?:_T\d+)?\(\[.+\]\)$|^[A-Z]\d+(?:_T\d+)?\(\(.+\)\)$)")};
    QRegularExpression segId{QStringLiteral(R"(^([A-Z]\d+)(?:_T\d+)?\()")};
    QRegularExpression segLabel{QStringLiteral(R"(\([\[\(]([^\]\)]+)[\]\)])")};
    QRegularExpression compOpen{QStringLiteral(R"(^state\s+(.+?)\s*\{$)")};
    // Names take letters and digits of any script. ">" is not among the characters, so "A-->B :
    // go" cannot pass as a description of "A--" and reaches the transition rule.
    QRegularExpression desc{QStringLiteral(R"(^([\p{L}\p{N}_.\-]+)\s*:\s*(.+)$)"),
                            QRegularExpression::UseUnicodePropertiesOption};
    // A hyphen may be part of a name, so on "A-->B" the group first takes "A--" and then backs off
    // until "-->" is left, giving "A". The third group is empty when no label follows.
    QRegularExpression trans{
        QStringLiteral(R"(^([\p{L}\p{N}_.\-]+|\[\*\])\s*-->\s*(\[\*\]|[\p{L}\p{N}_.\-]+)(?:\s*:\s*(.*))?$)"),
        QRegularExpression::UseUnicodePropertiesOption};
};

// The expressions are built on the first call and then reused by later parses.
const Patterns& patterns()
{
    static const Patterns instance;
    return instance;
}

// A description's leading kind word decides the shape; the word itself is
// dropped from the shown text.
struct DescriptionKind {
    // Every prefix in the table is three UTF-16 units long, which is the count parse removes. A
    // prefix of another length needs that count changed too.
    QStringView prefix;
    FlowchartNodeShape shape;
};

// "N10([Main])-->" gives "Main". The fallback, which is the node's id, serves when the bracket
// opens directly onto a closing one, as in "N1([)])".
QString sectionLabel(const QString& line, const QString& fallback)
{
    const QRegularExpressionMatch match = patterns().segLabel.match(line);
    return match.hasMatch() ? match.captured(1) : fallback;
}

} // namespace

// Used for the section markers, which so stay at the top level even when their line falls inside
// an open composite.
void StateDiagramParser::ensureNode(const QString& id, const QString& text,
                                    FlowchartNodeShape shape, FlowchartModel& model)
{
    if (!model.nodes.contains(id))
        model.addFlowchartNode(FlowchartNode(id, text, shape));
}

bool StateDiagramParser::parse(const QString& text, FlowchartModel& model)
{
    // Everything a previous call left is reset, so one parser can be used again and the numbers in
    // marker ids start from 1 each time.
    errorMessage.clear();
    startCounter = 0;
    endCounter = 0;
    model.clear();

    const Patterns& rx = patterns();
    QList<Section> sections;
    int current = -1;   // index into sections, -1 outside any section
    QStringList scopes;
    int anonymousCounter = 0;   // composites opened without a name

    // The first mention fixes text, shape and parent: a state first named at the top level stays
    // there when a composite names it again.
    const auto scopedAdd = [&](const QString& id, const QString& nodeText, FlowchartNodeShape shape) {
        if (model.nodes.contains(id))
            return;
        model.addFlowchartNode(FlowchartNode(id, nodeText, shape));
        if (!scopes.isEmpty())
            model.getFlowchartNode(id)->parentId = scopes.last();
    };
    const auto addMemberOnce = [&](const QString& id) {
        if (current >= 0 && !sections[current].members.contains(id))
            sections[current].members.append(id);
    };

    static const DescriptionKind kKinds[] = {
        {u"转移_", FlowchartNodeShape::Stadium},
        {u"状态_", FlowchartNodeShape::Cylinder},
        {u"动作_", FlowchartNodeShape::Rectangle},
    };

    const QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString line = part.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("%%"))
            || line.startsWith(QLatin1String("stateDiagram")))
            continue;

        if (rx.segHead.match(line).hasMatch()) {
            const QString headId = rx.segId.match(line).captured(1) + QStringLiteral("_HEAD");
            ensureNode(headId, sectionLabel(line, headId), FlowchartNodeShape::Stadium, model);
            // A closed section leads on to the next. Without a footer the previous section has no
            // tail to start from, and the two stay unlinked. This must run before the append,
            // while last() is still the previous section.
            if (!sections.isEmpty() && !sections.last().tailId.isEmpty())
                model.addFlowchartEdge(FlowchartEdge(sections.last().tailId, headId, QString(),
                                                     FlowchartEdgeType::Arrow));
            sections.append(Section{headId, QString(), {}});
            current = int(sections.size()) - 1;
            continue;
        }
        if (rx.segFoot.match(line).hasMatch()) {
            const QString tailId = rx.segId.match(line).captured(1) + QStringLiteral("_TAIL");
            ensureNode(tailId, sectionLabel(line, tailId), FlowchartNodeShape::Stadium, model);
            // States after the footer belong to no section until the next header. A footer without
            // an open section still adds its node.
            if (current >= 0)
                sections[current].tailId = tailId;
            current = -1;
            continue;
        }
        if (const QRegularExpressionMatch open = rx.compOpen.match(line); open.hasMatch()) {
            // A composite without a name ("state  {") gets one of its own:
            // the empty name is the top level, which no state may be inside.
            const QString written = open.captured(1).trimmed();
            const QString name =
                written.isEmpty() ? QStringLiteral("__COMPOSITE_%1__").arg(++anonymousCounter) : written;
            if (FlowchartNode* existing = model.getFlowchartNode(name)) {
                // A name already met as a plain state turns into the composite and keeps its text
                // and parent.
                existing->shape = FlowchartNodeShape::Composite;
            } else {
                FlowchartNode composite(name, written, FlowchartNodeShape::Composite);
                composite.parentId = scopes.isEmpty() ? QString() : scopes.last();
                model.addFlowchartNode(composite);
            }
            scopes.append(name);
            continue;
        }
        // A brace with no composite open fails this test, fits no later rule and is skipped.
        if (line == QLatin1String("}") && !scopes.isEmpty()) {
            scopes.removeLast();
            continue;
        }
        if (const QRegularExpressionMatch desc = rx.desc.match(line); desc.hasMatch()) {
            const QString id = desc.captured(1);
            QString description = desc.captured(2).trimmed();
            FlowchartNodeShape shape = FlowchartNodeShape::RoundedRect;
            // Prefixes are tested before underscores become blanks, since each prefix ends in one:
            // "状态_门_开" becomes a cylinder showing "门 开".
            for (const DescriptionKind& kind : kKinds) {
                if (description.startsWith(kind.prefix)) {
                    shape = kind.shape;
                    description.remove(0, 3);
                    break;
                }
            }
            description.replace(QLatin1Char('_'), QLatin1Char(' '));
            scopedAdd(id, description, shape);
            if (current >= 0)
                sections[current].members.append(id);
            continue;
        }
        if (const QRegularExpressionMatch trans = rx.trans.match(line); trans.hasMatch()) {
            QString sourceId = trans.captured(1).trimmed();
            QString targetId = trans.captured(2).trimmed();
            QString label = trans.captured(3).trimmed();
            label.replace(QLatin1Char('_'), QLatin1Char(' '));
            const QString prefix = scopes.isEmpty() ? QString() : QStringLiteral("__") + scopes.last();

            if (sourceId == QLatin1String("[*]")) {
                ++startCounter;
                // Each marker gets a node of its own. The first is "__START_1__" at the top level
                // and "__START__Run_1__" inside the composite "Run".
                sourceId = QStringLiteral("__START%1_%2__").arg(prefix, QString::number(startCounter));
                scopedAdd(sourceId, QString(), FlowchartNodeShape::FilledCircle);
                // This edge also makes the closing pass leave the section alone, as its head then
                // leads somewhere.
                if (current >= 0)
                    model.addFlowchartEdge(FlowchartEdge(sections[current].headId, sourceId, QString(),
                                                         FlowchartEdgeType::Arrow));
            }
            if (targetId == QLatin1String("[*]")) {
                ++endCounter;
                targetId = QStringLiteral("__END%1_%2__").arg(prefix, QString::number(endCounter));
                scopedAdd(targetId, QString(), FlowchartNodeShape::EndState);
            }
            // Does nothing for the marker nodes, which exist by now; plain states show their id as
            // text.
            scopedAdd(sourceId, sourceId, FlowchartNodeShape::RoundedRect);
            scopedAdd(targetId, targetId, FlowchartNodeShape::RoundedRect);
            model.addFlowchartEdge(FlowchartEdge(sourceId, targetId, label, FlowchartEdgeType::Arrow));
            // The source goes in first, so a section that opens with "A --> B" has A as its first
            // member.
            addMemberOnce(sourceId);
            addMemberOnce(targetId);
            continue;
        }
        // Notes, directions, chained transitions: not part of the preview.
    }

    for (const Section& section : sections) {
        if (!section.members.isEmpty()) {
            // A section with states but no edge out of its head, so without a start marker, gets
            // one to its first state.
            const bool headLeads = std::any_of(model.edges.cbegin(), model.edges.cend(),
                                               [&](const FlowchartEdge& e) { return e.fromId == section.headId; });
            if (!headLeads)
                model.addFlowchartEdge(FlowchartEdge(section.headId, section.members.first(), QString(),
                                                     FlowchartEdgeType::Arrow));
        } else if (!section.tailId.isEmpty()) {
            // An empty section still joins head to tail, which keeps the chain from section to
            // section unbroken.
            model.addFlowchartEdge(FlowchartEdge(section.headId, section.tailId, QString(),
                                                 FlowchartEdgeType::Arrow));
        }
    }

    spdlog::info("StateDiagramParser: 解析完成，节点={} 边={}", model.nodes.size(), model.edges.size());
    return true;
}
