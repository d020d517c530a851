#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text of section header and footer lines, the number ranges of a
// section, and the checks that the header dialog and the insert command
// apply before a pair is written. Plain code; the readers of these lines are
// in section_structure.h and must agree with the forms written here.

constexpr int kMaxSectionNumber = 999;
constexpr int kMaxThreadNumber = 99;

// One section kind: the editor's head prefix "L" selects the sequential
// kind, any other prefix the combinational one.
struct SectionKind {
    QString headLetter;    // "L" / "C"
    QString footerLetter;  // "E" / "F"
    QString kindText;      // "时序逻辑" / "组合逻辑"
    QString open;          // "([" / "(("
    QString close;         // "])" / "))"
};
const SectionKind& sectionKindFor(const QString& headPrefix);

// The identifier before the opening bracket: letter + section, or with a
// thread (>= 1) letter + thread + "_T" + section.
QString sectionIdentifier(const QString& letter, int section, int thread);

struct SectionPair {
    QString header;
    QString footer;
};
// Header and footer of one section; an empty (trimmed) alias means none.
SectionPair sectionPair(const QString& headPrefix, int section, int thread, const QString& alias);

// The thread proposed for a new section of a state-diagram program: the
// first number of the nearest state line "X<t>_<f>:" / "X<t>_<f> -" at or
// above the cursor line, at least 1; 1 when there is none.
int stateDiagramThreadSuggestion(const QStringList& lines, int cursorLine);

// The smallest thread >= 1 that is not among the used ones (ascending).
int smallestFreeThread(const QList<int>& usedAscending);

// The numbers of the section the insert command opens for a line placed
// outside every section, or the refusal when the kind's numbers are used up.
struct NewSectionNumbers {
    int section = 0;
    int thread = 0;
    QString error;  // empty when the section can be opened
};
NewSectionNumbers newSectionNumbers(const QString& headPrefix, int maxSection, int suggestedThread);

// What the header dialog shows for the numbers and alias as they stand.
struct SectionHeaderCheckInput {
    QString headPrefix;
    int section = 1;
    int thread = 0;
    QString alias;               // as typed
    bool sectionTaken = false;
    bool threadTaken = false;
    QList<int> usedThreads;      // ascending
    int suggestedThread = 1;
};
struct SectionHeaderCheck {
    QString preview;        // the header line OK would insert
    QString hint;           // "（建议: S）"
    QString threadStatus;   // empty for thread 0
    bool threadOk = true;
    QString sectionStatus;
    bool accept = false;    // "确定" enabled
};
SectionHeaderCheck checkSectionHeader(const SectionHeaderCheckInput& input);

// The first structural piece of a composed text (structuralPieces) or
// bracket found in a section alias, else empty.
QString structuralTokenInAlias(const QString& alias);
