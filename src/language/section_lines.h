#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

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
// Both kinds, sequential first.
const SectionKind& sequentialSection();
const SectionKind& combinationalSection();

// The words that end the text of a header and of a footer as the commands
// write them ("时序逻辑_段头").
inline const QString kSectionHeaderWord = QStringLiteral("段头");
inline const QString kSectionFooterWord = QStringLiteral("段尾");

// One section line read from the start of its text. A header is
// "<letter><n>[_T<m>]<open><text><close>-->" and may go on after its arrow;
// a footer is "<letter><n>[_T<m>]<open><text><close>" with nothing after
// it. The text between the brackets is not empty and runs to the last
// closing brackets that fit. With "_T" the first number is the thread and
// the second the section; without it the first is the section.
struct SectionLine {
    const SectionKind* kind = nullptr;
    bool header = false;
    QStringView first;
    QStringView second;  // null without "_T"
    QStringView text;
};
std::optional<SectionLine> readSectionLine(QStringView line);

// Whether a header or footer with a thread part whose text ends in its word
// ("…_T<m>([…段头])-->", "…_T<m>([…段尾])") stands anywhere in the line:
// the program check takes such a line as it is.
bool containsThreadSectionLine(QStringView line);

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
