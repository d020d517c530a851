#pragma once

#include <QString>

// The result cache of the dataset export: a sequence of blocks, each a line
// of 40 "=", a header line that starts with the level's marker, another
// line of 40 "=" and the answer, blocks separated by one empty line.
namespace requirement_cache {

// 0, 1, 2 for the first, second and third level.
struct LevelTexts {
    QString marker;      // "【一级需求】"
    QString promptKey;   // the preset prompt key
    QString presetLabel; // the label of the preset header
    QString presetHeader;
    QString customHeader;
    QString pageTitle;
    QString emptyText;
    QString generateText;
    QString buttonColour, hoverColour, pressedColour;
};
constexpr int kLevels = 3;
// The texts of a level; a value outside 0..2 is read as 2.
const LevelTexts& level(int value);

QString separatorLine(); // 40 "="
// At least 20 characters, "=" only, after trimming.
bool isSeparator(const QString& line);

// A finished block: separator, header, separator, the answer ending in "\n".
QString block(const QString& header, const QString& answer);
// The cache with `block` appended after one empty line.
QString appended(const QString& cache, const QString& block);
// Every block of the level found in `text`, in order, each introduced by
// a separator line; an answer ends at its first separator line.
QString extractBlocks(const QString& text, int level);

} // namespace requirement_cache
