#pragma once

#include <QString>
#include <QStringList>

// The lines that the action, state and composite-block commands compose
// from a name and the thread and frame of the editor, and the check of the
// names that go into them. Plain code.

// "%1[%2_%3_动作]-->" and "%1[%2_%3_状态]-->".
QString actionLine(const QString& name, int thread, int frame);
QString stateLine(const QString& name, int thread, int frame);
// The composite state block of a state-diagram program for one transition:
// five lines leading from [*] to L<thread>_<frame> and back, ending with a
// line break.
QString compositeBlock(const QString& transition, int thread, int frame);

// Why a name cannot stand in a composed line: besides the structural pieces
// of every composed text it contains "(", ")", "{", "}", "|", ",", ":" (they
// separate the parts of state-diagram lines and exclusion lists) or a
// blank. Empty when the name is fine; `term` names what is named ("动作",
// "转移", "状态").
QString nameRefusal(const QString& name, const QString& term);

// The FPGA lines of a program whose W registers the new FPGA line would use
// as well: one entry "第%1行：%2" per such line (1-based line, the shared
// registers "W<i>" joined by "、"); lines starting with "//" or "%" are
// skipped. Empty for a line that occupies no W register.
QStringList fpgaRegisterConflicts(const QStringList& programLines, const QString& newLine);
