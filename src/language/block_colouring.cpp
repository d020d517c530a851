/*
 * Chooses the text format of one program line and numbers the sections that alternate in colour.
 * sectionIndexesOfLines() goes over the whole text once, and its result for a line is meant as the
 * sectionIndex of lineFormat(), which sees only that line. lineFormat() tests its cases from
 * strongest to weakest and returns at the first hit, so the order of the tests is the priority of
 * the colours.
 */
#include "language/block_colouring.h"

#include <QColor>
#include <QFont>

#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_interpolation.h"
#include "language/family_jump.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_slow_press.h"
#include "language/family_stop.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/section_structure.h"

namespace {

struct FamilyShade {
    QStringList openings;   // "[" and the family's word, as a line holds them
    QRgb background;
};

// Searched in this order, anywhere in the line. An opening is "[" with the
// family's word and "_"; the jump's has no underscore so that both its forms
// match. 组合触发 has no description of its own.
const QList<FamilyShade>& familyShades()
{
    // Built on the first call and kept, so the family words are read once and not for every line
    // formatted.
    static const QList<FamilyShade> shades = [] {
        // For a family whose word is X this yields "[X_". The closing underscore keeps a word from
        // matching a longer word that merely begins with it.
        const auto opening = [](const InstructionFamily& family) { return u'[' + family.word() + u'_'; };
        return QList<FamilyShade>{
            {{opening(waitFamily())}, 0xC8E6C9},
            {{opening(triggerFamily())}, 0xFFE0B2},
            {{opening(delayFamily())}, 0xFFF9C4},
            {{opening(conditionFamily())}, 0xB2DFDB},
            {{opening(countFamily())}, 0xBBDEFB},
            {{u'[' + jumpFamily().word()}, 0xC5CAE9},
            {{opening(stopFamily())}, 0xFFCDD2},
            {{opening(logicFamily())}, 0xFFCCBC},
            {{opening(frameLoopFamily())}, 0xE1BEE7},
            {{opening(motionFamily())}, 0xCFD8DC},
            {{opening(interpolationFamily())}, 0xFFECB3},
            {{opening(fpgaFamily())}, 0xF0E0FF},
            {{opening(pipeFamily())}, 0xD7CCC8},
            {{opening(ifFamily())}, 0xF0F4C3},
            {{opening(holdFamily())}, 0xB2EBF2},
            {{opening(operationFamily())}, 0xDCEDC8},
            {{opening(clockFamily())}, 0xFCCBDB},
            {{opening(slowPressFamily()), opening(encodeFamily()), QStringLiteral("[组合触发_")}, 0xB3E5FC},
        };
    }();
    return shades;
}

const QRgb kStaleNameForeground = 0x940404;
const QRgb kStaleNameBackground = 0xFFB6C1;
const QRgb kEvenSectionBackground = 0xF48FB1;
const QRgb kOddSectionBackground = 0x90CAF9;
const QRgb kCommentForeground = 0x808080;

QTextCharFormat shaded(QRgb foreground, bool bold, const QBrush& background)
{
    QTextCharFormat format;
    format.setForeground(QColor(foreground));
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setBackground(background);
    return format;
}

// QColor built from a QRgb ignores the alpha byte, so six-digit values such as 0xC8E6C9 come out
// opaque.
QBrush solid(QRgb rgb)
{
    return QBrush(QColor(rgb));
}

const QBrush& transparent()
{
    static const QBrush brush(Qt::transparent);
    return brush;
}

bool namesStaleNode(const QString& line, const QStringList& oldNodeNames)
{
    for (const QString& name : oldNodeNames) {
        if (SectionSyntax::lineContainsNodeReference(line, name))
            return true;
    }
    return false;
}

}  // namespace

QTextCharFormat lineFormat(const QString& line, const QStringList& oldNodeNames, int sectionIndex)
{
    const QString t = line.trimmed();
    // Tested before everything else, so a section header or a comment that names an old node gets
    // the stale colours too.
    if (namesStaleNode(t, oldNodeNames))
        return shaded(kStaleNameForeground, true, solid(kStaleNameBackground));
    if (SectionSyntax::isSectionHeader(t) || SectionSyntax::isSectionFooter(t)) {
        // Lines outside headers and footers carry -1, and -1 % 2 is -1 in C++, which would select
        // the odd colour; raised to 0, such an index gets the even one.
        const int index = qMax(0, sectionIndex);
        return shaded(0x000000, true, solid(index % 2 == 0 ? kEvenSectionBackground : kOddSectionBackground));
    }
    // Comes before the family search, so an instruction that has been commented out is grey and
    // not shaded as its family.
    if (t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%')) || t.startsWith(QLatin1String("-----")))
        return shaded(kCommentForeground, false, transparent());
    // The first opening found wins: a line holding openings of two families takes the colour of
    // the one listed earlier.
    for (const FamilyShade& family : familyShades()) {
        for (const QString& opening : family.openings) {
            if (t.contains(opening))
                return shaded(0x000000, true, solid(family.background));
        }
    }
    // A line of no family is plain black text, bold only when it contains an arrow.
    return shaded(0x000000, t.contains(QLatin1String("-->")), transparent());
}

// Returns one entry per line. Header, body, footer, header gives 0, -1, 0, 1: a footer takes the
// number of the latest header, so both ends of a section share a colour. A footer before any
// header would compute -1 and is raised to 0.
QList<int> sectionIndexesOfLines(const QStringList& lines)
{
    QList<int> indexes;
    indexes.reserve(lines.size());
    int sections = 0;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (SectionSyntax::isSectionHeader(t))
            indexes.append(sections++);
        else if (SectionSyntax::isSectionFooter(t))
            indexes.append(qMax(0, sections - 1));
        else
            indexes.append(-1);
    }
    return indexes;
}
