#pragma once

#include "contracts/machine_program.h"

#include <QMap>
#include <QString>

// Builds the machine program of a list of nodes and the texts drawn from
// it. Holds no data: every call works on the records it is given.
class machine_graph_builder {
public:
    // Threads, instructions, declarations and links of the nodes, then the
    // relations and the dwell segments. Problems go into `errors`.
    MgProgram parseScene(const QList<MgSourceNode>& nodes) const;

    // The title index, the signal accesses and the object references, with
    // the messages of links that disagree with their instructions.
    void buildRelations(MgProgram& program) const;

    // The dwell segments of every thread and the instruction-key index.
    void buildSegments(MgProgram& program) const;

    // One Mermaid flowchart per action and per thread that starts on its own,
    // by name.
    static QMap<QString, QString> buildActionFlows(const MgProgram& program);

    // "帧3-7 等待_标志 动作4条".
    static QString segmentLabel(const MgSeg& seg);
};
