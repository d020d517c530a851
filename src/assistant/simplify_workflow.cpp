/*
 * Cuts a program-code export into pieces for a chat model and puts the replies back together as
 * one flowchart. The export is split into a node part and a link part, the node part is cut into
 * blocks by thread head, and a plan reply groups the blocks into steps. Each step reply yields a
 * flowchart segment and a rewire list; assemble joins the segments and renames old IDs in the
 * original links. Annotations become numbered text lines, so that those of a step can be picked by
 * node number. The caller holds the state, notably the rewire map, which readRewireList adds to.
 */
#include "assistant/simplify_workflow.h"

#include "assistant/chat_completion_request.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"
#include "language/program_text_lines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace simplify {

namespace {

const QString kFence = QStringLiteral("```");
const QString kNodeLinks = QStringLiteral("%% 节点间连线");
const QString kFlagLinks = QStringLiteral("%% 标志连线");
const QString kRewireMarker = QStringLiteral("改接清单");

const QRegularExpression& threadHead()
{
    // Compiled once on first use. It matches at the start of a line only, as "N2L1_T10" does;
    // "N2L1_11" is no head because the T is missing, though nodeLine takes both.
    static const QRegularExpression pattern(QStringLiteral("^N\\d+[LC]\\d+_T\\d+"));
    return pattern;
}
const QRegularExpression& nodeLine()
{
    static const QRegularExpression pattern(QStringLiteral("^N\\d+[LC]\\d+_"));
    return pattern;
}
const QRegularExpression& threadHeadAnywhere()
{
    static const QRegularExpression pattern(QStringLiteral("N\\d+[LC]\\d+_T\\d+"));
    return pattern;
}
const QRegularExpression& nodeNumber()
{
    static const QRegularExpression pattern(QStringLiteral("^N\\d+"));
    return pattern;
}

} // namespace

// ---- level annotations ------------------------------------------------------

QList<AnnotatedNode> annotatedNodesOf(const std::shared_ptr<Scene>& scene)
{
    QList<AnnotatedNode> nodes;
    if (!scene)
        return nodes;
    // Numbered by title as the program-code export numbers them, which takes
    // what open edit dialogs have not written back yet: so are they here.
    scene->commitPendingEdits();
    for (const std::shared_ptr<Node>& node : scene->getNodes()) {
        if (!node)
            continue;
        AnnotatedNode entry;
        entry.title = node->getTitle();
        if (const QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node)) {
            entry.hasContent = true;
            entry.programCode = content->getProgramCode();
            entry.annotations = content->getProgramAnnotations();
        }
        nodes.append(entry);
    }
    return nodes;
}

QString lineId(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("//")))
        return QString();
    const int square = trimmed.indexOf(QLatin1Char('['));
    const int round = trimmed.indexOf(QLatin1Char('('));
    int first = -1;
    // With both brackets present the nearer one ends the ID; otherwise at most one index is not
    // -1, and the larger is that one. "L1_5(a[0])" gives "L1_5".
    if (square >= 0 && round >= 0)
        first = qMin(square, round);
    else
        first = qMax(square, round);
    if (first <= 0)
        return QString();
    return trimmed.left(first);
}

QStringList annotationLines(const QList<AnnotatedNode>& nodes)
{
    // Numbers as the program-code export gives them, filed by title (a
    // later node of the same title takes the number of both).
    QMap<QString, QString> numberOfTitle;
    int count = 0;
    for (const AnnotatedNode& node : nodes) {
        // The count rises only for nodes that have code: with code in the first and third of three
        // nodes, these become N1 and N2.
        if (node.hasContent && !node.programCode.trimmed().isEmpty())
            numberOfTitle.insert(node.title, QStringLiteral("N%1").arg(++count));
    }
    QStringList lines;
    for (const AnnotatedNode& node : nodes) {
        const QString number = numberOfTitle.value(node.title);
        if (!node.hasContent || node.annotations.isEmpty() || number.isEmpty())
            continue;
        // One entry per program line, empty where the line has no ID, so that an annotation's line
        // numbers index it directly, counted from 0.
        QStringList ids;
        for (const QString& line : splitProgramLines(node.programCode))
            ids.append(lineId(line));
        const int last = ids.size() - 1;
        for (const ProgramAnnotation& annotation : node.annotations) {
            const int start = annotation.startLine;
            const int end = annotation.endLine;
            if (start > end)
                continue;
            QString firstId;
            // Looks forward from the start, then backward from the end, for a line with an ID,
            // both clamped to the existing lines. With the IDs "", "L1_11", "", "L1_18" and an
            // annotation over 0 to 9, the range becomes L1_11~L1_18. The backward search cannot
            // fail once the forward one has found a line.
            for (int i = qMax(start, 0); i <= end && i <= last && firstId.isEmpty(); ++i)
                firstId = ids[i];
            if (firstId.isEmpty())
                continue;
            QString lastId;
            for (int i = qMin(end, last); i >= qMax(start, 0) && lastId.isEmpty(); --i)
                lastId = ids[i];
            if (firstId == lastId)
                lines.append(QStringLiteral("%1 %2：%3").arg(number, firstId, annotation.content));
            else
                lines.append(QStringLiteral("%1 %2~%3：%4").arg(number, firstId, lastId, annotation.content));
        }
    }
    return lines;
}

