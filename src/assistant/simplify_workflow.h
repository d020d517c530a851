#pragma once

#include "node_model/node_content.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class Scene;

// The plain rules of the program-code simplification: the level
// annotations read from the project, the cutting of a program-code export
// into thread blocks, the chunk plan, the rewire lists and the assembly of
// the simplified flowchart.
namespace simplify {

// ---- level annotations ------------------------------------------------------

struct AnnotatedNode {
    QString title;
    bool hasContent = false;
    QString programCode;
    QList<ProgramAnnotation> annotations;
};
QList<AnnotatedNode> annotatedNodesOf(const std::shared_ptr<Scene>& scene);
// The text before the first "[" or "(" of the trimmed line; empty for a
// blank line, a comment, a line without brackets or one starting with one.
QString lineId(const QString& line);
// One line per annotation, "N2 L1_5：text" or "N1 L1_11~L1_18：text".
QStringList annotationLines(const QList<AnnotatedNode>& nodes);

// ---- replies ----------------------------------------------------------------

// The reply without a surrounding fence of three backticks.
QString cleanReply(const QString& reply);
// From the first "flowchart TD" (else "graph TD") to the end; the whole
// reply without either.
QString wholeMermaidPart(const QString& reply);
// choices[0].message.content trimmed; empty for anything else.
QString parseAnswer(const QByteArray& body);
QString mockReply();

// ---- first level ------------------------------------------------------------

struct SourceParts {
    QString nodePart;
    QString linkPart;
};
SourceParts splitSource(const QString& source);

struct ThreadBlocks {
    QMap<QString, QString> text; // head ID -> its lines, each with "\n"
    QStringList order;
};
ThreadBlocks threadBlocks(const QString& nodePart);
QString planningDigest(const ThreadBlocks& blocks);
// One list of thread head IDs per step line of the plan.
QList<QStringList> readPlan(const QString& plan, const ThreadBlocks& blocks);
QString chunkCode(const QStringList& ids, const ThreadBlocks& blocks);
QString chunkAnnotations(const QString& annotationText, const QStringList& ids);

// Adds the pairs of the reply's rewire list to `map` (later ones win).
void readRewireList(const QString& reply, QMap<QString, QString>& map);
// The Mermaid piece of a step reply without its header line.
QString stepSegment(const QString& reply);
QString assemble(const QStringList& segments, const QString& linkPart, const QMap<QString, QString>& rewire);

} // namespace simplify
