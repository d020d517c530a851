#include "language/block_colouring.h"

#include <QColor>
#include <QFont>

#include "language/section_structure.h"

namespace {

struct FamilyShade {
    const char* substrings[3];
    QRgb background;
};

// Searched in this order; "[跳转" has no underscore so both jump forms match.
const FamilyShade kFamilyShades[] = {
    {{"[等待_"}, 0xC8E6C9},  {{"[触发_"}, 0xFFE0B2},  {{"[延时_"}, 0xFFF9C4},   {{"[条件_"}, 0xB2DFDB},
    {{"[计数_"}, 0xBBDEFB},  {{"[跳转"}, 0xC5CAE9},   {{"[停止_"}, 0xFFCDD2},   {{"[逻辑_"}, 0xFFCCBC},
    {{"[帧环_"}, 0xE1BEE7},  {{"[运动_"}, 0xCFD8DC},  {{"[插补_"}, 0xFFECB3},   {{"[FPGA_"}, 0xF0E0FF},
    {{"[管道_"}, 0xD7CCC8},  {{"[如果_"}, 0xF0F4C3},  {{"[保持_"}, 0xB2EBF2},   {{"[运算_"}, 0xDCEDC8},
    {{"[时钟_"}, 0xFCCBDB},  {{"[慢压指令_", "[编码_", "[组合触发_"}, 0xB3E5FC},
};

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
    if (namesStaleNode(t, oldNodeNames))
        return shaded(kStaleNameForeground, true, solid(kStaleNameBackground));
    if (SectionSyntax::isSectionHeader(t) || SectionSyntax::isSectionFooter(t)) {
        const int index = qMax(0, sectionIndex);
        return shaded(0x000000, true, solid(index % 2 == 0 ? kEvenSectionBackground : kOddSectionBackground));
    }
    if (t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('%')) || t.startsWith(QLatin1String("-----")))
        return shaded(kCommentForeground, false, transparent());
    for (const FamilyShade& family : kFamilyShades) {
        for (const char* substring : family.substrings) {
            if (substring && t.contains(QString::fromUtf8(substring)))
                return shaded(0x000000, true, solid(family.background));
        }
    }
    return shaded(0x000000, t.contains(QLatin1String("-->")), transparent());
}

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