// ---- replies ----------------------------------------------------------------

QString cleanReply(const QString& reply)
{
    QString text = reply.trimmed();
    // The whole opening line goes, since a language name may follow the backticks. A closing fence
    // is cut only at the very end; with text after it, it stays.
    if (text.startsWith(kFence)) {
        const int lineEnd = text.indexOf(QLatin1Char('\n'));
        if (lineEnd < 0)
            return text;
        text = text.mid(lineEnd + 1).trimmed();
        if (text.endsWith(kFence))
            text = text.left(text.size() - kFence.size()).trimmed();
    }
    return text;
}

QString wholeMermaidPart(const QString& reply)
{
    // The order of the headers decides, not their place: a "flowchart TD" anywhere wins over an
    // earlier "graph TD".
    for (const QString& header : {QStringLiteral("flowchart TD"), QStringLiteral("graph TD")}) {
        const int at = reply.indexOf(header);
        if (at >= 0)
            return reply.mid(at).trimmed();
    }
    return reply;
}

QString parseAnswer(const QByteArray& body)
{
    return chat_completion::readReply(body).content.trimmed();
}

QString mockReply()
{
    return QStringLiteral("[\n  {\"范围\": \"N1 L1_11~L1_18\", \"标签\": \"批量赋值（示例）\"}\n]");
}

// ---- first level ------------------------------------------------------------

SourceParts splitSource(const QString& source)
{
    // The marker stays at the head of the link part. Without it the whole source counts as node
    // part and the link part is empty.
    const int at = source.indexOf(kNodeLinks);
    if (at < 0)
        return {source.trimmed(), QString()};
    return {source.left(at).trimmed(), source.mid(at).trimmed()};
}

ThreadBlocks threadBlocks(const QString& nodePart)
{
    // A block runs from one head line to the next. Lines before the first head gather under an
    // empty ID, which stands in the order but can never be picked by readPlan.
    ThreadBlocks blocks;
    QString currentId;
    QString currentText;
    auto close = [&] {
        if (currentText.trimmed().isEmpty())
            return;
        blocks.text.insert(currentId, currentText);
        blocks.order.append(currentId);
    };
    for (const QString& line : nodePart.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed == QStringLiteral("flowchart TD"))
            continue;
        const QRegularExpressionMatch head = threadHead().match(trimmed);
        if (head.hasMatch()) {
            // The block so far must be filed before its ID is overwritten; the last block has no
            // head after it and is filed after the loop.
            close();
            currentId = head.captured(0);
            currentText.clear();
        }
        currentText += line + QLatin1Char('\n');
    }
    close();
    return blocks;
}

QString planningDigest(const ThreadBlocks& blocks)
{
    // Only lines that begin with a node ID are kept, which makes the digest shorter than the
    // blocks; chunkCode hands out their full text.
    QString digest;
    for (const QString& id : blocks.order) {
        digest += QStringLiteral("【%1】\n").arg(id);
        for (const QString& line : blocks.text.value(id).split(QLatin1Char('\n'))) {
            if (nodeLine().match(line.trimmed()).hasMatch())
                digest += line + QLatin1Char('\n');
        }
    }
    return digest;
}

QList<QStringList> readPlan(const QString& plan, const ThreadBlocks& blocks)
{
    QList<QStringList> steps;
    for (const QString& line : plan.split(QLatin1Char('\n'))) {
        // A step line needs both characters, as in "第1步：N1L1_T1、N9L9_T9". Heads that are not in
        // the blocks are dropped, so this gives just N1L1_T1 when N9L9_T9 is unknown, and a line
        // left without heads makes no step.
        if (!line.contains(QStringLiteral("第")) || !line.contains(QStringLiteral("步")))
            continue;
        QStringList ids;
        QRegularExpressionMatchIterator it = threadHeadAnywhere().globalMatch(line);
        while (it.hasNext()) {
            const QString id = it.next().captured(0);
            if (blocks.text.contains(id) && !ids.contains(id))
                ids.append(id);
        }
        if (!ids.isEmpty())
            steps.append(ids);
    }
    return steps;
}

QString chunkCode(const QStringList& ids, const ThreadBlocks& blocks)
{
    QString code;
    for (const QString& id : ids)
        code += blocks.text.value(id);
    return code;
}

