/*
 * Writes and reads the text format that stores generated answers by level. `block` builds one
 * entry, `appended` joins it to the existing cache, and `extractBlocks` scans such text for one
 * level's entries, relying on separator lines and on headers that begin with the level's marker.
 */
#include "assistant/requirement_cache.h"

#include <QStringList>

#include <array>

namespace requirement_cache {

const LevelTexts& level(int value)
{
    // The table is built on the first call and lives until the program ends, so returned
    // references stay valid. Entries are filled by position and must follow the field order of
    // `LevelTexts`. Both headers of a level must begin with its marker, or `extractBlocks` will
    // not find their blocks.
    static const std::array<LevelTexts, kLevels> levels{{
        {QStringLiteral("【一级需求】"), QStringLiteral("L1_program_annotation"), QStringLiteral("程序注解"),
         QStringLiteral("【一级需求】(提示词: 程序注解) 项目程序代码→中文注解"),
         QStringLiteral("【一级需求】(提示词: 自定义) 项目程序代码→中文注解"),
         QStringLiteral("🤖 【一级需求】AI生成结果（程序逐行注解）"),
         QStringLiteral("（当前级别暂无生成结果。\n点击底部「🤖 AI生成【一级需求】」开始生成。）\n"),
         QStringLiteral("🤖 AI生成【一级需求】"), QStringLiteral("#1976D2"), QStringLiteral("#1565C0"),
         QStringLiteral("#0D47A1")},
        {QStringLiteral("【二级需求】"), QStringLiteral("L2_natural"), QStringLiteral("自然语言"),
         QStringLiteral("【二级需求】(提示词: 自然语言) 基于一级程序注解的连贯流程说明"),
         QStringLiteral("【二级需求】(提示词: 自定义) 基于一级程序注解"),
         QStringLiteral("🤖 【二级需求】AI生成结果（连贯流程说明）"),
         QStringLiteral("（当前级别暂无生成结果。\n需要先有一级注解，再点击底部「🤖 AI生成【二级需求】」生成。）\n"),
         QStringLiteral("🤖 AI生成【二级需求】"), QStringLiteral("#F57C00"), QStringLiteral("#EF6C00"),
         QStringLiteral("#E65100")},
        {QStringLiteral("【三级需求】"), QStringLiteral("L3_full"), QStringLiteral("三级需求"),
         QStringLiteral("【三级需求】(提示词: 三级需求) 基于一级程序注解的完整需求文档"),
         QStringLiteral("【三级需求】(提示词: 自定义) 基于一级程序注解"),
         QStringLiteral("🤖 【三级需求】AI生成结果（完整需求文档）"),
         QStringLiteral("（当前级别暂无生成结果。\n需要先有一级注解，再点击底部「🤖 AI生成【三级需求】」生成。）\n"),
         QStringLiteral("🤖 AI生成【三级需求】"), QStringLiteral("#7B1FA2"), QStringLiteral("#8E24AA"),
         QStringLiteral("#6A1B9A")},
    }};
    return levels[value >= 0 && value < kLevels ? value : kLevels - 1];
}

QString separatorLine()
{
    return QString(40, QLatin1Char('='));
}

bool isSeparator(const QString& line)
{
    // Reading is more lenient than writing: 20 signs are enough, and surrounding whitespace,
    // including a carriage return, is ignored.
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 20)
        return false;
    for (const QChar c : trimmed) {
        if (c != QLatin1Char('='))
            return false;
    }
    return true;
}

QString block(const QString& header, const QString& answer)
{
    QString text = separatorLine() + QLatin1Char('\n') + header + QLatin1Char('\n') + separatorLine()
        + QLatin1Char('\n') + answer;
    if (!answer.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

QString appended(const QString& cache, const QString& block)
{
    QString text = cache;
    // A cache of "A" and one of "A\n" both become "A\n\n" plus the block; an empty cache gets no
    // leading blank line.
    if (!text.isEmpty()) {
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text + block;
}

QString extractBlocks(const QString& text, int levelValue)
{
    const QString marker = level(levelValue).marker;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString result;
    bool afterSeparator = false;
    int i = 0;
    while (i < lines.size()) {
        const QString& line = lines[i];
        // A header counts only directly after a separator, so a marker further down in an answer's
        // prose does not start a block.
        if (!afterSeparator || !line.startsWith(marker)) {
            afterSeparator = isSeparator(line);
            ++i;
            continue;
        }
        // The opening separator is written afresh at the standard 40 signs, whatever its length in
        // the input; the closing one is copied as found.
        result += separatorLine() + QLatin1Char('\n') + line + QLatin1Char('\n');
        if (i + 1 >= lines.size())
            break;
        if (!isSeparator(lines[i + 1])) {
            // A header without its closing separator: the block is those two lines.
            afterSeparator = false;
            i += 2;
            continue;
        }
        result += lines[i + 1] + QLatin1Char('\n');
        i += 2;
        while (i < lines.size() && !isSeparator(lines[i])) {
            result += lines[i] + QLatin1Char('\n');
            ++i;
        }
        if (i >= lines.size())
            break;
        result += QLatin1Char('\n');
        // The separator that ended this answer may also open the next block. It is stepped over
        // but remembered, otherwise a header right behind it would be missed.
        afterSeparator = true;
        ++i;
    }
    return result;
}

} // namespace requirement_cache
