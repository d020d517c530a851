#pragma once

#include <QString>

// stripInlineUserComment: the code part of a line (before "-----").
#include "language/instruction_line_frame.h"

// Brings program text written by earlier versions of the tool to the current
// instruction-line grammar. Every step is a pure function from text to text;
// `migrate` runs the whole chain. A text that is already current comes back
// unchanged, and running the chain twice gives the same text as running it
// once.
//
// All steps work line by line, a line ending where every reader of a program
// ends it ("\n", "\r\n" or a lone "\r"), and only on the code part of a
// line (the text before the user comment marker "-----"); comments, line
// endings and blank lines pass through untouched. A line that a step recognises but cannot
// bring to the current form without losing a value is left as it is and a
// warning is logged.

// Joins an old condition line with its "L-->" continuation line.
QString convertOldConditionFormat(const QString& text);

class LegacyProgramMigration {
public:
    // The whole chain, in its fixed order, run again until it changes
    // nothing.
    static QString migrate(const QString& text);

    static QString convertOldDelayFormat(const QString& text);          // wait lines (等待)
    static QString convertOldTriggerFormat(const QString& text);        // trigger lines (触发)
    static QString convertOldDelayTimeFormat(const QString& text);      // delay lines (延时)
    static QString convertOldDelaySingleRegisterFormat(const QString& text);
    static QString convertOldDelayRegisterTimeNoHmsFormat(const QString& text);
    static QString convertOldConditionFormat2(const QString& text);     // condition lines (条件)
    static QString convertOldCountFormat(const QString& text);          // count lines with a label
    static QString convertOldJumpFormat(const QString& text);           // jump lines (跳转)
    static QString convertOldStopFormat(const QString& text);           // stop lines (停止)
    static QString convertOldLogicFormat(const QString& text);          // logic lines (逻辑)
    static QString convertOldFrameLoopFormat(const QString& text);      // frame-loop lines (帧环)
    static QString convertOldMotionFormat(const QString& text);         // motion lines (运动)
    static QString convertOldInterpolationFormat(const QString& text);  // interpolation (插补)
    static QString convertOldIfFormat(const QString& text);             // if lines (如果)
    static QString convertOldKeepFormat(const QString& text);           // hold lines (保持)
    static QString convertOldCounterFormat(const QString& text);        // count lines without label
    static QString convertOldOperationFormat(const QString& text);      // operation lines (运算)
    static QString convertOldStateFormat(const QString& text);          // state lines (状态)
    static QString convertOldSlowPressFormat(const QString& text);      // slow press (慢压指令)
    static QString convertOldSectionHeaderFormat(const QString& text);  // section heads and feet
    static QString convertOldNodeHeadFormat(const QString& text);       // numeric node heads

    // Kept for callers of the old interface; returns its argument.
    static QString convertOldDiDoSignalFormat(const QString& text);
};