QString chunkAnnotations(const QString& annotationText, const QStringList& ids)
{
    if (annotationText.isEmpty())
        return QString();
    // Annotations are chosen by node, not by thread: "N12L1_T3" asks for the lines of N12.
    QStringList numbers;
    for (const QString& id : ids) {
        const QString number = nodeNumber().match(id).captured(0);
        if (!number.isEmpty() && !numbers.contains(number))
            numbers.append(number);
    }
    QStringList taken;
    for (const QString& line : annotationText.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        for (const QString& number : numbers) {
            // The space closes the number, so "N1" does not take the lines of "N12".
            if (trimmed.startsWith(number + QLatin1Char(' '))) {
                taken.append(line);
                break;
            }
        }
    }
    return taken.join(QLatin1Char('\n')).trimmed();
}

void readRewireList(const QString& reply, QMap<QString, QString>& map)
{
    // The last mention counts, since a reply may speak of the list earlier. What remains of the
    // marker's own line, such as "】", has no bar and is passed over.
    const int at = reply.lastIndexOf(kRewireMarker);
    if (at < 0)
        return;
    for (const QString& raw : reply.mid(at + kRewireMarker.size()).split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line == QStringLiteral("无"))
            continue;
        if (line.startsWith(QLatin1Char('-')))
            line = line.mid(1).trimmed();
        const int bar = line.indexOf(QLatin1Char('|'));
        if (bar <= 0)
            continue;
        // Split at the first bar only: "- N1L1_11|S1" maps N1L1_11 to S1, and a further bar would
        // stay in the new name.
        const QString oldId = line.left(bar).trimmed();
        const QString newName = line.mid(bar + 1).trimmed();
        if (!oldId.isEmpty() && !newName.isEmpty())
            map.insert(oldId, newName);
    }
}

QString stepSegment(const QString& reply)
{
    QString body = reply;
    const int at = body.lastIndexOf(kRewireMarker);
    if (at >= 0) {
        // Cuts from the start of the marker's line, so that its opening bracket goes too. A marker
        // in the first line leaves nothing.
        const int lineStart = body.lastIndexOf(QLatin1Char('\n'), at);
        body = body.left(lineStart < 0 ? 0 : lineStart).trimmed();
    }
    QString part;
    // The last occurrence of the header is used, unlike in wholeMermaidPart, so an earlier draft
    // in the reply is passed over. Without a header the segment is empty.
    for (const QString& header : {QStringLiteral("flowchart TD"), QStringLiteral("graph TD")}) {
        const int start = body.lastIndexOf(header);
        if (start >= 0) {
            part = body.mid(start).trimmed();
            break;
        }
    }
    // assemble writes one header for the whole chart, so a segment must come without its own.
    for (const QString& header : {QStringLiteral("flowchart TD"), QStringLiteral("graph TD")}) {
        if (part.startsWith(header)) {
            part = part.mid(header.size()).trimmed();
            break;
        }
    }
    return part;
}

QString assemble(const QStringList& segments, const QString& linkPart, const QMap<QString, QString>& rewire)
{
    const int flagAt = linkPart.indexOf(kFlagLinks);
    QString nodeLinks = (flagAt < 0 ? linkPart : linkPart.left(flagAt)).trimmed();
    QString flagLinks = (flagAt < 0 ? QString() : linkPart.mid(flagAt)).trimmed();

    // All old IDs in one pass, so that a new name that equals another old
    // ID is never replaced again (a -> b, then b -> c).
    if (!rewire.isEmpty()) {
        QStringList alternatives;
        for (auto it = rewire.cbegin(); it != rewire.cend(); ++it)
            alternatives.append(QRegularExpression::escape(it.key()));
        // Longer IDs first, so that one ID that begins another never wins.
        std::sort(alternatives.begin(), alternatives.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // The word boundaries keep N1L1_1 from matching inside N1L1_11.
        const QRegularExpression pattern(QStringLiteral("\\b(?:%1)\\b").arg(alternatives.join(QLatin1Char('|'))));
        // Copies the text between matches and looks up each match in the map, reading only the
        // original text. With a to b and b to c, "a --> b" becomes "b --> c".
        auto rewrite = [&](const QString& text) {
            QString result;
            qsizetype from = 0;
            QRegularExpressionMatchIterator it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                result += text.mid(from, match.capturedStart() - from);
                result += rewire.value(match.captured(0));
                from = match.capturedEnd();
            }
            return result + text.mid(from);
        };
        nodeLinks = rewrite(nodeLinks);
        flagLinks = rewrite(flagLinks);
    }

    QString result = QStringLiteral("flowchart TD\n\n") + segments.join(QLatin1Char('\n'));
    if (!nodeLinks.isEmpty())
        result += QStringLiteral("\n\n") + nodeLinks;
    if (!flagLinks.isEmpty())
        result += QStringLiteral("\n\n") + flagLinks;
    return result;
}

} // namespace simplify
