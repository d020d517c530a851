#pragma once

#include <QList>
#include <QString>

class Scene;
class TypedVariableManager;
struct VariableEntry;

// Which typed variables the node programs mention, written into the
// variables' usage fields (isUsed, usedByNodes, referenceCount). The scan is
// textual: a register operand is a type code followed by an optional "_" and
// decimal digits, standing alone. Comments after "//" and the identifiers of
// section headers and footers ("L1_T2(", "F3_T1((") are not operands. An
// operand names the node's own local variable of that type and index first,
// then the global one, then any other entry with that index.
class VariableUsageScan {
public:
    struct NodeProgram {
        QString nodeId;    // decimal text of the node's id
        QString program;
    };

    struct Result {
        int nodesWithProgram = 0;
        int newLinks = 0;
        bool changed = false;   // some usage field differs from before the scan
    };

    // The programs of the scene's nodes, in the scene's order (the open
    // editor's text where a node's edit dialog shows it).
    static QList<NodeProgram> programsOf(const Scene& scene);

    static Result run(TypedVariableManager& store, const QList<NodeProgram>& programs);

    // The program text without comments and blank lines, with the section
    // identifiers of header and footer lines taken out.
    static QString operandText(const QString& program);
};
