#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The project-wide instruction search: which program lines of which nodes
// contain a keyword, with the section each line belongs to. Plain code over
// program texts; the main window's search dock shows the rows.
namespace instructionsearch {

// One node's program as the search reads it.
struct NodeProgram {
    quint32 nodeId = 0;
    QString title;
    bool stateDiagram = false;
    QString program;
};

struct Match {
    quint32 nodeId = 0;
    QString nodeTitle;
    QString section;   // "时序逻辑", "组合逻辑" or "状态图"
    int line = 0;      // 0-based, empty lines counted
    QString text;      // the whole line
};

struct Result {
    int scannedNodes = 0;
    QList<Match> matches;
};

// Lines containing the keyword in any letter case. In a program, a line
// starting with "C" or "F" opens the combinational section's label and one
// starting with "E" or "L" the sequential's, the line itself included;
// every line of a state-diagram node is "状态图". An empty keyword finds
// nothing and scans nothing.
Result search(const QList<NodeProgram>& programs, const QString& keyword);

// The texts of a result row.
QString nodeColumnText(const Match& match);        // "title (ID n)"
QString lineColumnText(const Match& match);        // "3 行"
QString matchColumnText(const Match& match);       // at most 500 characters, then "..."

}  // namespace instructionsearch
