#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The plain pieces of reading the cursor line into the pages: how much of a
// line the reader gets, the jump-target hint, the category a refresh may
// rewrite and the explanation of a line that cannot be read.

// The cleaned line cut for the reader. A selection is cut after its first
// "]-->"; without one the cut follows the line's kind, so condition targets,
// count tails and jump targets stay with the line.
QString cutLineForReading(const QString& cleaned, bool selection);

// A line that jumps: the kind's word, the thread its target lies in and the
// target text ("F<n>" or a state or action name).
struct JumpSource {
    bool valid = false;
    QString kindWord;
    int thread = 0;
    QString target;
};
// From a line's text; its "-----" comment is cut off first.
JumpSource jumpSourceOfLine(const QString& line);

struct JumpTarget {
    int line = -1;   // 0-based; -1 when none
    int frame = 0;
};
// The first other line the source jumps to (blank and "//" lines skipped).
JumpTarget findJumpTarget(const QStringList& lines, int ownLine, const JumpSource& source);

QString jumpHintText(const JumpSource& source, const JumpTarget& target);

// The category word a refresh of the pages of `type` writes ("延时", ...);
// empty for a type that is never refreshed.
QString refreshCategoryOfType(int type);
// The type word of a line: the text after the first "[" of its code part up
// to the first "_" or "]" (the third field in the older "[t_f_word_…]"
// notation); empty when the line has no bracketed body.
QString categoryOfLine(const QString& line);

// The thread and frame in the label of an instruction line as the line
// stands ("L1_5[…" gives 1 and 5); nothing for a line without such a label
// or with a number a line's record cannot carry.
struct LabelNumbers {
    int thread = 0;
    int frame = 0;
};
std::optional<LabelNumbers> labelNumbersOfLine(const QString& line);

// What the "刷新解析" command says about a line the reader did not take.
QString parseFailureDiagnosis(const QString& line);
QString parseFailureMessage(const QString& line, int lineNumber);
